#include "pgmwq_add_server_dlg.h"

#include "pgmwq_dialog_support.h"

#include <appframe.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int longest_text = 40;

}  // namespace

PGMWQ_ADD_SERVER_DLG::PGMWQ_ADD_SERVER_DLG(QWidget* parent) : VFCQ_DIALOG(parent)
{
    setWindowTitle(tr("Add Server"));
    m_server_edit = new QLineEdit(this);
    m_password_edit = new QLineEdit(this);
    m_password_edit->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {m_server_edit, m_password_edit})
        edit->setMaxLength(longest_text);
    m_ok_button = new QPushButton("OK", this);
    m_ok_button->setEnabled(false);
    m_cancel_button = new QPushButton("Cancel", this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Server name: ", this), 0, 0);
    grid->addWidget(m_server_edit, 0, 1);
    grid->addWidget(new QLabel("Server password: ", this), 1, 0);
    grid->addWidget(m_password_edit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    setFixedWidth(350);
    setFixedHeight(sizeHint().height());
    setSizeGripEnabled(false);
    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(on_ok()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(on_cancel()));
    PGMWQ_CONNECT(m_server_edit, SIGNAL(textChanged(QString)), this, SLOT(update_string()));
    PGMWQ_CONNECT(m_password_edit, SIGNAL(textChanged(QString)), this, SLOT(update_string()));
}

PGMWQ_ADD_SERVER_DLG::~PGMWQ_ADD_SERVER_DLG() = default;

void PGMWQ_ADD_SERVER_DLG::on_ok()
{
    zui_run_guarded([this] {
        m_server = m_server_edit->text().left(longest_text).toLocal8Bit().toStdString();
        m_password = m_password_edit->text().left(longest_text).toLocal8Bit().toStdString();
        accept();
    });
}

void PGMWQ_ADD_SERVER_DLG::on_cancel()
{
    reject();
}

void PGMWQ_ADD_SERVER_DLG::update_string()
{
    const QString server = m_server_edit->text();
    // The local server is no remote one.
    m_ok_button->setEnabled(!m_password_edit->text().isEmpty() && !server.isEmpty() && server.toLower() != "localhost");
}

bool PGMWQ_ADD_SERVER_DLG::event(QEvent* event)
{
    pgmwq_help_on_f1(event, "Add Server");
    return VFCQ_DIALOG::event(event);
}
