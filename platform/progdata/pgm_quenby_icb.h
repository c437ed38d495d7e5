// Quenby flash FPGAs: the rows of a device's flash-constant table, the
// configuration-option block's option list and the shared name tables of
// the flash blocks and the option types.
//
// Each option record gives the option's bits in the ICB (bit address and
// count; bit j of the ICB is bit 31 - j mod 32 of its 32-bit word j / 32,
// words low byte first), the bits of its copy in the 64-bit backup vector
// and whether an examine keeps the option's bits as read (keep) or clears
// them when there is no copy. Types index PGM_ICB_TYPE_NAMES.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One row of the flash-constant table (the second programming-constant
// entry of the device): the block type (6 the ICB, 1 to 5 UFM1 to CFM0, 8
// the done area), its size in bits and its first byte in the flash image.
struct PGM_QUENBY_FLASH_ROW
{
    uint32_t type;
    uint64_t bits;
    uint64_t start;
};

// The rows of a device by name (any case); empty for a device without them.
std::vector<PGM_QUENBY_FLASH_ROW> pgm_quenby_flash_rows(const std::string& device_name);

// The flash image the rows lay out: its size in bytes (the done area
// lies within it), and the first byte and size of a sector (0, 0 for a
// type the rows lack).
uint64_t pgm_quenby_image_bytes(const std::vector<PGM_QUENBY_FLASH_ROW>& rows);
std::pair<uint64_t, uint64_t> pgm_quenby_sector(const std::vector<PGM_QUENBY_FLASH_ROW>& rows, uint32_t type);
// Makes an image what a .pof holds: the done page erased (the programmer
// writes the done entries), the ICB words the SRAM configuration's done
// check reads as a configured device holds them, and CFM0 starting with an
// intact option-bit backup: CFM_ADD 0, CFM_X2 as two_images says.
void pgm_quenby_finish_image(const std::vector<PGM_QUENBY_FLASH_ROW>& rows, std::vector<uint8_t>& image,
                             bool two_images);
class PGMIO_BITFIELD;
// The image as a .pof's blocks: the whole image as block 0, then each
// sector again as the block of its type, which says what the file programs.
void pgm_quenby_add_image_blocks(const std::vector<PGM_QUENBY_FLASH_ROW>& rows, const std::vector<uint8_t>& image,
                                 PGMIO_BITFIELD& file);
// A .pof of internal configuration: the configuration stream after CFM0's
// option-bit backup (with two images, again from CFM2 on, before CFM0), the
// image finished and laid out as the file's blocks. Without room for the
// stream it returns false, having set only the room there was.
bool pgm_quenby_make_pof(const std::string& device_name, const std::vector<uint8_t>& stream, bool two_images,
                         PGMIO_BITFIELD& file, uint64_t& room);

struct PGM_QUENBY_ICB_OPTION
{
    uint32_t type;
    uint32_t icb_address;
    uint32_t icb_bits;
    uint32_t backup_address;
    uint32_t backup_bits;
    bool keep;
};

// The option list every Quenby device shares.
const std::vector<PGM_QUENBY_ICB_OPTION>& pgm_quenby_icb_options();

// Option types the list uses by name.
enum PGM_ICB_TYPE : uint32_t
{
    PGM_ICB_AES_KEYS = 21,
    PGM_ICB_FALLBACK_ADDR = 22,
    PGM_ICB_PROGRAM_DONE = 27,
    PGM_ICB_ICB_PROGRAM_SUCCESS = 29,
    PGM_ICB_WD_TIMEOUT_VALUE = 32,
    PGM_ICB_CFM_ADD = 36,
    PGM_ICB_CFM_X2 = 37,
    PGM_ICB_CFM0_ONLY = 42,
};

// Entries 0 to 8: "", "UFM1", "UFM0", "CFM2", "CFM1", "CFM0", "DSM", "MFM",
// "DONE_BITS".
extern const char* const PGM_FLASH_BLOCK_TYPE_NAMES[9];
// Entries 0 to 42: "", "RESERVED1" to "RESERVED20", "AES_KEYS", ...,
// "WP_EN_SPI", "CFM0_ONLY".
extern const char* const PGM_ICB_TYPE_NAMES[43];
