#include "zcpg_output_file.h"

#include "filepaths.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

ZCPG_OUTPUT_FILE::ZCPG_OUTPUT_FILE(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code error;
    m_target = fs::is_symlink(path, error) ? fs::weakly_canonical(path, error).string() : path;
    if (m_target.empty())
        m_target = path;
    const fs::file_status status = fs::status(m_target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        m_in_place = true;
        m_write_path = m_target;
        return;
    }
    std::string temporary = m_target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return;
    // The file keeps the mode of the one it replaces, else the usual one.
    struct stat old = {};
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, ::stat(m_target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~mask);
    ::close(descriptor);
    m_write_path = temporary;
}

ZCPG_OUTPUT_FILE::~ZCPG_OUTPUT_FILE()
{
    if (!m_in_place && !m_committed && !m_write_path.empty())
        FIO_FILE_SYSTEM::remove(m_write_path);
}

bool ZCPG_OUTPUT_FILE::commit()
{
    if (m_in_place)
        return true;
    m_committed = !m_write_path.empty() && FIO_FILE_SYSTEM::rename(m_write_path, m_target);
    return m_committed;
}
