// Test command lines: the fields of a line, comments, the table lookups and
// the configuration values derived from them, with the internal errors of
// broken lines.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FIELDS = std::vector<std::string>;

// Each test gets a new fixture object and so its own generator, which means no parsed line or
// lookup result carries over from one test to the next.
class PgmdPltvCommandLine : public ::testing::Test
{
protected:
    PGMD_PLTV_GENERATOR m_generator;
};

// A field runs from behind its '@' to one character before the next '@', normally the separating
// blank. In "@ab@cd" the dropped character is the 'b', which leaves "a". The fifth field has no
// '@' after it and ends at a comment mark or at the end of the line, so "ij" stays whole.
TEST_F(PgmdPltvCommandLine, ParsesTheFiveFields)
{
    const std::vector<std::pair<std::string, FIELDS>> cases = {
        {"CMD @HLCVD410X2 @Passive Serial @1.8 V @P30 2Gb 16-bits CFI flash @Internal 12.5 Mhz !Start new",
         {"HLCVD410X2", "Passive Serial", "1.8 V", "P30 2Gb 16-bits CFI flash", "Internal 12.5 Mhz"}},
        // The character before each further '@' is dropped, whatever it is.
        {"CMD @ab@cd@ef@gh@ij", {"a", "c", "e", "g", "ij"}},
        // A sixth '@' stays in the last field.
        {"CMD @a @b @c @d @e@f", {"a", "b", "c", "d", "e@f"}},
        // '#' ends the last field before '!' does, wherever either stands.
        {"CMD @a @b @c @d @e #x !y", {"a", "b", "c", "d", "e"}},
        {"CMD @a @b @c @d @e !y #x", {"a", "b", "c", "d", "e !y"}},
        {"CMDX @a @b @c @d @e", {"a", "b", "c", "d", "e"}},
        // Marks standing too close give empty fields, never a run-away one.
        {"CMD @@@@@", {"", "", "", "", ""}},
        {"CMD @a! @b @c @d @e", {"a!", "b", "c", "d", ""}},
    };
    // The '!' in "@a!" is still text of the first field, but it is also the first '!' of the line.
    // The end of the last field then lies before its start, and that field comes out empty.
    for (const auto& [line, fields] : cases)
        EXPECT_EQ(m_generator.parse_test_cmd(line), fields) << line;
    // A PROCESS line has a valid header but is no test, so the answer is an empty list and not an
    // internal error. Callers can tell it from a CMD line, which gives five fields.
    EXPECT_EQ(m_generator.parse_test_cmd("PROCESS -Generate SOF @HLCVD410X2"), FIELDS{});
}

TEST_F(PgmdPltvCommandLine, BrokenLinesAreInternalErrors)
{
    // The second member is the text of the check that must fail, so rewording a condition in the
    // generator breaks these cases. Four '@' marks are one too few. An unknown header, or a '!'
    // before CMD, fails on the test type before any field is looked for.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { m_generator.parse_test_cmd("CMD @a @b @c @d"); },
         "start_index != STL_STRING::npos && end_index != STL_STRING::npos"},
        {[&] { m_generator.parse_test_cmd("CMD a"); },
         "start_index != STL_STRING::npos && end_index != STL_STRING::npos"},
        {[&] { m_generator.parse_test_cmd("TEST @a @b @c @d @e"); }, "type != PGMD_PLTV_INVALID_TEST"},
        {[&] { m_generator.parse_test_cmd("!CMD @a @b @c @d @e"); }, "type != PGMD_PLTV_INVALID_TEST"},
        {[&] {
             // The line is a local of the lambda because remove_comment edits the string it is
             // given. A mark at index 0 has no character before it to take away, so it is refused.
             std::string line = "!CMD @a";
             m_generator.remove_comment(&line);
         },
         "index > 0"},
    };
    for (const auto& [body, condition] : cases)
        expect_internal_error(body, condition);
}

TEST_F(PgmdPltvCommandLine, RemovesTheCommentAndTheBlankBeforeIt)
{
    // The cut is made at the first '!', so the second comment goes with it.
    std::string line = "CMD @a @b @c @d @e !Start new !again";
    m_generator.remove_comment(&line);
    EXPECT_EQ(line, "CMD @a @b @c @d @e");
    // A line without a comment passes through unchanged, so removing twice does no harm.
    m_generator.remove_comment(&line);
    EXPECT_EQ(line, "CMD @a @b @c @d @e");
    EXPECT_EQ(m_generator.check_test_header("PROCESS +x"), PGMD_PLTV_PROCESS_TEST);
    EXPECT_EQ(m_generator.check_test_header("CMD"), PGMD_PLTV_CMD_TEST);
}

TEST_F(PgmdPltvCommandLine, DatabaseIndexByNameShortNameOrRowNumber)
{
    // The index is checked for failed lookups too. A text that matches nothing gives the number of
    // rows, 6 for "Active" in the scheme list. A number that is too large comes back as itself, 11
    // for the 8 flash cards. Only the returned bool tells whether the index may be used.
    struct CASE
    {
        unsigned list;
        std::string text;
        bool found;
        unsigned index;
    };
    const CASE cases[] = {
        {PGMD_PLTV_SCHEME_INDEX, "asx4", true, 5},
        {PGMD_PLTV_SCHEME_INDEX, "ASX4", true, 5},
        {PGMD_PLTV_SCHEME_INDEX, "Active Serial x4", true, 5},
        {PGMD_PLTV_SCHEME_INDEX, "active serial", true, 4},
        {PGMD_PLTV_SCHEME_INDEX, "5", true, 5},
        {PGMD_PLTV_SCHEME_INDEX, "6", false, 6},
        {PGMD_PLTV_SCHEME_INDEX, "", true, 0},
        {PGMD_PLTV_SCHEME_INDEX, "Active", false, 6},
        // A digit text is a row number, never a short name: card "4" is row 4.
        {PGMD_PLTV_FLASH_CARD_INDEX, "4", true, 4},
        {PGMD_PLTV_FLASH_CARD_INDEX, "11", false, 11},
        {PGMD_PLTV_DUT_INDEX, "dv630z6", true, 2},
        // A number past 32 bits is no row number (it would wrap onto row 0).
        {PGMD_PLTV_DUT_INDEX, "4294967296", false, 3},
        {PGMD_PLTV_FREQ_INDEX, "dclk", true, 5},
    };
    for (const CASE& c : cases)
    {
        // No case expects 99, so a lookup that leaves the index unwritten shows up.
        unsigned index = 99;
        EXPECT_EQ(m_generator.get_database_index(c.list, c.text, index), c.found) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    // The flag moves the result up by one, from 1 to 2 for the same DUT. An index fetched one way
    // must not be used where the other is expected.
    EXPECT_EQ(m_generator.get_dut_index("OMBVD520Y4", false), 1u);
    EXPECT_EQ(m_generator.get_dut_index("OMBVD520Y4", true), 2u);
    // Unlike get_database_index, which reports an unknown name through its bool, this lookup ends
    // in an internal error.
    expect_internal_error([&] { m_generator.get_dut_index("ZZZ", true); }, "status");
}

TEST_F(PgmdPltvCommandLine, FlashCardOfAMemory)
{
    // The memory goes through the same lookup as other texts, so a short name, a display name and
    // a row number all lead to a card.
    for (const char* memory : {"cfi1", "P30 2Gb 16-bits CFI flash", "nand1", "5"})
        EXPECT_EQ(m_generator.get_flash_card_from_flash(memory), 0u) << memory;
    // An unknown memory gives 0xFFFFFFFF, which the caller has to test for. A known memory that no
    // flash card carries is an internal error instead.
    EXPECT_EQ(m_generator.get_flash_card_from_flash("no such flash"), 0xFFFFFFFFu);
    expect_internal_error([&] { m_generator.get_flash_card_from_flash("kelsq1"); }, "flash_card_index != DWORD(-1)");
}

TEST_F(PgmdPltvCommandLine, SerialFlashPageOneAddress)
{
    // With divisor 2, counted in units of 0x10000, the expected values are two fifths of the page
    // 1 address, rounded down, plus 2. For 02100000 that is 0x210 = 528, then 211, then 213 =
    // 0xD5. Page address 0 therefore still gives 0x20000.
    const std::vector<std::pair<std::string, unsigned>> cases = {
        {"02100000", 0x00D50000}, {"01100000", 0x006E0000}, {"00700000", 0x002E0000}, {"0", 0x20000}};
    for (const auto& [page1, address] : cases)
    {
        EXPECT_EQ(m_generator.get_addr(2, page1), address) << page1;
        // The overload with swapped arguments returns the same address as text: eight upper-case
        // hex digits, zero-filled and without "0x". The buffer has room for these and the
        // terminator.
        char text[16];
        snprintf(text, sizeof text, "%08X", address);
        EXPECT_EQ(m_generator.get_addr(page1, 2), text);
    }
    expect_internal_error([&] { m_generator.get_addr(2, "0210000G"); }, "check_all_hex(addr, addr_int)");
    expect_internal_error([&] { m_generator.get_addr(0, "02100000"); }, "div != 0");
}

TEST_F(PgmdPltvCommandLine, OneHotValuesAndSchemeKinds)
{
    // The result is the position of the single set bit: 16 is 1 shifted by 4. The highest bit, 31,
    // must work as well, which rules out signed arithmetic. Zero has no bit to find and 12 has two
    // (8 and 4), and each fails on its own check.
    EXPECT_EQ(m_generator.convert_one_hot_enum_to_index(16), 4u);
    EXPECT_EQ(m_generator.convert_one_hot_enum_to_index(0x80000000u), 31u);
    expect_internal_error([&] { m_generator.convert_one_hot_enum_to_index(0); }, "one_hot_enum != 0");
    expect_internal_error([&] { m_generator.convert_one_hot_enum_to_index(12); }, "one_hot_enum == 0");

    // The scheme bit is 1 shifted by the row in the scheme list: row 4 gives 16 and row 5 gives
    // 32. Unlike the table lookup, the match is exact, so short names and other letter case give
    // 0, the same answer as for a passive scheme.
    EXPECT_EQ(m_generator.active_scheme_type("Active Serial"), 16u);
    EXPECT_EQ(m_generator.active_scheme_type("Active Serial x4"), 32u);
    for (const char* scheme : {"asx1", "active serial", "Passive Serial", ""})
        EXPECT_EQ(m_generator.active_scheme_type(scheme), 0u) << scheme;
    // The translation goes one way only. A text that is already short is not found and gives an
    // empty string.
    EXPECT_EQ(m_generator.long_to_short_name(PGMD_PLTV_VCCPGM_INDEX, "3.3 V"), "3_3v");
    EXPECT_EQ(m_generator.long_to_short_name(PGMD_PLTV_VCCPGM_INDEX, "3_3v"), "");
}

TEST_F(PgmdPltvCommandLine, SuperModeTitleLine)
{
    // The numbers are row indices for DUT, scheme, VCCPGM and memory, in that order. The DUT row
    // is the unshifted one, where 1 is OMBVD520Y4. A memory of 0xFFFFFFFF prints as "-" instead of
    // being looked up.
    EXPECT_EQ(m_generator.get_supermode_test_string(1, 2, 3, 0xFFFFFFFF, true),
              "SuperTest Mode ==> Dut: OMBVD520Y4;\tScheme: Fast Passive Parallel x16;\tVCCPGM: 3.3 V;"
              "\tMemory: -;\tCompression:ON;");
    EXPECT_EQ(m_generator.get_supermode_test_string(0, 0, 0, 5, false),
              "SuperTest Mode ==> Dut: HLCVD410X2;\tScheme: Passive Serial;\tVCCPGM: 1.8 V;"
              "\tMemory: Micron 1Gb 16-bits NAND flash;\tCompression:OFF;");
}

TEST_F(PgmdPltvCommandLine, ConfigurationValuesOfASchemeBit)
{
    struct CASE
    {
        unsigned bit;
        bool compression, encryption;
        unsigned index, width;
    };
    // Bits 2, 4 and 8 own three rows each, starting at 1, 4 and 7: the first for a plain design,
    // the second for encryption alone, the third once compression is on. Bit 8 with encryption
    // gives 7 + 1 = 8, with compression 7 + 2 = 9. Bits 16 and 32 share row 10 and differ only in
    // width.
    const CASE cases[] = {{1, true, true, 0, 1},    {2, false, false, 1, 8},  {2, false, true, 2, 8},
                          {4, true, true, 6, 16},   {8, false, true, 8, 32},  {8, true, false, 9, 32},
                          {16, true, true, 10, 1},  {32, false, false, 10, 4}, {64, false, false, 11, 1}};
    const PGMD_PLTV_DATABASE_INFO& device = PGMD_PLTV_DATABASE_LIST[1];
    for (const CASE& c : cases)
    {
        unsigned width = 0, ratio = 0, msel = 0, jtag = 0;
        EXPECT_EQ(m_generator.get_dut_config_information(device.ratio, device.msel, c.bit, c.compression,
                                                         c.encryption, width, ratio, msel, jtag),
                  c.index)
            << c.bit;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(ratio, (*device.ratio)[c.index]);
        EXPECT_EQ(msel, (*device.msel)[c.index]);
        EXPECT_EQ(jtag, 0u);
    }
    // An unknown bit changes only the JTAG value.
    unsigned width = 7, ratio = 7, msel = 7, jtag = 7;
    // Since width, ratio and msel keep their earlier values here, a caller must test the index for
    // 0xFFFFFFFF before using them.
    EXPECT_EQ(m_generator.get_dut_config_information(device.ratio, device.msel, 128, true, true, width, ratio, msel,
                                                     jtag),
              0xFFFFFFFFu);
    EXPECT_EQ(std::vector<unsigned>({width, ratio, msel, jtag}), std::vector<unsigned>({7, 7, 7, 0}));
}

// The result says whether the flash can serve the scheme at all, and single_page whether it has
// room for one design only. Flash 0 cannot do x4. HLCVD410X2 gets one page on flashes 0 and 1 and
// two from flash 2 on, while OMBVD520Y4 fits two on flash 0.
TEST_F(PgmdPltvCommandLine, ActiveFlashRoomAndWidth)
{
    struct CASE
    {
        const char* dut;
        const char* scheme;
        unsigned flash;
        bool usable, single_page;
    };
    const CASE cases[] = {
        {"HLCVD410X2", "Active Serial", 0, true, true},     {"HLCVD410X2", "Active Serial", 1, true, true},
        {"HLCVD410X2", "Active Serial", 2, true, false},    {"HLCVD410X2", "Active Serial x4", 3, true, false},
        {"HLCVD410X2", "Active Serial x4", 0, false, false}, {"HLCVD410X2", "Active Serial x4", 1, true, true},
        {"OMBVD520Y4", "Active Serial", 0, true, false},    {"DRVVD630Z6", "Active Serial x4", 1, true, false},
        {"DRVVD630Z6", "asx1", 2, false, false},            {"NONE", "Active Serial", 2, false, false},
    };
    for (const CASE& c : cases)
    {
        // Starting from true proves that the call clears the flag, also when it refuses the
        // combination, as for "asx1" or an unknown DUT.
        bool single_page = true;
        EXPECT_EQ(m_generator.check_active_flash_density_and_scheme(c.dut, c.scheme, c.flash, single_page), c.usable)
            << c.dut << " " << c.scheme << " " << c.flash;
        EXPECT_EQ(single_page, c.single_page) << c.dut << " " << c.scheme << " " << c.flash;
    }
}

}  // namespace
