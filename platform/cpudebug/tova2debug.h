// TOVA2DEBUG: run control, registers and memory of a soft CPU through its
// debug core, and its debug unit: breakpoints, watchpoints, performance
// counters, the trace unit and a walk of an RTOS's thread list. Memory goes
// through the debug core's bus master; registers 0 to 31 are the general
// registers, 32 the program counter, 33 to 48 control registers (some
// missing: get_regid gives 255), 49 the running thread's raw id as the
// thread-list layout (setup_tlist_parms) finds it in target memory.
#pragma once

#include "tova2oci.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VDI {
// A breakpoint or watchpoint as the GDB server asks for it.
struct BREAKPOINT
{
    enum : uint32_t { KIND_BREAK = 1, KIND_WRITE = 16, KIND_READ = 32, KIND_ACCESS = 48 };
    uint32_t kind = KIND_BREAK;
    uint32_t address = 0;
    uint32_t length = 0;
    uint32_t value = 0;
    uint32_t mask = 0;      // 0: any value
    uint32_t states = ~0u;  // handed on as they are
    uint32_t actions = 1;
    bool operator==(const BREAKPOINT&) const = default;
};
}  // namespace VDI

// One thread control block found by get_tlist.
struct TOVA2_TLIST_ENTRY
{
    uint32_t id = 0;  // raw, as stored in the block
    uint32_t sp = 0;
    uint32_t fp = 0;
    uint32_t pc = 0;
};

class TOVA2DEBUG : public TOVA2OCI
{
public:
    TOVA2DEBUG(const char* cable, int device, int instance);
    ~TOVA2DEBUG() override;

    // Finds the debug core on the cable, device and instance given at
    // construction: 0 opened, -10 cable or processor not found or not
    // unique (the JTAG error says which: 1 several cables, 37 no such cable,
    // 256 no such processor, 257 several processors), -6 another
    // application holds the target, other values for other JTAG trouble.
    int open_internal(const char* claim, int* jtag_error, bool quiet);
    // The GDB server's open: a new connection to the debug core on the
    // cable, device and instance (-1 any), with open_internal's results;
    // "other" results carry the JTAG client's error (86 cable not plugged
    // in, 87 a chain that does not read). The connection is set only on 0.
    // The internal flag is the --internal-tova2 of the server (no effect on
    // this debug core).
    static int open(const char* cable, int device, int instance, std::unique_ptr<TOVA2DEBUG>& connection,
                    int* jtag_error, bool internal);

    virtual int setup();
    // 0 paused; -4 when the processor does not respond; -1 link trouble.
    virtual int enter_debug_mode();
    virtual int leave_debug_mode();
    virtual int reset_and_enter_debug_mode();
    virtual bool debug_mode();
    // Whether paused, as debug_mode; false when the state cannot be read
    // (the target does not answer).
    bool read_debug_mode(bool& paused);
    // TOVA2_STOP, or -1 when it cannot be read.
    virtual int get_stop_reason();
    // One instruction; 0 done. The flag asks to run with interrupts off
    // (this core has none).
    virtual int single_step(bool interrupts_off);
    // The register's id, or 255 when the processor has none.
    virtual int get_regid(int number, int kind);
    // Registers of 32 bits; 0 done, -1 failed.
    virtual int read_register(int regid, uint32_t& value, int bits);
    virtual int write_register(int regid, uint32_t value, int bits);
    virtual int init_cpu_cache();
    // 0 done with count = length; -1 failed (count = 0).
    virtual int read_memory(uint32_t address, unsigned char* buffer, uint32_t length,
                            uint32_t& count, int flags);
    virtual int write_memory(uint32_t address, const unsigned char* data, uint32_t length,
                             int flags);
    // The same read through a copy of the memory kept while the processor
    // stays stopped: lines of 64 bytes, read once. Writes through this
    // object update the copy; leaving debug mode, a reset and
    // init_cpu_cache drop it. A line that cannot be read whole (the end of
    // a memory) is read as asked, uncached. 0 done, -1 failed.
    int read_memory_cached(uint32_t address, unsigned char* buffer, uint32_t length);
    // 0 when the memory could be read, with matches set when it holds the
    // data; -1 when it could not be read.
    virtual int verify_memory(uint32_t address, const unsigned char* data, uint32_t length, bool& matches);
    // Breakpoints and watchpoints. enable gives the new one's id (above 0),
    // or 0 when it cannot be set: a software breakpoint (hardware false, kind
    // KIND_BREAK) writes the break instruction over the word at its address
    // and puts the word back when disabled; the others take a slot of the
    // debug unit. find gives the id of an enabled one equal to the record,
    // or 0. disable returns 0 when done.
    virtual int enable_breakpoint(const VDI::BREAKPOINT& breakpoint, bool hardware);
    virtual int find_breakpoint(const VDI::BREAKPOINT& breakpoint);
    virtual int disable_breakpoint(int id);
    virtual int disable_all_breakpoints();
    // How many breakpoints of each kind can be set.
    uint32_t get_swbreak_count() const;
    uint32_t get_hwbreak_count();
    uint32_t get_hwwatch_count();

    // Performance counters: events 3 to 17 (3 cycles, 4 instructions).
    uint32_t get_pm_count();
    int setup_pm(uint32_t counter, uint32_t event);
    // All ones after an overflow or a failed read.
    uint64_t read_pm(uint32_t counter);

    // Trace unit: the status (0 without a trace unit), its flags, and the
    // recorded frames of 36 bits.
    uint32_t get_tracestatus();
    int set_tracestatus(uint32_t status);
    int clear_tracedata();
    uint32_t get_tracecount();
    // Frames from first on, as many as count and the buffer allow; the
    // number delivered.
    uint32_t get_tracedata(uint32_t first, uint32_t count, uint64_t* frames);

    // The layout of a thread list (setup_tlist_parms): the address of the
    // current-thread pointer, the offsets of next, id, sp, fp and pc in a
    // control block (fp and pc with 0x1000000 added: from the saved stack
    // pointer), the memory limit (0: none; blocks at or above it end the
    // walk) and the flags (0x80000000: a list that comes back to its first
    // block ends there). get_tlist walks from the list address (indirect:
    // the word there points to the first block); a null or misaligned
    // pointer ends it, and so do 4096 blocks.
    int setup_tlist_parms(uint32_t current_address, const uint32_t* offsets, int count, uint32_t memory_limit,
                          uint32_t flags);
    int get_tlist(uint32_t list_address, bool indirect, std::vector<TOVA2_TLIST_ENTRY>& entries);
    // The two values of the processor description for the GDB server's
    // "tova2.info" query: the debug core's version and its debug memory words.
    void get_cpu_description(uint32_t& first, uint32_t& second) const;

    // Test hook: replaces how connections are opened for the whole process
    // (null restores the hub-backed link); returns the one before.
    static TOVA2_LINK_FACTORY set_link_factory(TOVA2_LINK_FACTORY factory);

protected:
    int request_debug_mode(bool reset);

private:
    struct SET_BREAKPOINT
    {
        int id;
        VDI::BREAKPOINT record;
        bool hardware;
        int slot;            // debug-unit slot, -1 for a software one
        uint32_t saved = 0;  // the word a software breakpoint replaced
    };
    struct TLIST_LAYOUT
    {
        bool set = false;
        uint32_t current = 0;
        uint32_t offsets[5] = {};
        uint32_t limit = 0;
        uint32_t flags = 0;
    };
    bool dcr_read(uint32_t n, uint32_t& value);
    bool dcr_write(uint32_t n, uint32_t value);
    uint32_t unit_count(unsigned shift);
    int free_slot(bool watch);
    bool read_word(uint32_t address, uint32_t& value);
    void target_bytes(uint32_t value, unsigned char* bytes) const;
    bool current_thread_id(uint32_t& value);
    bool read_block(uint32_t block, TOVA2_TLIST_ENTRY& entry);
    bool release(const SET_BREAKPOINT& set);
    bool plant_break(uint32_t address, uint32_t& saved);
    // A software breakpoint under the PC is taken out for one step, so the
    // processor leaves it instead of stopping on it again; stepped tells
    // whether that step was made. 0 done.
    int step_over_software_breakpoint(bool& stepped);

    static constexpr uint32_t CACHE_LINE = 64;
    // The line's bytes, read on first use; null when it cannot be read.
    const unsigned char* cached_line(uint32_t line_address);

    TOVA2_LINK_REQUEST m_request;
    std::vector<SET_BREAKPOINT> m_breakpoints;
    int m_next_breakpoint_id = 1;
    TLIST_LAYOUT m_tlist;
    std::map<uint32_t, std::array<unsigned char, CACHE_LINE>> m_cache;
};
