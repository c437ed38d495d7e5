// PGMWQ_JTAG_HARDWARE_TAB, the "Hardware Settings" page of the hardware
// setup dialog: the dialog's records as a table and a box of choices, the
// chosen cable's JTAG clock and auto-adjust switch, and adding and removing
// cables. The choice lands in the setup dialog.
#pragma once

#include "jtaglink.h"

#include <QWidget>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class PGMWQ_JTAG_SETUP_DLG;

class PGMWQ_JTAG_HARDWARE_TAB : public QWidget
{
    Q_OBJECT
public:
    PGMWQ_JTAG_HARDWARE_TAB(PGMWQ_JTAG_SETUP_DLG* setup_dlg, QWidget* parent);
    ~PGMWQ_JTAG_HARDWARE_TAB() override;

    void common_init();
    void clear_table();
    void refresh_hardware_table();

    PGMWQ_JTAG_SETUP_DLG* m_parent;
    QPushButton* m_add_button;
    QComboBox* m_hardware_box;
    QLineEdit* m_frequency_edit;
    QTableWidget* m_hardware_table;
    QPushButton* m_remove_button;
    bool m_removing = false;
    QCheckBox* m_auto_adjust_box;

public slots:
    void on_add_hardware();
    void on_remove_hardware();
    void on_select_hardware();
    void on_select_frequency();
    void mouse_click();
    void mouse_double_click();
    void update_parant_hw_name_selected_property(VJI_CHAIN* vji_chain_id);
    void change_hardware_frequency(VJI_HARDWARE* hardware, int row);
    void on_auto_adjust_check();

private:
    void build_layout();
    void connect_controls();
    // Fills table and box from the setup dialog's records.
    void fill();
    QString entry_text(const VJI_HARDWARE& record, int index) const;
    // The record of the box's current entry, null for "No Hardware" or none.
    VJI_HARDWARE* current_record();
    void select_entry(const QString& text);
    void clear_clock_fields();
    // A parameter read and written back: its value, and whether the write took.
    std::optional<unsigned> probe(VJI_CHAIN* chain, const char* name, bool& writable);
    void add_network_cable(const std::string& type, const std::string& port, const QString& server,
                           const QString& password);
    void add_local_cable(const std::string& type, std::string port, const std::string& baud);
};
