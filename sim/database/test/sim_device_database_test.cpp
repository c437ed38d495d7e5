// Every device of every built-in board that the device database knows
// answers as its record says: IDCODE, IR length and the codes of the
// instructions the model knows by name.
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Names the models give their instructions, and the instruction numbers of
// the database they stand for.
const std::map<std::string, unsigned> numbers = {
    {"BYPASS", 0},        {"SAMPLE/PRELOAD", 1}, {"EXTEST", 2},         {"IDCODE", 3},     {"USERCODE", 4},
    {"CONFIG_LOAD", 12},  {"STATUS", 16},        {"STARTUP", 19},       {"CONFIG_IO", 22}, {"USER0", 23},
    {"USER1", 24},        {"APF_ENGAGE", 38},    {"APF_DISENGAGE", 39}, {"FACTORY", 40},
};

TEST(SimDeviceDatabase, EveryBuiltInBoardMatchesTheDatabase)
{
    sim_use_device_database();
    unsigned described = 0;
    for (const std::string& name : SIM_BOARD_LIST::builtin_names())
    {
        std::string error;
        auto board = SIM_BOARD_LIST::load(name, error);
        ASSERT_TRUE(board) << name << ": " << error;
        for (size_t i = 0; i < board->device_count(); ++i)
        {
            const SIM_TAP_DEVICE& device = board->device(i);
            const std::optional<SIM_DEVICE_DESCRIPTION> record = sim_describe_device(board->device_info(i).name);
            if (!record)
                continue;
            ++described;
            const std::string where = name + " device " + std::to_string(i + 1) + " " + device.name();
            EXPECT_EQ(device.ir_length(), record->ir_length) << where;
            if (record->idcode_mask != 0)
            {
                EXPECT_EQ(device.idcode().value_or(0) & record->idcode_mask, record->idcode & record->idcode_mask)
                    << where;
            }
            for (const auto& [code, instruction] : device.instruction_table())
            {
                const auto number = numbers.find(instruction);
                if (number == numbers.end())
                    continue;
                const auto expected = record->numbered.find(number->second);
                ASSERT_NE(expected, record->numbered.end()) << where << ": the database has no " << instruction;
                EXPECT_EQ(code, expected->second) << where << ": " << instruction;
            }
        }
    }
    EXPECT_GT(described, 10u);
}

// A board file may name a database device and leave its codes out.
TEST(SimDeviceDatabase, AnSramFpgaNamedInTheBoardFileTakesItsCodesFromTheDatabase)
{
    sim_use_device_database();
    std::string error;
    auto board = SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [
        {"name": "ZT1A", "model": "sram_fpga", "boundary_length": 64, "config_bits": 1048576, "conf_done_cell": 37}]})",
                                 "named", "", error);
    ASSERT_TRUE(board) << error;
    const SIM_TAP_DEVICE& fpga = board->device(0);
    EXPECT_EQ(fpga.idcode(), 0x020B1EFDu);
    EXPECT_EQ(fpga.ir_length(), 10u);
    EXPECT_EQ(fpga.instruction_name(0x002), "CONFIG_LOAD");
    EXPECT_EQ(fpga.instruction_name(0x003), "STARTUP");
    EXPECT_EQ(fpga.instruction_name(0x006), "IDCODE");
}

}  // namespace
