// The dialog commands of the programmer window's Tcl package, run as
// scripts in the real interpreter against the real window and dialogs
// offscreen, modal dialogs answered only through the test mode: the device
// dialog kept open as the Add Device flow keeps it, new, exported, imported
// and removed user devices, Hardware Setup with nested answers against a
// network cable answering on 127.0.0.1, and the answers of the file dialogs.
#include "pgmwq_add_device_dlg.h"
#include "pgmwq_cable_responder.h"
#include "pgmwq_create_file_dlg.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_manager.h"
#include "pgmwq_tcl.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"

#include "jtaglink_test_bench.h"
#include "genutil.h"
#include "jtaglink.h"
#include "messaging.h"
#include "pgm_device.h"
#include "settings.h"
#include "tclbind.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The answer commands whose runs the fixture records, with their words.
const char* const k_answers[] = {
    "pgmwq_force_modal_dialog_accept", "pgmwq_force_modal_dialog_recursive_accept", "pgmwq_trigger_modal_yes_button",
    "pgmwq_trigger_modal_no_button",   "pgmwq_ieudddlg_trigger_import_export_file",  "pgmwq_vjidlg_trigger_id_mask",
    "pgmwq_addlg_trigger_device_info"};

class PgmwqTclDialogs : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqTclDialogs() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample") {}
    void SetUp() override
    {
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            m_old_config = config;
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        PGM_DEVICE_INDEX::clear_user_devices();
        ASSERT_EQ(vtcl_package_require(vtcl_get_interpreter(), "pgmwq"), TCL_OK);
        m_frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
        ASSERT_NE(m_frame, nullptr);
        eval("set ::ran {}; proc ::record_answer {command op} { lappend ::ran $command }");
        for (const char* answer : k_answers)
            eval(std::string("trace add execution ") + answer + " enter ::record_answer");
    }
    void TearDown() override
    {
        for (const char* answer : k_answers)
            eval(std::string("trace remove execution ") + answer + " enter ::record_answer");
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(m_frame, nullptr);
        ZENTREL_WINDOW_SIM_TEST::TearDown();
        PGM_DEVICE_INDEX::clear_user_devices();
        setenv("XDG_CONFIG_HOME", m_old_config.c_str(), 1);
    }
    static std::string eval(const std::string& script, int* status = nullptr)
    {
        QString result;
        const int answer = zui_test_eval(QString::fromStdString(script), &result);
        if (status)
            *status = answer;
        else
            EXPECT_EQ(answer, TCL_OK) << script << ": " << result.toStdString();
        return result.toStdString();
    }
    // The answers run since the last call, each as its command words.
    static std::vector<std::string> answers_run()
    {
        std::vector<std::string> runs;
        for (const QString& run : QString::fromStdString(eval("join $::ran \\n")).split('\n', Qt::SkipEmptyParts))
            runs.push_back(run.toStdString());
        eval("set ::ran {}");
        return runs;
    }
    // Lets the next queued answers each answer an empty modal dialog.
    void drain_answers(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            QDialog dialog(m_frame);
            dialog.exec();
        }
        zui_clear_modal_answers();
    }
    // Runs the script as the answer of a modal dialog, as the commands run
    // in a dialog flow; the dialog is rejected afterwards.
    void run_in_a_dialog(const std::string& script)
    {
        zui_prepare_for_modal_dlg_if_in_test(QString::fromStdString(script + "\nexpr 0"), PGMWQ_TCL_MODAL_TIMEOUT_MS);
        QDialog dialog(m_frame);
        dialog.exec();
    }
    // Straight from a script no dialog takes what the command queued: the
    // next dialog finds no answer.
    void expect_nothing_left_queued(const std::string& script)
    {
        answers_run();
        QDialog dialog(m_frame);
        dialog.setWindowTitle("next");
        dialog.exec();
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"next"}) << script;
        zui_clear_modal_answers();
        EXPECT_EQ(answers_run(), std::vector<std::string>{}) << script;
    }
    // A device dialog in JTAG mode, shown without a loop of its own and kept
    // for the script as the window's Add Device flow keeps it.
    PGMWQ_DEVICE_DLG* keep_device_dialog(bool single_selection = false)
    {
        auto* dialog = new PGMWQ_DEVICE_DLG(m_frame, "Select Devices", 0);
        dialog->m_mode = PGM_JTAG;
        dialog->m_single_selection = single_selection;
        dialog->common_init();
        dialog->m_modeless = true;
        dialog->show();
        PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(m_frame, dialog);
        m_frame->set_open_dialog(1);
        return dialog;
    }
    std::string folder_file(const char* name) const { return (m_dir / name).string(); }

    std::string m_old_config;
    PGMWQ_FRAME_WND* m_frame = nullptr;
};

// Records the keys pressed on a widget.
class KEY_RECORDER : public QObject
{
public:
    std::vector<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

// The user-defined devices the dialog lists (beside the built-in generic
// devices of their family).
std::vector<std::string> user_device_names(const PGMWQ_DEVICE_DLG& dialog)
{
    std::vector<std::string> names;
    if (dialog.m_family_list->currentItem() &&
        dialog.m_family_list->currentItem()->text().toStdString() == "User Defined")
        for (int row = 0; row < dialog.m_device_list->count(); ++row)
            if (const PGM_DEVICE* device = dialog.get_device(dialog.m_device_list->item(row));
                device && device->is_user_device())
                names.push_back(dialog.m_device_list->item(row)->text().toStdString());
    return names;
}

const char* const k_new_device =
    "pgmwq_ddlg_trigger_new -script {{pgmwq_addlg_trigger_device_info -name %1 -length 8 -allow_none false "
    "-id %2 -mask %3}}";

std::string new_device_script(const std::string& name, const std::string& id, const std::string& mask)
{
    return QString(k_new_device)
        .arg(QString::fromStdString(name), QString::fromStdString(id), QString::fromStdString(mask))
        .toStdString();
}

}  // namespace

TEST_F(PgmwqTclDialogs, WithoutTheDeviceDialogUnderAutomationEveryResultIsZeroAndNothingChanges)
{
    PGMWQ_DEVICE_DLG* dialog = keep_device_dialog();
    m_frame->set_open_dialog(0);
    const int families = dialog->m_family_list->count();
    const int current = dialog->m_family_list->currentRow();
    for (const char* script :
         {"pgmwq_ddlg_trigger_item_selection -f {User Defined} -d ALL", "pgmwq_ddlg_trigger_find_item -f true -n x",
          "pgmwq_ddlg_trigger_check", "pgmwq_ddlg_trigger_uncheck", "pgmwq_ddlg_trigger_double_click_family -f x",
          "pgmwq_ddlg_trigger_double_click_device -d x", "pgmwq_ddlg_trigger_click_family -x 8 -y 10",
          "pgmwq_ddlg_trigger_click_device -x 8 -y 10", "pgmwq_ddlg_trigger_keyboard_event -k delete"})
    {
        EXPECT_EQ(eval(script), "0") << script;
        expect_nothing_left_queued(script);
        // In a dialog flow it still queues the accept answer for what comes next.
        run_in_a_dialog(script);
        drain_answers(1);
        EXPECT_EQ(answers_run(), std::vector<std::string>{"pgmwq_force_modal_dialog_accept"}) << script;
    }
    EXPECT_EQ(dialog->m_family_list->count(), families);
    EXPECT_EQ(dialog->m_family_list->currentRow(), current);
    EXPECT_TRUE(dialog->m_device_list->selectedItems().isEmpty());
}

TEST_F(PgmwqTclDialogs, SelectionsFindsAndClicksReachTheListsAsAUserWouldMakeThem)
{
    PGMWQ_DEVICE_DLG* dialog = keep_device_dialog();
    const QString family = dialog->m_family_list->item(0)->text();
    const std::string family_word = vtcl_quote(family.toStdString());
    ASSERT_GT(dialog->m_device_list->count(), 0);
    const QString first_device = dialog->m_device_list->item(0)->text();

    eval("pgmwq_ddlg_trigger_item_selection -f " + family_word + " -d ALL");
    EXPECT_EQ(dialog->m_device_list->selectedItems().size(), dialog->m_device_list->count());
    eval("pgmwq_ddlg_trigger_item_selection -f " + family_word + " -d NONE");
    EXPECT_TRUE(dialog->m_device_list->selectedItems().isEmpty());

    // The device list is searched without regard to case; a rejection asked
    // for turns the OK state to "0", not the find's answer.
    m_force_reject_dialog = true;
    eval("pgmwq_ddlg_trigger_find_item -f false -n " + vtcl_quote(first_device.toLower().toStdString()));
    EXPECT_EQ(dialog->m_device_list->currentItem()->text(), first_device);
    dialog->m_ok_button->setEnabled(true);
    EXPECT_EQ(eval("pgmwq_ddlg_trigger_find_item -f false -n x"), "1");
    EXPECT_EQ(eval("pgmwq_ddlg_trigger_check"), "0");
    m_force_reject_dialog = false;

    // Clicks tick an entry only on its check icon, x from 7 to 15.
    const QRect row = dialog->m_device_list->visualItemRect(dialog->m_device_list->item(0));
    const struct
    {
        int x;
        bool toggles;
    } clicks[] = {{6, false}, {7, true}, {15, true}, {16, false}};
    for (const auto& click : clicks)
    {
        const bool before = dialog->get_check_role(dialog->m_device_list->item(0));
        eval("pgmwq_ddlg_trigger_click_device -x " + std::to_string(click.x) + " -y " + std::to_string(row.center().y()));
        EXPECT_EQ(dialog->m_device_list->currentRow(), 0) << click.x;
        EXPECT_EQ(dialog->get_check_role(dialog->m_device_list->item(0)) != before, click.toggles) << click.x;
    }
    // Space on the device list ticks the selection; Delete and Back
    // alternate for the whole process.
    eval("pgmwq_ddlg_trigger_item_selection -f " + family_word + " -d " + vtcl_quote(first_device.toStdString()));
    const bool ticked = dialog->get_check_role(dialog->m_device_list->item(0));
    eval("pgmwq_ddlg_trigger_keyboard_event");
    EXPECT_NE(dialog->get_check_role(dialog->m_device_list->item(0)), ticked);
    KEY_RECORDER recorder;
    dialog->installEventFilter(&recorder);
    for (int i = 0; i < 3; ++i)
        eval("pgmwq_ddlg_trigger_keyboard_event -f device -k delete");
    dialog->removeEventFilter(&recorder);
    ASSERT_EQ(recorder.keys.size(), 3u);
    EXPECT_NE(recorder.keys[0], recorder.keys[1]);
    EXPECT_EQ(recorder.keys[0], recorder.keys[2]);
    EXPECT_TRUE(recorder.keys[0] == Qt::Key_Delete || recorder.keys[0] == Qt::Key_Back);

    // A single-choice dialog before its choice has "OK" disabled: the flow stays open.
    PGMWQ_DEVICE_DLG* single = keep_device_dialog(true);
    ASSERT_FALSE(single->m_ok_button->isEnabled());
    eval("pgmwq_ddlg_trigger_ok");
    EXPECT_EQ(PGMWQ_TEST_FRAME_WND(m_frame).pgmwq_find_device_dialog(), single);
    EXPECT_EQ(m_frame->get_open_dialog(), 1);
    zui_clear_modal_answers();
}

TEST_F(PgmwqTclDialogs, ANewUserDeviceTakesItsIdOrTheFallbackAndAnEmptyNameBecomesSureOk)
{
    PGMWQ_DEVICE_DLG* dialog = keep_device_dialog();
    const struct
    {
        const char* name;
        const char* id;
        const char* mask;
        const char* device;
        uint32_t idcode;
        uint32_t idmask;
    } cases[] = {
        {"MY_BRIDGE", "10123EFD", "0FFFFFFF", "MY_BRIDGE", 0x10123EFD, 0x0FFFFFFF},
        // An even id is refused (its message acknowledged): the fallback pair.
        {"EVEN_ID", "10123EFC", "0FFFFFFF", "EVEN_ID", 0x01234567, 0x89ABCDEF},
        {"{}", "2345EFD1", "FFFFFFFF", "SURE_OK", 0x2345EFD1, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
    {
        eval(new_device_script(c.name, c.id, c.mask));
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(c.device);
        ASSERT_NE(device, nullptr) << c.device;
        ASSERT_EQ(device->get_jtag_info()->get_n_idcodes(), 1u) << c.device;
        EXPECT_EQ(device->get_jtag_info()->idcode(0), c.idcode) << c.device;
        EXPECT_EQ(device->get_jtag_info()->idcode_mask(0), c.idmask) << c.device;
        zui_clear_modal_answers();  // the acknowledging answer queues itself again
    }
    EXPECT_EQ(user_device_names(*dialog), (std::vector<std::string>{"MY_BRIDGE", "EVEN_ID", "SURE_OK"}));
    const std::vector<std::string> runs = answers_run();
    EXPECT_EQ(runs[1], "pgmwq_vjidlg_trigger_id_mask -id 10123EFD -mask 0FFFFFFF");

    // Without a script, or with an empty one, the New Device dialog is
    // rejected at once and nothing is added.
    for (const char* script : {"pgmwq_ddlg_trigger_new", "pgmwq_ddlg_trigger_new -script {}"})
    {
        eval(script);
        EXPECT_EQ(answers_run(), std::vector<std::string>{"pgmwq_force_modal_dialog_recursive_accept -accept false"})
            << script;
        EXPECT_EQ(user_device_names(*dialog).size(), 3u);
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << script;
        zui_clear_modal_answers();
    }
    EXPECT_FALSE(vfcq_test_screenshot(dialog, "user-devices").isEmpty());
}

TEST_F(PgmwqTclDialogs, UserDevicesTravelThroughAZudFileAndAreAllRemoved)
{
    PGMWQ_DEVICE_DLG* dialog = keep_device_dialog();
    for (const char* name : {"DEV_A", "DEV_B"})
    {
        eval(new_device_script(name, name == std::string("DEV_A") ? "1A00EFD1" : "1B00EFD1", "FFFFFFFF"));
        zui_clear_modal_answers();
    }
    // A hostile path reaches the export dialog as it is, and runs nothing.
    const std::string path = folder_file("a[set ::pwned 1]$x\".zud");
    eval("set ::pwned 0; pgmwq_ddlg_trigger_import_export_file -a export -p " + vtcl_quote(path));
    EXPECT_EQ(eval("set ::pwned"), "0");
    ASSERT_TRUE(std::filesystem::exists(path));
    zui_clear_modal_answers();

    eval("pgmwq_ddlg_trigger_remove_user_device");
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("DEV_A"), nullptr);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("DEV_B"), nullptr);
    EXPECT_TRUE(user_device_names(*dialog).empty());

    // A file that cannot be read closes the import dialog and adds nothing.
    eval("pgmwq_ddlg_trigger_import_export_file -a import -p " + vtcl_quote(folder_file("missing.zud")));
    zui_clear_modal_answers();
    EXPECT_TRUE(user_device_names(*dialog).empty());
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("DEV_A"), nullptr);

    eval("pgmwq_ddlg_trigger_import_export_file -a import -p " + vtcl_quote(path));
    zui_clear_modal_answers();
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("DEV_A"), nullptr);
    EXPECT_EQ(user_device_names(*dialog), (std::vector<std::string>{"DEV_A", "DEV_B"}));
}

TEST_F(PgmwqTclDialogs, RemovalStopsWithAnErrorWhenTwoPassesInARowRemoveNothing)
{
    // A single-choice dialog offers no "Remove": no pass can remove.
    PGMWQ_DEVICE_DLG* dialog = keep_device_dialog();
    eval(new_device_script("STUCK", "1C00EFD1", "FFFFFFFF"));
    zui_clear_modal_answers();
    dialog->m_single_selection = true;
    dialog->common_init();
    const uint64_t before = gen_get_tick_count();
    int status = TCL_OK;
    EXPECT_EQ(eval("pgmwq_ddlg_trigger_remove_user_device", &status),
              "Unable to remove the user-defined devices: two passes in a row removed none");
    EXPECT_EQ(status, TCL_ERROR);
    EXPECT_EQ(gen_get_tick_count() - before, 2000u);  // two passes on the virtual clock
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("STUCK"), nullptr);

    // A pass that fails once is followed by one that removes.
    dialog->m_single_selection = false;
    dialog->common_init();
    vji_test_refuse_device_definition(1, VJI_SERVER_ERROR);
    zui_prepare_for_modal_dlg_if_in_test("pgmwq_force_modal_dialog_accept", 1000);  // the refusal's message
    eval("pgmwq_ddlg_trigger_remove_user_device");
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("STUCK"), nullptr);
    zui_clear_modal_answers();
}

TEST_F(PgmwqTclDialogs, FileAnswersAcceptByDefaultAndARejectQueuesOnlyItself)
{
    const struct
    {
        const char* script;
        const char* result;
        std::vector<std::string> then;
    } cases[] = {
        {"pgmwq_find_and_set_file_dialog -path a.pof", "1",
         {"pgmwq_force_modal_dialog_recursive_accept -accept true",
          "pgmwq_force_modal_dialog_recursive_accept -accept true"}},
        {"pgmwq_find_and_set_file_dialog -p a.pof -o false", "1",
         {"pgmwq_trigger_modal_no_button", "pgmwq_force_modal_dialog_recursive_accept -accept true"}},
        {"pgmwq_find_and_set_file_dialog -p a.pof -a false -o false", "0",
         {"pgmwq_force_modal_dialog_recursive_accept -accept false",
          "pgmwq_force_modal_dialog_recursive_accept -accept false"}},
        {"pgmwq_ieudddlg_trigger_import_export_file -p a.zud", "1",
         {"pgmwq_force_modal_dialog_recursive_accept -accept true",
          "pgmwq_force_modal_dialog_recursive_accept -accept true"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        expect_nothing_left_queued(c.script);
        run_in_a_dialog(c.script);
        answers_run();
        drain_answers(2);
        EXPECT_EQ(answers_run(), c.then) << c.script;
    }

    // A file dialog under the device tree receives the path unchanged (a
    // double quote would make the dialog read a list of names).
    const std::string path = folder_file("b[set ::pwned 1]$x {y}.pof");
    std::ofstream(path) << "x";
    {
        VFCQ_FILE_DLG dialog(m_frame->get_device_tree());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDirectory(QString::fromStdString(m_dir.string()));
        zui_prepare_for_modal_dlg_if_in_test(
            QString::fromStdString("pgmwq_find_and_set_file_dialog -path " + vtcl_quote(path)), 1000);
        eval("set ::pwned 0");
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), path);
        EXPECT_EQ(eval("set ::pwned"), "0");
    }
    zui_clear_modal_answers();

    // A name with a double quote reaches the field as it is, but the dialog
    // would read it as a list of names: the answer rejects it.
    const std::string quoted = folder_file("c\".pof");
    VFCQ_FILE_DLG refused(m_frame->get_device_tree());
    refused.setOption(QFileDialog::DontUseNativeDialog);
    refused.setFileMode(QFileDialog::ExistingFile);
    zui_prepare_for_modal_dlg_if_in_test(
        QString::fromStdString("pgmwq_find_and_set_file_dialog -path " + vtcl_quote(quoted)), 1000);
    EXPECT_EQ(refused.exec(), QDialog::Rejected);
    EXPECT_EQ(refused.findChild<QLineEdit*>()->text().toStdString(), quoted);
    zui_clear_modal_answers();
}

TEST_F(PgmwqTclDialogs, TheCreateFileAnswerMapsTypeOperationAndBlankCheck)
{
    const struct
    {
        const char* words;
        int entry;
        bool verify;
        bool blank_check;
    } cases[] = {
        {"-p out.jam", PGMWQ_CREATE_FILE_DLG::CONVERT_JAM, false, false},
        {"-p out.jbc -t jbc", PGMWQ_CREATE_FILE_DLG::CONVERT_JBC, false, false},
        {"-p out.svf -t svf -o verify -b true", PGMWQ_CREATE_FILE_DLG::CONVERT_SVF, true, true},
        {"-p out.svf -t svf -o program", PGMWQ_CREATE_FILE_DLG::CONVERT_SVF, false, false},
        // For the other types operation and blank check change nothing.
        {"-p out.jam -t jam -o verify -b true", PGMWQ_CREATE_FILE_DLG::CONVERT_JAM, false, false},
        {"-p out.isc -t isc", PGMWQ_CREATE_FILE_DLG::CONVERT_ISC, false, false},
    };
    for (const auto& c : cases)
    {
        PGMWQ_CREATE_FILE_DLG dialog(m_frame);
        m_frame->set_open_dialog(2);
        EXPECT_EQ(eval(std::string("pgmwq_cfdlg_trigger_create_file ") + c.words), "1") << c.words;
        EXPECT_EQ(dialog.m_type_box->currentIndex(), c.entry) << c.words;
        EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), std::string(c.words).substr(3, 7)) << c.words;
        EXPECT_EQ(dialog.m_verify_button->isChecked(), c.verify) << c.words;
        EXPECT_EQ(dialog.m_blank_check_box->isChecked(), c.blank_check) << c.words;
    }
    // A type the window left out of the box, and a dialog not under
    // automation, answer "0".
    PGMWQ_CREATE_FILE_DLG dialog(m_frame);
    dialog.set_ignore_convert_type(PGMWQ_CREATE_FILE_DLG::CONVERT_ISC);
    dialog.update_convert_file_type();
    EXPECT_EQ(eval("pgmwq_cfdlg_trigger_create_file -p out.isc -t isc"), "0");
    m_frame->set_open_dialog(0);
    EXPECT_EQ(eval("pgmwq_cfdlg_trigger_create_file -p out.jam"), "0");
    zui_clear_modal_answers();
}

// The Add Device flow as a script drives it: the window keeps its dialog
// open, the commands choose, and OK ends the flow with the rows or, with
// "-ok false", without them.
TEST_F(PgmwqTclDialogs, TheAddDeviceFlowEndsWithTheScriptsOk)
{
    const struct
    {
        const char* ok;
        int rows;
    } cases[] = {{"", 1}, {" -ok true", 1}, {" -ok false", 0}};
    for (const auto& c : cases)
    {
        m_frame->set_open_dialog(1);
        m_frame->on_add_device_action();
        PGMWQ_DEVICE_DLG* kept = m_frame->get_device_dlg();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(PGMWQ_TEST_FRAME_WND(m_frame).pgmwq_find_device_dialog(), kept);
        eval("pgmwq_ddlg_trigger_item_selection -f {Brelk 7000B} -d ZB7160B");
        EXPECT_EQ(eval("pgmwq_ddlg_trigger_check"), "1") << c.ok;
        eval(std::string("pgmwq_ddlg_trigger_ok") + c.ok);
        EXPECT_EQ(m_frame->get_device_dlg(), nullptr) << c.ok;
        EXPECT_EQ(m_frame->get_open_dialog(), 0) << c.ok;
        ASSERT_EQ(m_frame->get_device_tree_model()->rowCount(), c.rows) << c.ok;
        if (c.rows)
        {
            const PGM_CHAIN_ELEMENT* row = m_frame->get_device_tree_model()->get_element(
                m_frame->get_device_tree_model()->index(0, 0));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->get_device()->get_name(), "ZB7160B") << c.ok;
        }
        m_frame->get_device_tree()->delete_all_items(true);
        m_frame->get_manager()->m_device_chain.clear();
        zui_clear_modal_answers();
    }
}

namespace {

const char* const k_secret = "Zq9-unusual-Secret";


// A local cable, and two servers: 10.0.0.5 with a network cable (added by
// the script) and hostA with a cable of the local one's name.
class PgmwqTclHardwareSetup : public PgmwqTclDialogs
{
protected:
    void SetUp() override
    {
        PgmwqTclDialogs::SetUp();
        m_bench = std::make_unique<JTAGLINK_TEST_BENCH>(m_dir.string());
        m_bench->list(m_bench->board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})"));
        const std::string net = m_bench->board("net", R"({"name": "EthernetLancer", "port": "1309"})");
        const std::string remote = m_bench->board("ra", R"({"name": "ByteLancer II", "port": "USB-1"})");
        m_bench->bench("{\"servers\": [" + JTAGLINK_TEST_BENCH::server("10.0.0.5", k_secret, "\"" + net + "\"") +
                       ", " + JTAGLINK_TEST_BENCH::server("hostA", "pw", "\"" + remote + "\"") + "]}");
        ASSERT_EQ(vji_add_remote_server("hostA", "pw"), VJI_NO_ERROR);
    }
    void TearDown() override
    {
        m_bench.reset();
        PgmwqTclDialogs::TearDown();
    }
    // Runs the window's Hardware Setup with the answer for its dialog; the
    // hardware the window took, named with its server.
    std::string hardware_setup(const std::string& answer)
    {
        zui_prepare_for_modal_dlg_if_in_test(QString::fromStdString(answer), 1000);
        auto* button = m_frame->findChild<QPushButton*>("Hardware Setup...");
        EXPECT_NE(button, nullptr);
        if (button)
            button->click();
        EXPECT_EQ(m_frame->get_open_dialog(), 0);
        zui_clear_modal_answers();  // the recursive accepts queue themselves again
        const PGMWQ_MANAGER* manager = m_frame->get_manager();
        return manager->m_hardware_name ? manager->m_hardware_name : manager->m_current_hardware;
    }
    static bool listed(const char* hardware)
    {
        VJI_HARDWARE record{};
        return vji_find_hardware(hardware, &record, 0) == VJI_NO_ERROR;
    }

    std::unique_ptr<JTAGLINK_TEST_BENCH> m_bench;
};

}  // namespace

TEST_F(PgmwqTclHardwareSetup, NestedAnswersAddANetworkCableSelectByNameAndServerAndRemoveServers)
{
    CFG_TEST_OVERRIDE settings;
    settings.set("pgmwq_netlancer_search_ip", "127.0.0.1");
    settings.set("pgmwq_netlancer_search_polls", "100000");
    CABLE_RESPONDER cable({"VELMONT\nPRODUCT=EthernetLancer\nHOSTNAME=a\nIPADDRESS=10.0.0.5\nPORT=1309\n"});
    settings.set("pgmwq_netlancer_search_port", std::to_string(cable.port()));
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG | MSG_CAPTURE::ALSO_PRINT);

    // Add Hardware answered inside the Hardware Setup's answer, which then
    // selects the new cable by its name and server.
    EXPECT_EQ(hardware_setup("pgmwq_hsdlg_trigger_add_hardware -script [list {pgmwq_hsdlg_trigger_add_ethernet_hardware "
                             "-lancer 1309 -password " +
                             std::string(k_secret) +
                             "}]; pgmwq_hsdlg_trigger_select_hardware -ha EthernetLancer -se 10.0.0.5"),
              "EthernetLancer on 10.0.0.5 [1309]");
    EXPECT_TRUE(listed("EthernetLancer on 10.0.0.5 [1309]"));

    const struct
    {
        const char* answer;
        const char* hardware;
    } selections[] = {
        // Two rows of one name: the one on that server, though it is the second.
        {"pgmwq_hsdlg_trigger_select_hardware -ha {ByteLancer II} -se hostA", "ByteLancer II on hostA [USB-1]"},
        {"pgmwq_hsdlg_trigger_select_hardware -ha {ByteLancer II} -se Local", "ByteLancer II [USB-0]"},
        // A name on no row of that server: the last row of the name stays chosen.
        {"pgmwq_hsdlg_trigger_select_hardware -ha {ByteLancer II} -se elsewhere", "ByteLancer II on hostA [USB-1]"},
        // A hardware name without a server: its first row, not the name
        // dropped for "No Hardware".
        {"pgmwq_hsdlg_trigger_select_hardware -ha {ByteLancer II}", "ByteLancer II [USB-0]"},
    };
    for (const auto& selection : selections)
        EXPECT_EQ(hardware_setup(selection.answer), selection.hardware) << selection.answer;

    // A server that is not listed removes nothing; without a name every
    // server but "Local" goes, with its cables.
    hardware_setup("pgmwq_hsdlg_trigger_remove_server -se nowhere; pgmwq_force_modal_dialog_accept");
    EXPECT_TRUE(listed("ByteLancer II on hostA [USB-1]"));
    hardware_setup("pgmwq_hsdlg_trigger_remove_server; pgmwq_force_modal_dialog_accept");
    EXPECT_FALSE(listed("EthernetLancer on 10.0.0.5 [1309]"));
    EXPECT_FALSE(listed("ByteLancer II on hostA [USB-1]"));
    EXPECT_TRUE(listed("ByteLancer II [USB-0]"));

    // The password went into the masked field only.
    for (const MSG_CAPTURED& line : capture.messages())
        EXPECT_EQ(line.text.find(k_secret), std::string::npos) << line.text;
}

TEST_F(PgmwqTclHardwareSetup, AddServerIsAnsweredAndAnswersWaitWhileTheDialogIsNotUnderAutomation)
{
    EXPECT_EQ(hardware_setup("pgmwq_hsdlg_trigger_add_server -script [list {pgmwq_hsdlg_trigger_setup_server -se 10.0.0.5 "
                             "-p " + std::string(k_secret) + "}]; pgmwq_hsdlg_trigger_select_hardware -ha EthernetLancer "
                             "-se 10.0.0.5"),
              "EthernetLancer on 10.0.0.5 [1309]");
    // Outside the Hardware Setup the commands set their result and click
    // nothing; straight from the script they leave no answer behind.
    const struct
    {
        const char* script;
        const char* result;
    } outside[] = {
        {"pgmwq_hsdlg_trigger_add_hardware -s {pgmwq_force_modal_dialog_accept}", ""},
        {"pgmwq_hsdlg_trigger_add_ethernet_hardware -la 1309 -p {}", "1"},
        {"pgmwq_hsdlg_trigger_setup_server -se x -p {} -sc {a b}", "-1"},
        {"pgmwq_hsdlg_trigger_select_hardware", "1"},
    };
    for (const auto& c : outside)
    {
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        expect_nothing_left_queued(c.script);
    }
    // In another dialog's flow the answer waits for the next dialog.
    run_in_a_dialog(outside[0].script);
    EXPECT_EQ(answers_run(), std::vector<std::string>{});
    drain_answers(1);
    EXPECT_EQ(answers_run(), std::vector<std::string>{"pgmwq_force_modal_dialog_accept"});
}

// Change Device as a script drives it: the frame marks the device dialog,
// the queued device dialog command answers it, and its OK state accepts or,
// when the script asked to reject, rejects the dialog.
TEST_F(PgmwqTclDialogs, ChangeDeviceIsAnsweredByAnItemSelection)
{
    PGMWQ_DEVICE_TREE* tree = m_frame->get_device_tree();
    // A device the dialog does not list answers 0: the row keeps its
    // device, which the dialog showed chosen.
    const struct
    {
        bool reject;
        const char* answer_device;
        const char* device_after;
    } cases[] = {{false, "ZB7160B", "ZB7160B"}, {true, "ZB7160B", "ZB7256B"}, {false, "ZB7160X", "ZB7256B"}};
    for (const auto& c : cases)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZB7256B");
        ASSERT_NE(device, nullptr);
        std::vector<PGM_CHAIN_ELEMENT*> chain = {new PGM_CHAIN_ELEMENT(device)};
        tree->add_device_chain(chain);
        const QModelIndex first = m_frame->get_device_tree_model()->index(0, 0);
        tree->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_frame->set_open_dialog(1);
        m_force_reject_dialog = c.reject;
        zui_prepare_for_modal_dlg_if_in_test(
            QString("pgmwq_ddlg_trigger_item_selection -f {Brelk 7000B} -d %1").arg(c.answer_device), 1000);
        m_frame->on_change_device_action();
        m_force_reject_dialog = false;
        EXPECT_EQ(m_frame->get_open_dialog(), 0);
        const PGM_CHAIN_ELEMENT* element = m_frame->get_device_tree_model()->get_element(first);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->get_device()->get_name(), c.device_after) << c.reject;
        EXPECT_EQ(answers_run(), std::vector<std::string>{}) << c.reject;
        zui_clear_modal_answers();  // the accept answer for what would follow
        tree->delete_all_items(true);
        m_frame->get_manager()->m_device_chain.clear();
    }
}
