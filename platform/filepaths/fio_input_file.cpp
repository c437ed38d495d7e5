#include "filepaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Each refusal's message names the file; its reason, for callers that name
// the file their own way, does not.
bool refuse_line(const std::string& path, size_t max_line, unsigned line, FIO_READ_ERROR& error)
{
    const std::string reason = "the line is longer than " + std::to_string(max_line) + " characters";
    error = {FIO_READ_FAULT::LINE, path + ", line " + std::to_string(line) + ": " + reason, reason, line};
    return false;
}

bool refuse_system(FIO_READ_ERROR& error, FIO_READ_FAULT fault, const std::string& path)
{
    const std::string reason = std::strerror(errno);
    error = {fault, (fault == FIO_READ_FAULT::OPEN ? "Can't open " : "Can't read ") + path + ": " + reason, reason, 0};
    return false;
}

const char* kind_name(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

bool refuse_kind(const std::string& path, const struct stat& record, FIO_READ_ERROR& error)
{
    const std::string kind = kind_name(record.st_mode);
    error = {FIO_READ_FAULT::KIND, path + " is " + kind + ", not a regular file",
             "it is " + kind + ", not a regular file", 0};
    return false;
}

bool refuse_size(const std::string& path, uint64_t max_bytes, FIO_READ_ERROR& error)
{
    const std::string bytes = std::to_string(max_bytes) + " bytes";
    error = {FIO_READ_FAULT::SIZE, path + " is larger than " + bytes, "it is larger than " + bytes, 0};
    return false;
}

// An open descriptor of a regular file, closed when it goes.
class INPUT
{
public:
    ~INPUT()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The kind is looked at before opening, so a FIFO is never opened at all,
    // and again on the descriptor, in case the name was swapped in between;
    // O_NONBLOCK keeps even that open from waiting for a writer.
    bool open(const std::string& path, FIO_READ_ERROR& error)
    {
        struct stat record{};
        if (::stat(path.c_str(), &record) != 0)
            return refuse_system(error, FIO_READ_FAULT::OPEN, path);
        if (!S_ISREG(record.st_mode))
            return refuse_kind(path, record, error);
        m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return refuse_system(error, FIO_READ_FAULT::OPEN, path);
        if (::fstat(m_fd, &record) != 0)
            return refuse_system(error, FIO_READ_FAULT::READ, path);
        if (!S_ISREG(record.st_mode))
            return refuse_kind(path, record, error);
        m_size = uint64_t(record.st_size);
        return true;
    }

    // Up to size bytes; 0 at the end of the file, -1 on a failure.
    ssize_t read(char* into, size_t size)
    {
        for (;;)
        {
            const ssize_t n = ::read(m_fd, into, size);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }

    // The same from an offset, which the descriptor's own position keeps.
    ssize_t read_at(char* into, size_t size, uint64_t offset)
    {
        for (;;)
        {
            const ssize_t n = ::pread(m_fd, into, size, off_t(offset));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }

    uint64_t size() const { return m_size; }

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// A file above the cap is refused by its size, unread.
bool open_capped(INPUT& in, const std::string& path, uint64_t max_bytes, FIO_READ_ERROR& error)
{
    return in.open(path, error) && (in.size() <= max_bytes || refuse_size(path, max_bytes, error));
}

// Hands the open file over block by block, at most max_bytes in all, counted
// again while reading: a file's stated size is not always what it holds. The
// block handler returns false to stop (and says why itself).
typedef std::function<bool(const char* block, size_t size)> BLOCK_HANDLER;
bool read_blocks(INPUT& in, const std::string& path, uint64_t max_bytes, const BLOCK_HANDLER& take,
                 FIO_READ_ERROR& error)
{
    uint64_t total = 0;
    char block[65536];
    for (;;)
    {
        const ssize_t n = in.read(block, sizeof block);
        if (n < 0)
            return refuse_system(error, FIO_READ_FAULT::READ, path);
        if (n == 0)
            return true;
        total += uint64_t(n);
        if (total > max_bytes)
            return refuse_size(path, max_bytes, error);
        if (!take(block, size_t(n)))
            return false;
    }
}

template <typename BYTES>
bool read_whole(const std::string& path, uint64_t max_bytes, BYTES& bytes, FIO_READ_ERROR& error)
{
    bytes.clear();
    INPUT in;
    if (!open_capped(in, path, max_bytes, error))
        return false;
    // Growing a large file's bytes block by block would copy them again and again.
    bytes.reserve(size_t(in.size()));
    const auto take = [&bytes](const char* block, size_t n) { return bytes.insert(bytes.end(), block, block + n), true; };
    return read_blocks(in, path, max_bytes, take, error);
}

bool stopped(FIO_READ_ERROR& error, unsigned line)
{
    error = {FIO_READ_FAULT::STOPPED, std::string(), std::string(), line};
    return false;
}

}  // namespace

bool fio_check_input_file(const std::string& path, uint64_t& size, FIO_READ_ERROR& error)
{
    INPUT in;
    if (!in.open(path, error))
        return false;
    size = in.size();
    return true;
}

bool fio_read_file(const std::string& path, uint64_t max_bytes, std::string& bytes, FIO_READ_ERROR& error)
{
    return read_whole(path, max_bytes, bytes, error);
}

bool fio_read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& bytes, FIO_READ_ERROR& error)
{
    return read_whole(path, max_bytes, bytes, error);
}

bool fio_read_lines(const std::string& path, const FIO_LINE_LIMITS& limits, const FIO_LINE_HANDLER& take,
                    FIO_READ_ERROR& error)
{
    std::string line;
    unsigned number = 0;
    const auto split = [&](const char* block, size_t n) {
        for (const char* p = block; p < block + n;)
        {
            const char* end = static_cast<const char*>(std::memchr(p, '\n', size_t(block + n - p)));
            line.append(p, end != nullptr ? end : block + n);
            if (line.size() > limits.max_line)
                return refuse_line(path, limits.max_line, number + 1, error);
            if (end == nullptr)
                break;
            if (!take(line, ++number))
                return stopped(error, number);
            line.clear();
            p = end + 1;
        }
        return true;
    };
    INPUT in;
    if (!open_capped(in, path, limits.max_bytes, error) || !read_blocks(in, path, limits.max_bytes, split, error))
        return false;
    if (!line.empty() && !take(line, ++number))
        return stopped(error, number);
    return true;
}

bool fio_read_lines(const std::string& path, const FIO_LINE_LIMITS& limits, std::vector<std::string>& lines,
                    FIO_READ_ERROR& error)
{
    lines.clear();
    return fio_read_lines(
        path, limits,
        [&lines](const std::string& line, unsigned) {
            lines.push_back(line);
            return true;
        },
        error);
}

bool fio_read_part(const std::string& path, uint64_t offset, size_t max_bytes, std::string& bytes,
                   FIO_READ_ERROR& error)
{
    bytes.clear();
    INPUT in;
    if (!in.open(path, error))
        return false;
    bytes.resize(max_bytes);
    size_t got = 0;
    while (got < max_bytes)
    {
        const ssize_t n = in.read_at(bytes.data() + got, max_bytes - got, offset + got);
        if (n < 0)
            return bytes.clear(), refuse_system(error, FIO_READ_FAULT::READ, path);
        if (n == 0)
            break;
        got += size_t(n);
    }
    bytes.resize(got);
    return true;
}
