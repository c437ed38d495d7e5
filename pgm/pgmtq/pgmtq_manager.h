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

#include <atomic>
#include <string>
#include <vector>

class PGME_PROGRAMMER;
class PGMTQ_SESSION_LOG;
class PGMTQ_DEVICE_CHAIN;
struct PGMTQ_DEBUG_DEVICE;

typedef uint32_t DWORD;

// Names raw identification codes from the device database: a new array of
// count records, owned by the caller (delete[]). Codes no record matches are
// registered as user devices "UNKNOWN_<code>" (mask 0xDEADBEEF).
VJI_DEVICE* find_vji_device_from_id(unsigned count, DWORD* ids);
// The name of a user-known device that shares the code with others (a name
// holding "/" or "|"); false when the JTAG server knows none.
bool check_shared_jtag_id_device_name(DWORD device_id, std::string& name);

// The USERCODE words of request_usercode for a chain of count devices:
// count codes, then one unread flag per device and one for the whole
// request (bit count) in (count / 32 + 1) words, bit i in word count + i / 32.
// For chains of fewer than 32 devices this is the one status word.
unsigned pgmtq_usercode_words(unsigned count);
bool pgmtq_usercode_unread(const DWORD* usercodes, unsigned count, unsigned device);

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

    // "Test JTAG Chain": the devices found (owned by the caller) or null.
    VJI_DEVICE* scan_chain(PGMTQ_CHAIN_ERROR& error, unsigned& count);
    // The raw analysis of the whole chain through TMS/TDI sequences.
    PGMTQ_CHAIN_ERROR check_chain_integrity(unsigned* count, VJI_DEVICE** devices);
    // IDCODE rounds against the server's list: 0, 4, 6 or 7.
    PGMTQ_CHAIN_ERROR check_chain_idcode(unsigned count, const VJI_DEVICE* devices, int rounds, int* performed);
    // Names the devices and tells CPLDs sharing an IDCODE apart by their silicon id.
    void check_brelk_device(unsigned count, VJI_DEVICE* devices, QString* names, bool skip);

    // The signal debugger: the supported devices of a fresh chain scan and
    // the count of the chain's devices that count; one sample of every
    // watched pin, each pin keeping at most depth samples.
    DWORD get_signal_debugging_devices(std::vector<PGMTQ_DEBUG_DEVICE*>& devices);
    bool get_signal_debugging(std::vector<PGMTQ_DEBUG_DEVICE*>& devices, DWORD count, DWORD depth);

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
    // usercodes points to pgmtq_usercode_words(count) words, zeroed by the caller.
    void request_usercode(int count, VJI_DEVICE* devices, DWORD** usercodes);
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
    // Raw sequences on the opened chain for the analysis and the rounds.
    bool reset_to_shift_dr();
    bool shift(unsigned bits, bool tdi_ones, uint32_t* captured);
    PGMTQ_CHAIN_ERROR second_pass(const std::vector<uint32_t>& codes, unsigned* count, VJI_DEVICE** devices);
    void read_usercodes(unsigned count, VJI_DEVICE* devices, DWORD* usercodes);
    void report_chain(PGMTQ_CHAIN_ERROR error, unsigned count, VJI_DEVICE* devices, QString* names);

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
    // Set on the GUI thread, read between IDCODE rounds on the test's thread.
    std::atomic<bool> m_idcode_user_stop{false};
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
