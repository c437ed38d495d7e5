#include "pgm_user_device_store.h"

#include "pgmio_cdf.h"

#include "settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

std::string PGM_USER_DEVICE_STORE::path()
{
    return (std::filesystem::path(cfg_get_user_ini_file_path()).parent_path() / "user_devices.zud").string();
}

bool PGM_USER_DEVICE_STORE::load()
{
    std::error_code error;
    if (!std::filesystem::exists(path(), error))
        return true;
    return PGMIO_CDF::read_usr_parts(path());
}

bool PGM_USER_DEVICE_STORE::save()
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path(), error);
    // Another run may have saved devices since this one loaded the file:
    // under the lock they are read in first so that replacing the file
    // keeps them. A file that cannot be read is replaced as before. The
    // lock is a file of its own: the store is replaced on every save.
    const int lock = ::open((path() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    const struct UNLOCK
    {
        int fd;
        ~UNLOCK()
        {
            if (fd >= 0)
                ::close(fd);  // lets go of the lock too
        }
    } unlock{lock};
    std::string ignored;
    if (std::filesystem::exists(path(), error))
        PGMIO_CDF::read_usr_parts(path(), &ignored);
    return PGMIO_CDF::write_usr_parts(path());
}
