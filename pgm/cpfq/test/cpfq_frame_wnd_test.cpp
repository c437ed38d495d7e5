// The converter window opened through the frame manager by its class id:
// the factory and its refused package, the widgets and their texts after
// construction, the setting gates, help, open_file, the framework menus and
// toolbars, per-user setting 94, and internal errors that end a slot while
// the window stays.
#include "cpfq_frame_wnd.h"
#include "flashdb.h"

#include "cpfq_tcl.h"
#include "cpfq_test_support.h"
#include "helpviewer.h"
#include "settings.h"

#include <vfcq_gui_test.h>
#include <vfcq_readable.h>
#include <zui_gui_test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

class CpfqFrameWnd : public testing::Test
{
protected:
    void SetUp() override { cpfq_test_install_default_devices(); }
    void TearDown() override
    {
        zui_test_reset();
        cpfq_test_clear_devices();
    }
};

// First of the file: Tcl initialises a static package only once per
// process, so the refusal must come before any window required it.
TEST_F(CpfqFrameWnd, RefusedPackageOpensNoWindow)
{
    fileconvert_gui_test_refuse_tcl_package(true);
    const size_t boxes = zui_get_internal_error_boxes().size();
    MSG_CAPTURE capture;
    EXPECT_EQ(cpfq_test_open(), nullptr);
    fileconvert_gui_test_refuse_tcl_package(false);
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "::vtcl_package_require(::vtcl_get_interpreter(), \"cpfq\") == TCL_OK");
    EXPECT_EQ(reports[0].module, "CPFQ");
    EXPECT_TRUE(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().isEmpty());
}

QStringList texts_of_children(const QWidget* widget)
{
    QStringList texts;
    for (const QAbstractButton* button : widget->findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* group : widget->findChildren<QGroupBox*>())
        texts << group->title();
    return texts;
}

TEST_F(CpfqFrameWnd, OpensWithItsWidgetsAndResetsSetting94)
{
    cfg_set_user_ini_int_value(94, 7);
    cfg_write_user_ini_file();
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_clsid(), VFC_CLSID_PGMW_COF_DOC);
    EXPECT_EQ(frame->windowTitle(), "Convert Programming Files[*]");
    const QStringList texts = texts_of_children(frame);
    for (const char* text :
         {"Open Conversion Setup Data...", "Save Conversion Setup...", "&Options/Boot info...", "Advanced...",
          " ... ", "Create Memory Map File (Generate output_file.map)",
          "Create CvP files (Generate output_file.periph.pof and output_file.core.rbf)",
          "Create config data RPD (Generate output_file_auto.rpd)",
          "Create Fault Injection File (Generate output_file.fif)", "Add He&x Data", "Add &Sof Page", "Add &File...", "Remove", "Up", "Down",
          "Propert&ies", "&Generate", "Close", "Help", "Programming file t&ype:", "Config&uration device:",
          "&Mode:", "File &name:", "Remote/&Local update difference file:", "Conversion setup files",
          "Output programming file", "Input files to convert",
          "Specify the input files to convert and the type of programming file to generate.\nYou can also import "
          "input file information from other files and save the conversion setup information created here for "
          "\nfuture use."})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_EQ(frame->m_pft_combo->currentText(), "Programmer Object File (.pof)");
    EXPECT_EQ(frame->m_ru_lu_combo->currentText(), "NONE");
    EXPECT_EQ(cpfq_test_items(frame->m_ru_lu_combo),
              QStringList({"NONE", "Hexadecimal (Orbisk-Format) Output File (.hexout)", "JEDEC STAPL Format (.jam)",
                           "Jam STAPL Byte Code 2.0 (.jbc)", "Programmer Object File (.pof)"}));
    EXPECT_TRUE(frame->m_memory_map_check->isChecked());
    EXPECT_FALSE(frame->m_cvp_check->isChecked());
    EXPECT_FALSE(frame->m_auto_rpd_check->isChecked());
    EXPECT_FALSE(frame->m_fif_check->isChecked());
    EXPECT_FALSE(frame->m_device_button->isEnabled());
    EXPECT_EQ(frame->m_cvp_check->toolTip(),
              "This option is only enabled when a .sof file with CvP mode enabled is added to SOF Data");
    EXPECT_EQ(frame->m_filename_edit->text().toStdString(), FIO_FILE_SYSTEM::get_current_directory() + "/output_file.pof");
    EXPECT_EQ(frame->m_setup_file.fullpath(), FIO_FILE_SYSTEM::get_current_directory() + "/output_file.cof");
    EXPECT_EQ(frame->get_toolbar("File"), nullptr);
    EXPECT_EQ(frame->get_toolbar("Standard"), nullptr);
    EXPECT_FALSE(frame->status_display_is_visible());
    // View, and Help as the main window's.
    for (QAction* menu : frame->menuBar()->actions())
        EXPECT_EQ(menu->isVisible(), menu->text() == "&View" || menu->text() == "&Help") << menu->text().toStdString();
    // Written to the file, not only kept in the process.
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
    frame->resize(760, 640);
    EXPECT_FALSE(vfcq_test_screenshot(frame, "opened").isEmpty());
}

// Opened from another window's menu (not the main window), the converter
// stands alone at the size the main window's converter takes, every control
// whole, with no toolbar of compilation buttons it cannot serve.
// A custom folder in the user's settings that cannot be read is named once
// in a warning at open; the window goes on with the built-in database.
TEST_F(CpfqFrameWnd, AnUnreadableCustomFolderOfTheSettingsIsNamedAtOpen)
{
    GFPDB_QSPI_MGR::set_db_custom_dir("/");
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "/nonexistent/flashes");
    MSG_CAPTURE capture;
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(capture.texts(MSG_KIND_WARNING),
              std::vector<std::string>{"The custom flash database folder \"/nonexistent/flashes\" of per-user setting "
                                       "95 is not used: \"/nonexistent/flashes\" does not exist or can't be read"});
    EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), "");
}

TEST_F(CpfqFrameWnd, ASecondWindowOpensReadableAtItsOwnSize)
{
    CPFQ_FRAME_WND* main = cpfq_test_open();
    ASSERT_NE(main, nullptr);
    main->show();
    QCoreApplication::processEvents();
    const QSize first = main->size();
    CPFQ_FRAME_WND* frame = cpfq_test_open(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->is_main_window());
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
    EXPECT_EQ(zui_test_needless_scroll_bars(frame), QStringList{});
    for (const char* name : {"File", "Standard", "Processing", "Applications"})
        EXPECT_EQ(frame->get_toolbar(name), nullptr) << name;
    // As large as the converter that opens as the main window.
    EXPECT_GE(frame->width(), first.width());
    EXPECT_GE(frame->height(), first.height());
}

struct GATE_CASE
{
    std::vector<std::pair<std::string, std::string>> settings;
    int n_types;
    bool cvp_hidden;
    bool advanced_hidden;
    bool tcl_console_visible;
};

TEST_F(CpfqFrameWnd, SettingsGateTheTypesTheCvpBoxAdvancedAndTheConsole)
{
    const GATE_CASE cases[] = {
        {{}, 14, false, false, false},
        {{{"PGM_ALLOW_MARRELE_DEVICE", "off"}}, 13, false, false, false},
        {{{"PGM_ALLOW_MARRELE_DEVICE", "off"}, {"PGM_ALLOW_TALLOW_DEVICE", "on"}}, 14, false, false, false},
        {{{"PGM_CPF_CVP_IN_PROPERTIES", "on"}}, 14, true, false, false},
        {{{"PGM_CPF_CVP_IN_PROPERTIES", "on"}, {"PGM_CPF_CVP_IN_FRONT", "on"}}, 14, false, false, false},
        {{{"PGM_CPF_CVP_IN_FRONT", "on"}}, 14, false, false, false},
        {{{"CPFQ_ENABLE_CPF_ADVANCED_OPTIONS", "off"}}, 14, false, true, false},
        {{{"cpfq_enable_tcl_console", "on"}}, 14, false, false, true},
    };
    for (const GATE_CASE& gate : cases)
    {
        SCOPED_TRACE(gate.settings.empty() ? "defaults" : gate.settings[0].first);
        CPFQ_TEST_SETTINGS settings(gate.settings);
        CPFQ_FRAME_WND* frame = cpfq_test_open();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_pft_combo->count(), gate.n_types);
        EXPECT_EQ(frame->m_cvp_check->isHidden(), gate.cvp_hidden);
        EXPECT_EQ(frame->m_advanced_button->isHidden(), gate.advanced_hidden);
        EXPECT_EQ(frame->get_standard_item(ZUI_MENU_VIEW, ZUI_VIEW_ITEM_TCL_CONSOLE)->isVisible(),
                  gate.tcl_console_visible);
        EXPECT_EQ(frame->m_pft_combo->currentIndex(), CPFQ_FRAME_WND::POF_PFT);
        zui_test_reset();
    }
}

TEST_F(CpfqFrameWnd, HelpShowsTheConverterTopicEachTime)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    const size_t before = hlpq_test_get_shown_topics().size();
    const size_t boxes = zui_get_internal_error_boxes().size();
    frame->m_help_button->click();
    frame->m_help_button->click();
    const std::vector<std::string> topics = hlpq_test_get_shown_topics();
    ASSERT_EQ(topics.size(), before + 2);
    EXPECT_EQ(topics[before], "Convert Programming Files");
    EXPECT_EQ(topics[before + 1], "Convert Programming Files");
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes);
}

// A setup that cannot be read is refused with its name and does not
// become the window's document.
TEST_F(CpfqFrameWnd, ASetupThatCannotBeReadIsNotTheDocument)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    zui_clear_modal_answers();
    MSG_CAPTURE capture;
    EXPECT_FALSE(frame->open_file(QStringLiteral("/tmp/no-such-setup.cof")));
    EXPECT_THAT(capture.texts(MSG_KIND_ERROR), testing::Contains("Can't open conversion setup file /tmp/no-such-setup.cof"));
    EXPECT_TRUE(frame->get_document().isEmpty());
    zui_clear_modal_answers();
}

TEST_F(CpfqFrameWnd, ToolbarCategoriesFollowTheWindowsPlace)
{
    CPFQ_FRAME_WND* main = cpfq_test_open(true);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->get_toolbar_categories(), main->ZUI_FRAME_WND::get_toolbar_categories());
    // Outside the suite's host a second window stands alone as the first.
    CPFQ_FRAME_WND* child = cpfq_test_open(false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->get_toolbar_categories(), child->ZUI_FRAME_WND::get_toolbar_categories());
    zui_get_app()->set_suite(true);
    EXPECT_EQ(child->get_toolbar_categories().keys(), QStringList{"Attached/Detached"});
    zui_get_app()->set_suite(false);
}

TEST_F(CpfqFrameWnd, CloseWithoutParentClosesOnlyTheWindow)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->m_close_button->click();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(CpfqFrameWnd, InternalErrorEndsTheSlotAndTheWindowStays)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    // The device button only serves the JTAG indirect configuration type; a
    // click under another one breaks the slot's precondition.
    frame->m_device_button->setEnabled(true);
    const size_t boxes = zui_get_internal_error_boxes().size();
    MSG_CAPTURE capture;
    frame->m_device_button->click();
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "m_pft_combo->currentIndex() == SFL_PFT");
    EXPECT_EQ(reports[0].file, "pgm/cpfq/cpfq_frame_wnd");
    EXPECT_EQ(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().size(), 1);
    cpfq_test_choose(frame->m_pft_combo, "Raw Binary File (.rbf)");
    EXPECT_EQ(frame->m_filename_edit->text().right(4), ".rbf");
}

}  // namespace

// Opened as a user opens it, at its default size: every column title,
// button and progress text can be read.
TEST_F(CpfqFrameWnd, TheDefaultSizeShowsEveryControlWhole)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
    EXPECT_EQ(zui_test_needless_scroll_bars(frame), QStringList{});
}

// Every enabled item of the window's menus and toolbars, clicked as a user
// clicks it, changes the window, opens a window or dialog, or says something.
TEST_F(CpfqFrameWnd, EveryEnabledItemDoesSomethingAUserCanSee)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
}
