// The engine's name of the NAND flash behind a NAND flash loader position
// (get_npfl_device_name): what the flashes of boards of the test's own
// answer, with no error posted, and the element left with its own children.
#include "messaging.h"
#include "pgme_programmer.h"

#include "pfl_test_board.h"

#include <gtest/gtest.h>

namespace {

std::string nand_node(const std::string& device, const std::string& extra = "")
{
    return R"({"kind": "nand_loader", "rba_start": 62)" + extra + R"(, "flash": {"maker": "0x7E", "device": ")" +
           device + R"(", "blocks": 512}})";
}

class NpflFlashNames : public PFL_TEST_BOARD
{
protected:
    NpflFlashNames() : PFL_TEST_BOARD("npfl_names_") {}
};

TEST_F(NpflFlashNames, TheFlashNamesItsDensityOrNothing)
{
    struct ROW
    {
        const char* what;
        std::string node;
        std::string name;
    } rows[] = {
        {"512 Mbit small page", nand_node("0x36"), "NAND_512Mb"},
        {"1 Gbit large page", nand_node("0x57"), "NAND_1Gb"},
        {"an id nobody knows", nand_node("0x99"), ""},
        {"an older loader without the setting", nand_node("0x36", R"(, "id": 7)"), ""},
        {"no loader node", R"({"kind": "test", "id": 1, "version": 2})", ""},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        write(row.node);
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.get_npfl_device_name({&element}, 0), row.name);
        for (const MSG_CAPTURED& message : capture.messages())
            EXPECT_NE(message.kind, MSG_KIND_ERROR) << message.text;
        EXPECT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 0u);
        EXPECT_FALSE(element.has_npfl_child);
        reset_clients();
    }
}

}  // namespace
