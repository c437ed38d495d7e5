// While it lives, the process may write no file past the given size: writes
// past it fail (the signal the system sends for them is ignored), as on a
// full disk or under a user's file-size limit.
#pragma once

#include <csignal>
#include <sys/resource.h>

class FILE_SIZE_LIMIT
{
public:
    explicit FILE_SIZE_LIMIT(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old_limit);
        m_old_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_old_limit;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FILE_SIZE_LIMIT()
    {
        setrlimit(RLIMIT_FSIZE, &m_old_limit);
        std::signal(SIGXFSZ, m_old_handler);
    }
    FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT&) = delete;
    FILE_SIZE_LIMIT& operator=(const FILE_SIZE_LIMIT&) = delete;

private:
    struct rlimit m_old_limit;
    void (*m_old_handler)(int);
};
