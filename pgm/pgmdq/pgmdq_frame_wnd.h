// PGMDQ_FRAME_WND, the diagnostics window: one tab widget with the board-
// test page, the bitstream cross-checker and the debug waveform viewer, in
// that order, on the framework's standard menus as this window adapts them.
// The frame holds no diagnostics logic: it creates, shows and destroys the
// pages. The factory diag_gui_create_frame_wnd requires the Tcl package
// "pgmdq" first and opens no window without it.
#pragma once

#include <appframe.h>

#include <QTabWidget>

class PGMDQ_DEBUG_WAVEFORM_VIEWER;
class PGMDQ_PELLAM_TRELVIN;
class PGMDQ_POF_CHECKER;

class PGMDQ_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
public:
    PGMDQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~PGMDQ_FRAME_WND() override;

    QTabWidget* m_tab_widget = nullptr;
    PGMDQ_POF_CHECKER* m_pof_checker = nullptr;
    PGMDQ_PELLAM_TRELVIN* m_pellam_trelvin = nullptr;
    PGMDQ_DEBUG_WAVEFORM_VIEWER* m_debug_waveform_viewer = nullptr;

public slots:
    void set_window_modified();
    void update();
    void reject();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void create_menus();
    void create_toolbars();
    void create_tabs();
public:
    // Keeps the tools menu's actions 39, 40, 50, 51 and 52 and the first
    // separator after 40; removes everything else.
    static void prune_tools_menu(ZUI_QMENU* tools_menu);
};

extern "C" ZUI_FRAME_WND* diag_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);

// Test hook: the order in which the frame deleted its pages ("board test",
// "cross-checker", "viewer"), since the last call.
extern "C" void diag_gui_test_take_deleted_pages(QStringList* pages);
