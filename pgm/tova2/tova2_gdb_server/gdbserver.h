// GDBSERVER: the GDB remote-protocol server of tova2-gdb-server. It waits
// for GDB on the listening socket, serves any number of links (GDBLINK),
// carries out each packet on the processor through TOVA2DEBUG, reports
// stops and serves host calls, and knows an RTOS's threads (THREAD_VARS).
// Single-threaded: one loop serves every link; Ctrl-C is the soft-CPU
// tools' quit flag (tova2::control_c_received).
//
// Waiting: on the real clock the loop waits in select; on the virtual
// clock of the tests it polls and lets the time-outs pass on that clock,
// so a count-down or a running processor costs no real time.
#pragma once

#include "gdblink.h"
#include "thread_vars.h"
#include "tova2debug.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class GDBSERVER
{
public:
    static constexpr int REGISTERS = 49;
    static constexpr size_t FRAME_ROOM = 1100;

    GDBSERVER(TOVA2DEBUG* debug, int listen_socket, bool show_protocol, int timeout_seconds);
    ~GDBSERVER();

    // Serves until GDB ends it; 0, or -1 when the processor did not stop
    // for a Ctrl-C, which ends serving with it running.
    int protocol();
    void process_packet(GDBLINK* link, char* payload, size_t length);
    // Frames the payload that the caller wrote at frame + 2 up to end.
    bool send_response(GDBLINK* link, char* frame, char* end, size_t room, bool skip_ack);
    void handle_accept();

    // Thread awareness (thread_vars.h).
    void set_thread_vars(const char* text, size_t length);
    void thread_setup();
    void thread_refresh_current();
    void thread_refresh_list();
    size_t thread_list(char* buffer, size_t room, uint32_t& cursor);
    struct THREAD_STATE
    {
        uint32_t id = 0, sp = 0, fp = 0, pc = 0;
    };
    const THREAD_STATE* thread_find(uint32_t id);
    size_t thread_extra_info(char* buffer, size_t room, uint32_t id);
    size_t symbol_lookup(char* buffer, size_t room, const char* text);

    // Stop replies and host calls.
    size_t last_signal(char* buffer, size_t room, GDBLINK* link);
    void check_for_debug_mode(GDBLINK* link);

    bool thread_support() const { return m_thread_support; }
    uint32_t current_thread() const { return m_current_thread; }

private:
    // A register the processor has not (missing), or one it did not give.
    enum class REGISTER_READ { VALUE, MISSING, FAILED };
    REGISTER_READ read_register(int number, uint32_t thread, uint32_t& value);
    size_t read_registers(char* buffer, size_t room, GDBLINK* link);
    bool write_registers(const char* text);
    bool breakpoint_command(bool insert, const char* text);
    size_t trace_access(char* buffer, size_t room, const char* text);
    size_t trace_read(char* buffer, size_t room, const char* text);
    size_t query(char* buffer, size_t room, GDBLINK* link, const char* text);
    size_t carry_out(char* buffer, size_t room, GDBLINK* link, char* payload, size_t length);
    size_t memory_read(char* buffer, size_t room, const char* text);
    size_t memory_write(char* buffer, const char* text, size_t length);
    size_t binary_write(char* buffer, const char* text, size_t length);
    size_t register_command(char* buffer, size_t room, GDBLINK* link, const char* text, bool write);
    size_t thread_command(char* buffer, const char* text);
    size_t resume(char* buffer, size_t room, GDBLINK* link, const char* text, bool step);
    bool file_io_reply(const char* text, std::string& resume_with);
    size_t host_call(char* buffer, size_t room, GDBLINK* link, bool& handled);
    size_t stop_reply(char* buffer, size_t room);
    void wait_for_sockets();
    // The time-out count-down while no link exists; false when serving ends.
    bool countdown();
    void reset_threads();
    uint32_t target_order(uint32_t value) const;
    bool send_text(GDBLINK* link, const std::string& payload, bool skip_ack);

    TOVA2DEBUG* m_debug;
    int m_listen;
    bool m_show_protocol;
    int m_timeout;
    bool m_countdown_shown = false;
    std::list<std::unique_ptr<GDBLINK>> m_links;
    GDBLINK* m_primary = nullptr;
    GDBLINK* m_waiting = nullptr;
    std::string m_last_resume = "?";
    bool m_resumed = false;
    bool m_finished = false;
    bool m_pause_failed = false;  // a Ctrl-C the processor did not stop for
    bool m_host_calls = false;
    bool m_fileio_pending = false;  // a File-I/O request awaits GDB's 'F'

    uint32_t m_current_thread = 0;
    bool m_thread_described = false;
    bool m_thread_support = false;
    bool m_thread_list_built = false;
    std::vector<THREAD_STATE> m_threads;
    THREAD_VARS m_vars;
    std::string m_symbol_asked;
    unsigned long m_connect_deadline = 0;
};

// Handles the processor's stop: 5 for the program's exit trap (writing the
// profile when the exit carries one), 1 for any other stop.
int gdbserver_handle_stop(TOVA2DEBUG* debug);
