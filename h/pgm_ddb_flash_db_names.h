// Texts of the flash programming database, shown by the flash
// programming-flow dialog.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

inline const std::array<std::string, 6> GFPDB_ACT_TYPE_NAME = pgm_ddb_names({
    "Write Register", "Read Register", "Write Data", "Read Data", "Erase", "Custom",
});

inline const std::array<std::string, 5> GFPDB_OP_TYPE_NAME = pgm_ddb_names({
    "Initialization", "Program", "Erase", "Verify/Blank-Check/Examine", "Termination",
});

// One description per operation kind, in the order of GFPDB_OP_TYPE_NAME.
// The erase description quotes with typographic quotation marks.
inline const std::array<std::string, 5> GFPDB_OP_TYPE_DESC = pgm_ddb_names({
    "The Programmer engine performs the Initialization operation at the beginning of the Program, Erase, Verify, Blank-Check, or Examine operation during .jic file programming.",
    "The Programmer engine performs the Program operation when the Program option is enabled in the Programmer tool for .jic file programming.",
    "The Programmer engine performs the Erase operation when the Erase option is enabled in the Programmer tool for .jic file programming. The Programmer engine uses all erase actions specified between \u201CErase data\u201D and \u201CEnd of data?\u201D to decide the optimal way of erasing the data.",
    "The Programmer engine performs the Verify/Blank-Check/Examine operation when the Verify/Blank-Check/Examine option is enabled in the Programmer tool for .jic file programming.",
    "The Programmer engine performs the Termination operation at the end of the Program, Erase, Verify, Blank-Check, or Examine operation during .jic file programming.",
});

// Flow templates named after flash vendors.
inline const std::array<std::string, 4> GFPDB_PROG_FLOW_TEMPLATE_NAME = pgm_ddb_names({
    "Micron", "Macronix", "Cypress", "Winbond",
});

// The property labels of each action kind, in the order of
// GFPDB_ACT_TYPE_NAME.
inline const std::array<std::string, 40> GFPDB_ACT_PROPERTY_NAME = pgm_ddb_names({
    /*  0, register write */
    "Name:", "Command:", "Data:", "Delay(us):",
    "Command-Data(bus width):",
    /*  5, register read */
    "Name:", "Command:", "Data length(byte):", "Expected data:",
    "Expected data mask:", "Attempt count:", "Delay(us):", "Command-Data(bus width):",
    /* 13, data write */
    "Name:", "Command:", "Address:", "Data:",
    "Page size(byte):", "Addressing mode(byte):", "Delay(us):", "Command-Address-Data(bus width):",
    /* 21, data read */
    "Name:", "Command:", "Address:", "Data length(byte):",
    "Expected data:", "Expected data mask:", "Addressing mode(byte):", "Dummy clock cycle:",
    "Delay(us):", "Command-Address-Data(bus width):",
    /* 31, erase */
    "Name:", "Command:", "Address:", "Erase size(byte):",
    "Addressing mode(byte):", "Delay(us):", "Command-Address(bus width):",
    /* 38, unused */
    "", "",
});

inline const std::array<std::string, 2> GFPDB_QSPI_IO_VOLTAGE = pgm_ddb_names({
    "1.8V", "3.0V/3.3V",
});

inline const std::array<std::string, 12> GFPDB_QSPI_DENSITY = pgm_ddb_names({
    "1Mb", "2Mb", "4Mb", "8Mb", "16Mb", "32Mb",
    "64Mb", "128Mb", "256Mb", "512Mb", "1024Mb", "2048Mb",
});

// Single-lane bus widths of a two-phase (command-data, command-address) and
// of a three-phase (command-address-data) action.
inline const std::array<std::string, 1> GFPDB_ACT_PROPERTY_BUS_WIDTH_TWO = pgm_ddb_names({"1-1"});
inline const std::array<std::string, 1> GFPDB_ACT_PROPERTY_BUS_WIDTH_THREE = pgm_ddb_names({"1-1-1"});

#pragma GCC visibility pop
