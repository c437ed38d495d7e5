// A fixture for the engine's tests on simulated boards: a state folder of
// the test's own, the virtual clock, the passive-serial board of three
// FPGAs (sim/boards/passive_serial.json) or board files written by the
// test, an engine with the board's cable selected, and a test family over
// the chain elements of the board's devices.
#pragma once

#include "pgme_jtag_algorithm.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The JTAG family of the tests: its devices take part when their
// operation mask shares a bit with the operation's.
class TEST_JTAG_FAMILY : public PGME_JTAG_ALGORITHM
{
public:
    TEST_JTAG_FAMILY(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* chain, VJI_CHAIN* vji_chain, bool quiet = false);
    void set_active_device(unsigned index, unsigned mask) override;
    using PGME_ALGORITHM::is_active;
    VJI_OPEN** open_ids() { return m_open_ids; }
};

class PGME_SIM_FIXTURE : public ZENTREL_SIM_TEST
{
protected:
    PGME_SIM_FIXTURE() : ZENTREL_SIM_TEST("pgme_", "passive_serial") {}
    void SetUp() override;

    // Writes a board file into the test's folder and makes the hardware
    // list that file alone.
    void use_board(const std::string& text);
    // The elements of these database devices, positions 0 to n - 1.
    void make_chain(const std::vector<std::string>& devices, unsigned mask = 0x1);
    // Bits the device's programming log (or configuration region) holds.
    std::vector<uint8_t> region(const std::string& board, unsigned index, const std::string& device,
                                const std::string& name, uint64_t& bits) const;
    // The bits as a text of 0 and 1, bit 0 first.
    static std::string bit_text(const uint8_t* bits, uint64_t first, uint64_t count);

    PGME_PROGRAMMER m_engine;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> m_owned;
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
};

// The passive-serial board's cable id and chain (ZD5A20, ZN1F40, ZO2G60 in
// the database: IR 10, IDCODE 0x006, ISC_PROGRAM 0x002).
constexpr unsigned PS_BOARD_ID = 11;
extern const std::vector<std::string> ps_board_devices;
