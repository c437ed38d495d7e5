#include "tova2_handshake.h"

#include "filepaths.h"
#include "genutil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace tova2 {

volatile std::sig_atomic_t control_c_received = 0;
volatile std::sig_atomic_t terminate_wait = 0;

namespace {

// The name kept for the removal at exit.
std::string g_pid_file;

// Digits only, and not beyond what an int holds: the process id itself.
bool read_process_id(const char* target, long& id)
{
    if (*target == '\0')
        return false;
    long value = 0;
    for (const char* p = target; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9' || value > 214748362)
            return false;
        value = value * 10 + (*p - '0');
    }
    id = value;
    return true;
}

// A process-id file holds one short line; a file far above that is no
// process-id file.
constexpr FIO_LINE_LIMITS PID_FILE_LIMITS = {.max_bytes = 1 << 20, .max_line = 4096};

// The number on the file's first line. False with NOT_SENT (after the
// warning) when the file cannot be opened or holds no line, with REFUSED
// (after the error) when the reader refuses it.
bool read_process_id_file(const char* target, long& id, SIGNAL_OUTCOME& failure)
{
    std::string first;
    bool have_line = false;
    const auto take = [&](const std::string& line, unsigned) {
        first = line;
        have_line = true;
        return false;
    };
    FIO_READ_ERROR error;
    fio_read_lines(target, PID_FILE_LIMITS, take, error);
    if (error.fault == FIO_READ_FAULT::OPEN)
    {
        std::fprintf(stderr, "Warning: Unable to open file \"%s\" - signal not sent\n", target);
        failure = SIGNAL_OUTCOME::NOT_SENT;
        return false;
    }
    if (error.fault == FIO_READ_FAULT::KIND || error.fault == FIO_READ_FAULT::SIZE ||
        error.fault == FIO_READ_FAULT::LINE)
    {
        std::fprintf(stderr, "Error: Unable to read file \"%s\": %s - signal not sent\n", target,
                     error.reason.c_str());
        failure = SIGNAL_OUTCOME::REFUSED;
        return false;
    }
    if (!have_line)
    {
        std::fprintf(stderr, "Warning: Unable to read file \"%s\" - signal not sent\n", target);
        failure = SIGNAL_OUTCOME::NOT_SENT;
        return false;
    }
    id = std::strtol(first.c_str(), nullptr, 10);
    return true;
}

// Writes the process id; why it could not, or empty. The other tool reads
// the id back with the reader of regular files, so a target that is no
// regular file is refused as that reader refuses it, before anything is
// written. A file that cannot be written is refused alike: the other tool
// would wait for it in vain.
std::string pid_file_refusal(const char* path)
{
    FIO_REPLACING_FILE file(path, FIO_REPLACING_FILE::SHARED, FIO_REPLACING_FILE::REGULAR_ONLY);
    const bool written = file.write(std::to_string(static_cast<long>(::getpid())) + "\n");
    // The commit names the cause also when nothing could be opened.
    return file.commit() && written ? std::string() : file.cause();
}

}  // namespace

void sigint_handler(int)
{
    control_c_received = 1;
}

void sigusr1_handler(int)
{
    terminate_wait = 1;
    std::signal(SIGUSR1, SIG_IGN);
}

void install_signal_handlers()
{
    std::signal(SIGINT, sigint_handler);
    std::signal(SIGUSR1, sigusr1_handler);
}

void unlink_pid_file()
{
    if (!g_pid_file.empty())
        ::unlink(g_pid_file.c_str());
}

bool write_pid_file(const char* path)
{
    if (path == nullptr)
        return true;
    const std::string cause = pid_file_refusal(path);
    if (!cause.empty())
    {
        std::fprintf(stderr, "Error: Unable to write the process ID to \"%s\": %s\n", path, cause.c_str());
        return false;
    }
    const bool registered = !g_pid_file.empty();
    g_pid_file = path;
    if (!registered)
        std::atexit(unlink_pid_file);
    return true;
}

SIGNAL_OUTCOME send_signal(const char* target, int signal_number)
{
    if (target == nullptr)
        return SIGNAL_OUTCOME::NOT_SENT;
    long id = 0;
    SIGNAL_OUTCOME failure = SIGNAL_OUTCOME::NOT_SENT;
    if (!read_process_id(target, id) && !read_process_id_file(target, id, failure))
        return failure;
    // An id beyond a process id's range would wrap, maybe to -1, which
    // kill takes as every process.
    if (id <= 0 || id > INT_MAX)
    {
        std::fprintf(stderr, "Warning: No process to signal in \"%s\" - signal not sent\n", target);
        return SIGNAL_OUTCOME::NOT_SENT;
    }
    if (::kill(static_cast<pid_t>(id), signal_number) == 0)
        return SIGNAL_OUTCOME::SENT;
    // The other tool would wait for a signal that never comes.
    std::fprintf(stderr, "Warning: Unable to signal process %ld of \"%s\": %s - signal not sent\n", id, target,
                 std::strerror(errno));
    return SIGNAL_OUTCOME::NOT_SENT;
}

void startup_wait(int seconds, const char* prompt)
{
    if (seconds <= 0)
        return;
    std::fputs(prompt, stdout);
    for (long tenths = static_cast<long>(seconds) * 10; tenths > 0 && !control_c_received && !terminate_wait;
         --tenths)
    {
        std::printf("\b\b\b%2lds", (tenths + 9) / 10);
        std::fflush(stdout);
        gen_sleep_ms(100);
    }
    std::printf("\b\b\bdone\n");
    std::fflush(stdout);
}

}  // namespace tova2
