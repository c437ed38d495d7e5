// PGMTQ_SVF_PARSING, the parser thread of a session-log playback: reads the
// SVF file line by line, checks every command and appends each accepted one
// in assembled form to the command stream that the engine thread executes
// meanwhile (layout in pgmtq_svf_stream.h).
//
// Every checker's progress lives in its parser, so two windows may parse
// two files at once. A parser without a stream (assembled_size) only counts
// the bytes the file assembles to: the frame sizes the buffer from that
// count, since a short text such as "SDR 100000 TDI (0);" assembles to far
// more bytes than it has characters.
#pragma once

#include "filepaths.h"

#include <QList>
#include <QReadWriteLock>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <string>
#include <vector>

class QSemaphore;

// A session log is read line by line as a stream reads it: after a last
// line feed, and in an empty file, one more (empty) line comes. True when
// the file gives that line.
bool pgmtq_ends_in_line_feed(const std::string& path);
// The most bytes of a session log read (its sizes are counted in 32 bits).
constexpr uint64_t PGMTQ_MAX_SESSION_LOG_BYTES = UINT32_MAX;

class PGMTQ_SVF_PARSING : public QThread
{
    Q_OBJECT
public:
    PGMTQ_SVF_PARSING();
    ~PGMTQ_SVF_PARSING() override;

    void set_file(const FIO_PATH& file) { m_file = file; }
    // The frame's buffer pointer, its produced-bytes semaphore and its size.
    void set_stream(unsigned char** buffer, QSemaphore* semaphore, uint32_t assembly_size);
    void set_total_lines(uint32_t lines) { m_total_lines = lines; }
    void set_user_force_stop();
    void set_executor_force_stop();

    bool parse_session_log();
    uint32_t get_total_command() const { return m_total_command; }
    uint32_t get_frequency() const { return m_frequency; }
    // The bytes the file assembles to, up to its first error.
    static uint32_t assembled_size(const FIO_PATH& file);
    // The stream buffer a playback of the file needs: its lines and bytes,
    // or what it assembles to when that is more.
    static uint64_t stream_capacity(const FIO_PATH& file, uint32_t lines, uint32_t size);
    // The same count by a parser without a stream, so that the counting may
    // run off the window's thread and a user stop may end it.
    uint64_t count_stream_capacity(uint32_t lines, uint32_t size);

signals:
    void emit_parser_error();
    void emit_set_total_command(unsigned int total_command);
    void emit_update_session_log(QString text, int type);
    void emit_update_progress(QString text);

protected:
    void run() override;

private:
    bool parse_line(const std::string& raw, uint32_t line);
    bool handle_token(const std::string& token, uint32_t line);
    bool start_command(const std::string& token, uint32_t line);
    bool end_command(uint32_t line);
    bool check_token(const std::string& token);
    void reset_checkers();
    bool stopping();
    void report(const QString& text, int type);

    // The checkers: each takes one token and says whether it is accepted.
    bool checking_shift_register_syntax(bool* complete, const std::string& token);
    bool checking_end_shift_register_syntax(bool* complete, const std::string& token);
    bool checking_state_syntax(bool* complete, const std::string& token);
    bool checking_runtest_syntax(bool* complete, const std::string& token);
    bool runtest_unit(const std::string& unit);
    bool checking_frequecy_syntax(bool* complete, const std::string& token);
    bool checking_test_reset_syntax(bool* complete, const std::string& token);
    bool checking_piomap_syntax(bool* complete, const std::string& token);
    bool checking_pio_syntax(bool* complete, const std::string& token);

    // The writers: each appends its command and releases its bytes.
    bool write_command();
    uint32_t command_size() const;
    void writing_shift_register_assembly();
    void writing_state_assembly();
    void writing_runtest_assembly();
    void writing_frequency_assembly();
    void append_byte(unsigned char byte);
    void append_integer(uint32_t value);
    void append_bits(const std::vector<unsigned char>& bits, uint32_t length);
    void release_semaphore(uint32_t size);
    void hand_over();

    QReadWriteLock m_user_stop_lock;
    QReadWriteLock m_executor_stop_lock;
    bool m_stopped = false;
    bool m_user_force_stop = false;
    bool m_executor_force_stop = false;
    FIO_PATH m_file;
    unsigned char** m_stream = nullptr;
    QSemaphore* m_semaphore = nullptr;
    uint32_t m_total_lines = 0;
    uint32_t m_assembly_size = 0;
    uint32_t m_current_assembly_index = 0;
    uint32_t m_written_index = 0;
    uint32_t m_unreleased = 0;
    uint32_t m_total_command = 0;
    uint32_t m_commands_written = 0;
    uint32_t m_frequency = 0;
    uint32_t m_svf_command;
    unsigned char m_command_code = 0;
    bool m_complete = false;
    bool m_overflow = false;

    // The scan being read (SIR, SDR and the four padding commands).
    uint32_t m_active_clk = 0;
    uint32_t m_previous_length[6] = {};
    int m_stage = 0;
    unsigned m_clauses_seen = 0;
    int m_clause = -1;
    std::string m_digits;
    std::vector<unsigned char> m_data[3];

    unsigned char m_end_state = 0;
    QList<unsigned char> m_states;

    // The RUNTEST being read.
    uint32_t m_clock_count = 0;
    unsigned char m_runtest_flags = 0;
    unsigned char m_run_state = 0;
    unsigned char m_runtest_end_state = 0;
    std::string m_pending_number;
    int m_runtest_tokens = 0;
    bool m_after_sck = false;

    bool m_piomap_defined = false;
    uint32_t m_piomap_count = 0;
    QStringList m_piomap_names;
    int m_pio_direction = -1;
};
