// pgmfile's programmer bitstream: an option section, two periphery frames,
// the die's core frames (every eighth of the HLC4 kind) and the closing
// sections, each frame of the die's frame length with its error-detection
// CRC (0 in the die's ERAM frames), a zero control word and its CRC-16, as
// pgm_programming_data.h lays them out. The CRCs are computed here the way
// the device's control block checks them, from the layout alone.
#include "pgmfile_programmer_bitstream.h"

#include "pgm_common_export.h"

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr uint32_t OPTION_BITS = 440;
constexpr uint32_t CFF_FRAMES = 2;
constexpr uint32_t HLC4_EVERY = 8;
constexpr uint32_t CBI_OPTION_BITS = 64;
constexpr uint32_t POSTAMBLE_BITS = 320;
constexpr uint32_t PADDING_BITS = 256;
constexpr uint32_t ED_POLYNOMIAL = 0xF4ACFB13;
constexpr uint16_t FRAME_CRC_POLYNOMIAL = 0xA001;

const PGMIO_F2P_CONSTANTS* checker_die(const PGM_DEVICE& device)
{
    const std::vector<PGMIO_PCF_FILE_INFO>* infos = PGM_PCF_CONTAINER::get_pcf_file_info(device.get_pcf());
    const PGMIO_F2P_CONSTANTS* constants =
        infos != nullptr && !infos->empty() ? infos->front().get_f2p_constants() : nullptr;
    return constants != nullptr && constants->ed_row_count != 0 ? constants : nullptr;
}

bool bit_of(const std::vector<uint8_t>& bytes, size_t n)
{
    return (bytes[n / 8] >> (n % 8)) & 1;
}

// The error-detection CRC of the rows from bit start on, column by column.
uint32_t column_crc32(const std::vector<uint8_t>& frame, size_t start, uint32_t rows, uint32_t width)
{
    uint32_t crc = 1;
    for (uint32_t c = 0; c < width; ++c)
        for (uint32_t t = 0; t < rows; ++t)
        {
            const bool feedback = bit_of(frame, start + size_t(t) * width + (width - 1 - c)) != bool(crc >> 31);
            crc <<= 1;
            if (feedback)
                crc ^= ED_POLYNOMIAL;
        }
    return crc;
}

bool is_eram(const PGMIO_F2P_CONSTANTS& die, uint32_t core_frame)
{
    for (const auto& [first, last] : die.eram_ranges)
        if (core_frame >= first && core_frame <= last)
            return true;
    return false;
}

PGMIO_BIT_VECTOR section_of(uint32_t type, const std::vector<uint8_t>& bytes)
{
    PGMIO_BIT_VECTOR section;
    section.append(bytes.data(), 8 * uint64_t(bytes.size()));
    section.set_type(type);
    return section;
}

std::vector<uint8_t> seeded(std::mt19937& random, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// A frame of the die's length; rows are the error-detection rows it covers
// (0 for a periphery frame, whose word is left as seeded).
std::vector<uint8_t> frame_of(std::mt19937& random, const PGMIO_F2P_CONSTANTS& die, uint32_t rows, bool eram)
{
    const uint32_t width = die.get_cb_data_width();
    const size_t bytes = size_t(die.get_frame_length()) * width / 8;
    std::vector<uint8_t> frame = seeded(random, bytes);
    const size_t bits = 8 * bytes;
    if (rows != 0)
    {
        const uint32_t ed = eram ? 0 : column_crc32(frame, bits - size_t(rows) * width - 2 * width, rows, width);
        for (int i = 0; i < 4; ++i)
            frame[bytes - 8 + i] = uint8_t(ed >> (8 * i));
    }
    frame[bytes - 4] = frame[bytes - 3] = 0;
    const uint16_t crc = PGM_COMMON::calculate_crc16(frame.data(), 0, DWORD(bits - 16), 0, FRAME_CRC_POLYNOMIAL);
    frame[bytes - 2] = uint8_t(crc);
    frame[bytes - 1] = uint8_t(crc >> 8);
    return frame;
}

}  // namespace

bool pgmfile_add_programmer_bitstream(const PGM_DEVICE& device, uint32_t seed, uint32_t core_frames,
                                      PGMIO_BITFIELD& data)
{
    const PGMIO_F2P_CONSTANTS* die = checker_die(device);
    if (die == nullptr)
        return core_frames == 0;
    std::mt19937 random(seed ^ 0x5EC7u);
    data.add_bitstream_section(section_of(PGMIO_OPTION_FRAME, seeded(random, OPTION_BITS / 8)));
    for (uint32_t i = 0; i < CFF_FRAMES; ++i)
        data.add_bitstream_section(section_of(PGMIO_CFF_FRAME, frame_of(random, *die, 0, false)));
    const uint32_t frames = core_frames != 0 ? core_frames : die->get_n_frames();
    for (uint32_t n = 0; n < frames; ++n)
    {
        const bool hlc4 = n % HLC4_EVERY == HLC4_EVERY - 1;
        const uint32_t rows = (hlc4 ? 2 : 1) * die->ed_row_count;
        const uint32_t kind = hlc4 ? PGMIO_CORE_HLC4_FRAME : PGMIO_CORE_FRAME;
        data.add_bitstream_section(section_of(kind, frame_of(random, *die, rows, is_eram(*die, n))));
    }
    data.add_bitstream_section(section_of(PGMIO_CBI_OPTION_FRAME, seeded(random, CBI_OPTION_BITS / 8)));
    data.add_bitstream_section(section_of(PGMIO_POSTAMBLE_FRAME, seeded(random, POSTAMBLE_BITS / 8)));
    data.add_bitstream_section(section_of(PGMIO_PADDING_FRAME, std::vector<uint8_t>(PADDING_BITS / 8, 0xFF)));
    return true;
}

void pgmfile_print_programmer_bitstream(const PGMIO_BITFIELD& data)
{
    const std::vector<PGMIO_BIT_VECTOR>& sections = data.get_bitstream_sections();
    if (sections.empty())
        return;
    uint64_t bits = 0;
    size_t core = 0;
    for (const PGMIO_BIT_VECTOR& section : sections)
    {
        bits += section.get_n_bits();
        core += section.get_type() == PGMIO_CORE_FRAME || section.get_type() == PGMIO_CORE_HLC4_FRAME;
    }
    std::printf("Programmer bitstream: %zu sections, %zu core frames, %llu bits\n", sections.size(), core,
                static_cast<unsigned long long>(bits));
}
