// The progress of a speed-mode run over a 64 MiB image through the
// engine's progress callback: the percentages climb to 99 and end at 100
// (address * 100 overflows 32 bits from 43 MB on).
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Programs a simulated 64 MiB flash through the engine in this process and records each percentage
// the progress callback receives. The board, the .jic and the chain element are set up first, and
// the callback is registered before engage starts the run. The recorded values are checked once
// the engine is gone.
constexpr unsigned CABLE_ID = 64;
constexpr unsigned IMAGE_BYTES = 64u << 20;

// A global, because the callback receives only the percentage and has no argument through which to
// reach the test.
std::vector<unsigned> g_percents;

void record(unsigned percent)
{
    g_percents.push_back(percent);
}

class SflProgress : public ZENTREL_SIM_TEST
{
protected:
    SflProgress() : ZENTREL_SIM_TEST("sfl_progress_", "") {}
};

TEST_F(SflProgress, A64MiBImageReaches99And100Percent)
{
    ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    use_boards(write_board("big.json", R"({"name": "big", "cable": {"name": "ByteLancer II", "port": "USB-64", "id": 64},
        "devices": [{"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                     "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                     "hub": {"nodes": [{"kind": "sfl", "version": 3,
                                        "flash": {"size": "0x4000000", "id": "0xEF4020", "signature": "0"}}]}}]})"));
    // Data in the first and the last page only: the pages between sit out.
    std::vector<uint8_t> bytes(IMAGE_BYTES, 0xFF);
    std::fill(bytes.begin(), bytes.begin() + 256, 0x11);
    // Data in the last page makes the run reach the top addresses. At offset 67108608 the product
    // with 100, cut to 32 bits, would give 35 percent instead of 99.
    std::fill(bytes.end() - 256, bytes.end(), 0x22);
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_JIC);
    data.set_device_name("ZT1A");
    data.set_flash_device_name("ZS512");
    // The length is in bits: 67108864 * 8 = 536870912, which still fits in 32 bits.
    data.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(bytes.data(), IMAGE_BYTES * 8));
    const std::string file = (m_dir / "big.jic").string();
    ASSERT_TRUE(PGMIO_CONTAINER::write_file(file, data));
    {
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(CABLE_ID));
        engine.set_progress_func(&record);
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, false, false));
        element.set_child_operation_mask(PGM_OP_PROGRAM, 0);
        std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
        MSG_CAPTURE quiet;
        ASSERT_TRUE(engine.engage(PGM_JTAG, &chain, false, nullptr));
    }
    ASSERT_FALSE(g_percents.empty());
    EXPECT_EQ(g_percents.back(), 100u);
    // The final 100 alone would not show that the climb was right, so 99 must have been reported
    // as well.
    EXPECT_NE(std::find(g_percents.begin(), g_percents.end(), 99u), g_percents.end());
    for (unsigned percent : g_percents)
        EXPECT_LE(percent, 100u);
}

}  // namespace
