// The output-file-type table: one row for each of the 29 file types of the
// generator. Several types share an extension (seven raw binary types, for
// example), so lookups by extension that keep the last match depend on the
// order of the rows below.
//
// Fields of a row: enabled, virtual (split) type, secondary only, command
// line only, independent of the mode, checked by default, secondary file
// types, no input file, input file types; configuration-device families,
// supported families, excluded families, file categories; label; needs a
// flash loader, has options, project-file name, extension, file-name suffix,
// child file-name suffix; tooltip. Texts are kept exactly as the generator
// shows them, double spaces included.
#include "pfg_db_tables.h"

using namespace pfg_db_fio;

namespace
{

// Extension types of the file layer's extension catalogue.
constexpr FIO_EXTENSION_TYPE EXT_SOF = 84;
constexpr FIO_EXTENSION_TYPE EXT_POF = 85;
constexpr FIO_EXTENSION_TYPE EXT_JAM = 86;
constexpr FIO_EXTENSION_TYPE EXT_JBC = 87;
constexpr FIO_EXTENSION_TYPE EXT_SVF = 88;
constexpr FIO_EXTENSION_TYPE EXT_HEXOUT = 89;
constexpr FIO_EXTENSION_TYPE EXT_RBF = 91;
constexpr FIO_EXTENSION_TYPE EXT_MSF = 92;
constexpr FIO_EXTENSION_TYPE EXT_PMSF = 94;
constexpr FIO_EXTENSION_TYPE EXT_MAP = 101;
constexpr FIO_EXTENSION_TYPE EXT_TTF = 103;
constexpr FIO_EXTENSION_TYPE EXT_RPD = 106;
constexpr FIO_EXTENSION_TYPE EXT_JIC = 108;
constexpr FIO_EXTENSION_TYPE EXT_EKP = 113;
constexpr FIO_EXTENSION_TYPE EXT_HIOF = 114;

}  // namespace

PFG_DB_OUTPUT_FILE_TYPE_DB pfg_db_build_output_file_type_table()
{
    PFG_DB_OUTPUT_FILE_TYPE_DB table;
    table.add(PFG_HEX_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {}, {}, {PFG_BITSTREAM_FILE_CATEGORY, PFG_FLASH_DEVICE_FILE_CATEGORY, PFG_CVP_FILE_CATEGORY,
                            PFG_HPS_FILE_CATEGORY},
               "Hexadecimal (Orbisk-Format) Output File for SRAM (.hexout)",
               false, true, PGM_COMMON_XML_ENUM_HEX, EXT_HEXOUT, "", "",
               "An ASCII text file in Orbisk hexadecimal format containing configuration data for use outside the Zentrel software."});
    table.add(PFG_RBF_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {}, {}, {PFG_BITSTREAM_FILE_CATEGORY, PFG_FLASH_DEVICE_FILE_CATEGORY, PFG_CVP_FILE_CATEGORY,
                            PFG_HPS_FILE_CATEGORY},
               "Raw Binary File (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_RBF, EXT_RBF, "", "",
               "A binary file containing configuration data for use outside the Zentrel software."});
    table.add(PFG_TTF_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {}, {}, {PFG_BITSTREAM_FILE_CATEGORY, PFG_FLASH_DEVICE_FILE_CATEGORY, PFG_CVP_FILE_CATEGORY,
                            PFG_HPS_FILE_CATEGORY},
               "Tabular Text File (.ttf)",
               false, false, PGM_COMMON_XML_ENUM_TTF, EXT_TTF, "", "",
               "An ASCII text file in tabular format containing configuration data for use outside the Zentrel software."});
    table.add(PFG_JIC_FILE_TYPE,
              {true, false, false, false, false, false,
               {PFG_SEC_RPD_FILE_TYPE, PFG_MAP_FILE_TYPE, PFG_HELPER_RBF_FILE_TYPE}, false,
               {IN_SOF, IN_PMSF, IN_HEX, IN_RBF, IN_BIN},
               {DEV_FAMILY_ASC}, {}, {}, {PFG_FLASH_DEVICE_FILE_CATEGORY},
               "JTAG Indirect Configuration File (.jic)",
               true, false, PGM_COMMON_XML_ENUM_JIC, EXT_JIC, "", "",
               "A binary file containing serial configuration device data and the serial flash loader device name."});
    table.add(PFG_POF_FILE_TYPE,
              {true, false, false, false, false, false, {PFG_SEC_RPD_FILE_TYPE, PFG_MAP_FILE_TYPE}, false,
               {IN_SOF, IN_PMSF, IN_HEX, IN_RBF, IN_BIN},
               {DEV_FAMILY_ORBISK_CFI, DEV_FAMILY_ASC, DEV_FAMILY_QUENBY}, {}, {}, {PFG_FLASH_DEVICE_FILE_CATEGORY},
               "Programmer Object File (.pof)",
               false, false, PGM_COMMON_XML_ENUM_POF, EXT_POF, "", "",
               "A binary file containing the data for programming a Brelk device or a configuration device that can configure other devices."});
    table.add(PFG_REMOTE_UPDATE_POF_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_SOF, IN_POF},
               {}, {}, {}, {PFG_REMOTE_UPDATE_FILE_CATEGORY},
               "Programmer Object File for Remote Update (.pof)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_POF, "", "",
               "A Programmer Object File that consists of a remote update enabled Programmer Object File and additional remote update enabled SRAM Object Files (.sof), and is used to program configuration devices in remote update configuration mode."});
    table.add(PFG_LOCAL_UPDATE_POF_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_SOF, IN_POF},
               {}, {}, {}, {PFG_LOCAL_UPDATE_FILE_CATEGORY},
               "Programmer Object File for Local Update (.pof)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_POF, "", "",
               "A Programmer Object File that consists of a local update enabled Programmer Object File and additional local update enabled SRAM Object Files (.sof), and is used to program configuration devices in local update configuration mode."});
    table.add(PFG_RPD_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_SOF, IN_POF},
               {}, {}, {}, {PFG_RPD_FILE_CATEGORY},
               "Raw Programming Data File (.rpd)",
               false, true, PGM_COMMON_XML_ENUM_RPD, EXT_RPD, "", "",
               "A binary file containing flash programming data for use outside the Zentrel software to program the flash. A Raw Programming Data File is a subset of the Programmer Object File (.pof) or JTAG Indirect Configuration File (.jic)  file type, containing only flash binary programming data."});
    table.add(PFG_PMSF_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {}, {DEV_FAMILY_DRAVEL10GX}, {PFG_PMSF_FILE_CATEGORY},
               "Partial-Masked SRAM Object File (.pmsf)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_PMSF, "", "",
               "An intermediate file format that represents a partial reconfiguration bitstream."});
    table.add(PFG_MERGED_MSF_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_MSF},
               {}, {}, {DEV_FAMILY_DRAVEL10GX}, {PFG_MERGED_MSF_FILE_CATEGORY},
               "Merged Mask Settings File (.msf)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_MSF, "", "",
               "A mask file for a partial reconfiguration region."});
    table.add(PFG_MERGED_PMSF_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_PMSF},
               {}, {}, {DEV_FAMILY_DRAVEL10GX}, {PFG_MERGED_PMSF_FILE_CATEGORY},
               "Merged Partial-Masked SRAM Object File (.pmsf)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_PMSF, "", "",
               "An intermediate file format that represents a partial reconfiguration bitstream."});
    table.add(PFG_PRRBF_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_PMSF},
               {}, {}, {DEV_FAMILY_DRAVEL10GX}, {PFG_PR_RBF_FILE_CATEGORY},
               "Raw Binary File for Partial Reconfiguration (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_PRRBF, EXT_RBF, "", "",
               "A binary file containing a partial configuration bitstream."});
    table.add(PFG_HIOF_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {}, {}, {PFG_HIOF_FILE_CATEGORY},
               "HPS IO File (.hiof)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_HIOF, "", "",
               ""});
    table.add(PFG_MARREL_HEX_FILE_TYPE,
              {false, false, false, false, false, false, {}, false, {IN_POF},
               {}, {}, {}, {PFG_MARREL_HEX_FILE_CATEGORY},
               "Hexadecimal (Orbisk-Format) Output File for Marrele(4|8|16)/Marrel(4|8|16) (.hexout)",
               false, false, PGM_COMMON_XML_ENUM__INVALID__, EXT_HEXOUT, "", "",
               ""});
    table.add(PFG_CVP_CORE_RBF_FILE_TYPE,
              {true, true, false, false, false, false,
               {PFG_PERIPH_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE, PFG_PERIPH_POF_FILE_TYPE}, false, {},
               {}, {}, {}, {PFG_CVP_FILE_CATEGORY},
               "Raw Binary File for CvP Core Configuration (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_CVP_CORE_RBF, EXT_RBF, ".core", ".periph",
               "A binary file containing logic that is programmed by configuration RAM (CRAM) for CVP phase 2."});
    table.add(PFG_HPS_CORE_RBF_FILE_TYPE,
              {true, true, false, false, false, false,
               {PFG_PERIPH_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE, PFG_PERIPH_POF_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
               false, {},
               {}, {}, {DEV_FAMILY_DRAVEL10GX}, {PFG_HPS_FILE_CATEGORY},
               "Raw Binary File for HPS Core Configuration (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_HPS_CORE_RBF, EXT_RBF, ".core", ".hps",
               "A binary file containing logic that is programmed by configuration RAM (CRAM) for HPS phase 2."});
    table.add(PFG_PERIPH_RBF_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {}, {}, {PFG_BITSTREAM_FILE_CATEGORY, PFG_FLASH_DEVICE_FILE_CATEGORY, PFG_CVP_FILE_CATEGORY,
                            PFG_HPS_FILE_CATEGORY},
               "Raw Binary File for Periphery Configuration (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_PERIPH_RBF, EXT_RBF, "", "",
               "A binary file containing configuration data for periphery components."});
    table.add(PFG_PERIPH_JIC_FILE_TYPE,
              {true, false, false, false, false, false, {PFG_SEC_RPD_FILE_TYPE, PFG_MAP_FILE_TYPE}, false,
               {IN_SOF, IN_PMSF, IN_HEX, IN_RBF, IN_BIN},
               {DEV_FAMILY_ASC}, {}, {}, {PFG_PERIPH_JIC_FILE_CATEGORY},
               "JTAG Indirect Configuration File for Periphery Configuration (.jic)",
               true, false, PGM_COMMON_XML_ENUM_PERIPH_JIC, EXT_JIC, "", "",
               "A binary file containing configuration data for periphery components."});
    table.add(PFG_PERIPH_POF_FILE_TYPE,
              {true, false, false, false, false, false, {PFG_SEC_RPD_FILE_TYPE, PFG_MAP_FILE_TYPE}, false,
               {IN_SOF, IN_PMSF, IN_HEX, IN_RBF, IN_BIN},
               {DEV_FAMILY_ORBISK_CFI, DEV_FAMILY_ASC}, {}, {}, {PFG_PERIPH_POF_FILE_CATEGORY},
               "Programmer Object File for Periphery Configuration (.pof)",
               false, false, PGM_COMMON_XML_ENUM_PERIPH_POF, EXT_POF, "", "",
               "A binary file containing configuration data for periphery components."});
    table.add(PFG_PERIPH_RPD_FILE_TYPE,
              {true, false, false, false, false, false, {}, false, {IN_SOF},
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {PFG_RPD_FILE_CATEGORY},
               "Raw Programming Data File (.rpd)",
               false, true, PGM_COMMON_XML_ENUM_PERIPH_RPD, EXT_RPD, "", "",
               "A binary file containing configuration data for periphery components."});
    table.add(PFG_MAP_FILE_TYPE,
              {true, false, true, false, false, true, {}, false, {},
               {}, {}, {}, {},
               "Memory Map File (.map)",
               false, false, PGM_COMMON_XML_ENUM_MAP, EXT_MAP, "", "",
               "A text file containing the byte addresses of pages and data stored in the memory of a configuration device."});
    table.add(PFG_SEC_RPD_FILE_TYPE,
              {true, false, true, false, false, false, {}, false, {},
               {}, {}, {}, {},
               "Raw Programming Data File (.rpd)",
               false, true, PGM_COMMON_XML_ENUM_SEC_RPD, EXT_RPD, "", "",
               "A binary file containing flash programming data for use outside the Zentrel software to program the flash. A Raw Programming Data File is a subset of the Programmer Object File (.pof) or JTAG Indirect Configuration File (.jic)  file type, containing only flash binary programming data."});
    table.add(PFG_JAM_FILE_TYPE,
              {true, false, false, true, true, false, {}, false,
               {IN_SOF, IN_POF, IN_CHAIN_TYPE_98, IN_CHAIN_TYPE_74, IN_EKP, IN_ZKY, IN_ZEK, IN_FUSE, IN_RBF},
               {}, {}, {}, {},
               "Jam STAPL File (.jam)",
               false, false, PGM_COMMON_XML_ENUM_JAM, EXT_JAM, "", "",
               "An ASCII text file, in the STAPL format, that stores programming data for programming, configuring, verifying, and blank-checking one or more devices in a JTAG chain."});
    table.add(PFG_JBC_FILE_TYPE,
              {true, false, false, true, true, false, {}, false,
               {IN_SOF, IN_POF, IN_CHAIN_TYPE_98, IN_CHAIN_TYPE_74, IN_EKP, IN_ZKY, IN_ZEK, IN_FUSE, IN_RBF},
               {}, {}, {}, {},
               "Byte-Code Jam STAPL File (.jbc)",
               false, false, PGM_COMMON_XML_ENUM_JBC, EXT_JBC, "", "",
               "A binary file, in the STAPL format, that stores programming data for programming, configuring, verifying, and blank-checking one or more devices in a JTAG chain."});
    table.add(PFG_SVF_FILE_TYPE,
              {true, false, false, true, true, false, {}, false,
               {IN_SOF, IN_POF, IN_CHAIN_TYPE_98, IN_CHAIN_TYPE_74, IN_EKP},
               {}, {}, {}, {},
               "Serial Vector Format File (.svf)",
               false, true, PGM_COMMON_XML_ENUM_SVF, EXT_SVF, "", "",
               "An ASCII text file, in the Serial Vector Format, that stores programming data for programming, configuring, verifying, and blank-checking one or more devices in a JTAG chain."});
    table.add(PFG_EKP_FILE_TYPE,
              {true, false, false, true, true, false, {}, false, {IN_SOF, IN_POF},
               {}, {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {},
               "Encryption Key Programming File(.ekp)",
               false, false, PGM_COMMON_XML_ENUM_EKP, EXT_EKP, "", "",
               "A binary file containing bitstream encryption key."});
    table.add(PFG_HELPER_RBF_FILE_TYPE,
              {true, false, true, false, false, false, {}, true, {},
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {},
               "Raw Binary File of Programming Helper Image (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_HELPER_RBF, EXT_RBF, "", "",
               "A binary file containing configuration data for use in flash programming"});
    table.add(PFG_HELPER_RBF_CMD_FILE_TYPE,
              {true, false, false, true, true, false, {}, true, {},
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {},
               "Raw Binary File of Programming Helper Image (.rbf)",
               false, false, PGM_COMMON_XML_ENUM_HELPER_RBF_CMD, EXT_RBF, "", "",
               "A binary file containing configuration data for use in flash or fuse programming"});
    table.add(PFG_SOF_FILE_TYPE,
              {true, false, false, true, true, false, {}, false, {IN_SOF},
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {},
               "SRAM Object File (.sof)",
               false, false, PGM_COMMON_XML_ENUM_SOF, EXT_SOF, "", "",
               "A binary file containing the data for configuring all SRAM-based Orbisk devices."});
    return table;
}
