// Opening and saving generator projects in the window: absolute paths in the
// window, relative ones in the file (which xmllint checks against the
// schema), the save refusals, and the per-user custom flash directory.
#include "pfg_gui_test_support.h"

#include "pfg_file_assistant.h"
#include "pfg_tab_output_files.h"
#include "pfg_xmllint.h"

#include "flashdb.h"
#include "settings.h"
#include "vfcq_gui_test.h"
#include "zentrel_test_text.h"
#include "zui_gui_test.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const QStringList k_project_filters = {"Programming File Generator Files (*.pfg)", "All Files (*)"};

class PfgFrameFile : public PfgGuiTest
{
protected:
    // A project whose input and output live in the folder, saved by
    // zentrel_pfg with relative paths, and opened with the folder as the
    // suite's project directory.
    PFG_FRAME_WND* open_project(bool as_main = true)
    {
        make_sof("in.sof");
        const ZENTREL_PROGRAM_RUN saved = tool("zentrel_pfg", {"-c", "in.sof", "out.rbf", "--save=p.pfg"});
        EXPECT_EQ(saved.status, 0) << saved.out << saved.err;
        set_project_directory(m_dir.string());
        PFG_FRAME_WND* frame = open_window(as_main);
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
        return frame;
    }
    std::string input_path(PFG_FRAME_WND* frame) const
    {
        const PFG_XML_PATH_LIST paths = PFG_FILE_ASSISTANT::get_path_elements(frame->get_pfg().get());
        return paths.empty() ? std::string() : paths.front()->value;
    }
};

}  // namespace

TEST_F(PfgFrameFile, PathsAreAbsoluteInTheWindowAndRelativeInTheSavedFile)
{
    PFG_FRAME_WND* frame = open_project();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(input_path(frame), at("in.sof"));
    ASSERT_TRUE(frame->save_file(QString::fromStdString(at("s.pfg"))));
    const std::string saved = read("s.pfg");
    EXPECT_TRUE(has(saved, ">in.sof</path>")) << saved;
    EXPECT_FALSE(has(saved, m_dir.string())) << saved;
    std::string report;
    EXPECT_TRUE(xmllint_accepts(at("s.pfg"), report)) << report << saved;
    EXPECT_EQ(input_path(frame), at("in.sof"));
    EXPECT_EQ(frame->get_document(), QString::fromStdString(at("s.pfg")));

    // A failed write leaves the tree absolute and reports no save.
    fs::create_directory(m_dir / "taken.pfg");
    EXPECT_FALSE(frame->save_file(QString::fromStdString(at("taken.pfg")))) << "a failed save counted as saved";
    EXPECT_EQ(input_path(frame), at("in.sof"));
    EXPECT_EQ(frame->get_document(), QString::fromStdString(at("s.pfg")));
}

// The output goes to the project directory itself (given with its trailing
// slash): its relative form must still name a folder, in the file (the
// schema wants one) and in the tree after the save and after reopening.
TEST_F(PfgFrameFile, AnOutputFolderThatIsTheProjectDirectorySurvivesTheSave)
{
    const std::string folder = "my \"p$rj\" dir";
    fs::create_directory(m_dir / folder);
    make_sof(folder + "/in.sof");
    const ZENTREL_PROGRAM_RUN made =
        tool("zentrel_pfg", {"-c", folder + "/in.sof", folder + "/out.rbf", "--save=" + folder + "/p.pfg"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    set_project_directory(at(folder));
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at(folder + "/p.pfg"))));
    const auto output_directory = [frame] {
        const auto outputs = PFG_FILE_ASSISTANT::get_output_file_elements(frame->get_pfg().get());
        return outputs.empty() ? std::string() : outputs.front()->read_attribute_string("directory");
    };
    const std::string before = output_directory();
    ASSERT_EQ(FIO_PATH(before).fullpath(), FIO_PATH(at(folder) + "/").fullpath());

    ASSERT_TRUE(frame->save_file(QString::fromStdString(at(folder + "/s.pfg"))));
    EXPECT_EQ(output_directory(), before);
    EXPECT_TRUE(has(read(folder + "/s.pfg"), ">in.sof</path>")) << read(folder + "/s.pfg");
    std::string report;
    EXPECT_TRUE(xmllint_accepts(at(folder + "/s.pfg"), report)) << report << read(folder + "/s.pfg");
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at(folder + "/s.pfg"))));
    EXPECT_EQ(output_directory(), before);
}

TEST_F(PfgFrameFile, WithoutASuiteProjectTheFileKeepsTheAbsolutePaths)
{
    PFG_FRAME_WND* frame = open_project();
    ASSERT_NE(frame, nullptr);
    set_project_directory(std::string());
    ASSERT_TRUE(frame->save_file(QString::fromStdString(at("s.pfg"))));
    EXPECT_TRUE(has(read("s.pfg"), ">" + at("in.sof") + "</path>")) << read("s.pfg");
    // Empty optional attributes stay empty.
    EXPECT_FALSE(has(read("s.pfg"), "zky_file=\"/")) << read("s.pfg");
}

// Save As takes the project's extension: the project file of the typed
// name, which the dialog did not ask about, is asked about; unanswered or
// No keeps it byte for byte, Yes writes it and the window names it.
TEST_F(PfgFrameFile, SaveAsUnderAnotherExtensionAsksBeforeReplacingTheProjectOfThatName)
{
    PFG_FRAME_WND* frame = open_project();
    ASSERT_NE(frame, nullptr);
    std::ofstream(at("plan.pfg")) << "# another project\n";
    const QString typed = QString::fromStdString(at("plan.txt"));

    zui_clear_modal_answers();
    EXPECT_FALSE(frame->save_as(typed)) << "replaced unasked";
    EXPECT_EQ(zui_get_unanswered_dialogs().size(), 1);
    zui_clear_modal_answers();
    const QString question = answer_box([&] { EXPECT_FALSE(frame->save_as(typed)); }, QMessageBox::No);
    EXPECT_TRUE(question.contains(QString::fromStdString(at("plan.pfg")))) << question.toStdString();
    EXPECT_EQ(read("plan.pfg"), "# another project\n");
    EXPECT_FALSE(fs::exists(m_dir / "plan.txt"));

    answer_box([&] { EXPECT_TRUE(frame->save_as(typed)); }, QMessageBox::Yes);
    EXPECT_TRUE(has(read("plan.pfg"), ">in.sof</path>")) << read("plan.pfg");
    EXPECT_EQ(frame->get_document().toStdString(), at("plan.pfg"));
    EXPECT_FALSE(fs::exists(m_dir / "plan.txt"));
}

TEST_F(PfgFrameFile, AProjectTheCheckRefusesIsNotSavedUnlessAlwaysAllowed)
{
    PFG_FRAME_WND* empty = open_window();
    ASSERT_NE(empty, nullptr);
    bool saved = true;
    const QString text = answer_box([&] { saved = empty->save_file(QString::fromStdString(at("e.pfg"))); });
    EXPECT_EQ(text, "Failed to save setting file. Missing output file setting. Please select the output file type in "
                    "Output Files tab.");
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(m_dir / "e.pfg"));

    PFG_FRAME_WND* frame = open_project();
    ASSERT_NE(frame, nullptr);
    fs::remove(m_dir / "in.sof");
    const QString refused = answer_box([&] { saved = frame->save_file(QString::fromStdString(at("m.pfg"))); });
    EXPECT_TRUE(refused.startsWith("Failed to save setting file. ")) << refused.toStdString();
    EXPECT_GT(refused.size(), QString("Failed to save setting file. ").size());
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(m_dir / "m.pfg"));

    CFG_TEST_OVERRIDE always;
    always.set("PFG_ALWAYS_ALLOW_SAVE_FILE", "on");
    EXPECT_TRUE(frame->save_file(QString::fromStdString(at("m.pfg"))));
    EXPECT_TRUE(fs::exists(m_dir / "m.pfg"));
    // Nothing to write without an output file type, whatever the setting.
    EXPECT_FALSE(answer_box([&] { saved = empty->save_file(QString::fromStdString(at("e.pfg"))); }).isEmpty());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(zui_get_internal_error_boxes().empty());
}

// A project of an output type only the command line makes: the window keeps
// the project without it and never counts it as saved.
TEST_F(PfgFrameFile, AProjectOfACommandLineOnlyOutputIsNotCountedAsSaved)
{
    make_sof("in.sof");
    ASSERT_EQ(tool("zentrel_pfg", {"-c", "in.sof", "out.rbf", "--save=p.pfg"}).status, 0);
    std::string project = read("p.pfg");
    const size_t type_at = project.find("type=\"RBF\"");
    ASSERT_NE(type_at, std::string::npos) << project;
    project.replace(type_at, 10, "type=\"SVF\"");
    std::ofstream(m_dir / "svf.pfg") << project;
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("svf.pfg"))));
    // The output-file page offers no command-line-only type, so the window
    // holds the project without that output file.
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_output_file_types(frame->get_pfg().get()).empty());

    MSG_CAPTURE capture;
    EXPECT_FALSE(frame->save_file(QString::fromStdString(at("s.pfg")))) << "nothing written, yet counted as saved";
    EXPECT_FALSE(fs::exists(m_dir / "s.pfg"));
    EXPECT_EQ(frame->get_document().toStdString(), at("svf.pfg"));

    CFG_TEST_OVERRIDE always;
    always.set("PFG_ALWAYS_ALLOW_SAVE_FILE", "on");
    EXPECT_FALSE(frame->save_file(QString::fromStdString(at("s.pfg")))) << "a project without output file type";
    EXPECT_FALSE(fs::exists(m_dir / "s.pfg"));
}

TEST_F(PfgFrameFile, AFileAWindowShowsOpensNoSecondWindow)
{
    PFG_FRAME_WND* frame = open_project();
    ASSERT_NE(frame, nullptr);
    const int before = zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().size();
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    const std::string file = at("p.pfg");
    vfcq_test_on_next_modal([file](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open");
        EXPECT_EQ(dialog->nameFilters(), k_project_filters);
        dialog->selectFile(QString::fromStdString(file));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    frame->on_open_action();
    EXPECT_EQ(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().size(), before);
}

TEST_F(PfgFrameFile, AProjectsCustomFlashDirectoryIsKeptPerUser)
{
    make_sof("in.sof");
    fs::create_directory(m_dir / "flashes");
    const ZENTREL_PROGRAM_RUN saved =
        tool("zentrel_pfg", {"-c", "-o", "mode=AVSTX8", "in.sof", "out.rbf", "--save=p.pfg"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::string project = read("p.pfg");
    const std::string custom = "custom_db_dir=\"" + at("flashes") + "\"";
    const size_t settings_at = project.find("<settings ");
    ASSERT_NE(settings_at, std::string::npos) << project;
    project.insert(settings_at + 10, custom + " ");
    std::ofstream(m_dir / "p.pfg") << project;

    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    // Another process of the user reads it back from the user's settings.
    std::ifstream user(m_dir / "config" / "zentrel" / "user.ini");
    const std::string lines((std::istreambuf_iterator<char>(user)), {});
    EXPECT_TRUE(has(lines, "95=" + at("flashes"))) << lines;
}

// A project's custom folder that cannot be read (here one holding a folder
// named as a database) is not stored as the user's: the open posts the
// settings error naming it, and the folder stays the project's alone.
TEST_F(PfgFrameFile, AProjectsUnreadableCustomFlashDirectoryIsNamedNotKept)
{
    make_sof("in.sof");
    fs::create_directories(m_dir / "flashes" / "inner.xml");
    ASSERT_EQ(tool("zentrel_pfg", {"-c", "-o", "mode=AVSTX8", "in.sof", "out.rbf", "--save=p.pfg"}).status, 0);
    std::string project = read("p.pfg");
    const size_t settings_at = project.find("<settings ");
    ASSERT_NE(settings_at, std::string::npos) << project;
    project.insert(settings_at + 10, "custom_db_dir=\"" + at("flashes") + "\" ");
    std::ofstream(m_dir / "p.pfg") << project;

    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    GFPDB_QSPI_MGR::set_db_custom_dir("");
    MSG_CAPTURE capture;
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(has(errors[0], "\"" + at("flashes") + "/inner.xml\" does not exist or can't be read")) << errors[0];
    EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), at("flashes"));
    std::ifstream user(m_dir / "config" / "zentrel" / "user.ini");
    const std::string lines((std::istreambuf_iterator<char>(user)), {});
    EXPECT_FALSE(has(lines, "95=")) << lines;
}

// A custom folder in the user's settings that cannot be read is named once
// in a warning at open; the window goes on with the built-in database.
TEST_F(PfgFrameFile, AnUnreadableCustomFolderOfTheSettingsIsNamedAtOpen)
{
    GFPDB_QSPI_MGR::set_db_custom_dir("/");
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "/nonexistent/flashes");
    MSG_CAPTURE capture;
    PFG_FRAME_WND* frame = open_window();
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(capture.texts(MSG_KIND_WARNING),
              std::vector<std::string>{"The custom flash database folder \"/nonexistent/flashes\" of per-user setting "
                                       "95 is not used: \"/nonexistent/flashes\" does not exist or can't be read"});
    EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), "");
}

// A folder name with a line break would write a setting line of its own
// into the user's settings: opening the project stores nothing then.
TEST_F(PfgFrameFile, ACustomFlashDirectoryWithALineBreakWritesNoSettingOfItsOwn)
{
    make_sof("in.sof");
    ASSERT_EQ(tool("zentrel_pfg", {"-c", "-o", "mode=AVSTX8", "in.sof", "out.rbf", "--save=p.pfg"}).status, 0);
    std::string project = read("p.pfg");
    const size_t settings_at = project.find("<settings ");
    ASSERT_NE(settings_at, std::string::npos) << project;
    project.insert(settings_at + 10, "custom_db_dir=\"" + at("flashes") + "&#10;42=injected\" ");
    std::ofstream(m_dir / "p.pfg") << project;

    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    std::ifstream user(m_dir / "config" / "zentrel" / "user.ini");
    const std::string lines((std::istreambuf_iterator<char>(user)), {});
    EXPECT_FALSE(has(lines, "\n42=injected")) << lines;
    cfg_read_user_ini_file();
    EXPECT_TRUE(cfg_get_user_ini_value(42).empty());
}

// Without a suite project the project's relative paths are its own folder's,
// as where zentrel_pfg wrote it: Generate reads and writes there, whatever
// folder the window was started in.
TEST_F(PfgFrameFile, RelativePathsOfAProjectResolveAgainstItsOwnFolder)
{
    make_sof("in.sof");
    ASSERT_EQ(tool("zentrel_pfg", {"-c", "in.sof", "out.rbf", "--save=p.pfg"}).status, 0);
    ASSERT_TRUE(has(read("p.pfg"), "directory=\"./\"") || has(read("p.pfg"), "directory=\".\"")) << read("p.pfg");
    fs::create_directory(m_dir / "elsewhere");
    fs::current_path(m_dir / "elsewhere");
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file("../p.pfg"));
    EXPECT_EQ(frame->get_document().toStdString(), at("p.pfg"));
    EXPECT_TRUE(frame->windowTitle().startsWith("p.pfg - ")) << frame->windowTitle().toStdString();
    EXPECT_EQ(answer_box([&] {
                  frame->get_generate_button()->click();
                  finish_background_work();
              }),
              "Successfully generated output file(s).");
    EXPECT_TRUE(fs::exists(m_dir / "out.rbf"));
    EXPECT_FALSE(fs::exists(m_dir / "elsewhere" / "out.rbf"));
}

void rename_output(PFG_FRAME_WND* frame, const char* name)
{
    auto* outputs = qobject_cast<PFG_TAB_OUTPUT_FILES*>(frame->get_tab_widget()->widget(0));
    ASSERT_NE(outputs, nullptr);
    outputs->get_name_edit()->setText(QString::fromUtf8(name));
}

// A project whose output was renamed in the window is the user's work:
// closing it asks Save / Discard / Cancel, and only Save or Discard lets the
// window go. A question left unanswered (test mode) counts as Cancel.
TEST_F(PfgFrameFile, ClosingAModifiedProjectAsksBeforeItsEditIsDropped)
{
    struct ROW
    {
        const char* answer;
        int button;  // 0: no answer queued
        bool closes;
        bool saved;
    };
    const ROW rows[] = {
        {"none", 0, false, false},
        {"Cancel", QMessageBox::Cancel, false, false},
        {"Discard", QMessageBox::Discard, true, false},
        {"Save", QMessageBox::Save, true, true},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.answer);
        PFG_FRAME_WND* frame = open_project();
        ASSERT_NE(frame, nullptr);
        const std::string before = read("p.pfg");
        EXPECT_FALSE(frame->isWindowModified());
        rename_output(frame, "renamed");
        QString question;
        bool closed = false;
        if (row.button == 0)
            closed = frame->close();
        else
            question = answer_box([&] { closed = frame->close(); }, row.button);
        EXPECT_EQ(closed, row.closes);
        if (row.button != 0)
        {
            EXPECT_EQ(question, "Do you want to save the changes to p.pfg?");
        }
        EXPECT_EQ(has(read("p.pfg"), "renamed"), row.saved) << read("p.pfg");
        if (!row.saved)
        {
            EXPECT_EQ(read("p.pfg"), before);
        }
        if (!closed)
        {
            EXPECT_TRUE(frame->isWindowModified());
            EXPECT_TRUE(frame->windowTitle().endsWith("[*]")) << frame->windowTitle().toStdString();
            rename_output(frame, "out");
            frame->update_modified_mark();
            EXPECT_FALSE(frame->isWindowModified()) << "the edit undone";
            frame->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closing the main window closes the windows opened beside it first, each
// as its own close decides: a modified project there keeps both open.
TEST_F(PfgFrameFile, ClosingTheMainWindowAsksForTheProjectOfAWindowBesideIt)
{
    const QPointer<PFG_FRAME_WND> main = open_window();
    ASSERT_NE(main, nullptr);
    const QPointer<PFG_FRAME_WND> beside = open_project(false);
    ASSERT_NE(beside, nullptr);
    ASSERT_EQ(beside->parentWidget(), main.data());
    const std::string before = read("p.pfg");
    rename_output(beside, "renamed");

    EXPECT_FALSE(main->close()) << "no answer: Cancel";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main && beside);
    EXPECT_TRUE(beside->isWindowModified());

    EXPECT_EQ(answer_box([&] { EXPECT_TRUE(main->close()); }, QMessageBox::Discard),
              "Do you want to save the changes to p.pfg?");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main || beside);
    EXPECT_EQ(read("p.pfg"), before);
}

// Save of an untitled project asks for a name in a dialog that offers
// project files first; unanswered, nothing is written and the window stays.
TEST_F(PfgFrameFile, AnUntitledProjectsSaveDialogOffersProjectFiles)
{
    const QPointer<PFG_FRAME_WND> frame = open_window();
    ASSERT_NE(frame, nullptr);
    QStringList filters;
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&filters](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        QMetaObject::invokeMethod(dialog, "reject");
    });
    EXPECT_FALSE(frame->save_document());
    EXPECT_EQ(filters, k_project_filters);
}
