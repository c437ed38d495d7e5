// The rig tables and maps against the rig's documented rows: each type
// table row by row, the device database and its configuration rows, the
// memories and cards, and the maps at their named exceptions and unwired
// rows.
#include "pgm_pltv_devices.h"
#include "pgmd_pltv_generator_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using ROW = std::tuple<std::string, std::string, uint32_t>;

// Copies the rows into tuples that own their strings, so one EXPECT_EQ compares the row count, the
// order and all three fields at once. list_type indexes the mapping list unchecked, so it must be
// one of the list's own index constants.
std::vector<ROW> rows_of(unsigned list_type)
{
    std::vector<ROW> rows;
    const PGMD_PLTV_MAPPING& entry = PGMD_PLTV_MAPPING_LIST[list_type];
    for (unsigned i = 0; i < entry.count; ++i)
        rows.emplace_back(entry.list[i].name, entry.list[i].short_name, entry.list[i].value);
    return rows;
}

TEST(PgmdPltvTables, TypeTablesHoldTheirRowsInOrder)
{
    // Apart from the DUT types, which count 0, 1, 2, and the cards, the values are single bits, so
    // a database row can hold a set of them in one mask. The card's 63 is 1+2+4+8+16+32, the first
    // six flash values without KELSQ's 64.
    const std::vector<std::pair<unsigned, std::vector<ROW>>> cases = {
        {PGMD_PLTV_DUT_INDEX, {{"HLCVD410X2", "hv410x2", 0}, {"OMBVD520Y4", "ov520y4", 1}, {"DRVVD630Z6", "dv630z6", 2}}},
        {PGMD_PLTV_SCHEME_INDEX,
         {{"Passive Serial", "ps", 1}, {"Fast Passive Parallel x8", "fppx8", 2},
          {"Fast Passive Parallel x16", "fppx16", 4}, {"Fast Passive Parallel x32", "fppx32", 8},
          {"Active Serial", "asx1", 16}, {"Active Serial x4", "asx4", 32}}},
        {PGMD_PLTV_VCCPGM_INDEX, {{"1.8 V", "1_8v", 1}, {"2.5 V", "2_5v", 2}, {"3.0 V", "3_0v", 4}, {"3.3 V", "3_3v", 8}}},
        {PGMD_PLTV_FLASH_INDEX,
         {{"P30 2Gb 16-bits CFI flash", "cfi1", 1}, {"2 x P30 2Gb 16-bits CFI flash", "cfi2", 2},
          {"Micron QSPI 256Mb", "qspi1", 4}, {"2 x Micron QSPI 256Mb", "qspi2", 8},
          {"4 x Micron QSPI 256Mb", "qspi3", 16}, {"Micron 1Gb 16-bits NAND flash", "nand1", 32},
          {"KELSQ", "kelsq1", 64}}},
        {PGMD_PLTV_FREQ_INDEX,
         {{"Internal 12.5 Mhz", "int12_5", 1}, {"Internal 25.0 Mhz", "int25", 2}, {"Internal 50.0 Mhz", "int50", 4},
          {"Internal 100.0 Mhz", "int100", 8}, {"External CLKUSR", "ext", 16}, {"DCLK", "dclk", 32}}},
        {PGMD_PLTV_FLASH_CARD_INDEX,
         {{"Flash Card 1", "4", 63}, {"", "5", 0}, {"", "6", 0}, {"", "7", 0}, {"", "8", 0}, {"", "9", 0},
          {"", "10", 0}, {"", "11", 0}}},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(rows_of(type), expected) << "list " << type;
}

TEST(PgmdPltvTables, VoltagesGiveThePowerSettingWithoutTheirLastTwoCharacters)
{
    std::vector<std::string> settings;
    for (const PGMD_PLTV_TYPE_INFO& row : PGMD_PLTV_VCCPGM_LIST)
    {
        // The fixed cut needs exactly five characters: "1.8 V" gives "1.8", while a longer name
        // such as "12.0 V" would be cut to "12.". A wrong length therefore ends the test here.
        ASSERT_EQ(row.name.size(), 5u);
        settings.push_back(row.name.substr(0, 3));
    }
    EXPECT_EQ(settings, (std::vector<std::string>{"1.8", "2.5", "3.0", "3.3"}));
}

TEST(PgmdPltvTables, DeviceDatabaseDescribesTheDutTypesAfterItsEmptyRow)
{
    // Row 0 has null msel and ratio pointers, so code that reads the table must not follow them
    // before it has a real device. Real devices start at row 1: DUT type d is at row d + 1.
    const PGMD_PLTV_DATABASE_INFO& none = PGMD_PLTV_DATABASE_LIST[0];
    EXPECT_EQ(none.name, "None");
    EXPECT_EQ(none.jtag_id, 0u);
    EXPECT_EQ(none.msel, nullptr);
    EXPECT_EQ(none.ratio, nullptr);
    EXPECT_EQ(none.page1_address, "");

    struct EXPECTED
    {
        // Four passive masks, then four active ones, each time scheme, VCCPGM, memory, frequency.
        // The array built from the database row in the loop must keep this order.
        uint32_t masks[8];
        uint32_t preload;
        const char* page1;
        bool flag;
    };
    // The masks are sums of the type tables' values. For type 0, scheme 15 is 1+2+4+8, the four
    // passive schemes, and 48 is 16+32, the two active serial ones. Types 1 and 2 have 7, and
    // their active VCCPGM 13 is 1+4+8: 1.8, 3.0 and 3.3 V, but not 2.5 V.
    const EXPECTED rows[3] = {
        {{15, 7, 63, 32, 48, 4, 64, 31}, 0xFFFFFFFF, "02100000", false},
        {{7, 15, 63, 32, 48, 13, 64, 31}, 0xFFFAFFFF, "01100000", true},
        {{7, 15, 63, 32, 48, 13, 64, 31}, 0xFFFAFFFF, "00700000", true},
    };
    std::set<uint32_t> ids;
    for (unsigned d = 0; d < 3; ++d)
    {
        const PGMD_PLTV_DATABASE_INFO& row = PGMD_PLTV_DATABASE_LIST[d + 1];
        SCOPED_TRACE(row.name);
        // Ties the two tables' order together: a device inserted into just one of them shifts the
        // names and fails here.
        EXPECT_EQ(row.name, PGMD_PLTV_DUT_LIST[d].name);
        const uint32_t masks[8] = {row.passive_scheme, row.passive_vccpgm, row.passive_memory, row.passive_freq,
                                   row.active_scheme,  row.active_vccpgm,  row.active_memory,  row.active_freq};
        EXPECT_TRUE(std::equal(masks, masks + 8, rows[d].masks));
        EXPECT_EQ(row.preload, rows[d].preload);
        EXPECT_EQ(row.page1_address, rows[d].page1);
        EXPECT_EQ(row.flag, rows[d].flag);
        // Compares addresses, not contents. Types 1 and 2 have equal MSEL values and the ratio
        // rows are all alike, so a comparison of contents would miss a pointer to the wrong row.
        EXPECT_EQ(row.msel, &PGMD_PLTV_MSEL_LIST[d]);
        EXPECT_EQ(row.ratio, &PGMD_PLTV_RATIO_LIST[d]);
        // The DUT boards of the simulated rig report these ids.
        EXPECT_EQ(row.jtag_id, PGM_PLTV_DUT_IDCODES[d]);
        ids.insert(row.jtag_id);
    }
    // A duplicate id would shrink the set, so size 3 means that the id alone tells the devices
    // apart. An id of 0 would be mistaken for the empty row.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST(PgmdPltvTables, MselRowsMarkUnsupportedCasesAndRatiosAreEqual)
{
    const std::vector<uint8_t> msel0 = {17, 24, 25, 26, 4, 5, 6, 12, 13, 14, 19, 0};
    // Differs from msel0 at entries 7 to 9 alone, where 12, 13, 14 give way to 128.
    const std::vector<uint8_t> msel12 = {17, 24, 25, 26, 4, 5, 6, 128, 128, 128, 19, 0};
    const std::vector<uint8_t> ratio = {1, 1, 1, 2, 1, 2, 4, 1, 4, 8, 1, 1};
    auto entries = [](const PGMD_PLTV_SCHEME_INFO& row) { return std::vector<uint8_t>(row.entry, row.entry + 12); };
    EXPECT_EQ(entries(PGMD_PLTV_MSEL_LIST[0]), msel0);
    EXPECT_EQ(entries(PGMD_PLTV_MSEL_LIST[1]), msel12);
    EXPECT_EQ(entries(PGMD_PLTV_MSEL_LIST[2]), msel12);
    for (const PGMD_PLTV_SCHEME_INFO& row : PGMD_PLTV_RATIO_LIST)
        EXPECT_EQ(entries(row), ratio);
    // Fast passive parallel x32 is neither in the masks nor configurable for
    // types 1 and 2.
    EXPECT_EQ(PGMD_PLTV_DATABASE_LIST[2].passive_scheme & 8, 0u);
    // With the comparison of row 2 above, this also fixes the value of the unsupported mark at
    // 128.
    EXPECT_EQ(PGMD_PLTV_MSEL_LIST[2][7], PGMD_PLTV_MSEL_UNSUPPORTED);
}

TEST(PgmdPltvTables, FlashDataAndActiveFlashes)
{
    struct FLASH
    {
        const char* type;
        const char* device;
        uint32_t density, data_width, addr_width, overflow, qspi;
        bool quad;
    };
    // The address width follows from density and data width: 2048 Mbit is 2^31 bits, which in
    // 16-bit words makes 2^27 addresses, hence 27. Doubling both, as in the second row, leaves it
    // at 27. For 128 Mbit in 8-bit words it is 24.
    const FLASH flashes[6] = {
        {"CFI_FLASH", "CFI_512MB", 2048, 16, 27, 0, 0, false},      {"CFI_FLASH", "CFI_512MB", 4096, 32, 27, 1, 0, false},
        {"QUAD_SPI_FLASH", "QSPI_512MB", 128, 8, 24, 0, 1, true},   {"QUAD_SPI_FLASH", "QSPI_512MB", 256, 8, 25, 0, 2, true},
        {"QUAD_SPI_FLASH", "QSPI_512MB", 512, 8, 26, 0, 4, true},   {"NAND_FLASH", "NAND_512MB", 1024, 16, 26, 0, 0, false},
    };
    for (unsigned k = 0; k < 6; ++k)
    {
        const PGMD_FLASH_INFO& row = PGMD_PLTV_FLASH_DATABASE_LIST[k];
        const FLASH& f = flashes[k];
        // The expected texts are turned into std::string first, so the comparison is of characters
        // and not of pointers.
        EXPECT_EQ(std::tie(row.type, row.device), std::make_tuple(std::string(f.type), std::string(f.device))) << k;
        EXPECT_EQ(std::tie(row.density, row.data_width, row.addr_width, row.addr_width_overflow, row.qspi_count,
                           row.quad_spi),
                  std::tie(f.density, f.data_width, f.addr_width, f.overflow, f.qspi, f.quad))
            << k;
    }
    std::vector<ROW> active;
    // The values are sizes in bytes that match the number in the name: 128 Mbit is 128 * 1048576 /
    // 8 = 16777216. The list ends in two empty rows, which a search by name or size has to pass
    // over.
    for (const PGMD_PLTV_TYPE_INFO& row : PGMD_PLTV_ACTIVE_FLASH_LIST)
        active.emplace_back(row.name, row.short_name, row.value);
    EXPECT_EQ(active, (std::vector<ROW>{{"KELSO128", "No Quad", 16777216}, {"KELSQ128", "Quad", 16777216},
                                        {"KELSQ256", "Quad", 33554432}, {"KELSQ512", "Quad", 67108864},
                                        {"", "", 0}, {"", "", 0}}));
    EXPECT_EQ(PGMD_PLTV_FLASH_CARD_DATABASE_LIST[0].name, "f1");
    EXPECT_EQ(PGMD_PLTV_FLASH_CARD_DATABASE_LIST[0].voltage, "1.8");
    // The joined text is empty only if both the name and the voltage are.
    for (unsigned k = 1; k < PGMD_PLTV_FLASH_CARD_COUNT; ++k)
        EXPECT_EQ(PGMD_PLTV_FLASH_CARD_DATABASE_LIST[k].name + PGMD_PLTV_FLASH_CARD_DATABASE_LIST[k].voltage, "");
    EXPECT_EQ(PGMD_PLTV_NO_HARDWARE_STRING, "No card attached");
    EXPECT_EQ(PGMD_PLTV_SELECT_ALL_STRING, "All");
}

TEST(PgmdPltvTables, PinMapCellsAndUnwiredRows)
{
    struct CELL
    {
        unsigned row, slot;
        const char* pin;
    };
    // Most cells sit on either side of a boundary between wired and unwired rows: 66 and 67 for
    // slot 0, 119 and 120, then 131 and 132.
    const CELL cells[] = {{0, 0, "U7"},    {0, 3, "AA22"}, {66, 0, "AF3"},  {67, 0, "-"},   {67, 1, "D10"},
                          {115, 0, "-"},   {115, 2, "AH21"}, {119, 3, "C27"}, {120, 1, "-"}, {131, 3, "-"},
                          {132, 0, "J5"},  {135, 3, "M1"},  {59, 2, "AA17"}, {88, 1, "B22"}};
    for (const CELL& c : cells)
        EXPECT_EQ(PGMD_PLTV_PIN_MAP[c.row][c.slot], c.pin) << c.row << "/" << c.slot;
    for (unsigned row = 0; row < PGMD_PLTV_PIN_MAP_ROWS; ++row)
    {
        const bool unwired0 = row >= 67 && row <= 131;
        const bool unwired = row >= 120 && row <= 131;
        // Comparing two truth values checks both directions: a pin inside the unwired range fails,
        // and so does a "-" outside it. Slot 0 lacks rows 67 to 131, the other slots just 120 to
        // 131.
        EXPECT_EQ(PGMD_PLTV_PIN_MAP[row][0] == "-", unwired0) << row;
        for (unsigned slot = 1; slot < 4; ++slot)
            EXPECT_EQ(PGMD_PLTV_PIN_MAP[row][slot] == "-", unwired) << row << "/" << slot;
    }
}

TEST(PgmdPltvTables, DutSlotMapHoldsTheBoardsExceptions)
{
    struct CELL
    {
        const char* signal;
        std::vector<std::string> cells;
    };
    // The cells are connector rows for DUT types 0 to 2, counted from 1, so "44" for DATA20 means
    // row 43 of the pin map; "-" means that the board lacks the signal. One row can carry
    // different signals: 40 is DATA16 on type 0 but JTAG_SEL on types 1 and 2. A row number
    // therefore names a signal only together with the type.
    const CELL cells[] = {
        {"PCNTL_INT", {"1", "1", "1"}},   {"PCNTL_1.5", {"2", "2", "-"}},  {"PCNTL_3.+", {"4", "4", "4"}},
        {"TRST", {"9", "-", "-"}},        {"CONDONE", {"22", "22", "22"}}, {"DATA15", {"39", "39", "39"}},
        {"DATA16", {"40", "-", "-"}},     {"DATA20", {"44", "-", "-"}},    {"DATA31", {"55", "-", "-"}},
        {"CLKUSR", {"56", "56", "56"}},   {"NIO_PULLUP", {"61", "-", "-"}}, {"CLKN", {"67", "67", "67"}},
        {"JTAG_SEL", {"-", "40", "40"}},  {"PCNTL_VBATT", {"-", "41", "41"}}, {"PCNTL_5.0", {"-", "42", "42"}},
        {"PCNTL_1.8", {"-", "-", "2"}},
    };
    for (const CELL& c : cells)
    {
        unsigned row = 0;
        // The bound is tested before the name, so a signal that is not in the map stops the search
        // at the row count without a read past the end.
        while (row < PGMD_DUT_SLOT_MAP_ROWS && PGMD_DUT_SLOT_MAP[row][0] != c.signal)
            ++row;
        // Must be an ASSERT: the next line reads the found row, which does not exist when the
        // search ran to the end.
        ASSERT_LT(row, PGMD_DUT_SLOT_MAP_ROWS) << c.signal;
        EXPECT_EQ(std::vector<std::string>(PGMD_DUT_SLOT_MAP[row] + 1, PGMD_DUT_SLOT_MAP[row] + 4), c.cells) << c.signal;
    }
    EXPECT_EQ(PGMD_DUT_SLOT_MAP[22][0], "DCLK");
    EXPECT_EQ(PGMD_DUT_SLOT_MAP[23][0], "DATA0");
    EXPECT_EQ(PGMD_DUT_SLOT_MAP[70][0], "PCNTL_1.8");
}

TEST(PgmdPltvTables, FlashSlotMapAndDutMaps)
{
    // The entry number is itself the pin map row, counted from 0, unlike the numbers in the DUT
    // slot map. CFI_ADDR0 is entry 0 and lands on pin map row 0, "U7" in slot 0. The samples take
    // the ends of the signal groups, where a missing or extra entry would show as a shift.
    const std::vector<std::pair<unsigned, std::string>> flash = {
        {0, "CFI_ADDR0"},  {26, "CFI_ADDR26"}, {27, "CFI_DATA0"},   {58, "CFI_DATA31"}, {59, "CFI_NCE0"},
        {68, "CFI_NRYBY1"}, {69, "QSPI1_SCLK"}, {73, "QSPI1_NCS"},  {77, "QSPI1_IO0"},  {81, "QSPI1_IO1"},
        {92, "QSPI4_IO3"}, {93, "NAND_IO0"},   {108, "NAND_IO15"}, {109, "NAND_NCE"},  {115, "NAND_NRYBY"}};
    for (const auto& [entry, name] : flash)
        EXPECT_EQ(PGMD_FLASH_SLOT_MAP[entry], name) << entry;
    // A signal is looked up by name, so a repeated name would hide the later entry; it would also
    // make the set smaller than the map.
    std::set<std::string> unique(PGMD_FLASH_SLOT_MAP, PGMD_FLASH_SLOT_MAP + PGMD_FLASH_SLOT_MAP_COUNT);
    EXPECT_EQ(unique.size(), PGMD_FLASH_SLOT_MAP_COUNT);

    EXPECT_EQ(std::vector<std::string>(PGMD_DUT_PIN_MAP[0], PGMD_DUT_PIN_MAP[0] + 4),
              (std::vector<std::string>{"OSC_CLK", "AF17", "AR6", "P22"}));
    EXPECT_EQ(PGMD_DUT_PIN_MAP[2][1], "AW8");  // DUT_PB1 alike for types 0 and 1
    EXPECT_EQ(PGMD_DUT_PIN_MAP[2][2], "AW8");
    EXPECT_EQ(std::vector<std::string>(PGMD_DUT_PIN_MAP[10], PGMD_DUT_PIN_MAP[10] + 4),
              (std::vector<std::string>{"DUT_STATUS_FB1", "AL30", "AC25", "V29"}));
    // Column 0 is the placeholder's key, columns 1 to 3 are the DUT types. FAKE_FAMILY gives
    // HALCORV for all three, unlike FAMILY. The loop below indexes this list by table row, so a
    // row added to the table needs one here.
    const std::vector<std::vector<std::string>> strings = {
        {"DUT_NAME", "HLCVD410X2", "OMBVD520Y4", "DRVVD630Z6"},
        {"DUT_FAMILY", "Halcor V", "Ombrel V", "Dravel V"},
        {"FAMILY", "HALCORV", "OMBRELV", "DRAVELV"},
        {"FAKE_FAMILY", "HALCORV", "HALCORV", "HALCORV"},
        {"DUT_FAMILY_ATOM_NAME", "halcorv", "ombrelv", "dravelv"}};
    for (unsigned row = 0; row < PGMD_DUT_STRING_MAP_ROWS; ++row)
        EXPECT_EQ(std::vector<std::string>(PGMD_DUT_STRING_MAP[row], PGMD_DUT_STRING_MAP[row] + 4), strings[row]);
}

TEST(PgmdPltvTables, GeneratorConstants)
{
    // The size is a constant of its own and must change with the text: "&PLTV_AUTO_" has 11
    // characters.
    EXPECT_EQ(PGMD_PLTV_STRING_REPLACE_START_INDICATION_SIZE, 11u);
    EXPECT_EQ(PGMD_PLTV_STRING_REPLACE_START_INDICATION + "OSC_CLK" + PGMD_PLTV_STRING_REPLACE_END_INDICATION,
              "&PLTV_AUTO_OSC_CLK&");
    EXPECT_EQ(PGMD_PLTV_FLASH_TYPE_SUPPORT_START_INDICATION + "NAND_FLASH" + PGMD_PLTV_FLASH_TYPE_SUPPORT_END_INDICATION,
              "#PLTV_AUTO_SUPPORT_NAND_FLASH#");
    EXPECT_EQ(PGMD_WIN_FOLDER_SEPERATOR, "\\");
    // Setting 94 of an active image: clock-source value OR drive strength.
    EXPECT_EQ(PGMD_AS_FREQ_HACKING_VALUE[4] | PGMD_SPI_DRV_STRENGTH_HACKING_VALUE[3], 98368);
    EXPECT_EQ(PGMD_AS_FREQ_HACKING_VALUE[5] | PGMD_SPI_DRV_STRENGTH_HACKING_VALUE[1], 0);
    // The frequency values stay in bits 0 to 6 and the drive strengths in bits 14 to 16, so the OR
    // of the two loses nothing. In 98368, which is 0x18040, 0x40 is the frequency part and 0x18000
    // the drive strength.
    for (int32_t v : PGMD_AS_FREQ_HACKING_VALUE)
        EXPECT_EQ(v & ~0x7F, 0);
    for (int32_t v : PGMD_SPI_DRV_STRENGTH_HACKING_VALUE)
        EXPECT_EQ(v & ~0x1C000, 0);
}

}  // namespace
