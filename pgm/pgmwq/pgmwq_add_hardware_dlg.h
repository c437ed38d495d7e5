// PGMWQ_ADD_HARDWARE_DLG, the "Add Hardware" dialog: a cable the JTAG client
// could add (type, port and, for "MasterLancer", the baud rate), or the
// network cable "EthernetLancer" with its server, found by Auto Detect.
// It changes nothing itself: the hardware tab reads the results after an
// accepted run. The server password leaves it only towards the client.
#pragma once

#include "jtaglink.h"

#include <widgets.h>

#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

class PGMWQ_ADD_HARDWARE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit PGMWQ_ADD_HARDWARE_DLG(QWidget* parent);
    ~PGMWQ_ADD_HARDWARE_DLG() override;

    void common_init();
    int fetch_hardware_list();
    void populate_baud_combo();

    QComboBox* m_hardware_type_box;
    QComboBox* m_port_box;
    QComboBox* m_baud_rate_box;
    QComboBox* m_server_name_box;
    QLineEdit* m_server_port_edit;
    QLineEdit* m_server_password_edit;
    QPushButton* m_auto_detect_button;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    QString m_server_name;
    QString m_server_port;
    QString m_server_password;
    std::string m_hardware_type;
    std::string m_port;
    std::string m_baud_rate;
    std::vector<VJI_HARDWARE> m_potential_hardware;
    int m_potential_count = 0;

public slots:
    void reject() override;
    void on_hardware_selection_change();
    void on_auto_detect();
    void on_ok();
    void update_string();

protected:
    bool event(QEvent* event) override;

private:
    void build_layout();
    const VJI_HARDWARE* first_record(const QString& name) const;
    void show_network_fields();
    void show_local_fields(const VJI_HARDWARE& first);
    bool take_record(const VJI_HARDWARE& record);
};
