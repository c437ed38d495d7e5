// The board tool, run as a program against the sample board, and what the
// JTAG client sees of its changes.
#include "jtaglink.h"
#include "jtaglink_user_store.h"

#include "genutil.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the board tool from two sides: run() starts simboard as a program of its own, while the
// test process is a JTAG client through the vji_ calls. The two meet in state kept outside either
// process, so a fault set by a command shows in the next client call, and a register shifted by
// the client shows in the next "show". Tests that change the board list call use_boards before the
// commands that depend on it.
class SimboardTool : public ZENTREL_SIM_TEST
{
protected:
    SimboardTool() : ZENTREL_SIM_TEST("simboard_tool_", "sample") {}

    // Runs simboard; its exit status, with what it printed in `output`.
    int run(const std::string& arguments, std::string& output)
    {
        // The arguments are pasted into a shell command, so blanks separate them and a path must
        // hold none. Standard error is folded into standard output, which lets a test look for a
        // listing or a refusal in the same string.
        std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/simboard " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        // Callers reuse one string for several runs; emptying it here keeps a text of an earlier
        // run from satisfying a later search.
        output.clear();
        char buffer[4096];
        size_t n;
        // The pipe is drained to its end before pclose: a program still writing to a pipe closed
        // too early would be stopped by a signal and its exit status lost.
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, n);
        int status = pclose(pipe);
        // pclose gives a wait status, not the exit code: on Linux an exit of 3 arrives as 0x300
        // and WEXITSTATUS takes the 3 out of it. An end without an exit code becomes -1, which
        // matches no status expected here.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Looks the cable up by its place in the hardware list, so it depends on the sample board
    // being the first entry.
    VJI_CHAIN* sample()
    {
        VJI_HARDWARE hardware{};
        // EXPECT, since ASSERT can't be used in a function that returns a value; a failed look-up
        // is recorded and the test goes on.
        EXPECT_EQ(vji_find_hardware("1", &hardware, 0), VJI_NO_ERROR);
        return hardware.chain_id;
    }

};

TEST_F(SimboardTool, ListsTheBoardsWithTheirCablesAndChains)
{
    std::string output;
    ASSERT_EQ(run("list", output), 0);
    EXPECT_NE(output.find("sample: ByteLancer II [USB-0], features 0x2000"), std::string::npos) << output;
    EXPECT_NE(output.find("1  ZT1A         IDCODE 0x020B1EFD  IR 10"), std::string::npos) << output;
    // Places count from 1 in the tool and from 0 in the client: this device is "3" for simboard
    // and devices[2] for vji_read_device_chain.
    EXPECT_NE(output.find("3  ZS3C"), std::string::npos) << output;
    ASSERT_EQ(run("models", output), 0);
    EXPECT_NE(output.find("generic: "), std::string::npos);
}

TEST_F(SimboardTool, FaultSwitchesReachTheJtagClient)
{
    std::string output;
    ASSERT_EQ(run("fault sample cable disconnected", output), 0) << output;
    // The cable was disconnected by another process, yet this client's next lock must already
    // fail.
    EXPECT_EQ(vji_lock_chain(sample(), 0), VJI_HARDWARE_NOT_CONNECTED);
    // The cable has to be whole again before the lock and scan further down, which expect no
    // error.
    ASSERT_EQ(run("clear sample cable", output), 0) << output;

    // A switch given the value 0 counts as off; the same switch without a value, as below, is
    // shown as 1.
    ASSERT_EQ(run("fault sample ZT1A conf_done_low 0", output), 0) << output;
    ASSERT_EQ(run("show sample ZT1A", output), 0) << output;
    EXPECT_NE(output.find("conf_done_low  off"), std::string::npos) << output;
    ASSERT_EQ(run("fault sample ZT1A conf_done_low", output), 0) << output;
    ASSERT_EQ(run("show sample ZT1A", output), 0) << output;
    EXPECT_NE(output.find("conf_done_low  1"), std::string::npos) << output;

    ASSERT_EQ(run("fault sample ZS3C wrong_idcode 0x0ABCDEF1", output), 0) << output;
    // The fault was set by device name and is read back by place, so both ways must lead to the
    // same device.
    ASSERT_EQ(run("show sample 3", output), 0) << output;
    EXPECT_NE(output.find("wrong_idcode   0x0ABCDEF1"), std::string::npos) << output;
    VJI_CHAIN* chain = sample();
    ASSERT_EQ(vji_lock_chain(chain, 0), VJI_NO_ERROR);
    // The scan comes after the fault is set, so that the list read next holds the IDCODE the
    // device answers with now.
    ASSERT_EQ(vji_scan_device_chain(chain), VJI_NO_ERROR);
    VJI_DEVICE devices[3] = {};
    // Goes in as the room in the array, which must cover the three devices of the sample chain.
    unsigned count = 3;
    ASSERT_EQ(vji_read_device_chain(chain, &count, devices, false), VJI_NO_ERROR);
    EXPECT_EQ(devices[2].device_id, 0x0ABCDEF1u);
    EXPECT_STREQ(devices[2].device_name, "");  // the server does not know that IDCODE
    vji_unlock_chain(chain);
}

TEST_F(SimboardTool, ResetForgetsWhatTheDevicesHeld)
{
    VJI_CHAIN* chain = sample();
    ASSERT_EQ(vji_lock_chain(chain, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_scan_device_chain(chain), VJI_NO_ERROR);
    VJI_OPEN* zt1a = nullptr;
    // Index 0 is ZT1A. The chain is locked and scanned before the device is opened by index, then
    // unlocked before the device itself is locked for the shifts.
    ASSERT_EQ(vji_open_device(chain, 0, &zt1a, nullptr, 0, "Test"), VJI_NO_ERROR);
    ASSERT_EQ(vji_unlock_chain(chain), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock(zt1a, 0, VJI_PACK_NONE), VJI_NO_ERROR);
    ASSERT_EQ(vji_access_ir(zt1a, 0x00F, nullptr, 0), VJI_NO_ERROR);  // EXTEST
    // The lowest byte comes first: EF BE AD DE is the low half 0xDEADBEEF and 0D F0 FE CA the high
    // half 0xCAFEF00D, so the tool shows 0xCAFEF00DDEADBEEF.
    unsigned char pattern[8] = {0xEF, 0xBE, 0xAD, 0xDE, 0x0D, 0xF0, 0xFE, 0xCA};
    ASSERT_EQ(vji_access_dr(zt1a, 64, 0, 0, 64, pattern, 0, 0, nullptr), VJI_NO_ERROR);

    std::string output;
    // The device is still open here, so the reset must be refused. The "show" after the close
    // finds the pattern intact, which proves that the refused reset changed nothing.
    EXPECT_EQ(run("reset sample", output), 3);  // held by this program
    EXPECT_NE(output.find("in use"), std::string::npos) << output;
    ASSERT_EQ(vji_close_device(zt1a), VJI_NO_ERROR);

    ASSERT_EQ(run("show sample ZT1A", output), 0) << output;
    EXPECT_NE(output.find("boundary       0xCAFEF00DDEADBEEF (64 cells)"), std::string::npos) << output;
    EXPECT_NE(output.find("instruction    0x00F EXTEST"), std::string::npos) << output;
    ASSERT_EQ(run("reset sample", output), 0) << output;
    ASSERT_EQ(run("show sample ZT1A", output), 0) << output;
    EXPECT_NE(output.find("boundary       0x0000000000000000"), std::string::npos) << output;
    unsigned count = 0;
    // The chain was scanned before the reset, by this same process. Asking just for the count must
    // now say that a new scan is needed, not answer from the old one.
    EXPECT_EQ(vji_read_device_chain(chain, &count, nullptr, false), VJI_CHAIN_NOT_SCANNED);
}

// The sample board's cable is the machine's own: it reports itself fixed
// and cannot be removed. A listed cable that is gone from the list all the
// same (a store an earlier version left) is listed again by a reset of its
// board.
TEST_F(SimboardTool, TheBuiltInCableIsFixedAndAResetListsARemovedOneAgain)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv below may make the pointer from getenv invalid. An unset
    // variable is kept as an empty string.
    const std::string own_config = config ? config : "";
    // The store of removed cables moves into the test's own folder. Programs started by run()
    // inherit the variable, so tool and client work on the same store.
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    vji_test_reset();
    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware("1", &hardware, 0), VJI_NO_ERROR);
    EXPECT_NE(hardware.features & VJI_FEATURE_FIXED, 0u);
    // The fixed flag is added to the features the board file gives and must not replace them.
    EXPECT_NE(hardware.features & VJI_FEATURE_ACTIVE_SERIAL, 0u) << "the board file's features stay";
    EXPECT_EQ(vji_remove_hardware(hardware.chain_id), VJI_INVALID_ARGUMENT);

    // The client refuses to remove this cable, so the removal is written straight into the store.
    // With "sample" gone the list is empty, and place 1 finds nothing.
    ASSERT_TRUE(JTAGLINK_USER_STORE::update([](JTAGLINK_USER_STORE& store) {
        store.removed.push_back("sample");
        return true;
    }));
    vji_test_reset();
    EXPECT_EQ(vji_find_hardware("1", &hardware, 0), VJI_UNKNOWN_HARDWARE);
    std::string output;
    ASSERT_EQ(run("reset sample", output), 0) << output;
    // The store was changed by another process; the client starts afresh before it looks again.
    vji_test_reset();
    EXPECT_EQ(vji_find_hardware("1", &hardware, 0), VJI_NO_ERROR);
    // The reset must take the entry out of the store, not merely list the cable in spite of it.
    EXPECT_TRUE(JTAGLINK_USER_STORE::load().removed.empty());
    setenv("XDG_CONFIG_HOME", own_config.c_str(), 1);
}

TEST_F(SimboardTool, ADamagedStateFileIsNamedAndResetMendsIt)
{
    std::string output;
    // This run also has to leave the state file in place: the stream below opens with in and out,
    // which neither creates a file nor cuts it short.
    ASSERT_EQ(run("show sample", output), 0) << output;
    // The chain's state: a 64-byte region header, then the count of words kept.
    const std::string tap = (m_dir / "state" / "sample" / "tap.bin").string();
    {
        std::fstream file(tap, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file) << tap;
        // 2^40 words, about 1.1 million million, is far more than the file holds. Just the count
        // is overwritten and the header before it stays as it was; the end of the block closes the
        // file before the tool reads it.
        const uint64_t count = uint64_t(1) << 40;
        file.seekp(64);
        file.write(reinterpret_cast<const char*>(&count), sizeof(count));
    }
    EXPECT_EQ(run("show sample", output), 3);
    EXPECT_NE(output.find("the state file " + tap + " is damaged"), std::string::npos) << output;
    EXPECT_NE(output.find("\"simboard reset sample\""), std::string::npos) << output;
    ASSERT_EQ(run("reset sample", output), 0) << output;
    ASSERT_EQ(run("show sample", output), 0) << output;
    EXPECT_NE(output.find("controller in Test-Logic-Reset"), std::string::npos) << output;
}

// The soft-CPU system's flash keeps what one program run wrote: a second
// run verifies it, a third reads it back, and simboard reset erases it.
TEST_F(SimboardTool, AFlashProgrammedByOneRunIsVerifiedAndReadByTheNext)
{
    use_boards("softcpu_flashes");
    const std::string image = (m_dir / "img.srec").string(), back = (m_dir / "back.srec").string();
    // 0x13 counts 19 bytes: two of address, sixteen of data, one checksum. 0x13 plus the data's
    // sum 0x78 is 0x8B, whose complement is 0x74.
    const std::string record = "S1130000000102030405060708090A0B0C0D0E0F74";
    // The unnamed stream is closed at the end of the statement, so the image is complete on disk
    // before the programmer starts.
    std::ofstream(image) << record << "\nS9030000FC\n";
    const std::string pgm = std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm --ufp --cable=1 --base=200000 ";
    EXPECT_EQ(std::system((pgm + "--program " + image + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(std::system((pgm + "--verify " + image + " >/dev/null 2>&1").c_str()), 0);
    // Sixteen bytes from 0 are just what the record holds, so the file read back must contain the
    // same record, character for character.
    ASSERT_EQ(std::system((pgm + "--read-bytes=0+16 --read=" + back + " >/dev/null 2>&1").c_str()), 0);
    std::ifstream read_back(back);
    std::string text((std::istreambuf_iterator<char>(read_back)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(record), std::string::npos) << text;

    std::string output;
    ASSERT_EQ(run("reset softcpu_flashes", output), 0) << output;
    EXPECT_NE(std::system((pgm + "--verify " + image + " >/dev/null 2>&1").c_str()), 0) << "erased by the reset";
    // Every memory of the soft-CPU system is listed, the serial flash behind
    // its SPI controller too (erased: 2 MiB of 0xFF).
    ASSERT_EQ(run("show softcpu_flashes", output), 0) << output;
    EXPECT_NE(output.find("serial flash 0x300200 0x200000 bytes, CRC-32 0x9A4109E5"), std::string::npos) << output;
}

// A list with an entry that gives no board shows the others, names the
// entry and fails.
TEST_F(SimboardTool, AListWithAnEntryThatIsNoBoardFails)
{
    // A colon separates the entries. /dev/zero has no end, so it has to be refused for what it is,
    // not read through.
    use_boards("sample:/dev/zero");
    std::string output;
    EXPECT_EQ(run("list", output), 3);
    EXPECT_NE(output.find("sample"), std::string::npos) << output;
    EXPECT_NE(output.find("/dev/zero: not a board: /dev/zero is a device"), std::string::npos) << output;
    use_boards("sample");
    EXPECT_EQ(run("list", output), 0) << output;
}

// A board file copied from a built-in board keeps its name: both would keep
// one state, so programming one cable would change what the other holds.
// The list and every command refuse the pair naming both entries; a copy
// renamed, board and cable, lists beside the original.
TEST_F(SimboardTool, TwoBoardsOfOneNameAreRefusedNamingBoth)
{
    std::ifstream original(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/sample.json");
    std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    const std::string copy = (m_dir / "own.json").string();
    std::ofstream(copy) << text;
    // The message must give the entries as they stand in the list, a built-in name and a path,
    // since the board name is the same for both.
    const std::string both = "two boards named sample, \"sample\" and \"" + copy + "\", which would share one state";
    use_boards("sample:" + copy);
    // Commands that only read are refused like those that change state, and "fault" and "reset"
    // must not touch the state the two would share.
    for (const char* command : {"list", "show sample", "fault sample ZT1A tdo_stuck", "reset sample"})
    {
        std::string output;
        EXPECT_EQ(run(command, output), 3) << command;
        EXPECT_NE(output.find(both), std::string::npos) << command << ": " << output;
    }
    // The same entry listed twice is a clash as well, without any copied file.
    use_boards("sample:sample");
    std::string output;
    EXPECT_EQ(run("list", output), 3) << output;

    // The quotes belong to the match: "sample" with them is 8 characters. Both texts must occur in
    // the file, as replace throws when find gives npos.
    text.replace(text.find("\"sample\""), 8, "\"own\"");
    text.replace(text.find("USB-0"), 5, "USB-9");
    // Opening for output empties the file first; the new text is shorter, and a tail of the old
    // one would spoil the JSON.
    std::ofstream(copy) << text;
    use_boards("sample:" + copy);
    EXPECT_EQ(run("list", output), 0) << output;
    EXPECT_NE(output.find("own: ByteLancer II [USB-9]"), std::string::npos) << output;
}

TEST_F(SimboardTool, RefusesWhatItCannotDo)
{
    // Status 2 is a command line of the wrong shape, answered with the usage; 3 is a well-formed
    // command that can't be carried out. Several numbers sit just past a width: 4294967297 is 2^32
    // + 1 and would wrap to rail 1 in 32 bits, and 0x1FFFFFFFF needs 33 bits.
    const struct
    {
        const char* arguments;
        int status;
        // A part of the output, not the whole. An empty text is found in any output, so those rows
        // check the status alone.
        const char* says;
    } cases[] = {
        {"", 2, "Usage: simboard"},
        {"fault sample", 2, "Usage: simboard"},
        {"show", 2, "Usage: simboard"},
        {"melt sample", 2, "Usage: simboard"},
        {"show no_such_board", 3, "no_such_board"},
        {"fault sample ZT1A melt", 3, "no fault switch \"melt\""},
        {"fault sample 9 tdo_stuck", 3, "no 9 on sample"},
        {"clear sample active_serial", 0, ""},
        {"clear sample ZT1A melt", 3, "no fault switch \"melt\""},
        // A value the model cannot read would leave the fault off while show says it is on.
        {"fault sample ZT1A wrong_idcode banana", 3, "\"wrong_idcode\" does not take \"banana\""},
        {"fault sample ZT1A wrong_idcode 0x1FFFFFFFF", 3, "does not take \"0x1FFFFFFFF\""},
        {"fault sample ZT1A stream_cut 12abc", 3, "\"stream_cut\" does not take \"12abc\""},
        {"fault sample ZT1A tdo_stuck sideways", 3, "\"tdo_stuck\" does not take \"sideways\""},
        {"fault sample ZT1A idcode_flip 99999999999999999999999", 3, "does not take"},
        {"fault sample active_serial as_flipped_bit -1", 3, "\"as_flipped_bit\" does not take \"-1\""},
        {"fault sample ZT1A tdo_stuck off", 0, ""},
        {"fault rendal 1 silicon_code 0x107128AE1", 3, "\"silicon_code\" does not take \"0x107128AE1\""},
        {"fault brelkii 1 stuck_bit bit5", 3, "\"stuck_bit\" does not take \"bit5\""},
        {"fault socket_unit active_serial stuck_block third", 3, "\"stuck_block\" does not take \"third\""},
        {"fault sample cable as_command_fails 0x1FF", 3, "\"as_command_fails\" does not take \"0x1FF\""},
        {"fault softcpu active_serial melt", 3, "no active_serial on softcpu"},
        {"dump sample", 2, "Usage: simboard"},
        {"dump sfl /nonexistent/flash.bin", 3, "cannot write /nonexistent/flash.bin"},
        {"dump sfl flash.bin 2", 3, "sfl has 1 serial flash(es), no flash 2"},
        {"dump sfl flash.bin first", 3, "no flash first (flashes count from 1)"},
        {"dump softcpu flash.bin", 3, "softcpu has 0 serial flash(es), no flash 1"},
        {"power pltv_rig 4294967297 2.5", 3, "no rail 4294967297 at 2.5 V (rails 1 to 7)"},
        {"power pltv_rig +1 2.5", 3, "no rail +1 at 2.5 V (rails 1 to 7)"},
        {"power pltv_rig board", 3, "power BOARD board takes \"off\" or \"on\""},
        {"power pltv_rig board sideways", 3, "power BOARD board takes \"off\" or \"on\""},
        // A count past 64 bits would be the largest one: a fault that never comes.
        {"fault pltv_rig 1 nstatus_low_at_clock 99999999999999999999999", 3,
         "\"nstatus_low_at_clock\" does not take \"99999999999999999999999\""},
        {"fault pltv_rig 1 nstatus_low_at_clock +1000", 3, "does not take \"+1000\""},
    };
    for (const auto& c : cases)
    {
        std::string output;
        // EXPECT lets the remaining rows run after a failure, and the arguments printed with it
        // tell which row failed.
        EXPECT_EQ(run(c.arguments, output), c.status) << c.arguments;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.arguments << ": " << output;
    }
}

}  // namespace
