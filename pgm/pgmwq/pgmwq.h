// The programmer window module's shared definitions: its fixed texts and
// tables, built once at module load (pgmwq.cpp) and read-only afterwards.
#pragma once

#include <QString>

#include <string>

extern const std::string PGMWQ_ON_STR;
extern const std::string PGMWQ_OFF_STR;
extern const std::string PGMWQ_MULTIPLE_STR;
extern const std::string PGMWQ_SELECT_NEW_DEVICE_STR;
extern const std::string PGMWQ_SELECT_NEW_PF_STR;
extern const std::string PGMWQ_PROPERTIES_STR;
extern const std::string PGMWQ_SAVE_DATA_STR;
extern const std::string PGMWQ_SELECT_IPS_FILE_STR;
extern const std::string PGMWQ_SELECT_NEW_IPS_FILE_STR;
extern const std::string PGMWQ_SELECT_EKP_FILE_STR;
extern const std::string PGMWQ_SELECT_NEW_EKP_FILE_STR;
extern const std::string PGMWQ_SELECT_ZKY_FILE_STR;
extern const std::string PGMWQ_SELECT_NEW_ZKY_FILE_STR;
extern const std::string PGMWQ_SELECT_PRPOF_FILE_STR;
extern const std::string PGMWQ_SELECT_NEW_PRPOF_FILE_STR;
extern const std::string PGMWQ_UNTITLE_STR;
extern const std::string PGMWQ_NETLANCER_PORT_STR;
extern const std::string PGMWQ_NETLANCER_SEARCH_IP_STR;
extern const std::string PGMWQ_LOCAL_STR;
extern const std::string PGMWQ_NO_HARDWARE_STR;
extern const std::string PGMWQ_DEVICE_DLG_DEFAULT_TITLE;
extern const std::string PGMWQ_DEVICE_USER_DEFINED_STR;
extern const std::string PGMWQ_DEFINE_CFI_FLASH_STR;
extern const QString PGMWQ_UFM_STR;
extern const QString PGMWQ_CFM_STR;
extern const QString PGMWQ_PFL_IMAGE_TEXT;
extern const QString PGMWQ_SFL_IMAGE_TEXT;
extern const QString PGMWQ_ENHANCED_SFL_IMAGE_TEXT;
extern const QString PGMWQ_FACTORY_HELPER_IMAGE_TEXT;
extern const QString PGMWQ_SDM_HELPER_IMAGE_TEXT;
extern const QString PGMWQ_PASS_PROGRESS_BAR_STRING;
extern const QString PGMWQ_FAIL_PROGRESS_BAR_STRING;
extern const QString PGMWQ_HALT_PROGRESS_BAR_STRING;
extern const QString PGMWQ_TCL_MODAL_DIALOG_ACCEPT;
extern const QString PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT;
extern const QString PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT;
// The caller appends the path (and its closing double quote).
extern const QString PGMWQ_TCL_FILE_DIALOG_INTERFACE;
extern const QString PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON;
extern const QString PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON;

// Names of the programming modes.
extern const QString PGMWQ_MANAGER_ASP_STR;
extern const QString PGMWQ_MANAGER_PS_STR;
extern const QString PGMWQ_MANAGER_ISP_STR;
extern const QString PGMWQ_MANAGER_JTAG_STR;

// Header labels of the device tree's columns 0 to 14.
constexpr int PGMWQ_COLUMN_COUNT = 15;
extern const QString PGMWQ_COLUMN_NAMES[PGMWQ_COLUMN_COUNT];
// Their widths as the tree shows them at first.
extern const int PGMWQ_COLUMN_WIDTHS[PGMWQ_COLUMN_COUNT];
// Element j names the operation of tree column 4 + j: shown names and the
// automation's names.
constexpr int PGMWQ_OPERATION_COUNT = 8;
extern const QString PGMWQ_OPERATION_NAMES[PGMWQ_OPERATION_COUNT];
extern const QString PGMTQ_TCL_TEST_OPERATION[PGMWQ_OPERATION_COUNT];
// Output types of programming-file creation and their extensions, one index.
constexpr int PGMWQ_CREATE_FILE_TYPE_COUNT = 4;
extern const QString PGMWQ_CREATE_FILE_TYPE[PGMWQ_CREATE_FILE_TYPE_COUNT];
extern const std::string PGMWQ_CREATE_FILE_TYPE_EXT[PGMWQ_CREATE_FILE_TYPE_COUNT];
// SVF supply voltages; index 3 is the create-file dialog's default.
constexpr int PGMWQ_SUPPLY_VOLTAGE_COUNT = 5;
extern const QString PGMWQ_SUPPLY_VOLTAGE[PGMWQ_SUPPLY_VOLTAGE_COUNT];

// Ids of the two notifications between programmer windows, asked from the
// notification service at load.
extern unsigned int PGMWQ_NTFQ_START_PROGRAMMING_ID;
extern unsigned int PGMWQ_NTFQ_FINISH_PROGRAMMING_ID;

// Names of flash children and of devices that share a JTAG id. Comparisons
// are case-sensitive.
// "CFI_512Mb" -> "QSPI_512Mb" / "NAND_512Mb"; the name must hold "CFI_".
std::string convert_cfi_to_qspi(std::string name);
std::string convert_cfi_to_nand(std::string name);
// A flash behind a parallel flash loader: "CFI", "QSPI" or "NAND" in the name.
bool is_pfl_child_name(std::string name);
bool is_pfl_child_name(QString name);
// A flash child of any loader: "CFI", "QSPI" or "KELSO" in the name.
bool is_flash_child_name(std::string name);
bool is_flash_child_name(QString name);
// The NAND form of a CFI name; supported when it is NAND_512Mb or NAND_1Gb.
std::string is_supported_nand_flash(std::string name, bool& supported);
// '/' (several families) or '|' (several dies) in the name.
bool is_device_name_multiple(std::string name);
// The first of the alternatives of a multiple name: "R(5|6).F" -> "R5",
// "AB/AC" -> "AB"; a name that is not multiple is an internal error.
std::string get_first_device_name(std::string name);
// Whether the silicon id read from a Brelk or Sollen CPLD suits the device of
// that name (match), and whether the silicon id was recognised at all. The
// id is 10 bytes: the maker's six-character tag, two kind digits, a NUL and,
// for kind "10", the device's software id. A name the device index lacks or
// a null id is an internal error.
bool is_brelk_name_match_siid(std::string name, char* siid, bool& match);

// A programmer option of the GUI registry's programmer sub-key; the default
// when none is stored, false for a value that is no boolean.
bool pgmwq_registry_flag(const char* name, bool default_value);
