#include "tova2_terminal_relay.h"

#include "comm_console.h"
#include "genutil.h"
#include "tova2_gmon_receiver.h"
#include "tova2_handshake.h"
#include "tova2_terminal_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int BLOCK = 64;
constexpr char CTRL_D = 0x04;

struct BUFFER
{
    char bytes[BLOCK];
    int length = 0;
    int done = 0;
    bool pending() const { return done < length; }
};

class RELAY
{
public:
    RELAY(TOVA2_TERMINAL_SETTINGS& settings, COMM& target, COMM_CONSOLE& console)
        : m_settings(settings), m_target(target), m_console(console)
    {
        if (settings.gmon)
            m_gmon = std::make_unique<TOVA2_GMON_RECEIVER>();
    }

    // Relays until an end; the exit status.
    int run()
    {
        const unsigned long start = gen_get_tick_count();
        while (m_reason == nullptr)
        {
            if (tova2::control_c_received)
            {
                m_reason = "^C on host";
                break;
            }
            send_console_bytes();
            show_target_bytes();
            if (!m_from_console.pending())
                read_console();
            if (!m_from_target.pending() && !read_target())
                break;
            if (m_settings.quit_after > 0 &&
                gen_get_tick_count() - start >= static_cast<unsigned long>(m_settings.quit_after) * 1000)
                m_reason = "user timeout";
        }
        return m_failed ? 1 : 0;
    }
    const char* reason() const { return m_reason; }

private:
    void trace(const char* format, int count) const
    {
        if (count > 0 && m_settings.dumping('t'))
            std::printf(format, count);
    }

    void send_console_bytes()
    {
        BUFFER& b = m_from_console;
        if (!b.pending())
            return;
        const int sent = m_target.write(b.bytes + b.done, size_t(b.length - b.done));
        trace("wrote %d characters to remote\n", sent);
        b.done += std::max(sent, 0);
    }

    void show_target_bytes()
    {
        BUFFER& b = m_from_target;
        if (!b.pending())
            return;
        const int shown = m_console.write(b.bytes + b.done, size_t(b.length - b.done));
        trace("wrote %d characters to console\n", shown);
        b.done += std::max(shown, 0);
    }

    void read_console()
    {
        const int count = m_console.read(m_from_console.bytes, BLOCK);
        trace("read %d characters from console\n", count);
        m_from_console.length = std::max(count, 0);
        m_from_console.done = 0;
    }

    // False when the relay ends here.
    bool read_target()
    {
        if (m_ctrl_d_seen)
        {
            m_reason = "^D on remote";
            return false;
        }
        BUFFER& b = m_from_target;
        int count = m_target.read(b.bytes, BLOCK);
        if (count < 0 && !m_settings.persistent)
        {
            m_reason = "I/O error communicating with target";
            m_failed = true;
            return false;
        }
        if (count < 0)
        {
            if (m_settings.verbose)
                std::printf("%s: I/O error communicating with client - trying again", m_settings.program);
            count = 0;
        }
        trace("read %d characters from remote\n", count);
        if (m_gmon)
            count = m_gmon->receive_gmon_out(b.bytes, count);
        if (count < 0)
        {
            m_reason = "an error writing gmon.out";
            m_failed = true;
            return false;
        }
        if (m_settings.quit_on_ctrl_d)
            if (const void* at = std::memchr(b.bytes, CTRL_D, size_t(count)))
            {
                count = int(static_cast<const char*>(at) - b.bytes);
                m_ctrl_d_seen = true;
            }
        b.length = count;
        b.done = 0;
        return true;
    }

    TOVA2_TERMINAL_SETTINGS& m_settings;
    COMM& m_target;
    COMM_CONSOLE& m_console;
    std::unique_ptr<TOVA2_GMON_RECEIVER> m_gmon;
    BUFFER m_from_console;
    BUFFER m_from_target;
    bool m_ctrl_d_seen = false;
    bool m_failed = false;
    const char* m_reason = nullptr;
};

}  // namespace

int tova2_terminal_run_ihost(TOVA2_TERMINAL_SETTINGS& settings)
{
    tova2::install_signal_handlers();
    if (!tova2::write_pid_file(settings.pid_file))
        return 1;
    if (settings.wait_seconds > 0)
    {
        const std::string prompt =
            std::string(settings.program) + ": Waiting to allow other programs to start:    ";
        tova2::startup_wait(settings.wait_seconds, prompt.c_str());
        if (tova2::control_c_received)
            return 0;
    }
    std::unique_ptr<COMM> target = COMM::open(settings.connection_kind, settings);
    if (!target)
        return 1;
    auto console = std::make_unique<COMM_CONSOLE>(settings);
    if (!console->open())
        return 1;
    if (settings.flush)
    {
        target->wait_for_open();
        char dropped[BLOCK];
        while (target->read(dropped, BLOCK) > 0)
        {
        }
    }
    if (tova2::send_signal(settings.signal_target, SIGUSR1) == tova2::SIGNAL_OUTCOME::REFUSED)
        return 1;
    if (settings.verbose)
        std::printf("%s: (Use the IDE stop button or Ctrl-C to terminate)\n\n", settings.program);
    RELAY relay(settings, *target, *console);
    const int status = relay.run();
    target.reset();
    console.reset();
    if (settings.verbose)
        std::printf("\n\n%s: exiting due to %s\n", settings.program, relay.reason());
    return status;
}
