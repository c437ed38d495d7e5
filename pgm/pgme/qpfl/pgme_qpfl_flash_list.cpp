// QSPI_LIST: the quad-SPI flash models, in the identification's order.
#include "pgme_qpfl_flash_list.h"

// Holds the table of known flash models and the search that turns identification bytes into one
// row. The search returns the first row that fits, so row order decides between rows with the same
// ids: 0x20 with 0xBA18 gives row 3 when bit 0 of the setting is on and row 22 when off. The
// values are positional, so a field added or moved in PGME_QSPI_FLASH means the same change in
// every row. The end row must stay last: the search stops at it and the row count leaves it out. A
// returned row stays valid for the whole run.
const PGME_QSPI_FLASH QSPI_LIST[] = {
    // maker, name, gate, maker id, device id, extra, Mbit, sector KiB, page wait, program, dies, flags,
    // bulk s, sector s, erase, address bits, read, status read size, protection value and mask,
    // status write size and unprotect value, quad flags, config read, its size, quad-enable mask,
    // config write size and value
    {"VELMONT", "QSPI_16Mb", 0x1, 0x20, 0xBA15, 0, 16, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0x9C, 8, 0, 0, 0, 0, 0, 0, 0},  // 0
    {"VELMONT", "QSPI_32Mb", 0x1, 0x20, 0xBA16, 0, 32, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0x9C, 8, 0, 0, 0, 0, 0, 0, 0},  // 1
    {"VELMONT", "QSPI_64Mb", 0x1, 0x20, 0xBA17, 0, 64, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 2
    {"VELMONT", "QSPI_128Mb", 0x1, 0x20, 0xBA18, 0, 128, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 3
    {"VELMONT", "QSPI_128Mb", 0x1, 0x20, 0xBB18, 0, 128, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 4
    {"VELMONT", "QSPI_256Mb", 0x1, 0x20, 0xBA19, 0, 256, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 5
    {"VELMONT", "QSPI_256Mb", 0x1, 0x20, 0xBB19, 0, 256, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 6
    {"VELMONT", "QSPI_512Mb", 0x1, 0x20, 0xBA20, 0, 512, 64, 5000, 0x02, 1, 0x100, 460, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 7
    {"VELMONT", "QSPI_512Mb", 0x1, 0x20, 0xBB20, 0, 512, 64, 5000, 0x02, 2, 0x101, 480, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 8
    {"VELMONT", "QSPI_1024Mb", 0x1, 0x20, 0xBB21, 0, 1024, 64, 5000, 0x02, 4, 0x101, 480, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 9
    {"Atmel", "QSPI_16Mb", 0x2, 0x1F, 0x8600, 0, 16, 4, 3000, 0x02, 1, 0, 28, 1, 0x20, 24, 0x03, 8, 0, 0x8C, 8, 0, 0x101, 0x3F, 8, 0x80, 8, 0x80},  // 10
    {"Macronix", "QSPI_8Mb", 0xFFFFFFFF, 0xC2, 0x2014, 0, 8, 4, 3000, 0x02, 1, 0, 15, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 11
    {"Macronix", "QSPI_16Mb", 0xFFFFFFFF, 0xC2, 0x2015, 0, 16, 4, 3000, 0x02, 1, 0, 30, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 12
    {"Macronix", "QSPI_16Mb", 0xFFFFFFFF, 0xC2, 0x2415, 0, 16, 4, 3000, 0x02, 1, 0, 30, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 13
    {"Macronix", "QSPI_16Mb", 0xFFFFFFFF, 0xC2, 0x2515, 0, 16, 4, 3000, 0x02, 1, 0, 30, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 14
    {"Macronix", "QSPI_32Mb", 0xFFFFFFFF, 0xC2, 0x5E16, 0, 32, 4, 3000, 0x02, 1, 0, 50, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 15
    {"Macronix", "QSPI_64Mb", 0xFFFFFFFF, 0xC2, 0x2017, 0, 64, 4, 3000, 0x02, 1, 0, 80, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 16
    {"Macronix", "QSPI_128Mb", 0xFFFFFFFF, 0xC2, 0x2018, 0, 128, 4, 3000, 0x02, 1, 0, 200, 1, 0x20, 24, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 17
    {"Macronix", "QSPI_256Mb", 0xFFFFFFFF, 0xC2, 0x2019, 0, 256, 4, 3000, 0x02, 1, 0, 400, 1, 0x20, 32, 0x03, 8, 0x40, 0xFC, 8, 0x40, 0, 0, 0, 0, 0, 0},  // 18
    {"Numonyx", "QSPI_16Mb", 0xFFFFFFFF, 0x20, 0xBA15, 0, 16, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0x9C, 8, 0, 0, 0, 0, 0, 0, 0},  // 19
    {"Numonyx", "QSPI_32Mb", 0xFFFFFFFF, 0x20, 0xBA16, 0, 32, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0x9C, 8, 0, 0, 0, 0, 0, 0, 0},  // 20
    {"Numonyx", "QSPI_64Mb", 0xFFFFFFFF, 0x20, 0xBA17, 0, 64, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 21
    {"Numonyx", "QSPI_128Mb", 0xFFFFFFFF, 0x20, 0xBA18, 0, 128, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 22
    {"Numonyx", "QSPI_128Mb", 0xFFFFFFFF, 0x20, 0xBB18, 0, 128, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 24, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 23
    {"Numonyx", "QSPI_256Mb", 0xFFFFFFFF, 0x20, 0xBA19, 0, 256, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 24
    {"Numonyx", "QSPI_256Mb", 0xFFFFFFFF, 0x20, 0xBB19, 0, 256, 64, 5000, 0x02, 1, 0x100, 250, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 25
    {"Numonyx", "QSPI_512Mb", 0xFFFFFFFF, 0x20, 0xBA20, 0, 512, 64, 5000, 0x02, 2, 0x101, 480, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 26
    {"Numonyx", "QSPI_512Mb", 0xFFFFFFFF, 0x20, 0xBB20, 0, 512, 64, 5000, 0x02, 2, 0x101, 480, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 27
    {"Numonyx", "QSPI_1024Mb", 0xFFFFFFFF, 0x20, 0xBA21, 0, 1024, 64, 5000, 0x02, 4, 0x101, 480, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 28
    {"Numonyx", "QSPI_1024Mb", 0xFFFFFFFF, 0x20, 0xBB21, 0, 1024, 64, 5000, 0x02, 4, 0x101, 480, 3, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 29
    {"Numonyx", "QSPI_2Gb", 0xFFFFFFFF, 0x20, 0xBA22, 0, 2048, 64, 1800, 0x02, 4, 0x101, 460, 1, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 30
    {"Numonyx", "QSPI_2Gb", 0xFFFFFFFF, 0x20, 0xBB22, 0, 2048, 64, 1800, 0x02, 4, 0x101, 460, 1, 0xD8, 32, 0x03, 8, 0, 0xDC, 8, 0, 0, 0, 0, 0, 0, 0},  // 31
    {"Spansion", "QSPI_32Mb", 0xFFFFFFFF, 0x01, 0x0215, 0, 32, 64, 3000, 0x02, 1, 0, 64, 2, 0xD8, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 32
    {"Spansion", "QSPI_64Mb", 0xFFFFFFFF, 0x01, 0x0216, 0, 64, 64, 3000, 0x02, 1, 0, 128, 2, 0xD8, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 33
    {"Spansion", "QSPI_128Mb", 0xFFFFFFFF, 0x01, 0x2018, 0x01, 128, 64, 3000, 0x02, 1, 0, 256, 2, 0xD8, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 34
    {"Spansion", "QSPI_128Mb", 0xFFFFFFFF, 0x01, 0x2018, 0, 128, 256, 3000, 0x02, 1, 0, 256, 8, 0xD8, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 35
    {"Spansion", "QSPI_256Mb", 0xFFFFFFFF, 0x01, 0x0219, 0x01, 256, 64, 750, 0x12, 1, 0, 330, 11, 0xDC, 32, 0x13, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 36
    {"Spansion", "QSPI_256Mb", 0xFFFFFFFF, 0x01, 0x0219, 0, 256, 256, 750, 0x12, 1, 0, 330, 11, 0xDC, 32, 0x13, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 37
    {"Spansion", "QSPI_512Mb", 0xFFFFFFFF, 0x01, 0x0220, 0, 512, 256, 750, 0x12, 1, 0, 460, 3, 0xDC, 32, 0x13, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 38
    {"Winbond", "QSPI_4Mb", 0x4, 0xEF, 0x4013, 0, 4, 4, 3000, 0x02, 1, 0, 4, 1, 0x20, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 39
    {"Winbond", "QSPI_8Mb", 0x4, 0xEF, 0x4014, 0, 8, 4, 3000, 0x02, 1, 0, 6, 1, 0x20, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 40
    {"Winbond", "QSPI_16Mb", 0x4, 0xEF, 0x4015, 0, 16, 4, 3000, 0x02, 1, 0, 10, 1, 0x20, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 41
    {"Winbond", "QSPI_32Mb", 0x4, 0xEF, 0x4016, 0, 32, 4, 3000, 0x02, 1, 0, 15, 1, 0x20, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 42
    {"Winbond", "QSPI_64Mb", 0x4, 0xEF, 0x4017, 0, 64, 4, 3000, 0x02, 1, 0, 30, 1, 0x20, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 43
    {"Winbond", "QSPI_128Mb", 0x4, 0xEF, 0x4018, 0, 128, 4, 3000, 0x02, 1, 0, 40, 1, 0x20, 24, 0x03, 8, 0, 0x9C, 16, 0x0002, 0x1, 0x35, 8, 0x02, 0, 0},  // 44
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Rows 0 to 44 and the end row make 46 elements, and the minus one leaves 45. The count has to be
// taken here, because the header declares the array without a size and sizeof needs the complete
// type. The header's extern declarations also give both constants external linkage, which a const
// at namespace scope does not have by itself.
const unsigned QSPI_LIST_ROWS = sizeof(QSPI_LIST) / sizeof(QSPI_LIST[0]) - 1;

// Scans from the top and returns a pointer into the table, which the caller must not free. A row
// that fits the ids but fails its gate is passed over, and the scan goes on to later rows with the
// same ids. That is how one identification can lead to two makers' rows.
const PGME_QSPI_FLASH* pgme_qspi_find(uint32_t mfc, uint32_t device, uint32_t extra, uint32_t mfc_setting)
{
    // The end test runs before the row is compared, so the end row is never returned, not even for
    // ids that read as 0.
    for (const PGME_QSPI_FLASH* row = QSPI_LIST; !row->end_row(); ++row)
    {
        // The all-ones gate has its own test because the AND alone would give 0 for a setting of
        // 0. With that setting the rows gated by 0x1, 0x2 and 0x4 drop out, so no Atmel or Winbond
        // row can be found; a setting of 0x5 admits the 0x1 and the 0x4 rows together.
        const bool eligible = row->gate == 0xFFFFFFFF || (row->gate & mfc_setting) != 0;
        // For the ids 0x01 and 0x2018 the extra byte picks the sector size: 0x01 gives row 34 with
        // 64 KiB sectors, 0 gives row 35 with 256 KiB, and another value such as 0x02 fits neither
        // and ends in null. For flashes that do not need it the byte is ignored, whatever was
        // read.
        const bool extra_matches = !PGME_QSPI_FLASH::needs_extra_id(mfc, device) || row->extra_id == extra;
        if (eligible && row->mfc_id == mfc && row->device_id == device && extra_matches)
            return row;
    }
    // Null stands both for unknown ids and for known ids whose gate the setting closes; the caller
    // cannot tell the two apart.
    return nullptr;
}
