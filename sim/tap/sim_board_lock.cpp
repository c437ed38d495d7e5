#include "sim_board_lock.h"

#include "genutil.h"

#include <fcntl.h>
#include <fstream>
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
        m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return false;
    }
    return flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

bool SIM_BOARD_LOCK::acquire(unsigned timeout_ms)
{
    if (m_held)
        return true;
    uint64_t deadline = gen_get_tick_count_us() + uint64_t(timeout_ms) * 1000;
    for (;;)
    {
        if (try_lock())
        {
            m_held = true;
            return true;
        }
        uint64_t now = gen_get_tick_count_us();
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
        std::remove((m_path + ".owner").c_str());
        flock(m_fd, LOCK_UN);
    }
}

void SIM_BOARD_LOCK::set_owner(const std::string& text)
{
    if (m_path.empty() || !m_held)
        return;
    std::ofstream out(m_path + ".owner", std::ios::trunc);
    out << text << "\n";
}

std::string SIM_BOARD_LOCK::owner() const
{
    if (m_path.empty())
        return {};
    std::ifstream in(m_path + ".owner");
    std::string line;
    std::getline(in, line);
    return line;
}
