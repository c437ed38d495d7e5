#include "pgm_user_device_store.h"

#include "pgmio_cdf.h"

#include "settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace {

// Which file stood at a path: its device, inode, size and modification time.
struct FILE_STAMP
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long changed_ns = 0;
    bool operator==(const FILE_STAMP& other) const
    {
        return device == other.device && inode == other.inode && size == other.size && changed_ns == other.changed_ns;
    }
};

// The file a link leads to, else the entry itself (a link that leads
// nowhere); false when there is nothing at the path.
bool stamp_of(const std::string& path, FILE_STAMP& stamp)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 && ::lstat(path.c_str(), &status) != 0)
        return false;
    stamp = {status.st_dev, status.st_ino, status.st_size,
             status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
    return true;
}

// The store file this process could not read, as it was then: its reader
// posted why, and a file still the same is refused without saying it again.
std::mutex refused_mutex;
std::string refused_path;
FILE_STAMP refused_stamp;

bool refused_before(const std::string& path, const FILE_STAMP& stamp)
{
    const std::lock_guard<std::mutex> hold(refused_mutex);
    return path == refused_path && stamp == refused_stamp;
}

// Reads the store file that stands at path into the device index: false
// when it cannot be read, after the reader's message (none when the same
// file was refused before).
bool read_store(const std::string& path, const FILE_STAMP& stamp)
{
    if (refused_before(path, stamp))
        return false;
    if (PGMIO_CDF::read_usr_parts(path))
    {
        const std::lock_guard<std::mutex> hold(refused_mutex);
        refused_path.clear();
        return true;
    }
    const std::lock_guard<std::mutex> hold(refused_mutex);
    refused_path = path;
    refused_stamp = stamp;
    return false;
}

}  // namespace

std::string PGM_USER_DEVICE_STORE::path()
{
    return (std::filesystem::path(cfg_get_user_ini_file_path()).parent_path() / "user_devices.zud").string();
}

bool PGM_USER_DEVICE_STORE::load()
{
    const std::string store = path();
    FILE_STAMP stamp;
    return !stamp_of(store, stamp) || read_store(store, stamp);
}

bool PGM_USER_DEVICE_STORE::refused()
{
    const std::lock_guard<std::mutex> hold(refused_mutex);
    return !refused_path.empty() && refused_path == path();
}

bool PGM_USER_DEVICE_STORE::save()
{
    const std::string store = path();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(store).parent_path(), error);
    // Another run may have saved devices since this one loaded the file:
    // under the lock they are read in first so that replacing the file
    // keeps them. A file that cannot be read (a folder, far too large, not
    // a device file) is left as it is: replacing it would lose what it
    // holds. The lock is a file of its own: the store is replaced on every
    // save.
    const int lock = ::open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
    FILE_STAMP stamp;
    if (stamp_of(store, stamp) && !read_store(store, stamp))
        return false;
    return PGMIO_CDF::write_usr_parts(store);
}
