// The module's load-time objects in their fixed order. They all stand in this
// one unit, whose objects are built in definition order and destroyed in
// reverse: the memory tag, the shared tables, the module's own tables, the
// message ids, the icon resources, then the Tcl package.
#include "pgmtq.h"

#include "memtrack.h"

namespace {

const MEM_INITIALIZER mem_initializer("PGMTQ");

}  // namespace

// The shared option and setting tables of every deliverable.
#define PGM_DDB_MODULE_TAG "PGMTQ"
#include "pgm_ddb_struct_auto_export.h"

#include "messaging.h"
#include "pgmtq_msgs.h"
#include "pgmtq_tcl_args_auto.h"

#include <QtGlobal>

#include <strings.h>

const QString PGMTQ_COMBOBOX_TAP_STATE[PGMTQ_STATE_COUNT] = {
    "TLR",       "RTI",      "Select-DR-Scan", "Capture-DR", "Shift-DR", "Exit1-DR", "Pause-DR",  "Exit2-DR",
    "Update-DR", "Select-IR-Scan", "Capture-IR", "Shift-IR",   "Exit1-IR", "Pause-IR", "Exit2-IR", "Update-IR",
};
const QString PGMTQ_SVF_STATE_QSTRING[PGMTQ_STATE_COUNT] = {
    "RESET",    "IDLE",     "DRSELECT",  "DRCAPTURE", "DRSHIFT", "DREXIT1", "DRPAUSE", "DREXIT2",
    "DRUPDATE", "IRSELECT", "IRCAPTURE", "IRSHIFT",   "IREXIT1", "IRPAUSE", "IREXIT2", "IRUPDATE",
};
const QString PGMTQ_COMBOBOX_COMMAND[6] = {
    "Run test", "Scan Instruction Register", "Scan Data Register", "Goto State", "ENDIR", "ENDDR",
};
const QString PGMTQ_COMBOBOX_SIR_TAP_STATE[3] = {
    "End scan in RTI state", "End scan in Pause-IR state", "End scan in TLR state"};
const QString PGMTQ_COMBOBOX_SDR_TAP_STATE[3] = {
    "End scan in RTI state", "End scan in Pause-DR state", "End scan in TLR state"};
const QString PGMTQ_COMBOBOX_RUNTEST_TAP_STATE[4] = {"TLR", "RTI", "Pause-DR", "Pause-IR"};

const QString JTAG_COMMAND_RUNTEST_KEYWORD = QStringLiteral("RUNTEST ");
const QString JTAG_COMMAND_SIR_KEYWORD = QStringLiteral("SIR ");
const QString JTAG_COMMAND_SDR_KEYWORD = QStringLiteral("SDR ");
const QString JTAG_COMMAND_STATE_KEYWORD = QStringLiteral("STATE ");

// "PIOMAP" stands before "PIO" so that a prefix match never takes the shorter.
const std::string PGMTQ_SVF_COMMAND_STRING[PGMTQ_SVF_COMMAND_COUNT] = {
    "RUNTEST", "SIR", "SDR", "STATE", "ENDIR", "ENDDR", "FREQUENCY", "HIR", "HDR", "TIR", "TDR", "TRST", "PIOMAP", "PIO",
};
const std::string PGMTQ_SVF_KEYWORD_SYNTAX[PGMTQ_SVF_KEYWORD_COUNT] = {
    "HZ",  "TDI", "TDO", "MASK",    "SMASK",    "(",  ")",   "IN", "OUT",    "TCK",
    "SCK", "SEC", "MAXIMUM", "ENDSTATE", "ON", "OFF", "Z",  "ABSENT", "INOUT",
};

const QString PGMTQ_LOG_TYPE_STRING[PGMTQ_LOG_TYPE_COUNT] = {"Info: ", "Warning: ", "Error: ", "Command: "};
const QString PGMTQ_SAVE_SESSION_LOG_DLG_TITLE = QStringLiteral("Save Session Log File As");

const QString INTEGRITY_DESCRIPTION_TEXT = QStringLiteral(
    "You can test the integrity of JTAG chain to verify that the chain is complete and does not contain any errors.");
const QString DEBUGGING_DESCRIPTION_TEXT = QStringLiteral(
    "Apply the commands from the saved JTAG chain debugging session log to repeat prior debugging steps, or apply "
    "single-step commands to debug the JTAG chain.");

const QColor PGMDQ_DEBUG_COLOR1(Qt::white);
const QColor PGMDQ_DEBUG_COLOR2(Qt::red);
const QColor PGMDQ_DEBUG_BG_COLOR(Qt::black);

// The two FPGA kinds whose configuration pins have boundary-scan cells
// (family numbers of DEV_FAMILY_ENUM), by IDCODEs of our own that no other
// device of the database answers with.
const std::vector<DEVICE_BSR_SIGNAL> M_DEVICES_SIGNAL = {
    {{0x020F1EFD}, 47, 10, 5, 1390, {{"nCONFIG", 28}, {"nSTATUS", 37}, {"CONF_DONE", 34}}},
    {{0x020F2EFD, 0x020F3EFD}, 67, 10, 5, 756, {{"nCONFIG", 49}, {"nSTATUS", 22}, {"CONF_DONE", 13}}},
};

const DEVICE_BSR_SIGNAL* pgmtq_find_device_signal(uint32_t idcode)
{
    for (const DEVICE_BSR_SIGNAL& record : M_DEVICES_SIGNAL)
        for (uint32_t code : record.idcodes)
            if (code == idcode)
                return &record;
    return nullptr;
}

bool pgmtq_is_dummy_part_name(const char* name)
{
    return name && strcasecmp(name, PGMTQ_DUMMY_PART_NAME) == 0;
}

const std::vector<QString>& pgmtq_icon_resource_names()
{
    static const std::vector<QString> names = [] {
        static const char* const states[PGMTQ_STATE_COUNT] = {
            "tlr",       "rti",      "select_dr_scan", "capture_dr", "shift_dr", "exit1_dr", "pause_dr", "exit2_dr",
            "update_dr", "select_ir_scan", "capture_ir", "shift_ir",   "exit1_ir", "pause_ir", "exit2_ir", "update_ir",
        };
        std::vector<QString> list;
        for (const char* state : states)
            for (const char* shade : {"white", "black"})
                list.push_back(QString(":/icons/pgmtq_%1_%2_text.png").arg(state, shade));
        for (const char* name :
             {"current_state_white_text", "current_state_black_text", "target_state_white_text",
              "target_state_black_text", "current_tap_state_icon", "target_tap_state_icon", "idle_tap_state_icon",
              "transition_boolean_one", "transition_boolean_zero", "device_icon", "active_device_icon",
              "non_device_icon", "active_non_device_icon", "dummy_tap", "vcc_icon", "gnd_icon", "log_info_icon",
              "log_warning_icon", "log_error_icon", "log_svf_icon"})
            list.push_back(QString(":/icons/pgmtq_%1.png").arg(name));
        return list;
    }();
    return names;
}

namespace {

MSG_ID_REGISTRAR pgmtq_msg_id_registrar(PGMTQ_REGISTERED_MSG_IDS, PGMTQ_REGISTERED_MSG_TYPES,
                                        PGMTQ_REGISTERED_MSG_COUNT);

}  // namespace

// The compiled icon resources, registered for the life of the module (the
// resource macros must stand outside any namespace).
static void pgmtq_init_resources()
{
    Q_INIT_RESOURCE(pgmtq_icons);
}
static void pgmtq_cleanup_resources()
{
    Q_CLEANUP_RESOURCE(pgmtq_icons);
}

namespace {

class PGMTQ_RESOURCE_GUARD
{
public:
    PGMTQ_RESOURCE_GUARD() { pgmtq_init_resources(); }
    ~PGMTQ_RESOURCE_GUARD() { pgmtq_cleanup_resources(); }
};
const PGMTQ_RESOURCE_GUARD pgmtq_resource_guard;

}  // namespace

const QIcon& pgmtq_log_type_icon(int type)
{
    // QIcon needs the application's image plug-ins: built at first use, after load.
    static const QIcon icons[PGMTQ_LOG_TYPE_COUNT] = {
        QIcon(":icons/pgmtq_log_info_icon.png"),
        QIcon(":icons/pgmtq_log_warning_icon.png"),
        QIcon(":icons/pgmtq_log_error_icon.png"),
        QIcon(":icons/pgmtq_log_svf_icon.png"),
    };
    return icons[type >= 0 && type < PGMTQ_LOG_TYPE_COUNT ? type : 0];
}

namespace {

const PGMTQ_AUTO_PGMTQ_TCL_INIT pgmtq_auto_pgmtq_tcl_init;

}  // namespace
