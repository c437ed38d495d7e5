// The guard of every entry where Qt or Tcl calls the system.
#include "appframe.h"
#include "zui_msg_report.h"

#include <QMessageBox>
#include <QMetaObject>

#include <tclbind.h>

#include <mutex>

namespace {

// Held for each access to g_boxes, since a reader may be on another thread than the one showing
// boxes.
std::mutex g_boxes_mutex;
std::vector<std::string> g_boxes;

ZUI_MSG_REPORT* framework_report()
{
    ZUI_APP* app = zui_get_app();
    // The cast is unchecked, so the application's report must be a ZUI_MSG_REPORT; null stays null
    // for take_report to handle.
    return app ? static_cast<ZUI_MSG_REPORT*>(app->get_msg_report()) : nullptr;
}

ZUI_INTERNAL_ERROR_REPORT take_report()
{
    ZUI_INTERNAL_ERROR_REPORT report;
    if (ZUI_MSG_REPORT* messages = framework_report(); !messages || !messages->take_report(&report))
        report.condition = "unknown";
    return report;
}

// On the GUI thread, after the unwind: the box over the active window.
void show_box(const ZUI_INTERNAL_ERROR_REPORT& report)
{
    {
        // The entry is made before the box blocks, and the lock ends before exec: its nested event
        // loop could call zui_get_internal_error_boxes, which would deadlock on this mutex.
        std::lock_guard<std::mutex> lock(g_boxes_mutex);
        g_boxes.push_back(report.condition);
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Internal Error"),
                    QString::fromStdString(report.text()), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void show_tcl_box(std::string* condition)
{
    // One report serves both the caller's condition, set before the box blocks, and the box
    // itself.
    ZUI_INTERNAL_ERROR_REPORT report = take_report();
    *condition = report.condition;
    show_box(report);
}

}  // namespace

bool zui_run_guarded(const std::function<void()>& body)
{
    if (msg_run_guarded(body))
        return true;
    show_box(take_report());
    return false;
}

bool zui_run_worker_guarded(const std::function<void()>& body)
{
    if (msg_run_guarded(body))
        return true;
    ZUI_INTERNAL_ERROR_REPORT report = take_report();
    // The lambda copies the report because this function returns without waiting for the box. With
    // no application object, nothing is shown or recorded.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [report] { show_box(report); }, Qt::QueuedConnection);
    return false;
}

std::vector<std::string> zui_get_internal_error_boxes()
{
    std::lock_guard<std::mutex> lock(g_boxes_mutex);
    return g_boxes;
}

// The Tcl binding's trampoline calls this after an unwind.
void zui_install_tcl_guard_box()
{
    vtcl_set_internal_error_handler(show_tcl_box);
}
