// Loader file names and the flash-kind filter of template lines.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_test_support.h"

#include <gtest/gtest.h>

namespace {

class PgmdPltvNames : public ::testing::Test
{
protected:
    // The generator returns absolute paths below the current directory, so the expected paths are
    // built from it at the time of the check.
    std::string cwd() { return FIO_FILE_SYSTEM::get_current_directory(); }
    PGMD_PLTV_GENERATOR m_generator;
};

TEST_F(PgmdPltvNames, LoaderProjectOfTheDutAndCardSlots)
{
    const std::vector<std::string> slots = {"Flash Card 1", "No card attached", "DRVVD630Z6", "HLCVD410X2"};
    // There are only slots 0 to 3, and 4 stands for not found, so 9 can only be a value the call
    // did not write.
    unsigned dut_slot = 9, card_slot = 9;
    bool dut_found = false, card_found = false;
    // The name joins card, card slot, memory, DUT, DUT slot and scheme. The card is found in slot
    // 0 and the DUT in slot 2, hence "at0" and "at2".
    EXPECT_EQ(m_generator.get_pfl_proj("DRVVD630Z6", "f1", "qspi1", "ps", slots, 0, dut_slot, card_slot, dut_found,
                                       card_found),
              "pfl_f1_at0_qspi1_DRVVD630Z6_at2_ps");
    EXPECT_EQ(std::make_tuple(dut_slot, card_slot, dut_found, card_found), std::make_tuple(2u, 0u, true, true));

    // A DUT in no slot: slot 4, empty name, and no path.
    EXPECT_EQ(m_generator.get_pfl_proj("OMBVD520Y4", "f1", "qspi1", "ps", slots, 0, dut_slot, card_slot, dut_found,
                                       card_found),
              "");
    EXPECT_EQ(std::make_tuple(dut_slot, dut_found, card_found), std::make_tuple(4u, false, true));
    EXPECT_EQ(m_generator.get_pfl_path(1, 0, 2, slots, dut_found, card_found), "");
    EXPECT_FALSE(dut_found);

    // No card in any slot.
    const std::vector<std::string> no_card = {"HLCVD410X2", "", "", ""};
    // The two flags tell the caller which part is missing when the path is empty: here the DUT
    // sits in slot 0 but no slot holds a card.
    EXPECT_EQ(m_generator.get_pfl_path(0, 3, 0, no_card, dut_found, card_found), "");
    EXPECT_EQ(std::make_tuple(dut_found, card_found), std::make_tuple(true, false));

    // The arguments are rows for DUT, scheme and memory. The project name is used twice, for the
    // folder and for the file in it.
    EXPECT_EQ(m_generator.get_pfl_path(0, 2, 5, slots, dut_found, card_found),
              cwd() + "/pfl_f1_at0_nand1_HLCVD410X2_at3_fppx16/pfl_f1_at0_nand1_HLCVD410X2_at3_fppx16.sof");
}

TEST_F(PgmdPltvNames, PofAndJicPaths)
{
    EXPECT_EQ(m_generator.get_pfl_pof_path(1), cwd() + "/pof_OMBVD520Y4/pof_OMBVD520Y4.pof");
    // The rows are DUT, scheme, frequency and VCCPGM, and the name is put together from their
    // short names.
    const std::string jic = m_generator.get_sfl_jic(0, 4, 1, 0);
    EXPECT_EQ(jic, cwd() + "/jic_HLCVD410X2_asx1_int25_1_8v/jic_HLCVD410X2_asx1_int25_1_8v.jic");
    // The memory is not part of the path above, so images for different flashes would collide
    // without this suffix.
    EXPECT_EQ(m_generator.hack_jic_file(jic, "kelsq256"),
              cwd() + "/jic_HLCVD410X2_asx1_int25_1_8v/jic_HLCVD410X2_asx1_int25_1_8v_kelsq256.jic");
    // The last four characters, whatever they are.
    EXPECT_EQ(m_generator.hack_jic_file("a.jic.bak", "kelso128"), "a.jic_kelso128.bak");
    // The check only asks that ".jic" occurs somewhere in the name, which is why "a.jic.bak"
    // passes and "a.pof" does not.
    expect_internal_error([&] { m_generator.hack_jic_file("/x/a.pof", "kelsq256"); },
                          "jic.find(PGMD_JIC_EXT.c_str()) != STL_STRING::npos");
}

TEST_F(PgmdPltvNames, FlashKindFilterKeepsTheLinesOfOneKind)
{
    const std::string cfi = "#PLTV_AUTO_SUPPORT_CFI_FLASH#";
    const std::string nand = "#PLTV_AUTO_SUPPORT_NAND_FLASH#";
    const std::vector<std::string> template_lines = {"all kinds", "A  " + cfi + "B", "nand " + nand + " x",
                                                     "both " + cfi + nand, "last"};
    struct CASE
    {
        unsigned flash;
        std::vector<std::string> lines;
    };
    // A line with the marker of the wanted kind is cut at that marker, so the "B" behind it goes
    // too. Lines marked only for another kind are dropped and unmarked ones stay. Flash 5 cuts
    // "both" at the NAND marker, which leaves the CFI marker in the text. Flash 2 matches neither
    // marker.
    const CASE cases[] = {
        {0, {"all kinds", "A  ", "both ", "last", ""}},
        {5, {"all kinds", "nand ", "both " + cfi, "last", ""}},
        {2, {"all kinds", "last", "", "", ""}},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> lines = template_lines;
        unsigned count = 5;
        // The array is compacted in place: kept lines move up, freed places at the end become
        // empty strings and count shrinks to the lines kept.
        m_generator.get_rid_invalid_flash(lines.data(), count, c.flash);
        EXPECT_EQ(lines, c.lines) << c.flash;
        EXPECT_EQ(count, c.flash == 2 ? 2u : 4u);
    }
    // At least one line must remain. Dropping the only line and starting with none fail on the
    // same check.
    std::vector<std::string> dropped = {"x " + cfi};
    unsigned count = 1;
    expect_internal_error([&] { m_generator.get_rid_invalid_flash(dropped.data(), count, 5); }, "new_line > 0");
    count = 0;
    expect_internal_error([&] { m_generator.get_rid_invalid_flash(dropped.data(), count, 0); }, "new_line > 0");
}

}  // namespace
