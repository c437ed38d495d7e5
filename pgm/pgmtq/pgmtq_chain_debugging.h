// PGMTQ_CHAIN_DEBUGGING, the "JTAG Chain &Debugging" tab: one JTAG operation
// at a time (a run test in a stable state, an instruction or data scan with
// its TDI pattern and captured TDO, a move to any TAP state), checked here
// and applied by the manager; every applied operation is logged as one SVF
// line. It also opens a saved session log for playback and stops one.
//
// A scan longer than PGMTQ_MAX_PATTERN_BITS is refused like a count below
// 1: every bit costs buffer space on the GUI thread. Run tests of any
// length clock in chunks.
#pragma once

#include "filepaths.h"
#include "pgmtq.h"

#include <QWidget>

class MSG_POST;
class PGMTQ_MANAGER;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VFCQ_HEX_EDIT;

class PGMTQ_CHAIN_DEBUGGING : public QWidget
{
    Q_OBJECT
public:
    PGMTQ_CHAIN_DEBUGGING(PGMTQ_MANAGER* manager, QWidget* parent);
    ~PGMTQ_CHAIN_DEBUGGING() override;

    void common_init();
    static bool check_hexadecimal_validity(const QString& text);
    bool check_tdi_tck_validity(int count, QString* tdi, unsigned char** bits);
    static QString convert_byte_to_string(const unsigned char* bits, int count);
    void write_jtag_pattern(int command, int state, int count, const QString& tdi, const QString& tdo);
    static int chain_debugging_round_number(int value, int multiple);

    void create_actions() {}
    void create_toolbars() {}
    void create_view() {}

    // Parts the window and its tests reach.
    QComboBox* get_command_box() const { return m_command_box; }
    QComboBox* get_tap_state_box() const { return m_tap_state_box; }
    QLineEdit* get_clocks_edit() const { return m_clocks_edit; }
    VFCQ_HEX_EDIT* get_tdi_edit() const { return m_tdi_edit; }
    VFCQ_HEX_EDIT* get_tdo_edit() const { return m_tdo_edit; }
    QPushButton* get_run_button() const { return m_run_button; }
    QPushButton* get_open_button() const { return m_open_button; }
    QPushButton* get_stop_button() const { return m_stop_button; }
    int get_current_tap_state() const { return m_current_tap_state; }
    bool get_signed_extension() const { return m_signed_extension; }
    // Whether the last Run reached the chain and was logged (false until one did).
    bool last_run_applied() const { return m_applied; }

signals:
    void emit_update_session_log(MSG_POST* msg, PGMTQ_LOG_TYPE type);
    void emit_update_session_log(QString text, PGMTQ_LOG_TYPE type);
    void emit_update_tap_state(int current_state, int target_state);
    void emit_execute_session_log(FIO_PATH path);
    void emit_stop_execute_session_log();

public slots:
    void on_open_log();
    void on_run();
    void on_stop();
    void on_change_command_combobox(int index);
    void on_change_tap_state_combobox(int index);
    void set_window_modified() {}
    void update() {}
    void on_signed_extension_change(bool s);
    void update_chain_debugging(int command, int tap_state, QString clk, QString tdi, bool execute = true);
    void reset_chain_debugging();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_layout();
    void fill_tap_states(int command);
    int state_of(int command, int index) const;
    bool read_count(const QString& text, bool scan, int* count);
    void post_error(MSG_POST* msg);
    void after_chain_failure();

    QLabel* m_description;
    QPushButton* m_open_button;
    QPushButton* m_stop_button;
    QPushButton* m_run_button;
    QComboBox* m_command_box;
    QComboBox* m_tap_state_box;
    QLineEdit* m_clocks_edit;
    VFCQ_HEX_EDIT* m_tdi_edit;
    VFCQ_HEX_EDIT* m_tdo_edit;
    PGMTQ_MANAGER* m_manager;
    bool m_updating = false;
    bool m_initializing = false;
    int m_end_state_index[PGMTQ_COMMAND_OFFERED] = {};
    int m_state[PGMTQ_COMMAND_OFFERED] = {};
    int m_current_tap_state = PGMTQ_STATE_RESET;
    bool m_signed_extension = true;
    bool m_applied = false;
};
