// The chain test window's types and fixed vocabulary, built once when the
// library loads (pgmtq.cpp, in the module's start-up order) and only read
// afterwards, also from the session-log threads.
#pragma once

#include "tap_transition_tables.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The sixteen TAP states in the numbering of tap_transition_tables.h.
enum PGMTQ_STATE
{
    PGMTQ_STATE_RESET = 0,
    PGMTQ_STATE_IDLE,
    PGMTQ_STATE_DRSELECT,
    PGMTQ_STATE_DRCAPTURE,
    PGMTQ_STATE_DRSHIFT,
    PGMTQ_STATE_DREXIT1,
    PGMTQ_STATE_DRPAUSE,
    PGMTQ_STATE_DREXIT2,
    PGMTQ_STATE_DRUPDATE,
    PGMTQ_STATE_IRSELECT,
    PGMTQ_STATE_IRCAPTURE,
    PGMTQ_STATE_IRSHIFT,
    PGMTQ_STATE_IREXIT1,
    PGMTQ_STATE_IRPAUSE,
    PGMTQ_STATE_IREXIT2,
    PGMTQ_STATE_IRUPDATE,
    PGMTQ_STATE_COUNT
};

// Session-log entry kinds; a command entry is one SVF line.
enum PGMTQ_LOG_TYPE
{
    PGMTQ_LOG_INFO = 0,
    PGMTQ_LOG_WARNING = 1,
    PGMTQ_LOG_ERROR = 2,
    PGMTQ_LOG_COMMAND = 3
};
constexpr int PGMTQ_LOG_TYPE_COUNT = 4;

// Commands of the chain debugging tab, by their place in its command box.
enum PGMTQ_COMMAND
{
    PGMTQ_COMMAND_RUNTEST = 0,
    PGMTQ_COMMAND_SIR = 1,
    PGMTQ_COMMAND_SDR = 2,
    PGMTQ_COMMAND_STATE = 3
};
constexpr int PGMTQ_COMMAND_OFFERED = 4;

// Results of a chain test: 0 read by the server, 1 consistent IDCODE rounds,
// 2 TDO stuck at 1, 3 zeros, 4 uncertain, 5 no chain end, 6 a round differed,
// 7 no hardware or chain not opened, 8 a raw sequence failed, 9 others.
enum PGMTQ_CHAIN_ERROR
{
    PGMTQ_CHAIN_GOOD = 0,
    PGMTQ_CHAIN_GOOD_CONSISTENT = 1,
    PGMTQ_CHAIN_VCC = 2,
    PGMTQ_CHAIN_GND = 3,
    PGMTQ_CHAIN_UNCERTAIN = 4,
    PGMTQ_CHAIN_NO_END = 5,
    PGMTQ_CHAIN_INCONSISTENT = 6,
    PGMTQ_CHAIN_INITIAL = 7,
    PGMTQ_CHAIN_SEQUENCE = 8,
    PGMTQ_CHAIN_OTHER = 9
};

extern const QString PGMTQ_COMBOBOX_TAP_STATE[PGMTQ_STATE_COUNT];
extern const QString PGMTQ_SVF_STATE_QSTRING[PGMTQ_STATE_COUNT];
extern const QString PGMTQ_COMBOBOX_COMMAND[6];

extern const QString PGMTQ_COMBOBOX_SIR_TAP_STATE[3];
extern const QString PGMTQ_COMBOBOX_SDR_TAP_STATE[3];
extern const QString PGMTQ_COMBOBOX_RUNTEST_TAP_STATE[4];
constexpr int32_t PGMTQ_COMBOBOX_SIR_TAP_STATE_VALUE[3] = {1, 13, 0};
constexpr int32_t PGMTQ_COMBOBOX_SDR_TAP_STATE_VALUE[3] = {1, 6, 0};
constexpr int32_t PGMTQ_COMBOBOX_RUNTEST_TAP_STATE_VALUE[4] = {0, 1, 6, 13};
constexpr int32_t PGMTQ_COMBOBOX_GOTO_TAP_STATE_VALUE[PGMTQ_STATE_COUNT] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                                           8, 9, 10, 11, 12, 13, 14, 15};

extern const QString JTAG_COMMAND_RUNTEST_KEYWORD;
extern const QString JTAG_COMMAND_SIR_KEYWORD;
extern const QString JTAG_COMMAND_SDR_KEYWORD;
extern const QString JTAG_COMMAND_STATE_KEYWORD;

constexpr int PGMTQ_SVF_COMMAND_COUNT = 14;
extern const std::string PGMTQ_SVF_COMMAND_STRING[PGMTQ_SVF_COMMAND_COUNT];
constexpr unsigned char PGMTQ_SVF_COMMAND_ASSEMBLY[PGMTQ_SVF_COMMAND_COUNT] = {
    0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD3, 0xDA};
constexpr int PGMTQ_SVF_KEYWORD_COUNT = 19;
extern const std::string PGMTQ_SVF_KEYWORD_SYNTAX[PGMTQ_SVF_KEYWORD_COUNT];

extern const QString PGMTQ_LOG_TYPE_STRING[PGMTQ_LOG_TYPE_COUNT];
// Built once the icon resources are registered.
const QIcon& pgmtq_log_type_icon(int type);
extern const QString PGMTQ_SAVE_SESSION_LOG_DLG_TITLE;

extern const QString INTEGRITY_DESCRIPTION_TEXT;
extern const QString DEBUGGING_DESCRIPTION_TEXT;

extern const QColor PGMDQ_DEBUG_COLOR1;
extern const QColor PGMDQ_DEBUG_COLOR2;
extern const QColor PGMDQ_DEBUG_BG_COLOR;

struct SIGNAL_BSR_INDEX
{
    std::string name;
    uint32_t index;
};
struct DEVICE_BSR_SIGNAL
{
    std::vector<uint32_t> idcodes;
    uint32_t family;
    uint32_t instruction_length;
    uint32_t instruction;
    uint32_t total_bsr;
    std::vector<SIGNAL_BSR_INDEX> indexes;
};
// The devices whose configuration pins the signal debugger samples.
extern const std::vector<DEVICE_BSR_SIGNAL> M_DEVICES_SIGNAL;
// The first record whose IDCODEs hold the code; null when none does.
const DEVICE_BSR_SIGNAL* pgmtq_find_device_signal(uint32_t idcode);

// A one-bit tap the JTAG server does not list; compared without regard to case.
constexpr char PGMTQ_DUMMY_PART_NAME[] = "PROGRAMMER DUMMY BIT";
bool pgmtq_is_dummy_part_name(const char* name);

// The window's name in the suite, also the help topic and the JTAG application name.
constexpr char PGMTQ_APPLICATION_NAME[] = "ROVA Vezud Uzovovud";

// The resource names of the 52 icons, in resource order.
const std::vector<QString>& pgmtq_icon_resource_names();
