/*
 * Opens the hubs and nodes the tests work on, and gives them two other views of the same board:
 * raw scans through vji_*, and a board object loaded again by name with its device state as key
 * and value lines. open_hub supplies the handle that open_node needs, and state_line reads a board
 * that inspect returned. The helpers check with EXPECT, so after a failed call they still return
 * and the test goes on with what they got.
 */
#include "debughub_fixture.h"

#include "sim_board_list.h"

#include <cstdlib>

void DEBUGHUB_FIXTURE::TearDown()
{
    sld_test_reset();
    ZENTREL_SIM_TEST::TearDown();
}

void DEBUGHUB_FIXTURE::use_state(const std::string& folder) const
{
    ::setenv("ZENTREL_SIM_STATE", (m_dir / folder).c_str(), 1);
}

void DEBUGHUB_FIXTURE::forget_handles()
{
    sld_test_reset();
    vji_test_reset();
}

std::string DEBUGHUB_FIXTURE::hardware_name()
{
    char* name = nullptr;
    EXPECT_EQ(sld_get_hardware_name(HUB_BOARD_ID, &name), SLD_NO_ERROR);
    return name ? name : "";
}

SLD_HUB_HANDLE DEBUGHUB_FIXTURE::open_hub()
{
    std::string hardware = hardware_name();
    unsigned count = 0;
    char** devices = nullptr;
    EXPECT_EQ(sld_get_device(hardware.c_str(), &count, &devices), SLD_NO_ERROR);
    SLD_HUB_HANDLE hub = 0;
    // Without a listed device there is no devices[0] to open, and the caller gets handle 0.
    if (count)
    {
        EXPECT_EQ(sld_hub_open(hardware.c_str(), devices[0], &hub), SLD_NO_ERROR);
    }
    return hub;
}

SLD_NODE_HANDLE DEBUGHUB_FIXTURE::open_node(SLD_HUB_HANDLE hub, unsigned index, bool lock)
{
    SLD_NODE_HANDLE node = 0;
    EXPECT_EQ(sld_node_open(hub, index, &node), SLD_NO_ERROR);
    if (lock)
    {
        EXPECT_EQ(sld_node_lock_manual(node, 10000), SLD_NO_ERROR);
    }
    return node;
}

std::vector<uint32_t> DEBUGHUB_FIXTURE::raw_hub_words(size_t words)
{
    std::vector<uint32_t> result;
    VJI_HARDWARE hardware{};
    EXPECT_EQ(vji_find_hardware(HUB_BOARD_ID, &hardware, 0), VJI_NO_ERROR);
    VJI_OPEN* open = nullptr;
    EXPECT_EQ(vji_open_device(hardware.chain_id, 0, &open, nullptr, 0, "Raw reader"), VJI_NO_ERROR);
    EXPECT_EQ(vji_lock(open, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
    unsigned char zeros[4] = {};
    EXPECT_EQ(vji_access_ir(open, HUB_USER1, nullptr, 0), VJI_NO_ERROR);
    EXPECT_EQ(vji_access_dr(open, 32, 0, 0, 32, zeros, 0, 0, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(vji_access_ir(open, HUB_USER0, nullptr, 0), VJI_NO_ERROR);
    for (size_t w = 0; w < words; ++w)
    {
        uint32_t word = 0;
        for (unsigned k = 0; k < 8; ++k)
        {
            unsigned char nibble = 0;
            EXPECT_EQ(vji_access_dr(open, 4, VJI_DR_WAIT, 0, 4, zeros, 0, 4, &nibble), VJI_NO_ERROR);
            // A word arrives as eight 4-bit scans, lowest nibble first: nibble k lands at bit 4k,
            // so 6, 0, 0xE and then zeros give 0xE06.
            word |= uint32_t(nibble & 0xF) << (4 * k);
        }
        result.push_back(word);
    }
    EXPECT_EQ(vji_close_device(open), VJI_NO_ERROR);
    return result;
}

std::unique_ptr<SIM_BOARD> DEBUGHUB_FIXTURE::inspect()
{
    std::string error;
    std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load("hub", error);
    EXPECT_TRUE(board) << error;
    // A failed load is recorded and null goes back, so callers test the pointer before they use
    // it.
    if (board)
    {
        EXPECT_TRUE(board->acquire(0, "inspection"));
    }
    return board;
}

std::string DEBUGHUB_FIXTURE::state_line(SIM_BOARD& board, const std::string& what)
{
    SIM_STATE_LINES lines;
    board.device(0).describe_state(lines);
    for (const auto& [key, value] : lines)
        if (key == what)
            return value;
    // A missing key gives a text that names it, so a comparison with an expected value fails with
    // a readable message.
    return "(no line " + what + ")";
}
