// zentrel_pgm programs the processor fuses of the hps_fuse board from a
// fuse option file (operation letter F), and a second run reads them back.
#include "sim_board.h"
#include "sim_builtin_boards.h"
#include "sim_device_database.h"
#include "sim_hps_fuse_device.h"
#include "zentrel_program_test.h"

#include <fstream>

namespace {

const std::string KEY_DIGITS = "0123456789ABCDEF" "FEDCBA9876543210" "00FF00FF00FF00FF" "8000000000000001";

// On the built-in hps_fuse board, whose state the test reads in process
// (the device database gives the board's codes), the user's configuration
// folder in the test's folder.
class FuseCli : public ZENTREL_BOARD_TEST
{
protected:
    FuseCli() : ZENTREL_BOARD_TEST("hps_fuse_", "hps_fuse") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        sim_use_device_database();
    }
    // zentrel_pgm, with its debug lines when asked.
    ZENTREL_PROGRAM_RUN run(const std::vector<std::string>& arguments, bool debug = false) const
    {
        ::setenv("ZENTREL_DEBUG", debug ? "1" : "", 1);
        return tool("zentrel_pgm", arguments);
    }

    // The boot fuse word and key row 0 the simulated device holds.
    std::pair<uint32_t, uint64_t> fuses()
    {
        std::string error;
        std::unique_ptr<SIM_BOARD> board;
        for (size_t i = 0; i < sim_builtin_board_count; ++i)
            if (std::string(sim_builtin_boards[i].name) == "hps_fuse")
                board = SIM_BOARD::load(sim_builtin_boards[i].text, "hps_fuse", (m_dir / "state").string(), error);
        EXPECT_TRUE(board && board->acquire(0, "test")) << error;
        auto* device = board ? dynamic_cast<SIM_HPS_FUSE_DEVICE*>(&board->device(0)) : nullptr;
        if (device == nullptr)
            return {};
        const std::pair<uint32_t, uint64_t> result(device->boot_fuses(), device->key_row(0));
        board->release();
        return result;
    }
};

TEST_F(FuseCli, AFuseOptionFileProgramsTheFusesAndASecondRunReadsThemBack)
{
    std::ofstream(m_dir / "fuses.txt") << "// boot from the FPGA, key from the fuses\nfpga_boot=1\n"
                                           "kak_src_uaf=1\nkak_key=0x" << KEY_DIGITS << "\n";
    const ZENTREL_PROGRAM_RUN first = run({"-c", "ByteLancer II [USB-4]", "-m", "JTAG", "-o", "F;fuses.txt;ZR5SX@1"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("Info (18532): Using programming file fuses.txt for device ZR5SX@1"), std::string::npos)
        << first.out;
    EXPECT_EQ(fuses(), (std::pair<uint32_t, uint64_t>((1u << 6) | (1u << 4), 0x8000000000000001ull)));

    // Neither the file nor the string names the device.
    const ZENTREL_PROGRAM_RUN unnamed = run({"-c", "1", "-m", "JTAG", "-o", "F;fuses.txt@1"});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.err.find("Error (213001): Device name  is illegal"), std::string::npos) << unnamed.err;

    const ZENTREL_PROGRAM_RUN again =
        run({"-c", "1", "-m", "JTAG", "-o", "F;fuses.txt;ZR5SX@1"}, true);
    ASSERT_EQ(again.status, 0) << again.err;
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(again.err.find("Read UAF Row " + std::to_string(row) + "\t\t:holds the key"), std::string::npos)
            << again.err;
    // The key reaches neither the output nor a debug line.
    for (const std::string& text : {again.out, again.err, first.out, first.err})
        for (size_t at = 0; at + 8 <= KEY_DIGITS.size(); at += 8)
            EXPECT_EQ(text.find(KEY_DIGITS.substr(at, 8)), std::string::npos) << text;
}

TEST_F(FuseCli, MalformedOptionLinesRefuseTheCommandLine)
{
    const struct
    {
        std::string line, message;
    } cases[] = {
        {"authen_en = 1", "Error (213025): Option file contains illegal option \"authen_en = 1\"."},
        {"csel=16", "Error (213025): Option file contains illegal option \"csel=16\"."},
        {"aes_en=0", "Error (18534): At least one fuse must be selected. Please Specify the fuse name in fuses.txt."},
        {"kak_key=0x" + KEY_DIGITS + "0", "Error (213025): Option file contains illegal option \"kak_key=<key withheld>\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::ofstream(m_dir / "fuses.txt") << c.line << "\n";
        const ZENTREL_PROGRAM_RUN refused = run({"-c", "1", "-m", "JTAG", "-o", "F;fuses.txt;ZR5SX@1"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    }
    EXPECT_EQ(fuses().first, 0u);
}

}  // namespace
