// The rig tables of the board-test harness: device types, schemes, VCCPGM,
// clock sources, the device database with its MSEL and ratio rows, the
// memories and flash cards, the active flashes, the pin, slot and string
// maps, and the generator's keywords, markers and file names.
//
// All are built while libdiag_core loads (one unit, in the order below, so a
// table that copies texts of another comes after it) and destroyed row by
// row, last row first, in the reverse order when it unloads. They are
// read-only in between, so any thread may read them without a lock.
#pragma once

#include <cstdint>
#include <string>

// One row of a type table. In the scheme, VCCPGM, memory, clock-source and
// flash-card tables value is a one-hot bit (a mask for the cards); in the
// device table the row's own index; in the active-flash table a size in
// bytes (and short_name its quad-support text).
struct PGMD_PLTV_TYPE_INFO
{
    std::string name;
    std::string short_name;
    uint32_t value;
};

// The type tables, by the index of PGMD_PLTV_MAPPING_LIST; a test command
// line names its fields in the order of indexes 0 to 4.
enum PGMD_PLTV_LIST_TYPE : unsigned
{
    PGMD_PLTV_DUT_INDEX = 0,
    PGMD_PLTV_SCHEME_INDEX = 1,
    PGMD_PLTV_VCCPGM_INDEX = 2,
    PGMD_PLTV_FLASH_INDEX = 3,
    PGMD_PLTV_FREQ_INDEX = 4,
    PGMD_PLTV_FLASH_CARD_INDEX = 5,
    PGMD_PLTV_LIST_COUNT = 6
};

struct PGMD_PLTV_MAPPING
{
    uint32_t count;
    const PGMD_PLTV_TYPE_INFO* list;
};

// One device type's value for each configuration case: passive serial;
// fast passive parallel x8, x16 and x32 each plain, encrypted and
// compressed; active serial; JTAG configuration.
struct PGMD_PLTV_SCHEME_INFO
{
    uint8_t entry[12];
    uint8_t operator[](unsigned index) const { return entry[index]; }
};

// An MSEL entry that marks a case the device type does not support.
constexpr uint8_t PGMD_PLTV_MSEL_UNSUPPORTED = 128;

struct PGMD_PLTV_DATABASE_INFO
{
    std::string name;
    uint32_t passive_scheme;
    uint32_t passive_vccpgm;
    uint32_t passive_memory;
    uint32_t passive_freq;
    uint32_t active_scheme;
    uint32_t active_vccpgm;
    uint32_t active_memory;
    uint32_t active_freq;
    uint32_t jtag_id;
    uint32_t preload;  // 0xFFFFFFFF: no preload
    const PGMD_PLTV_SCHEME_INFO* msel;
    const PGMD_PLTV_SCHEME_INFO* ratio;
    std::string page1_address;  // eight hexadecimal digits
    bool flag;
};

struct PGMD_FLASH_CARD_INFO
{
    std::string name;     // the card's tag in generated names
    std::string voltage;  // the slot power setting of a slot holding it
};

struct PGMD_FLASH_INFO
{
    std::string type;
    std::string device;
    uint32_t density;
    uint32_t data_width;
    uint32_t addr_width;
    uint32_t addr_width_overflow;
    uint32_t qspi_count;
    bool quad_spi;
};

// ---------------------------------------------------------------- devices, schemes, voltages, clocks
constexpr unsigned PGMD_PLTV_DUT_COUNT = 3;
constexpr unsigned PGMD_PLTV_SCHEME_COUNT = 6;
constexpr unsigned PGMD_PLTV_VCCPGM_COUNT = 4;
constexpr unsigned PGMD_PLTV_FLASH_COUNT = 7;
constexpr unsigned PGMD_PLTV_FREQ_COUNT = 6;
constexpr unsigned PGMD_PLTV_FLASH_CARD_COUNT = 8;
constexpr unsigned PGMD_PLTV_DATABASE_COUNT = 4;
constexpr unsigned PGMD_PLTV_FLASH_DATABASE_COUNT = 6;
constexpr unsigned PGMD_PLTV_ACTIVE_FLASH_COUNT = 6;
// Only card rows below this are usable.
constexpr unsigned PGMD_PLTV_FLASH_CARD_VALID_COUNT = 1;

extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_DUT_LIST[PGMD_PLTV_DUT_COUNT];
extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_SCHEME_LIST[PGMD_PLTV_SCHEME_COUNT];
extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_VCCPGM_LIST[PGMD_PLTV_VCCPGM_COUNT];
extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_FREQ_LIST[PGMD_PLTV_FREQ_COUNT];
extern const std::string PGMD_PLTV_SELECT_ALL_STRING;
// The selector value that stands for "All".
constexpr uint32_t PGMD_PLTV_SELECT_ALL = 0xFFFFFFFF;
extern const PGMD_PLTV_SCHEME_INFO PGMD_PLTV_MSEL_LIST[PGMD_PLTV_DUT_COUNT];
extern const PGMD_PLTV_SCHEME_INFO PGMD_PLTV_RATIO_LIST[PGMD_PLTV_DUT_COUNT];
// Row 0 is the empty entry; the row of DUT row d is d + 1.
extern const PGMD_PLTV_DATABASE_INFO PGMD_PLTV_DATABASE_LIST[PGMD_PLTV_DATABASE_COUNT];

// ---------------------------------------------------------------- memories and flash cards
extern const std::string ACTIVE_MEMORY;
extern const std::string PGMD_PLTV_ACTICE_FLASH_SUPPORT_QUAD_STRING;
extern const std::string PGMD_PLTV_ACTICE_FLASH_NOT_SUPPORT_QUAD_STRING;
extern const std::string PGMD_PLTV_NO_HARDWARE_STRING;
extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_FLASH_LIST[PGMD_PLTV_FLASH_COUNT];
extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_FLASH_CARD_LIST[PGMD_PLTV_FLASH_CARD_COUNT];
extern const PGMD_FLASH_CARD_INFO PGMD_PLTV_FLASH_CARD_DATABASE_LIST[PGMD_PLTV_FLASH_CARD_COUNT];
extern const PGMD_FLASH_INFO PGMD_PLTV_FLASH_DATABASE_LIST[PGMD_PLTV_FLASH_DATABASE_COUNT];
extern const PGMD_PLTV_TYPE_INFO PGMD_PLTV_ACTIVE_FLASH_LIST[PGMD_PLTV_ACTIVE_FLASH_COUNT];

// Plain constant data pointing into the type tables.
extern const PGMD_PLTV_MAPPING PGMD_PLTV_MAPPING_LIST[PGMD_PLTV_LIST_COUNT];

// ---------------------------------------------------------------- maps
// Device-type columns follow the database rows: column d + 1 is DUT row d.
constexpr unsigned PGMD_PLTV_PIN_MAP_ROWS = 136;
constexpr unsigned PGMD_PLTV_SLOT_COUNT = 4;
constexpr unsigned PGMD_DUT_SLOT_MAP_ROWS = 71;
constexpr unsigned PGMD_FLASH_SLOT_MAP_COUNT = 116;
constexpr unsigned PGMD_DUT_PIN_MAP_ROWS = 11;
constexpr unsigned PGMD_DUT_STRING_MAP_ROWS = 5;
constexpr unsigned PGMD_MAP_COLUMNS = 4;

// Pin of the rig board's device on each connector row of each slot.
extern const std::string PGMD_PLTV_PIN_MAP[PGMD_PLTV_PIN_MAP_ROWS][PGMD_PLTV_SLOT_COUNT];
// A DUT board's signal and, per device type, its connector row counted
// from 1.
extern const std::string PGMD_DUT_SLOT_MAP[PGMD_DUT_SLOT_MAP_ROWS][PGMD_MAP_COLUMNS];
// The flash-card signal on each connector row.
extern const std::string PGMD_FLASH_SLOT_MAP[PGMD_FLASH_SLOT_MAP_COUNT];
// A signal of the DUT's own device and its pin per device type.
extern const std::string PGMD_DUT_PIN_MAP[PGMD_DUT_PIN_MAP_ROWS][PGMD_MAP_COLUMNS];
// Device-dependent texts per device type.
extern const std::string PGMD_DUT_STRING_MAP[PGMD_DUT_STRING_MAP_ROWS][PGMD_MAP_COLUMNS];

// ---------------------------------------------------------------- generator constants
extern const std::string PGMD_PLTV_CMD_STRING;
extern const std::string PGMD_PLTV_PROCESS_STRING;
extern const std::string PGMD_PLTV_GEN_SOF_STRING;
extern const std::string PGMD_PLTV_GEN_PFL_STRING;
extern const std::string PGMD_PLTV_GEN_JIC_STRING;
extern const std::string PGMD_PLTV_GEN_PFL_POF_STRING;
extern const std::string PGMD_SUPERTEST_KEYWORD;

extern const std::string PGMD_PLTV_STRING_REPLACE_START_INDICATION;
extern const std::string PGMD_PLTV_STRING_REPLACE_END_INDICATION;
extern const uint32_t PGMD_PLTV_STRING_REPLACE_START_INDICATION_SIZE;
extern const std::string PGMD_PLTV_INVALID_STRING;
extern const std::string PGMD_PLTV_COMPACT_STRING;
extern const std::string PGMD_PLTV_FLASH_TYPE_SUPPORT_START_INDICATION;
extern const std::string PGMD_PLTV_FLASH_TYPE_SUPPORT_END_INDICATION;
extern const std::string PGMD_PAGE1_CMD;

extern const std::string PGMD_LINUX_FOLDER_SEPERATOR;
extern const std::string PGMD_WIN_FOLDER_SEPERATOR;
extern const std::string PGMD_PROGRAMMER_DATABASE_STRING;

extern const std::string PGMD_DUT_SOF_VERILOG;
extern const std::string PGMD_DUT_SOF_TCL;
extern const std::string PGMD_PLTV_SOF_TCL;
extern const std::string PGMD_ZENTREL_INI;
extern const std::string PGMD_PLTV_PFL_COF;
extern const std::string PGMD_PLTV_SFL_SINGLE_PAGE_COF;
extern const std::string PGMD_PLTV_SFL_DOUBLE_PAGE_COF;
extern const std::string PGMD_PFL_CDF;
extern const std::string PGMD_PFL_VERIFY_CDF;

extern const std::string PGMD_PROJECT_PREFIX;
extern const std::string PGMD_JIC_PROJECT_PREFIX;
extern const std::string PGMD_PFL_PROJECT_PREFIX;
extern const std::string PGMD_POF_PROJECT_PREFIX;

extern const std::string PGMD_SOF_EXT;
extern const std::string PGMD_JIC_EXT;
extern const std::string PGMD_POF_EXT;
extern const std::string PGMD_VERILOG_EXT;
extern const std::string PGMD_COF_EXT;
extern const std::string PGMD_TCL_EXT;
extern const std::string PGMD_PERL_EXT;
extern const std::string PGMD_DEBUG_EXT;
extern const std::string PGMD_ZENTREL_PROJ_EXT;
extern const std::string PGMD_CDF_EXT;

extern const std::string PGMD_COMPILING_ERROR;

// Serial-flash conversion values by clock-source row and by VCCPGM row;
// their OR goes into the numbered user setting 94 (bits 0 to 6 and 14 to 16).
extern const int32_t PGMD_AS_FREQ_HACKING_VALUE[PGMD_PLTV_FREQ_COUNT];
extern const int32_t PGMD_SPI_DRV_STRENGTH_HACKING_VALUE[PGMD_PLTV_VCCPGM_COUNT];
