// The rig tables, built in this one unit so the order of building is the
// order below: a table that copies texts of another comes after it, and the
// tables are destroyed in the reverse order when the library unloads.
#include "pgmd_pltv_generator_tables.h"

#include "pgm_pltv_devices.h"

// ---------------------------------------------------------------- devices, schemes, voltages, clocks

const PGMD_PLTV_TYPE_INFO PGMD_PLTV_DUT_LIST[PGMD_PLTV_DUT_COUNT] = {
    {"HLCVD410X2", "hv410x2", 0},
    {"OMBVD520Y4", "ov520y4", 1},
    {"DRVVD630Z6", "dv630z6", 2},
};

// The values are bits so a database row can hold its schemes as one mask: passive_scheme 15 is
// 1+2+4+8, the four passive rows, 7 leaves out x32, and active_scheme 48 is 16+32. A new row needs
// an unused bit, and the masks in PGMD_PLTV_DATABASE_LIST must then be extended to admit it.
const PGMD_PLTV_TYPE_INFO PGMD_PLTV_SCHEME_LIST[PGMD_PLTV_SCHEME_COUNT] = {
    {"Passive Serial", "ps", 1},
    {"Fast Passive Parallel x8", "fppx8", 2},
    {"Fast Passive Parallel x16", "fppx16", 4},
    {"Fast Passive Parallel x32", "fppx32", 8},
    {"Active Serial", "asx1", 16},
    {"Active Serial x4", "asx4", 32},
};

// Every long name is five characters: the power setting drops the last two.
const PGMD_PLTV_TYPE_INFO PGMD_PLTV_VCCPGM_LIST[PGMD_PLTV_VCCPGM_COUNT] = {
    {"1.8 V", "1_8v", 1},
    {"2.5 V", "2_5v", 2},
    {"3.0 V", "3_0v", 4},
    {"3.3 V", "3_3v", 8},
};

// PGMD_AS_FREQ_HACKING_VALUE is indexed by the same rows, so reordering this table means
// reordering that one. In the database, active_freq 31 admits the first five rows and passive_freq
// 32 admits DCLK alone.
const PGMD_PLTV_TYPE_INFO PGMD_PLTV_FREQ_LIST[PGMD_PLTV_FREQ_COUNT] = {
    {"Internal 12.5 Mhz", "int12_5", 1},
    {"Internal 25.0 Mhz", "int25", 2},
    {"Internal 50.0 Mhz", "int50", 4},
    {"Internal 100.0 Mhz", "int100", 8},
    {"External CLKUSR", "ext", 16},
    {"DCLK", "dclk", 32},
};

const std::string PGMD_PLTV_SELECT_ALL_STRING = "All";

// Rows follow PGMD_PLTV_DUT_LIST. Entries 7 to 9 are the x32 cases; the 128 there in the last two
// rows agrees with their passive_scheme of 7, which lacks the x32 bit 8, while the first device
// has 15 and real values.
const PGMD_PLTV_SCHEME_INFO PGMD_PLTV_MSEL_LIST[PGMD_PLTV_DUT_COUNT] = {
    {{17, 24, 25, 26, 4, 5, 6, 12, 13, 14, 19, 0}},
    {{17, 24, 25, 26, 4, 5, 6, 128, 128, 128, 19, 0}},
    {{17, 24, 25, 26, 4, 5, 6, 128, 128, 128, 19, 0}},
};

// Laid out like the MSEL rows, so entries 4 to 6 (1, 2, 4) are x16 plain, encrypted and
// compressed. The x32 ratios 1, 4, 8 are filled in even where MSEL says 128, so a ratio alone does
// not show that a case is supported.
const PGMD_PLTV_SCHEME_INFO PGMD_PLTV_RATIO_LIST[PGMD_PLTV_DUT_COUNT] = {
    {{1, 1, 1, 2, 1, 2, 4, 1, 4, 8, 1, 1}},
    {{1, 1, 1, 2, 1, 2, 4, 1, 4, 8, 1, 1}},
    {{1, 1, 1, 2, 1, 2, 4, 1, 4, 8, 1, 1}},
};

// Row 0 has null msel and ratio pointers, so a DUT index must be raised by one before either is
// followed. The names are copied from PGMD_PLTV_DUT_LIST, which therefore has to be built earlier.
// The masks are sums of table bits: active_vccpgm 13 is 1+4+8, that is 1.8 V, 3.0 V and 3.3 V
// without 2.5 V.
const PGMD_PLTV_DATABASE_INFO PGMD_PLTV_DATABASE_LIST[PGMD_PLTV_DATABASE_COUNT] = {
    {"None", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, "", false},
    {PGMD_PLTV_DUT_LIST[0].name, 15, 7, 63, 32, 48, 4, 64, 31, PGM_PLTV_DUT_IDCODES[0], 0xFFFFFFFF,
     &PGMD_PLTV_MSEL_LIST[0], &PGMD_PLTV_RATIO_LIST[0], "02100000", false},
    {PGMD_PLTV_DUT_LIST[1].name, 7, 15, 63, 32, 48, 13, 64, 31, PGM_PLTV_DUT_IDCODES[1], 0xFFFAFFFF,
     &PGMD_PLTV_MSEL_LIST[1], &PGMD_PLTV_RATIO_LIST[1], "01100000", true},
    {PGMD_PLTV_DUT_LIST[2].name, 7, 15, 63, 32, 48, 13, 64, 31, PGM_PLTV_DUT_IDCODES[2], 0xFFFAFFFF,
     &PGMD_PLTV_MSEL_LIST[2], &PGMD_PLTV_RATIO_LIST[2], "00700000", true},
};

// ---------------------------------------------------------------- memories and flash cards

const std::string ACTIVE_MEMORY = "KELSQ";
// Both quad texts are copied into PGMD_PLTV_ACTIVE_FLASH_LIST, so they must stay above it; a copy
// taken earlier would read a string not yet constructed.
const std::string PGMD_PLTV_ACTICE_FLASH_SUPPORT_QUAD_STRING = "Quad";
const std::string PGMD_PLTV_ACTICE_FLASH_NOT_SUPPORT_QUAD_STRING = "No Quad";
const std::string PGMD_PLTV_NO_HARDWARE_STRING = "No card attached";

// The first six rows pair by index with PGMD_PLTV_FLASH_DATABASE_LIST and add up to the
// passive_memory mask 63. The last row, bit 64, is the active memory and has no partner there, so
// its index 6 must not be used on that table.
const PGMD_PLTV_TYPE_INFO PGMD_PLTV_FLASH_LIST[PGMD_PLTV_FLASH_COUNT] = {
    {"P30 2Gb 16-bits CFI flash", "cfi1", 1},
    {"2 x P30 2Gb 16-bits CFI flash", "cfi2", 2},
    {"Micron QSPI 256Mb", "qspi1", 4},
    {"2 x Micron QSPI 256Mb", "qspi2", 8},
    {"4 x Micron QSPI 256Mb", "qspi3", 16},
    {"Micron 1Gb 16-bits NAND flash", "nand1", 32},
    {ACTIVE_MEMORY, "kelsq1", 64},
};

// short_name is the id the rig reports; an empty name is an id not accepted.
const PGMD_PLTV_TYPE_INFO PGMD_PLTV_FLASH_CARD_LIST[PGMD_PLTV_FLASH_CARD_COUNT] = {
    {"Flash Card 1", "4", 63}, {"", "5", 0}, {"", "6", 0},  {"", "7", 0},
    {"", "8", 0},              {"", "9", 0}, {"", "10", 0}, {"", "11", 0},
};

// Paired by index with PGMD_PLTV_FLASH_CARD_LIST. The voltage is written without its unit, the
// form a VCCPGM long name has once its last two characters are dropped: "1.8 V" becomes "1.8".
const PGMD_FLASH_CARD_INFO PGMD_PLTV_FLASH_CARD_DATABASE_LIST[PGMD_PLTV_FLASH_CARD_COUNT] = {
    {"f1", "1.8"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},
};

// Indexed by the memory's row in PGMD_PLTV_FLASH_LIST. create_pfl_replacement_data writes the
// widths, the overflow and the QSPI count into templates as decimal text. For one, two and four
// QSPI devices the density doubles from 128 to 512 and the address width rises from 24 to 26.
const PGMD_FLASH_INFO PGMD_PLTV_FLASH_DATABASE_LIST[PGMD_PLTV_FLASH_DATABASE_COUNT] = {
    {"CFI_FLASH", "CFI_512MB", 2048, 16, 27, 0, 0, false},
    {"CFI_FLASH", "CFI_512MB", 4096, 32, 27, 1, 0, false},
    {"QUAD_SPI_FLASH", "QSPI_512MB", 128, 8, 24, 0, 1, true},
    {"QUAD_SPI_FLASH", "QSPI_512MB", 256, 8, 25, 0, 2, true},
    {"QUAD_SPI_FLASH", "QSPI_512MB", 512, 8, 26, 0, 4, true},
    {"NAND_FLASH", "NAND_512MB", 1024, 16, 26, 0, 0, false},
};

// The row index is the active-flash number the engine reports.
const PGMD_PLTV_TYPE_INFO PGMD_PLTV_ACTIVE_FLASH_LIST[PGMD_PLTV_ACTIVE_FLASH_COUNT] = {
    {"KELSO128", PGMD_PLTV_ACTICE_FLASH_NOT_SUPPORT_QUAD_STRING, 16777216},
    {"KELSQ128", PGMD_PLTV_ACTICE_FLASH_SUPPORT_QUAD_STRING, 16777216},
    {"KELSQ256", PGMD_PLTV_ACTICE_FLASH_SUPPORT_QUAD_STRING, 33554432},
    {"KELSQ512", PGMD_PLTV_ACTICE_FLASH_SUPPORT_QUAD_STRING, 67108864},
    {"", "", 0},
    {"", "", 0},
};

// The rows must follow PGMD_PLTV_LIST_TYPE, not the order of the tables above: memories are row 3
// and clock sources row 4. Nothing checks this when it is compiled.
const PGMD_PLTV_MAPPING PGMD_PLTV_MAPPING_LIST[PGMD_PLTV_LIST_COUNT] = {
    {PGMD_PLTV_DUT_COUNT, PGMD_PLTV_DUT_LIST},
    {PGMD_PLTV_SCHEME_COUNT, PGMD_PLTV_SCHEME_LIST},
    {PGMD_PLTV_VCCPGM_COUNT, PGMD_PLTV_VCCPGM_LIST},
    {PGMD_PLTV_FLASH_COUNT, PGMD_PLTV_FLASH_LIST},
    {PGMD_PLTV_FREQ_COUNT, PGMD_PLTV_FREQ_LIST},
    {PGMD_PLTV_FLASH_CARD_COUNT, PGMD_PLTV_FLASH_CARD_LIST},
};

// ---------------------------------------------------------------- generator constants

const std::string PGMD_PLTV_CMD_STRING = "CMD";
const std::string PGMD_PLTV_PROCESS_STRING = "PROCESS";
const std::string PGMD_PLTV_GEN_SOF_STRING = "Generate SOF";
const std::string PGMD_PLTV_GEN_PFL_STRING = "Generate PFL IP";
const std::string PGMD_PLTV_GEN_JIC_STRING = "Generate JIC";
const std::string PGMD_PLTV_GEN_PFL_POF_STRING = "Generate PFL POF";
const std::string PGMD_SUPERTEST_KEYWORD = "SuperTest Mode ==> ";

const std::string PGMD_PLTV_STRING_REPLACE_START_INDICATION = "&PLTV_AUTO_";
const std::string PGMD_PLTV_STRING_REPLACE_END_INDICATION = "&";
// Taken from the string just above, so it must stay below it. The value is 11, the distance from
// the start of a placeholder to its key.
const uint32_t PGMD_PLTV_STRING_REPLACE_START_INDICATION_SIZE =
    static_cast<uint32_t>(PGMD_PLTV_STRING_REPLACE_START_INDICATION.size());
// A resolved value equal to this empties the whole template line; a longer text that merely
// contains a dash is inserted as usual.
const std::string PGMD_PLTV_INVALID_STRING = "-";
const std::string PGMD_PLTV_COMPACT_STRING = "^^";
// It starts with "#" where the replacement marker starts with "&", so the placeholder search does
// not take these marks for keys.
const std::string PGMD_PLTV_FLASH_TYPE_SUPPORT_START_INDICATION = "#PLTV_AUTO_SUPPORT_";
const std::string PGMD_PLTV_FLASH_TYPE_SUPPORT_END_INDICATION = "#";
const std::string PGMD_PAGE1_CMD = "_cmp";

const std::string PGMD_LINUX_FOLDER_SEPERATOR = "/";
const std::string PGMD_WIN_FOLDER_SEPERATOR = "\\";
const std::string PGMD_PROGRAMMER_DATABASE_STRING = "pgm_db";

const std::string PGMD_DUT_SOF_VERILOG = "dut.v";
const std::string PGMD_DUT_SOF_TCL = "dut.tcl";
const std::string PGMD_PLTV_SOF_TCL = "pltv.tcl";
const std::string PGMD_ZENTREL_INI = "zentrel.ini";
const std::string PGMD_PLTV_PFL_COF = "pfl.cof";
const std::string PGMD_PLTV_SFL_SINGLE_PAGE_COF = "sfl_single_page.cof";
const std::string PGMD_PLTV_SFL_DOUBLE_PAGE_COF = "sfl_double_page.cof";
const std::string PGMD_PFL_CDF = "pfl.cdf";
const std::string PGMD_PFL_VERIFY_CDF = "pfl_verify.cdf";

const std::string PGMD_PROJECT_PREFIX = "dut_";
const std::string PGMD_JIC_PROJECT_PREFIX = "jic_";
const std::string PGMD_PFL_PROJECT_PREFIX = "pfl_";
const std::string PGMD_POF_PROJECT_PREFIX = "pof_";

const std::string PGMD_SOF_EXT = ".sof";
const std::string PGMD_JIC_EXT = ".jic";
const std::string PGMD_POF_EXT = ".pof";
const std::string PGMD_VERILOG_EXT = ".v";
const std::string PGMD_COF_EXT = ".cof";
const std::string PGMD_TCL_EXT = ".tcl";
const std::string PGMD_PERL_EXT = ".pl";
const std::string PGMD_DEBUG_EXT = ".debug.txt";
const std::string PGMD_ZENTREL_PROJ_EXT = ".zpf";
const std::string PGMD_CDF_EXT = ".cdf";

const std::string PGMD_COMPILING_ERROR = "PGMD error in compiling";

// Even the largest value, 64, stays within bits 0 to 6, so the OR with a drive-strength value
// cannot mix the two: Internal 100.0 Mhz with 3.0 V gives 8 | 0x14000 = 0x14008.
const int32_t PGMD_AS_FREQ_HACKING_VALUE[PGMD_PLTV_FREQ_COUNT] = {11, 10, 9, 8, 64, 0};
const int32_t PGMD_SPI_DRV_STRENGTH_HACKING_VALUE[PGMD_PLTV_VCCPGM_COUNT] = {0x10000, 0, 0x14000, 0x18000};

// ---------------------------------------------------------------- maps (after the device list)

#include "pgmd_pltv_generator_maps.inc"
