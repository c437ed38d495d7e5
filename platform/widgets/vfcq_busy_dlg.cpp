#include "widgets.h"

#include <QLabel>
#include <QVBoxLayout>

VFCQ_BUSY_DLG::VFCQ_BUSY_DLG(const QString& text, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_label(new QLabel(text, this))
{
    setWindowTitle(title);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    show();
    // Paint now rather than in an event loop, so that nothing else queued
    // runs while the caller is still in the middle of its work.
    repaint();
}

VFCQ_BUSY_DLG::~VFCQ_BUSY_DLG()
{
    hide();
}
