// The active-serial information of a .jic: the bit field's record and its
// packet.
#include "pgmio_asc_packet.h"

#include "progdata_util.h"

namespace {

// Four 32-bit words: mode, flash count, sizes and a zero word.
constexpr uint32_t PACKET_BYTES = 16;
constexpr uint16_t MAX_SIZE = 4096;

// The lower bound also refuses a zero count or size.
bool in_range(uint32_t value, uint32_t high)
{
    return value >= 1 && value <= high;
}

}  // namespace

// Fills a local record and stores it in out only after every check, so a refused packet leaves out
// unchanged. The caller tracks through seen whether one came before. Each refusal uses the comma
// operator to set error and return false.
bool pgmio_read_asc_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, bool seen, PGMIO_BITFIELD& out,
                           std::string& error)
{
    // A .jic of a flash behind a loader, or a serial flash's own .pof.
    if ((kind != PGMIO_FILE_JIC && kind != PGMIO_FILE_POF) || seen)
        return error = "unexpected active-serial information packet", false;
    // Must precede the reads below, which reach up to byte 15.
    if (packet.length != PACKET_BYTES)
        return error = "the active-serial information packet has the wrong length", false;
    PGMIO_ASC_SETTINGS settings;
    settings.mode_word = progdata_read32(packet.data);
    settings.cascaded_count = progdata_read32(packet.data + 4);
    // Page size in the low half, sector size in the high half: 0x00400100 gives 256 bytes and 64
    // KiB.
    const uint32_t sizes = progdata_read32(packet.data + 8);
    settings.info.page_bytes = uint16_t(sizes);
    settings.info.sector_kib = uint16_t(sizes >> 16);
    if (!in_range(settings.cascaded_count, PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT) ||
        !in_range(settings.info.page_bytes, MAX_SIZE) || !in_range(settings.info.sector_kib, MAX_SIZE) ||
        (settings.mode_word >> 13) != 0 || progdata_read32(packet.data + 12) != 0)
        return error = "the active-serial information is out of range", false;
    out.set_asc_settings(settings);
    return true;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_asc_packets(const PGMIO_BITFIELD& bitfield)
{
    const PGMIO_ASC_SETTINGS& s = bitfield.get_asc_settings();
    // Settings equal to the defaults need no packet, since a file without one reads back the same.
    const PGMIO_ASC_SETTINGS defaults;
    if ((bitfield.get_file_kind() != PGMIO_FILE_JIC && bitfield.get_file_kind() != PGMIO_FILE_POF) ||
        (s.mode_word == defaults.mode_word && s.cascaded_count == defaults.cascaded_count &&
         s.info.page_bytes == defaults.info.page_bytes && s.info.sector_kib == defaults.info.sector_kib))
        return {};
    std::vector<uint8_t> data;
    // Words go out low byte first, so sizes of 256 and 64 become the bytes 00 01 40 00.
    for (uint32_t word : {s.mode_word, s.cascaded_count, uint32_t(s.info.page_bytes) | uint32_t(s.info.sector_kib) << 16,
                          0u})
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(word >> (8 * i)));
    return {{PGMIO_TAG_ASC_INFO, std::move(data)}};
}

const PGMIO_ASC_SETTINGS& PGMIO_BITFIELD::get_asc_settings() const
{
    return m_asc_settings;
}

// Stores the values unchecked; the range checks are in pgmio_read_asc_packet().
void PGMIO_BITFIELD::set_asc_settings(const PGMIO_ASC_SETTINGS& settings)
{
    m_asc_settings = settings;
}

uint64_t PGMIO_BITFIELD::get_sec_bit_size(unsigned i) const
{
    const PGMIO_SECTION* section = get_section(i);
    // 0 can mean no such section or one without data.
    return section != nullptr ? section->data.n_bits() : 0;
}
