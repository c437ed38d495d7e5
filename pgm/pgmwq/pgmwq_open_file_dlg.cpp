#include "pgmwq_open_file_dlg.h"

#include "pgmwq_dialog_support.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PGMWQ_OPEN_FILE_DLG::PGMWQ_OPEN_FILE_DLG(const QString& file_name, QWidget* parent)
    : VFCQ_DIALOG(parent), m_file_name(file_name)
{
    setWindowTitle(tr("Open File"));
    // The text breaks its line with markup: the name is shown as it is
    // spelt, never as markup of its own.
    auto* label = new QLabel(tr("Do you want to add this file to the chain pf files and devices in %1 <br>"
                                "or create a new chain of files and devices?")
                                 .arg(m_file_name.toHtmlEscaped()),
                             this);
    // A button reads "&" as the mark of its shortcut key; the name's own is doubled.
    m_add_to_existing_button =
        new QRadioButton(tr("Add this file to %1").arg(QString(m_file_name).replace('&', "&&")), this);
    m_open_new_button = new QRadioButton(tr("Open a new Programmer window listing this file"), this);
    m_open_new_button->setChecked(true);
    m_ok_button = new QPushButton(tr("&OK"), this);
    m_cancel_button = new QPushButton(tr("&Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addSpacing(28);
    layout->addWidget(m_add_to_existing_button);
    layout->addWidget(m_open_new_button);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    setFixedSize(sizeHint());
    setSizeGripEnabled(false);
    PGMWQ_CONNECT(m_add_to_existing_button, SIGNAL(clicked()), this, SLOT(on_add_to_exiting()));
    PGMWQ_CONNECT(m_open_new_button, SIGNAL(clicked()), this, SLOT(on_open_new()));
    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(accept()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(reject()));
}

PGMWQ_OPEN_FILE_DLG::~PGMWQ_OPEN_FILE_DLG() = default;

void PGMWQ_OPEN_FILE_DLG::on_add_to_exiting()
{
    m_open_new = false;
}

void PGMWQ_OPEN_FILE_DLG::on_open_new()
{
    m_open_new = true;
}

void PGMWQ_OPEN_FILE_DLG::accept()
{
    VFCQ_DIALOG::accept();
}

void PGMWQ_OPEN_FILE_DLG::reject()
{
    VFCQ_DIALOG::reject();
}
