#include "zui_modal_answers.h"

#include "appframe.h"
#include "zui_internal.h"

#include <tclbind.h>
#include <testhooks.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace {

bool g_test_mode = false;
// Which showing of a dialog an answer's time-out belongs to: a dialog
// object shown again later is not closed by an earlier answer's time-out.
const char* const k_show_property = "zui_modal_show";

QString dialog_name(const QDialog* dialog)
{
    QString title = dialog->windowTitle();
    return title.isEmpty() ? QString::fromLatin1(dialog->metaObject()->className()) : title;
}

// A box closes through its buttons, so that exec answers the button.
void close_box(QMessageBox* box, bool accept)
{
    const QMessageBox::StandardButton wanted[] = {accept ? QMessageBox::Yes : QMessageBox::No,
                                                  accept ? QMessageBox::Ok : QMessageBox::Cancel};
    for (QMessageBox::StandardButton kind : wanted)
        if (QAbstractButton* button = box->button(kind))
        {
            button->click();
            return;
        }
    if (QAbstractButton* escape = box->escapeButton(); escape && !accept)
        escape->click();
    else
        accept ? box->accept() : box->reject();
}

void close_dialog(QDialog* dialog, bool accept)
{
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        close_box(box, accept);
    else
        accept ? dialog->accept() : dialog->reject();
}

}  // namespace

ZUI_MODAL_ANSWERS& ZUI_MODAL_ANSWERS::instance()
{
    static ZUI_MODAL_ANSWERS* answers = new ZUI_MODAL_ANSWERS;
    return *answers;
}

void ZUI_MODAL_ANSWERS::queue(const QString& answer, int timeout_ms)
{
    m_answers.push_back({answer, std::max(0, timeout_ms), m_next_number++});
}

void ZUI_MODAL_ANSWERS::drop_from(qulonglong first)
{
    m_answers.erase(std::remove_if(m_answers.begin(), m_answers.end(),
                                   [first](const ANSWER& answer) { return answer.number >= first; }),
                    m_answers.end());
}

void ZUI_MODAL_ANSWERS::clear()
{
    m_answers.clear();
    m_unanswered.clear();
}

QStringList ZUI_MODAL_ANSWERS::unanswered() const
{
    return m_unanswered;
}

bool ZUI_MODAL_ANSWERS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && g_test_mode && watched->isWidgetType())
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Only windows that run their own loop: the answer runs inside it.
        if (dialog && dialog->isWindow() && dialog->isModal())
        {
            dialog->setProperty(k_show_property, ++m_shows);
            QMetaObject::invokeMethod(this, [this, guarded = QPointer<QDialog>(dialog)] { answer(guarded); },
                                      Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ZUI_MODAL_ANSWERS::answer(QPointer<QDialog> dialog)
{
    if (!dialog || !dialog->isVisible())
        return;
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (m_answers.empty() || !interp)
    {
        reject_unanswered(dialog);
        return;
    }
    // The answer's text is never logged: it may carry a password.
    QByteArray script = m_answers.front().script.toUtf8();
    int timeout_ms = m_answers.front().timeout_ms;
    m_answers.pop_front();
    // The answer runs inside the command whose action opened the dialog:
    // its result and error trace are not that command's.
    Tcl_InterpState outer = Tcl_SaveInterpState(interp, TCL_OK);
    int status = Tcl_EvalEx(interp, script.constData(), script.size(), TCL_EVAL_GLOBAL);
    QString result = QString::fromUtf8(Tcl_GetStringResult(interp));
    Tcl_RestoreInterpState(interp, outer);
    if (!dialog || !dialog->isVisible())
        return;
    if (status != TCL_OK)
    {
        reject_unanswered(dialog);
        return;
    }
    if (result == QLatin1String("1") || result == QLatin1String("0"))
        close_dialog(dialog, result == QLatin1String("1"));
    // A dialog may refuse to close (a file dialog given a folder opens it):
    // the time-out ends it as one whose answer left it open.
    if (dialog && dialog->isVisible())
        reject_after_timeout(dialog, timeout_ms);
}

// An answer that left its dialog open (an empty one, or one whose click
// missed) would leave the script waiting for good.
void ZUI_MODAL_ANSWERS::reject_after_timeout(QDialog* dialog, int timeout_ms)
{
    QTimer::singleShot(timeout_ms, this,
                       [this, guarded = QPointer<QDialog>(dialog), show = dialog->property(k_show_property)] {
                           if (guarded && guarded->isVisible() && guarded->property(k_show_property) == show)
                               reject_unanswered(guarded);
                       });
}

void ZUI_MODAL_ANSWERS::reject_unanswered(QDialog* dialog)
{
    m_unanswered.append(dialog_name(dialog));
    close_dialog(dialog, false);
}

void zui_install_modal_answers()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&ZUI_MODAL_ANSWERS::instance());
}

bool zui_is_test_mode()
{
    return g_test_mode;
}

void zui_set_test_mode(bool on)
{
    g_test_mode = on;
    tst_set_regtest_mode(on);
    if (on)
        zui_install_modal_answers();
}

void zui_prepare_for_modal_dlg_if_in_test(const QString& answer, int timeout_ms)
{
    // Answers wait in order for the next dialogs; a dialog that opens with
    // none left is rejected at once. The time-out ends a dialog that its
    // answer left open.
    if (g_test_mode)
        ZUI_MODAL_ANSWERS::instance().queue(answer, timeout_ms);
}

QStringList zui_get_unanswered_dialogs()
{
    return ZUI_MODAL_ANSWERS::instance().unanswered();
}

void zui_clear_modal_answers()
{
    ZUI_MODAL_ANSWERS::instance().clear();
}

namespace {
int g_answer_scope_depth = 0;
}

ZUI_MODAL_ANSWER_SCOPE::ZUI_MODAL_ANSWER_SCOPE()
    : m_first(ZUI_MODAL_ANSWERS::instance().next_number()), m_outermost(g_answer_scope_depth++ == 0)
{
}

ZUI_MODAL_ANSWER_SCOPE::~ZUI_MODAL_ANSWER_SCOPE()
{
    --g_answer_scope_depth;
    if (m_outermost)
        ZUI_MODAL_ANSWERS::instance().drop_from(m_first);
}
