/*
 * Decodes the words of one partial-reconfiguration transfer into frame writes, an outcome and a
 * reason. decode() picks the older or newer stream layout from the geometry, and a READER walks
 * the blocks in their fixed order while sharing one result with the decoders. Each decoder reads
 * what it needs from a block before the CRC check moves the cursor past it. add_write() then turns
 * bitstream frame and bit numbers into memory ones. A fault at any point drops the writes gathered
 * so far, so a transfer counts whole or not at all.
 */
#include "sim_fiip_pr_controller.h"
#include "sim_crc.h"

#include <algorithm>
#include <array>

namespace {

enum : uint32_t
{
    OPEN = 0x193B0,
    OPEN_2 = 0x3276,
    SKIP = 0xAD34,
    FRAME_WRITE = 0x1C52A,
    WRITE_COUNT = 0x64EC,
    END = 0xFBAE,
    SCRUB_END = 0x2B4D,
    FIRST_MARKER = 0x1A1C6,
    HLC4_MARKER = 0x2C907,
    LAST_MARKER = 0x9F42,
    PADDING_SIZE = 0xFFFFFFFC,
    CHECK_POLYNOMIAL = 0x88010000
};

}  // namespace

// Phantom bits stand at offset 3 of each spacing. With 1000 bits and 6 phantoms the spacing is
// 166, so bits 3, 169, ... 833 are phantom; bit 999 also has remainder 3, but 999 / 166 = 6 fails
// the second test because it lies in the tail after the last spacing.
bool SIM_FIIP_GEOMETRY::phantom(unsigned bit) const
{
    if (phantoms == 0)
        return false;
    const unsigned spacing = edcrc_bit_size() / phantoms;
    return bit % spacing == 3 % spacing && bit / spacing < phantoms;
}

// The image leaves the phantom bits out, so the ones below the bit are subtracted. With a spacing
// of 250, bit 300 has bits 3 and 253 below it and lands at 298 within its frame. Filter with
// phantom() first: phantom bit 253 would give 252, the same place as bit 254.
uint64_t SIM_FIIP_GEOMETRY::image_bit(unsigned frame, unsigned bit) const
{
    const unsigned spacing = phantoms == 0 ? 0 : edcrc_bit_size() / phantoms;
    unsigned below = 0;
    for (unsigned k = 0; k < phantoms; ++k)
        below += k * spacing + 3 < bit;
    return uint64_t(frame) * img_bit_size + bit - below;
}

// Takes each word from its lowest bit up, whole bytes first and then the odd bits. Passing an
// earlier result as value continues that CRC, which decode_older() uses to extend it word by word.
uint16_t SIM_FIIP_PR_CONTROLLER::crc16(const uint32_t* words, uint64_t bits, uint16_t value)
{
    uint64_t bit = 0;
    for (; bit + 8 <= bits; bit += 8)
    {
        const uint8_t byte = uint8_t(words[bit / 32] >> (bit % 32));
        value = sim_crc16_arc_byte(value, byte);
    }
    for (; bit < bits; ++bit)
    {
        const unsigned in = (words[bit / 32] >> (bit % 32)) & 1;
        value = sim_crc16_arc_bit(value, in);
    }
    return value;
}

// A cursor over the stream that records the first fault.
class SIM_FIIP_PR_CONTROLLER::READER
{
public:
    READER(const std::vector<uint32_t>& words, SIM_FIIP_PR_RESULT& result) : m_words(words), m_result(result) {}

    // Reads the shared result, so a fault that add_write() stores there directly stops the next
    // command() as well.
    bool ok() const { return m_result.outcome == SIM_FIIP_PR_RESULT::DONE; }
    size_t at() const { return m_at; }
    size_t left() const { return m_words.size() - m_at; }
    // Gives 0 past the end, so comparing with a nonzero code needs no bounds check; a comparison
    // with 0 does.
    uint32_t peek(size_t ahead = 0) const { return m_at + ahead < m_words.size() ? m_words[m_at + ahead] : 0; }
    const uint32_t* here() const { return m_words.data() + m_at; }
    void seek(size_t at) { m_at = std::min(at, m_words.size()); }

    // Keeps the first fault only, since later ones are often its consequence. The constant false
    // lets callers report and leave in one expression.
    bool fail(SIM_FIIP_PR_RESULT::OUTCOME outcome, const std::string& why)
    {
        if (ok())
        {
            m_result.outcome = outcome;
            m_result.reason = why + " at word " + std::to_string(m_at);
        }
        return false;
    }
    // The count words from here end in a CRC word that matches them.
    bool crc_valid(size_t count) const
    {
        if (count < 1 || left() < count)
            return false;
        // The CRC stands in the upper half of the last word and its lower half must be zero. Those
        // 16 zero bits are covered too: a block of 3 words is checked over 2 * 32 + 16 = 80 bits.
        const uint32_t last = m_words[m_at + count - 1];
        return (last & 0xFFFF) == 0 && (last >> 16) == crc16(here(), uint64_t(count - 1) * 32 + 16);
    }
    bool crc_block(size_t count, const std::string& what)
    {
        if (left() < count)
            return fail(SIM_FIIP_PR_RESULT::PR_ERROR, what + " cut short");
        if (!crc_valid(count))
            return fail(SIM_FIIP_PR_RESULT::CRC_ERROR, "CRC of " + what);
        // The cursor moves only after a match, so a failure's reason names the start of the block.
        m_at += count;
        return true;
    }
    bool zeros(uint64_t count, const std::string& what)
    {
        // Testing the length first bounds the loop, as the count can come straight from the
        // stream.
        if (left() < count)
            return fail(SIM_FIIP_PR_RESULT::PR_ERROR, what + " cut short");
        for (uint64_t i = 0; i < count; ++i, ++m_at)
            if (m_words[m_at] != 0)
                return fail(SIM_FIIP_PR_RESULT::PR_ERROR, "data where " + what + " holds zeros");
        return true;
    }
    bool command(uint32_t code, const std::string& what)
    {
        // Does not move the cursor: the code word belongs to the block whose CRC is checked next.
        return ok() && (peek() == code || fail(SIM_FIIP_PR_RESULT::PR_ERROR, what + " expected"));
    }
    // [code, second, CRC]
    bool command_block(uint32_t code, uint32_t second, const std::string& what)
    {
        return command(code, what) &&
               (peek(1) == second || fail(SIM_FIIP_PR_RESULT::PR_ERROR, what + " with a wrong parameter")) &&
               crc_block(3, what);
    }

private:
    const std::vector<uint32_t>& m_words;
    SIM_FIIP_PR_RESULT& m_result;
    size_t m_at = 0;
};

SIM_FIIP_PR_RESULT SIM_FIIP_PR_CONTROLLER::decode(const std::vector<uint32_t>& words) const
{
    SIM_FIIP_PR_RESULT result;
    READER in(words, result);
    if (words.empty())
        in.fail(SIM_FIIP_PR_RESULT::PR_ERROR, "no data");
    else if (m_geometry.newer)
        decode_newer(in, result);
    else
        decode_older(in, result);
    if (!in.ok())
        result.writes.clear(), result.whole_device = false;
    return result;
}

// Expects two opening blocks, an optional skip block, the frame-write start, one frame block, the
// write-count block and the end block, with nothing after it. frame_words must be at least 2, or n
// - 2 wraps.
void SIM_FIIP_PR_CONTROLLER::decode_older(READER& in, SIM_FIIP_PR_RESULT& result) const
{
    const unsigned n = m_geometry.frame_words;
    if (!in.command_block(OPEN, 0, "the opening block") || !in.command_block(OPEN_2, 0, "the second opening block"))
        return;
    uint32_t frame = 0;
    if (in.peek() == SKIP)
    {
        // The parameter is both the frame number and the count of zero words after the block: 5
        // means five zeros and a write to frame 5. Without a skip block the frame is 0.
        frame = in.peek(1);
        if (!in.crc_block(3, "the skip block") || !in.zeros(frame, "the skip block"))
            return;
    }
    const size_t start = in.at();
    if (!in.command(FRAME_WRITE, "the frame-write start") || (in.seek(start + 1), !in.zeros(n - 2, "the frame-write start")))
        return;
    // The block is walked twice, first for its zeros and then from its start for the CRC, so stray
    // data is reported as PR_ERROR and not as a CRC error.
    in.seek(start);
    if (!in.crc_block(n, "the frame-write start"))
        return;
    if (in.peek() != FIRST_MARKER && in.peek() != HLC4_MARKER)
    {
        in.fail(SIM_FIIP_PR_RESULT::PR_ERROR, "a frame marker expected");
        return;
    }
    // Word 0 is the marker and word n - 1 the CRC, so the data lies between: bit 4 of word 3 is
    // frame bit 2 * 32 + 4 = 68.
    std::vector<unsigned> bits;
    for (unsigned word = 1; word + 1 < n && word < in.left(); ++word)
        for (unsigned bit = 0; bit < 32; ++bit)
            if (in.peek(word) >> bit & 1)
                bits.push_back((word - 1) * 32 + bit);
    if (!in.crc_block(n, "the frame block") || !in.command(WRITE_COUNT, "the write-count block"))
        return;
    // The write count's zeros run up to the block's CRC word (the CRC runs
    // along, so a long count costs one pass).
    size_t count = 2;
    // Holds the CRC of all words before the candidate; the smallest block is the command and its
    // CRC word, hence the count of 2.
    uint16_t crc = crc16(in.here(), 32);
    for (; count <= in.left(); ++count)
    {
        const uint32_t last = in.peek(count - 1);
        if ((last & 0xFFFF) == 0 && (last >> 16) == crc16(&last, 16, crc))
            break;
        if (last != 0)
        {
            in.seek(in.at() + count - 1);
            in.fail(SIM_FIIP_PR_RESULT::CRC_ERROR, "CRC of the write-count block");
            return;
        }
        crc = crc16(&last, 32, crc);
    }
    // If no CRC word was found, count is left() + 1 here and crc_block() reports the block as cut
    // short.
    if (!in.crc_block(count, "the write-count block") || !in.command(END, "the end block"))
        return;
    const size_t end = in.at();
    in.seek(end + 1);
    if (!in.zeros(4, "the end block"))
        return;
    in.seek(end);
    if (!in.crc_block(6, "the end block"))
        return;
    if (in.left() != 0)
    {
        in.fail(SIM_FIIP_PR_RESULT::PR_ERROR, "data after the end block");
        return;
    }
    add_write(frame, false, bits, result);
}

void SIM_FIIP_PR_CONTROLLER::decode_newer(READER& in, SIM_FIIP_PR_RESULT& result) const
{
    // The copied header blocks come first; the opening block's CRC is checked
    // where its command stands.
    while (in.left() >= 2 && !(in.peek() == OPEN && in.peek(1) == 0))
        in.seek(in.at() + 1);
    if (!in.command_block(OPEN, 0, "the opening block"))
        return;
    // A scrub end right after the opening block carries no frames and stands for the whole device.
    if (in.peek() == SCRUB_END)
    {
        if (in.crc_block(2, "the scrub end block") && in.zeros(4, "the scrub end block"))
            result.whole_device = true;
        return;
    }
    if (!in.command_block(OPEN_2, 0, "the second opening block"))
        return;
    uint32_t first = 0;
    if (in.peek() == SKIP)
    {
        first = in.peek(1);
        if (!in.crc_block(3, "the skip block") || !in.zeros(first, "the skip block"))
            return;
    }
    // This block's presence tells an injection, whose bits are flips and whose frames carry check
    // words, from a scrub, which writes the image's frames and must close with a scrub end block.
    const bool injection = in.peek() == FRAME_WRITE;
    if (injection)
    {
        const uint32_t read_count = in.peek(1) & 0xFFFF;
        if (!in.crc_block(3, "the frame-write start") || !in.zeros(read_count, "the frame-write start"))
            return;
    }
    for (unsigned j = 0; j < 3; ++j)
        if (!newer_frame(in, first + j, j, injection, result))
            return;
    if (!in.command(WRITE_COUNT, "the write-count block"))
        return;
    const uint32_t count = in.peek(1);
    // crc_valid() records no fault, which leaves the scrub case free to accept a footer whose CRC
    // does not match.
    if (in.crc_valid(3))
    {
        if (!in.crc_block(3, "the write-count block") || !in.zeros(count, "the write-count block"))
            return;
    }
    else if (injection || in.left() < 3 + uint64_t(count))
    {
        in.fail(SIM_FIIP_PR_RESULT::CRC_ERROR, "CRC of the write-count block");
        return;
    }
    else
        in.seek(in.at() + 3 + count);  // the image's own footer words
    if (!in.command_block(END, 4, "the end block") || !in.zeros(4, "the end block") ||
        !in.command_block(OPEN, 0, "the closing block"))
        return;
    if (!injection && (!in.command(SCRUB_END, "the scrub end block") || !in.crc_block(2, "the scrub end block") ||
                       !in.zeros(4, "the scrub end block")))
        return;
}

bool SIM_FIIP_PR_CONTROLLER::newer_frame(READER& in, unsigned index, unsigned position, bool injection,
                                         SIM_FIIP_PR_RESULT& result) const
{
    const uint32_t marker = position == 0 ? uint32_t(FIRST_MARKER) : position == 2 ? uint32_t(LAST_MARKER) : 0u;
    // The middle frame's marker is 0, which peek() also gives past the end, so the length test is
    // needed.
    if (in.peek() != marker || in.left() < 4)
        return in.fail(SIM_FIIP_PR_RESULT::PR_ERROR, "frame block " + std::to_string(position) + " expected");
    const uint32_t size_word = in.peek(1), header = in.peek(2);
    const unsigned dra0 = header >> 18, dra123 = header >> 4 & 0x3FFF;
    if (dra0 == 0 || dra123 == 0)
        return in.fail(SIM_FIIP_PR_RESULT::PR_ERROR, "a frame header without data arrays");
    // The data count follows from the header; a padding frame holds half of it.
    const bool padding = size_word == PADDING_SIZE;
    // The block is marker, size word, header, data and CRC, hence data + 4. For dra0 = dra123 = 4
    // (header 0x100040) there are 2 * (12 + 4) = 32 data words, or 16 in a padding frame.
    const unsigned data = padding ? 4 * dra0 : 2 * (3 * dra123 + dra0);
    if (!in.crc_valid(data + 4))
        return in.crc_block(data + 4, "frame block " + std::to_string(position));
    std::vector<unsigned> bits;
    const unsigned carried = injection ? data - 2 : data;  // an injection's last two words are its check words
    // Only the upper two bits of each nibble count, bit 3 before bit 2, giving 16 bits a word.
    // Every 2 * dra123 words start a new group 32 * dra0 bits further on. With both at 4, bit 6 of
    // data word 9 is 128 + 16 + 2 + 1 = 147.
    for (unsigned word = 0; word < carried && !padding; ++word)
        for (unsigned nibble = 0; nibble < 8; ++nibble)
            for (unsigned odd = 0; odd < 2; ++odd)
                if (in.peek(3 + word) >> (4 * nibble + 3 - odd) & 1)
                    bits.push_back(word / (2 * dra123) * 32 * dra0 + word % (2 * dra123) * 16 + nibble * 2 + odd);
    // check_words() walks the list once and needs it ascending.
    std::sort(bits.begin(), bits.end());
    if (injection && !padding)
    {
        const uint64_t check = check_words(bits, 128 * dra0);
        if (in.peek(3 + data - 2) != uint32_t(check) || in.peek(3 + data - 1) != uint32_t(check >> 32))
            return in.fail(SIM_FIIP_PR_RESULT::PR_ERROR, "the check words of frame block " + std::to_string(position));
    }
    if (!padding)
        add_write(index, injection, bits, result);
    return in.crc_block(data + 4, "frame block " + std::to_string(position));
}

uint64_t SIM_FIIP_PR_CONTROLLER::check_words(const std::vector<unsigned>& bitstream_bits, unsigned frame_bits) const
{
    // The frame's check value is a CRC-32 (reflected 0x88010000, from 0) over
    // its first frame_bits - 32 EDCRC bits, so flipping bits changes it by the
    // CRC of the flipped bits alone (one pass over the frame, bits ascending).
    const uint64_t covered = frame_bits > 32 ? frame_bits - 32 : 0;
    uint32_t check = 0;
    auto next = std::lower_bound(bitstream_bits.begin(), bitstream_bits.end(), m_geometry.bs_bit_offset);
    for (uint64_t bit = 0; bit < covered; ++bit)
    {
        // lower_bound() skipped the bits before the offset, so the subtraction cannot wrap. The
        // list must hold no duplicates: a repeated bit would stay at next and hide all later ones.
        const bool flipped = next != bitstream_bits.end() && *next - m_geometry.bs_bit_offset == bit;
        next += flipped;
        check = sim_crc_reflected_bit(check, flipped, CHECK_POLYNOMIAL);
    }
    // Bits 2i and 2i + 1 of the value stand in bits 4i + 3 and 4i + 2.
    uint64_t spread = 0;
    // These are the nibble positions newer_frame() reads data from: a value of 1 gives 0x8, 2
    // gives 0x4 and 3 gives 0xC.
    for (unsigned i = 0; i < 16; ++i)
        spread |= uint64_t(check >> (2 * i) & 1) << (4 * i + 3) | uint64_t(check >> (2 * i + 1) & 1) << (4 * i + 2);
    return spread;
}

void SIM_FIIP_PR_CONTROLLER::add_write(unsigned bitstream_frame, bool flip, std::vector<unsigned> bitstream_bits,
                                       SIM_FIIP_PR_RESULT& result) const
{
    if (bitstream_frame < m_geometry.bs_frame_offset)
        return;  // the header frame holds no configuration bits
    if (bitstream_frame - m_geometry.bs_frame_offset > MAX_FRAME)
    {
        // Set without the READER, so newer_frame() may still parse on; decode() clears the writes
        // in the end.
        result.outcome = SIM_FIIP_PR_RESULT::PR_ERROR;
        result.reason = "frame " + std::to_string(bitstream_frame) + " lies past the configuration memory";
        return;
    }
    SIM_FIIP_FRAME_WRITE write;
    write.frame = bitstream_frame - m_geometry.bs_frame_offset;
    write.flip = flip;
    // Bits outside the EDCRC range and phantom bits are dropped silently. A frame left with no
    // bits is still recorded as a write.
    for (unsigned e : bitstream_bits)
        if (e >= m_geometry.bs_bit_offset && e - m_geometry.bs_bit_offset < m_geometry.edcrc_bit_size() &&
            !m_geometry.phantom(e - m_geometry.bs_bit_offset))
            write.bits.push_back(e - m_geometry.bs_bit_offset);
    result.writes.push_back(write);
}
