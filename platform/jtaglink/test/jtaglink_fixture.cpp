/*
 * Supplies the boards and helpers that JTAG client tests share. SetUp writes the three-device
 * board and puts it in use; find then gives the chain that scan, open_device and open_chain take,
 * while inspect loads a board directly, without the client calls. Failed EXPECT checks do not stop
 * a helper, so a test can get a null pointer back along with the reported failure.
 */
#include "jtaglink_fixture.h"

#include "sim_bits.h"

// The instruction registers add up to 10 + 4 + 8 = 22 bits. The middle device has no idcode, and
// the chain's max_clock of 12000000 is half the cable's jtag_clock.
const char* const jtaglink_three_devices = R"({
  "name": "three",
  "cable": {"name": "ByteLancer II", "port": "USB-0", "features": "0x2000", "id": 7,
            "jtag_clock": 24000000, "clocks": [24000000, 12000000, 6000000], "tck_control": true},
  "chain": {"max_clock": 12000000},
  "devices": [
    {"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10, "usercode": "0xAAAA5555", "boundary_length": 16,
     "instructions": {"IDCODE": "0x006", "USERCODE": "0x007", "SAMPLE": "0x005", "EXTEST": "0x00F",
                      "USER0": {"code": "0x00C", "length": 32},
                      "CONFIG": {"code": "0x002", "stream": "config", "size": 1048576}}},
    {"name": "NOID", "ir_length": 4, "instructions": {"USER": {"code": "0x2", "length": 8}}},
    {"name": "ZS3C", "idcode": "0x0C0D4EFD", "ir_length": 8, "boundary_length": 8,
     "instructions": {"IDCODE": "0x10", "USERCODE": "0x11", "SAMPLE": "0x12", "EXTEST": "0x13"}}
  ]
})";

// The length of USER0, 8192, is twice the cable's max_shift_len of 4096.
const char* const jtaglink_network_board = R"({
  "name": "net",
  "cable": {"name": "EthernetLancer", "port": "10.0.0.5", "server": "lab", "max_shift_len": 4096,
            "jtag_clock": 6000000, "clocks": [6000000]},
  "devices": [{"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10,
               "instructions": {"USER0": {"code": "0x00C", "length": 8192}}}]
})";

void JTAGLINK_FIXTURE::SetUp()
{
    ZENTREL_SIM_TEST::SetUp();
    m_three = write_board("three.json", jtaglink_three_devices);
    use_boards(m_three);
}

VJI_CHAIN* JTAGLINK_FIXTURE::find(const char* name)
{
    VJI_HARDWARE hardware{};
    EXPECT_EQ(vji_find_hardware(name, &hardware, 5000), VJI_NO_ERROR) << name;
    return hardware.chain_id;
}

void JTAGLINK_FIXTURE::scan(VJI_CHAIN* chain)
{
    // ASSERT leaves the function when the lock fails, so no scan or unlock runs without it. The
    // scan is under EXPECT, so the unlock follows even a failed one.
    ASSERT_EQ(vji_lock_chain(chain, 10000), VJI_NO_ERROR);
    EXPECT_EQ(vji_scan_device_chain(chain), VJI_NO_ERROR);
    EXPECT_EQ(vji_unlock_chain(chain), VJI_NO_ERROR);
}

VJI_OPEN* JTAGLINK_FIXTURE::open_device(VJI_CHAIN* chain, unsigned position, const std::vector<unsigned>& claims)
{
    std::vector<VJI_CLAIM> list;
    for (unsigned value : claims)
        list.push_back({VJI_CLAIM_INSTRUCTION, value});
    VJI_OPEN* open = nullptr;
    EXPECT_EQ(vji_open_device(chain, position, &open, list.data(), unsigned(list.size()), "Jtaglink Test"),
              VJI_NO_ERROR);
    return open;
}

VJI_OPEN* JTAGLINK_FIXTURE::open_chain(VJI_CHAIN* chain, unsigned type)
{
    VJI_OPEN* open = nullptr;
    EXPECT_EQ(vji_open_entire_device_chain(chain, &open, type, "Jtaglink Test"), VJI_NO_ERROR);
    return open;
}

// Uses the state folder under the fixture's m_dir. The result is null when the load failed; a
// failed acquire is reported, but the board is still returned.
std::unique_ptr<SIM_BOARD> JTAGLINK_FIXTURE::inspect(const std::string& board_text, const std::string& name)
{
    std::string error;
    std::unique_ptr<SIM_BOARD> board = SIM_BOARD::load(board_text, name, (m_dir / "state").string(), error);
    EXPECT_TRUE(board) << error;
    if (board)
    {
        EXPECT_TRUE(board->acquire(0, "inspection"));
    }
    return board;
}

// Reads from bit 0 on; the result has room for 64 bits, so `count` must not exceed that.
uint64_t jtaglink_value(const unsigned char* bits, unsigned count)
{
    return sim_bits::to_value(bits, 0, count);
}
