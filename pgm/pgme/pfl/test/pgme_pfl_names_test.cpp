// The engine's flash names for a parallel flash loader position
// (get_cfi_name, get_cfi_name_list, get_n_cfi_flash): what the flashes of
// boards of the test's own answer, with nothing posted.
#include "debughub.h"
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include "pfl_test_board.h"

#include <gtest/gtest.h>

namespace {

// Checks the flash names the engine reports by running real queries on boards each test writes
// itself. A test writes a loader node, selects the fixture's cable on a new engine, builds a ZT1A
// chain element and then queries a chain holding only that element. The first two tests compare
// names and counts row by row and expect no message; the last two look at the element's children
// after a query, since a query must leave no trace there.
class PflFlashNames : public PFL_TEST_BOARD
{
protected:
    PflFlashNames() : PFL_TEST_BOARD("pfl_names_") {}
};

TEST_F(PflFlashNames, EachFlashNamesItsDensity)
{
    struct ROW
    {
        const char* what;
        std::string node;
        // The size covers all chips of a flash: 0x4000000 bytes are 512 Mbit, so one chip gives
        // CFI_512Mb and two side by side give 2*CFI_256Mb. An empty name means the query finds no
        // flash it can name, which is still not an error message.
        std::string name;
    } rows[] = {
        {"512 Mbit", pfl_node({pfl_flash(16, 0x4000000)}), "CFI_512Mb"},
        {"1 Gbit", pfl_node({pfl_flash(16, 0x8000000, 0x8962)}), "CFI_1Gb"},
        {"2 Gbit", pfl_node({pfl_flash(16, 0x10000000, 0x8964)}), "CFI_2Gb"},
        {"two dies of 512 Mbit", pfl_node({pfl_flash(16, 0x8000000, 0x8963, R"(, "dual_die": true)")}), "CFI_1Gb"},
        {"two x16 256 Mbit side by side", pfl_node({pfl_flash(16, 0x4000000, 0x8960, R"(, "chips": 2)")}), "2*CFI_256Mb"},
        {"two x16 1 Gbit side by side", pfl_node({pfl_flash(16, 0x10000000, 0x8962, R"(, "chips": 2)")}), "2*CFI_1Gb"},
        {"a pair without its upper chip",
         pfl_node({pfl_flash(16, 0x4000000, 0x8960, R"(, "chips": 2, "upper_fitted": false)")}), ""},
        {"no loader node", R"({"kind": "test", "id": 1, "version": 2})", ""},
        {"a loader of version 2", pfl_node({pfl_flash(16, 0x4000000)}, R"("version": 2)"), ""},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        write(row.node);
        // A new engine and element for each row, so no row can see what an earlier one left in
        // them.
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.get_cfi_name({&element}, 0), row.name);
        // The streamed front() is evaluated only when the check fails, so it is not called on an
        // empty list.
        EXPECT_TRUE(capture.messages().empty()) << capture.messages().front().text;
        reset_clients();
    }
}

TEST_F(PflFlashNames, AListNamesEveryFlashOrNone)
{
    struct ROW
    {
        const char* what;
        std::string node;
        unsigned count;
        // All or nothing: one silent flash among three empties the whole list, though the count
        // stays 3.
        std::vector<std::string> names;
    } rows[] = {
        {"two alike", pfl_node({pfl_flash(16, 0x4000000), pfl_flash(16, 0x4000000)}), 2,
         {"CFI_512Mb", "CFI_512Mb"}},
        {"two of a kind and another",
         pfl_node({pfl_flash(16, 0x4000000), pfl_flash(16, 0x8000000, 0x8962), pfl_flash(16, 0x2000000, 0x8960)}), 3,
         {"CFI_512Mb", "CFI_1Gb", "CFI_256Mb"}},
        {"one of three does not answer",
         pfl_node({pfl_flash(16, 0x4000000), pfl_flash(16, 0x4000000, 0x8961, R"(, "has_query": false)"),
                   pfl_flash(16, 0x4000000)}),
         3, {}},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        write(row.node);
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.get_n_cfi_flash({&element}, 0), row.count);
        std::vector<std::string> names;
        // Asks for the row's count, not the engine's, so a wrong count above does not also change
        // this request.
        engine.get_cfi_name_list(&names, {&element}, 0, row.count);
        EXPECT_EQ(names, row.names);
        EXPECT_TRUE(capture.messages().empty());
        reset_clients();
    }
}

// The query's own child is the one it clears: a child the user gave the
// element keeps its operation.
TEST_F(PflFlashNames, TheElementsOwnChildrenKeepTheirOperations)
{
    write(pfl_node({pfl_flash(16, 0x4000000)}));
    PGME_PROGRAMMER engine;
    ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ASSERT_TRUE(element.setup_child_device("CFI_512Mb", PGM_OP_EXAMINE, false));
    element.has_pfl_child = true;
    EXPECT_EQ(engine.get_cfi_name({&element}, 0), "CFI_512Mb");
    EXPECT_EQ(element.get_child_operation_mask(0), PGM_OP_EXAMINE);
    // Starts at 1 because child 0 is the user's; children the query may have added must hold no
    // operation.
    for (unsigned c = 1; c < element.get_n_children(7); ++c)
        EXPECT_EQ(element.get_child_operation_mask(c), 0u);
    EXPECT_EQ(engine.get_cfi_name({&element}, 5), "") << "a position past the chain";
}

// A query leaves the element as it found it: a second query on the same
// element sees each flash, not the first query's child in flash 1's place.
TEST_F(PflFlashNames, ASecondQueryOnTheElementNamesEveryFlash)
{
    // Two different densities, so a name taken from the wrong flash shows up; two alike would hide
    // it.
    write(pfl_node({pfl_flash(16, 0x4000000), pfl_flash(16, 0x8000000, 0x8962)}));
    PGME_PROGRAMMER engine;
    ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    EXPECT_EQ(engine.get_cfi_name({&element}, 0), "CFI_512Mb");
    EXPECT_EQ(element.get_n_children(7), 0u);
    std::vector<std::string> names;
    engine.get_cfi_name_list(&names, {&element}, 0, 2);
    // The parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(names, (std::vector<std::string>{"CFI_512Mb", "CFI_1Gb"}));
    EXPECT_EQ(element.get_n_children(7), 0u);
}

}  // namespace
