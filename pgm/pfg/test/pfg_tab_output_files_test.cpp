// The output-files page in the open window: its fields and what they write,
// the tree's open rows and lookups, "Edit..." and the output file
// properties dialog, and an output laid out on the page alone that the
// window generates as zentrel_pfg does.
#include "pfg_gui_test_support.h"

#include "pfg_db.h"
#include "pfg_dlg_output_file_properties.h"
#include "pfg_file_assistant.h"
#include "pfg_tab_input_files.h"
#include "pfg_tab_output_files.h"
#include "pfg_tree_output_files.h"

#include "appframe.h"
#include "vfcq_gui_test.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Goes from the type's number through the database's XML enum to the text that the file
// assistant's parameter lists carry, so a test can build and compare such lists from the bare
// number.
std::string x(unsigned type)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(PFG_FILE_TYPE(type)));
}

// Holds the open window and its output-files page. The helpers below read m_frame and m_tab
// without a null check, so a test calls open() before any of them.
class PfgTabOutputFiles : public PfgGuiTest
{
protected:
    // The window on family 25 in the mode of that text.
    void open(const QString& mode = "AVST x8")
    {
        m_frame = open_window();
        ASSERT_NE(m_frame, nullptr);
        QComboBox* families = m_frame->get_family_combo();
        families->setCurrentIndex(families->findData(25u));
        // The mode is looked up only once the family is set. findText gives -1 for an unknown
        // text, and setCurrentIndex(-1) would quietly leave no mode chosen, so the lookup is
        // asserted first.
        QComboBox* modes = m_frame->get_mode_combo();
        ASSERT_GE(modes->findText(mode), 0) << mode.toStdString();
        modes->setCurrentIndex(modes->findText(mode));
        // The page is expected at index 0. qobject_cast gives null if another kind of page stands
        // there, which the next line reports.
        m_tab = qobject_cast<PFG_TAB_OUTPUT_FILES*>(m_frame->get_tab_widget()->widget(0));
        ASSERT_NE(m_tab, nullptr);
    }
    PFG_MODEL_OUTPUT_FILES* model() const { return m_tab->get_tree()->get_model(); }
    QModelIndex row(unsigned type, const QModelIndex& parent = QModelIndex()) const
    {
        // Searches only the direct children of the parent, so a nested row needs its parent looked
        // up first: row(20, row(4)) finds type 20 below type 4. The index returned does not
        // outlive a model reset, so tests ask for the row again after a refresh.
        for (int r = 0; r < model()->rowCount(parent); ++r)
            if (model()->get_file_type(model()->index(r, 0, parent)) == PFG_FILE_TYPE(type))
                return model()->index(r, 0, parent);
        // ADD_FAILURE because a fatal assertion cannot be used in a function that returns a value.
        // The test goes on with an invalid index.
        ADD_FAILURE() << "no row of type " << type;
        return QModelIndex();
    }
    // A click on the row's check box, through the view's model.
    void check(const QModelIndex& index, bool on = true)
    {
        // setData must return true, so a click that the model refuses fails here and not at a
        // later check. The state travels as an int under the check-state role.
        ASSERT_TRUE(model()->setData(index, int(on ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole));
    }
    void select(const QModelIndex& index)
    {
        // Makes the row current and selected in one step. The page needs both, since a current row
        // without a selection counts as no file type.
        m_tab->get_tree()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // A borrowed pointer into the window's own project, fetched anew at each call, so that the
    // tests read what the fields have just written.
    PGM_COMMON_XML_PFG_PFG* project() const { return m_frame->get_pfg().get(); }
    std::vector<std::string> directories() const
    {
        // One entry per output file element, duplicates kept: two outputs in the same folder give
        // that folder twice.
        std::vector<std::string> found;
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(project()))
            found.push_back(output->attribute.directory);
        return found;
    }

    // Both stay null until open() has run.
    PFG_FRAME_WND* m_frame = nullptr;
    PFG_TAB_OUTPUT_FILES* m_tab = nullptr;
};

TEST_F(PfgTabOutputFiles, TheDefaultDirectoryIsTheWorkingFolderOrTheProjectsOwnForm)
{
    // The working folder belongs to the whole process, so it is kept here and put back below for
    // the tests that follow.
    const fs::path here = fs::current_path();
    // Changed before the window opens, because the default directory without a project is the
    // working folder.
    fs::current_path(m_dir);
    open();
    EXPECT_EQ(m_tab->get_name_edit()->text(), "output_file");
    EXPECT_EQ(m_tab->get_directory_edit()->text().toStdString(), m_dir.string() + "/") << "no project open";
    set_project_directory(m_dir.string());
    // The field takes up the new project directory through this refresh, and the same folder then
    // reads as a dot instead of its full path.
    m_tab->refresh();
    EXPECT_EQ(m_tab->get_directory_edit()->text(), ".") << "the project directory relative to itself";
    fs::current_path(here);
    m_frame->resize(800, 600);
    vfcq_test_screenshot(m_tab);
}

// Each keystroke writes the cache and every output file; an emptied field
// gets its default back when it loses the focus.
TEST_F(PfgTabOutputFiles, TheDirectoryFieldWritesEveryOutputFileAtEachKeystroke)
{
    set_project_directory(m_dir.string());
    fs::create_directories(m_dir / "o");
    open("Active Serial x4");
    // Two outputs are checked so that the test can tell a write to every element from a write to
    // one.
    check(row(4));
    check(row(5));
    QSignalSpy changed(m_tab, SIGNAL(directory_changed(const QString&)));
    m_frame->show();
    // Focus events reach the fields only in an active window, and the restored defaults at the end
    // of this test depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    QLineEdit* field = m_tab->get_directory_edit();
    field->setFocus();
    field->clear();
    // An empty field stands for the project directory in the cache, with the closing slash.
    EXPECT_EQ(m_frame->get_cache()->output_directory, m_dir.string() + "/");
    QTest::keyClicks(field, "o/");
    // Clearing gives one signal, then "o" and "/" give one each, which makes 3.
    EXPECT_EQ(changed.count(), 3) << "clear, then one per character";
    // The signal carries the text as typed, while the cache and the project hold the absolute
    // folder.
    EXPECT_EQ(changed.last().at(0).toString(), "o/");
    EXPECT_EQ(m_frame->get_cache()->output_directory, at("o/"));
    EXPECT_EQ(directories(), std::vector<std::string>(2, at("o/"))) << "kept absolute in the window";

    field->clear();
    // Moving the focus to the name field is what makes the directory field lose it. The lines
    // after do the same in the other direction, for the name.
    m_tab->get_name_edit()->setFocus();
    EXPECT_EQ(field->text(), ".") << "focus-out restores the default";
    m_tab->get_name_edit()->clear();
    field->setFocus();
    EXPECT_EQ(m_tab->get_name_edit()->text(), "output_file");
}

// The Name box takes a file name only: a slash typed or pasted is refused
// with the reason beside the box, and the output keeps the name it had; a
// leading dot waits for the rest of the name.
TEST_F(PfgTabOutputFiles, TheNameBoxRefusesAFolderPartNamingIt)
{
    set_project_directory(m_dir.string());
    open("Active Serial x4");
    check(row(4));
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    QLineEdit* name = m_tab->get_name_edit();
    name->setFocus();
    name->clear();
    // The slash alone is dropped and the typing goes on, so "sub" and "boot" join into "subboot".
    QTest::keyClicks(name, "sub/boot");
    EXPECT_EQ(name->text(), "subboot");
    // The text quotes the name as it would have been at the moment of the refusal, "sub/", and the
    // letters typed after it do not take the message away.
    EXPECT_EQ(QToolTip::text().toStdString(),
              "The output file name \"sub/\" has a folder part: the files are made in the output directory.");
    // Column 1 shows the name the file will have, which is the base name plus the type's
    // extension.
    EXPECT_EQ(row(4).siblingAtColumn(1).data().toString(), "subboot.jic");

    // With everything selected, an accepted paste would replace the whole text, so finding
    // "subboot" unchanged proves that nothing of the path was taken.
    name->selectAll();
    QApplication::clipboard()->setText("/dev/full");
    name->paste();
    EXPECT_EQ(name->text(), "subboot") << "a pasted path is refused whole";
    name->clear();
    QTest::keyClicks(name, ".hidden");
    EXPECT_EQ(name->text(), ".hidden");
    EXPECT_EQ(row(4).siblingAtColumn(1).data().toString(), ".hidden.jic");
}

// One encoding both ways: a non-ASCII folder and base name come back from
// the project into the fields unchanged.
TEST_F(PfgTabOutputFiles, NonAsciiNamesAndFoldersSurviveARefresh)
{
    set_project_directory(m_dir.string());
    // Written as escapes so that the source stays plain ASCII. fromUtf8 expects the compiled
    // literal to be UTF-8.
    const QString folder = QString::fromUtf8("d\u00efr \u00e9t\u00e9");
    const QString name = QString::fromUtf8("d\u00e9j\u00e0");
    fs::create_directories(m_dir / folder.toStdString());
    open("Active Serial x4");
    check(row(4));
    // Typed without a closing slash. After the refresh the field shows the folder with one, which
    // tells that the text came back from the project and is not simply what was typed.
    m_tab->get_directory_edit()->setText(folder);
    m_tab->get_name_edit()->setText(name);
    m_tab->refresh();
    EXPECT_EQ(m_tab->get_directory_edit()->text(), folder + "/");
    EXPECT_EQ(m_tab->get_name_edit()->text(), name);
    // The project holds the folder in absolute form, and the field shows the same folder relative
    // to the project directory.
    EXPECT_EQ(directories(), std::vector<std::string>{at(folder.toStdString() + "/")});
    EXPECT_EQ(row(4).siblingAtColumn(1).data().toString(), name + ".jic");
}

// Rows open while checked; the current row's types and the lookups by path.
TEST_F(PfgTabOutputFiles, TheTreeOpensCheckedRowsAndFindsRowsByTheirTypes)
{
    open("Active Serial x4");
    PFG_TREE_OUTPUT_FILES* tree = m_tab->get_tree();
    check(row(4));
    EXPECT_TRUE(tree->isExpanded(row(4)));
    EXPECT_FALSE(tree->isExpanded(row(5)));
    // A model reset makes a tree view forget which rows are open, so the tree has to open the
    // checked ones again itself.
    tree->refresh();
    EXPECT_TRUE(tree->isExpanded(row(4))) << "after the reset";
    EXPECT_FALSE(tree->isExpanded(row(14)));

    EXPECT_TRUE(tree->get_current_file_type().empty());
    // Taken after the refresh, since the reset has made earlier indexes useless.
    const QModelIndex map = row(20, row(4));
    tree->setCurrentIndex(map);
    // clearSelection leaves the current index where it is, which gives a current row that is not
    // selected.
    tree->selectionModel()->clearSelection();
    EXPECT_TRUE(tree->get_current_file_type().empty()) << "a current row without selection";
    // A click in the second column counts for the whole row, and the types come back from the
    // outermost row inwards: 4, then 20.
    select(map.siblingAtColumn(1));
    EXPECT_EQ(tree->get_current_file_type(), (std::vector<PFG_FILE_TYPE>{PFG_FILE_TYPE(4), PFG_FILE_TYPE(20)}));

    // Type 20 was not clicked itself: checking row 4 was enough to check it, while its sibling 21
    // stayed off. The order of the types in a path does not matter, so 20 before 4 finds the same
    // row, and an empty path counts as unchecked.
    const struct
    {
        std::vector<PFG_FILE_TYPE> path;
        Qt::CheckState state;
    } cases[] = {
        {{PFG_FILE_TYPE(4), PFG_FILE_TYPE(20)}, Qt::Checked},
        {{PFG_FILE_TYPE(4), PFG_FILE_TYPE(21)}, Qt::Unchecked},
        {{PFG_FILE_TYPE(20), PFG_FILE_TYPE(4)}, Qt::Checked},
        {{PFG_FILE_TYPE(5)}, Qt::Unchecked},
        {{}, Qt::Unchecked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree->get_check_state(c.path), c.state) << c.path.size();
    // The form with three arguments fills the levels it does not use with PFG_INVALID_FILE_TYPE,
    // and with all three invalid it answers as for an empty path.
    EXPECT_EQ(tree->get_check_state(PFG_FILE_TYPE(4), PFG_INVALID_FILE_TYPE, PFG_INVALID_FILE_TYPE), Qt::Checked);
    EXPECT_EQ(tree->get_check_state(PFG_INVALID_FILE_TYPE, PFG_INVALID_FILE_TYPE, PFG_INVALID_FILE_TYPE),
              Qt::Unchecked);
}

// "Edit..." is on for a checked type with options, off for one without and
// for an unchecked row; the dialog's values reach the project, Cancel
// changes nothing.
TEST_F(PfgTabOutputFiles, EditOpensTheOptionsOfACheckedTypeThatHasThem)
{
    open("Active Serial x4");
    QPushButton* edit = m_tab->get_edit_button();
    EXPECT_FALSE(edit->isEnabled()) << "no current row";
    select(row(8));
    EXPECT_FALSE(edit->isEnabled()) << "unchecked";
    // The row is already selected, so the button has to follow the check box and not only a change
    // of row.
    check(row(8));
    EXPECT_TRUE(edit->isEnabled());
    check(row(8), false);
    check(row(19));
    select(row(19));
    EXPECT_FALSE(edit->isEnabled()) << "a raw binary file has no options";
    // Leaves row 8 as the one checked type, because options() below expects exactly one output in
    // the project.
    check(row(19), false);
    check(row(8));
    select(row(8));
    ASSERT_TRUE(edit->isEnabled());

    const auto run = [&](bool accept) {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // The handler is set before the click, since click() does not return until the modal
        // dialog has closed. Both runs enter the same values and differ only in the button
        // pressed, so the Cancel run shows that the values stay in the dialog.
        vfcq_test_on_next_modal([accept](QWidget* widget) {
            auto* dialog = qobject_cast<PFG_DLG_OUTPUT_FILE_PROPERTIES*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "RPD Properties");
            static_cast<QLineEdit*>(dialog->get_properties()->get_widget(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR))
                ->setText("1f0000");
            auto* swap = static_cast<QComboBox*>(
                dialog->get_properties()->get_widget(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP));
            swap->setCurrentIndex(1);
            vfcq_test_screenshot(dialog, "rpd");
            dialog->get_button_box()->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        edit->click();
    };
    // Reads the project anew at each call and joins both options into one string, so a single
    // comparison covers the address and the bit swap.
    const auto options = [this] {
        const PFG_OUTPUT_FILE_LIST outputs = PFG_FILE_ASSISTANT::get_output_file_elements(project());
        EXPECT_EQ(outputs.size(), 1u);
        const PGM_COMMON_XML_PFG_FILE_OPTIONS* stored = PFG_FILE_ASSISTANT::get_file_options_element(outputs.front());
        return stored->attribute.s_addr + (stored->attribute.bitswap ? " on" : " off");
    };
    const std::string before = options();
    run(false);
    EXPECT_EQ(options(), before) << "Cancel";
    run(true);
    // The address was typed without a prefix and is stored with "0x" in front.
    EXPECT_EQ(options(), "0x1f0000 on");
}

// The dialog on the stored options of each kind of file.
TEST_F(PfgTabOutputFiles, TheOptionsDialogShowsTheStoredOptionsAndReturnsThemAsPairs)
{
    auto pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    // Fills the project without a window, since the dialog needs only the project and the types.
    // The third list names type 4 again, now with a secondary type, and carries the option that
    // the second dialog reads.
    const auto set = [&](const PFG_PARAM_LIST& list) {
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(pfg.get(), PFG_CMD_OPT_OUTPUT_FILE, list));
    };
    const std::string pb = PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_PB);
    const std::string v18 = PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_1_8V);
    set({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(24)}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "o"},
         {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "."}, {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, pb},
         {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, "10MHz"}, {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, v18}});
    set({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(4)}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "o"},
         {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "."}});
    set({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(4)}, {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, x(21)},
         {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, "o_jic"},
         {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, "1"}});
    set({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(2)}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "o"},
         {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "."}, {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, "100"}});

    // The file's own type comes first and the types it sits under follow, so a top-level file
    // leaves both others invalid, and the secondary file below passes 21 and then 4.
    PFG_DLG_OUTPUT_FILE_PROPERTIES svf(pfg, PFG_FILE_TYPE(24), PFG_INVALID_FILE_TYPE, PFG_INVALID_FILE_TYPE);
    EXPECT_EQ(svf.windowTitle(), "SVF Properties");
    PFG_PROPERTY_BROWSER* rows = svf.get_properties();
    // The ids are those of the editors: 17 is the frequency, 18 the voltage and 19 the operation,
    // as the lookups below show.
    EXPECT_EQ(rows->get_ids(false), (std::vector<unsigned>{17, 18, 19}));
    EXPECT_EQ(static_cast<QComboBox*>(rows->get_widget(19))->currentText(), "Blank-check and program");
    EXPECT_EQ(static_cast<QComboBox*>(rows->get_widget(18))->currentText(), "1.8 volts");
    // Only the type and the options come back. The name and directory that were stored with them
    // are not part of what the dialog returns.
    EXPECT_EQ(svf.get_params(), (PFG_PARAM_LIST{{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(24)},
                                                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, pb},
                                                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, "10MHz"},
                                                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, v18}}));
    QPushButton* ok = svf.get_button_box()->button(QDialogButtonBox::Ok);
    auto* frequency = static_cast<QLineEdit*>(rows->get_widget(17));
    // OK follows the frequency text at once: off while it is empty, on again with the first
    // character.
    frequency->clear();
    EXPECT_FALSE(ok->isEnabled());
    frequency->setText("1");
    EXPECT_TRUE(ok->isEnabled());
    svf.show();
    vfcq_test_screenshot(&svf, "svf");

    PFG_DLG_OUTPUT_FILE_PROPERTIES secondary(pfg, PFG_FILE_TYPE(21), PFG_FILE_TYPE(4), PFG_INVALID_FILE_TYPE);
    EXPECT_EQ(secondary.get_properties()->get_ids(false), (std::vector<unsigned>{21}));
    // The pairs lead with the type of the file it belongs to, then the secondary type, so that the
    // option reaches the nested file and not the outer one.
    EXPECT_EQ(secondary.get_params(),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(4)},
                              {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE,
                               PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_SEC_RPD)},
                              {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, "1"}}));

    PFG_DLG_OUTPUT_FILE_PROPERTIES hex(pfg, PFG_FILE_TYPE(2), PFG_INVALID_FILE_TYPE, PFG_INVALID_FILE_TYPE);
    EXPECT_EQ(hex.get_properties()->get_ids(false), (std::vector<unsigned>{14, 16}));
    auto* start = static_cast<QLineEdit*>(hex.get_properties()->get_widget(16));
    // Stored as "100" and shown with the prefix, so the stored digits are read as hexadecimal. An
    // emptied address turns OK off, as the frequency does above.
    EXPECT_EQ(start->text(), "0x100");
    start->clear();
    EXPECT_FALSE(hex.get_button_box()->button(QDialogButtonBox::Ok)->isEnabled());
}

// As a new user: the output laid out on the page alone (folder, name, the
// RBF row), a bitstream added, saved; the window's file is the one
// zentrel_pfg -c writes for the saved project.
TEST_F(PfgTabOutputFiles, AnOutputLaidOutOnThePageGeneratesWhatTheCommandLineWrites)
{
    set_project_directory(m_dir.string());
    fs::create_directories(m_dir / "out");
    make_sof("a.sof", "ZE7H50");
    open();
    // Both fields are filled before any type is checked, so the output made by the check box must
    // take its folder and name from them.
    m_tab->get_directory_edit()->setText("out");
    m_tab->get_name_edit()->setText("image");
    check(row(0));
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_output_file_types(project()), std::vector<PFG_FILE_TYPE>{PFG_FILE_TYPE(0)});
    ASSERT_TRUE(m_frame->get_tab_widget()->isTabEnabled(1)) << "the input page opens with an output type";

    auto* inputs = qobject_cast<PFG_TAB_INPUT_FILES*>(m_frame->get_tab_widget()->widget(1));
    ASSERT_NE(inputs, nullptr);
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Set before selectFile, which is given a bare name and resolves it in the dialog's
        // folder.
        dialog->setDirectory(QString::fromStdString(m_dir.string()));
        dialog->selectFile("a.sof");
        // accept is protected in QFileDialog, so it is called by name. The direct connection runs
        // it at once, inside this handler.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    inputs->get_add_bitstream_button()->click();
    // The added file is worked on in the background, so the bitstreams are counted only when that
    // work is done.
    finish_background_work();
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_bitstream_ids(project()).size(), 1u);

    // The command line reads the project from disk, so the window's project must be saved for the
    // two runs to work from the same one.
    ASSERT_TRUE(m_frame->save_file(QString::fromStdString(at("p.pfg")))) << read("p.pfg");
    EXPECT_EQ(answer_box([&] {
                  m_frame->get_generate_button()->click();
                  finish_background_work();
              }),
              "Successfully generated output file(s).");
    ASSERT_FALSE(read("out/image.rbf").empty());
    // The tool writes to the same path, so the window's file is moved aside first. Left in place,
    // it would be overwritten and the comparison would set the tool's file against itself.
    fs::rename(m_dir / "out" / "image.rbf", m_dir / "window.rbf");
    const ZENTREL_PROGRAM_RUN generated = tool("zentrel_pfg", {"-c", "p.pfg"});
    ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
    EXPECT_TRUE(read("window.rbf") == read("out/image.rbf")) << "the window writes other bytes";
}
} // namespace
