// A fixture for the rig engine's tests on the simulated rig: the shared
// simulated-board fixture (a folder and board state of the test's own, the
// virtual clock for this process and the programs it starts) on the rig's
// two cables (sim/boards/pltv_rig.json, cable 51, and pltv_duts.json,
// cable 52) or board files written by the test, and a peer process to
// contend with.
#pragma once

#include "jtaglink.h"
#include "pgmd_pltv_engine.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

const unsigned rig_id = 51;
const unsigned duts_id = 52;
const char* const rig_name = "ByteLancer II [USB-5]";
const char* const duts_name = "ByteLancer II [USB-6]";
// The IDCODEs of the rig's FPGA and of the three DUTs of pltv_duts.
const unsigned rig_idcode = 0x02E0FEFD;
const unsigned dut_idcodes[3] = {0x02E11EFD, 0x02E21EFD, 0x02E31EFD};
// The rig's default image of the build's sample data.
const std::string rig_image =
    std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/pellam_trelvin_simple_default_image.sof";

class PGMD_RIG_FIXTURE : public ZENTREL_SIM_TEST
{
protected:
    PGMD_RIG_FIXTURE() : ZENTREL_SIM_TEST("pgmd_", "pltv_rig:pltv_duts") {}
    void SetUp() override;

    // The built-in rig as a test finds it: the rig FPGA running its default
    // image and the DUTs of slots 0, 2 and 3 on the DUT chain at positions
    // 1 to 3 (the three DUTs of pltv_duts).
    static void ready_rig();
    // Both sides of the rig selected on an engine, with its rig record.
    static void select_both_sides(PGMD_PLTV_ENGINE& engine);
    // A board file of the test's own, name.json; its path.
    std::string write_board(const std::string& name, const std::string& text) const;
    // A line of the rig IP's state as the board tool shows it ("(no KEY)"
    // when there is none).
    static std::string rig_ip(const std::string& key);
    // What the board tool shows of a board, as another process sees it.
    static std::string board_text(const std::string& board);
    // Whether another process takes the first cable's chain lock at once.
    static bool other_process_takes_chain();
    // The rig with flash card 1 in slot 1 behind the rig design's parallel
    // flash loader (hub node 4, a 512-Mbit x16 CFI flash), as a board of the
    // test's own; the loader design reads page 1 of the card at byte
    // page1 (its page 0 at 0).
    void use_flash_card_rig(uint64_t page1 = 0x10000);
    // The rig FPGA's loader design (the rig IP and the loader) and the card's
    // content (page 0 the Halcor V's test design at 0, page 1 its compressed
    // test design at 0x10000, where the loader design reads them).
    void make_flash_card_files(const std::string& loader, const std::string& content);
    // The card programmed through zentrel_pgm's operation strings: the loader
    // design configured, then the content programmed and verified.
    static void program_flash_card(const std::string& loader, const std::string& content);
    // A program of the build's bin folder run without a shell; its exit status.
    static int run_program(const std::string& program, const std::vector<std::string>& words);

    std::string m_root;
};
