// PGMTQ_MANAGER, the chain test window's one access to the JTAG hardware:
// it selects the cable (also on an engine object of its own), reads the
// chain's device list, opens the whole chain as one device for raw TMS/TDI
// sequences, locks and releases it, sets the JTAG clock of network cables
// and applies the chain debugging tab's patterns (pgmtq_manager_pattern.cpp).
//
// The cable is found again by its name before every chain operation, so a
// cable that left the hardware list is noticed at the next one. Every
// failing path after a lock releases it, so another process can take the
// chain at once.
#pragma once

#include "jtaglink.h"
#include "pgm_chain_element.h"
#include "pgmtq.h"

#include <QObject>
#include <QString>

#include <string>

class PGME_PROGRAMMER;
class PGMTQ_SESSION_LOG;
class PGMTQ_DEVICE_CHAIN;

typedef uint32_t DWORD;

// Statuses of set_lancer_freq_khz.
enum : int
{
    PGMTQ_FREQ_DONE = 0,
    PGMTQ_FREQ_NOT_SUPPORTED = 2,
    PGMTQ_FREQ_OUT_OF_RANGE = 3,
    PGMTQ_FREQ_FAILED = 5
};

// Results of apply_jtag_pattern.
enum : int
{
    PGMTQ_PATTERN_APPLIED = 0,
    PGMTQ_PATTERN_NO_TRANSITION = 1,
    PGMTQ_PATTERN_NO_CHAIN = 2,
    PGMTQ_PATTERN_SEQUENCE_FAILED = 3
};

// The longest scan the debugging tab takes: each bit costs a bit of three
// buffers on the GUI thread.
constexpr int PGMTQ_MAX_PATTERN_BITS = 1 << 24;
// Long run tests are clocked in pieces of this many cycles.
constexpr unsigned PGMTQ_RUNTEST_CHUNK = 8388608;

class PGMTQ_MANAGER : public QObject
{
    Q_OBJECT
public:
    PGMTQ_MANAGER(PGMTQ_SESSION_LOG* session_log, PGMTQ_DEVICE_CHAIN* device_chain);
    ~PGMTQ_MANAGER() override;

    bool set_vji_hardware(unsigned id);
    bool set_sld_hardware(unsigned id);
    VJI_HARDWARE* get_vji_hardware();
    static unsigned get_hardware_pid();
    VJI_DEVICE* request_hardware(VJI_HARDWARE* hardware, unsigned* count, VJI_ERROR* error);
    VJI_ERROR auto_detect(unsigned* count, VJI_DEVICE** devices);
    VJI_ERROR initialize_chain(int freq_khz);
    int set_lancer_freq_khz(unsigned freq_khz);
    bool is_valid_mode(PGM_PROGRAMMING_MODE mode) const;
    void set_valid_mode() {}
    static int manager_round_number(int value, int multiple);

    // The move between two states from tap_transition_tables.h.
    static void calculate_transition_param(unsigned char* tms, unsigned int* tck, int from, int to);
    int apply_jtag_pattern(int command, int state, int count, unsigned char* tdi, unsigned char** tdo);
    QString generate_global_padding_message(const QString& name, int count);
    static QString convert_byte_to_string(const unsigned char* bits, int count);
    static void preset_byte_data(unsigned char** bits, int count);

    const std::string& get_current_hardware() const { return m_current_hardware; }
    bool is_hardware_set() const { return m_hardware_set; }
    bool is_chain_open() const { return m_chain_open; }
    bool is_frequency_set() const { return m_frequency_set; }
    void clear_frequency_set() { m_frequency_set = false; }
    // The whole chain as initialize_chain opened it; null while closed.
    VJI_OPEN* get_opened_chain() const { return m_opened; }
    // The next pattern logs its ENDIR and ENDDR lines again.
    void rewrite_end_states()
    {
        m_endir_changed = true;
        m_enddr_changed = true;
    }
    int get_current_tap_state() const { return m_current_tap_state; }
    unsigned get_selected_id() const { return m_selected_id; }
    void set_idcode_user_stop(bool stop) { m_idcode_user_stop = stop; }
    bool get_idcode_user_stop() const { return m_idcode_user_stop; }

    // The pattern layer's end states (SVF names) and flags.
    void set_end_ir(const QString& state);
    void set_end_dr(const QString& state);

    PGME_PROGRAMMER* m_programmer = nullptr;

signals:
    void emit_update_session_log(QString text, PGMTQ_LOG_TYPE type);
    void emit_update_session_log(QString text);
    void emit_reset_chain_debugging();
    void emit_update_close_chain_action(bool e);
    void emit_update_jtag_setup_action(bool e);
    void emit_disable_all_widget_except_stop(uchar idcode);
    void emit_restore_all_widget();

public slots:
    void blank_session_log();
    void update_global_padding(int header_ir, int header_dr, int trailer_ir, int trailer_dr);
    VJI_ERROR close_chain();
    void on_jtag_setup();

private:
    // The cable runs a clock of its user's (its frequency control is on).
    bool cable_clock_set();
    VJI_DEVICE* add_dummy_positions(VJI_DEVICE* list, unsigned* count);
    void write_setting_lines(int command);
    int move_to(int state, unsigned char* tdo);
    int run_test(int state, int count);
    int scan(int command, int state, int count, const unsigned char* tdi, unsigned char** tdo);

    PGMTQ_SESSION_LOG* m_session_log;
    PGMTQ_DEVICE_CHAIN* m_device_chain;
    bool m_internal_scan = false;
    bool m_log_all = true;
    bool m_padding_changed = false;
    bool m_enddr_changed = true;
    bool m_endir_changed = true;
    QString m_endir = QStringLiteral("IDLE");
    QString m_enddr = QStringLiteral("IDLE");
    int m_trailer_ir = 0;
    int m_header_ir = 0;
    int m_trailer_dr = 0;
    int m_header_dr = 0;
    int m_current_tap_state = PGMTQ_STATE_RESET;
    bool m_idcode_user_stop = false;
    bool m_chain_open = false;
    VJI_HARDWARE m_hardware = {};
    VJI_OPEN* m_opened = nullptr;
    std::string m_current_hardware;
    char* m_hardware_name = nullptr;
    bool m_hardware_set = false;
    char* m_sld_hardware_name = nullptr;
    unsigned m_selected_id = 0;
    bool m_frequency_set = false;
};
