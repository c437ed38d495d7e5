#include "devicealgos.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t FUSE_PROGRAM = 0x050;
constexpr uint32_t FUSE_READ = 0x051;

}  // namespace

bool PGMALGO_FUSE_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    std::vector<PGMALGO_FUSE_BANK_INFO>& banks = element().get_fuse_banks();
    if (banks.empty())
        return fail("The element holds no fuse bank");
    const bool program = std::strcmp(get_db_info().key_suffix, "PROGRAM") == 0;
    const uint32_t virtual_fuses = get_engine_type() == PGMALGO_ENGINE_VOLATILE_FUSE ? 1 : 0;
    for (size_t k = 0; k < banks.size(); ++k)
    {
        PGMALGO_FUSE_BANK_INFO& bank = banks[k];
        if (stopped())
            return fail("Stopped by the user");
        if (bank.data == nullptr || bank.row_count == 0)
            return fail("Fuse bank " + std::to_string(bank.bank) + " holds no rows");
        if (program)
        {
            std::vector<uint32_t> arguments{virtual_fuses, bank.bank, bank.start_row, bank.row_count,
                                            bank.write_mask};
            arguments.insert(arguments.end(), bank.data, bank.data + bank.row_count);
            std::vector<uint32_t> answer;
            if (!command(FUSE_PROGRAM, answer, 0, arguments))
                return false;
        }
        if (!read_back(bank))
            return false;
        for (uint32_t row = 0; row < bank.row_count; ++row)
        {
            uint32_t read = 0;
            std::memcpy(&read, bank.read_back.data() + 4 * row, 4);
            if (((read ^ bank.data[row]) & bank.write_mask) != 0)
            {
                char text[128];
                std::snprintf(text, sizeof text, "Fuse bank %u row %u reads 0x%08X, not 0x%08X", unsigned(bank.bank),
                              unsigned(bank.start_row + row), unsigned(read & bank.write_mask),
                              unsigned(bank.data[row] & bank.write_mask));
                return fail(text);
            }
        }
        progress(unsigned((k + 1) * 100 / banks.size()));
    }
    return true;
}

bool PGMALGO_FUSE_KEY::read_back(PGMALGO_FUSE_BANK_INFO& bank)
{
    std::vector<uint32_t> rows;
    const uint32_t virtual_fuses = get_engine_type() == PGMALGO_ENGINE_VOLATILE_FUSE ? 1 : 0;
    if (!command(FUSE_READ, rows, bank.row_count, {virtual_fuses, bank.bank, bank.start_row, bank.row_count}))
        return false;
    bank.read_back.assign(size_t(bank.row_count) * 4, 0);
    for (uint32_t i = 0; i < bank.row_count * 4; ++i)
        bank.read_back[i] = uint8_t(rows[i / 4] >> (8 * (i % 4)));
    return true;
}
