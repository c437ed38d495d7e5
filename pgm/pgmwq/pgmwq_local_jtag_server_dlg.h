// PGMWQ_LOCAL_JTAG_SERVER_DLG, "Configure Local JTAG Server": whether
// remote clients may use the local JTAG server, and their password (typed
// twice, masked, handed only to the client).
#pragma once

#include <widgets.h>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PGMWQ_LOCAL_JTAG_SERVER_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit PGMWQ_LOCAL_JTAG_SERVER_DLG(QWidget* parent);
    ~PGMWQ_LOCAL_JTAG_SERVER_DLG() override;

    void common_init();

    QCheckBox* m_enable_box;
    QLabel* m_password_label;
    QLineEdit* m_password_edit;
    QLabel* m_confirm_label;
    QLineEdit* m_confirm_edit;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    std::string m_password;
    std::string m_confirm_password;

public slots:
    void on_ok();
    void on_cancel();
    void on_enable_check();
    void update_string();

protected:
    bool event(QEvent* event) override;

private:
    void enable_fields(bool enable);
};
