#include "fidq_progress.h"

#include "fidq_action.h"
#include "fidq_frame_wnd.h"
#include "fidq_msgs.h"

#include <QMetaObject>

std::atomic<FIDQ_FRAME_WND*> fidq_frame_wnd{nullptr};
std::atomic<uint32_t> fidq_progress_percent{0};

namespace {

constexpr const char* k_source = "fidq_progress";

// Runs the call on the GUI thread: at once there, queued from a worker
// (dropped when the window is gone before it is delivered).
template <class CALL>
void on_gui_thread(FIDQ_FRAME_WND* window, CALL call)
{
    if (vfcq_is_gui_thread())
        call();
    else
        QMetaObject::invokeMethod(window, [call] { zui_run_guarded(call); }, Qt::QueuedConnection);
}

}  // namespace

void fidq_set_progress(unsigned int value)
{
    FIDQ_FRAME_WND* window = fidq_frame_wnd.load();
    if (value < FIDQ_PROGRESS_WAIT_OFF)
        fidq_progress_percent.store(value);
    if (window == nullptr)
        return;
    if (value == FIDQ_PROGRESS_WAIT_ON || value == FIDQ_PROGRESS_WAIT_OFF)
    {
        on_gui_thread(window, [window, value] { window->set_wait_cursor(value == FIDQ_PROGRESS_WAIT_ON); });
        return;
    }
    QAction* action = window->get_main_menu_action(FIDQ_UPDATE_PROGRESS_BAR_STRING);
    FIDQ_GUI_ASSERT_TEXT(k_source, action != nullptr, "action != NULL");
    on_gui_thread(window, [action] { action->trigger(); });
}

void fidq_engine_state(unsigned int state)
{
    FIDQ_FRAME_WND* window = fidq_frame_wnd.load();
    if (window == nullptr)
        return;
    QAction* action = window->get_main_menu_action(FIDQ_ENGINE_THREAD_STRING);
    FIDQ_GUI_ASSERT_TEXT(k_source, action != nullptr, "action != NULL");
    auto* object = qobject_cast<FIDQ_ACTION*>(action);
    FIDQ_GUI_ASSERT_TEXT(k_source, object != nullptr, "object != NULL");
    emit object->update_engine_state(state);
}
