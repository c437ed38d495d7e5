#include "pgmwq_engine_callbacks.h"

#include "pgmwq_frame_wnd.h"
#include "pgmwq_internal_error.h"

#include <QAction>
#include <QMetaObject>

std::atomic<unsigned> progress_percent{0};

namespace {

constexpr const char* k_source = "pgmwq_engine_callbacks";

PGMWQ_FRAME_WND* pgmwq_run_window()
{
    PGMWQ_FRAME_WND* frame = pgmwq_frame_wnd;
    if (!frame)
        PGMWQ_INTERNAL_ERROR("pgmwq_frame_wnd != NULL", k_source);
    return frame;
}

}  // namespace

void pgmwq_set_progress(unsigned int percent)
{
    progress_percent = percent;
    PGMWQ_FRAME_WND* frame = pgmwq_run_window();
    // The action and its menus are GUI objects: find and trigger it there.
    // A window gone before the call arrives drops it.
    QMetaObject::invokeMethod(
        frame,
        [frame] {
            if (QAction* action = frame->get_main_menu_action(QStringLiteral("Update Progress Bar")))
                action->activate(QAction::Trigger);
        },
        Qt::QueuedConnection);
}

void pgmwq_remove_element_callback(PGM_CHAIN_ELEMENT* element)
{
    pgmwq_run_window()->clear_device_element(element);
}

void pgmwq_set_programming_done_device_chain_callback(std::vector<PGM_CHAIN_ELEMENT*> chain)
{
    pgmwq_run_window()->set_programming_done_device_chain(std::move(chain));
}
