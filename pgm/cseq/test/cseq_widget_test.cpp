// The pin state window through the frame manager: the refused package, the
// bare frame, Close, device choice through the programmer window's real
// device dialog (the state map, locked cells, the button table), a device
// without a register, Cancel, the cell editors and two independent windows.
#include "cseq_frame_wnd.h"
#include "cseq_tcl.h"
#include "cseq_test_support.h"
#include "cseq_widget.h"
#include "pgm_device_table.h"
#include "progdata.h"

#include <vfcq_gui_test.h>
#include <vfcq_readable.h>
#include <zui_gui_test.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

class CseqWindow : public CseqTest
{
};

const QStringList k_zb2c100_rows = {
    "IO0 |  | Low",   "IO1 |  | High",      "IO2 |  | Sample and Sustain", "IO3 |  | Sample and Sustain",
    "IO4 |  | Tri-state", "IO5 |  | Tri-state", "IO6 |  | X",               "IO7 |  | locked",
    "IO8 |  | locked", "IO9 |  | Sample and Sustain", "IO10 |  | Sample and Sustain", "IO11 |  | Sample and Sustain"};

// First of the file: Tcl initialises a static package only once per process.
TEST_F(CseqWindow, ARefusedPackageOpensNoWindow)
{
    pinstate_gui_test_refuse_tcl_package(true);
    MSG_CAPTURE capture;
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 20000);
    EXPECT_EQ(open_window(), nullptr);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "::vtcl_package_require(::vtcl_get_interpreter(), \"cseq\") == TCL_OK");
    EXPECT_EQ(reports[0].module, "CSEQ");
    pinstate_gui_test_refuse_tcl_package(false);
    EXPECT_NE(open_window(), nullptr);
    QString version;
    EXPECT_EQ(zui_test_eval("package present ::zentrel::cseq", &version), TCL_OK);
    EXPECT_EQ(version, "1.0");
}

TEST_F(CseqWindow, ANewWindowShowsOnlyAnEmptyTableAndClosesByItsButton)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->show();
    // Only the main window's Help menu.
    for (QAction* action : frame->menuBar()->actions())
        EXPECT_EQ(action->isVisible(), action->text() == "&Help") << action->text().toStdString();
    for (QToolBar* toolbar : frame->findChildren<QToolBar*>())
        EXPECT_FALSE(toolbar->isVisible()) << toolbar->windowTitle().toStdString();
    EXPECT_FALSE(frame->status_display_is_visible());
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>())
        EXPECT_FALSE(dock->isVisible()) << dock->windowTitle().toStdString();
    CSEQ_WIDGET* widget = frame->get_widget();
    ASSERT_EQ(frame->centralWidget(), widget);
    EXPECT_EQ(widget->m_table->rowCount(), 0);
    EXPECT_EQ(widget->m_device_edit->text(), "");
    EXPECT_EQ(widget->m_file_edit->text(), "untitled.ips");
    EXPECT_TRUE(widget->m_device_edit->isReadOnly() && widget->m_file_edit->isReadOnly());
    EXPECT_EQ(cseq_test_buttons(widget), "SO----");
    EXPECT_EQ(widget->m_table->horizontalHeaderItem(2)->text(), "ISP CLAMP State");
    EXPECT_FALSE(vfcq_test_screenshot(frame, "empty").isEmpty());

    widget->m_close_button->click();
    EXPECT_FALSE(frame->isVisible());
}

// The state map of a record that spells its cells out, the items' flags and
// the button table by event.
TEST_F(CseqWindow, ADeviceFromTheDeviceDialogFillsTheTable)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    CSEQ_WIDGET* widget = frame->get_widget();
    cseq_test_choose_device_next("ZB2C100");
    widget->m_select_device_button->click();
    EXPECT_EQ(widget->m_device_edit->text(), "ZB2C100");
    EXPECT_EQ(widget->m_file_edit->text(), "untitled.ips");
    EXPECT_EQ(cseq_test_rows(widget), k_zb2c100_rows);
    EXPECT_EQ(cseq_test_buttons(widget), "SO--VA");
    EXPECT_EQ(int(widget->m_table->item(0, 2)->flags()), 35);
    EXPECT_EQ(int(widget->m_table->item(7, 2)->flags()), 33) << "a locked state is not editable";
    EXPECT_EQ(int(widget->m_table->item(7, 1)->flags()), 35) << "its name is";
    EXPECT_EQ(widget->m_table->rowHeight(0), 18);

    // Selecting a cell of a locked row: Change Name on, Change State off.
    const struct
    {
        int row, column;
        const char* buttons;
    } cells[] = {{7, 1, "SON-VA"}, {2, 0, "SONTVA"}, {8, 2, "SON-VA"}, {6, 1, "SONTVA"}};
    for (const auto& c : cells)
    {
        widget->m_table->setCurrentCell(c.row, c.column);
        EXPECT_EQ(cseq_test_buttons(widget), c.buttons) << c.row << "," << c.column;
    }
    EXPECT_FALSE(vfcq_test_screenshot(frame, "device").isEmpty());
}

// A device without a register (207000) and a cancelled dialog change nothing.
TEST_F(CseqWindow, ADeviceWithoutARegisterOrCancelLeavesTheTable)
{
    PGM_DEVICE_TABLE_ROW bare{};
    bare.name = "ZB7NOBSR";
    bare.device = DEV_DEVICE_ENUM(3960);
    bare.family = bare.user_family = DEV_FAMILY_BRELK7000B;
    bare.idcode = 0x02B7FEFD;
    bare.idcode_mask = 0x0FFFFFFF;
    bare.ir_length = 10;
    bare.device_class = 1;
    bare.name_grammar = 1;
    PGM_DEVICE_INDEX::add_test_records({bare});
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    CSEQ_WIDGET* widget = frame->get_widget();
    cseq_test_choose_device_next("ZBV100");
    EXPECT_TRUE(widget->on_select_device());
    const QStringList before = cseq_test_rows(widget);

    QString box;
    cseq_test_choose_device_next("ZB7NOBSR");
    cseq_test_read_next_box(&box);
    EXPECT_FALSE(widget->on_select_device());
    EXPECT_EQ(box, "Selected device ZB7NOBSR does not support ISP CLAMP feature");
    EXPECT_EQ(widget->m_device_edit->text(), "ZBV100");
    EXPECT_EQ(cseq_test_rows(widget), before);

    cseq_test_cancel_next();
    EXPECT_FALSE(widget->on_select_device());
    EXPECT_EQ(widget->m_device_edit->text(), "ZBV100");
    EXPECT_EQ(cseq_test_rows(widget), before);
    PGM_DEVICE_INDEX::clear_test_records();
}

// The editors: "high" opens on "High"; an 'X' cell opens on "Tri-state"
// with the warning, and Escape keeps "X"; a committed choice is written.
TEST_F(CseqWindow, TheStateEditorFindsItsTextIgnoringCaseAndKeepsAnUnknownOne)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->show();
    CSEQ_WIDGET* widget = frame->get_widget();
    cseq_test_choose_device_next("ZB2C100");
    widget->m_select_device_button->click();
    widget->m_table->item(9, 2)->setText("high");
    widget->m_table->setCurrentCell(9, 2);
    widget->m_change_state_button->click();
    auto* box = widget->m_table->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "High");
    EXPECT_EQ(box->count(), 4);
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    MSG_CAPTURE capture;
    widget->m_table->setCurrentCell(6, 2);
    widget->m_change_state_button->click();
    box = widget->m_table->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Tri-state");
    EXPECT_TRUE(capture.contains(MSG_KIND_WARNING, 207003));
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widget->m_table->item(6, 2)->text(), "X");

    widget->m_table->setCurrentCell(6, 2);
    widget->m_change_state_button->click();
    box = widget->m_table->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(2);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widget->m_table->item(6, 2)->text(), "Low");

    widget->m_table->setCurrentCell(0, 1);
    widget->m_change_name_button->click();
    auto* line = widget->m_table->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText("reset_n");
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->m_table->item(0, 1)->text(), "reset_n");

    // '#' starts a comment in the pin state file: the name editor takes none,
    // so what the table shows is what a saved file gives back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    widget->m_table->setCurrentCell(0, 1);
    widget->m_change_name_button->click();
    line = widget->m_table->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->clear();
    QTest::keyClicks(line, "LED#2");
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->m_table->item(0, 1)->text(), "LED2");
}

// A delegate asked for another column reports it and makes no editor.
TEST_F(CseqWindow, AnEditorRefusesAnotherColumn)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    CSEQ_WIDGET* widget = frame->get_widget();
    cseq_test_choose_device_next("ZB2C100");
    widget->m_select_device_button->click();
    const QModelIndex pin = widget->m_table->model()->index(0, 0);
    const size_t boxes = zui_get_internal_error_boxes().size();
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);
    EXPECT_EQ(widget->m_table->itemDelegateForColumn(1)->createEditor(widget, QStyleOptionViewItem(), pin), nullptr);
    EXPECT_EQ(widget->m_table->itemDelegateForColumn(2)->createEditor(widget, QStyleOptionViewItem(), pin), nullptr);
    const std::vector<std::string> shown = zui_get_internal_error_boxes();
    ASSERT_EQ(shown.size(), boxes + 2);
    EXPECT_EQ(shown.back(), "Item Delegation at wrong column");
}

TEST_F(CseqWindow, TwoWindowsEditTwoDevicesIndependently)
{
    CSEQ_FRAME_WND* first = open_window(true);
    CSEQ_FRAME_WND* second = open_window(false);
    ASSERT_TRUE(first && second);
    first->show();
    second->show();
    cseq_test_choose_device_next("ZB2C100");
    first->get_widget()->m_select_device_button->click();
    cseq_test_choose_device_next("ZB7096B");
    second->get_widget()->m_select_device_button->click();
    EXPECT_EQ(first->get_widget()->m_device_edit->text(), "ZB2C100");
    EXPECT_EQ(second->get_widget()->m_device_edit->text(), "ZB7096B");
    EXPECT_EQ(first->get_widget()->m_table->rowCount(), 12);
    second->get_widget()->m_table->item(0, 1)->setText("second");
    EXPECT_EQ(first->get_widget()->m_table->item(0, 1)->text(), "");
    EXPECT_NE(first->get_widget()->m_element, second->get_widget()->m_element);
    // The edit is asked about; discarded, the window goes.
    cseq_test_answer_next(is_a<QMessageBox>, [](QWidget* question) {
        qobject_cast<QMessageBox*>(question)->button(QMessageBox::Discard)->click();
    });
    second->get_widget()->m_close_button->click();
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible()) << "closing one window leaves the other";
    EXPECT_EQ(first->get_widget()->m_table->rowCount(), 12);
}

}  // namespace

// At the size it opens with, under its title, every control and column
// title of a device's table reads whole.
TEST_F(CseqWindow, TheDefaultSizeShowsEveryControlWholeUnderItsTitle)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Pin State Editor[*]");
    cseq_test_choose_device_next("ZB2C100");
    frame->get_widget()->m_select_device_button->click();
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
}

// Every enabled item of the window's menus and toolbars, clicked as a user
// clicks it, changes the window, opens a window or dialog, or says something.
TEST_F(CseqWindow, EveryEnabledItemDoesSomethingAUserCanSee)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
}
