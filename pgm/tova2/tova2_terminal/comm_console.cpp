#include "comm_console.h"

#include "tova2_terminal_options.h"

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The console's mode before the terminal changed it, for the restore at
// exit too.
bool saved = false;
termios saved_mode;
const char* restore_program = "tova2-terminal";

bool restore_mode()
{
    if (!saved)
        return true;
    saved = false;
    return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_mode) == 0;
}

void tidy_up()
{
    if (!restore_mode())
        std::fprintf(stderr, "%s: fatal error: restoring console attributes failed\n", restore_program);
}

}  // namespace

bool COMM_CONSOLE::open()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!::isatty(STDIN_FILENO))
        return true;
    restore_program = m_settings.program;
    termios mode;
    if (::tcgetattr(STDIN_FILENO, &mode) != 0)
    {
        std::fprintf(stderr, "%s: fatal error: setting console attributes failed\n", m_settings.program);
        return false;
    }
    saved_mode = mode;
    if (!saved)
    {
        static bool registered = false;
        if (!registered)
            std::atexit(tidy_up);
        registered = true;
    }
    saved = true;
    if (m_settings.dumping('i'))
        std::printf("changing terminal state of stdin to be non-canonical\n");
    mode.c_lflag &= ~tcflag_t(ICANON | ECHO);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) != 0)
    {
        std::fprintf(stderr, "%s: fatal error: setting console attributes failed\n", m_settings.program);
        return false;
    }
    return true;
}

COMM_CONSOLE::~COMM_CONSOLE()
{
    if (!restore_mode())
        std::fprintf(stderr, "%s: fatal error: restoring console attributes failed\n", m_settings.program);
}

bool COMM_CONSOLE::ready() const
{
    fd_set inputs;
    FD_ZERO(&inputs);
    FD_SET(STDIN_FILENO, &inputs);
    timeval wait = {0, 1000};
    return ::select(STDIN_FILENO + 1, &inputs, nullptr, nullptr, &wait) > 0;
}

int COMM_CONSOLE::read(char* buffer, size_t size)
{
    if (m_at_end)
        return -1;
    size_t count = 0;
    while (count < size && ready())
    {
        if (::read(STDIN_FILENO, buffer + count, 1) != 1)
        {
            m_at_end = true;
            break;
        }
        ++count;
    }
    return count == 0 && m_at_end ? -1 : int(count);
}

int COMM_CONSOLE::write(const char* data, size_t size)
{
    return int(std::fwrite(data, 1, size, stdout));
}
