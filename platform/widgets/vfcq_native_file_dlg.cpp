/*
 * Keeps a mode number on top of the file dialog base; mode 2 also creates the check box that
 * enable_checkbox acts on.
 */
#include "widgets.h"

#include <QCheckBox>

VFCQ_NATIVE_FILE_DLG::VFCQ_NATIVE_FILE_DLG(QWidget* parent, Qt::WindowFlags flags) : VFCQ_FILE_DLG(parent, flags) {}

VFCQ_NATIVE_FILE_DLG::~VFCQ_NATIVE_FILE_DLG() = default;

void VFCQ_NATIVE_FILE_DLG::set_special_mode(int mode)
{
    m_special_mode = mode;
    // add_checkbox would reset the text and state of an existing box, so a repeated mode 2 skips
    // it.
    if (mode == 2 && !get_checkbox())
        add_checkbox(QString());
}

int VFCQ_NATIVE_FILE_DLG::get_special_mode() const
{
    return m_special_mode;
}

void VFCQ_NATIVE_FILE_DLG::enable_checkbox(bool enable)
{
    if (get_checkbox())
        get_checkbox()->setEnabled(enable);
}
