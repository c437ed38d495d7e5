// The built-in device table (internal to the layer): one row per device.
#pragma once

#include "pgm_device.h"

#include <cstddef>
#include <memory>
#include <vector>

// One instruction of a row's instruction set.
struct PGM_INSTR_CODE
{
    PGM_INSTR_NAME name;
    uint16_t code;
};

// A set of instruction codes, ended by the row count.
struct PGM_INSTR_SET
{
    const PGM_INSTR_CODE* codes;
    size_t count;
};

// Flash-FPGA layout of a row: page size and page counts of the flash
// sectors (UFM1 and UFM0 take ufm_pages each; the CFM pages are split a
// quarter each to CFM2 and CFM1, the rest to CFM0).
struct PGM_QUENBY_LAYOUT
{
    uint32_t page_bytes;
    uint32_t ufm_pages;
    uint32_t cfm_pages;
};

// One silicon-id entry of a flash CPLD: ten bytes as the identification
// sector reads them, and the entry's flag (0 Brelk II, 1 Brelk V).
struct PGM_SIID_ROW
{
    char bytes[11];
    uint8_t flag;
};

// A flash CPLD's flash constants besides its user flash: the configuration
// flash's bits (also the PCF bits of the Marrele device on the largest
// density), its silicon ids and, for Brelk V, its software id.
struct PGM_FLASH_CPLD_LAYOUT
{
    uint64_t cfm_bits = 0;
    const PGM_SIID_ROW* siids = nullptr;
    size_t n_siids = 0;
    uint8_t swid = 0;
    unsigned bsr_cells = 0;  // boundary-scan cells (three register bits each)
    bool isp_clamp = false;  // the pins are clamped through them in ISP mode
    // Cells the record spells out (locked ones, states in its own characters).
    const PGM_JTAG_BSR::CELL_RECORD* cell_records = nullptr;
    size_t n_cell_records = 0;
    // The silicon id carries the code "07" where the other Brelk II devices
    // of its JTAG id carry "04".
    bool siid_code_07 = false;
    // Its revision-0 silicon (byte 9 of the silicon id 0) erases in more
    // passes and is programmed only with the revision-0 option.
    bool revision_0_erase = false;
};

struct PGM_DEVICE_TABLE_ROW
{
    const char* name;
    DEV_DEVICE_ENUM device;
    DEV_FAMILY_ENUM family;
    DEV_FAMILY_ENUM user_family;
    uint16_t sub_kind;
    uint32_t idcode;       // 0: no JTAG TAP
    uint32_t idcode_mask;
    unsigned ir_length;
    unsigned status_length;
    unsigned conf_done_bit;
    PGM_INSTR_SET instructions;
    uint64_t config_bits;
    uint64_t memory_bytes;
    PGM_DEVICE_INFO info;
    PGM_QUENBY_LAYOUT quenby;  // page_bytes 0: not a flash FPGA
    bool soln_tallow;
    bool tallow_constants;     // a configuration device with block constants
    // The PCF name of the device's die, in lower case; null: the device's
    // name in lower case (when it has programming constants at all).
    const char* pcf = nullptr;
    bool fbgen_flow = false;   // described by the device-parameter library
    bool hidden = false;
    PGM_FLASH_BLOCK user_flash = {};  // size 0: no flash description
    PGM_FLASH_CPLD_LAYOUT flash_cpld = {};  // cfm_bits 0: not a flash CPLD
    uint16_t record_type = PGM_DEVICE_RECORD_TYPE_DEVICE;
    bool no_pof = false;  // takes no programmer object file
    // What the device lists read of a record besides its family: its
    // device class (1 to 18 for the classes the pin-state editor offers) and
    // its naming grammar (0: its name is not read by the device-name
    // grammar). 0 for every record that does not say.
    uint16_t device_class = 0;
    uint16_t name_grammar = 0;
    // Converter window: a serial configuration device's dummy-clock word
    // (bit 16: the device takes a dummy-clock setting; bits 4-7 the
    // single-lane default, 8-11 the four-lane one); 0: none.
    uint32_t asc_dummy_clock = 0;
};

const PGM_DEVICE_TABLE_ROW* pgm_device_table(size_t* count);

// The sample records of pgm_sample_database.h, in place of those before.
void pgm_device_index_set_samples(std::vector<std::unique_ptr<PGM_DEVICE>> samples);

// Name of a row's programming constants: its PCF name, else its name in
// lower case; empty when the row has no constants.
std::string pgm_pcf_name_of(const PGM_DEVICE_TABLE_ROW& row);

// The one container of the built-in constants.
const PGM_PCF_CONTAINER* pgm_pcf_container();

// The constants of a test's own rows, found under their PCF names after the
// built-in ones until cleared (PGM_DEVICE_INDEX::add_test_records).
void pgm_pcf_container_add_test_rows(const std::vector<PGM_DEVICE_TABLE_ROW>& rows);
void pgm_pcf_container_clear_test_rows();
