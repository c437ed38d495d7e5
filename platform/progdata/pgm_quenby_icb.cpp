#include "pgm_quenby_icb.h"

#include "pgm_device.h"
#include "progdata_util.h"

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

const char* const PGM_FLASH_BLOCK_TYPE_NAMES[9] = {"", "UFM1", "UFM0", "CFM2", "CFM1", "CFM0", "DSM", "MFM",
                                                   "DONE_BITS"};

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
