// The STAPL player (JEDEC JESD71 byte code, layout in pgmio_jbi_jtag.h):
// PGME_JBI_ALGORITHM runs one action of a byte-code image (jbi_execute) on
// a 32-bit operand stack and drives the whole opened chain through its own
// buffered JTAG layer, which keeps a model of the TAP state and sends the
// collected TMS/TDI bits in one vji_any_sequence only when a capture, a
// timed wait or the run's end needs them.
//
// Every offset, table entry, string, array index and bit range the byte
// code names is checked against the image or the array (status 11, or 2 for
// the header and tables), so a hostile file ends with a status, never reads
// or writes outside. A run works on its own copy of every array, so the
// element's image never changes. A failed delay or reset ends the run with
// status 25: bits sent after it would not match the model. Export lines of
// KEY_PROGRAM and KEY_CONFIGURE runs name the key, not the value.
#pragma once

#include "jtaglink.h"

#include <cstdint>
#include <functional>
#include <vector>

class PGME_PROGRAMMER;
class PGM_CHAIN_ELEMENT;

// Statuses of the player.
enum PGME_JBI_STATUS : int
{
    JBI_SUCCESS = 0,
    JBI_OUT_OF_MEMORY = 1,
    JBI_IO_ERROR = 2,
    JBI_INTEGER_OVERFLOW = 7,
    JBI_DIVIDE_BY_ZERO = 8,
    JBI_BOUNDS_ERROR = 11,
    JBI_USER_ABORT = 19,
    JBI_STACK_OVERFLOW = 20,
    JBI_ILLEGAL_OPCODE = 21,
    JBI_ACTION_NOT_FOUND = 24,
    JBI_JTAG_ERROR = 25,
};

class PGME_JBI_ALGORITHM
{
public:
    using EXPORT_CALLBACK =
        std::function<void(const char* key, const uint8_t* data, long first, long second, PGM_CHAIN_ELEMENT* element)>;

    explicit PGME_JBI_ALGORITHM(PGME_PROGRAMMER* engine, EXPORT_CALLBACK callback = {});
    virtual ~PGME_JBI_ALGORITHM();
    PGME_JBI_ALGORITHM(const PGME_JBI_ALGORITHM&) = delete;
    PGME_JBI_ALGORITHM& operator=(const PGME_JBI_ALGORITHM&) = delete;

    // ------------------------------------------------------------ interpreter
    int jbi_execute(const uint8_t* program, long program_size, uint8_t* workspace, long workspace_size,
                    const char* action, const char* const* init_list, long* error_address, int* exit_code,
                    PGM_CHAIN_ELEMENT* element);
    int jbi_export(const char* key, long value);
    void jbi_export_array(const char* key, const uint8_t* data, long first, long second, PGM_CHAIN_ELEMENT* element);
    void jbi_message(const char* text);
    // Called every ten opcodes: the progress, and false to abort the run
    // (the user's stop). Virtual so a bounded player can end endless loops.
    virtual bool jbi_yield();

    void set_export_callback(EXPORT_CALLBACK callback) { m_export = std::move(callback); }
    void set_plain_messages(bool plain) { m_plain_messages = plain; }
    // The code the program's last EXIT gave, before the version-1
    // translation, and the image's version (the driver names the code).
    void set_program_exit(int code, unsigned version) { m_program_exit = code, m_program_version = version; }
    int get_program_exit() const { return m_program_exit; }
    unsigned get_program_version() const { return m_program_version; }
    bool get_plain_messages() const { return m_plain_messages; }
    void set_open(VJI_OPEN* open) { m_open = open; }
    VJI_OPEN* get_open() const { return m_open; }
    long get_yield_count() const { return m_yield_count; }
    PGME_PROGRAMMER* engine() const { return m_engine; }

    // ------------------------------------------------------------ JTAG layer
    // Appends the moves to target and, in a stable state, cycles clocks
    // there; a long wait is sent in pieces as it goes. The status: out of
    // memory, or a piece the cable refused.
    int state(int target, long cycles);
    int jbi_goto_jtag_state(int target, long ignored);
    int jbi_do_wait_cycles(long cycles, int wait_state);
    int jbi_do_wait_microseconds(long microseconds, int wait_state);
    int jbi_set_drstop_state(int stop);
    int jbi_set_irstop_state(int stop);
    int jbi_set_dr_preamble(long count, long start, const uint8_t* data);
    int jbi_set_dr_postamble(long count, long start, const uint8_t* data);
    int jbi_set_ir_preamble(long count, long start, const uint8_t* data);
    int jbi_set_ir_postamble(long count, long start, const uint8_t* data);
    int jbi_do_drscan(long count, const uint8_t* data, long start);
    int jbi_do_irscan(long count, const uint8_t* data, long start);
    int jbi_swap_dr(long count, const uint8_t* in_data, long in_start, uint8_t* out_data, long out_start);
    int jbi_swap_ir(long count, const uint8_t* in_data, long in_start, uint8_t* out_data, long out_start);
    int jtag_drscan(long count, const uint8_t* data, uint8_t* capture);
    int jtag_irscan(long count, const uint8_t* data, uint8_t* capture);
    int jtag_xrscan(int shift_state, long count, const uint8_t* data, uint8_t* capture);
    int jbi_flush(uint8_t* capture);
    int check_memory(long bits);
    int jbi_jtag_reset_idle();
    // The chain's ID codes as Test-Logic-Reset leaves them, the device at
    // the TDI end first; one that holds BYPASS instead reads 0.
    int read_reset_idcodes(unsigned devices, std::vector<uint32_t>& codes);
    // The reset's status: a run does not go on after a failed reset.
    int jbi_init_jtag();
    void jbi_free_jtag_padding_buffers();
    bool jtag_io(bool tms, bool tdi, bool read_tdo);

    // The layer's model, for tests and the interpreter.
    int get_current_state() const { return m_current_state; }
    long get_pending_bits() const { return m_pending; }
    const std::vector<uint8_t>& get_tms_buffer() const { return m_tms; }
    const std::vector<uint8_t>& get_tdi_buffer() const { return m_tdi; }

    // The next step's TMS from a state toward a target, and the next state.
    static bool tms_toward(int from, int target);
    static int next_state(int from, bool tms);

protected:
    // Every TCK the layer clocks goes through here (vji_any_sequence on the
    // opened device); tests see the calls by overriding it.
    virtual VJI_ERROR any_sequence(unsigned clocks, const uint8_t* tdi, const uint8_t* tms, uint8_t* tdo);

private:
    struct PADDING
    {
        long length = 0;
        std::vector<uint8_t> bits;
    };
    void append(bool tms, bool tdi);
    int set_padding(PADDING& padding, long count, long start, const uint8_t* data);
    int padded_scan(bool instruction, long count, const uint8_t* in_data, long in_start, uint8_t* out_data,
                    long out_start);

    PGME_PROGRAMMER* m_engine;
    EXPORT_CALLBACK m_export;
    bool m_plain_messages = false;
    int m_program_exit = 0;
    unsigned m_program_version = 1;
    VJI_OPEN* m_open = nullptr;
    long m_yield_count = 0;
    unsigned m_last_percent = 0;
    // Export lines name only the key while a key action runs.
    bool m_key_action = false;

    int m_current_state = 3;
    int m_drstop_state = 1;
    int m_irstop_state = 1;
    PADDING m_dr_preamble, m_dr_postamble, m_ir_preamble, m_ir_postamble;
    std::vector<uint8_t> m_dr_buffer, m_ir_buffer;
    long m_pending = 0;
    long m_capacity = 8192;
    std::vector<uint8_t> m_tms, m_tdi;
};
