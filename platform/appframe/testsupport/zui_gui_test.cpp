#include "zui_gui_test.h"

#include "test_gui.h"

#include <tclbind.h>

#include <QCoreApplication>
#include <QPointer>

ZUI_FRAME_WND* zui_test_open(bool as_main, const VFC_CLSID* clsid)
{
    return zui_get_app()->get_frame_wnd_mgr()->create_new(clsid ? *clsid : ZUI_CLSID_TEST_DOC, as_main, true);
}

int zui_test_eval(const QString& script, QString* result)
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    int status = Tcl_Eval(interp, script.toUtf8().constData());
    if (result)
        *result = QString::fromUtf8(Tcl_GetStringResult(interp));
    return status;
}

void zui_test_reset()
{
    ZUI_APP* app = zui_get_app();
    // Deleting a main window deletes the frames under it.
    QList<QPointer<ZUI_FRAME_WND>> frames;
    for (ZUI_FRAME_WND* frame : app->get_frame_wnd_mgr()->get_opened_frame_wnd_list())
        frames.append(frame);
    for (const QPointer<ZUI_FRAME_WND>& frame : frames)
        delete frame.data();
    app->set_main_window(nullptr);
    zui_clear_modal_answers();
    QCoreApplication::processEvents();
}
