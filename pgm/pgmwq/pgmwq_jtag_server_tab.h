// PGMWQ_JTAG_SERVER_TAB, the "JTAG Settings" page of the hardware setup
// dialog: the JTAG servers of the dialog's records with their connection
// status, adding and removing remote servers, and the local server's
// remote-clients switch.
#pragma once

#include <QWidget>

#include <string>

class QPushButton;
class QTableWidget;
class PGMWQ_JTAG_SETUP_DLG;

class PGMWQ_JTAG_SERVER_TAB : public QWidget
{
    Q_OBJECT
public:
    PGMWQ_JTAG_SERVER_TAB(PGMWQ_JTAG_SETUP_DLG* setup_dlg, QWidget* parent);
    ~PGMWQ_JTAG_SERVER_TAB() override;

    void common_init();
    void refresh_server_table();
    void clear_table();
    void add_server(const std::string& server, const std::string& password, const std::string& port);

    PGMWQ_JTAG_SETUP_DLG* m_parent;
    QTableWidget* m_server_table;
    QPushButton* m_add_server_button;
    QPushButton* m_remove_server_button;
    QPushButton* m_local_server_button;

public slots:
    void on_add_server();
    void on_remove_server();
    void on_enable_local_server();
    void mouse_click();
    void mouse_double_click();

private:
    void build_layout();
    void fill();
    void add_row(const QString& server, const QString& status);
    bool is_listed(const QString& server) const;
    // Adds the server unless it is listed; false when it was.
    bool add_remote_server(const std::string& server, const std::string& password);
    void remove_server(const QString& server);
};
