#include "sppv_file.h"

#include "sppv_msgs.h"

#include "filepaths.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {
const char* const k_source = "pgm/sppv/sppv_file";
// No bitstream, database or spec file of any device comes near this.
constexpr uint64_t k_max_input_bytes = uint64_t{1} << 30;

// Only a regular file of a sane size is opened for reading: a FIFO would
// wait for ever, a device or a huge file read without end. The refusal is
// told here; the caller tells what could not be opened.
bool readable_input(const char* file_path)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(file_path, size, refused)) {
        sppv_post_error_message("%s", refused.message.c_str());
        return false;
    }
    if (size > k_max_input_bytes) {
        sppv_post_error_message("%s holds %llu bytes, more than the %llu of any file it could be", file_path,
                                static_cast<unsigned long long>(size), static_cast<unsigned long long>(k_max_input_bytes));
        return false;
    }
    return true;
}
}

FILE* sppv_open_output(const char* path, const char* mode)
{
    struct stat status {};
    if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        const char* kind = S_ISDIR(status.st_mode)    ? "a folder"
                           : S_ISFIFO(status.st_mode) ? "a FIFO"
                           : S_ISSOCK(status.st_mode) ? "a socket"
                                                      : "a device";
        sppv_post_error_message("%s is %s, not a regular file", path, kind);
        return nullptr;
    }
    return std::fopen(path, mode);
}

SPPV_FILE::SPPV_FILE(SPPV_HASH_SIGNATURE kind)
    : m_mode_text(nullptr), m_file(nullptr), m_hash(SPPV_HASH::create_sppv_hash(kind)), m_binary(false)
{
}

SPPV_FILE::SPPV_FILE(const char* path, const char* mode, SPPV_HASH_SIGNATURE kind)
    : m_file_path(path != nullptr ? path : ""), m_mode_text(nullptr), m_file(nullptr),
      m_hash(SPPV_HASH::create_sppv_hash(kind)), m_binary(false)
{
    SPPV_FILE::open(path, mode);
}

SPPV_FILE::~SPPV_FILE()
{
    delete m_hash;
    m_hash = nullptr;
    close();
}

bool SPPV_FILE::open(const char* file_path, const char* mode)
{
    if (file_path == nullptr)
        sppv_internal_error("file_path != NULL", k_source, __LINE__);
    if (mode == nullptr)
        sppv_internal_error("mode != NULL", k_source, __LINE__);
    if (is_open())
        sppv_fatal_error("File \"%s\" has not be closed before opening \"%s\"", m_file_path.c_str(), file_path);

    const bool writes = std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr;
    if (writes)
        m_mode_text = "writing";
    else if (std::strchr(mode, 'r') != nullptr)
        m_mode_text = "reading";
    m_binary = std::strchr(mode, 'b') != nullptr;

    const char* open_mode = mode;
    if (m_hash != nullptr) {
        m_hash->reset();
        m_hash_finalized = false;
        if (!writes && !m_binary)
            open_mode = "rb";
    }
    m_file = writes ? sppv_open_output(file_path, open_mode)
                    : readable_input(file_path) ? std::fopen(file_path, open_mode) : nullptr;
    if (m_file != nullptr)
        m_file_path = file_path;
    return m_file != nullptr;
}

SPPV_FILE_BYTES SPPV_FILE_BYTES::of(std::vector<char> bytes)
{
    auto owned = std::make_shared<const std::vector<char>>(std::move(bytes));
    return SPPV_FILE_BYTES{owned->data(), owned->size(), owned};
}

void SPPV_FILE::open_read_ahead(const std::string& file_path, SPPV_FILE_BYTES bytes, DIGEST_SOURCE digest)
{
    if (is_open())
        sppv_fatal_error("File \"%s\" has not be closed before opening \"%s\"", m_file_path.c_str(),
                         file_path.c_str());
    if (bytes.data == nullptr && bytes.size != 0)
        sppv_internal_error("bytes.data", k_source, __LINE__);
    m_file_path = file_path;
    m_mode_text = "reading";
    m_binary = true;
    if (m_hash != nullptr)
        m_hash->reset();
    m_hash_finalized = false;
    m_read_ahead = std::move(bytes);
    m_read_ahead_digest = std::move(digest);
    m_from_read_ahead = true;
    m_data = m_read_ahead.data;
    m_block_at = m_block_hashed = 0;
    m_block_end = m_read_ahead.size;
}

void SPPV_FILE::close()
{
    if (m_from_read_ahead) {
        m_from_read_ahead = false;
        m_read_ahead = SPPV_FILE_BYTES();
        m_read_ahead_digest = nullptr;
        m_data = nullptr;
        m_block_at = m_block_end = m_block_hashed = 0;
        m_file_path.clear();
        m_mode_text = "";
        return;
    }
    if (m_file == nullptr)
        return;
    hash_consumed();
    m_block_at = m_block_end = m_block_hashed = 0;
    std::fflush(m_file);
    const bool failed_before = std::ferror(m_file) != 0;
    const bool failed_close = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed_before || failed_close)
        sppv_fatal_error("Error %s file: \"%s\"", m_mode_text != nullptr ? m_mode_text : "", m_file_path.c_str());
    m_file_path.clear();
    m_mode_text = "";
}

bool SPPV_FILE::refill()
{
    if (m_from_read_ahead)
        return false;
    hash_consumed();
    if (!m_block)
        m_block.reset(new char[BLOCK_BYTES]);
    m_data = m_block.get();
    m_block_at = m_block_hashed = 0;
    m_block_end = std::fread(m_block.get(), 1, BLOCK_BYTES, m_file);
    return m_block_end != 0;
}

void SPPV_FILE::hash_consumed()
{
    if (m_hash != nullptr && !m_hash_finalized && !m_from_read_ahead && m_block_at > m_block_hashed)
        m_hash->update(m_data + m_block_hashed, static_cast<unsigned int>(m_block_at - m_block_hashed));
    m_block_hashed = m_block_at;
}

int SPPV_FILE::get_char()
{
    if (!is_open())
        return -1;
    for (;;) {
        if (m_block_at == m_block_end && !refill())
            return -1;
        const int c = static_cast<unsigned char>(m_data[m_block_at++]);
        // A byte read after the digest was given is refused by the hash.
        if (m_hash_finalized && m_hash != nullptr)
            m_hash->update(static_cast<char>(c));
        if (!m_binary && c == 13)
            continue;
        return c;
    }
}

size_t SPPV_FILE::get_chars(char* out, size_t count)
{
    // Text mode and reads after the digest take the byte path.
    if (!m_binary || m_hash_finalized) {
        size_t got = 0;
        for (int c; got < count && (c = get_char()) != -1; ++got)
            out[got] = static_cast<char>(c);
        return got;
    }
    size_t got = 0;
    while (got < count && is_open()) {
        if (m_block_at == m_block_end && !refill())
            break;
        const size_t take = std::min(count - got, m_block_end - m_block_at);
        std::memcpy(out + got, m_data + m_block_at, take);
        m_block_at += take;
        got += take;
    }
    return got;
}

void SPPV_FILE::put_char(char c)
{
    if (m_file == nullptr)
        return;
    std::fputc(static_cast<unsigned char>(c), m_file);
    if (m_hash != nullptr)
        m_hash->update(c);
}

bool SPPV_FILE::get_line(std::string& line)
{
    if (!is_open())
        sppv_internal_error("m_file", k_source, __LINE__);
    line.clear();
    int c = get_char();
    if (c == -1)
        return false;
    while (c != -1 && c != '\n') {
        line += static_cast<char>(c);
        c = get_char();
    }
    return true;
}

void SPPV_FILE::rewind()
{
    if (m_from_read_ahead) {
        m_block_at = 0;
        return;
    }
    if (m_file == nullptr)
        return;
    hash_consumed();
    m_block_at = m_block_end = m_block_hashed = 0;
    std::rewind(m_file);
}

bool SPPV_FILE::is_open() const
{
    return m_file != nullptr || m_from_read_ahead;
}

const std::string& SPPV_FILE::file_path() const
{
    return m_file_path;
}

const char* SPPV_FILE::mode_text() const
{
    return m_mode_text != nullptr ? m_mode_text : "";
}

std::string SPPV_FILE::get_hash_signature()
{
    if (m_hash == nullptr)
        return std::string();
    hash_consumed();
    m_hash->finalize();
    m_hash_finalized = true;
    if (m_from_read_ahead)
        return m_read_ahead_digest ? m_read_ahead_digest() : std::string();
    std::string digest;
    m_hash->string_digest(&digest);
    return digest;
}
