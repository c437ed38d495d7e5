#include "sppv_read_ahead.h"

#include "sppv_hash_md5.h"
#include "sppv_huge_pages.h"

#include "filepaths.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t k_block_bytes = size_t{1} << 20;
}

SPPV_READ_AHEAD::SPPV_READ_AHEAD(std::string path) : m_path(std::move(path))
{
    m_thread = std::thread([this] { run(); });
    list();
}

SPPV_READ_AHEAD::~SPPV_READ_AHEAD()
{
    unlist();
    stop();
}

void SPPV_READ_AHEAD::stop()
{
    m_stopping = true;
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool SPPV_READ_AHEAD::take(SPPV_FILE_BYTES& bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_read.wait(lock, [this] { return m_read_done; });
    if (m_stopping || !m_whole || m_taken)
        return false;
    m_taken = true;
    bytes = m_bytes;
    return true;
}

std::string SPPV_READ_AHEAD::digest()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    return m_stopping ? std::string() : m_digest;
}

void SPPV_READ_AHEAD::read_done(bool whole)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_whole = whole && !m_stopping;
    m_read_done = true;
    m_read.notify_all();
}

void SPPV_READ_AHEAD::run()
{
    // Room for the whole file may be more than the process can have: then
    // the parser reads the file in blocks, as it does without a read-ahead
    // (an exception leaving the thread would end the program).
    try {
        read_whole();
    } catch (const std::bad_alloc&) {
        m_bytes = SPPV_FILE_BYTES();
        read_done(false);
        return;
    }
    if (m_whole)
        digest_bytes();
}

void SPPV_READ_AHEAD::read_whole()
{
    // Only what the file-path layer's check passes is opened: opening a pipe
    // would take its bytes away from the parser. The open file is checked
    // again, as it is the one mapped.
    uint64_t checked_size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(m_path, checked_size, refused) || checked_size > MAX_BYTES)
        return read_done(false);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(m_path.c_str(), "rb"), std::fclose);
    struct stat status {};
    if (!file || ::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > MAX_BYTES)
        return read_done(false);
    const size_t size = static_cast<size_t>(status.st_size);
    if (map_whole(::fileno(file.get()), size))
        return read_done(true);
    read_into_memory(file.get(), size);
}

bool SPPV_READ_AHEAD::map_whole(int file, size_t size)
{
    if (size == 0)
        return false;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
    if (mapped == MAP_FAILED)
        return false;
    ::madvise(mapped, size, MADV_SEQUENTIAL);
    m_bytes.data = static_cast<const char*>(mapped);
    m_bytes.size = size;
    m_bytes.owner =
        std::shared_ptr<const void>(mapped, [size](const void* at) { ::munmap(const_cast<void*>(at), size); });
    return true;
}

void SPPV_READ_AHEAD::read_into_memory(FILE* file, size_t size)
{
    std::vector<char> bytes;
    // One more byte than the size the file had, so its end is seen
    // without a block of its own; a file that grew since goes on in blocks.
    bytes.reserve(size + 1);
    sppv_advise_huge_pages(bytes.data(), bytes.capacity());
    for (;;) {
        if (m_stopping || bytes.size() > MAX_BYTES)
            return read_done(false);
        const size_t at = bytes.size();
        const size_t room = bytes.capacity() > at ? bytes.capacity() - at : k_block_bytes;
        bytes.resize(at + room);
        const size_t got = std::fread(bytes.data() + at, 1, room, file);
        bytes.resize(at + got);
        if (got == 0)
            break;
    }
    if (std::ferror(file))
        return read_done(false);
    m_bytes = SPPV_FILE_BYTES::of(std::move(bytes));
    read_done(true);
}

void SPPV_READ_AHEAD::digest_bytes()
{
    SPPV_HASH_MD5 digest;
    digest.digest_on_caller_thread();
    for (size_t at = 0; at < m_bytes.size; at += k_block_bytes) {
        if (m_stopping)
            return;
        digest.update(m_bytes.data + at, static_cast<unsigned int>(std::min(k_block_bytes, m_bytes.size - at)));
    }
    digest.finalize();
    digest.string_digest(&m_digest);
}
