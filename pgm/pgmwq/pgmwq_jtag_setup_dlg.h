// PGMWQ_JTAG_SETUP_DLG, the "Hardware Setup" dialog: the hardware tab and
// the JTAG server tab over one list of the JTAG client's hardware records,
// and the hardware the user chose (its persistent id and printed name),
// which the caller reads after the modal run.
//
// The records are the dialog's own copies, texts included: the tabs may
// shorten or replace a text without touching what the client owns. Records
// without a hardware name (servers that offer no cable) stand after every
// named one, so named record i is hardware table row i and box entry i + 1.
#pragma once

#include "jtaglink.h"

#include <widgets.h>

#include <deque>
#include <string>
#include <vector>

class QDialogButtonBox;
class QTabWidget;
class PGMWQ_JTAG_HARDWARE_TAB;
class PGMWQ_JTAG_SERVER_TAB;

class PGMWQ_JTAG_SETUP_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PGMWQ_JTAG_SETUP_DLG(QWidget* parent, unsigned hardware_id, const char* hardware_name);
    ~PGMWQ_JTAG_SETUP_DLG() override;

    // Reloads the records from the client; the choice stays as it is.
    void init_hardware();
    // Reloads the records and refills both tabs, under the wait cursor.
    void refresh_jtag_setup();
    // Hands a network cable's server to the server tab.
    void add_server(const std::string& server, const std::string& password, const std::string& port);
    // The chosen hardware's printed name, empty for none.
    void get_current_hardware_name(std::string* hw_name);
    // Takes over a new[] text as the chosen hardware's name (null: none).
    void set_current_hardware_name(char* name);
    // A copy of the text that lives as long as the dialog.
    const char* keep_text(const std::string& text);
    // True when the client gave record i no server: a local cable, whatever
    // text the tabs show for its server.
    bool is_local(int index) const;
    // Makes the choice none.
    void clear_choice();

    QTabWidget* m_tab_widget;
    QDialogButtonBox* m_button_box;
    PGMWQ_JTAG_HARDWARE_TAB* m_hardware_tab = nullptr;
    PGMWQ_JTAG_SERVER_TAB* m_server_tab = nullptr;
    std::vector<VJI_HARDWARE> m_hardware;
    int m_hardware_count = 0;
    int m_selected_row = -1;
    unsigned m_hardware_id;
    const char* m_initial_hardware_name;
    char* m_current_hardware_name = nullptr;

public slots:
    void tab_widget_changed(int index);

protected:
    bool event(QEvent* event) override;

private:
    void load_records();
    std::deque<std::string> m_texts;
    std::vector<bool> m_local;
};
