/*
 * Frames, reseals and checks a configuration stream. Five words lead it: sync, IDCODE, frame size,
 * design word and a CRC over those four. Frames of data plus a 4-byte CRC follow, the last one
 * often shorter, and any leftover is all ones. Writer and checker both cut the stream with
 * unit_length, so they agree on where each CRC lies.
 */
#include "cfg_stream.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t word_at(const uint8_t* bytes, size_t offset)
{
    // Copied rather than cast because the CRC of a short last frame can lie at any byte offset.
    uint32_t word;
    std::memcpy(&word, bytes + offset, 4);
    return word;
}

void put_word(uint8_t* bytes, size_t offset, uint32_t word)
{
    std::memcpy(bytes + offset, &word, 4);
}

// The next unit from offset: a frame of up to frame_bytes (data and its
// CRC) or, when too little is left for data and a CRC, padding.
size_t unit_length(uint64_t offset, uint64_t end, uint64_t frame_bytes)
{
    // With 1028-byte frames, a stream of 2500 bytes has units at 20 (1028 bytes), 1048 (1028) and
    // 2076 (424).
    return size_t(std::min<uint64_t>(frame_bytes, end - offset));
}

bool padding_ones(const uint8_t* bytes, size_t first, size_t n)
{
    for (size_t i = first; i < first + n; ++i)
        if (bytes[i] != 0xFF)
            return false;
    return true;
}

}  // namespace

const char* cfg_stream_fault_text(CFG_STREAM_FAULT fault)
{
    switch (fault)
    {
    case CFG_STREAM_INTACT: return "intact";
    case CFG_STREAM_BAD_SYNC: return "no sync word";
    case CFG_STREAM_BAD_IDCODE: return "IDCODE of another device";
    case CFG_STREAM_BAD_HEADER: return "header CRC wrong";
    case CFG_STREAM_BAD_FRAME: return "frame CRC wrong";
    case CFG_STREAM_BAD_PADDING: return "padding not all ones";
    }
    return "unknown fault";
}

bool CFG_STREAM::frame(uint8_t* bytes, uint64_t bits, uint32_t idcode, uint32_t design, std::string& error)
{
    if (bits < MIN_BITS)
    {
        error = "a configuration stream needs at least " + std::to_string(MIN_BITS) + " bits";
        return false;
    }
    put_word(bytes, 0, SYNC_WORD);
    put_word(bytes, 4, idcode);
    put_word(bytes, 8, FRAME_WORDS);
    put_word(bytes, 12, design);
    // Covers the four words above, so it must be written after them.
    put_word(bytes, 16, cfg_stream_crc32c(bytes, 16));
    write_units(bytes, bits, FRAME_WORDS, true);
    // For 20005 bits this sets the low five bits (0x1F) of byte 2500, which write_units does not
    // reach.
    if (bits % 8)
        bytes[bits / 8] |= uint8_t((1u << (bits % 8)) - 1);
    return true;
}

bool CFG_STREAM::reseal(uint8_t* bytes, uint64_t bits)
{
    // The length test comes first so that the header reads stay inside the stream.
    if (bits < MIN_BITS || word_at(bytes, 0) != SYNC_WORD || word_at(bytes, 16) != cfg_stream_crc32c(bytes, 16))
        return false;
    const uint32_t frame_words = word_at(bytes, 8);
    // A frame size of 0 would leave units of 4 bytes, a CRC with no data.
    if (frame_words == 0 || frame_words > MAX_FRAME_WORDS)
        return false;
    write_units(bytes, bits, frame_words, false);
    return true;
}

void CFG_STREAM::write_units(uint8_t* bytes, uint64_t bits, uint32_t frame_words, bool with_padding)
{
    const uint64_t end = bits / 8;
    const uint64_t frame_bytes = uint64_t(frame_words) * 4 + 4;
    for (uint64_t offset = HEADER_BYTES; offset < end;)
    {
        const size_t n = unit_length(offset, end, frame_bytes);
        // Five bytes are the smallest frame, one of data and four of CRC; with fewer the unit is
        // padding.
        if (n > 4)
            put_word(bytes, size_t(offset + n - 4), cfg_stream_crc32c(bytes + offset, n - 4));
        else if (with_padding)
            std::memset(bytes + offset, 0xFF, n);
        offset += n;
    }
}

// INTACT means no fault so far, not that the stream is complete. The caller must keep bytes from
// the start of the stream, since the frame size is read from the header again on each call.
CFG_STREAM_FAULT CFG_STREAM::check(const uint8_t* bytes, uint64_t total_bits, uint64_t available_bits,
                                   uint32_t idcode, uint64_t& checked_bytes)
{
    if (total_bits < MIN_BITS)
        return CFG_STREAM_BAD_HEADER;
    const uint64_t available = available_bits / 8;
    if (checked_bytes == 0)
    {
        if (available < HEADER_BYTES)
            return CFG_STREAM_INTACT;
        // Sync and IDCODE are tested before the header CRC, so damage to either is reported by its
        // own name.
        if (word_at(bytes, 0) != SYNC_WORD)
            return CFG_STREAM_BAD_SYNC;
        // The mask drops the version: 0xF20B1EFD matches 0x020B1EFD.
        if (((word_at(bytes, 4) ^ idcode) & IDCODE_MASK) != 0)
            return CFG_STREAM_BAD_IDCODE;
        const uint32_t frame_words = word_at(bytes, 8);
        if (word_at(bytes, 16) != cfg_stream_crc32c(bytes, 16) || frame_words == 0 || frame_words > MAX_FRAME_WORDS)
            return CFG_STREAM_BAD_HEADER;
        checked_bytes = HEADER_BYTES;
    }
    const uint64_t end = total_bits / 8;
    const uint64_t frame_bytes = uint64_t(word_at(bytes, 8)) * 4 + 4;
    while (checked_bytes < end)
    {
        const size_t n = unit_length(checked_bytes, end, frame_bytes);
        // A unit is checked only once it has arrived whole; checked_bytes stays at its start, and
        // the next call resumes there.
        if (checked_bytes + n > available)
            return CFG_STREAM_INTACT;
        const size_t at = size_t(checked_bytes);
        if (n > 4 ? word_at(bytes, at + n - 4) != cfg_stream_crc32c(bytes + at, n - 4) : !padding_ones(bytes, at, n))
            return n > 4 ? CFG_STREAM_BAD_FRAME : CFG_STREAM_BAD_PADDING;
        checked_bytes += n;
    }
    // The last 1 to 7 bits belong to no unit and wait for the whole stream.
    if (available_bits < total_bits || total_bits % 8 == 0)
        return CFG_STREAM_INTACT;
    const uint8_t tail = uint8_t((1u << (total_bits % 8)) - 1);
    return (bytes[end] & tail) == tail ? CFG_STREAM_INTACT : CFG_STREAM_BAD_PADDING;
}

uint32_t CFG_STREAM::design_word(const uint8_t* bytes, uint64_t available_bits)
{
    return available_bits / 8 >= HEADER_BYTES ? word_at(bytes, 12) : 0;
}
