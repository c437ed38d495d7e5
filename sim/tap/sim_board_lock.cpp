/*
 * Takes an exclusive flock() without blocking and repeats the attempt until it succeeds, the file
 * proves unusable or the deadline passes. try_lock() opens the file on first use, and the
 * descriptor stays open across releases for the next round. m_held gates release() and
 * set_owner(), so an owner note is written only after a successful acquire().
 */
#include "sim_board_lock.h"

#include "filepaths.h"
#include "genutil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const uint64_t real_poll_us = 5000;

}  // namespace

SIM_BOARD_LOCK::SIM_BOARD_LOCK(std::string path) : m_path(std::move(path)) {}

SIM_BOARD_LOCK::~SIM_BOARD_LOCK()
{
    release();
    if (m_fd >= 0)
        close(m_fd);
}

bool SIM_BOARD_LOCK::try_lock()
{
    if (m_path.empty())
        return true;
    if (m_fd < 0)
    {
        // O_CLOEXEC matters for the lock itself: an flock() belongs to the open file, so a
        // descriptor inherited by a started program would keep it held. O_NONBLOCK keeps the open
        // from waiting on a FIFO.
        m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (m_fd < 0)
        {
            m_failure = "the lock file " + m_path + " cannot be opened: " + std::strerror(errno);
            return false;
        }
        struct stat info{};
        if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
        {
            m_failure = "the lock file " + m_path + " is not a regular file";
            close(m_fd);
            m_fd = -1;
            return false;
        }
    }
    return flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

bool SIM_BOARD_LOCK::acquire(unsigned timeout_ms)
{
    if (m_held)
        return true;
    // Cleared first, because the loop takes any text here as a failure of this call.
    m_failure.clear();
    uint64_t deadline = gen_get_tick_count_us() + uint64_t(timeout_ms) * 1000;
    for (;;)
    {
        if (try_lock())
        {
            m_held = true;
            return true;
        }
        // A lock that cannot be had at all is not one that someone holds.
        if (!m_failure.empty())
            return false;
        uint64_t now = gen_get_tick_count_us();
        // Tested after the attempt, so a time-out of 0 still tries once.
        if (now >= deadline)
            return false;
        uint64_t left = deadline - now;
        if (gen_clock_is_virtual())
        {
            // The holder's time is not ours: on the virtual clock the whole
            // wait passes at once, and one last look decides.
            gen_clock_advance_us(left);
            continue;
        }
        gen_sleep_us(left < real_poll_us ? left : real_poll_us);
    }
}

void SIM_BOARD_LOCK::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_fd >= 0)
    {
        // The note goes while the lock is still held; after the unlock this could delete the next
        // holder's note.
        std::remove((m_path + ".owner").c_str());
        flock(m_fd, LOCK_UN);
    }
}

void SIM_BOARD_LOCK::set_owner(const std::string& text)
{
    if (m_path.empty() || !m_held)
        return;
    const int fd = open((m_path + ".owner").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                        0600);
    if (fd < 0)
        return;
    const std::string line = text + "\n";
    // Only a note for a waiter's message: a short write leaves a shorter note.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    close(fd);
}

std::string SIM_BOARD_LOCK::owner() const
{
    if (m_path.empty())
        return {};
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(m_path + ".owner", 4096, text, refused))
        return {};
    // Without a newline find() gives npos, and the whole text is returned.
    return text.substr(0, text.find('\n'));
}
