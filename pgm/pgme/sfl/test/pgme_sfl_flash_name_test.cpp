// The engine's stand-alone identification of the flash behind a loader
// (get_jic_device_name_from_id): the name the loader's flashes give, on
// boards of the test's own.
#include "debughub.h"
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned CABLE_ID = 63;

// Boards of the test's own, their hub sessions forgotten after each test.
class SflFlashName : public ZENTREL_SIM_TEST
{
protected:
    SflFlashName() : ZENTREL_SIM_TEST("sfl_name_", "") {}
    void TearDown() override
    {
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
};

TEST_F(SflFlashName, TheLoadersFlashesNameThemselvesWithoutAMessage)
{
    const std::string kelso16 = R"({"signature": "0x14"})";
    struct ROW
    {
        const char* flashes;
        std::string node;
        const char* name;
    } rows[] = {
        {"one", R"({"kind": "sfl", "version": 1, "flashes": [)" + kelso16 + "]}", "KELSO16"},
        {"two alike", R"({"kind": "sfl", "version": 1, "flashes": [)" + kelso16 + "," + kelso16 + "]}",
         "KELSO16*2"},
        {"two of a kind and another",
         R"({"kind": "sfl", "version": 3, "flashes": [)" + kelso16 + "," + kelso16 + R"(, {"signature": "0x16"}]})",
         ""},
        {"plain loader", R"({"kind": "sfl", "version": 0, "flashes": [)" + kelso16 + "]}", "KELSO16"},
        {"unknown", R"({"kind": "sfl", "version": 1, "flash": {"signature": "0x77", "id": "0x010203"}})", ""},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.flashes);
        use_boards(write_board("loader.json", R"({"name": "loader", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
            "devices": [{"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                         "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [)" + row.node + "]}}]}"));
        {
            PGME_PROGRAMMER engine;
            ASSERT_TRUE(engine.set_hardware(CABLE_ID));
            PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
            MSG_CAPTURE capture;
            EXPECT_EQ(engine.get_jic_device_name_from_id({&element}, 0), row.name);
            EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
        }
        sld_test_reset();
    }
}

// A dummy bit of the chain (a TAP the JTAG server lists as PGM_DUMMY_PART)
// gets a placeholder and is no hub: the chain reads as the server lists it,
// the loader in front of the dummy bit names its flash, and the user's
// elements get their positions back.
TEST_F(SflFlashName, AChainWithADummyBitIsReadAndGivenBack)
{
    const auto fpga = [](const char* signature) {
        return std::string(R"({"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
            "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
            "hub": {"nodes": [{"kind": "sfl", "version": 1, "flash": {"signature": ")") +
               signature + R"("}}]}})";
    };
    const std::string dummy = R"({"name": "PGM_DUMMY_PART", "model": "generic", "idcode": "0x0DD00EFD",
        "ir_length": 2, "instructions": {"BYPASS": "0x3", "IDCODE": "0x1"}})";
    use_boards(write_board("dummy.json", R"({"name": "dummy", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
        "devices": [)" + fpga("0x14") + "," + dummy + "," + fpga("0x16") + "]}"));
    {
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(CABLE_ID));
        PGM_CHAIN_ELEMENT first(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        PGM_CHAIN_ELEMENT second(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.get_jic_device_name_from_id({&first, &second}, 0), "KELSO16");
        EXPECT_TRUE(capture.contains(MSG_KIND_INFO, 19844)) << "Device 2 is a dummy bit in JTAG chain.";
        EXPECT_FALSE(capture.contains(MSG_KIND_ERROR, 209031)) << "the chain's length matches";
        EXPECT_EQ(first.get_position(), 0u);
        EXPECT_EQ(second.get_position(), 1u);
    }
}

}  // namespace
