// The generator window through the frame manager, offscreen: its selectors,
// pages, menus, Reset and Generate, with generated files compared byte for
// byte with what zentrel_pfg writes for the same project.
#include "pfg_gui_test_support.h"

#include "pfg_db_util.h"
#include "pfg_file_assistant.h"
#include "pfg_util.h"
#include "pfg_tab_input_files.h"
#include "pfg_tab_config_device.h"
#include "pfg_tab_output_files.h"
#include "pfg_tree_input_files.h"

#include "vfcq_gui_test.h"
#include "vfcq_readable.h"
#include "zui_gui_test.h"

#include "devicenames.h"
#include "pgm_ddb_progdata_names.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A failed ASSERT inside make_project ends only that helper, not the test calling it. The tests
// that use it assert on open_file next, which stops them if p.pfg was not made.
class PfgFrame : public PfgGuiTest
{
protected:
    // A project of one SRAM object file and a raw binary output, saved by
    // zentrel_pfg, and the output zentrel_pfg generates for it.
    void make_project()
    {
        make_sof("in.sof");
        const ZENTREL_PROGRAM_RUN saved = tool("zentrel_pfg", {"-c", "in.sof", "out.rbf", "--save=p.pfg"});
        ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
        // Clears any output of the saving run, so the file renamed below can only come from
        // generating p.pfg. fs::remove just returns false when there is nothing to delete.
        fs::remove(m_dir / "out.rbf");
        const ZENTREL_PROGRAM_RUN generated = tool("zentrel_pfg", {"-c", "p.pfg"});
        ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
        // Moved rather than copied: no out.rbf is left behind, so one found later was written by
        // the window.
        fs::rename(m_dir / "out.rbf", m_dir / "reference.rbf");
        set_project_directory(m_dir.string());
    }
};

// Holds Qt's pool while it lives, so a task started meanwhile waits.
class POOL_HOLD
{
public:
    // The only pool thread blocks on a semaphore that starts with no permits, so later tasks queue
    // behind it until release().
    POOL_HOLD()
    {
        // The cap must come before the blocking task. With a second thread allowed, a task started
        // later would run at once.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
    }
    // Releases first, since waitForDone would otherwise wait forever on the blocked task. The wait
    // also drains tasks queued meanwhile and keeps this object alive as long as the task uses
    // m_release. The thread count goes back to Qt's default, not to a remembered value.
    ~POOL_HOLD()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    }
    // May be called early and again by the destructor: the flag lets only the first call add the
    // single permit the task needs.
    void release()
    {
        if (!m_released)
            m_release.release();
        m_released = true;
    }

private:
    QSemaphore m_release;
    bool m_released = false;
};

QList<unsigned> item_data(const QComboBox* box)
{
    QList<unsigned> data;
    for (int i = 0; i < box->count(); ++i)
        data << box->itemData(i).toUInt();
    return data;
}

QStringList item_texts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Takes members counted from 0, while get_standard_item counts from 1: member 7 asks for item 8. A
// missing item counts as not available.
bool visible_and_enabled(PFG_FRAME_WND* frame, int menu, int member)
{
    QAction* action = frame->get_standard_item(menu, member + 1);
    return action != nullptr && action->isVisible() && action->isEnabled();
}

}  // namespace

TEST_F(PfgFrame, TheFrameManagerOpensItWithEachSupportedFamilyOnceAndCorvaneSelected)
{
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    QStringList names = item_texts(frame->get_family_combo());
    ASSERT_FALSE(names.isEmpty());
    QStringList sorted = names;
    // Compares the UTF-8 bytes through std::string, because QString's own operator< orders by
    // UTF-16 units and can differ outside the basic plane.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.toStdString() < b.toStdString();
    });
    EXPECT_EQ(names, sorted) << "byte order";
    // removeDuplicates changes the list and returns how many entries it dropped, so this comes
    // after the order check, and 0 means no name appears twice.
    EXPECT_EQ(names.removeDuplicates(), 0);
    for (unsigned family : item_data(frame->get_family_combo()))
    {
        EXPECT_TRUE(PFG_DB_UTIL::is_supported_family(DEV_FAMILY_ENUM(family))) << family;
        EXPECT_FALSE(PFG_DB_UTIL::is_configuration_family(DEV_FAMILY_ENUM(family))) << family;
        EXPECT_NE(family, 44u);
    }
    // The selector and the cache must agree from the start, as the pages work from the cache and
    // the user sees the selector.
    EXPECT_EQ(frame->get_family_combo()->currentData().toUInt(), 45u);
    EXPECT_EQ(frame->get_cache()->family, DEV_FAMILY_ENUM(45));
    // Only the output-files page is open on a new project.
    EXPECT_TRUE(frame->get_tab_widget()->isTabEnabled(0));
    EXPECT_FALSE(frame->get_tab_widget()->isTabEnabled(1));
    EXPECT_FALSE(frame->get_tab_widget()->isTabEnabled(2));
    frame->resize(700, 500);
    EXPECT_FALSE(vfcq_test_screenshot(frame).isEmpty());
    for (int tab = 0; tab < 3; ++tab)
    {
        frame->get_tab_widget()->setCurrentIndex(tab);
        EXPECT_FALSE(vfcq_test_screenshot(frame->get_tab_widget()->widget(tab), QString("tab%1").arg(tab)).isEmpty());
    }
}

TEST_F(PfgFrame, ModesFollowTheFamilysMasksAndNoFamilyOffersTheTenInOrder)
{
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    unsigned mask = 0;
    unsigned virtual_mask = 0;
    unsigned file_mask = 0;
    PFG_UTIL::get_family_pcf_info(DEV_FAMILY_ENUM(45), DEV_DEVICE_ENUM(0), mask, virtual_mask, file_mask);
    QStringList expected;
    // A mode's value is its bit position in the masks, and either mask is enough. With mask 0b0001
    // and virtual mask 0b1000, modes 0 and 3 would be expected. The % 32 keeps the shift within
    // the width of the mask. Order comes from the enabled list, not from the bits.
    for (PGMIO_CONFIG_SCHEME mode : PFG_DB_UTIL::get_enabled_config_modes())
        if (((mask | virtual_mask) >> (unsigned(mode) % 32)) & 1)
            expected << PGMIO_CONFIG_SCHEME_STR[mode];
    EXPECT_EQ(item_texts(frame->get_mode_combo()), expected);

    // With every bit set the family filters nothing out, so the selector shows the whole enabled
    // list in its own order.
    frame->get_cache()->prog_mode_mask = 0xFFFFFFFF;
    frame->get_cache()->virtual_prog_mode_mask = 0xFFFFFFFF;
    frame->repopulate_mode_combo();
    EXPECT_EQ(item_texts(frame->get_mode_combo()),
              QStringList({"1-bit Passive Serial", "Active Serial", "Active Serial x4", "AVST x8", "AVST x16",
                           "AVST x32", "Internal Configuration", "Passive Parallel x8", "Passive Parallel x16",
                           "Passive Parallel x32"}));
}

TEST_F(PfgFrame, AnotherModeStartsAnEmptyProjectHoldingItAndClosesTheInputPages)
{
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    QComboBox* modes = frame->get_mode_combo();
    ASSERT_GT(modes->count(), 1);
    // Holding the old project keeps its address in use, so the new one cannot be allocated there
    // and the pointer comparison below is meaningful.
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> before = frame->get_pfg();
    // A new project has this page closed already; opening it by hand makes the closing by the mode
    // change observable.
    frame->get_tab_widget()->setTabEnabled(1, true);
    // QComboBox signals a change only when the index really changes, so this relies on another
    // entry being selected at the start.
    modes->setCurrentIndex(1);
    EXPECT_NE(frame->get_pfg(), before);
    PGMIO_CONFIG_SCHEME mode = PGMIO_ILLEGAL_SCHEME;
    ASSERT_TRUE(PFG_FILE_ASSISTANT::get_config_mode(frame->get_pfg().get(), mode));
    EXPECT_EQ(unsigned(mode), modes->itemData(1).toUInt());
    EXPECT_EQ(unsigned(frame->get_cache()->mode), modes->itemData(1).toUInt());
    EXPECT_FALSE(frame->get_tab_widget()->isTabEnabled(1));
    EXPECT_FALSE(frame->get_tab_widget()->isTabEnabled(2));
    EXPECT_EQ(frame->get_tab_widget()->currentIndex(), 0);
}

TEST_F(PfgFrame, MenusAndToolbarsAsTheMainWindowAndAsAnAttachedOne)
{
    PFG_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->get_menu(ZUI_MENU_FILE)->menuAction()->isVisible());
    EXPECT_FALSE(frame->get_menu(ZUI_MENU_EDIT)->menuAction()->isVisible());
    for (int member : {7, 8})
        EXPECT_TRUE(visible_and_enabled(frame, ZUI_MENU_FILE, member)) << member;
    for (int member : {0, 3, 4, 5, 6, 9, 10, 11, 13, 14, 15, 16, 17})
        EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_FILE, member + 1)->isVisible()) << member;
    // Item 22 is given in the count from 1, and must be gone from the menu's action list, not
    // merely hidden like the members above.
    EXPECT_FALSE(frame->get_menu(ZUI_MENU_FILE)->actions().contains(frame->get_standard_item(ZUI_MENU_FILE, 22)));
    for (const char* removed : {"Standard", "Applications", "Processing"})
        EXPECT_EQ(frame->get_toolbar(removed), nullptr) << removed;
    ASSERT_NE(frame->get_toolbar("File"), nullptr);
    // isHidden tells the toolbar's own state; isVisible would also be false just because its
    // window is not shown.
    EXPECT_TRUE(frame->get_toolbar("File")->isHidden());
    EXPECT_FALSE(frame->status_display_is_visible());

    PFG_FRAME_WND* attached = open_window(false);
    ASSERT_NE(attached, nullptr);
    // New is shown, and disabled: nothing serves it.
    EXPECT_TRUE(attached->get_standard_item(ZUI_MENU_FILE, 1)->isVisible());
    EXPECT_FALSE(attached->get_standard_item(ZUI_MENU_FILE, 1)->isEnabled());
    EXPECT_FALSE(attached->get_standard_item(ZUI_MENU_FILE, 15)->isVisible());
    EXPECT_NE(attached->get_toolbar("Standard"), nullptr);
    EXPECT_FALSE(attached->status_display_is_visible());
    EXPECT_EQ(attached->get_toolbar_categories().keys(), QStringList());
}

// The window standing alone (pfgw) has its Help menu; About names the
// program and its version, and every other enabled item does something.
TEST_F(PfgFrame, EveryEnabledItemDoesSomethingAndAboutNamesTheGenerator)
{
    PFG_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->get_menu(ZUI_MENU_LAST)->menuAction()->isVisible());
    QAction* about = frame->get_standard_item(ZUI_MENU_LAST, 3);
    ASSERT_TRUE(about->isVisible() && about->isEnabled());
    // The trigger runs inside answer_box, so that the box it raises gets answered and its text
    // comes back for the checks.
    const QString text = answer_box([about] { about->trigger(); });
    EXPECT_TRUE(text.contains(ZUI_APP::get_version())) << text.toStdString();
    EXPECT_TRUE(text.contains(zui_get_app()->get_app_name())) << text.toStdString();
    for (int item : {1, 2})
        EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_LAST, item)->isEnabled()) << item;

    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
    // Shows that the walk really reached the items: an empty list of silent ones would also result
    // from walking nothing.
    EXPECT_TRUE(walk.walked.contains("Help > About")) << walk.walked.join(", ").toStdString();
}

TEST_F(PfgFrame, GenerateWithoutAnOutputTypeShowsTheChecksReasonAndStartsNothing)
{
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // The refusal comes up during the click itself, before any work is queued, so no wait for the
    // pool is needed here.
    const QString text = answer_box([&] { frame->get_generate_button()->click(); });
    EXPECT_EQ(text, "Failed to generate output file(s). Missing output file setting. Please select the output file "
                    "type in Output Files tab.");
    EXPECT_FALSE(frame->is_generating());
    EXPECT_TRUE(frame->get_central_widget()->isEnabled());
}

TEST_F(PfgFrame, GenerateRunsOnThePoolAndWritesWhatTheCommandLineWrites)
{
    make_project();
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    // The second round shows that the window can generate again after a finished run, with the
    // same bytes.
    for (int run = 0; run < 2; ++run)
    {
        fs::remove(m_dir / "out.rbf");
        {
            // While the pool is held the generation stays queued, so the checks on the busy window
            // cannot race with its end.
            POOL_HOLD hold;
            frame->get_generate_button()->click();
            EXPECT_TRUE(frame->is_generating());
            EXPECT_FALSE(frame->get_central_widget()->isEnabled());
            for (int member : {1, 7, 8})
                EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_FILE, member + 1)->isEnabled()) << member;
            // The window must refuse to close while its generation is pending; the later checks
            // still use the frame.
            frame->close();
            EXPECT_TRUE(frame->isVisible()) << "closed under a running generation";
        }
        // The hold's destructor has let the pool finish by now. The result box appears only while
        // finish_background_work runs, so that call is what answer_box wraps.
        const QString text = answer_box([&] { finish_background_work(); });
        EXPECT_EQ(text, "Successfully generated output file(s).") << run;
        EXPECT_FALSE(frame->is_generating());
        EXPECT_TRUE(frame->get_central_widget()->isEnabled());
        EXPECT_TRUE(frame->get_standard_item(ZUI_MENU_FILE, 8)->isEnabled());
        // Checked before the comparison, as two empty contents would compare equal.
        ASSERT_FALSE(read("out.rbf").empty());
        // Compared as a bool, so a mismatch does not print the binary contents as EXPECT_EQ would.
        EXPECT_TRUE(read("out.rbf") == read("reference.rbf")) << "the window writes other bytes";
    }
}

TEST_F(PfgFrame, AFailingGenerationSaysSoAndEnablesTheWindowAgain)
{
    make_project();
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    // A folder where the output file would go.
    fs::create_directory(m_dir / "out.rbf");
    frame->get_generate_button()->click();
    const QString text = answer_box([&] { finish_background_work(); });
    // The whole text: a failure during the run adds no reason, unlike a refusal by the check
    // before it starts.
    EXPECT_EQ(text, "Failed to generate output file(s).");
    EXPECT_TRUE(frame->get_central_widget()->isEnabled());
}

TEST_F(PfgFrame, ResetAsksFirstAndNoKeepsTheProject)
{
    make_project();
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    // Keeps the old project alive, so that after Yes a different pointer proves a new project and
    // not a reused address.
    const std::shared_ptr<PGM_COMMON_XML_PFG_PFG> project = frame->get_pfg();
    EXPECT_EQ(answer_box([&] { frame->get_reset_button()->click(); }, QMessageBox::No),
              "Are you sure you want to reset?");
    // No must leave the very same object in place, with its bitstream still in it, rather than an
    // equal copy.
    EXPECT_EQ(frame->get_pfg(), project);
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_bitstream_elements(project.get()).size(), 1u);
    answer_box([&] { frame->get_reset_button()->click(); }, QMessageBox::Yes);
    EXPECT_NE(frame->get_pfg(), project);
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_bitstream_elements(frame->get_pfg().get()).empty());
}

// The pages' signals keep the pages consistent: without output file type the
// input files go and their page closes; the last bitstream leaving gives the
// cache the selected family's facts again.
TEST_F(PfgFrame, ThePagesFollowTheOutputTypesAndTheInputFiles)
{
    make_project();
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
    QTabWidget* tabs = frame->get_tab_widget();
    EXPECT_TRUE(tabs->isTabEnabled(1));
    EXPECT_FALSE(tabs->isTabEnabled(2)) << "a raw binary output needs no configuration device";
    EXPECT_EQ(frame->get_cache()->device_name, "ZE7H50");

    auto* output_files = qobject_cast<PFG_TAB_OUTPUT_FILES*>(tabs->widget(0));
    ASSERT_NE(output_files, nullptr);
    // Emitted by hand with nothing changed: the window must look at the project's output types,
    // not take the signal itself as a removal.
    emit output_files->output_file_check_state_changed();
    EXPECT_TRUE(tabs->isTabEnabled(1)) << "the output type is still there";

    frame->get_input_files_tab()->reset();
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_bitstream_elements(frame->get_pfg().get()).empty());
    EXPECT_EQ(frame->get_cache()->device_name, "");
    EXPECT_EQ(unsigned(frame->get_cache()->family), frame->get_family_combo()->currentData().toUInt());

    // Put back so that the last check has an input file to see removed. It is added in the
    // background, hence the wait before counting.
    frame->get_input_files_tab()->get_tree()->add_bitstream(FIO_PATH(at("in.sof")));
    finish_background_work();
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_bitstream_elements(frame->get_pfg().get()).size(), 1u);
    // Takes the output type out of the project directly, without the page, so the signal has to be
    // emitted by hand for the window to react.
    ASSERT_TRUE(PFG_FILE_ASSISTANT::remove(
        frame->get_pfg().get(), PFG_CMD_OPT_OUTPUT_FILE,
        {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_RBF)}}));
    emit output_files->output_file_check_state_changed();
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_bitstream_elements(frame->get_pfg().get()).empty());
}

// Opened as a user opens it, at its default size: every column title,
// button and progress text can be read.
TEST_F(PfgFrame, TheDefaultSizeShowsEveryControlWhole)
{
    // No resize here, unlike the screenshot test, since the default size is what is being tested.
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // Compared with an empty list instead of testing for emptiness, so a failure prints the
    // entries found.
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
}
