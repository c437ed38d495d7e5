#include "cseq_frame_wnd.h"

#include "cseq.h"
#include "cseq_widget.h"
#include "tclbind.h"

#include <QFileInfo>
#include <QMenuBar>

namespace {
const char k_source[] = "cseq_frame_wnd";
// The framework's frame action that follows the modified mark.
constexpr int MODIFIED_FRAME_ACTION = 13;
}  // namespace

CSEQ_FRAME_WND::CSEQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags), m_widget(new CSEQ_WIDGET(nullptr))
{
    // The window names itself: its message boxes take their title from it.
    setWindowTitle(QStringLiteral("Pin State Editor"));
    connect(m_widget, &CSEQ_WIDGET::emit_close_widget, this, &CSEQ_FRAME_WND::reject);
    connect(m_widget, &CSEQ_WIDGET::emit_unsaved_edits_changed, this, &QWidget::setWindowModified);
    m_widget->m_may_drop_edits = [this] { return may_drop_changes(); };
    setCentralWidget(m_widget);
    create_frame();
}

// The central widget is the window's child and goes with it.
CSEQ_FRAME_WND::~CSEQ_FRAME_WND() = default;

// Only the widget shows: the framework's menus, toolbars, status display
// and docks (its Messages dock among them) are hidden. As the process's
// main window it keeps the Help menu, which the frame manager shows.
void CSEQ_FRAME_WND::create_frame()
{
    hide_all_toolbars();
    for (QAction* action : menuBar()->actions())
        action->setVisible(false);
    status_display_set_visible(false);
    for (int dock = 0; dock < VFCQ_DOCK_COUNT; ++dock)
        if (QDockWidget* widget = get_dock(VFCQ_DOCK_ENUM(dock)))
            widget->hide();
}

// Closes the window and the holder it sits in (a sub-window of the suite's
// area). A frame opened from another window is parented to the main
// window, which must stay: closing the editor never closes another frame.
void CSEQ_FRAME_WND::reject()
{
    if (!close())
        return;
    auto* holder = qobject_cast<QWidget*>(parent());
    if (holder != nullptr && qobject_cast<ZUI_FRAME_WND*>(holder) == nullptr)
        holder->close();
}

void CSEQ_FRAME_WND::set_window_modified()
{
    setWindowModified(true);
    if (get_action_list().size() > MODIFIED_FRAME_ACTION)
        get_action_list().at(MODIFIED_FRAME_ACTION)->setEnabled(true);
}

void CSEQ_FRAME_WND::update() {}

bool CSEQ_FRAME_WND::save_document()
{
    return m_widget->save_edits();
}

QString CSEQ_FRAME_WND::get_unsaved_document_name() const
{
    return QFileInfo(m_widget->m_file_name).fileName();
}

extern "C" ZUI_FRAME_WND* pinstate_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    if (vtcl_package_require(vtcl_get_interpreter(), "cseq", nullptr, true, true) != TCL_OK)
        CSEQ_INTERNAL_ERROR("::vtcl_package_require(::vtcl_get_interpreter(), \"cseq\") == TCL_OK", k_source);
    return new CSEQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}
