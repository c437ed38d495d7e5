// CSEQ_DLG, the ISP CLAMP State Editor: a modal dialog around one pin state
// table widget, which the programmer window runs on one of its chain
// elements through cseq_export_isp_clamp_editor_to_pgmwq (module
// "pinstate_gui.dll"). The element stays the caller's; the edits reach it
// only through Save and Save As, whose write-back happens once a file name
// was accepted, also when the file then cannot be written. F1 shows the help
// topic "ISP CLAMP State Editor".
#pragma once

#include "widgets.h"

#include <QString>

class CSEQ_WIDGET;
class PGM_CHAIN_ELEMENT;

class CSEQ_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit CSEQ_DLG(QWidget* parent = nullptr);
    ~CSEQ_DLG() override;

    CSEQ_WIDGET* get_widget() const { return m_widget; }

    bool event(QEvent* event) override;

public slots:
    void reject() override;

private:
    CSEQ_WIDGET* m_widget;
};

// Runs the dialog modally on the element (null: a dialog that chooses its
// own device, like the window), showing device_name and file_name. Sets
// *result false and returns true; nothing is allocated for the caller.
extern "C" bool cseq_export_isp_clamp_editor_to_pgmwq(PGM_CHAIN_ELEMENT* element, const QString& device_name,
                                                      const QString& file_name, bool* result);

using CSEQ_EXPORT_ISP_CLAMP_EDITOR = bool (*)(PGM_CHAIN_ELEMENT*, const QString&, const QString&, bool*);
