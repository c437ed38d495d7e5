// Fuse files (.fuse): a file that reads gives banks inside the device's
// rows, and written out again in the file form reads back to the same
// banks; a refused file leaves no bank and says why.
#include "pgmio_fuse.h"
#include "zentrel_fuzz.h"

#include <string>

namespace {

// Writes the banks as fuse file text with all numbers in decimal. Bank 2 starting at row 16 gives
// bank2.start_row = "16", and a first fuse at row 17, bit 4, width 3 gives bank2.fuse.f0 = "17 4
// 3".
std::string format(const PGMIO_FUSE& fuse)
{
    std::string text;
    for (unsigned c = 0; c < fuse.get_fuse_bank_count(); ++c)
    {
        uint32_t bank = 0, start = 0, count = 0, mask = 0;
        const uint32_t* rows = nullptr;
        fuse.get_fuse_bank_info(c, bank, start, count, &rows, mask);
        const std::string name = "bank" + std::to_string(bank) + ".";
        text += name + "start_row = \"" + std::to_string(start) + "\"\n" + name + "write_mask = \"" +
                std::to_string(mask) + "\"\n" + name + "rows = \"";
        for (uint32_t i = 0; i < count; ++i)
            text += std::to_string(rows[i]) + " ";
        text += "\"\n";
        // Fuse names are made here, f0, f1 and so on, starting again in each bank.
        unsigned n = 0;
        for (const PGMIO_FUSE_ENTRY& entry : fuse.get_fuse_info_list(c))
            text += name + "fuse.f" + std::to_string(n++) + " = \"" + std::to_string(entry.row) + " " +
                    std::to_string(entry.bit) + " " + std::to_string(entry.width) + "\"\n";
    }
    return text;
}

// Compares banks by position, with their row values; of the fuses only the number in each bank is
// compared, not row, bit or width.
bool same(const PGMIO_FUSE& a, const PGMIO_FUSE& b)
{
    if (a.get_fuse_bank_count() != b.get_fuse_bank_count())
        return false;
    for (unsigned c = 0; c < a.get_fuse_bank_count(); ++c)
    {
        uint32_t bank[2], start[2], count[2], mask[2];
        const uint32_t* rows[2];
        a.get_fuse_bank_info(c, bank[0], start[0], count[0], &rows[0], mask[0]);
        b.get_fuse_bank_info(c, bank[1], start[1], count[1], &rows[1], mask[1]);
        // The counts are compared before the rows, so std::equal reads no further than rows[1]
        // reaches.
        if (bank[0] != bank[1] || start[0] != start[1] || count[0] != count[1] || mask[0] != mask[1] ||
            !std::equal(rows[0], rows[0] + count[0], rows[1]) ||
            a.get_fuse_info_list(c).size() != b.get_fuse_info_list(c).size())
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGMIO_FUSE fuse;
        std::string error;
        if (!fuse.read_fuse_text(std::string(reinterpret_cast<const char*>(data), size), &error))
        {
            if (fuse.get_fuse_bank_count() != 0 || error.empty())
                __builtin_trap();
            return;
        }
        if (fuse.get_fuse_bank_count() == 0 || fuse.get_fuse_bank_count() > PGMIO_FUSE::MAX_BANKS)
            __builtin_trap();
        for (unsigned c = 0; c < fuse.get_fuse_bank_count(); ++c)
        {
            uint32_t bank = 0, start = 0, count = 0, mask = 0;
            const uint32_t* rows = nullptr;
            // The call comes first, as the checks after it read what it fills in. start + count is
            // one past the last row, so it may equal MAX_ROWS.
            if (!fuse.get_fuse_bank_info(c, bank, start, count, &rows, mask) || bank >= PGMIO_FUSE::MAX_BANKS ||
                count == 0 || rows == nullptr || start + count > PGMIO_FUSE::MAX_ROWS)
                __builtin_trap();
            // A fuse lies in a row of its bank and inside that row's 32 bits: bit 28 with width 4
            // ends at 32 and passes, width 5 traps.
            for (const PGMIO_FUSE_ENTRY& entry : fuse.get_fuse_info_list(c))
                if (entry.row < start || entry.row >= start + count || entry.width == 0 || entry.bit + entry.width > 32)
                    __builtin_trap();
        }
        // A fresh object, so that no bank left from the first read can make the comparison
        // succeed.
        PGMIO_FUSE back;
        if (!back.read_fuse_text(format(fuse), &error) || !same(fuse, back))
            __builtin_trap();
    });
    return 0;
}
