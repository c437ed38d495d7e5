// PGMTQ_SVF_ENGINE, the engine thread of a session-log playback: executes
// the assembled command stream (pgmtq_svf_stream.h) on the chain that the
// manager opened whole, through raw TMS/TDI sequences only. It keeps the TAP
// state itself, pads every scan with the header and trailer registers,
// compares captured TDO under MASK and collects short sequences into one
// transfer of at most PGMTQ_SVF_QUEUE_BITS bits.
//
// It waits in the produced-bytes semaphore for every byte it needs and in
// the frequency semaphore while the GUI thread changes the TCK frequency;
// wake() frees it from either wait when the playback is stopped.
#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

class QSemaphore;
struct VJI_OPEN;

constexpr uint32_t PGMTQ_SVF_QUEUE_BITS = 16383;

// Results of a frequency change, as the frame's slot gives them.
enum PGMTQ_SET_FREQ_STATUS : uint32_t
{
    PGMTQ_SET_FREQ_SUCCESS = 0,
    PGMTQ_SET_FREQ_NO_CONTROL = 1,
    PGMTQ_SET_FREQ_NOT_SUPPORTED = 2,
    PGMTQ_SET_FREQ_OUT_OF_RANGE = 3,
    PGMTQ_SET_FREQ_FAILURE = 5,
    PGMTQ_SET_FREQ_UNKNOWN = 6
};

class PGMTQ_SVF_ENGINE : public QThread
{
    Q_OBJECT
public:
    PGMTQ_SVF_ENGINE();
    ~PGMTQ_SVF_ENGINE() override;

    void set_chain(VJI_OPEN* chain) { m_chain = chain; }
    void set_stream(const unsigned char* buffer, QSemaphore* produced, QSemaphore* frequency);
    void set_flush_on_read(bool flush) { m_flush_on_read = flush; }
    void set_total_command(unsigned int total) { m_total_command = total; }
    void set_freq_setting_status(uint32_t status) { m_freq_setting_status = status; }
    // The TAP state the run left the chain in (read once the run has ended).
    int tap_state() const { return m_current; }
    // The parser failed: the engine ends as stopped unless the stream was whole.
    void set_parser_force_stop();
    void set_user_force_stop();

    bool execute_session_log();

signals:
    void emit_executor_error();
    void emit_executor_done();
    void emit_update_session_log(QString text, int type);
    void emit_update_progress(QString text);
    void emit_set_freq_khz(int freq);

protected:
    void run() override;

private:
    struct SHIFT_REGISTER
    {
        uint32_t length = 0;
        std::vector<unsigned char> tdi, tdo, mask;
        bool has_tdo = false;
        bool has_mask = false;
    };

    // Frees a wait in either semaphore; counted so that the end check
    // knows the units that are no stream bytes.
    void wake();
    bool take(uint32_t bytes);
    bool get_byte(unsigned char* value);
    bool get_integer(uint32_t* value);
    bool get_array(std::vector<unsigned char>* array, uint32_t bits);
    bool should_stop() const;

    bool execute_record(unsigned char code, bool* end);
    bool execute_runtest();
    bool execute_scan(unsigned char code);
    bool execute_state();
    bool execute_frequency();
    bool react_to_frequency(uint32_t hz);
    bool get_shift_info(unsigned char code, SHIFT_REGISTER* reg, bool padding);
    bool check_end();
    bool move_to(unsigned char state);
    bool send_register(const SHIFT_REGISTER& reg, bool last_tms);

    bool create_sys_vji(uint32_t bits, const unsigned char* tdi, const unsigned char* tms, const unsigned char* tdo,
                        const unsigned char* mask, bool compare);
    bool send_direct(uint32_t bits, const unsigned char* tdi, const unsigned char* tms, const unsigned char* tdo,
                     const unsigned char* mask, bool compare);
    bool send_sys_vji();
    void warn(const QString& text, int type);

    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_parser_force_stop{false};
    std::atomic<bool> m_user_force_stop{false};
    std::atomic<int> m_wake_units{0};
    VJI_OPEN* m_chain = nullptr;
    const unsigned char* m_stream = nullptr;
    QSemaphore* m_produced = nullptr;
    QSemaphore* m_frequency = nullptr;
    std::atomic<unsigned int> m_total_command{0};
    std::vector<unsigned char> m_tdi_queue, m_tdo_queue, m_mask_queue, m_tms_queue;
    uint32_t m_queued = 0;
    bool m_compare_pending = false;
    bool m_flush_on_read = false;
    std::atomic<uint32_t> m_freq_setting_status;

    // One run's state.
    unsigned char m_current = 0;
    unsigned char m_endir = 1;
    unsigned char m_enddr = 1;
    unsigned char m_run_state = 1;
    unsigned char m_end_state = 1;
    SHIFT_REGISTER m_registers[6];
    uint32_t m_records = 0;
    uint32_t m_index = 0;
};
