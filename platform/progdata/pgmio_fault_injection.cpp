// The fault-injection data of a programming file: its settings and the
// design's bitstream blocks, and their packets.
#include "pgmio_fault_injection.h"

#include "progdata_util.h"

namespace {

// Translates fault-injection settings and bitstream blocks between packets and a PGMIO_BITFIELD.
// Reading checks a packet completely before it changes the bit field, so a refused packet leaves
// it as it was. Writing emits the settings packet first, then one packet per block in stored
// order. Reader and writer share the same word layout and must be changed together.
constexpr uint32_t SETTINGS_WORDS = 6;
constexpr uint32_t BLOCK_HEADER_BYTES = 12;
// The flags a writer may set.
constexpr uint32_t KNOWN_FLAGS = PGMIO_FI_CANNOT_WRITE_LAST_FRAME;

// Least significant byte first: 0x01020304 is appended as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

bool read_settings(const PGMIO_PACKET& packet, PGMIO_BITFIELD& out, std::string& error)
{
    // The comma expression stores the message and then yields false, so each refusal is one
    // statement.
    if (out.get_fi_settings() != nullptr)
        return error = "the file holds its fault-injection settings twice", false;
    if (packet.length != 4 * SETTINGS_WORDS)
        return error = "the fault-injection settings packet has the wrong length", false;
    uint32_t w[SETTINGS_WORDS];
    for (uint32_t i = 0; i < SETTINGS_WORDS; ++i)
        w[i] = progdata_read32(packet.data + 4 * i);
    // These limits apply to the error-check divisor (at most 1023), the scrubbing switch (0 or 1)
    // and the flags; the other three words may take any value.
    if (w[2] > 0x3FF || w[3] > 1 || (w[5] & ~KNOWN_FLAGS) != 0)
        return error = "the fault-injection settings are out of range", false;
    // The order must match the list in pgmio_fi_packets, or settings would change places when a
    // file is read and written again.
    out.set_fi_settings({w[0], w[1], w[2], w[3], w[4], w[5]});
    return true;
}

bool read_block(const PGMIO_PACKET& packet, PGMIO_BITFIELD& out, std::string& error)
{
    // Must come before the header reads, and before the subtraction below, which relies on the
    // length being at least 12.
    if (packet.length < BLOCK_HEADER_BYTES)
        return error = "a bitstream-block packet is too short", false;
    const uint32_t block_type = progdata_read32(packet.data);
    const uint32_t frame_type = progdata_read32(packet.data + 4);
    const uint32_t bits = progdata_read32(packet.data + 8);
    // A block of 64 bits needs a packet of 12 + 8 = 20 bytes. A header without data is refused
    // through the zero test.
    if (bits == 0 || bits % 32 != 0 || uint64_t(bits) / 8 != packet.length - BLOCK_HEADER_BYTES)
        return error = "a bitstream-block packet does not match its bit count", false;
    if (frame_type != 0 && frame_type != PGMIO_CORE_FRAME && frame_type != PGMIO_CORE_HLC4_FRAME)
        return error = "a bitstream block has an unknown frame type", false;
    PGMIO_BIT_VECTOR block;
    block.append(packet.data + BLOCK_HEADER_BYTES, bits);
    block.set_block_type(block_type);
    block.set_frame_type(frame_type);
    out.add_cram_block(block);
    return true;
}

}  // namespace

bool pgmio_read_fi_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out, std::string& error)
{
    // Settings and blocks are accepted in SRAM object files alone, the same kind for which
    // pgmio_fi_packets writes them.
    if (kind != PGMIO_FILE_SOF)
        return error = "unexpected fault-injection packet", false;
    // Every tag other than the settings tag is read as a block, so the caller must pass only these
    // two.
    return packet.tag == PGMIO_TAG_FI_SETTINGS ? read_settings(packet, out, error) : read_block(packet, out, error);
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_fi_packets(const PGMIO_BITFIELD& bitfield)
{
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets;
    if (bitfield.get_file_kind() != PGMIO_FILE_SOF)
        return packets;
    // A bit field without settings gets no settings packet, rather than one filled with zeros.
    if (const PGMIO_FI_SETTINGS* s = bitfield.get_fi_settings())
    {
        std::vector<uint8_t> data;
        for (uint32_t word : {s->pr_read_count, s->pr_write_count, s->edcrc_divisor, s->internal_scrubbing,
                              s->minimum_emr_interval, s->flags})
            put32(data, word);
        packets.emplace_back(PGMIO_TAG_FI_SETTINGS, std::move(data));
    }
    for (const PGMIO_BIT_VECTOR& block : bitfield.get_cram_blocks())
    {
        std::vector<uint8_t> data;
        put32(data, block.get_block_type());
        put32(data, block.get_frame_type());
        put32(data, uint32_t(block.get_n_bits()));
        data.insert(data.end(), block.get_base_address(), block.get_base_address() + block.get_n_bits() / 8);
        packets.emplace_back(PGMIO_TAG_FI_BLOCK, std::move(data));
    }
    return packets;
}

const PGMIO_FI_SETTINGS* PGMIO_BITFIELD::get_fi_settings() const
{
    // The pointer refers to the member itself, so it lives as long as the bit field and shows the
    // values of a later set_fi_settings call.
    return m_has_fi_settings ? &m_fi_settings : nullptr;
}

void PGMIO_BITFIELD::set_fi_settings(const PGMIO_FI_SETTINGS& settings)
{
    // A second call replaces the first; refusing duplicates is left to read_settings.
    m_fi_settings = settings;
    m_has_fi_settings = true;
}
