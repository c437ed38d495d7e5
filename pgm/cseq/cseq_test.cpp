// The test operations of the package's commands on the pin state window.
#include "cseq_test.h"

#include "appframe.h"
#include "cseq.h"
#include "cseq_widget.h"
#include "threads.h"
#include "widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

const char k_source[] = "cseq_test";

// The programmer window's test hook in its device dialog.
using SELECT_DEVICE_AND_CLOSE = bool (*)(const QString& family, const QString& device, bool* ok);

// The answers a click's dialogs left queued answer no later dialog, even
// where an earlier dialog went unanswered: an accept armed for a box that
// never came would otherwise accept the next command's file dialog under
// the name it proposes. A click run inside an answer drops nothing (the
// scope knows it is not the outermost).
// Done when the click moved the widget's count of what it finished.
CSEQ_TEST_FRAME_WND::CLICK click(ZUI_FRAME_WND& frame, QPushButton* CSEQ_WIDGET::*button,
                                 const CSEQ_TCL_ANSWER& answer, unsigned CSEQ_WIDGET::*done = &CSEQ_WIDGET::m_files_done)
{
    CSEQ_WIDGET* widget = CSEQ_TEST_FRAME_WND::cseq_get_central_widget(frame);
    if (widget == nullptr || !(widget->*button)->isEnabled())
        return CSEQ_TEST_FRAME_WND::CLICK::NOT_AVAILABLE;
    const ZUI_MODAL_ANSWER_SCOPE answers;
    if (answer)
        cseq_tcl_arm(*answer);
    const unsigned done_before = widget->*done;
    QPointer<CSEQ_WIDGET> still_there(widget);
    (widget->*button)->click();
    return still_there && still_there->*done != done_before ? CSEQ_TEST_FRAME_WND::CLICK::DONE
                                                                      : CSEQ_TEST_FRAME_WND::CLICK::NOT_DONE;
}

}  // namespace

CSEQ_TEST_FRAME_WND::~CSEQ_TEST_FRAME_WND() = default;

CSEQ_WIDGET* CSEQ_TEST_FRAME_WND::cseq_get_central_widget(ZUI_FRAME_WND& frame)
{
    return qobject_cast<CSEQ_WIDGET*>(frame.centralWidget());
}

CSEQ_TEST_FRAME_WND::CLICK CSEQ_TEST_FRAME_WND::test_frame_trigger_select_device(ZUI_FRAME_WND& frame,
                                                                                 const QString&, const QString&,
                                                                                 const CSEQ_TCL_ANSWER& answer)
{
    return click(frame, &CSEQ_WIDGET::m_select_device_button, answer, &CSEQ_WIDGET::m_devices_chosen);
}

CSEQ_TEST_FRAME_WND::CLICK CSEQ_TEST_FRAME_WND::test_frame_trigger_open_file(ZUI_FRAME_WND& frame,
                                                                             const CSEQ_TCL_ANSWER& answer)
{
    return click(frame, &CSEQ_WIDGET::m_open_file_button, answer);
}

CSEQ_TEST_FRAME_WND::CLICK CSEQ_TEST_FRAME_WND::test_frame_trigger_save(ZUI_FRAME_WND& frame,
                                                                        const CSEQ_TCL_ANSWER& answer)
{
    const CSEQ_WIDGET* widget = cseq_get_central_widget(frame);
    const bool asks_for_a_name = widget != nullptr && widget->m_untitled;
    return click(frame, &CSEQ_WIDGET::m_save_button, asks_for_a_name ? answer : CSEQ_TCL_ANSWER());
}

CSEQ_TEST_FRAME_WND::CLICK CSEQ_TEST_FRAME_WND::test_frame_trigger_save_as(ZUI_FRAME_WND& frame,
                                                                           const CSEQ_TCL_ANSWER& answer)
{
    return click(frame, &CSEQ_WIDGET::m_save_as_button, answer);
}

bool CSEQ_TEST_FRAME_WND::test_frame_trigger_cell_changed(ZUI_FRAME_WND& frame, int row, int column)
{
    CSEQ_WIDGET* widget = cseq_get_central_widget(frame);
    if (widget == nullptr)
        return true;
    QTableWidget& table = *widget->m_table;
    if (row < 0 || column < 0 || row >= table.rowCount() || column >= table.columnCount())
        return false;
    table.setCurrentCell(row, column);
    widget->on_table_selection_changed(row, column, -1, -1);
    if (row > 0)
        table.setItem(row, CSEQ_WIDGET::NAME_COLUMN, new QTableWidgetItem(QStringLiteral("test")));
    return true;
}

int CSEQ_TEST_FRAME_WND::test_dlg_trigger_select_device(const QString& family, const QString& device)
{
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    auto select = module ? reinterpret_cast<SELECT_DEVICE_AND_CLOSE>(
                               thr_drl_find_function(module, "pgmwq_select_device_and_close"))
                         : nullptr;
    bool result = false;
    if (select != nullptr)
        select(family, device, &result);
    return result ? 1 : 0;
}

bool CSEQ_TEST_FRAME_WND::test_is_file_dialog_in_front()
{
    return qobject_cast<VFCQ_FILE_DLG*>(QApplication::activeModalWidget()) != nullptr;
}

VFCQ_FILE_DLG* CSEQ_TEST_FRAME_WND::cseq_find_dialog()
{
    ZUI_APP* app = zui_get_app();
    if (app == nullptr)
        CSEQ_INTERNAL_ERROR("app != NULL", k_source);
    QWidget* window = app->get_main_window();
    return window != nullptr ? window->findChild<VFCQ_FILE_DLG*>() : nullptr;
}

QLineEdit* CSEQ_TEST_FRAME_WND::cseq_find_file_name_edit(VFCQ_FILE_DLG* dialog)
{
    return dialog != nullptr ? dialog->findChild<QLineEdit*>() : nullptr;
}

// The dialog in front is the one the answer runs for: while a Save As
// runs inside another file dialog, the first one found is the outer. The
// answer accepts the dialog in front itself: one that refuses the name
// (Qt's "File not found", a folder that does not exist) stays open after
// an accept, and is cancelled rather than left waiting for good.
int CSEQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(const QString& text)
{
    auto* front = qobject_cast<VFCQ_FILE_DLG*>(QApplication::activeModalWidget());
    VFCQ_FILE_DLG* dialog = front != nullptr ? front : cseq_find_dialog();
    QLineEdit* edit = cseq_find_file_name_edit(dialog);
    if (edit == nullptr)
        return 0;
    // The name becomes the dialog's selection, not only its field's text: a
    // file of its folder selected in its list (the opened file, proposed by
    // Save As) would otherwise be what the accept takes.
    dialog->selectFile(text);
    edit->setText(text);
    if (dialog == front)
    {
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject();
    }
    return 1;
}
