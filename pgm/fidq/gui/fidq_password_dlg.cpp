// The login dialog: layout, button states, the request with its mail, the
// check at Ok and the superuser typing watch.
#include "fidq_password_dlg.h"

#include "appframe.h"
#include "fidq_msgs.h"
#include "pgm_common_export.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int DIALOG_ICON = 479;
constexpr int MAX_ATTEMPTS = 5;
const char* const MAIL_SUBJECT = "Zentrel Zazozodizu Vadir Eridezavi Zuzazire Password";

std::string local_8bit(const QLineEdit* field)
{
    return field->text().toLocal8Bit().toStdString();
}

}  // namespace

FIDQ_PASSWORD_DLG::FIDQ_PASSWORD_DLG(bool superuser_mode, const std::string& superuser_name, QWidget* parent)
    : VFCQ_DIALOG(parent), m_superuser_mode(superuser_mode), m_superuser_name(superuser_name)
{
    m_lock.read_from_settings();
    setWindowTitle(tr("Password"));
    setWindowIcon(vfcq_get_icon(DIALOG_ICON));
    m_username_edit = new QLineEdit(this);
    m_password_edit = new QLineEdit(this);
    m_request_button = new QPushButton(tr("Request Password"), this);
    m_ok_button = new QPushButton(tr("Ok"), this);
    m_cancel_button = new QPushButton(tr("Cancel"), this);
    m_username_edit->setObjectName("username");
    m_password_edit->setObjectName("password");
    m_password_edit->setEchoMode(QLineEdit::Password);
    m_password_edit->setEnabled(false);
    m_ok_button->setEnabled(false);
    m_request_button->setEnabled(false);
    build_layout();
    connect_guarded();
}

FIDQ_PASSWORD_DLG::~FIDQ_PASSWORD_DLG() = default;

void FIDQ_PASSWORD_DLG::build_layout()
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Username:"), this), 0, 0);
    grid->addWidget(m_username_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Password:"), this), 1, 0);
    grid->addWidget(m_password_edit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_request_button);
    buttons->addStretch();
    buttons->addWidget(m_ok_button);
    buttons->addWidget(m_cancel_button);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
    setMaximumHeight(minimumSizeHint().height());
}

// Every slot runs through the guard: an internal error shows its box and
// the dialog stays.
void FIDQ_PASSWORD_DLG::connect_guarded()
{
    const auto guarded = [this](void (FIDQ_PASSWORD_DLG::*slot)()) {
        return [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); };
    };
    connect(m_username_edit, &QLineEdit::textChanged, this, guarded(&FIDQ_PASSWORD_DLG::on_enable_button));
    connect(m_password_edit, &QLineEdit::textChanged, this, guarded(&FIDQ_PASSWORD_DLG::on_enable_button));
    connect(m_username_edit, &QLineEdit::textChanged, this, guarded(&FIDQ_PASSWORD_DLG::on_username_change));
    connect(m_password_edit, &QLineEdit::textChanged, this, guarded(&FIDQ_PASSWORD_DLG::on_password_change));
    connect(m_request_button, &QPushButton::clicked, this, guarded(&FIDQ_PASSWORD_DLG::on_password));
    connect(m_ok_button, &QPushButton::clicked, this, guarded(&FIDQ_PASSWORD_DLG::on_ok));
    connect(m_cancel_button, &QPushButton::clicked, this, guarded(&FIDQ_PASSWORD_DLG::on_cancel));
}

void FIDQ_PASSWORD_DLG::on_enable_button()
{
    if (!m_requested)
        m_request_button->setEnabled(!m_username_edit->text().isEmpty());
    m_ok_button->setEnabled(m_password_edit->isEnabled() && !m_password_edit->text().isEmpty());
}

void FIDQ_PASSWORD_DLG::on_password()
{
    m_request_button->setEnabled(false);
    const std::string user = local_8bit(m_username_edit);
    const std::string password = get_password(user);
    if (!PGM_COMMON::send_one_mail(m_lock.mail_sender, user, m_lock.mail_domain, MAIL_SUBJECT,
                                   "This is an auto-generated email. \n\nPassword: " + password +
                                       "\n\nNote: Password will expire after 90 seconds \n"))
    {
        // Reported by the mail layer; the user may ask again.
        m_request_button->setEnabled(true);
        return;
    }
    m_username_edit->setEnabled(false);
    m_password_edit->setEnabled(true);
    m_requested = true;
    on_enable_button();
}

void FIDQ_PASSWORD_DLG::on_ok()
{
    m_accepted = false;
    const std::string user = local_8bit(m_username_edit);
    const std::string password = local_8bit(m_password_edit);
    if (accept_password(user, password))
    {
        m_accepted = true;
        fidq_msg_debug("Password accepted");
        accept();
        return;
    }
    if (m_superuser_mode)
    {
        if (user == m_superuser_name && password == m_superuser_name && !m_broken && m_name_matched)
        {
            m_accepted = true;
            fidq_msg_debug("Password accepted (Superuser)");
            accept();
        }
        else
        {
            fidq_msg_debug("Password not accepted (Superuser)");
            reject();
        }
        return;
    }
    ++m_attempts;
    if (MAX_ATTEMPTS - m_attempts < 1)
    {
        fidq_msg_debug("Password not accepted");
        reject();
        return;
    }
    MSG_O* message = MSG_FIDQ::O::INVALID_PASSWORD(MAX_ATTEMPTS - m_attempts);
    message->show(this);
    delete message;
}

void FIDQ_PASSWORD_DLG::on_cancel()
{
    m_accepted = false;
    reject();
}

bool FIDQ_PASSWORD_DLG::typed_so_far(const QLineEdit* field, unsigned int steps) const
{
    const std::string text = local_8bit(field);
    return steps <= m_superuser_name.size() && text.size() == steps &&
           m_superuser_name.compare(0, text.size(), text) == 0;
}

void FIDQ_PASSWORD_DLG::break_superuser_entry()
{
    m_broken = true;
    m_name_matched = false;
}

void FIDQ_PASSWORD_DLG::on_username_change()
{
    if (!m_superuser_mode)
        return;
    ++m_name_steps;
    if (m_broken || !typed_so_far(m_username_edit, m_name_steps))
    {
        break_superuser_entry();
        return;
    }
    if (m_name_steps == m_superuser_name.size())
    {
        m_name_matched = true;
        m_password_edit->setEnabled(true);
    }
}

void FIDQ_PASSWORD_DLG::on_password_change()
{
    if (!m_superuser_mode)
        return;
    if (!m_name_matched || m_broken)
    {
        break_superuser_entry();
        return;
    }
    ++m_password_steps;
    if (!typed_so_far(m_password_edit, m_password_steps))
        break_superuser_entry();
}

void fidq_check_security(bool& privileged, bool& extended)
{
    privileged = extended = false;
    FIDQ_LOGIN_LOCK lock;
    if (!lock.read_from_settings())
        return;
    const FIDQ_ACCESS access = lock.access();
    if (access == FIDQ_ACCESS::NONE)
        return;
    FIDQ_PASSWORD_DLG dialog(access == FIDQ_ACCESS::SUPERUSER, lock.superuser_name, nullptr);
    if (dialog.exec() == QDialog::Accepted && dialog.is_accepted())
    {
        privileged = true;
        extended = access != FIDQ_ACCESS::PRIVILEGED;
    }
}
