// CSEQ_FRAME_WND, the pin state editor window: a frame without menus,
// toolbars or status display around one pin state table widget, opened by
// the frame manager for VFC_CLSID_CSEQ_DEFAULT_DOC through
// pinstate_gui_create_frame_wnd, which first requires the Tcl package "cseq".
// Each window has its own widget and so its own device and element.
// The table's unsaved edits are the window's modified mark: closing it
// then asks Save / Discard / Cancel, and Save is the table's own (Save As...
// while the file is untitled).
#pragma once

#include "appframe.h"

class CSEQ_WIDGET;

class CSEQ_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
public:
    CSEQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~CSEQ_FRAME_WND() override;

    CSEQ_WIDGET* get_widget() const { return m_widget; }

    bool asks_to_save_modified() const override { return true; }
    bool save_document() override;
    QString get_unsaved_document_name() const override;

public slots:
    void set_window_modified();
    void update();
    void reject();

private:
    void create_frame();

    CSEQ_WIDGET* m_widget;
};

extern "C" ZUI_FRAME_WND* pinstate_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);
