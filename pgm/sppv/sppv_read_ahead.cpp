#include "sppv_read_ahead.h"

#include "sppv_hash_md5.h"
#include "sppv_huge_pages.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <sys/stat.h>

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

bool SPPV_READ_AHEAD::take(std::vector<char>& bytes, std::string& digest)
{
    const bool stopped = m_stopping.exchange(false);
    if (m_thread.joinable())
        m_thread.join();
    if (stopped || !m_whole)
        return false;
    m_whole = false;
    bytes.swap(m_bytes);
    digest.swap(m_digest);
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    return true;
}

void SPPV_READ_AHEAD::run()
{
    // Room for the whole file may be more than the process can have: then
    // the parser reads the file in blocks, as it does without a read-ahead
    // (an exception leaving the thread would end the program).
    try {
        read_whole();
    } catch (const std::bad_alloc&) {
        m_whole = false;
        std::vector<char>().swap(m_bytes);
    }
}

void SPPV_READ_AHEAD::read_whole()
{
    // Anything but a regular file is left unopened: opening a pipe would
    // take its bytes away from the parser.
    struct stat status {};
    if (::stat(m_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > MAX_BYTES)
        return;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(m_path.c_str(), "rb"), std::fclose);
    if (!file || ::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    SPPV_HASH_MD5 digest;
    digest.digest_on_caller_thread();
    m_bytes.reserve(static_cast<size_t>(status.st_size));
    sppv_advise_huge_pages(m_bytes.data(), m_bytes.capacity());
    std::vector<char> spill;
    for (;;) {
        if (m_stopping || m_bytes.size() > MAX_BYTES)
            return;
        // Into the room reserved for the size the file had; a file that
        // grew since goes on through a block of its own.
        const size_t at = m_bytes.size();
        const size_t room = std::min(k_block_bytes, m_bytes.capacity() - at);
        size_t got = 0;
        if (room != 0) {
            m_bytes.resize(at + room);
            got = std::fread(m_bytes.data() + at, 1, room, file.get());
            m_bytes.resize(at + got);
        } else {
            spill.resize(k_block_bytes);
            got = std::fread(spill.data(), 1, spill.size(), file.get());
            m_bytes.insert(m_bytes.end(), spill.data(), spill.data() + got);
        }
        if (got == 0)
            break;
        digest.update(m_bytes.data() + at, static_cast<unsigned int>(got));
    }
    if (std::ferror(file.get()))
        return;
    digest.finalize();
    m_whole = digest.string_digest(&m_digest);
}
