/*
 * Switches remote access to the local JTAG server on or off and sets the password for it. The
 * dialog starts from the state the client reports, and the check box then decides whether the
 * password fields count. The OK button is kept in step by on_enable_check() and update_string(),
 * while the full comparison of the two passwords waits for on_ok(). The dialog closes as accepted
 * only when the client has taken the setting.
 */
#include "pgmwq_local_jtag_server_dlg.h"

#include "jtaglink.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_msgs.h"

#include <appframe.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

PGMWQ_LOCAL_JTAG_SERVER_DLG::PGMWQ_LOCAL_JTAG_SERVER_DLG(QWidget* parent) : VFCQ_DIALOG(parent)
{
    setWindowTitle(tr("Configure Local JTAG Server"));
    m_enable_box = new QCheckBox(tr("Enable remote clients to connect to the local JTAG server"), this);
    m_password_label = new QLabel("Password: ", this);
    m_password_edit = new QLineEdit(this);
    m_confirm_label = new QLabel("Confirm password:", this);
    m_confirm_edit = new QLineEdit(this);
    for (QLineEdit* edit : {m_password_edit, m_confirm_edit})
        edit->setEchoMode(QLineEdit::Password);
    m_ok_button = new QPushButton("OK", this);
    m_cancel_button = new QPushButton("Cancel", this);
    auto* grid = new QGridLayout;
    grid->addWidget(m_password_label, 0, 0);
    grid->addWidget(m_password_edit, 0, 1);
    grid->addWidget(m_confirm_label, 1, 0);
    grid->addWidget(m_confirm_edit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable_box);
    layout->addLayout(grid);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    setFixedSize(sizeHint());
    setSizeGripEnabled(false);
    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(on_ok()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(on_cancel()));
    PGMWQ_CONNECT(m_password_edit, SIGNAL(textChanged(QString)), this, SLOT(update_string()));
    PGMWQ_CONNECT(m_confirm_edit, SIGNAL(textChanged(QString)), this, SLOT(update_string()));
    PGMWQ_CONNECT(m_enable_box, SIGNAL(stateChanged(int)), this, SLOT(on_enable_check()));
    // Run last, since it sets the state of the box, the fields and the OK button made above.
    zui_run_guarded([this] { common_init(); });
}

PGMWQ_LOCAL_JTAG_SERVER_DLG::~PGMWQ_LOCAL_JTAG_SERVER_DLG() = default;

void PGMWQ_LOCAL_JTAG_SERVER_DLG::enable_fields(bool enable)
{
    // The list type is spelled out because labels and edits have different pointer types, from
    // which no common one is deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{m_password_label, m_password_edit, m_confirm_label, m_confirm_edit})
        field->setEnabled(enable);
}

void PGMWQ_LOCAL_JTAG_SERVER_DLG::common_init()
{
    bool enabled = true;
    const VJI_ERROR error = vji_get_remote_clients_enabled(&enabled);
    if (error != VJI_NO_ERROR)
    {
        // Set again because the failed call may have written to it; the box then starts ticked.
        enabled = true;
        pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_SERVER_ERROR(int(error)));
    }
    {
        // Keeps on_enable_check() from running for a state the user did not set; the fields and OK
        // are set below.
        const QSignalBlocker blocker(m_enable_box);
        m_enable_box->setChecked(enabled);
    }
    enable_fields(enabled);
    // There is nothing to apply until the user changes the box or types a password.
    m_ok_button->setEnabled(false);
}

void PGMWQ_LOCAL_JTAG_SERVER_DLG::on_enable_check()
{
    zui_run_guarded([this] {
        const bool checked = m_enable_box->isChecked();
        enable_fields(checked);
        // Switching off needs no password, so OK is available at once. Switching on leaves it to
        // update_string(), which asks for a password first.
        m_ok_button->setEnabled(!checked);
        if (checked)
            update_string();
    });
}

void PGMWQ_LOCAL_JTAG_SERVER_DLG::update_string()
{
    const QString password = m_password_edit->text();
    // Only the lengths are compared while typing: "abc" and "abd" enable OK, and on_ok() then
    // finds the mismatch. An empty password keeps OK disabled.
    m_ok_button->setEnabled(!password.isEmpty() && m_confirm_edit->text().size() == password.size());
}

void PGMWQ_LOCAL_JTAG_SERVER_DLG::on_ok()
{
    zui_run_guarded([this] {
        VJI_ERROR error = VJI_NO_ERROR;
        if (!m_enable_box->isChecked())
            error = vji_enable_remote_clients(false, nullptr);
        else
        {
            const std::string password = m_password_edit->text().toLocal8Bit().toStdString();
            const std::string confirmation = m_confirm_edit->text().toLocal8Bit().toStdString();
            if (password != confirmation)
            {
                pgmwq_show_and_delete(MSG_PGMWQ::O::PASSWORD_CONFIRMATION_MISMATCH());
                // Clearing the fields fires textChanged, so update_string() disables OK until both
                // are filled in again.
                m_password_edit->clear();
                m_confirm_edit->clear();
                m_password_edit->setFocus();
                return;
            }
            m_password = password;
            m_confirm_password = confirmation;
            error = vji_enable_remote_clients(true, m_password.c_str());
        }
        // After an error the dialog stays open with its entries, so the user can try again or
        // cancel.
        if (error != VJI_NO_ERROR)
            pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_SERVER_ERROR(int(error)));
        else
            accept();
    });
}

void PGMWQ_LOCAL_JTAG_SERVER_DLG::on_cancel()
{
    reject();
}

bool PGMWQ_LOCAL_JTAG_SERVER_DLG::event(QEvent* event)
{
    // The event still goes on to the base class after the help check, so normal dialog handling is
    // kept.
    pgmwq_help_on_f1(event, "Configure Local JTAG Server");
    return VFCQ_DIALOG::event(event);
}
