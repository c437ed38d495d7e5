#include "filepaths.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path names: a link is followed, so the linked file is replaced
// and the link stays.
std::string final_target(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error))
    {
        std::filesystem::path target = std::filesystem::canonical(path, error);
        if (!error)
            return target.string();
    }
    return path;
}

}  // namespace

FIO_REPLACING_FILE::FIO_REPLACING_FILE(const std::string& target) : m_target(final_target(target))
{
    if (m_target.empty())
        return;
    // A device or a pipe (/dev/stdout, say) is written as it stands: there
    // is no file to keep, and a rename would replace the device node.
    struct stat stat_info;
    if (FIO_FILE_SYSTEM::status(m_target, &stat_info) && !S_ISREG(stat_info.st_mode) && !S_ISDIR(stat_info.st_mode))
    {
        m_in_place = true;
        m_out = FIO_FILE_SYSTEM::fopen(m_target, "wb");
        return;
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && !m_out; ++attempt)
    {
        m_path = m_target + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
        m_out = FIO_FILE_SYSTEM::fopen(m_path, "wbx");
        if (!m_out && errno != EEXIST)
            break;
    }
    // A file the user may write in a folder they may not: written in place
    // as before, since no new file can stand beside it.
    if (!m_out && FIO_FILE_SYSTEM::exists(m_target) && ::access(m_target.c_str(), W_OK) == 0)
    {
        m_in_place = true;
        m_out = FIO_FILE_SYSTEM::fopen(m_target, "wb");
    }
}

FIO_REPLACING_FILE::~FIO_REPLACING_FILE()
{
    if (m_out)
        std::fclose(m_out);
    if (!m_committed && !m_in_place && !m_path.empty())
        FIO_FILE_SYSTEM::remove(m_path);
}

bool FIO_REPLACING_FILE::write(const void* data, size_t size)
{
    if (!m_out || m_failed)
        return false;
    m_failed = size != 0 && std::fwrite(data, 1, size, m_out) != size;
    return !m_failed;
}

std::string FIO_REPLACING_FILE::hand_over()
{
    if (!m_out)
        return std::string();
    m_failed = std::fclose(m_out) != 0;
    m_out = nullptr;
    m_handed_over = true;
    return m_in_place ? m_target : m_path;
}

bool FIO_REPLACING_FILE::commit()
{
    if (!m_out && !m_handed_over)
        return false;
    bool whole = !m_failed;
    if (m_out)
        whole = whole && !std::ferror(m_out) && std::fflush(m_out) == 0;
    if (m_in_place)
    {
        if (m_out)
            whole = std::fclose(m_out) == 0 && whole;
        m_out = nullptr;
        m_committed = whole;
        return whole;
    }
    if (m_out)
    {
        whole = whole && fsync(fileno(m_out)) == 0;
        whole = std::fclose(m_out) == 0 && whole;
        m_out = nullptr;
    }
    // A file that is replaced keeps its permissions.
    struct stat stat_info;
    if (whole && FIO_FILE_SYSTEM::status(m_target, &stat_info))
        ::chmod(m_path.c_str(), stat_info.st_mode & 07777);
    m_committed = whole && FIO_FILE_SYSTEM::rename(m_path, m_target);
    return m_committed;
}
