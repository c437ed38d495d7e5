// The programmer bitstream of an SRAM object file: one packet a section,
// its kind, its bit count and its bytes.
#include "pgmio_bitstream_packet.h"

#include "progdata_util.h"

namespace {

// The kind and the bit count, 32 bits each, stand before the data.
constexpr uint32_t SECTION_HEADER_BYTES = 8;

// Appends the lowest byte first: 0x12345678 becomes 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

bool pgmio_read_bitstream_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                                 std::string& error)
{
    if (kind != PGMIO_FILE_SOF)
        return error = "unexpected programmer-bitstream packet", false;
    // Must come before the header reads, and it keeps the length subtraction below from wrapping.
    if (packet.length < SECTION_HEADER_BYTES)
        return error = "a programmer-bitstream packet is too short", false;
    const uint32_t type = progdata_read32(packet.data);
    const uint32_t bits = progdata_read32(packet.data + 4);
    if (type >= PGMIO_BIT_VECTOR_TYPE_COUNT)
        return error = "a programmer-bitstream section has an unknown kind", false;
    // Only whole bytes that fill the packet exactly pass: 32 bits need a length of 8 + 4 = 12.
    // Nothing reaches out until the checks are through.
    if (bits == 0 || bits % 8 != 0 || uint64_t(bits) / 8 != packet.length - SECTION_HEADER_BYTES)
        return error = "a programmer-bitstream packet does not match its bit count", false;
    PGMIO_BIT_VECTOR section;
    section.append(packet.data + SECTION_HEADER_BYTES, bits);
    section.set_type(type);
    out.add_bitstream_section(std::move(section));
    return true;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_bitstream_packets(const PGMIO_BITFIELD& bitfield)
{
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets;
    // The reader refuses these packets in other kinds of file, so none are made for them.
    if (bitfield.get_file_kind() != PGMIO_FILE_SOF)
        return packets;
    for (const PGMIO_BIT_VECTOR& section : bitfield.get_bitstream_sections())
    {
        std::vector<uint8_t> data;
        data.reserve(SECTION_HEADER_BYTES + section.get_n_bits() / 8);
        put32(data, section.get_type());
        put32(data, uint32_t(section.get_n_bits()));
        // The end comes from the bit count because the vector stores extra ones behind its data,
        // which must not reach the file.
        data.insert(data.end(), section.get_base_address(), section.get_base_address() + section.get_n_bits() / 8);
        packets.emplace_back(PGMIO_TAG_BITSTREAM_SECTION, std::move(data));
    }
    return packets;
}
