// Import and export of user-defined devices, offscreen on real widgets over
// the simulated hps_fuse board (its bridge, IDCODE 0x10123EFD and IR 8, is
// described by the BSDL fixture zb8x.bsd): the device dialog's Import... and
// Export... buttons, the .zud file written and read back, the BSDL results
// with their messages, the overwrite question, and OpenOCD scanning the
// board with what the imported device carries.
#include "pgmwq_device_dlg.h"
#include "pgmwq_ieudd_dlg.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_user_device_board.h"
#include "pgmwq_user_device_ids.h"

#include "genutil.h"
#include "jtaglink.h"
#include "messaging.h"
#include "progdata.h"
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <appframe.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string zb8x = std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd";

std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the next import/export dialog: types the name, presses OK, and
// cancels when it stays open after a refusal.
void answer_file_dialog(const QString& name)
{
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([=](QWidget* modal) {
        auto* dialog = qobject_cast<PGMWQ_IEUDD_DLG*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->m_ok_button->isEnabled());  // nothing typed yet
        QTest::keyClicks(dialog->m_file_name_edit, name);
        EXPECT_EQ(dialog->m_file_name_edit->text(), name);
        dialog->m_ok_button->click();
        if (dialog->result() != QDialog::Accepted)
            dialog->m_cancel_button->click();
    });
}

class PgmwqIeuddDlg : public PGMWQ_USER_DEVICE_BOARD
{
protected:
    std::string path(const char* name) const { return (m_dir / name).string(); }
    // Import... of the file, which must show no message and leave two user devices.
    void import_quietly(const std::string& file)
    {
        m_dialog.select_user_defined_family(false);
        answer_file_dialog(QString::fromStdString(file));
        m_dialog.m_import_button->click();
        for (const MSG_CAPTURED& shown : m_capture.messages())
            EXPECT_NE(shown.kind, MSG_KIND_OUTPUT) << shown.text;
        EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 2u);
    }
    QStringList user_rows()
    {
        QStringList texts;
        if (!m_dialog.tcl_item_selection("User Defined", "NONE"))
            return texts;
        for (int row = 0; row < m_dialog.m_device_list->count(); ++row)
            texts << m_dialog.m_device_list->item(row)->text();
        return texts;
    }
    // zentrel_pgm run as a user runs it, in the test's folder: the fixture's
    // board, board state and configuration folder.
    ZENTREL_PROGRAM_RUN pgm_run(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {zentrel_program("zentrel_pgm")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }
};

}  // namespace

TEST_F(PgmwqIeuddDlg, ExportedDevicesComeBackWholeAndTheClientKnowsThemAgain)
{
    PGM_JTAG_INFO bridge(8, true, 0, 0, 0);
    bridge.add_idcode(bridge_id, 0xFFFFFFFF);
    bridge.add_idcode(0x00000003, 0x0000FFFF);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("BRIDGE", bridge));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("WIDE", PGM_JTAG_INFO(255, 0x5, 0xF, 0, 0, 0)));
    m_dialog.select_user_defined_family(true);

    // A name without extension becomes a .zud file.
    answer_file_dialog(QString::fromStdString(path("devices")));
    m_dialog.m_export_button->click();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path("devices.zud"))));

    // The next process of a user whose client knows the bridge already
    // (its store outlives the process, the device index does not).
    ASSERT_EQ(pgmwq_change_user_device_ids("BRIDGE", bridge, true), 0);
    PGM_DEVICE_INDEX::clear_user_devices();
    import_quietly(path("devices.zud"));

    // A fresh user: neither the index nor the client knows them.
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_user_device_list())
        ASSERT_EQ(pgmwq_change_user_device_ids(device->get_name(), *device->get_jtag_info(), false), 0);
    PGM_DEVICE_INDEX::clear_user_devices();
    ASSERT_EQ(scanned_bridge_name(), "");
    import_quietly(path("devices.zud"));
    EXPECT_EQ(m_dialog.m_family_list->currentItem()->text(), "User Defined");
    EXPECT_TRUE(user_rows().contains("BRIDGE"));
    EXPECT_TRUE(user_rows().contains("WIDE"));
    const PGM_DEVICE* back = PGM_DEVICE_INDEX::lookup_device("BRIDGE");
    ASSERT_NE(back, nullptr);
    const PGM_JTAG_INFO* info = back->get_jtag_info();
    EXPECT_EQ(info->get_ir_length(), 8u);
    EXPECT_TRUE(info->get_allow_none());
    ASSERT_EQ(info->get_n_idcodes(), 2u);
    EXPECT_EQ(info->idcode(1), 3u);
    EXPECT_EQ(info->idcode_mask(1), 0xFFFFu);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("WIDE")->get_jtag_info()->get_ir_length(), 255u);
    EXPECT_EQ(scanned_bridge_name(), "BRIDGE");

    // The same file again adds nothing and is no error.
    import_quietly(path("devices.zud"));
    EXPECT_EQ(scanned_bridge_name(), "BRIDGE");
}

TEST_F(PgmwqIeuddDlg, AClientThatRefusesAnImportedDeviceTakesBackTheWholeFile)
{
    PGM_JTAG_INFO bridge(8, false, 0, 0, 0);
    bridge.add_idcode(bridge_id, 0xFFFFFFFF);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("BRIDGE", bridge));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("OTHER", PGM_JTAG_INFO(4, 0x5, 0xF, 0, 0, 0)));
    ASSERT_TRUE(PGMIO_CDF::write_usr_parts(path("two.zud")));
    PGM_DEVICE_INDEX::clear_user_devices();

    vji_test_refuse_device_definition(2, VJI_SERVER_ERROR);
    PGMWQ_IEUDD_DLG dialog(&m_dialog, false);
    dialog.m_file_name_edit->setText(QString::fromStdString(path("two.zud")));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
    EXPECT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).front().id, 212021u);
    EXPECT_TRUE(PGM_DEVICE_INDEX::get_user_device_list().empty());
    EXPECT_EQ(scanned_bridge_name(), "");  // the id it took first was taken back
}

TEST_F(PgmwqIeuddDlg, ImportRefusalsShowTheirMessageAndLeaveTheFullPathInTheField)
{
    std::ofstream(path("junk.bsd")) << "entity nothing is end;";
    std::ofstream(path("broken.zud")) << "UserDeviceFile 1;\nUserDevice broken\n";
    std::string wide = text_of(zb8x);
    wide.replace(wide.find("entity is 8;"), 12, "entity is 300;");
    std::ofstream(path("wide.bsd")) << wide;
    QFile::copy(QString::fromStdString(zb8x), QString::fromStdString(path("zb8x.txt")));
    const struct
    {
        const char* what;
        const char* typed;
        const char* in_field;  // after a refusal
        unsigned message;      // 0: accepted
        const char* text;      // in the message
        unsigned refuse_call;  // of the client, 0: none
    } cases[] = {
        {"missing, extension added", "missing", "missing.zud", 212031, "missing.zud", 0},
        {"a .txt file is BSDL", "zb8x.txt", "", 0, "", 0},
        {"its name exists now", "zb8x.txt", "zb8x.txt", 212041, "Device name ZB8X already exists", 0},
        {"IR length 300", "wide.bsd", "wide.bsd", 212047, "", 0},
        {"not BSDL", "junk.bsd", "junk.bsd", 212046, "", 0},
        {"not a user-defined device file", "broken.zud", "broken.zud", 212032, "broken.zud", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_capture.clear();
        PGMWQ_IEUDD_DLG dialog(&m_dialog, false);
        QTest::keyClicks(dialog.m_file_name_edit, QString::fromStdString(path(c.typed)));
        dialog.m_ok_button->click();
        const std::vector<MSG_CAPTURED> shown = m_capture.of_kind(MSG_KIND_OUTPUT);
        if (c.message == 0)
        {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialog.m_is_bsdl && dialog.m_bsdl_imported);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().id, c.message);
        EXPECT_NE(shown.front().text.find(c.text), std::string::npos) << shown.front().text;
        EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), path(c.in_field));
        EXPECT_TRUE(dialog.m_file_name_edit->hasFocus() || !dialog.isActiveWindow());
    }
    EXPECT_EQ(scanned_bridge_name(), "ZB8X");

    // The client refusing the device: its code, and no device.
    PGM_DEVICE_INDEX::remove_user_device(PGM_DEVICE_INDEX::lookup_device("ZB8X"));
    vji_test_reset();
    m_capture.clear();
    vji_test_refuse_device_definition(1, VJI_SERVER_ERROR);
    PGMWQ_IEUDD_DLG dialog(&m_dialog, false);
    EXPECT_FALSE(dialog.import_bsdl(zb8x));
    EXPECT_FALSE(dialog.m_bsdl_imported);
    ASSERT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
    EXPECT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).front().id, 212021u);
    EXPECT_NE(m_capture.of_kind(MSG_KIND_OUTPUT).front().text.find("internal error code 82"), std::string::npos);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("ZB8X"), nullptr);
}

TEST_F(PgmwqIeuddDlg, ExportAsksBeforeOverwritingAndAFailureUnderAutomationRejectsOnce)
{
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ONE", PGM_JTAG_INFO(4, 0x5, 0xF, 0, 0, 0)));
    std::ofstream(path("old.zud")) << "kept";
    const struct
    {
        int answer;
        bool written;
    } answers[] = {{MSG_ANSWER_NO, false}, {MSG_ANSWER_YES, true}};
    for (const auto& a : answers)
    {
        PGMWQ_IEUDD_DLG dialog(&m_dialog, true);
        dialog.m_file_name_edit->setText(QString::fromStdString(path("old")));
        m_capture.clear();
        m_capture.push_answer(a.answer);
        dialog.m_ok_button->click();
        EXPECT_TRUE(m_capture.contains(MSG_KIND_YES_NO, 212030));
        EXPECT_EQ(dialog.result() == QDialog::Accepted, a.written);
        EXPECT_EQ(text_of(path("old.zud")) != "kept", a.written);
        if (!a.written)
        {
            EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), path("old.zud"));
        }
    }

    // A folder that is not there: the message with the full path, the dialog open.
    PGMWQ_IEUDD_DLG nowhere(&m_dialog, true);
    nowhere.m_file_name_edit->setText(QString::fromStdString(path("missing/devices")));
    m_capture.clear();
    nowhere.m_ok_button->click();
    EXPECT_NE(nowhere.result(), QDialog::Accepted);
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212033));
    EXPECT_EQ(nowhere.m_file_name_edit->text().toStdString(), path("missing/devices.zud"));

    // Run by the automation command a failed OK rejects the dialog, once.
    m_capture.clear();
    PGMWQ_IEUDD_DLG dialog(&m_dialog, false);
    dialog.show();
    dialog.m_close_on_failure = true;
    dialog.m_file_name_edit->setText(QString::fromStdString(path("none")));
    dialog.m_ok_button->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.m_close_on_failure);
    dialog.show();
    dialog.m_ok_button->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).size(), 2u);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "import").isEmpty());
    PGMWQ_IEUDD_DLG export_dialog(&m_dialog, true);
    export_dialog.show();
    EXPECT_FALSE(vfcq_test_screenshot(&export_dialog, "export").isEmpty());
}

TEST_F(PgmwqIeuddDlg, TheFileChooserOffersTheKindsOfTheModeAndFillsTheField)
{
    QFile::copy(QString::fromStdString(zb8x), QString::fromStdString(path("chosen.bsd")));
    const struct
    {
        bool is_export;
        QStringList filters;
        QFileDialog::AcceptMode mode;
        const char* chosen;  // a new file to write, an existing one to read
    } cases[] = {
        {true, {"Zentrel User-Defined Device (*.zud)"}, QFileDialog::AcceptSave, "new.zud"},
        {false,
         {"Zentrel User-Defined Device (*.zud)", "Boundary Scan Description Language (*.bsd *bsm *bsdl)"},
         QFileDialog::AcceptOpen, "chosen.bsd"},
    };
    for (const auto& c : cases)
    {
        PGMWQ_IEUDD_DLG dialog(&m_dialog, c.is_export);
        EXPECT_EQ(dialog.windowTitle(), c.is_export ? "Export User-Defined Device" : "Import User Device");
        QString title;
        QStringList filters;
        int mode = -1;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            title = chooser->windowTitle();
            filters = chooser->nameFilters();
            mode = chooser->acceptMode();
            chooser->selectFile(QString::fromStdString(path(c.chosen)));
            QMetaObject::invokeMethod(chooser, "accept");
        });
        dialog.m_browse_button->click();
        EXPECT_EQ(title, "Select File");
        EXPECT_EQ(filters, c.filters);
        EXPECT_EQ(mode, int(c.mode));
        EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), path(c.chosen));
        EXPECT_TRUE(dialog.m_ok_button->isEnabled());
    }
}

TEST_F(PgmwqIeuddDlg, ExportWithoutUserDefinedFamilyShowsTheMessageAndOpensNothing)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
    dialog.m_fixed_families = true;  // no "User Defined" row
    dialog.common_init();
    dialog.m_export_button->click();
    ASSERT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
    EXPECT_EQ(m_capture.of_kind(MSG_KIND_OUTPUT).front().id, 212034u);
}

// The peer: OpenOCD scans the board through remote_bitbang and checks the
// bridge's IR capture against the IR length and its IDCODE against the
// IDCODE of the device the BSDL import made.
TEST_F(PgmwqIeuddDlg, OpenOcdFindsTheImportedDevicesIdcodeAndIrLengthOnTheBoard)
{
    if (std::system("command -v openocd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openocd is not installed";
    answer_file_dialog(QString::fromStdString(zb8x));
    m_dialog.m_import_button->click();
    ASSERT_TRUE(user_rows().contains("ZB8X"));
    const PGM_JTAG_INFO* imported = PGM_DEVICE_INDEX::lookup_device("ZB8X")->get_jtag_info();
    const PGM_JTAG_INFO* fpga = PGM_DEVICE_INDEX::lookup_device("ZR5SX")->get_jtag_info();
    ASSERT_NE(fpga, nullptr);
    char bridge_tap[128], fpga_tap[128];
    std::snprintf(bridge_tap, sizeof bridge_tap, "jtag newtap zb8x tap -irlen %u -expected-id 0x%08x",
                  imported->get_ir_length(), imported->idcode(0));
    std::snprintf(fpga_tap, sizeof fpga_tap, "jtag newtap zr5sx tap -irlen %u", fpga->get_ir_length());
    vji_test_reset();  // the board's lock goes to the server

    SIMBITBANG_OPENOCD peer;
    peer.start("hps_fuse");
    ASSERT_TRUE(peer.started());
    // Taps are declared before init: the one nearest TDO first.
    const std::string printed = peer.run({"scan_chain"}, nullptr, {bridge_tap, fpga_tap});
    EXPECT_EQ(printed.find("Error"), std::string::npos) << printed;
    EXPECT_TRUE(std::regex_search(printed, std::regex("zb8x\\.tap\\s+Y\\s+0x10123efd\\s+0x10123efd\\s+8 ")))
        << printed;
}

// Another process: zentrel_pgm, run as a user runs it, takes the file the
// dialog exported and its next run's chain scan knows the bridge by it; and
// the dialog takes the file zentrel_pgm exported from a BSDL import.
TEST_F(PgmwqIeuddDlg, FilesTheDialogAndTheCommandLineExportImportIntoTheOther)
{
    const std::filesystem::path folder = m_dir;
    std::ofstream(folder / "fuses.txt") << "oc_boot=1\n";
    const std::vector<std::string> naming_the_bridge = {"-c", "1", "-m", "JTAG", "-o", "F;fuses.txt;ZR5SX@1",
                                                        "-o", "s;BRIDGE@2"};
    PGM_JTAG_INFO bridge(8, false, 0, 0, 0);
    bridge.add_idcode(bridge_id, 0xFFFFFFFF);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("BRIDGE", bridge));
    m_dialog.select_user_defined_family(true);
    answer_file_dialog(QString::fromStdString(path("dialog")));
    m_dialog.m_export_button->click();
    EXPECT_EQ(pgm_run(naming_the_bridge).status, 2);
    const ZENTREL_PROGRAM_RUN imported = pgm_run({"--import_zud=dialog.zud"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const ZENTREL_PROGRAM_RUN scanned = pgm_run(naming_the_bridge);
    EXPECT_EQ(scanned.status, 0) << scanned.err;

    ASSERT_EQ(pgm_run({"--bsdl=" + zb8x}).status, 0);
    ASSERT_EQ(pgm_run({"--export_zud=cli.zud"}).status, 0);
    PGM_DEVICE_INDEX::clear_user_devices();
    answer_file_dialog(QString::fromStdString(path("cli.zud")));
    m_dialog.m_import_button->click();
    EXPECT_TRUE(user_rows().contains("ZB8X"));
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZB8X");
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->get_boundary_scan_info(), nullptr);
    EXPECT_EQ(device->get_boundary_scan_info()->boundary_length, 10u);
}
