/*
 * Wraps the pin state table in a dialog and runs it for a caller's chain element. The exported
 * function lends the element to the widget, initialises it and blocks in exec until the dialog
 * closes. The widget's close signal ends in reject.
 */
#include "cseq_dlg.h"

#include "appframe.h"
#include "cseq_widget.h"
#include "helpviewer.h"

#include <QGridLayout>
#include <QKeyEvent>

namespace {
const char k_help_topic[] = "ISP CLAMP State Editor";
constexpr int CLAMP_EDITOR_ICON = 479;
}  // namespace

CSEQ_DLG::CSEQ_DLG(QWidget* parent) : VFCQ_DIALOG(parent, Qt::WindowFlags()), m_widget(new CSEQ_WIDGET(nullptr))
{
    setWindowTitle(tr("ISP CLAMP State Editor"));
    setWindowIcon(vfcq_get_icon(CLAMP_EDITOR_ICON));
    auto* layout = new QGridLayout();
    layout->addWidget(m_widget, 0, 0);
    connect(m_widget, &CSEQ_WIDGET::emit_close_widget, this, &CSEQ_DLG::reject);
    // Installing the layout makes the dialog the parent of the widget, which was created without
    // one.
    setLayout(layout);
    setMinimumWidth(500);
}

// The widget is the dialog's child and goes with it.
CSEQ_DLG::~CSEQ_DLG() = default;

bool CSEQ_DLG::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        zui_run_guarded([] { hlpq_dyn_show_context(k_help_topic); });
    return VFCQ_DIALOG::event(event);
}

void CSEQ_DLG::reject()
{
    VFCQ_DIALOG::reject();
}

extern "C" bool cseq_export_isp_clamp_editor_to_pgmwq(PGM_CHAIN_ELEMENT* element, const QString& device_name,
                                                      const QString& file_name, bool* result)
{
    // The dialog lives on the stack, so the element has to outlast only this call.
    CSEQ_DLG dialog(nullptr);
    dialog.get_widget()->borrow_element(element, device_name, file_name);
    dialog.get_widget()->common_init();
    dialog.exec();
    *result = false;
    return true;
}
