// The flash-loader IP of a device, found among the nodes of its debug hub
// on a simulated board.
#include "pgme_sim_fixture.h"

#include "debughub.h"
#include "messaging.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a debug hub with chosen nodes on a simulated board and checks which loader node
// PGME_PROGRAMMER::check_for_jic_ip reports for an element of the chain, with 0 meaning none. A
// test joins the output of node() with commas and hands it to use_hub, which builds the board and
// the chain; query then finds the cable's name and makes the call. The count and list belong to
// the test, so a second query with the same two variables goes through the cached list.
class PgmeFlashLoaderNames : public PGME_SIM_FIXTURE
{
protected:
    void TearDown() override
    {
        // An ASSERT that fails in a case with old ids leaves the test while the setting is on, so
        // it's turned off here for the tests that follow.
        cfg_set_value("pgm_enable_old_pfl_node_id", "off");
        PGME_SIM_FIXTURE::TearDown();
    }
    // A hub FPGA whose nodes are a foreign node, then these test nodes
    // (manufacturer 110 unless given), then a plain device.
    void use_hub(const std::string& nodes)
    {
        use_board(R"({"name": "hub", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 11},
          "devices": [
            {"name": "ZN1F40", "model": "hub", "idcode": "0x02A01EFD", "ir_length": 10,
             "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
             "hub": {"nodes": [)" +
                  nodes + R"(]}},
            {"name": "ZS3C", "model": "generic", "idcode": "0x0C0D4EFD", "ir_length": 8, "boundary_length": 16,
             "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10"}}]})");
        make_chain({"ZN1F40"});
    }
    static std::string node(unsigned id, unsigned manufacturer = 110)
    {
        return R"({"kind": "test", "id": )" + std::to_string(id) + R"(, "version": 1, "manufacturer": )" +
               std::to_string(manufacturer) + "}";
    }
    unsigned query(unsigned* count, char*** list, size_t element = 0)
    {
        char* hardware = nullptr;
        EXPECT_EQ(sld_get_hardware_name(PS_BOARD_ID, &hardware), SLD_NO_ERROR);
        // No case expects 99, so a missing cable name can't pass for 0, the answer for a hub
        // without a loader.
        return hardware ? PGME_PROGRAMMER::check_for_jic_ip(m_chain[element], hardware, count, list) : 99;
    }
};

}  // namespace

TEST_F(PgmeFlashLoaderNames, TheFirstLoaderNodeOfTheHubIsNamed)
{
    struct CASE
    {
        std::string nodes;
        bool old_ids;
        unsigned expected;
    };
    // Ids 4, 5, 11 and 12 count as loaders under either setting tried for them, 6 and 7 with
    // old_ids on. Other ids are passed over: 9 then 7 gives 7 with old_ids on, and 11 before 12
    // gives 11.
    const CASE cases[] = {
        {node(1) + "," + node(4), false, 4},
        {node(1) + "," + node(5), false, 5},
        {node(11) + "," + node(12), false, 11},
        {node(12), false, 12},
        {node(6) + "," + node(7), false, 0},
        {node(6), true, 6},
        {node(9) + "," + node(7), true, 7},
        // A foreign node ends the scan.
        {node(4, 77) + "," + node(4), false, 0},
        {node(1) + "," + node(9), false, 0},
    };
    for (const CASE& c : cases)
    {
        use_hub(c.nodes);
        cfg_set_value("pgm_enable_old_pfl_node_id", c.old_ids ? "on" : "off");
        MSG_CAPTURE capture;
        unsigned count = 0;
        char** list = nullptr;
        EXPECT_EQ(query(&count, &list), c.expected) << c.nodes;
        EXPECT_TRUE(capture.messages().empty()) << c.nodes;
        // The chain has one element but the board has two devices: the list covers the board.
        // Stopping here on a mismatch also keeps list[0] from being read when the list is empty.
        ASSERT_EQ(count, 2u);
        EXPECT_NE(std::string(list[0]).find("ZN1F40"), std::string::npos);
        // The cached list serves the next call.
        EXPECT_EQ(query(&count, &list), c.expected) << c.nodes;
    }
}

TEST_F(PgmeFlashLoaderNames, ADeviceWithoutHubCarriesNoLoaderAndLeavesNoHubOpen)
{
    use_hub(node(4));
    make_chain({"ZN1F40", "ZS3C"});
    unsigned count = 0;
    char** list = nullptr;
    MSG_CAPTURE capture;
    // A device without a hub is an ordinary answer of 0, and the list of both devices is still
    // filled in.
    EXPECT_EQ(query(&count, &list, 1), 0u);
    EXPECT_EQ(count, 2u);
    // The hub of the first device still opens and reads: nothing was left
    // behind by the refused open.
    EXPECT_EQ(query(&count, &list), 4u);
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmeFlashLoaderNames, HubFailuresArePostedAndEmptyTheCachedList)
{
    use_hub(node(4));
    // Stands in for a list cached earlier; the count and the pointer are non-zero so that their
    // reset to 0 and null shows.
    unsigned count = 7;
    char* names[] = {const_cast<char*>("")};
    char** list = names;
    MSG_CAPTURE capture;
    EXPECT_EQ(PGME_PROGRAMMER::check_for_jic_ip(m_chain[0], "no such cable", &count, &list), 0u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(list, nullptr);
    struct CASE
    {
        PGM_CHAIN_ELEMENT* element;
        const char* hardware;
        const char* condition;
    };
    // Each case has one null among the first two arguments, so the reported condition tells which
    // check stopped the call.
    for (const CASE& c : {CASE{m_chain[0], nullptr, "hw_name != NULL"}, CASE{nullptr, "x", "element != NULL"}})
    {
        MSG_CAPTURE errors;
        EXPECT_FALSE(msg_run_guarded([&] { PGME_PROGRAMMER::check_for_jic_ip(c.element, c.hardware, nullptr, nullptr); }));
        EXPECT_EQ(errors.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.condition});
    }
}
