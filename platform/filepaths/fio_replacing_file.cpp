#include "filepaths.h"
#include "fio_output.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <cstring>
#include <csignal>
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

// The writer's process of a new file's name "<target>.<pid>.<n>.tmp" when
// the name is one (0 otherwise).
pid_t writer_of(const std::string& name, const std::string& target_name)
{
    if (name.size() <= target_name.size() + 1 || name.compare(0, target_name.size(), target_name) != 0 ||
        name[target_name.size()] != '.' || !name.ends_with(".tmp"))
        return 0;
    const char* const begin = name.data() + target_name.size() + 1;
    const char* const end = name.data() + name.size() - 4;
    long pid = 0;
    unsigned long counter = 0;
    const auto [after_pid, pid_fault] = std::from_chars(begin, end, pid);
    if (pid_fault != std::errc() || pid <= 0 || after_pid == end || *after_pid != '.')
        return 0;
    const auto [after_counter, counter_fault] = std::from_chars(after_pid + 1, end, counter);
    return counter_fault == std::errc() && after_counter == end ? pid_t(pid) : 0;
}

// A run that was killed (SIGKILL, a power cut) leaves its new file beside
// the target. The next writer of the target removes those whose process is
// gone, so they neither pile up nor pass for output; a live writer's file,
// or one of a process that this user may not signal, stays.
void remove_stale_files(const std::string& target)
{
    const std::filesystem::path path(target);
    const std::string target_name = path.filename().string();
    std::error_code error;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const pid_t writer = writer_of(it->path().filename().string(), target_name);
        if (writer != 0 && ::kill(writer, 0) != 0 && errno == ESRCH && it->is_regular_file(error))
            FIO_FILE_SYSTEM::remove(it->path().string());
    }
}

}  // namespace

void fio_ignore_file_size_signal()
{
    static const bool ignored = [] {
        struct sigaction current{};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

namespace {

// Every program that links the file-system layer starts so, before its
// main: a writer outside this layer (a report written line by line, a
// profile) then fails with EFBIG too rather than ending the program unseen.
[[maybe_unused]] const bool g_file_size_signal_ignored = (fio_ignore_file_size_signal(), true);

}  // namespace

FIO_REPLACING_FILE::FIO_REPLACING_FILE(const std::string& target, ACCESS access, TARGET_KIND kind)
    : m_target(final_target(target)), m_private(access == PRIVATE)
{
    fio_ignore_file_size_signal();
    if (m_target.empty())
        return;
    const std::string kept = fio_kept_file_written_by(m_target);
    if (!kept.empty())
    {
        m_refusal = "it would be written over " + kept + ", which this run reads";
        m_error = EPERM;
        return;
    }
    struct stat stat_info;
    const bool there = FIO_FILE_SYSTEM::status(m_target, &stat_info);
    // Refused in the words of the reader of regular files.
    if (there && !S_ISREG(stat_info.st_mode) && kind == REGULAR_ONLY)
    {
        uint64_t size = 0;
        FIO_READ_ERROR refusal;
        fio_check_input_file(m_target, size, refusal);
        m_refusal = refusal.reason;
        m_error = EINVAL;
        return;
    }
    // A folder ("." among them) is refused as what it is, before anything
    // is written beside it.
    if (there && S_ISDIR(stat_info.st_mode))
    {
        m_error = EISDIR;
        return;
    }
    // A device or a pipe (/dev/stdout, say) is written as it stands: there
    // is no file to keep, and a rename would replace the device node.
    if (there && !S_ISREG(stat_info.st_mode))
    {
        m_in_place = true;
        open_in_place();
        return;
    }
    remove_stale_files(m_target);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && !m_out; ++attempt)
    {
        m_path = m_target + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
        m_out = FIO_FILE_SYSTEM::fopen(m_path, "wbx");
        if (!m_out && errno != EEXIST)
            break;
    }
    if (!m_out)
        m_error = errno;
    // Nothing is in the new file yet: it is made private before a byte is.
    if (m_out && m_private && ::fchmod(fileno(m_out), S_IRUSR | S_IWUSR) != 0)
    {
        std::fclose(m_out);
        m_out = nullptr;
        FIO_FILE_SYSTEM::remove(m_path);
        return;
    }
    if (m_private)
        return;
    // A file the user may write in a folder they may not: written in place
    // as before, since no new file can stand beside it.
    if (!m_out && FIO_FILE_SYSTEM::exists(m_target) && ::access(m_target.c_str(), W_OK) == 0)
    {
        m_in_place = true;
        open_in_place();
    }
}

void FIO_REPLACING_FILE::open_in_place()
{
    m_out = fio_open_output_in_place(m_target);
    if (m_out)
        return;
    m_error = errno;
    // The system's text for a FIFO that nobody reads names no FIFO.
    struct stat record;
    if (m_error == ENXIO && FIO_FILE_SYSTEM::status(m_target, &record) && S_ISFIFO(record.st_mode))
        m_refusal = "it is a FIFO that nobody reads";
}

namespace {

// O_NONBLOCK makes the open of a FIFO that nobody reads fail (ENXIO) rather
// than wait; the writes after it block as usual.
FILE* open_output(const std::string& path, int flags, const char* mode)
{
    fio_ignore_file_size_signal();
    if (!fio_kept_file_written_by(path).empty())
        return errno = EPERM, nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | flags, 0666);
    if (fd < 0)
        return nullptr;
    FILE* file = nullptr;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || (file = ::fdopen(fd, mode)) == nullptr)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

FILE* fio_open_output_in_place(const std::string& path)
{
    return open_output(path, O_TRUNC, "wb");
}

FILE* fio_open_output_appending(const std::string& path)
{
    return open_output(path, O_APPEND, "ab");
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
    return size == 0 || std::fwrite(data, 1, size, m_out) == size || failed_with(errno);
}

// Keeps the first cause; false, for the failing step to return.
bool FIO_REPLACING_FILE::failed_with(int error)
{
    m_failed = true;
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    return false;
}

std::string FIO_REPLACING_FILE::failure() const
{
    return m_error == 0 ? std::string() : m_target + ": " + cause();
}

std::string FIO_REPLACING_FILE::cause() const
{
    if (m_error == 0)
        return std::string();
    return m_refusal.empty() ? std::strerror(m_error) : m_refusal;
}

std::string FIO_REPLACING_FILE::hand_over()
{
    if (!m_out)
        return std::string();
    if (std::fclose(m_out) != 0)
        failed_with(errno);
    m_out = nullptr;
    m_handed_over = true;
    return m_in_place ? m_target : m_path;
}

bool FIO_REPLACING_FILE::commit()
{
    if (!m_out && !m_handed_over)
        return failed_with(m_target.empty() ? ENOENT : EACCES);
    bool whole = !m_failed;
    if (m_out)
        whole = whole && ((!std::ferror(m_out) && std::fflush(m_out) == 0) || failed_with(errno));
    if (m_in_place)
    {
        if (m_out)
            whole = (std::fclose(m_out) == 0 || failed_with(errno)) && whole;
        m_out = nullptr;
        m_committed = whole;
        return whole;
    }
    if (m_out)
    {
        whole = whole && (fsync(fileno(m_out)) == 0 || failed_with(errno));
        whole = (std::fclose(m_out) == 0 || failed_with(errno)) && whole;
        m_out = nullptr;
    }
    // A file that is replaced keeps its permissions, unless the new one is private.
    struct stat stat_info;
    if (whole && !m_private && FIO_FILE_SYSTEM::status(m_target, &stat_info))
        ::chmod(m_path.c_str(), stat_info.st_mode & 07777);
    m_committed = whole && (FIO_FILE_SYSTEM::rename(m_path, m_target) || failed_with(errno));
    return m_committed;
}
