// Carries a call from a worker over to the GUI thread (inside the library).
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

bool vfcq_is_gui_thread();

enum VFCQ_GUI_CALL
{
    VFCQ_GUI_CALL_WAIT,   // the caller waits until the call has run
    VFCQ_GUI_CALL_QUEUE,  // the caller goes on at once
};

// Runs the call on the GUI thread; at once when already there or when there
// is no application.
template <class CALL>
void vfcq_call_on_gui_thread(CALL&& call, VFCQ_GUI_CALL how = VFCQ_GUI_CALL_WAIT)
{
    if (vfcq_is_gui_thread())
    {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<CALL>(call),
                              how == VFCQ_GUI_CALL_WAIT ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}
