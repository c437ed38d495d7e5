// FIDQ_PASSWORD_DLG: the privileged-mode login. The user types a user name,
// asks for a one-time password ("Request Password", mailed to the user at
// the site's mail domain) and types it within 90 seconds; five failures
// reject the dialog. In superuser mode the superuser name typed one
// character at a time, first as user name and then as password, also lets
// the user in; any correction breaks that for the dialog's life.
//
// A one-time password is eight upper-case hexadecimal digits of a word
// made from the time stamp (seconds modulo 2^20), a random nibble, the user
// name and the site's lock (FIDQ_LOGIN_LOCK, read when the dialog is built).
#pragma once

#include "fidq_login_lock.h"
#include "widgets.h"

#include <string>

class QLineEdit;
class QPushButton;

class FIDQ_PASSWORD_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    FIDQ_PASSWORD_DLG(bool superuser_mode, const std::string& superuser_name, QWidget* parent = nullptr);
    ~FIDQ_PASSWORD_DLG() override;

    bool is_accepted() const { return m_accepted; }

    std::string get_password(const std::string& user) const;
    bool check_password(const std::string& user, const std::string& password, unsigned int& stamp) const;
    static void integrate_username(unsigned char* bytes, const std::string& text, unsigned short modulus);
    static unsigned short calculate_crc16(const unsigned char* data, unsigned int bit_count,
                                          unsigned short polynomial);

public slots:
    void on_enable_button();
    void on_password();
    void on_ok();
    void on_cancel();
    void on_username_change();
    void on_password_change();

private:
    void build_layout();
    void connect_guarded();
    // The superuser typing watch over one field: false breaks the entry.
    bool typed_so_far(const QLineEdit* field, unsigned int steps) const;
    void break_superuser_entry();
    void send_password_mail(const std::string& user, const std::string& password) const;
    bool accept_password(const std::string& user, const std::string& password);

    QLineEdit* m_username_edit = nullptr;
    QLineEdit* m_password_edit = nullptr;
    QPushButton* m_request_button = nullptr;
    QPushButton* m_ok_button = nullptr;
    QPushButton* m_cancel_button = nullptr;
    bool m_accepted = false;
    bool m_requested = false;
    int m_attempts = 0;
    bool m_superuser_mode;
    std::string m_superuser_name;
    bool m_name_matched = false;
    bool m_broken = false;
    unsigned int m_name_steps = 0;
    unsigned int m_password_steps = 0;
    FIDQ_LOGIN_LOCK m_lock;
};

// The privileged-mode login as the frame runs it: reads the lock, runs the
// dialog when the access setting grants a login, and sets both flags only
// on success (extended for the full value and its 23-character form).
void fidq_check_security(bool& privileged, bool& extended);
