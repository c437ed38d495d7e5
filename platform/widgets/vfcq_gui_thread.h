// Carries a call from a worker over to the GUI thread (inside the library).
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

bool vfcq_is_gui_thread();

// Runs the call on the GUI thread and waits for it; at once when already
// there or when there is no application.
template <class CALL>
void vfcq_run_on_gui_thread(CALL&& call)
{
    if (vfcq_is_gui_thread())
    {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<CALL>(call),
                              Qt::BlockingQueuedConnection);
}

// Queues the call to the GUI thread and returns at once; at once when
// already there or when there is no application.
template <class CALL>
void vfcq_post_to_gui_thread(CALL&& call)
{
    if (vfcq_is_gui_thread())
    {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<CALL>(call),
                              Qt::QueuedConnection);
}
