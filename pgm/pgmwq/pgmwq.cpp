// The module's load-time objects in their fixed order. They all stand in this
// one unit, whose objects are built in definition order and destroyed in
// reverse, so the order below is the module's start-up order.
#include "pgmwq.h"

#include "memtrack.h"

namespace {

const MEM_INITIALIZER mem_initializer("PGMWQ");

}  // namespace

// The shared option and setting tables of every deliverable.
#define PGM_DDB_MODULE_TAG "PGMWQ"
#include "pgm_ddb_struct_auto_export.h"

#include "notify.h"
#include "pgmwq_msgs.h"
#include "pgmwq_tcl.h"

#include <QStringList>

const std::string PGMWQ_ON_STR = "On";
const std::string PGMWQ_OFF_STR = "Off";
const std::string PGMWQ_MULTIPLE_STR = "MULTIPLE";
const std::string PGMWQ_SELECT_NEW_DEVICE_STR = "Select New Device";
const std::string PGMWQ_SELECT_NEW_PF_STR = "Select New Programming File";
const std::string PGMWQ_PROPERTIES_STR = "HEX Data Properties";
const std::string PGMWQ_SAVE_DATA_STR = "Save Data To File As";
const std::string PGMWQ_SELECT_IPS_FILE_STR = "Select I/O Pin State File";
const std::string PGMWQ_SELECT_NEW_IPS_FILE_STR = "Select New I/O Pin State File";
const std::string PGMWQ_SELECT_EKP_FILE_STR = "Select Encryption Key Programming File";
const std::string PGMWQ_SELECT_NEW_EKP_FILE_STR = "Select New Encryption Key Programming File";
const std::string PGMWQ_SELECT_ZKY_FILE_STR = "Select Fuse Programming File";
const std::string PGMWQ_SELECT_NEW_ZKY_FILE_STR = "Select New Fuse Programming File";
const std::string PGMWQ_SELECT_PRPOF_FILE_STR = "Select Partial Reconfiguration Programming File";
const std::string PGMWQ_SELECT_NEW_PRPOF_FILE_STR = "Select New Partial Reconfiguration Programming File";
const std::string PGMWQ_UNTITLE_STR = "untitled";
const std::string PGMWQ_NETLANCER_PORT_STR = "1309";
const std::string PGMWQ_NETLANCER_SEARCH_IP_STR = "255.255.255.255";
const std::string PGMWQ_LOCAL_STR = "Local";
const std::string PGMWQ_NO_HARDWARE_STR = "No Hardware";
const std::string PGMWQ_DEVICE_DLG_DEFAULT_TITLE = "Select Devices";
const std::string PGMWQ_DEVICE_USER_DEFINED_STR = "User Defined";
const std::string PGMWQ_DEFINE_CFI_FLASH_STR = "Define CFI Flash Device";
const QString PGMWQ_UFM_STR = QStringLiteral("UFM");
const QString PGMWQ_CFM_STR = QStringLiteral("CFM");
const QString PGMWQ_PFL_IMAGE_TEXT = QStringLiteral("Factory default PFL image");
const QString PGMWQ_SFL_IMAGE_TEXT = QStringLiteral("Factory default SFL image");
const QString PGMWQ_ENHANCED_SFL_IMAGE_TEXT = QStringLiteral("Factory default enhanced SFL image");
const QString PGMWQ_FACTORY_HELPER_IMAGE_TEXT = QStringLiteral("Factory default helper image");
const QString PGMWQ_SDM_HELPER_IMAGE_TEXT = QStringLiteral("Factory SDM helper image");

namespace {

// The progress-bar style sheets differ only in the chunk's five gradient
// colours; their lines are joined by runs of 53 blanks.
QString pgmwq_progress_bar_style(const char* c0, const char* c1, const char* c2, const char* c3, const char* c4)
{
    const QStringList pieces = {
        "QProgressBar {",
        "border: 1px solid black;",
        "text-align: center;",
        "padding: 1px;",
        "border-top-right-radius: 3px;",
        "border-bottom-right-radius: 3px;",
        "border-top-left-radius: 3px;",
        "border-bottom-left-radius: 3px;",
        "background: #ffffff;",
        "width: 8px;",
        "}",
        "QProgressBar::chunk {",
        "background : QLinearGradient( x1: 0, y1: 0, x2: 1, y2: 0,",
        QString("stop: 0.00 %1,").arg(c0),
        QString("stop: 0.25 %1,").arg(c1),
        QString("stop: 0.50 %1,").arg(c2),
        QString("stop: 0.75 %1,").arg(c3),
        QString("stop: 1.00 %1 );").arg(c4),
        "border-top-right-radius: 3px;",
        "border-bottom-right-radius: 3px;",
        "border-top-left-radius: 3px;",
        "border-bottom-left-radius: 3px;",
        "}",
    };
    return pieces.join(QString(53, QLatin1Char(' ')));
}

}  // namespace

const QString PGMWQ_PASS_PROGRESS_BAR_STRING = pgmwq_progress_bar_style("#cfc", "#9f9", "#6f6", "#3f3", "#0f0");
const QString PGMWQ_FAIL_PROGRESS_BAR_STRING = pgmwq_progress_bar_style("#fcc", "#f99", "#f66", "#f33", "#f00");
const QString PGMWQ_HALT_PROGRESS_BAR_STRING = pgmwq_progress_bar_style("#ffc", "#ff9", "#ff6", "#ff3", "#ff0");
const QString PGMWQ_TCL_MODAL_DIALOG_ACCEPT = QStringLiteral("pgmwq_force_modal_dialog_accept");
const QString PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT =
    QStringLiteral("pgmwq_force_modal_dialog_recursive_accept -accept true");
const QString PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT =
    QStringLiteral("pgmwq_force_modal_dialog_recursive_accept -accept false");
const QString PGMWQ_TCL_FILE_DIALOG_INTERFACE = QStringLiteral("pgmwq_find_and_set_file_dialog -path \"");
const QString PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON = QStringLiteral("pgmwq_trigger_modal_no_button");
const QString PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON = QStringLiteral("pgmwq_trigger_modal_yes_button");

unsigned int PGMWQ_NTFQ_START_PROGRAMMING_ID = ntfq_get_message("NTFQ_MSG_PGMWQ_START_PROGRAMMING");
unsigned int PGMWQ_NTFQ_FINISH_PROGRAMMING_ID = ntfq_get_message("NTFQ_MSG_PGMWQ_FINISH_PROGRAMMING");

namespace {

MSG_ID_REGISTRAR pgmwq_msg_id_registrar(PGMWQ_REGISTERED_MSG_IDS, PGMWQ_REGISTERED_MSG_TYPES, 1);

}  // namespace

const QString PGMWQ_MANAGER_ASP_STR = QStringLiteral("Active Serial Programming");
const QString PGMWQ_MANAGER_PS_STR = QStringLiteral("Passive Serial");
const QString PGMWQ_MANAGER_ISP_STR = QStringLiteral("In-Socket Programming");
const QString PGMWQ_MANAGER_JTAG_STR = QStringLiteral("JTAG");

const QString PGMWQ_OPERATION_NAMES[PGMWQ_OPERATION_COUNT] = {
    "Program or Configure", "Verify", "Blank-Check", "Examine", "Security Bit", "Erase", "Read Checksum", "ISP CLAMP",
};
const QString PGMWQ_COLUMN_NAMES[PGMWQ_COLUMN_COUNT] = {
    "File",    "Device",        "Checksum",   "Usercode", "Program/\nConfigure", "Verify",   "Blank-\nCheck", "Examine",
    "Security\nBit", "Erase", "Read\nChecksum", "ISP\nCLAMP", "IPS File", "EKP File", "",
};
const int PGMWQ_COLUMN_WIDTHS[PGMWQ_COLUMN_COUNT] = {140, 114, 80, 80, 75, 50, 55, 70, 65, 45, 70, 55, 100, 100, 10};
const std::string PGMWQ_CREATE_FILE_TYPE_EXT[PGMWQ_CREATE_FILE_TYPE_COUNT] = {".jbc", ".jam", ".svf", ".isc"};
const QString PGMWQ_CREATE_FILE_TYPE[PGMWQ_CREATE_FILE_TYPE_COUNT] = {
    "Jam STAPL Byte Code 2.0 (.jbc)",
    "JEDEC STAPL Format (.jam)",
    "Serial Vector Format (.svf)",
    "In System Configuration (.isc)",
};
const QString PGMWQ_SUPPLY_VOLTAGE[PGMWQ_SUPPLY_VOLTAGE_COUNT] = {
    "1.5 volts", "1.8 volts", "2.5 volts", "3.3 volts", "5.0 volts",
};

namespace {

const PGMWQ_AUTO_PGMWQ_TCL_INIT pgmwq_auto_pgmwq_tcl_init;

}  // namespace

const QString PGMTQ_TCL_TEST_OPERATION[PGMWQ_OPERATION_COUNT] = {
    "program", "verify", "blankcheck", "examine", "security", "erase", "read", "isp",
};
