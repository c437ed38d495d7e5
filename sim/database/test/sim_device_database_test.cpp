// Every device of every built-in board that the device database knows
// answers as its record says: IDCODE, IR length and the codes of the
// instructions the model knows by name.
#include "sim_bits.h"
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"
#include "sim_hps_fuse_device.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

// Names the models give their instructions, and the instruction numbers of
// the database they stand for.
const std::map<std::string, unsigned> numbers = {
    {"BYPASS", 0},        {"SAMPLE/PRELOAD", 1}, {"EXTEST", 2},         {"IDCODE", 3},     {"USERCODE", 4},
    {"CONFIG_LOAD", 12},  {"STATUS", 16},        {"STARTUP", 19},       {"CONFIG_IO", 22}, {"USER0", 23},
    {"USER1", 24},        {"APF_ENGAGE", 38},    {"APF_DISENGAGE", 39}, {"FACTORY", 40},
    {"SDM_MAILBOX", 50},  {"BOOT_FUSE", 52},     {"KEY_ROW", 54},       {"KEY_READ", 55},  {"UAF_LOCKOUT1", 56},
    {"UAF_LOCKOUT2", 57}, {"UAF_LOCKOUT3", 58},  {"SECURE_READ", 59},
    // The key storage of an SRAM FPGA.
    {"KEY_PREPARE_ACCESS", 28}, {"KEY_FUSE_ROW", 29}, {"KEY_NV_PREPARE", 30}, {"KEY_NV_PROGRAM", 31},
    {"KEY_V_PROGRAM", 32},      {"KEY_STATE", 33},    {"KEY_NV_SECURE", 34},  {"KEY_V_SECURE", 35},
    {"KEY_TAMPER", 36},         {"KEY_MODE", 37},     {"KEY_FUSE_PREPARE", 52}, {"KEY_SEC_PREPARE", 53},
    {"KEY_SEC_FUSE", 54},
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

// A board file names a device and gives only what the database does not
// hold: every plain value of a database device's entry (its IR length,
// IDCODE, an instruction code) is checked by loading the board without it,
// and a device that then answers the same shows a value the board repeats.
TEST(SimDeviceDatabase, NoBoardFileRepeatsWhatTheDatabaseHolds)
{
    sim_use_device_database();
    const auto answers = [](const std::string& text, size_t index) {
        std::string error;
        auto board = SIM_BOARD::load(text, "check", "", error);
        if (!board)
            return std::string("refused: ") + error;
        const SIM_TAP_DEVICE& device = board->device(index);
        std::string seen = std::to_string(device.ir_length()) + " " + std::to_string(device.idcode().value_or(0));
        for (const auto& [code, name] : device.instruction_table())
            seen += " " + name + "=" + std::to_string(code);
        return seen;
    };
    std::vector<std::string> repeated;
    for (const std::string& name : SIM_BOARD_LIST::builtin_names())
    {
        SIM_BOARD_SOURCE source;
        std::string error;
        ASSERT_TRUE(SIM_BOARD_LIST::source(name, source, error)) << error;
        const nlohmann::json board = nlohmann::json::parse(source.text);
        // A board whose chain follows another lists slots, not a chain.
        const nlohmann::json devices = board.value("devices", nlohmann::json::array());
        for (size_t i = 0; i < devices.size(); ++i)
        {
            const nlohmann::json& entry = devices[i];
            if (!sim_describe_device(entry.value("name", "")))
                continue;
            const std::string as_given = answers(source.text, i);
            const auto check = [&](const nlohmann::json::json_pointer& where) {
                nlohmann::json without = board;
                without[where.parent_pointer()].erase(where.back());
                if (answers(without.dump(), i) == as_given)
                    repeated.push_back(name + ".json " + where.to_string());
            };
            const nlohmann::json::json_pointer device("/devices/" + std::to_string(i));
            for (const char* key : {"ir_length", "idcode"})
                if (entry.contains(key))
                    check(device / key);
            // The tables of codes, the key storage's nested in its "key" object.
            for (const char* path : {"/instructions", "/sram_instructions", "/key/instructions"})
            {
                const nlohmann::json::json_pointer table(path);
                if (!entry.contains(table) || !entry[table].is_object())
                    continue;
                check(device / table);
                for (const auto& [key, value] : entry[table].items())
                    if (value.is_string() || value.is_number())
                        check(device / table / key);
            }
        }
    }
    EXPECT_TRUE(repeated.empty()) << [&] {
        std::string all;
        for (const std::string& where : repeated)
            all += where + "\n";
        return all;
    }();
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

// An opcode the board file gives an instruction of its own stays the file's,
// in the generic and the hub model; the record's other instructions stay.
TEST(SimDeviceDatabase, AnOpcodeTheBoardFileTakesStaysTheFiles)
{
    sim_use_device_database();
    const struct
    {
        const char* device;
        const char* model;
        const char* rest;  // what else the model needs
    } cases[] = {
        {"ZT1A", "generic", ""},
        {"ZN1F40", "hub", R"(, "USER0": "0x00C", "USER1": "0x00E"}, "hub": {"nodes": [{"kind": "test"}]})"},
    };
    for (const auto& c : cases)
    {
        const std::map<std::string, uint64_t> record = sim_describe_device(c.device)->instructions;
        ASSERT_TRUE(record.count("USERCODE") && record.count("IDCODE")) << c.device;
        const std::string usercode = std::to_string(record.at("USERCODE"));
        std::string text = std::string(R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": ")") +
                           c.device + R"(", "model": ")" + c.model + R"(", "instructions": {"PRIVATE": )" + usercode;
        text += *c.rest ? c.rest : "}";
        text += "}]}";
        std::string error;
        auto board = SIM_BOARD::load(text, "taken", "", error);
        ASSERT_TRUE(board) << c.model << ": " << error;
        EXPECT_EQ(board->device(0).instruction_name(record.at("USERCODE")), "PRIVATE") << c.model;
        EXPECT_EQ(board->device(0).instruction_name(record.at("IDCODE")), "IDCODE") << c.model;
    }
}

// The database with some codes of one device moved, as a changed record
// would move them; the real database again at the end of the test.
class SimDeviceDatabaseChanged : public ::testing::Test
{
protected:
    void move(const std::string& device, std::map<unsigned, uint64_t> codes)
    {
        SIM_MODEL_REGISTRY::instance().set_device_database([device, codes](const std::string& name) {
            std::optional<SIM_DEVICE_DESCRIPTION> record = sim_describe_device(name);
            if (record && name == device)
                for (const auto& [number, code] : codes)
                    record->numbered[number] = code;
            return record;
        });
    }
    void TearDown() override { SIM_MODEL_REGISTRY::instance().set_device_database(&sim_describe_device); }

    std::unique_ptr<SIM_BOARD> load(const std::string& device)
    {
        std::string error;
        auto board = SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [)" + device + "]}", "changed",
                                     "", error);
        EXPECT_TRUE(board) << error;
        return board;
    }
    static void instruction(SIM_CHAIN& chain, uint64_t code)
    {
        uint8_t bits[2] = {uint8_t(code), uint8_t(code >> 8)};
        SIM_BIT_SOURCE in;
        in.add(bits, 0, 10);
        chain.go_to(SIM_TAP_IRSHIFT);
        chain.shift(in, nullptr, 10, true);
        chain.go_to(SIM_TAP_IDLE);
    }
};

TEST_F(SimDeviceDatabaseChanged, TheFuseModelTakesItsCodesFromTheRecord)
{
    move("ZR5SX", {{51, 0x077}, {52, 0x3A5}});
    auto board = load(R"({"name": "ZR5SX", "model": "hps_fuse"})");
    ASSERT_TRUE(board);
    SIM_TAP_DEVICE& fuses = board->device(0);
    EXPECT_EQ(fuses.instruction_name(0x3A5), "BOOT_FUSE");
    EXPECT_NE(fuses.instruction_name(0x375), "BOOT_FUSE");

    // Prepare, then boot fuses, both at the moved codes: the address
    // (3 << 5) + 11 blows boot fuse 3; the family's codes blow nothing.
    const uint64_t address = (3 << 5) + 11;
    uint8_t reg[8] = {};
    for (unsigned i = 0; i < 64; ++i)
        if (address >> i & 1)
            reg[(63 - i) / 8] |= uint8_t(1u << ((63 - i) % 8));
    const auto blow = [&](uint64_t prepare, uint64_t boot) {
        SIM_CHAIN& chain = board->chain();
        chain.go_to(SIM_TAP_RESET);
        instruction(chain, prepare);
        instruction(chain, boot);
        SIM_BIT_SOURCE in;
        in.add(reg, 0, 64);
        chain.go_to(SIM_TAP_DRSHIFT);
        chain.shift(in, nullptr, 64, true);
        chain.go_to(SIM_TAP_IDLE);
        return dynamic_cast<const SIM_HPS_FUSE_DEVICE&>(board->device(0)).boot_fuses();
    };
    EXPECT_EQ(blow(0x055, 0x375), 0u) << "the family's codes";
    EXPECT_EQ(blow(0x077, 0x3A5), 1u << 3) << "the record's codes";
}

// The key storage of an SRAM FPGA takes its instructions by number from the
// record: the key-state register answers at the record's code (here with
// a raw state of 5 set by the board), a code the board gives wins, and a
// device the database does not know needs the board's codes.
TEST_F(SimDeviceDatabaseChanged, TheKeyStorageTakesItsCodesFromTheRecord)
{
    move("ZN1F40", {{33, 0x1E5}});
    const std::string fpga = R"({"name": "ZN1F40", "model": "sram_fpga", "boundary_length": 864,
        "config_bits": 65536, "conf_done_cell": 123, "faults": {"key_state_raw": "5"}, "key": {"kind": 0)";
    const auto state_read = [](SIM_BOARD& board, uint64_t code) {
        SIM_CHAIN& chain = board.chain();
        chain.go_to(SIM_TAP_RESET);
        instruction(chain, code);
        uint8_t zero = 0, read = 0;
        SIM_BIT_SOURCE in;
        in.add(&zero, 0, 4);
        SIM_BIT_SINK out;
        out.add(0, &read, 0, 4);
        chain.go_to(SIM_TAP_DRSHIFT);
        chain.shift(in, &out, 4, true);
        chain.go_to(SIM_TAP_IDLE);
        return read;
    };
    auto board = load(fpga + "}}");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->device(0).instruction_name(0x1E5), "KEY_STATE");
    EXPECT_NE(board->device(0).instruction_name(0x1D5), "KEY_STATE");
    EXPECT_EQ(board->device(0).instruction_name(0x1D0), "KEY_PREPARE_ACCESS");
    EXPECT_EQ(state_read(*board, 0x1E5), 5u);

    board = load(fpga + R"(, "instructions": {"33": "0x1F5"}}})");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->device(0).instruction_name(0x1F5), "KEY_STATE");
    EXPECT_EQ(state_read(*board, 0x1F5), 5u);

    // Codes the board gives that do not fit are refused, not left to the record.
    const std::pair<const char*, const char*> refused[] = {
        {R"(5)", R"("instructions" as an object)"},
        {R"({"38": "0x1D0"})", R"(key instruction "38")"},
        {R"({"33": "junk"})", R"(key instruction "33")"},
        {R"({"33": "0x400"})", R"(key instruction "33")"},
    };
    for (const auto& [table, named] : refused)
    {
        std::string error;
        EXPECT_FALSE(SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [)" + fpga +
                                         R"(, "instructions": )" + table + "}}]}",
                                     "bad", "", error))
            << table;
        EXPECT_NE(error.find(named), std::string::npos) << table << ": " << error;
    }

    std::string error;
    EXPECT_FALSE(SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "NOT_IN_DATABASE",
        "model": "sram_fpga", "ir_length": 10, "boundary_length": 864, "config_bits": 65536, "conf_done_cell": 123,
        "sram_instructions": {"12": "0x002", "19": "0x003"}, "key": {"kind": 0}}]})",
                                 "unknown", "", error));
    EXPECT_NE(error.find("key instructions 28 to 37 and 52 to 54"), std::string::npos) << error;
}

TEST_F(SimDeviceDatabaseChanged, TheSecureDeviceManagerTakesItsMailboxFromTheRecord)
{
    move("ZE7H50", {{57, 0x0A0}});
    auto board = load(R"({"name": "ZE7H50", "model": "sdm"})");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->device(0).idcode(), 0x02A06EFDu);
    EXPECT_EQ(board->device(0).instruction_name(0x0A0), "SDM_COMMAND");
    EXPECT_NE(board->device(0).instruction_name(0x00B), "SDM_COMMAND");
    // The board file's code still wins over the record's.
    board = load(R"({"name": "ZE7H50", "model": "sdm", "instructions": {"SDM_COMMAND": "0x0B0"}})");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->device(0).instruction_name(0x0B0), "SDM_COMMAND");
    // A code that is no opcode of the device is refused, naming the instruction.
    for (const char* code : {R"("junk")", R"("0x400")"})
    {
        std::string error;
        EXPECT_FALSE(SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "ZE7H50", "model": "sdm",
            "instructions": {"SDM_COMMAND": )" + std::string(code) + "}}]}",
                                     "changed", "", error));
        EXPECT_NE(error.find("SDM_COMMAND"), std::string::npos) << error;
    }
}

}  // namespace
