#include "tova2_handshake.h"

#include "genutil.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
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

// The number on the file's first line; false (after the warning) when the
// file cannot be opened or read.
bool read_process_id_file(const char* target, long& id)
{
    std::FILE* file = std::fopen(target, "r");
    if (file == nullptr)
    {
        std::fprintf(stderr, "Warning: Unable to open file \"%s\" - signal not sent\n", target);
        return false;
    }
    // The first line, at most 62 characters of it, bounded by the buffer.
    char line[63];
    const bool read = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    if (!read)
    {
        std::fprintf(stderr, "Warning: Unable to read file \"%s\" - signal not sent\n", target);
        return false;
    }
    id = std::strtol(line, nullptr, 10);
    return true;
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

void write_pid_file(const char* path)
{
    if (path == nullptr)
        return;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return;
    std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
    std::fclose(file);
    const bool registered = !g_pid_file.empty();
    g_pid_file = path;
    if (!registered)
        std::atexit(unlink_pid_file);
}

bool send_signal(const char* target, int signal_number)
{
    if (target == nullptr)
        return false;
    long id = 0;
    if (!read_process_id(target, id) && !read_process_id_file(target, id))
        return false;
    // An id beyond a process id's range would wrap, maybe to -1, which
    // kill takes as every process.
    if (id <= 0 || id > INT_MAX)
    {
        std::fprintf(stderr, "Warning: No process to signal in \"%s\" - signal not sent\n", target);
        return false;
    }
    return ::kill(static_cast<pid_t>(id), signal_number) == 0;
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
