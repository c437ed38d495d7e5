// The module's constant tables as exact texts, and the progress-bar style
// sheets as Qt reads them.
#include "pgmwq.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QStringList>

namespace {

// The tables pair a pointer to each constant with its expected text, so a failure prints both
// texts. The std::string constants and the QString constants need a table each because the pointer
// types differ.
TEST(PgmwqTables, SingleTexts)
{
    const std::pair<const std::string*, const char*> texts[] = {
        {&PGMWQ_ON_STR, "On"},
        {&PGMWQ_OFF_STR, "Off"},
        {&PGMWQ_MULTIPLE_STR, "MULTIPLE"},
        {&PGMWQ_SELECT_NEW_DEVICE_STR, "Select New Device"},
        {&PGMWQ_SELECT_NEW_PF_STR, "Select New Programming File"},
        {&PGMWQ_PROPERTIES_STR, "HEX Data Properties"},
        {&PGMWQ_SAVE_DATA_STR, "Save Data To File As"},
        {&PGMWQ_SELECT_IPS_FILE_STR, "Select I/O Pin State File"},
        {&PGMWQ_SELECT_NEW_IPS_FILE_STR, "Select New I/O Pin State File"},
        {&PGMWQ_SELECT_EKP_FILE_STR, "Select Encryption Key Programming File"},
        {&PGMWQ_SELECT_NEW_EKP_FILE_STR, "Select New Encryption Key Programming File"},
        {&PGMWQ_SELECT_ZKY_FILE_STR, "Select Fuse Programming File"},
        {&PGMWQ_SELECT_NEW_ZKY_FILE_STR, "Select New Fuse Programming File"},
        {&PGMWQ_SELECT_PRPOF_FILE_STR, "Select Partial Reconfiguration Programming File"},
        {&PGMWQ_SELECT_NEW_PRPOF_FILE_STR, "Select New Partial Reconfiguration Programming File"},
        {&PGMWQ_UNTITLE_STR, "untitled"},
        {&PGMWQ_NETLANCER_PORT_STR, "1309"},
        {&PGMWQ_NETLANCER_SEARCH_IP_STR, "255.255.255.255"},
        {&PGMWQ_LOCAL_STR, "Local"},
        {&PGMWQ_NO_HARDWARE_STR, "No Hardware"},
        {&PGMWQ_DEVICE_DLG_DEFAULT_TITLE, "Select Devices"},
        {&PGMWQ_DEVICE_USER_DEFINED_STR, "User Defined"},
        {&PGMWQ_DEFINE_CFI_FLASH_STR, "Define CFI Flash Device"},
    };
    // One side is a std::string, so this compares the characters and not the addresses.
    for (const auto& [value, expected] : texts)
        EXPECT_EQ(*value, expected);

    // Several of these are Tcl commands that are run as scripts, where a changed word or option
    // breaks the call and not just a label. The file dialog command ends in an opening quote: it
    // is a prefix, complete only once a path and a closing quote follow.
    const std::pair<const QString*, const char*> qt_texts[] = {
        {&PGMWQ_UFM_STR, "UFM"},
        {&PGMWQ_CFM_STR, "CFM"},
        {&PGMWQ_PFL_IMAGE_TEXT, "Factory default PFL image"},
        {&PGMWQ_SFL_IMAGE_TEXT, "Factory default SFL image"},
        {&PGMWQ_ENHANCED_SFL_IMAGE_TEXT, "Factory default enhanced SFL image"},
        {&PGMWQ_FACTORY_HELPER_IMAGE_TEXT, "Factory default helper image"},
        {&PGMWQ_SDM_HELPER_IMAGE_TEXT, "Factory SDM helper image"},
        {&PGMWQ_TCL_MODAL_DIALOG_ACCEPT, "pgmwq_force_modal_dialog_accept"},
        {&PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT, "pgmwq_force_modal_dialog_recursive_accept -accept true"},
        {&PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT, "pgmwq_force_modal_dialog_recursive_accept -accept false"},
        {&PGMWQ_TCL_FILE_DIALOG_INTERFACE, "pgmwq_find_and_set_file_dialog -path \""},
        {&PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON, "pgmwq_trigger_modal_no_button"},
        {&PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON, "pgmwq_trigger_modal_yes_button"},
        {&PGMWQ_MANAGER_ASP_STR, "Active Serial Programming"},
        {&PGMWQ_MANAGER_PS_STR, "Passive Serial"},
        {&PGMWQ_MANAGER_ISP_STR, "In-Socket Programming"},
        {&PGMWQ_MANAGER_JTAG_STR, "JTAG"},
    };
    for (const auto& [value, expected] : qt_texts)
        EXPECT_EQ(value->toStdString(), expected);
}

// The length N is deduced from the array, so an entry added to or removed from a module table
// changes the list's length and fails the comparison instead of being cut off or passed over.
template <size_t N>
QStringList to_list(const QString (&table)[N])
{
    QStringList list;
    for (const QString& text : table)
        list << text;
    return list;
}

TEST(PgmwqTables, ArraysInTheirOrder)
{
    // The line breaks are part of the header texts, and the last of the fifteen columns has an
    // empty name that still counts as an entry.
    EXPECT_EQ(to_list(PGMWQ_COLUMN_NAMES),
              QStringList({"File", "Device", "Checksum", "Usercode", "Program/\nConfigure", "Verify", "Blank-\nCheck",
                           "Examine", "Security\nBit", "Erase", "Read\nChecksum", "ISP\nCLAMP", "IPS File", "EKP File",
                           ""}));
    EXPECT_EQ(to_list(PGMWQ_OPERATION_NAMES),
              QStringList({"Program or Configure", "Verify", "Blank-Check", "Examine", "Security Bit", "Erase",
                           "Read Checksum", "ISP CLAMP"}));
    EXPECT_EQ(to_list(PGMTQ_TCL_TEST_OPERATION),
              QStringList({"program", "verify", "blankcheck", "examine", "security", "erase", "read", "isp"}));
    EXPECT_EQ(to_list(PGMWQ_CREATE_FILE_TYPE),
              QStringList({"Jam STAPL Byte Code 2.0 (.jbc)", "JEDEC STAPL Format (.jam)", "Serial Vector Format (.svf)",
                           "In System Configuration (.isc)"}));
    // The type texts and the extensions are parallel arrays read with one index. The loop's bound
    // comes from the module, so a new file type needs its extension in this local array too.
    const std::string extensions[] = {".jbc", ".jam", ".svf", ".isc"};
    for (int k = 0; k < PGMWQ_CREATE_FILE_TYPE_COUNT; ++k)
    {
        EXPECT_EQ(PGMWQ_CREATE_FILE_TYPE_EXT[k], extensions[k]);
        // The added parenthesis ties the extension to the end of the bracketed part: entry 1 must
        // contain ".jam)", as "JEDEC STAPL Format (.jam)" does.
        EXPECT_TRUE(PGMWQ_CREATE_FILE_TYPE[k].contains(QString::fromStdString(extensions[k]) + ")"));
    }
    EXPECT_EQ(to_list(PGMWQ_SUPPLY_VOLTAGE),
              QStringList({"1.5 volts", "1.8 volts", "2.5 volts", "3.3 volts", "5.0 volts"}));
    // Column 4 + j is the operation j of both name tables.
    EXPECT_EQ(PGMWQ_COLUMN_NAMES[4 + 5], "Erase");
    EXPECT_EQ(PGMWQ_OPERATION_NAMES[5], "Erase");
    // Operation 6 belongs to column 10, "Read\nChecksum", and scripts call it "read".
    EXPECT_EQ(PGMTQ_TCL_TEST_OPERATION[6], "read");
}

// Builds the whole sheet from its fixed pieces and five colours, one for each gradient stop from
// the left edge to the right. The list must hold at least five entries, as the loop indexes it
// directly.
QString expected_style_sheet(const QStringList& colours)
{
    QString sheet = "QProgressBar {";
    const char* rest[] = {"border: 1px solid black;", "text-align: center;", "padding: 1px;",
                          "border-top-right-radius: 3px;", "border-bottom-right-radius: 3px;",
                          "border-top-left-radius: 3px;", "border-bottom-left-radius: 3px;", "background: #ffffff;",
                          "width: 8px;", "}", "QProgressBar::chunk {",
                          "background : QLinearGradient( x1: 0, y1: 0, x2: 1, y2: 0,"};
    // Every piece after the opening one is preceded by this gap, with no line break anywhere. The
    // result is compared character for character, so a change of spacing alone in a module sheet
    // fails the test.
    const QString gap = QString(" ").repeated(53);
    for (const char* piece : rest)
        sheet += gap + piece;
    const char* stops[] = {"0.00", "0.25", "0.50", "0.75", "1.00"};
    // For the pass colours the first stop reads "stop: 0.00 #cfc," and the last "stop: 1.00 #0f0
    // );", whose parenthesis closes the gradient opened by the last of the fixed pieces.
    for (int i = 0; i < 5; ++i)
        sheet += gap + "stop: " + stops[i] + " " + colours[i] + (i == 4 ? " );" : ",");
    for (const char* piece : {"border-top-right-radius: 3px;", "border-bottom-right-radius: 3px;",
                              "border-top-left-radius: 3px;", "border-bottom-left-radius: 3px;", "}"})
        sheet += gap + piece;
    return sheet;
}

// The Qt message handler is a plain function pointer and can capture nothing, so the collected
// texts live in a global that each round has to clear.
QStringList g_warnings;

void record_warning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug output is ignored; information, warnings and critical messages are all kept and count
    // as failures.
    if (type != QtDebugMsg)
        g_warnings << text;
}

// The text comparison pins the spelling, while the progress bar shows whether Qt can parse and
// draw the sheet, since Qt reports a sheet it cannot parse only through a logged warning.
TEST(PgmwqTables, ProgressBarStyleSheets)
{
    const std::pair<const QString*, QStringList> sheets[] = {
        {&PGMWQ_PASS_PROGRESS_BAR_STRING, {"#cfc", "#9f9", "#6f6", "#3f3", "#0f0"}},
        {&PGMWQ_FAIL_PROGRESS_BAR_STRING, {"#fcc", "#f99", "#f66", "#f33", "#f00"}},
        {&PGMWQ_HALT_PROGRESS_BAR_STRING, {"#ffc", "#ff9", "#ff6", "#ff3", "#ff0"}},
    };
    for (const auto& [sheet, colours] : sheets)
    {
        SCOPED_TRACE(colours.join(' ').toStdString());
        EXPECT_EQ(*sheet, expected_style_sheet(colours));
        // The gap is 53 spaces, so a run of 54 would mean that a piece begins or ends with a space
        // of its own.
        EXPECT_FALSE(sheet->contains(QString(" ").repeated(54)));
        g_warnings.clear();
        // The handler is process-wide and is put back before the check below. Nothing between the
        // two calls may return early, or later messages would still land in g_warnings.
        QtMessageHandler previous = qInstallMessageHandler(record_warning);
        QProgressBar bar;
        bar.setStyleSheet(*sheet);
        // The default range is 0 to 100, so 40 gives a partly filled bar and the chunk rule with
        // its gradient is used when painting.
        bar.setValue(40);
        // The bar is never shown, so polishing and grabbing it are what make Qt apply the sheet
        // and paint with it while the handler is listening.
        bar.ensurePolished();
        bar.grab();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
    }
}

}  // namespace
