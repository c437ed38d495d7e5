// Cables, device records, hardware parameters and the answers to calls that
// cannot be done.
#include "jtaglink_fixture.h"

#include "settings.h"

#include <cstring>

namespace {

using JtaglinkCables = JTAGLINK_FIXTURE;
using JtaglinkChain = JTAGLINK_FIXTURE;
using JtaglinkErrors = JTAGLINK_FIXTURE;

// Two boards are listed and one table goes through the lookup by string; the unsigned lookups
// after it show that a persistent id and a place in the list are both accepted. With two cables
// present an empty name is ambiguous, so it answers VJI_MULTIPLE_HARDWARE and does not settle for
// the first.
TEST_F(JtaglinkCables, CablesAreFoundByPrintedNameTypePortPlaceOrId)
{
    // The order of the entries matters: the three-device board comes first, which makes USB-0
    // number 1 and the network cable number 2 in the rows below.
    use_boards(m_three + ":" + write_board("net.json", jtaglink_network_board));
    const struct
    {
        const char* name;
        VJI_ERROR expected;
        const char* port;
    } cases[] = {
        {"ByteLancer II [USB-0]", VJI_NO_ERROR, "USB-0"},
        {"bytelancer ii", VJI_NO_ERROR, "USB-0"},
        {" USB-0 ", VJI_NO_ERROR, "USB-0"},
        {"1", VJI_NO_ERROR, "USB-0"},
        {"2", VJI_NO_ERROR, "10.0.0.5"},
        {"EthernetLancer on lab [10.0.0.5]", VJI_NO_ERROR, "10.0.0.5"},
        {"", VJI_MULTIPLE_HARDWARE, nullptr},
        {"3", VJI_UNKNOWN_HARDWARE, nullptr},
        {"ByteLancer II [USB-1]", VJI_UNKNOWN_HARDWARE, nullptr},
    };
    for (const auto& c : cases)
    {
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware(c.name, &hardware, 5000), c.expected) << c.name;
        // Rows that expect a failure carry a null port, so the record is looked at only where the
        // lookup should have filled it.
        if (c.port)
        {
            EXPECT_STREQ(hardware.port, c.port) << c.name;
        }
    }

    VJI_HARDWARE usb{}, net{};
    ASSERT_EQ(vji_find_hardware(7u, &usb, 0), VJI_NO_ERROR);  // the board file's id
    EXPECT_STREQ(usb.hw_name, "ByteLancer II");
    EXPECT_EQ(usb.server, nullptr);
    EXPECT_EQ(usb.features, 0x2000u);
    ASSERT_EQ(vji_find_hardware(2u, &net, 0), VJI_NO_ERROR);  // its place in the list
    EXPECT_STREQ(net.server, "lab");
    EXPECT_EQ(vji_find_hardware(99u, &net, 0), VJI_UNKNOWN_HARDWARE);

    char name[128];
    ASSERT_EQ(vji_print_hardware_name(usb.chain_id, name, sizeof(name)), VJI_NO_ERROR);
    EXPECT_STREQ(name, "ByteLancer II [USB-0]");
    ASSERT_EQ(vji_print_hardware_name(net.chain_id, name, sizeof(name)), VJI_NO_ERROR);
    EXPECT_STREQ(name, "EthernetLancer on lab [10.0.0.5]");
    char short_buffer[8];
    ASSERT_EQ(vji_print_hardware_name(net.chain_id, short_buffer, sizeof(short_buffer)), VJI_NO_ERROR);
    EXPECT_STREQ(short_buffer, "Etherne");
}

TEST_F(JtaglinkCables, WithNoListTheBuiltInSampleBoardIsThere)
{
    // The client keeps its hardware list between calls. Without this reset the list made from the
    // fixture's boards would still answer after the variable is gone.
    vji_test_reset();
    unsetenv("ZENTREL_SIM_BOARDS");
    VJI_HARDWARE hardware{};
    // An empty name is enough here because one cable is listed; with two the same call is
    // ambiguous.
    ASSERT_EQ(vji_find_hardware("", &hardware, 5000), VJI_NO_ERROR);
    char name[128];
    vji_print_hardware_name(hardware.chain_id, name, sizeof(name));
    EXPECT_STREQ(name, "ByteLancer II [USB-0]");
    // The board file's active-serial bit; a built-in board's cable is fixed.
    EXPECT_EQ(hardware.features, 0x2000u | VJI_FEATURE_FIXED);
    ASSERT_EQ(vji_lock_chain(hardware.chain_id, 10000), VJI_NO_ERROR);
    unsigned count = 0;
    // A null record array turns the call into a question for the size: the expected answer is
    // VJI_BUFFER_TOO_SMALL with the needed count, here 3.
    EXPECT_EQ(vji_read_device_chain(hardware.chain_id, &count, nullptr, true), VJI_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    vji_unlock_chain(hardware.chain_id);
}

TEST_F(JtaglinkCables, TheSettingNamesTheBoardsWhenTheEnvironmentDoesNot)
{
    vji_test_reset();
    unsetenv("ZENTREL_SIM_BOARDS");
    CFG_TEST_OVERRIDE settings;
    // A board file and a built-in board's name may stand in one list, separated by ':', and both
    // become cables; that is why the empty name below is ambiguous.
    settings.set("ZENTREL_SIM_BOARDS", write_board("net.json", jtaglink_network_board) + ":socket_unit");
    VJI_HARDWARE hardware{};
    EXPECT_EQ(vji_find_hardware("", &hardware, 0), VJI_MULTIPLE_HARDWARE);
    ASSERT_EQ(vji_find_hardware("MasterLancer", &hardware, 0), VJI_NO_ERROR);
    EXPECT_EQ(hardware.features, 0x400u | VJI_FEATURE_FIXED);  // the built-in in-socket unit
    // The sample board's cable is not found: a list from the setting takes the place of the sample
    // board and is not added to it.
    EXPECT_EQ(vji_find_hardware("ByteLancer II", &hardware, 0), VJI_UNKNOWN_HARDWARE);
    // Drops the list made from this setting, so that the next test in the process does not find
    // these cables.
    vji_test_reset();
}

// Follows the two-step protocol of the read call: count is the room on the way in and the number
// of devices on the way out. It also shows which mix of lock, earlier scan and auto-scan flag lets
// a read succeed.
TEST_F(JtaglinkChain, ReadingAnswersTheCountFirstThenTheRecords)
{
    VJI_CHAIN* chain = find();
    unsigned count = 0;
    // Never scanned, and the chain is not held: it must be scanned first.
    EXPECT_EQ(vji_read_device_chain(chain, &count, nullptr, true), VJI_CHAIN_NOT_SCANNED);
    ASSERT_EQ(vji_lock_chain(chain, 10000), VJI_NO_ERROR);
    // The lock alone is not enough: with the auto-scan flag false a chain that was never scanned
    // stays unscanned.
    EXPECT_EQ(vji_read_device_chain(chain, &count, nullptr, false), VJI_CHAIN_NOT_SCANNED);
    // Held, with auto-scan: scanned on the spot.
    EXPECT_EQ(vji_read_device_chain(chain, &count, nullptr, true), VJI_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    VJI_DEVICE devices[3] = {};
    // Room for two of three devices is refused like no room at all, and count is raised to 3. The
    // next read passes that same variable on as its room, so it succeeds without being set again.
    count = 2;
    EXPECT_EQ(vji_read_device_chain(chain, &count, devices, true), VJI_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(vji_read_device_chain(chain, &count, devices, true), VJI_NO_ERROR);
    EXPECT_EQ(vji_unlock_chain(chain), VJI_NO_ERROR);

    // The lengths add up to 22 bits. With 10 and 8 known from the two IDCODEs, 4 are left for the
    // device in the middle.
    const struct
    {
        unsigned id;
        unsigned ir;
        const char* name;
    } expected[] = {{0x020B1EFD, 10, "ZT1A"}, {0, 4, ""}, {0x0C0D4EFD, 8, "ZS3C"}};
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_EQ(devices[i].device_id, expected[i].id) << i;
        // NOID has no IDCODE; its length is what is left of the total.
        EXPECT_EQ(devices[i].instruction_length, expected[i].ir) << i;
        EXPECT_STREQ(devices[i].device_name, expected[i].name) << i;
    }

    // The next program run finds the scan without scanning.
    use_boards(m_three);
    chain = find();
    count = 0;
    // Neither a lock nor the auto-scan flag is used, so a count of 3 can only come from the scan
    // result that the earlier run stored.
    EXPECT_EQ(vji_read_device_chain(chain, &count, nullptr, false), VJI_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
}

TEST_F(JtaglinkChain, DevicesWithoutIdcodeAreDefinedOnceByTheirPosition)
{
    // A and B have no IDCODE and C has one. Of 6 + 5 + 8 = 19 bits only C's 8 are known, and the
    // other 11 could be split between A and B in many ways, so both lengths must read 0 until they
    // are defined.
    use_boards(write_board("two.json", R"({
      "cable": {"name": "ByteLancer II", "port": "USB-0"},
      "devices": [{"name": "A", "ir_length": 6}, {"name": "B", "ir_length": 5},
                  {"name": "C", "idcode": "0x0C0D4EFD", "ir_length": 8}]})"));
    VJI_CHAIN* chain = find();
    scan(chain);
    VJI_DEVICE devices[3] = {};
    unsigned count = 3;
    ASSERT_EQ(vji_read_device_chain(chain, &count, devices, false), VJI_NO_ERROR);
    EXPECT_EQ(devices[0].instruction_length, 0);  // two unknown lengths: no guess
    EXPECT_EQ(devices[1].instruction_length, 0);

    // A device handle cannot pad while a length is unknown.
    VJI_OPEN* c = open_device(chain, 2);
    // The lock succeeds although lengths are missing; the refusal comes from the instruction scan,
    // which needs every length to pad the other devices.
    ASSERT_EQ(vji_lock(c, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
    unsigned capture = 0;
    EXPECT_EQ(vji_access_ir(c, 0x10, &capture, 0), VJI_BAD_JTAG_CHAIN);

    VJI_DEVICE a = {0, 0, 6, 0, "A"};
    VJI_DEVICE b = {0, 0, 5, 0, "B"};
    // Starts from a value that is not the answer, so the 0 below proves that the call wrote the
    // count.
    unsigned local = 7;
    EXPECT_EQ(vji_get_local_zentrel_devices(&local, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(local, 0u);
    EXPECT_EQ(vji_define_device(chain, 0, &a), VJI_NO_ERROR);
    EXPECT_EQ(vji_define_device(chain, 0, &a), VJI_ALREADY_DEFINED);
    EXPECT_EQ(vji_define_device(chain, 2, &a), VJI_ALREADY_DEFINED);  // known by its IDCODE
    // Positions run from 0 to 2 in this chain, so 3 lies one past the end.
    EXPECT_EQ(vji_define_device(chain, 3, &a), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_define_device(chain, 1, &b), VJI_NO_ERROR);
    // The server lists what it was told.
    EXPECT_EQ(vji_get_local_zentrel_devices(&local, nullptr), VJI_BUFFER_TOO_SMALL);
    ASSERT_EQ(local, 2u);
    VJI_DEVICE told[2] = {};
    ASSERT_EQ(vji_get_local_zentrel_devices(&local, told), VJI_NO_ERROR);
    EXPECT_STREQ(told[1].device_name, "B");
    EXPECT_EQ(told[1].instruction_length, 5);
    // The handle opened before the definitions works now without being opened again, because the
    // lengths are looked up when a scan is planned.
    EXPECT_EQ(vji_access_ir(c, 0x10, &capture, 0), VJI_NO_ERROR);
    // IEEE 1149.1 has a captured instruction register end in the bits 01. With the padding off by
    // a bit, bits of a neighbour would be read here.
    EXPECT_EQ(capture, 1u);
    vji_close_device(c);

    // Definitions outlive a new scan of the same chain.
    scan(chain);
    ASSERT_EQ(vji_read_device_chain(chain, &count, devices, false), VJI_NO_ERROR);
    EXPECT_EQ(devices[0].instruction_length, 6);
    EXPECT_STREQ(devices[1].device_name, "B");
}

// A one-bit TAP the server knows but does not list: left out of the list
// and of device positions, given with its flag to the scan queue, and
// padded with its bypass bit in device scans.
TEST_F(JtaglinkChain, AnUnlistedTapIsSkippedByPositionsButNotByScans)
{
    // The chain holds A, HID, B and C. Listed positions are A 0, B 1 and C 2, while among the TAPs
    // B is 2 and C is 3; the test uses both countings.
    use_boards(write_board("unlisted.json", R"({
      "cable": {"name": "ByteLancer II", "port": "USB-0"},
      "devices": [{"name": "A", "ir_length": 6}, {"name": "HID", "ir_length": 1, "server_lists": false},
                  {"name": "B", "ir_length": 5}, {"name": "C", "idcode": "0x0C0D4EFD", "ir_length": 8,
                                                   "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10"}}]})"));
    VJI_CHAIN* chain = find();
    scan(chain);
    const VJI_DEVICE b = {0, 0, 5, 0, "B"};
    EXPECT_EQ(vji_define_device(chain, 1, &b), VJI_NO_ERROR);
    // Position 3 would exist if HID were counted, so the refusal shows that only three positions
    // are open to callers.
    EXPECT_EQ(vji_define_device(chain, 3, &b), VJI_INVALID_ARGUMENT);
    const VJI_DEVICE a = {0, 0, 6, 0, "A"};
    EXPECT_EQ(vji_define_device(chain, 0, &a), VJI_NO_ERROR);
    // Room for four, because the same array later takes the records of all TAPs, HID included.
    VJI_DEVICE devices[4] = {};
    unsigned count = 4;
    ASSERT_EQ(vji_read_device_chain(chain, &count, devices, false), VJI_NO_ERROR);
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(devices[1].device_name, "B");
    EXPECT_EQ(devices[1].instruction_length, 5);

    bool unlisted[4] = {};
    count = 0;
    EXPECT_EQ(vji_read_chain_taps(chain, &count, nullptr, nullptr, false), VJI_BUFFER_TOO_SMALL);
    ASSERT_EQ(count, 4u);
    // Records without room for the flags are refused: the caller could not tell the unlisted TAP
    // from a device with a position.
    EXPECT_EQ(vji_read_chain_taps(chain, &count, devices, nullptr, false), VJI_INVALID_ARGUMENT);
    ASSERT_EQ(vji_read_chain_taps(chain, &count, devices, unlisted, false), VJI_NO_ERROR);
    EXPECT_STREQ(devices[1].device_name, "HID");
    EXPECT_EQ(devices[1].instruction_length, 1);
    EXPECT_EQ(std::vector<bool>(unlisted, unlisted + 4), std::vector<bool>({false, true, false, false}));

    // Position 2 is C: its IDCODE comes back through the bypass bits of HID and B.
    VJI_OPEN* c = open_device(chain, 2);
    // With VJI_PACK_NONE each scan runs before its call returns, so nothing waits in a queue when
    // the captured bytes are compared.
    ASSERT_EQ(vji_lock(c, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    unsigned capture = 0;
    EXPECT_EQ(vji_access_ir(c, 0x10, &capture, 0), VJI_NO_ERROR);
    unsigned char id[4] = {};
    EXPECT_EQ(vji_access_dr(c, 32, 0, 0, 0, nullptr, 0, 32, id), VJI_NO_ERROR);
    // The first bit shifted out is bit 0 of the IDCODE, so the lowest byte comes first. The top
    // byte is made unsigned before its shift by 24, which in a signed int could reach the sign
    // bit.
    EXPECT_EQ(id[0] | id[1] << 8 | id[2] << 16 | unsigned(id[3]) << 24, 0x0C0D4EFDu);
    vji_close_device(c);
}

TEST_F(JtaglinkChain, HardwareParametersAreKeptWithTheCable)
{
    use_boards(m_three + ":" + write_board("net.json", jtaglink_network_board));
    VJI_CHAIN* usb = find("1");
    VJI_CHAIN* net = find("2");
    unsigned value = 0;
    EXPECT_EQ(vji_get_parameter(usb, "JtagClock", &value), VJI_NO_ERROR);
    EXPECT_EQ(value, 24000000u);
    // Reading a parameter needs no lock, as the line before shows, but setting one does.
    EXPECT_EQ(vji_set_parameter(usb, "JtagClock", 20000000), VJI_NOT_LOCKED);
    ASSERT_EQ(vji_lock_chain(usb, 10000), VJI_NO_ERROR);
    // Each row sets a value and reads it back on the same cable, so the rows depend on their
    // order: the refused clock of 0 reads 6000000 because the row before left it there. The
    // auto-adjust parameter works as a flag, so 5 reads back as 1.
    const struct
    {
        const char* name;
        unsigned set;
        VJI_ERROR set_result;
        unsigned read;
    } cases[] = {
        {"JtagClock", 20000000, VJI_NO_ERROR, 12000000},  // the fastest the cable has below
        {"JtagClock", 1000, VJI_NO_ERROR, 6000000},       // its slowest
        {"JtagClock", 0, VJI_INVALID_ARGUMENT, 6000000},
        {"JtagClockAutoAdjust", 5, VJI_NO_ERROR, 1},
        {"Set_TCK_Frequency_KHz", 800, VJI_NO_ERROR, 800},
        {"Set_TCK_Frequency_Control", 1, VJI_NO_ERROR, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(vji_set_parameter(usb, c.name, c.set), c.set_result) << c.name;
        EXPECT_EQ(vji_get_parameter(usb, c.name, &value), VJI_NO_ERROR) << c.name;
        EXPECT_EQ(value, c.read) << c.name;
    }
    EXPECT_EQ(vji_get_parameter(usb, "MaxShiftLen", &value), VJI_NOT_SUPPORTED);
    EXPECT_EQ(vji_set_parameter(usb, "MaxShiftLen", 10), VJI_NOT_SUPPORTED);
    EXPECT_EQ(vji_get_parameter(usb, "7", &value), VJI_NOT_SUPPORTED);
    EXPECT_EQ(vji_get_parameter(usb, "Bogus", &value), VJI_NOT_SUPPORTED);
    // Auto-adjust sets the clock to the fastest the chain takes at a scan.
    EXPECT_EQ(vji_scan_device_chain(usb), VJI_NO_ERROR);
    EXPECT_EQ(vji_get_parameter(usb, "JtagClock", &value), VJI_NO_ERROR);
    EXPECT_EQ(value, 12000000u);
    vji_unlock_chain(usb);

    // The same name that the USB cable refuses is answered here: which parameters exist depends on
    // the cable, not on the client.
    EXPECT_EQ(vji_get_parameter(net, "MaxShiftLen", &value), VJI_NO_ERROR);
    EXPECT_EQ(value, 4096u);
    EXPECT_EQ(vji_get_parameter(net, "Set_TCK_Frequency_KHz", &value), VJI_NOT_SUPPORTED);

    // Kept for the next program run.
    use_boards(m_three);
    EXPECT_EQ(vji_get_parameter(find(), "Set_TCK_Frequency_KHz", &value), VJI_NO_ERROR);
    EXPECT_EQ(value, 800u);
}

// Goes through the refusals in the order a program would meet them: before a scan, without a lock,
// with bad arguments under a lock, after closing, and on a cable that lacks a feature.
TEST_F(JtaglinkErrors, CallsThatCannotBeDoneSayWhy)
{
    VJI_CHAIN* chain = find();
    VJI_OPEN* open = nullptr;
    VJI_CLAIM claim = {VJI_CLAIM_INSTRUCTION, ZT1A_USER0};
    EXPECT_EQ(vji_open_device(chain, 0, &open, &claim, 1, "Test"), VJI_CHAIN_NOT_SCANNED);
    scan(chain);
    EXPECT_EQ(vji_open_device(chain, 3, &open, &claim, 1, "Test"), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_open_device(chain, 0, nullptr, &claim, 1, "Test"), VJI_INVALID_ARGUMENT);

    // Claims one instruction. An open with claims may load just those and BYPASS, which the EXTEST
    // and 0x3FF calls below tell apart.
    VJI_OPEN* device = open_device(chain, 0, {ZT1A_USER0});
    unsigned capture = 0;
    unsigned char bits[8] = {};
    EXPECT_EQ(vji_access_ir(device, ZT1A_USER0, &capture, 0), VJI_NOT_LOCKED);
    EXPECT_EQ(vji_run_test_idle(device, 10), VJI_NOT_LOCKED);
    EXPECT_EQ(vji_unlock(device), VJI_NOT_LOCKED);
    EXPECT_EQ(vji_unlock_chain(chain), VJI_NOT_LOCKED);
    ASSERT_EQ(vji_lock(device, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
    EXPECT_EQ(vji_access_ir(device, ZT1A_EXTEST, &capture, 0), VJI_INSTRUCTION_NOT_CLAIMED);
    // ZT1A has a 10-bit instruction register, so ten ones, 0x3FF, are its BYPASS; 0x7FF on the
    // next line needs an eleventh bit and does not fit.
    EXPECT_EQ(vji_access_ir(device, 0x3FF, &capture, 0), VJI_NO_ERROR);  // BYPASS needs no claim
    EXPECT_EQ(vji_access_ir(device, 0x7FF, &capture, 0), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_access_ir(device, 9, bits, nullptr, 0), VJI_INVALID_ARGUMENT);  // not the IR length
    // Writing 8 bits from offset 4 would end at bit 12 of an 8-bit register.
    EXPECT_EQ(vji_access_dr(device, 8, 0, 4, 8, bits, 0, 0, nullptr), VJI_INVALID_ARGUMENT);
    // Eight bits are to be read with no buffer to take them.
    EXPECT_EQ(vji_access_dr(device, 8, 0, 0, 0, nullptr, 0, 8, nullptr), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_lock(device, 1000, 7), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_active_serial_command(device, 8, bits, 0, nullptr), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_close_device(device), VJI_NO_ERROR);

    // Closed handles and made-up pointers are not dereferenced.
    VJI_OPEN* forged = reinterpret_cast<VJI_OPEN*>(bits);
    EXPECT_EQ(vji_lock(device, 1000, VJI_PACK_STREAM), VJI_BAD_HANDLE);
    EXPECT_EQ(vji_access_ir(forged, 1, &capture, 0), VJI_BAD_HANDLE);
    EXPECT_EQ(vji_close_device(device), VJI_BAD_HANDLE);
    EXPECT_EQ(vji_lock_chain(reinterpret_cast<VJI_CHAIN*>(bits), 0), VJI_BAD_HANDLE);
    EXPECT_EQ(vji_find_hardware("1", nullptr, 0), VJI_INVALID_ARGUMENT);

    // Active serial needs a cable that has it.
    use_boards(write_board("net.json", jtaglink_network_board));
    EXPECT_EQ(vji_open_entire_device_chain(find(), &open, VJI_CHAIN_ACTIVE_SERIAL, "Test"), VJI_NOT_SUPPORTED);
    EXPECT_EQ(vji_open_entire_device_chain(find(), &open, 9, "Test"), VJI_INVALID_ARGUMENT);
}

// Sets one fault for each row on the stored board and expects the lock and the scan to give the
// same code.
TEST_F(JtaglinkErrors, CableFaultsAnswerAsTheServerWould)
{
    const struct
    {
        const char* fault;
        VJI_ERROR code;
    } cases[] = {{"disconnected", VJI_HARDWARE_NOT_CONNECTED},
                 {"disabled", VJI_HARDWARE_DISABLED},
                 {"port_in_use", VJI_PORT_IN_USE},
                 {"server_down", VJI_NET_DOWN}};
    for (const auto& c : cases)
    {
        {
            // The board object lives for this block only, so the client reaches the fault through
            // the stored state and not through a shared object.
            std::unique_ptr<SIM_BOARD> board = inspect(jtaglink_three_devices, "three");
            std::string error;
            // Faults outlive the row that set them. The client reports the first one its table
            // knows, so a fault left from the row before could hide this row's.
            board->clear_faults(-1, "", error);
            ASSERT_TRUE(board->set_fault(-1, c.fault, "1", error)) << error;
        }
        VJI_CHAIN* chain = find();
        EXPECT_EQ(vji_lock_chain(chain, 10000), c.code) << c.fault;
        // The lock has just failed, yet the cable's fault is the expected answer and not
        // VJI_NOT_LOCKED.
        EXPECT_EQ(vji_scan_device_chain(chain), c.code) << c.fault;
    }
}

}  // namespace
