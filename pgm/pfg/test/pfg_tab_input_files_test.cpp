// The input-files page in the open window: its buttons, the file dialogs it
// opens (answered here as a user would), removal, and the properties dialog
// up to a generation that writes what zentrel_pfg writes.
#include "pfg_gui_test_support.h"

#include "pfg_dlg_key_entry.h"
#include "pfg_dlg_sof_properties.h"
#include "pfg_file_edit.h"
#include "pfg_key_entry_edit.h"
#include "pfg_file_assistant.h"
#include "pfg_msgs.h"
#include "pfg_tab_input_files.h"
#include "pfg_tab_config_device.h"
#include "pfg_tab_output_files.h"
#include "pfg_tree_input_files.h"
#include "pfg_util.h"

#include "appframe.h"
#include "pgm_device.h"
#include "vfcq_gui_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// Works the input-files page inside the real window: a fixture opens the frame, chooses a family
// and an output type, and then presses the page's buttons. open_with() has to come first, because
// it sets the window and page pointers that the other helpers use. File choices and property edits
// each register an answer, click and return after the dialog has closed, so tests can check the
// window's project tree at once. The last two tests follow a choice further, to generated bytes
// and to the saved project and log text.
struct FILE_DIALOG_SEEN
{
    bool opened = false;
    QString title;
    QStringList filters;
};

class PfgTabInputFiles : public PfgGuiTest
{
protected:
    void SetUp() override
    {
        PfgGuiTest::SetUp();
        // The project directory is set before any window opens, so the page starts from the test's
        // own folder.
        set_project_directory(m_dir.string());
    }

    // The window with the family and one output file type chosen.
    void open_with(unsigned family, PGM_COMMON_XML_ENUM output_type)
    {
        m_frame = open_window();
        ASSERT_NE(m_frame, nullptr);
        QComboBox* families = m_frame->get_family_combo();
        // The family is found by its number, not its text. If it is not offered, findData() gives
        // -1, nothing is current and currentData() reads as 0.
        families->setCurrentIndex(families->findData(family));
        // Collected for the failure message only, as "number=name" pairs, so that a missing family
        // shows what was offered instead.
        QStringList offered;
        for (int i = 0; i < families->count(); ++i)
            offered << QString::number(families->itemData(i).toUInt()) + "=" + families->itemText(i);
        ASSERT_EQ(families->currentData().toUInt(), family) << offered.join(", ").toStdString();
        // A raw binary output needs a passive scheme.
        QComboBox* modes = m_frame->get_mode_combo();
        const int avst = modes->findText("AVST x8");
        // A family without this mode gives -1 and keeps the mode it has. The scheme is settled
        // before the output type is written.
        if (avst >= 0)
            modes->setCurrentIndex(avst);
        set_output_type(output_type);
        // Set last; an assertion that fails earlier in this method leaves m_tab null.
        m_tab = m_frame->get_input_files_tab();
    }
    void set_output_type(PGM_COMMON_XML_ENUM output_type)
    {
        // The output type is written straight into the window's tree, not ticked on the output
        // page.
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(
            m_frame->get_pfg().get(), PFG_CMD_OPT_OUTPUT_FILE,
            {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(output_type)},
             {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "out"}, {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, m_dir.string()}}));
        // Sends the signal that ticking a type would send, so that the window follows the change.
        // The tree has to be written before it, as listeners read it. The output page must be tab
        // 0, or the cast gives null.
        emit qobject_cast<PFG_TAB_OUTPUT_FILES*>(m_frame->get_tab_widget()->widget(0))
            ->output_file_check_state_changed();
    }

    // Clicks the button and answers its file dialog with the files (none:
    // Cancel).
    FILE_DIALOG_SEEN choose(QPushButton* button, const QStringList& files)
    {
        // Stays at opened = false when no dialog appears, for instance because the button was
        // disabled and the click did nothing.
        FILE_DIALOG_SEEN seen;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            // Title and filters are recorded before the filter is cleared below, so tests see what
            // the page had set.
            seen = {true, dialog->windowTitle(), dialog->nameFilters()};
            if (files.isEmpty())
                return dialog->reject();
            // Without a filter the dialog does not hold back a name for its ending. The folder is
            // set because tests pass bare file names.
            dialog->setNameFilter(QString());
            dialog->setDirectory(QString::fromStdString(m_dir.string()));
            QStringList quoted;
            for (const QString& file : files)
                quoted << "\"" + file + "\"";
            // Several names are given as the dialog's own text form, such as "a.sof" "b.sof", each
            // in quotes and separated by spaces. A single name goes in as it is, so it may contain
            // spaces or quotes itself.
            dialog->selectFile(files.size() == 1 ? files.first() : quoted.join(' '));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        button->click();
        // Work started by the choice has to end before the caller looks at the project tree or the
        // buttons.
        finish_background_work();
        return seen;
    }

    // Opens the properties of the current row; the body edits the dialog
    // and says whether to press OK.
    bool edit_properties(const std::function<bool(PFG_DLG_SOF_PROPERTIES*)>& body)
    {
        bool opened = false;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* dialog = qobject_cast<PFG_DLG_SOF_PROPERTIES*>(widget);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            if (!body(dialog))
                return dialog->reject();
            // Not every properties dialog has this box, so it is ticked only where the dialog
            // gives one, and before OK is pressed.
            if (dialog->get_legal_checkbox())
                dialog->get_legal_checkbox()->click();
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
        m_tab->get_properties_button()->click();
        return opened;
    }

    void select(const QModelIndex& index) { m_tab->get_tree()->setCurrentIndex(index); }
    // With no child given this is the bitstream or raw file row itself; row(0, 0) is the first
    // file below it.
    QModelIndex row(int top, int child = -1) const
    {
        PFG_MODEL_INPUT_FILES* model = m_tab->get_tree()->get_model();
        const QModelIndex parent = model->index(top, 0);
        return child < 0 ? parent : model->index(child, 0, parent);
    }
    // Asks the window on each call instead of keeping a pointer, so it gives the project the
    // window holds at that moment.
    PGM_COMMON_XML_PFG_PFG* project() const { return m_frame->get_pfg().get(); }

    // Both are null until open_with() has run, and this class does not delete them.
    PFG_FRAME_WND* m_frame = nullptr;
    PFG_TAB_INPUT_FILES* m_tab = nullptr;
};

TEST_F(PfgTabInputFiles, TheButtonsFollowTheOutputTypesTheLimitsAndTheCurrentRow)
{
    make_sof("a.sof", "ZC10A");
    make_sof("b.sof", "ZC10A");
    open_with(45, PGM_COMMON_XML_ENUM_RBF);
    struct STATE
    {
        bool bitstream, raw, file, remove, properties;
    };
    auto state = [&] {
        return STATE{m_tab->get_add_bitstream_button()->isEnabled(), m_tab->get_add_raw_data_button()->isEnabled(),
                     m_tab->get_add_file_button()->isEnabled(), m_tab->get_remove_button()->isEnabled(),
                     m_tab->get_properties_button()->isEnabled()};
    };
    // Compares one button at a time, so a failure names both the button and the step it happened
    // in.
    auto expect = [&](const char* what, STATE wanted) {
        const STATE got = state();
        EXPECT_EQ(got.bitstream, wanted.bitstream) << what;
        EXPECT_EQ(got.raw, wanted.raw) << what;
        EXPECT_EQ(got.file, wanted.file) << what;
        EXPECT_EQ(got.remove, wanted.remove) << what;
        EXPECT_EQ(got.properties, wanted.properties) << what;
    };
    expect("an RBF output takes SRAM object files only", {true, false, false, false, false});
    const FILE_DIALOG_SEEN seen = choose(m_tab->get_add_bitstream_button(), {"a.sof"});
    EXPECT_EQ(seen.title, "Add Bitstream");
    EXPECT_EQ(seen.filters, QStringList({"*.sof"}));
    // The limits are changed directly in the window's cache, which notifies nobody, so each change
    // is followed by update_buttons().
    m_frame->get_cache()->bitstream_limit = 2;
    m_tab->update_buttons();
    expect("room for a second bitstream, no current row", {true, false, false, false, false});
    m_frame->get_cache()->bitstream_limit = 1;
    m_tab->update_buttons();
    // One bitstream against a limit of 1 turns the add button off. The other buttons were already
    // off, as no row is current.
    expect("bitstream limit 1 reached", {false, false, false, false, false});
    select(row(0));
    // One file against a limit of 16 leaves room, so the bitstream row offers add file. With the
    // limit at 1 below, the same row no longer does.
    m_frame->get_cache()->path_limit = 16;
    m_tab->update_buttons();
    expect("a bitstream row", {false, false, true, true, false});
    m_frame->get_cache()->path_limit = 1;
    m_tab->update_buttons();
    expect("path limit reached", {false, false, false, true, false});
    select(row(0, 0));
    // Properties belong to the file row and not to the bitstream row above it.
    expect("its SRAM object file", {false, false, false, true, true});
    // Only the file on disk goes; its row stays. The row can still be removed, but its properties
    // are refused once the precheck cannot pass.
    fs::remove(m_dir / "a.sof");
    m_tab->update_buttons();
    expect("a file that fails its precheck", {false, false, false, true, false});

    PFG_FILE_ASSISTANT::remove(project(), PFG_CMD_OPT_OUTPUT_FILE,
                               {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE,
                                 PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_RBF)}});
    // The output type was removed from the tree without a signal, so the page has to be told to
    // work out its file types again.
    m_tab->update_input_file_types();
    EXPECT_FALSE(m_tab->get_add_bitstream_button()->isEnabled()) << "no output type";
    EXPECT_FALSE(m_tab->get_add_raw_data_button()->isEnabled()) << "no output type";
}

TEST_F(PfgTabInputFiles, SeveralChosenFilesAddTheFirstAndCancelAddsNothing)
{
    make_sof("a.sof", "ZC10A");
    make_sof("b.sof", "ZC10A");
    open_with(45, PGM_COMMON_XML_ENUM_RBF);
    // The opened flag matters here: without it, a dialog that never came up would also leave the
    // project without a bitstream.
    EXPECT_TRUE(choose(m_tab->get_add_bitstream_button(), {}).opened);
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_bitstream_ids(project()).empty());
    choose(m_tab->get_add_bitstream_button(), {"a.sof", "b.sof"});
    const PFG_XML_PATH_LIST paths = PFG_FILE_ASSISTANT::get_path_elements(project());
    // Both names reach the dialog, but just one path is stored, and it is the first, with its full
    // folder.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->value, at("a.sof"));
    vfcq_test_screenshot(m_tab);
}

TEST_F(PfgTabInputFiles, RemovingARowWithChildrenAsksFirstAndAChildlessRowDoesNot)
{
    make_sof("a.sof", "ZC10A");
    open_with(45, PGM_COMMON_XML_ENUM_RBF);
    choose(m_tab->get_add_bitstream_button(), {"a.sof"});
    select(row(0));
    // The box is answered with No, and its text is the helper's result. The bitstream must still
    // be there afterwards.
    EXPECT_EQ(answer_box([&] { m_tab->get_remove_button()->click(); }, QMessageBox::No),
              "Removing this item will remove all of its child items.");
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_bitstream_ids(project()).size(), 1u);
    select(row(0, 0));
    m_tab->get_remove_button()->click(); // no box: an unanswered one would fail the test run
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_path_elements(project()).empty());
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

// The folder the program runs in is not the project's: a raw data file
// chosen in the dialog is kept where it is, under its odd name, and its
// properties reach that file.
TEST_F(PfgTabInputFiles, ARawDataFileIsKeptInTheFolderItWasChosenFrom)
{
    // The space, the dollar sign and the single quote are characters that a script or command line
    // could treat specially; the name has to come through unchanged.
    const std::string name = "raw $x 'q.hex";
    // A small valid Intel HEX file: four data bytes at address 0 and an end record. The bytes of
    // the first record add up to 14 (4 + 0 + 0 + 0 + 1 + 2 + 3 + 4), so its checksum is 256 - 14 =
    // 0xF2.
    std::ofstream(m_dir / name) << ":0400000001020304F2\n:00000001FF\n";
    // Checks the premise: if the program ran in the test folder, a path resolved against the wrong
    // folder would still look right.
    ASSERT_NE(fs::current_path(), m_dir);
    // A JIC output is used because an RBF output leaves the raw data button off.
    open_with(45, PGM_COMMON_XML_ENUM_JIC);
    ASSERT_TRUE(m_tab->get_add_raw_data_button()->isEnabled());
    choose(m_tab->get_add_raw_data_button(), {QString::fromStdString(name)});
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_raw_file_elements(project()).size(), 1u);
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_raw_file_elements(project())[0]->value, at(name));
    select(row(0));
    EXPECT_TRUE(edit_properties([](PFG_DLG_SOF_PROPERTIES* dialog) {
        // The result of setting the value decides between OK and Cancel, so a value that could not
        // be set is not accepted by accident.
        return dialog->get_properties()->set_widget_value(PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1");
    }));
    // The entries with empty values are the ones being asked for. get() returns the list with them
    // filled in, in the same order, so it can be compared as a whole.
    EXPECT_EQ(PFG_FILE_ASSISTANT::get(project(), PFG_CMD_OPT_RAW_FILE,
                                      {{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, ""},
                                       {PFG_CMD_PARAM_RAW_FILE_BITSWAP, ""}}),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"},
                              {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, at(name)},
                              {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1"}}));
}

// A file deleted after the buttons were set: the precheck's reason, no
// dialog.
TEST_F(PfgTabInputFiles, PropertiesOfAFileThatIsGoneSayWhyAndOpenNothing)
{
    make_sof("a.sof", "ZC10A");
    open_with(45, PGM_COMMON_XML_ENUM_RBF);
    choose(m_tab->get_add_bitstream_button(), {"a.sof"});
    select(row(0, 0));
    // The button is checked while the file still exists. Nothing updates it after the deletion, so
    // the page has to find out for itself when the properties are opened.
    ASSERT_TRUE(m_tab->get_properties_button()->isEnabled());
    fs::remove(m_dir / "a.sof");
    MSG_CAPTURE capture;
    // Calls the action directly with no answer registered, so a dialog that opened would show up
    // in the list of unanswered ones.
    m_tab->properties();
    EXPECT_TRUE(capture.contains(MSG_KIND_OUTPUT, PFG_FILE_PRECHECK_FAILED_ID));
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << "a dialog opened";
}

// As a new user: family 25, a raw binary output, a bitstream chosen in the
// file dialog, its bootloader (a hexadecimal file of srec_cat) set in its
// properties; the window's output is the command line's for the saved
// project. Cancel first changes nothing.
TEST_F(PfgTabInputFiles, APropertyChosenInTheWindowReachesTheGeneratedFile)
{
    make_sof("a.sof", "ZE7H50");
    {
        // The inner scope closes the stream, so that all 4096 bytes are on disk before srec_cat
        // reads the file.
        std::ofstream boot(m_dir / "boot.bin", std::ios::binary);
        // Each value is cut to one byte: 0 gives 3, 36 gives 255 and 37 gives 262, which is stored
        // as 6. As 7 is odd, the pattern repeats only after 256 bytes, so displaced data would be
        // noticed.
        for (int i = 0; i < 4096; ++i)
            boot.put(char(i * 7 + 3));
    }
    ASSERT_EQ(zentrel_run_in(m_dir, {"srec_cat", "boot.bin", "-binary", "-o", "boot.hex", "-i"}).status, 0);
    open_with(25, PGM_COMMON_XML_ENUM_RBF);
    choose(m_tab->get_add_bitstream_button(), {"a.sof"});
    select(row(0, 0));
    EXPECT_TRUE(edit_properties([this](PFG_DLG_SOF_PROPERTIES* dialog) {
        // Row 112 is the bootloader row: what is set here is read back below as the bitstream's
        // HPS path.
        dialog->get_properties()->set_widget_value(112, QString::fromStdString(at("boot.hex")));
        // Returning false presses Cancel, so the value just typed must not reach the project.
        return false;
    }));
    // The id and the path say which file is meant, and the empty last entry is the value asked
    // for. That is why the checks read back().second.
    const PFG_PARAM_LIST asked = {{PFG_CMD_PARAM_BITSTREAM_ID, "Bitstream_1"},
                                  {PFG_CMD_PARAM_BITSTREAM_PATH, at("a.sof")},
                                  {PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, ""}};
    EXPECT_EQ(PFG_FILE_ASSISTANT::get(project(), PFG_CMD_OPT_BITSTREAM, asked).back().second, "")
        << "Cancel changed the project";
    EXPECT_TRUE(edit_properties([this](PFG_DLG_SOF_PROPERTIES* dialog) {
        // isHidden() tells whether the row itself was hidden, whatever the state of the widgets
        // around it.
        EXPECT_FALSE(dialog->get_properties()->get_widget(112)->isHidden());
        EXPECT_TRUE(dialog->get_properties()->get_widget(95)->isHidden()) << "family 25 has no compression row";
        dialog->get_properties()->set_widget_value(112, QString::fromStdString(at("boot.hex")));
        vfcq_test_screenshot(dialog, "family25");
        return true;
    }));
    EXPECT_EQ(PFG_FILE_ASSISTANT::get(project(), PFG_CMD_OPT_BITSTREAM, asked).back().second, at("boot.hex"));

    bool can_save = false, can_generate = false, setting_error = false;
    std::string error;
    // Run before the save so that its error text is at hand if saving fails; the flags it fills
    // are not checked here.
    PFG_UTIL::check(project(), can_save, can_generate, error, setting_error, true);
    ASSERT_TRUE(m_frame->save_file(QString::fromStdString(at("p.pfg")))) << error;
    EXPECT_NE(read("p.pfg").find("boot.hex"), std::string::npos) << read("p.pfg");
    // Generation goes on after the click, so the background work is finished inside the answered
    // action, where the success box can appear.
    EXPECT_EQ(answer_box([&] {
                  m_frame->get_generate_button()->click();
                  finish_background_work();
              }),
              "Successfully generated output file(s).");
    // The command line writes out.rbf too. Without the rename it would replace the window's file,
    // and there would be nothing to compare.
    fs::rename(m_dir / "out.rbf", m_dir / "window.rbf");
    const ZENTREL_PROGRAM_RUN generated = tool("zentrel_pfg", {"-c", "p.pfg"});
    ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
    // Two empty files would compare equal, so the window's file has to hold something first.
    ASSERT_FALSE(read("window.rbf").empty());
    // Compared as a plain truth value, so that a mismatch does not print two binary files into the
    // test output.
    EXPECT_TRUE(read("window.rbf") == read("out.rbf")) << "the window writes other bytes";
}
// Keys are the user's data: with the debug channel writing to a file, a key
// read from a key file and one typed on the keypad reach no message, debug
// line or saved project; the project holds the chosen key's name.
TEST_F(PfgTabInputFiles, KeysChosenInThePropertiesReachNoLogAndNoSavedProject)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZQ02SA");
    ASSERT_NE(device, nullptr);
    // The key length is in bits and one hexadecimal digit holds four: a key of 256 bits would take
    // 64 digits.
    const int digits = int(device->get_key_length() / 4);
    ASSERT_GT(digits, 0);
    // Subtracting the first half instead of halving twice keeps the full length for an odd count:
    // 7 digits become 3 and 4.
    const std::string file_key = std::string(digits / 2, '5') + std::string(digits - digits / 2, 'a');
    const std::string typed_key(digits, 'D');
    // One line of the key file holds the key's name and then its digits. The temporary stream is
    // closed at the end of the statement, so the file is complete before the dialog reads it.
    std::ofstream(m_dir / "design.key") << "FILEKEY " << file_key << "\n";
    make_sof("a.sof", "ZQ02SA");

    const std::string debug_file = at("debug.log");
    setenv("ZENTREL_DEBUG", debug_file.c_str(), 1);
    // The variable is set first and then read again by this call. Both happen before the window
    // opens, so everything the window does is covered by the log.
    msg_debug_reconfigure();
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG | MSG_CAPTURE::ALSO_PRINT);
    open_with(67, PGM_COMMON_XML_ENUM_RBF);
    choose(m_tab->get_add_bitstream_button(), {"a.sof"});
    select(row(0, 0));
    EXPECT_TRUE(edit_properties([&](PFG_DLG_SOF_PROPERTIES* dialog) {
        PFG_PROPERTY_BROWSER* rows = dialog->get_properties();
        // Encryption is switched on before the key rows are looked up and used.
        rows->set_widget_value(PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "1");
        auto* key_file = qobject_cast<PFG_FILE_EDIT*>(rows->get_widget(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1));
        auto* keys = qobject_cast<PFG_KEY_ENTRY_EDIT*>(rows->get_widget(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1));
        EXPECT_TRUE(key_file && keys);
        // The lambda returns a value, so a fatal assertion cannot be used in it. The check is
        // repeated by hand to avoid using a null widget, and the dialog is cancelled.
        if (!key_file || !keys)
            return false;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // This dialog opens on top of the properties dialog, whose own handler is still running.
        // Each inner dialog therefore gets its own preparation and handler just before its click.
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromStdString(m_dir.string()));
            files->selectFile("design.key");
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        });
        key_file->get_browse_button()->click();
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* dlg = qobject_cast<PFG_DLG_KEY_ENTRY*>(widget);
            ASSERT_NE(dlg, nullptr);
            // The key and its confirmation get the same digits. The mouse click makes the field
            // current, so that the keypad's digits go into it.
            for (PFG_DLG_KEY_EDIT* field : {dlg->get_key_edit(), dlg->get_confirm_edit()})
            {
                QTest::mouseClick(field, Qt::LeftButton);
                // Button 13 enters the hexadecimal digit D, so pressing it once per digit builds
                // the same text as typed_key.
                for (int i = 0; i < digits; ++i)
                    dlg->get_digit_button(13)->click();
            }
            QTest::mouseClick(dlg->get_key_name_edit(), Qt::LeftButton);
            QTest::keyClicks(dlg->get_key_name_edit(), "TYPED");
            dlg->get_ok_button()->click();
        });
        keys->get_add_button()->click();
        // The key just added becomes the chosen one, under its name and not its digits.
        EXPECT_EQ(keys->get_key(), "TYPED");
        // Showing the key is part of the test: it must not lead to the digits being logged either.
        keys->get_show_button()->click();
        // Entry 0 is the key read from the file, so the project is left with that name while the
        // typed key has also passed through the dialog.
        keys->get_key_combo()->setCurrentIndex(0);
        EXPECT_EQ(keys->get_key(), "FILEKEY");
        return true;
    }));
    const PFG_PARAM_LIST stored = PFG_FILE_ASSISTANT::get(
        project(), PFG_CMD_OPT_BITSTREAM,
        {{PFG_CMD_PARAM_BITSTREAM_ID, "Bitstream_1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, at("a.sof")},
         {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, ""}, {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, ""}});
    // The result keeps the order of the request: entry 2 is the key's name, entry 3 the key file.
    EXPECT_EQ(stored[2].second, "FILEKEY");
    EXPECT_EQ(stored[3].second, at("design.key"));
    // A flash output without its device is not complete yet, so the window
    // would not save it; the project writer shows what the tree holds.
    EXPECT_TRUE(PFG_UTIL::save(project(), at("p.pfg")));
    unsetenv("ZENTREL_DEBUG");
    // Switches the debug log off again before it is read, and keeps the setting from reaching
    // later tests.
    msg_debug_reconfigure();

    ASSERT_FALSE(read("p.pfg").empty());
    // Finding the key's name proves that the project was really written with the key chosen;
    // otherwise the search for digits below would prove nothing.
    EXPECT_NE(read("p.pfg").find("FILEKEY"), std::string::npos);
    std::vector<std::string> seen = {read("p.pfg"), read("debug.log")};
    for (const MSG_CAPTURED& message : capture.messages())
        seen.push_back(message.text);
    // Guards against a search that passes only because no debug line was captured.
    EXPECT_GT(capture.of_kind(MSG_KIND_DEBUG).size(), 0u) << "the debug channel was on";
    for (const std::string& text : seen)
        for (const std::string& key : {file_key, typed_key})
        {
            // Both keys are looked for in the project, the log file and each captured message.
            EXPECT_EQ(text.find(key), std::string::npos) << text;
            // A key may be written out in the other case: the typed D digits are searched for as d
            // as well.
            std::string lower = key;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            EXPECT_EQ(text.find(lower), std::string::npos) << text;
        }
}
} // namespace
