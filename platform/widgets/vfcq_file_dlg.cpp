#include "widgets.h"

#include <QCheckBox>
#include <QGridLayout>

VFCQ_FILE_DLG::VFCQ_FILE_DLG(QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags)
{
    // Qt's own dialog: its grid is what callers extend and tests drive.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

VFCQ_FILE_DLG::~VFCQ_FILE_DLG() = default;

QGridLayout* VFCQ_FILE_DLG::grid_layout() const
{
    return qobject_cast<QGridLayout*>(layout());
}

QCheckBox* VFCQ_FILE_DLG::add_checkbox(const QString& text, bool checked)
{
    if (!m_checkbox)
    {
        m_checkbox = new QCheckBox(this);
        if (QGridLayout* grid = grid_layout())
            grid->addWidget(m_checkbox, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_checkbox->setText(text);
    m_checkbox->setChecked(checked);
    return m_checkbox;
}

QCheckBox* VFCQ_FILE_DLG::get_checkbox() const
{
    return m_checkbox;
}

bool VFCQ_FILE_DLG::is_checkbox_checked() const
{
    return m_checkbox && m_checkbox->isChecked();
}
