#include "sppv_byte_stream_file.h"

#include "sppv_msgs.h"
#include "sppv_text.h"

#include "gen_crc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

const size_t k_stream_header_bytes = 20;
const size_t k_frame_crc_bytes = 4;
const uint32_t k_max_frame_words = 1u << 20;
const uint32_t k_crc32c_reflected = 0x82F63B78u;
// The PR_DONE instruction: the words FBAE, four 0, 4460, eight 0.
const uint8_t k_pr_done[] = {0xAE, 0xFB, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0x44, 0, 0,
                             0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0};

uint32_t word_at(const std::vector<char>& bytes, size_t at)
{
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
        word |= uint32_t(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return word;
}

} // namespace

bool sppv_is_framed_configuration_stream(const char* bytes, size_t size)
{
    const uint8_t sync[] = {0x5A, 0xA5, 0xC3, 0x3C};
    return size >= sizeof sync && std::memcmp(bytes, sync, sizeof sync) == 0;
}

bool sppv_is_framed_configuration_stream(const std::vector<char>& bytes)
{
    return sppv_is_framed_configuration_stream(bytes.data(), bytes.size());
}

bool sppv_has_intact_stream_header(const std::vector<char>& bytes)
{
    if (bytes.size() < k_stream_header_bytes)
        return false;
    const uint8_t* header = reinterpret_cast<const uint8_t*>(bytes.data());
    return ~gen_crc_reflected(0xFFFFFFFFu, header, 16, k_crc32c_reflected) == word_at(bytes, 16);
}

bool sppv_partial_reconfiguration_runs(const std::vector<char>& bytes, std::vector<SPPV_PR_RUN>& runs)
{
    runs.clear();
    const size_t tail = sizeof k_pr_done;
    if (!sppv_is_framed_configuration_stream(bytes) || bytes.size() < 4 + tail)
        return false;
    const size_t end = bytes.size() - tail;
    uint64_t next_start = 0;
    size_t at = 4;
    while (at < end) {
        if (end - at < 8)
            return runs.clear(), false;
        const SPPV_PR_RUN run{word_at(bytes, at), word_at(bytes, at + 4), at + 8};
        const uint64_t padded = uint64_t(run.count) + run.count % 2;
        if (run.count == 0 || run.start < next_start || padded > end - run.at)
            return runs.clear(), false;
        runs.push_back(run);
        next_start = uint64_t(run.start) + run.count;
        at = run.at + padded;
    }
    if (std::memcmp(bytes.data() + end, k_pr_done, tail) != 0)
        return runs.clear(), false;
    return true;
}

bool sppv_configuration_stream_payload(const std::vector<char>& bytes, std::vector<char>& payload, std::string& fault,
                                       bool check_frames)
{
    payload.clear();
    fault.clear();
    if (!sppv_has_intact_stream_header(bytes)) {
        fault = "has no intact stream header";
        return false;
    }
    const uint32_t frame_words = word_at(bytes, 8);
    if (frame_words == 0 || frame_words > k_max_frame_words) {
        fault = sppv_format("has no intact stream header: its frames of %u words", frame_words);
        return false;
    }
    const size_t frame_bytes = size_t(frame_words) * 4;
    payload.reserve(bytes.size());
    // More than the CRC's bytes left is a frame; what is left after the
    // last one is padding. A frame whose CRC fails is data the device
    // refuses: such a stream does not pass.
    unsigned frame = 0;
    for (size_t at = k_stream_header_bytes; bytes.size() - at > k_frame_crc_bytes; ++frame) {
        const size_t data = std::min(frame_bytes, bytes.size() - at - k_frame_crc_bytes);
        const uint8_t* first = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
        if (check_frames && ~gen_crc_reflected(0xFFFFFFFFu, first, data, k_crc32c_reflected) != word_at(bytes, at + data)) {
            payload.clear();
            fault = sppv_format("fails the CRC of its frame %u (stream bytes %zu to %zu)", frame, at,
                                at + data + k_frame_crc_bytes - 1);
            return false;
        }
        payload.insert(payload.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + data));
        at += data + k_frame_crc_bytes;
    }
    return true;
}

SPPV_BYTE_STREAM_FILE::SPPV_BYTE_STREAM_FILE(SPPV_HASH_SIGNATURE kind) : SPPV_FILE(kind) {}

bool SPPV_BYTE_STREAM_FILE::open(const char* path, const char* mode)
{
    if (!SPPV_FILE::open(path, mode))
        SPPV_FATAL(PARTIAL_CANNOT_OPEN, path, "reading");
    return true;
}

void SPPV_BYTE_STREAM_FILE::rewind()
{
    SPPV_FILE::rewind();
    m_raw_index = -1;
    m_found = false;
}

int SPPV_BYTE_STREAM_FILE::get_first_logical_byte(uint32_t start_address)
{
    rewind();
    m_start_address = start_address;
    return get_next_logical_byte();
}

int SPPV_BYTE_STREAM_FILE::get_next_logical_byte()
{
    while (!m_found) {
        const int byte = get_next_raw_byte();
        if (byte == -1)
            return -1;
        if (m_raw_index == static_cast<int64_t>(m_start_address)) {
            m_found = true;
            return byte;
        }
    }
    return get_next_raw_byte();
}

size_t SPPV_BYTE_STREAM_FILE::get_next_logical_bytes(uint8_t* out, size_t count)
{
    size_t got = 0;
    for (int byte; !m_found && got < count; ++got) {
        if ((byte = get_next_logical_byte()) == -1)
            return got;
        out[got] = static_cast<uint8_t>(byte);
    }
    return got + get_next_raw_bytes(out + got, count - got);
}

size_t SPPV_BYTE_STREAM_FILE::get_next_raw_bytes(uint8_t* out, size_t count)
{
    size_t got = 0;
    for (int byte; got < count && (byte = get_next_raw_byte()) != -1; ++got)
        out[got] = static_cast<uint8_t>(byte);
    return got;
}

SPPV_BINARY_BYTE_STREAM_FILE::SPPV_BINARY_BYTE_STREAM_FILE(const char* path)
    : SPPV_BYTE_STREAM_FILE(SPPV_HASH_SIGNATURE_MD5)
{
    open(path, "rb");
}

SPPV_BINARY_BYTE_STREAM_FILE::SPPV_BINARY_BYTE_STREAM_FILE(const std::string& path, SPPV_FILE_BYTES bytes,
                                                           DIGEST_SOURCE digest)
    : SPPV_BYTE_STREAM_FILE(SPPV_HASH_SIGNATURE_MD5)
{
    open_read_ahead(path, std::move(bytes), std::move(digest));
}

int SPPV_BINARY_BYTE_STREAM_FILE::get_next_raw_byte()
{
    const int byte = get_char();
    if (byte != -1)
        ++m_raw_index;
    return byte;
}

size_t SPPV_BINARY_BYTE_STREAM_FILE::get_next_raw_bytes(uint8_t* out, size_t count)
{
    const size_t got = get_chars(reinterpret_cast<char*>(out), count);
    m_raw_index += static_cast<int64_t>(got);
    return got;
}
