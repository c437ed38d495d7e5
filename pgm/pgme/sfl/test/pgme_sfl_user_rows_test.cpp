// Runs of the serial flash loader that a user's input makes fail, through
// the built zentrel_pgm on the shipped loader boards: a chain description
// longer than the chain, a blank check of a flash that is not blank past
// its file's data, the test rig's flash detection on a flash it has no code
// for, and an examine of a flash other than the one fitted. Each row fails
// with status 3, names its cause in one error, prints no success and no
// internal error, and leaves the flash and the user's settings as they were.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The last byte of the boards' 2 MiB flash, as a bit of the flash array.
const std::string LAST_BYTE_BIT = std::to_string(0x200000 * 8 - 5);

// The shipped loader board with a plain loader (version 0) in its design.
const char* const PLAIN_BOARD = R"({"name": "sfl_plain", "cable": {"name": "ByteLancer II", "port": "USB-38", "id": 38},
 "devices": [{"name": "ZT1A", "model": "hub", "usercode": "0xFFFFFFFF",
   "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
   "hub": {"nodes": [{"kind": "sfl", "version": 0,
     "flash": {"size": "0x200000", "sector_size": "0x10000", "signature": "0x14"}}]}}]})";

// A chain description of two FPGAs, the second without work, for a chain of one.
const char* const LONGER_CHAIN = "ChainDescriptionFile 1;\nMode JTAG;\n"
                                 "Device \"ZT1A\" { File \"boot.jic\"; Child \"ZS16\" { File \"boot.jic\"; "
                                 "Operation 0x2; } }\nDevice \"ZT1A\" { }\n";

struct ROW
{
    const char* name;
    const char* board;
    std::string fault;     // a fault switch of device 1 (its value after a space)
    const char* user;      // per-user settings
    const char* settings;  // the settings file
    std::vector<std::string> arguments;  // of zentrel_pgm after "-c 1"
    std::string cause;     // the one error that names the cause
    std::string absent;    // what the run must not say
    bool passes_unfaulted; // without the fault switch the same run succeeds
};

class SflUserRows : public ZENTREL_BOARD_TEST
{
protected:
    SflUserRows() : ZENTREL_BOARD_TEST("sfl_user_rows_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        std::ofstream(m_dir / "sfl_plain.json") << PLAIN_BOARD;
        std::ofstream(m_dir / "c.cdf") << LONGER_CHAIN;
        pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--size", "65536", "--seed", "5", "-o", "boot.jic"});
        pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--seed", "5", "-o", "default.jic"});
    }

    std::string board_name(const ROW& row) const
    {
        return std::string(row.board) == "sfl_plain" ? (m_dir / "sfl_plain.json").string() : row.board;
    }
    // The flash lines simboard shows of the board (size and CRC-32).
    std::string flashes(const std::string& board) const
    {
        std::istringstream lines(tool("simboard", {"show", board}).out);
        std::string line, kept;
        while (std::getline(lines, line))
            if (line.find(" flash ") != std::string::npos && line.find("CRC-32") != std::string::npos)
                kept += line + "\n";
        return kept;
    }
    std::string user_ini() const
    {
        std::ifstream file(m_dir / "config" / "zentrel" / "user.ini");
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    ZENTREL_PROGRAM_RUN pgm_run(const ROW& row) const
    {
        std::vector<std::string> arguments = {"-c", "1"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        return tool("zentrel_pgm", arguments);
    }
    void set_fault(const std::string& board, const std::string& fault) const
    {
        const size_t space = fault.find(' ');
        const ZENTREL_PROGRAM_RUN set =
            tool("simboard", {"fault", board, "1", fault.substr(0, space), fault.substr(space + 1)});
        ASSERT_EQ(set.status, 0) << set.out << set.err;
    }

    void run_row(const ROW& row)
    {
        SCOPED_TRACE(row.name);
        const std::string board = board_name(row);
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        std::filesystem::remove_all(m_dir / "state");
        std::filesystem::remove(m_dir / "examined.jic");
        user_settings(row.user);
        settings(row.settings);
        if (row.passes_unfaulted)
        {
            const ZENTREL_PROGRAM_RUN clean = pgm_run(row);
            ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
            ASSERT_TRUE(has(clean, "Successfully performed operation(s)")) << clean.out;
        }
        if (!row.fault.empty())
            set_fault(board, row.fault);
        const std::string before = flashes(board);
        const std::string ini = user_ini();
        const ZENTREL_PROGRAM_RUN run = pgm_run(row);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        const size_t at = run.err.find(row.cause);
        EXPECT_NE(at, std::string::npos) << run.err;
        if (at != std::string::npos)
        {
            EXPECT_EQ(run.err.find(row.cause, at + 1), std::string::npos) << "posted once\n" << run.err;
        }
        if (!row.absent.empty())
        {
            EXPECT_FALSE(has(run, row.absent)) << run.out << run.err;
        }
        EXPECT_FALSE(has(run, "Successfully performed operation(s)")) << run.out;
        EXPECT_FALSE(has(run, "Internal Error")) << run.err;
        EXPECT_EQ(flashes(board), before);
        EXPECT_EQ(user_ini(), ini);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "examined.jic"));
    }
};

// A chain description of more devices than the chain is named as the other
// families name it, not as a bare "Operation failed".
TEST_F(SflUserRows, AChainDescriptionLongerThanTheChainIsNamed)
{
    const std::string cause = "Error (209031): Device chain in Chain Description File does not match physical device "
                              "chain -- expected 2 device(s) but found 1 device(s).";
    for (const ROW& row : {
             ROW{"page_mode", "sfl_loaded", "", "", "", {"c.cdf"}, cause, "", false},
             ROW{"speed_mode", "sfl_speed", "", "", "", {"c.cdf"}, cause, "", false},
         })
        run_row(row);
}

// A blank check reads the whole flash, not only the pages of the file: a
// flash whose last byte is not erased fails naming that byte's address, by
// every read-back form (the same runs pass on the erased flash).
TEST_F(SflUserRows, BlankCheckReadsTheWholeFlash)
{
    const std::string fault = "sfl_flipped_bit " + LAST_BYTE_BIT;
    const std::string at_end = "Error (209048): Blank-Check (address 0x001FFFFF) failure on device number 1";
    const std::string last_page = "Error (209048): Blank-Check (page 8191, address 0x001FFF00: its CRC reads";
    const std::vector<std::string> small = {"-m", "JTAG", "-o", "b;boot.jic@1"};
    const std::vector<std::string> large = {"-m", "JTAG", "-o", "b;default.jic@1"};
    const char* bulk = "perform_enhanced_asc_bulk_erase=1\n";
    for (const ROW& row : {
             ROW{"plain_loader", "sfl_plain", fault, "", "", small, at_end, "", true},
             ROW{"page_mode", "sfl_loaded", fault, "", "", small, at_end, "", true},
             ROW{"page_mode_1_mib_file", "sfl_loaded", fault, "", "", large, at_end, "", true},
             ROW{"page_mode_crc_setting", "sfl_loaded", fault, "81=1\n", "", small, at_end, "", true},
             ROW{"speed_mode_read_back", "sfl_speed", fault, "81=0\n", "", small, at_end, "", true},
             ROW{"speed_mode_crc", "sfl_speed", fault, "81=1\n", "", small, last_page, "", true},
             ROW{"speed_mode_crc_bulk", "sfl_speed", fault, "81=1\n", bulk, large, last_page, "", true},
             ROW{"speed_mode_read_back_bulk", "sfl_speed", fault, "", bulk, small, at_end, "", true},
         })
        run_row(row);
}

// An examine that names a larger flash than the one fitted says so once;
// the flash's silicon ID was read, so no cable is blamed.
TEST_F(SflUserRows, AnExamineOfAnotherFlashNamesBothFlashes)
{
    const std::string cause = "Error (209089): Can't complete the operation on device 1: the serial flash named for it "
                              "(ZS64, 67108864 bits) is not the flash found (KELSO16, 16777216 bits)";
    const std::vector<std::string> examine = {"-m", "JTAG", "-o", "e;examined.jic;ZS64@1"};
    for (const ROW& row : {
             ROW{"page_mode", "sfl_loaded", "", "", "", examine, cause, "Error (209025)", false},
             ROW{"speed_mode", "sfl_speed", "", "", "", examine, cause, "Error (209025)", false},
         })
        run_row(row);
}

}  // namespace
