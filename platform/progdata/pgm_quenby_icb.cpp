/*
 * Lays out the internal flash image of a device and turns a configuration stream into a
 * programming file. The table rows from pgm_quenby_flash_rows drive it all: they size the image,
 * place the sectors and decide which blocks the file gets. pgm_quenby_make_pof runs the sequence:
 * check the room, fill an erased image, copy the stream, finish the image, then add the blocks.
 * The finishing step has to precede the block step, because the blocks are built from the image
 * bytes as they then stand. The option list and name tables at the end are constant data looked up
 * by type number.
 */
#include "pgm_quenby_icb.h"

#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgm_programming_data.h"
#include "progdata_util.h"

#include <algorithm>

// A row is built from a block's type and the two values of its first entry, bits then start.
// Blocks that are missing or have no entries are skipped, and a device with fewer than two table
// entries gives an empty list.
std::vector<PGM_QUENBY_FLASH_ROW> pgm_quenby_flash_rows(const std::string& device_name)
{
    std::vector<PGM_QUENBY_FLASH_ROW> rows;
    const auto* entries = PGM_PCF_CONTAINER::get_pcf_file_info(progdata_lower(device_name));
    if (entries == nullptr || entries->size() < 2)
        return rows;
    const PGMIO_PCF_FILE_INFO& table = (*entries)[1];
    for (unsigned i = 0; i < table.get_n_blocks(); ++i)
        if (const PGMIO_PCF_BLOCK_INFO* row = table.get_block(i); row != nullptr && !row->entries.empty())
            rows.push_back({row->type, row->entries.front().first, row->entries.front().second});
    return rows;
}

namespace {

constexpr uint32_t ICB_TYPE = 6, DONE_TYPE = 8;
// The words of the ICB page that the SRAM configuration's done check reads
// besides the done entries: word 14 x W / 64 and the word W / 32 + 1 before
// the done area, as a configured device holds them.
constexpr uint32_t ICB_DONE_WORD = 0xFFF7E7FF;
constexpr uint32_t ICB_LAST_WORD = 0x6C48A50F;

// Stores the word low byte first. Bytes that fall past the end of the image are dropped, so the
// image never grows here.
void put_word(std::vector<uint8_t>& image, uint64_t byte, uint32_t word)
{
    for (unsigned k = 0; k < 4 && byte + k < image.size(); ++k)
        image[byte + k] = uint8_t(word >> (8 * k));
}

}  // namespace

// The size is the furthest end of the rows, not their sum, so gaps between sectors count: a sector
// starting at 4096 with 8192 bits ends at 4096 + 1024 = 5120. No rows give 0.
uint64_t pgm_quenby_image_bytes(const std::vector<PGM_QUENBY_FLASH_ROW>& rows)
{
    uint64_t size = 0;
    for (const PGM_QUENBY_FLASH_ROW& row : rows)
        if (row.type != DONE_TYPE)
            size = std::max(size, row.start + row.bits / 8);
    return size;
}

// The first row of the type wins. Callers tell a missing sector by its size of 0, since 0 can also
// be a real start.
std::pair<uint64_t, uint64_t> pgm_quenby_sector(const std::vector<PGM_QUENBY_FLASH_ROW>& rows, uint32_t type)
{
    for (const PGM_QUENBY_FLASH_ROW& row : rows)
        if (row.type == type)
            return {row.start, row.bits / 8};
    return {0, 0};
}

void pgm_quenby_finish_image(const std::vector<PGM_QUENBY_FLASH_ROW>& rows, std::vector<uint8_t>& image,
                             bool two_images)
{
    uint64_t width = 0, done = 0;
    for (const PGM_QUENBY_FLASH_ROW& row : rows)
        if (row.type == DONE_TYPE)
            width = row.bits, done = row.start;
    // The done page is taken to be as long as its own offset, running from done to 2 * done. An
    // image too short for that is left wholly unchanged.
    if (2 * done > image.size())
        return;
    std::fill(image.begin() + std::ptrdiff_t(done), image.begin() + std::ptrdiff_t(2 * done), uint8_t(0xFF));
    // The index counts 32-bit words, hence the factor 4: a done row of 128 bits gives word 14 *
    // 128 / 64 = 28, at byte 112.
    put_word(image, 4 * (14 * width / 64), ICB_DONE_WORD);
    // W / 32 words are W / 8 bytes, and one word more makes the 4. With W = 128 the word starts 20
    // bytes before the done area, so the erase above does not touch it.
    put_word(image, done - 4 - width / 8, ICB_LAST_WORD);
    // The backup's vector bits 28 and 29 (CFM_ADD) and 39 (CFM_X2) lie in
    // its odd bytes 7 and 9.
    const auto [cfm0, cfm0_bytes] = pgm_quenby_sector(rows, PGM_POF_BLOCK_CFM0);
    // When CFM0 cannot hold the backup or reaches past the image, the backup bytes stay as they
    // are, though the done page and the ICB words are already written.
    if (cfm0_bytes < PGM_CHAIN_ELEMENT::QUENBY_BACKUP_BYTES || cfm0 + cfm0_bytes > image.size())
        return;
    uint8_t* backup = image.data() + cfm0;
    // Vector bit v lies in byte 2 * (v / 8) + 1 at bit v % 8. Bits 28 and 29 thus give byte 7 with
    // mask 0x30, and bit 39 gives byte 9 with mask 0x80.
    backup[2 * 3 + 1] &= uint8_t(~0x30);
    if (two_images)
        backup[2 * 4 + 1] |= uint8_t(0x80);
    else
        backup[2 * 4 + 1] &= uint8_t(~0x80);
    // Sealing comes last so that it works on the final option bits; a later change to the vector
    // would need a new seal.
    PGM_CHAIN_ELEMENT::seal_icb_backup(backup);
}

// The ICB and the done area get no block of their own and travel only inside block 0. Rows with no
// bits or with an end past the image are skipped too.
void pgm_quenby_add_image_blocks(const std::vector<PGM_QUENBY_FLASH_ROW>& rows, const std::vector<uint8_t>& image,
                                 PGMIO_BITFIELD& file)
{
    file.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(image.size() * 8)));
    for (const PGM_QUENBY_FLASH_ROW& row : rows)
        if (row.type != ICB_TYPE && row.type != DONE_TYPE && row.bits != 0 && row.start + row.bits / 8 <= image.size())
            file.add_section(row.type, 0, PGM_BIT_ARRAY(image.data() + row.start, unsigned(row.bits)));
}

bool pgm_quenby_make_pof(const std::string& device_name, const std::vector<uint8_t>& stream, bool two_images,
                         PGMIO_BITFIELD& file, uint64_t& room)
{
    const std::vector<PGM_QUENBY_FLASH_ROW> rows = pgm_quenby_flash_rows(device_name);
    const auto [cfm0, cfm0_bytes] = pgm_quenby_sector(rows, PGM_POF_BLOCK_CFM0);
    const auto [cfm2, cfm2_bytes] = pgm_quenby_sector(rows, PGM_POF_BLOCK_CFM2);
    constexpr uint64_t backup = PGM_CHAIN_ELEMENT::QUENBY_BACKUP_BYTES;
    // CFM0 gives up its first bytes to the backup, and the subtraction is guarded because the
    // sizes are unsigned.
    room = cfm0_bytes > backup ? cfm0_bytes - backup : 0;
    // The second copy may run from CFM2 up to the start of CFM0: with CFM2 at 1000 and CFM0 at
    // 5000 it has 4000 bytes. A missing CFM2, or one not below CFM0, leaves no room.
    if (two_images)
        room = std::min(room, cfm2_bytes != 0 && cfm2 < cfm0 ? cfm0 - cfm2 : uint64_t(0));
    // The file is untouched up to here, so a caller can report room and drop the attempt.
    if (stream.size() > room)
        return false;
    std::vector<uint8_t> image(size_t(pgm_quenby_image_bytes(rows)), 0xFF);
    std::copy(stream.begin(), stream.end(), image.begin() + std::ptrdiff_t(cfm0 + backup));
    if (two_images)
        std::copy(stream.begin(), stream.end(), image.begin() + std::ptrdiff_t(cfm2));
    pgm_quenby_finish_image(rows, image, two_images);
    file.set_file_kind(PGMIO_FILE_POF);
    file.set_device_name(device_name);
    pgm_quenby_add_image_blocks(rows, image, file);
    return true;
}

const char* const PGM_FLASH_BLOCK_TYPE_NAMES[9] = {"", "UFM1", "UFM0", "CFM2", "CFM1", "CFM0", "DSM", "MFM",
                                                   "DONE_BITS"};

// The position is the type number, so entry 36 must stay CFM_ADD to agree with PGM_ICB_CFM_ADD.
// Inserting a name would shift those after it.
const char* const PGM_ICB_TYPE_NAMES[43] = {
    "",           "RESERVED1",      "RESERVED2",   "RESERVED3",       "RESERVED4",
    "RESERVED5",  "RESERVED6",      "RESERVED7",   "RESERVED8",       "RESERVED9",
    "RESERVED10", "RESERVED11",     "RESERVED12",  "RESERVED13",      "RESERVED14",
    "RESERVED15", "RESERVED16",     "RESERVED17",  "RESERVED18",      "RESERVED19",
    "RESERVED20", "AES_KEYS",       "FALLBACK_ADDR", "EPOF_ONLY",     "TEST_DISABLE",
    "JTAG_SECURITY", "SPI_NSDM",    "PROGRAM_DONE", "KEY_PROGRAM_SUCCESS", "ICB_PROGRAM_SUCCESS",
    "VERIFY_PROTECT", "TEST_ENABLE", "WD_TIMEOUT_VALUE", "UWEN",      "FORCE_SSMCLK_TO_ISMCLK",
    "FALLBACK",   "CFM_ADD",        "CFM_X2",      "DELAY_ON",        "POR_DLY",
    "WP_EN",      "WP_EN_SPI",      "CFM0_ONLY",
};

// The options lie from ICB bit 1024 on (word 32), clear of the words the
// SRAM configuration's done check reads (14 and the page's last ones).
const std::vector<PGM_QUENBY_ICB_OPTION>& pgm_quenby_icb_options()
{
    // Fields run type, ICB address and count, backup address and count, keep. FALLBACK_ADDR,
    // WD_TIMEOUT_VALUE and CFM_ADD share ICB word 44 (1408 / 32), in its bits 31 to 16, 15 to 4
    // and 3 to 2. The backup ranges follow one another from 0 to 44 and must not overlap.
    static const std::vector<PGM_QUENBY_ICB_OPTION> options = {
        // No copy in the backup.
        {1, 1024, 32, 0, 0, true},
        {PGM_ICB_AES_KEYS, 1056, 256, 0, 0, false},
        {PGM_ICB_PROGRAM_DONE, 1312, 32, 0, 0, true},
        {28, 1344, 32, 0, 0, false},
        {PGM_ICB_ICB_PROGRAM_SUCCESS, 1376, 32, 0, 0, false},
        // Multi-bit copies.
        {PGM_ICB_FALLBACK_ADDR, 1408, 16, 0, 16, false},
        {PGM_ICB_WD_TIMEOUT_VALUE, 1424, 12, 16, 12, false},
        {PGM_ICB_CFM_ADD, 1436, 2, 28, 2, false},
        // 32-bit patterns with one backup bit.
        {23, 1440, 32, 30, 1, false},
        {24, 1472, 32, 31, 1, false},
        {25, 1504, 32, 32, 1, false},
        {26, 1536, 32, 33, 1, false},
        {30, 1568, 32, 34, 1, false},
        {31, 1600, 32, 35, 1, false},
        // Single bits.
        {33, 1632, 1, 36, 1, false},
        {34, 1633, 1, 37, 1, false},
        {35, 1634, 1, 38, 1, false},
        {PGM_ICB_CFM_X2, 1635, 1, 39, 1, false},
        {38, 1636, 1, 40, 1, false},
        {39, 1637, 1, 41, 1, false},
        {40, 1638, 1, 42, 1, false},
        {41, 1639, 1, 43, 1, false},
        {PGM_ICB_CFM0_ONLY, 1640, 1, 44, 1, false},
    };
    return options;
}
