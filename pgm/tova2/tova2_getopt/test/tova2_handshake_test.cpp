// The start-up hand-shake between processes: a waiting tool that wrote its
// process-id file, and others that signal it by id or through that file.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

const std::string PROBE = std::string(ZENTREL_BINARY_DIR) + "/tests/tova2_handshake_probe";

// A probe that waits on the real clock, its output read through a pipe.
class WAITING_PROBE
{
public:
    explicit WAITING_PROBE(const std::vector<std::string>& arguments)
    {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::dup2(pipe_ends[1], 1);
            ::close(pipe_ends[0]);
            ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
            std::vector<char*> argv = {const_cast<char*>(PROBE.c_str())};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(PROBE.c_str(), argv.data());
            ::_exit(126);
        }
        ::close(pipe_ends[1]);
        m_output = pipe_ends[0];
    }
    ~WAITING_PROBE()
    {
        if (m_pid > 0 && !m_reaped)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    pid_t pid() const { return m_pid; }
    // Reads until the text has arrived (or the output ends).
    bool read_until(const std::string& text)
    {
        char buffer[256];
        while (m_seen.find(text) == std::string::npos)
        {
            const ssize_t n = ::read(m_output, buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            m_seen.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    int finish()
    {
        read_until("\x01never");
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& seen() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
    std::string m_seen;
};

using RUN = ZENTREL_PROGRAM_RUN;

// The probe runs as a child process in the test's own folder, on the
// virtual clock.
class Tova2Handshake : public ZENTREL_BOARD_TEST
{
protected:
    Tova2Handshake() : ZENTREL_BOARD_TEST("tova2_handshake_", "") {}
    RUN run_probe(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {PROBE};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }
    std::string path(const char* name) const { return (m_dir / name).string(); }
};

std::string contents(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char PROMPT[] = ": Waiting to allow other programs to start:    ";

}  // namespace

TEST_F(Tova2Handshake, ASignalThroughThePidFileEndsTheWaitAndTheFileGoesAtExit)
{
    const std::string pid_file = path("waiting.pid");
    WAITING_PROBE waiting({"--write-pid", pid_file, "--wait=30"});
    ASSERT_TRUE(waiting.read_until(PROMPT)) << waiting.seen();
    EXPECT_EQ(contents(pid_file), std::to_string(waiting.pid()) + "\n");

    const RUN signaller = run_probe({"--signal-pid", pid_file});
    EXPECT_EQ(signaller.status, 0) << signaller.err;
    EXPECT_EQ(signaller.out, "ready, signalled\n");
    EXPECT_EQ(waiting.finish(), 0) << waiting.seen();
    EXPECT_NE(waiting.seen().find("30s\b\b\bdone\n"), std::string::npos) << waiting.seen();
    EXPECT_NE(waiting.seen().find("ready\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(pid_file));
}

TEST_F(Tova2Handshake, ASecondSignalByIdHasNoEffect)
{
    WAITING_PROBE waiting({"--wait=30"});
    ASSERT_TRUE(waiting.read_until(PROMPT)) << waiting.seen();
    const std::string id = std::to_string(waiting.pid());
    EXPECT_EQ(run_probe({"--signal-pid=" + id}).out, "ready, signalled\n");
    // The first SIGUSR1 set the handling to ignore: a second does not end
    // the process.
    ::kill(waiting.pid(), SIGUSR1);
    EXPECT_EQ(waiting.finish(), 0) << waiting.seen();
    EXPECT_NE(waiting.seen().find("done\nready\n"), std::string::npos) << waiting.seen();
}

TEST_F(Tova2Handshake, TargetsThatNameNoProcessSendNothing)
{
    std::ofstream(path("minus.pid")) << "-1\n";
    std::ofstream(path("zero.pid")) << "0\n";
    std::ofstream(path("empty.pid"));
    std::ofstream(path("long.pid")) << std::string(200, '9') << "\n";
    std::ofstream(path("gone.pid")) << "2147483000\n";  // past any pid_max
    struct CASE
    {
        std::string target;
        std::string warning;
    };
    const CASE cases[] = {
        {path("missing.pid"), "Warning: Unable to open file \"" + path("missing.pid") + "\" - signal not sent\n"},
        {path("empty.pid"), "Warning: Unable to read file \"" + path("empty.pid") + "\" - signal not sent\n"},
        {path("minus.pid"), "Warning: No process to signal in \"" + path("minus.pid") + "\" - signal not sent\n"},
        {path("zero.pid"), "Warning: No process to signal in \"" + path("zero.pid") + "\" - signal not sent\n"},
        {"0", "Warning: No process to signal in \"0\" - signal not sent\n"},
        // No process holds the id: said, not passed over.
        {path("gone.pid"), "Warning: Unable to signal process 2147483000 of \"" + path("gone.pid") +
                               "\": No such process - signal not sent\n"},
        // Too many digits for a process id: taken as a file name.
        {"99999999999", "Warning: Unable to open file \"99999999999\" - signal not sent\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.target);
        const RUN r = run_probe({"--signal-pid", c.target});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "ready\n");
        EXPECT_EQ(r.err, c.warning);
    }
    // A number beyond any process id is not cut to one (-1 would signal
    // every process).
    const RUN r = run_probe({"--signal-pid", path("long.pid")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ready\n");
    EXPECT_NE(r.err.find("No process to signal"), std::string::npos) << r.err;
}

// A process-id file that cannot be written is refused by name before the
// wait: the other process would wait for it in vain (it was passed over in
// silence).
TEST_F(Tova2Handshake, AnUnwritablePidFileIsRefusedByName)
{
    const RUN r = run_probe({"--write-pid", path("no/such/folder/x.pid"), "--wait=2"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error: Unable to write the process ID to \"" + path("no/such/folder/x.pid") +
                         "\": No such file or directory\n");
    EXPECT_EQ(r.out, "");
}

// A process-id file that is a FIFO, a folder or a device is refused by
// name, to write as to read, without waiting on it; nothing is signalled.
TEST_F(Tova2Handshake, PidFilesThatAreNoRegularFilesAreRefusedByName)
{
    const std::string fifo = path("waiting.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = path("folder.pid");
    fs::create_directory(folder);
    struct CASE
    {
        std::string file;
        const char* kind;
    };
    const CASE cases[] = {
        {fifo, "a FIFO"},
        {folder, "a folder"},
        {"/dev/zero", "a device"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string why = "\": it is " + std::string(c.kind) + ", not a regular file";
        const RUN written = run_probe({"--write-pid", c.file});
        EXPECT_EQ(written.status, 4);
        EXPECT_EQ(written.err, "Error: Unable to write the process ID to \"" + c.file + why + "\n");
        EXPECT_EQ(written.out, "");
        const RUN signalled = run_probe({"--signal-pid", c.file});
        EXPECT_EQ(signalled.status, 4);
        EXPECT_EQ(signalled.err, "Error: Unable to read file \"" + c.file + why + " - signal not sent\n");
        EXPECT_EQ(signalled.out, "");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
}
