#include "pgm_nand_part_list.h"

#include <array>

namespace {

constexpr uint8_t MAKER = 0x7E;

// Density k (0: 8 Mbit) of 2^(20 + k) bytes: small pages of 512 + 16
// bytes, 32 to a block; large pages of 2048 + 64 bytes, 64 to a block; the
// 16-bit parts have as many words as the 8-bit ones have bytes, halved.
std::vector<PGM_NAND_PART> parts_of(unsigned k)
{
    const uint32_t bytes = 1u << (20 + k);
    const uint8_t id = uint8_t(0x30 + k);
    return {
        {MAKER, id, bytes / (32 * 512), 32, 8, 16, 6, true},
        {MAKER, uint8_t(id + 0x10), bytes / (32 * 512), 32, 16, 8, 1, true},
        {MAKER, uint8_t(id + 0x20), bytes / (64 * 2048), 64, 8, 64, 1, false},
        {MAKER, uint8_t(id + 0x30), bytes / (64 * 2048), 64, 16, 32, 1, false},
    };
}

}  // namespace

const std::vector<PGM_NAND_PART>& pgm_nand_parts(const PGM_DEVICE* density)
{
    static const std::array<std::vector<PGM_NAND_PART>, PGM_NAND_DENSITIES> table = [] {
        std::array<std::vector<PGM_NAND_PART>, PGM_NAND_DENSITIES> parts;
        for (unsigned k = 0; k < PGM_NAND_DENSITIES; ++k)
            parts[k] = parts_of(k);
        return parts;
    }();
    static const std::vector<PGM_NAND_PART> none;
    if (density == nullptr)
        return none;
    const unsigned number = unsigned(density->get_die_type());
    return number >= PGM_NAND_FIRST_DENSITY && number < PGM_NAND_FIRST_DENSITY + PGM_NAND_DENSITIES
               ? table[number - PGM_NAND_FIRST_DENSITY]
               : none;
}
