// A fixture for the client tests: the shared in-process one (a folder and
// board state of the test's own, the virtual clock, board files written for
// the test) with the three-device board, and a second process
// (jtaglink_test_peer) to contend with.
#pragma once

#include "jtaglink.h"
#include "jtaglink_peer.h"
#include "sim_board.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Three devices from the TDI end: ZT1A (IR 10, IDCODE, USERCODE 0xAAAA5555,
// 16 boundary cells, USER0 a 32-bit register, CONFIG a stream), NOID (IR 4,
// no IDCODE, USER an 8-bit register) and ZS3C (IR 8, IDCODE, 8 cells).
extern const char* const jtaglink_three_devices;
// A network cable with a shift-length limit of 4096 bits.
extern const char* const jtaglink_network_board;

// The opcodes of the three-device board.
enum : unsigned
{
    ZT1A_IDCODE = 0x006,
    ZT1A_USERCODE = 0x007,
    ZT1A_SAMPLE = 0x005,
    ZT1A_EXTEST = 0x00F,
    ZT1A_USER0 = 0x00C,
    ZT1A_CONFIG = 0x002,
    NOID_USER = 0x2,
    ZS3C_IDCODE = 0x10,
    ZS3C_USERCODE = 0x11
};

class JTAGLINK_FIXTURE : public ZENTREL_SIM_TEST
{
protected:
    JTAGLINK_FIXTURE() : ZENTREL_SIM_TEST("jtaglink_", "") {}
    // The hardware list is the three-device board (m_three).
    void SetUp() override;

    VJI_CHAIN* find(const char* name = "1");
    void scan(VJI_CHAIN* chain);
    VJI_OPEN* open_device(VJI_CHAIN* chain, unsigned position, const std::vector<unsigned>& claims = {});
    VJI_OPEN* open_chain(VJI_CHAIN* chain, unsigned type = VJI_CHAIN_JTAG);
    // The board as another process sees it, for checks of the device state
    // (the client must not hold it).
    std::unique_ptr<SIM_BOARD> inspect(const std::string& board_text, const std::string& name);
    std::string state_root() const { return m_dir.string(); }

    std::string m_three;
};


// Bits as a number (bit 0 first), for short captures.
uint64_t jtaglink_value(const unsigned char* bits, unsigned count);
