// PGMWQ_ADD_SERVER_DLG, the "Add Server" dialog: a remote JTAG server's
// name and password. The edits hold at most 40 characters, so what reaches
// the client is what the user sees; the password is masked and leaves the
// dialog only towards the client.
#pragma once

#include <widgets.h>

#include <string>

class QLineEdit;
class QPushButton;

class PGMWQ_ADD_SERVER_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit PGMWQ_ADD_SERVER_DLG(QWidget* parent);
    ~PGMWQ_ADD_SERVER_DLG() override;

    QLineEdit* m_server_edit;
    QLineEdit* m_password_edit;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    std::string m_server;
    std::string m_password;

public slots:
    void on_ok();
    void on_cancel();
    void update_string();

protected:
    bool event(QEvent* event) override;
};
