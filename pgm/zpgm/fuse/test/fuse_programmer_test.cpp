// Fuse programming end to end: option files into the processor fuses of
// the simulated board, and read back by a later run.
#include "hps_fuse_board_test.h"
#include "zpgm_fuse_option_file.h"
#include "zpgm_fuse_programmer.h"

#include "messaging.h"
#include "pgm_device.h"
#include "sim_board.h"
#include "sim_builtin_boards.h"
#include "sim_hps_fuse_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The cable name handed to the hardware search; the last test passes a different name to get the
// case where no cable is found.
const char* const CABLE = "ByteLancer II [USB-4]";
// The digits run from the most significant down, so the last sixteen, A5A5A5A5C3C3C3C3, become key
// word 0 and fuse row 0, and the first sixteen become row 3.
const std::string KEY = "0x" + std::string("FEDCBA9876543210") + "0F1E2D3C4B5A6978" + "1122334455667788" +
                        "A5A5A5A5C3C3C3C3";

// A copy of the fuse state, which stays valid after the board it was read from is released.
struct FUSES
{
    uint32_t boot = 0;
    std::vector<uint64_t> rows;
    unsigned lockout = 0;
};

class FuseProgrammer : public HPS_FUSE_BOARD_TEST
{
protected:
    void SetUp() override
    {
        HPS_FUSE_BOARD_TEST::SetUp();
        m_device = PGM_DEVICE_INDEX::lookup_device("ZR5SX");
        ASSERT_NE(m_device, nullptr);
    }

    // One burn entry, as a program run does it: the file read, then programmed.
    bool program(const std::string& text, unsigned position = 0)
    {
        const fs::path path = m_dir / "fuses.txt";
        // Opening the stream truncates the file, so each call replaces the previous entry; the
        // temporary stream closes at the end of this statement, before the file is read.
        std::ofstream(path) << text;
        HPS_FUSE_INFO_TYPE info;
        std::string device;
        // A refused option file ends the call before any hardware is opened, so there is no run to
        // reset.
        if (!ZPGM_FUSE_OPTION_FILE::fuse_option_file(path.string(), device, info))
            return false;
        const bool result = ZPGM_FUSE_PROGRAMMER::fuse_programing(CABLE, position, info, m_device);
        vji_test_reset();  // the run ends
        return result;
    }

    // What the simulated device's fuses hold.
    FUSES fuses()
    {
        std::string error;
        std::unique_ptr<SIM_BOARD> board;
        // The board is loaded afresh from the state folder under m_dir, so a test sees what a run
        // left behind and not what the programmer reported.
        for (size_t i = 0; i < sim_builtin_board_count; ++i)
            if (std::string(sim_builtin_boards[i].name) == "hps_fuse")
                board = SIM_BOARD::load(sim_builtin_boards[i].text, "hps_fuse", (m_dir / "state").string(), error);
        EXPECT_TRUE(board) << error;
        FUSES result;
        // Without a board the defaults are returned, with rows empty.
        if (!board || !board->acquire(0, "test"))
            return result;
        auto* device = dynamic_cast<SIM_HPS_FUSE_DEVICE*>(&board->device(0));
        EXPECT_NE(device, nullptr);
        if (device)
        {
            result.boot = device->boot_fuses();
            for (unsigned r = 0; r < SIM_HPS_FUSE_DEVICE::KEY_ROWS; ++r)
                result.rows.push_back(device->key_row(r));
            result.lockout = device->lockout_bits();
        }
        board->release();
        return result;
    }

    // Collects the debug texts in captured order. The tests look for whole lines, so tabs and a
    // trailing newline count in the comparison.
    static std::vector<std::string> debug_lines(const MSG_CAPTURE& capture)
    {
        std::vector<std::string> lines;
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
            lines.push_back(line.text);
        return lines;
    }

    const PGM_DEVICE* m_device = nullptr;
};

TEST_F(FuseProgrammer, AnOptionFileBlowsTheFusesAndASecondRunReadsThemBack)
{
    // Three boot fields and a key in one entry: authen_en sets bit 0, dbg_lock_JTAG bit 21, and
    // csel=0x5 lands at bit 23, setting bits 23 and 25.
    const std::string file = "authen_en=1\ncsel=0x5\ndbg_lock_JTAG=1\nkak_key=" + KEY + "\n";
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_TRUE(program(file));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());

    const FUSES blown = fuses();
    EXPECT_EQ(blown.boot, 0x1u | (0x5u << 23) | (1u << 21));
    const std::vector<uint64_t> key = {0xA5A5A5A5C3C3C3C3ull, 0x1122334455667788ull, 0x0F1E2D3C4B5A6978ull,
                                       0xFEDCBA9876543210ull};
    // A 64-digit key fills four rows; the rows above it must remain unblown.
    for (unsigned r = 0; r < SIM_HPS_FUSE_DEVICE::KEY_ROWS; ++r)
        EXPECT_EQ(blown.rows[r], r < 4 ? key[r] : 0u) << "row " << r;
    EXPECT_EQ(blown.lockout, 0u);

    // The second run finds the key in the rows it reads back.
    capture.clear();
    // The same entry addresses only fuses that are blown already, so it succeeds again and leaves
    // the boot word as it was.
    ASSERT_TRUE(program(file));
    const std::vector<std::string> lines = debug_lines(capture);
    // The programmer reads back six rows whatever the key length, so rows 4 and 5 are reported as
    // blank here.
    for (unsigned r = 0; r < 6; ++r)
    {
        const std::string expected =
            "\tRead UAF Row " + std::to_string(r) + "\t\t:" + (r < 4 ? "holds the key" : "blank");
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(fuses().boot, blown.boot);

    // Neither the key nor a row's contents reach a debug line.
    for (const std::string& line : lines)
        for (const std::string& secret : {std::string("FEDCBA98"), std::string("A5A5A5A5"), std::string("11223344"),
                                          std::string("C3C3C3C3"), std::string("88776655")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // 0x1 + (0x5 << 23) + (1 << 21) is 0x02A00001, printed as sixteen digits. The boot word is not
    // withheld as the key is.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tWrite HPS boot fuse \t:0000000002A00001"), lines.end());
}

TEST_F(FuseProgrammer, RowsThatDoNotHoldTheKeyFailTheEntry)
{
    ASSERT_TRUE(program("kak_key=" + KEY + "\n"));
    // Fuses only blow: a different key leaves rows holding both.
    std::string other = KEY;
    // Index 2 is the first digit after "0x", the top four bits of row 3. Changing F to 0 asks for
    // fewer bits, but the four blown ones stay, so row 3 reads back with F and only that row
    // differs.
    other[2] = '0';
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_FALSE(program("kak_key=" + other + "\n"));
    const std::vector<std::string> lines = debug_lines(capture);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tRead UAF Row 3\t\t:does not hold the key"), lines.end());
}

TEST_F(FuseProgrammer, TheLockoutRefusesLaterKeyRows)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_TRUE(program("uaf_lockout=2\n"));
    // The lockout number is counted from 1 and the fuse bit from 0, so uaf_lockout=2 shows as bit
    // 1.
    EXPECT_EQ(fuses().lockout, 1u << 1);
    const std::vector<std::string> lines = debug_lines(capture);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tIssue UAF_LOCKOUT2 instruction"), lines.end());
    // The secure fuses show the lockout bit.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tRead secure fuse\t:0x000002\n"), lines.end());

    EXPECT_FALSE(program("kak_key=" + KEY + "\n"));
    // The fuse state is checked besides the return value, because a failed entry alone would not
    // show that the row stayed empty.
    EXPECT_EQ(fuses().rows[0], 0u);
}

TEST_F(FuseProgrammer, TheWrongDeviceOrNoCableIsReported)
{
    MSG_CAPTURE capture;
    // Position 1 holds the bridge, not the processor-system FPGA.
    EXPECT_FALSE(program("oc_boot=1\n", 1));
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    // The message counts devices from 1, so position 1 is reported as device 2. The expected code
    // belongs to m_device and the found one to the bridge.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0],
              "Can't configure device. Expected JTAG ID code 0x02A11EFD for device 2, but found JTAG ID code "
              "0x10123EFD. Make sure the location of the target device on the circuit board matches the device's "
              "location in the device chain in the Chain Description File (.cdf).");
    // The id check comes before any burn, so the mismatch leaves the fuses untouched.
    EXPECT_EQ(fuses().boot, 0u);

    capture.clear();
    HPS_FUSE_INFO_TYPE info;
    // The information is filled in directly, without an option file; the search for the cable
    // fails before any of it is used.
    info.boot_fuse = 1;
    EXPECT_FALSE(ZPGM_FUSE_PROGRAMMER::fuse_programing("EthernetLancer [10.0.0.1]", 0, info, m_device));
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0], "Programming hardware cable not detected");
}

}  // namespace
