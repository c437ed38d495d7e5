/*
 * Pushes and pops Qt's override cursor in calls queued to the GUI thread, counting its own pushes
 * so that an unmatched end does nothing.
 */
#include "widgets.h"

#include "vfcq_gui_thread.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Wait cursors pushed by this class and not yet popped; touched on the GUI
// thread only.
int g_pushed = 0;

}  // namespace

VFCQ_WAIT_CURSOR::VFCQ_WAIT_CURSOR(bool on) : m_on(on)
{
    if (m_on)
        begin();
}

VFCQ_WAIT_CURSOR::~VFCQ_WAIT_CURSOR()
{
    if (m_on)
        end();
}

void VFCQ_WAIT_CURSOR::begin()
{
    vfcq_call_on_gui_thread(
        [] {
            // Without a GUI application nothing is pushed or counted, so the matching end finds a
            // zero count and returns too.
            if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                return;
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            ++g_pushed;
        },
        VFCQ_GUI_CALL_QUEUE);
}

void VFCQ_WAIT_CURSOR::end()
{
    vfcq_call_on_gui_thread(
        [] {
            // overrideCursor gives null when the stack is empty, so top is tested before its
            // shape.
            const QCursor* top = QGuiApplication::overrideCursor();
            if (g_pushed == 0 || !top || top->shape() != Qt::WaitCursor)
                return;
            QGuiApplication::restoreOverrideCursor();
            --g_pushed;
        },
        VFCQ_GUI_CALL_QUEUE);
}
