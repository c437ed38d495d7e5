// The examined image's option block rebuilt from its backup, and the flash
// map that tells which sectors hold configuration images and user flash.
#include "pgme_quenby_algorithm.h"

#include "pgm_quenby_icb.h"
#include "pgme_msgs.h"

#include <cstdio>
#include <vector>

namespace {

constexpr unsigned CFM2 = 3, CFM1 = 4;
constexpr uint32_t PATTERN = 0xF0A51236;

enum OPTION_CLASS
{
    NO_BACKUP,
    MULTI_BIT,
    PATTERN_BIT,
    SINGLE_BIT,
    UNSUPPORTED
};

// The ranges cover types 1 to 42 without gap or overlap; 0 and anything above 42 are unsupported.
// The class decides how many backup bits an option must have and how rebuild_icb turns them into
// option bits.
OPTION_CLASS class_of(uint32_t type)
{
    if ((type >= 1 && type <= 21) || (type >= 27 && type <= 29))
        return NO_BACKUP;
    if (type == 22 || type == 32 || type == 36)
        return MULTI_BIT;
    if ((type >= 23 && type <= 26) || type == 30 || type == 31)
        return PATTERN_BIT;
    if ((type >= 33 && type <= 35) || (type >= 37 && type <= 42))
        return SINGLE_BIT;
    return UNSUPPORTED;
}

// A position past the 64-bit vector reads as 0; shifting by 64 or more would be undefined.
bool bit_of(uint64_t vector, unsigned j)
{
    return j < 64 && ((vector >> j) & 1) != 0;
}

}  // namespace

// Appends one item with the start as stored in the block table and the length in bits, both in
// hexadecimal. A start of 0x1000 and 0x2000 bytes give "mCFM0 00001000 00010000;".
std::string PGME_QUENBY_ALGORITHM::map_item(const std::string& text, const char* name, uint64_t start, uint64_t bits)
{
    char item[64];
    std::snprintf(item, sizeof item, "%s %.08X %.08X;", name, unsigned(start), unsigned(bits));
    return text + item;
}

// Without a backup: every configuration sector is one image, the user
// flash both UFM sectors.
std::string PGME_QUENBY_ALGORITHM::default_flash_map(std::string text, unsigned device) const
{
    const PGME_QUENBY_DEVICE_DATA& d = m_data[device];
    uint64_t start = 0, bits = 0;
    // The start comes from the first sector that has a size, while the sizes of all three are
    // summed, so a device lacking a sector still gets one item. The sum treats the sectors as one
    // contiguous range.
    for (unsigned b = CFM2; b <= CFM0; ++b)
    {
        if (start == 0 && d.block_byte_size[b] != 0)
            start = d.block_start_addr[b];
        bits += uint64_t(d.block_byte_size[b]) * 8;
    }
    // Zero stands for "nothing found". The comma reports the error and then returns the text
    // unchanged, without a user flash item.
    if (start == 0 || bits == 0)
        return PGME_INTERNAL_ERROR("addr > 0 && size > 0"), text;
    text = map_item(text, "mCFM0", start, bits);
    return user_flash_item(text, device, 1, 2);
}

// "tUFM": the sectors first to last, from the first that has a size.
std::string PGME_QUENBY_ALGORITHM::user_flash_item(std::string text, unsigned device, unsigned first,
                                                   unsigned last) const
{
    const PGME_QUENBY_DEVICE_DATA& d = m_data[device];
    uint64_t start = 0, bits = 0;
    // The range is inclusive. Sectors of size zero add nothing and cannot supply the start.
    for (unsigned b = first; b <= last; ++b)
    {
        if (start == 0 && d.block_byte_size[b] != 0)
            start = d.block_start_addr[b];
        bits += uint64_t(d.block_byte_size[b]) * 8;
    }
    if (start == 0 || bits == 0)
        return PGME_INTERNAL_ERROR("addr > 0 && size > 0"), text;
    return map_item(text, "tUFM", start, bits);
}

// Two images: CFM0 holds one by itself, CFM2 and CFM1 together hold the other. Both parts need a
// size and a start, so a single missing sector leaves the text as it came.
std::string PGME_QUENBY_ALGORITHM::dual_image_map(std::string text, unsigned device) const
{
    const PGME_QUENBY_DEVICE_DATA& d = m_data[device];
    bool sized = true;
    for (unsigned b = CFM2; b <= CFM0; ++b)
        sized = sized && d.block_byte_size[b] > 0 && d.block_start_addr[b] > 0;
    if (!sized)
        return PGME_INTERNAL_ERROR("m_data[active].block_byte_size[DWORD(PGM_FLASH_BLOCK_CFM2)] > 0 && "
                                   "m_data[active].block_byte_size[DWORD(PGM_FLASH_BLOCK_CFM1)] > 0 && "
                                   "m_data[active].block_byte_size[DWORD(PGM_FLASH_BLOCK_CFM0)] > 0 && "
                                   "m_data[active].block_start_addr[DWORD(PGM_FLASH_BLOCK_CFM2)] > 0 && "
                                   "m_data[active].block_start_addr[DWORD(PGM_FLASH_BLOCK_CFM1)] > 0 && "
                                   "m_data[active].block_start_addr[DWORD(PGM_FLASH_BLOCK_CFM0)] > 0"),
               text;
    text = map_item(text, "mCFM0", d.block_start_addr[CFM0], uint64_t(d.block_byte_size[CFM0]) * 8);
    // The second image starts at CFM2 although its item is named mCFM1. With 0x8000 bytes in CFM2
    // and 0x6000 in CFM1 its length is 0x70000 bits.
    text = map_item(text, "mCFM1", d.block_start_addr[CFM2],
                    (uint64_t(d.block_byte_size[CFM2]) + d.block_byte_size[CFM1]) * 8);
    return user_flash_item(text, device, 1, 2);
}

// CFM_ADD names the first sector of the one image; the sectors before it
// are user flash.
std::string PGME_QUENBY_ALGORITHM::single_image_map(std::string text, unsigned device, unsigned cfm_add) const
{
    if (cfm_add > 3)
    {
        PGME_INTERNAL_ERROR("CFM_ADD >= 0 && CFM_ADD <= 3");
        // After the report the value is cut to its low bit, so the map is still built, starting at
        // CFM0 or CFM1.
        cfm_add &= 1;
    }
    // Bit 1 is tested first, so 2 and 3 both start at CFM2; 1 starts at CFM0 and 0 at CFM1.
    const unsigned first = (cfm_add & 2) ? CFM2 : (cfm_add & 1) ? CFM0 : CFM1;
    const PGME_QUENBY_DEVICE_DATA& d = m_data[device];
    uint64_t start = 0, bits = 0;
    for (unsigned b = first; b <= CFM0; ++b)
    {
        if (start == 0 && d.block_byte_size[b] != 0)
            start = d.block_start_addr[b];
        bits += uint64_t(d.block_byte_size[b]) * 8;
    }
    // Here the error does not end the method: the user flash item is still added.
    if (start == 0 || bits == 0)
        PGME_INTERNAL_ERROR("addr > 0 && size > 0");
    else
        text = map_item(text, "mCFM0", start, bits);
    // The user flash grows with the sectors the image leaves free: an image from CFM1 gives blocks
    // 1 to 3 to user flash, one from CFM2 gives blocks 1 and 2.
    return user_flash_item(text, device, 1, first - 1);
}

// Builds a mask of ones, clears the bits that the options and the backup vector say are 0, then
// applies it to the option block in the image. Bits are only ever cleared, so a position left at
// one keeps what the image already holds. Returns whether the dual-image option is set; cfm_add
// receives the start selector used by single_image_map.
bool PGME_QUENBY_ALGORITHM::rebuild_icb(uint8_t* image, unsigned device, uint64_t vector, unsigned& cfm_add) const
{
    const PGME_QUENBY_DEVICE_DATA& d = m_data[device];
    const uint64_t icb_bits = uint64_t(d.block_byte_size[ICB]) * 8;
    std::vector<bool> mask(icb_bits, true);
    const auto clear = [&](uint64_t j) {
        // An option reaching past the end of the block is clipped here, so the loops below need no
        // check of their own.
        if (j < icb_bits)
            mask[j] = false;
    };
    bool dual_image = false;
    cfm_add = 0;
    for (const PGM_QUENBY_ICB_OPTION& o : pgm_quenby_icb_options())
    {
        // The vector has 64 bits. A skipped option leaves its mask bits at one, and so leaves the
        // image's own bits as they are.
        if (o.backup_address + o.backup_bits > 64)
        {
            PGME_INTERNAL_ERROR("(backup_addr + backup_bit_count) <= 64");
            continue;
        }
        switch (class_of(o.type))
        {
        case NO_BACKUP:
            if (o.backup_bits != 0)
                PGME_INTERNAL_ERROR("backup_bit_count == 0");
            // There is no backup to restore from, so the option becomes zeros unless keep is set,
            // in which case the image's bits stay. The check above only reports and does not stop
            // this.
            for (uint32_t i = 0; !o.keep && i < o.icb_bits; ++i)
                clear(o.icb_address + i);
            break;
        case MULTI_BIT:
            if (o.backup_bits != o.icb_bits)
            {
                PGME_INTERNAL_ERROR("backup_bit_count == icb_bit_count");
                break;
            }
            for (uint32_t i = 0; i < o.icb_bits; ++i)
            {
                const bool one = bit_of(vector, o.backup_address + i);
                if (!one)
                    clear(o.icb_address + i);
                // Bit i of the option becomes bit i of cfm_add: backup bits 0 then 1 give 2, which
                // single_image_map reads as a start at CFM2.
                if (one && o.type == PGM_ICB_CFM_ADD)
                    cfm_add |= 1u << i;
            }
            break;
        case PATTERN_BIT:
            if (o.backup_bits != 1 || o.icb_bits != 32)
            {
                PGME_INTERNAL_ERROR("backup_bit_count == 1 && icb_bit_count == 32");
                break;
            }
            // A set backup bit: the option reads as the pattern.
            for (uint32_t i = 0; bit_of(vector, o.backup_address) && i < 32; ++i)
                if (((PATTERN >> i) & 1) == 0)
                    clear(o.icb_address + i);
            break;
        case SINGLE_BIT:
            if (o.backup_bits != 1 || o.icb_bits != 1)
            {
                PGME_INTERNAL_ERROR("backup_bit_count == 1 && icb_bit_count == 1");
                break;
            }
            if (!bit_of(vector, o.backup_address))
                clear(o.icb_address);
            else if (o.type == PGM_ICB_CFM_X2)
                dual_image = true;
            break;
        case UNSUPPORTED: PGME_INTERNAL_ERROR("Unsupported ICB"); break;
        }
    }
    // Within each 32-bit word the ICB's bits run from the word's top bit.
    uint8_t* icb = image + d.block_start_addr[ICB];
    for (uint64_t j = 0; j < icb_bits; ++j)
        if (!mask[j])
        {
            // Mirrors the position within its word: j = 0 gives t = 31, the top bit of byte 3, j =
            // 31 gives 0 and j = 32 gives 63. The block size must be a multiple of 4 bytes, or the
            // last word would reach past the block.
            const uint64_t t = 32 * (j / 32) + 31 - (j % 32);
            icb[t / 8] &= uint8_t(~(1u << (t % 8)));
        }
    return dual_image;
}
