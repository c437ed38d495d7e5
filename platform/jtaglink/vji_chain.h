// One cable of the hardware list and its chain, as the client sees it (the
// opaque VJI_CHAIN): the simulated board, what the server knows of the
// chain, the process's hold on the board lock, the queue of planned work,
// the instructions the client last loaded, and the scan planning that pads
// device-handle scans with BYPASS.
#pragma once

#include "jtaglink.h"
#include "jtaglink_cable_mutex.h"
#include "jtaglink_kept_plans.h"
#include "jtaglink_open_registry.h"
#include "jtaglink_scan.h"
#include "jtaglink_sequence_plan.h"
#include "jtaglink_server_state.h"
#include "sim_bit_sink.h"
#include "sim_bit_source.h"
#include "sim_board.h"
#include "sim_scan_batch.h"
#include "vji_open.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <vector>

struct VJI_CHAIN
{
    VJI_CHAIN(std::unique_ptr<SIM_BOARD> board, unsigned persistent_id);
    ~VJI_CHAIN();
    VJI_CHAIN(const VJI_CHAIN&) = delete;
    VJI_CHAIN& operator=(const VJI_CHAIN&) = delete;

    SIM_BOARD& board() { return *m_board; }
    const SIM_BOARD& board() const { return *m_board; }
    unsigned persistent_id() const { return m_persistent_id; }
    // Renumbered when the hardware list is read again (under the client's lock).
    void set_persistent_id(unsigned id) { m_persistent_id = id; }
    std::string print_name() const;
    void fill_record(VJI_HARDWARE& hardware) const;
    // A cable of a built-in board of the hardware list is the machine's own:
    // it reports itself fixed, and no user removes it.
    bool built_in = false;
    unsigned features() const;
    // Board-file "params" of the cable: "read_only" or "missing" for
    // "JtagClock" and "JtagClockAutoAdjust"; not named: writable.
    std::map<std::string, std::string> parameter_access;

    // ------------------------------------------------ server view
    JTAGLINK_SERVER_STATE& server();
    bool save_server();
    VJI_ERROR scan_chain();
    uint32_t tck_hz();
    // The clock's settings changed (tck_hz looks them up again).
    void forget_clock() { m_held_hz = 0; }
    // The fastest clock the cable has at or below `limit` (its slowest when
    // none is that slow).
    uint32_t supported_clock(uint32_t limit) const;

    // ------------------------------------------------ locks
    bool held() const { return m_chain_locks + m_device_locks > 0; }
    // The code of a cable fault switch that is on (not connected, ...), or 0.
    VJI_ERROR cable_fault() const;
    // VJI_BAD_JTAG_CHAIN while the cable's "bad_chain" switch is on: every
    // scan is refused although the locks are given.
    VJI_ERROR scan_fault() const;
    // Takes the board for the process when it does not hold it yet; false
    // when another holder kept it past the time-out (holder gets its line).
    bool take(unsigned timeout_ms, const std::string& owner, std::string& holder);
    void add_hold(bool device) { ++(device ? m_device_locks : m_chain_locks); }
    // Drops one hold; the last runs the queue and lets the board go.
    VJI_ERROR release_hold(bool device);
    unsigned chain_locks() const { return m_chain_locks; }
    // The cable left the hardware list: its opens leave the registry, every
    // hold goes with the queued work, and the board lock is let go, so the
    // board is free for whoever takes it next (this process included).
    void let_go();

    // ------------------------------------------------ work
    // Runs the scan now or queues it, as the handle's pack style and the
    // scan's flags say.
    VJI_ERROR submit(JTAGLINK_SCAN&& scan, VJI_OPEN* via, unsigned flags);
    VJI_ERROR run_queue();
    // submit and run_queue: a scan with nothing queued before it runs
    // straight from the caller's memory, neither copied nor queued.
    VJI_ERROR submit_and_run(JTAGLINK_SCAN&& scan, VJI_OPEN* via);
    // Accounts the board's clocks since `clocks_before` on the virtual clock.
    void account(uint64_t clocks_before);
    // Accounts clocks given outside the chain (active and passive serial).
    void advance(uint64_t clocks);
    void forget_instructions();
    // After a reset the handles' instructions are gone too.
    void forget_wanted();

    // ------------------------------------------------ planning
    // An instruction scan of the handles' devices, BYPASS elsewhere.
    VJI_ERROR plan_device_ir(unsigned count, VJI_OPEN* const* opens, const uint64_t* values, unsigned* captures,
                             uint8_t* capture_bits, JTAGLINK_SCAN& scan);
    // A data scan of the handles' devices, one bypass bit elsewhere; the
    // instructions are reloaded first when they were changed.
    struct DR_PART
    {
        VJI_OPEN* open;
        size_t length;
        size_t write_offset;
        size_t write_length;
        const uint8_t* write_bits;
        size_t read_offset;
        size_t read_length;
        uint8_t* read_bits;
    };
    // `compared`: a repeated scan, which compares every device's read range.
    VJI_ERROR plan_device_dr(std::span<const DR_PART> parts, unsigned flags, JTAGLINK_SCAN& scan,
                             bool compared = false);
    // Reloads the last instructions when a device handle's scan needs them.
    VJI_ERROR restore_instructions(std::span<const DR_PART> parts, VJI_OPEN* via);
    void note_whole_chain_ir(size_t length, const uint8_t* bits);
    // A sequence fits in whole-chain words when every scan of it, with the
    // other devices' BYPASS, is at most 64 bits and nobody watches progress.
    bool sequence_fits(const VJI_OPEN* open, const VJI_STEP* steps, unsigned count) const;
    // A sequence that a kept plan fits (see jtaglink_sequence_plan.h) takes
    // it with its own data, as planning it anew would plan it; false, with
    // nothing done, when none fits.
    bool plan_as_kept(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, JTAGLINK_SCAN& scan);
    // With nothing queued, a sequence that a kept plan fits runs now
    // straight from the plan's steps (plan_as_kept and submit_and_run);
    // false, with nothing done, otherwise.
    bool run_as_kept(VJI_OPEN* open, const VJI_STEP* steps, unsigned count);
    // Checks every step of a sequence that fits the chain's words, then
    // plans them in order as the single calls would (instruction reloads
    // before data scans, idle runs joined), and keeps the plan.
    VJI_ERROR plan_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, JTAGLINK_SCAN& scan);
    // True when a data scan of the device at `position` would run under
    // `value` with no instruction scan first: the device holds it, its
    // handle loaded it last and every other device holds BYPASS.
    bool holds_instruction(size_t position, uint64_t value) const;

    // ------------------------------------------------ pins
    unsigned pins() const { return m_pins; }
    void set_pins(unsigned pins) { m_pins = pins; }

    JTAGLINK_OPEN_REGISTRY& registry() { return m_registry; }
    // Held by every call on this cable (see jtaglink_cable_mutex.h).
    JTAGLINK_CABLE_MUTEX& mutex() { return m_mutex; }
    std::vector<VJI_OPEN*>& opens() { return m_opens; }

private:
    VJI_ERROR execute(JTAGLINK_SCAN& scan);
    VJI_ERROR execute_repeat(JTAGLINK_SCAN& scan);
    void execute_stream(JTAGLINK_SCAN& scan);
    void execute_sequence(const std::vector<JTAGLINK_SCAN::STEP>& steps, VJI_OPEN* progress);
    // A stream of short scans from Run-Test/Idle as one batch of the chain;
    // false, with nothing done, when the chain does not take it whole.
    bool execute_stream_batch(JTAGLINK_SCAN& scan);
    // The batch's words from the scan's data, its captures into the
    // caller's ranges (m_batch_in, m_batch_out).
    void gather_stream_words(const JTAGLINK_SCAN& scan, size_t count);
    void scatter_stream_captures(const JTAGLINK_SCAN& scan, size_t count);
    size_t sequence_batch(const std::vector<JTAGLINK_SCAN::STEP>& steps, size_t at, VJI_OPEN* progress);
    // Another data scan follows the one at `at`, right away or after one
    // idle run: a status poll's single scan is no batch.
    static bool starts_run(const std::vector<JTAGLINK_SCAN::STEP>& steps, size_t at)
    {
        const size_t next = at + 1 < steps.size() && steps[at + 1].kind == JTAGLINK_SCAN::IDLE ? at + 2 : at + 1;
        return next < steps.size() && steps[next].kind == JTAGLINK_SCAN::DR;
    }
    // The batch's words through the chain, its time on the client's clock.
    bool run_batch(SIM_DR_BATCH& batch);
    // The cable's clock and the client's left-over fraction of a microsecond.
    SIM_TCK_TIME clock_time();
    // Microseconds on the process's clock (at a sequence's end when one runs).
    void pass_us(uint64_t us);
    // One step's scan through the state walk (not from Run-Test/Idle, or
    // an instruction), its capture as a number.
    uint64_t walk_step(const JTAGLINK_SCAN::STEP& step);
    void plan_ir_step(size_t position, uint64_t value, JTAGLINK_SCAN& scan);
    JTAGLINK_SEQUENCE_PLAN* kept_plan(const VJI_OPEN* open, const VJI_STEP* steps, unsigned count);
    VJI_ERROR check_sequence(const VJI_OPEN* open, const VJI_STEP* steps, unsigned count) const;
    // A sequence entry in `scan`, its step list from the kept rooms.
    void take_step_room(VJI_OPEN* open, unsigned count, JTAGLINK_SCAN& scan);
    void plan_checked_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, JTAGLINK_SCAN& scan,
                               JTAGLINK_SEQUENCE_PLAN& plan);
    // Queued idle clocks that a following run of idle clocks joins: an idle
    // entry's, or a sequence's last step's.
    static uint64_t* trailing_idle(JTAGLINK_SCAN& scan);
    void shift_dr(JTAGLINK_SCAN& scan, const SIM_BIT_SOURCE& source, const SIM_BIT_SINK& sink);
    // A scan of at most 64 bits that ends in Run-Test/Idle and reports no
    // progress: from Run-Test/Idle the chain's word path takes it.
    static bool short_scan(const JTAGLINK_SCAN& scan);
    // A short scan's TDI bits, its data `offset` bytes on; its TDO bits into
    // the caller's ranges, `offset` bytes on.
    static uint64_t stream_word(const JTAGLINK_SCAN& scan, size_t offset);
    static void store_captures(const JTAGLINK_SCAN& scan, size_t offset, uint64_t captured);
    void run_idle(uint64_t clocks);
    void keep_step_rooms(std::vector<JTAGLINK_SCAN>& ran);
    void shift(JTAGLINK_SCAN& scan, const SIM_BIT_SOURCE& source, const SIM_BIT_SINK* sink);
    // The scan's data; `offset` bytes on for a stream's later repetitions.
    static void fill_source(const JTAGLINK_SCAN& scan, SIM_BIT_SOURCE& source, size_t offset = 0);
    static void fill_sink(const JTAGLINK_SCAN& scan, size_t offset, SIM_BIT_SINK& sink);
    bool known_lengths() const;

    std::unique_ptr<SIM_BOARD> m_board;
    unsigned m_persistent_id;
    JTAGLINK_SERVER_STATE m_server;
    unsigned m_chain_locks = 0;
    unsigned m_device_locks = 0;
    std::vector<JTAGLINK_SCAN> m_queue;
    // Working room of the planning, kept so a stream of scans allocates none.
    std::vector<const DR_PART*> m_targets;
    std::vector<char> m_is_target;
    std::vector<uint64_t> m_batch_in;
    std::vector<uint64_t> m_batch_out;
    SIM_BIT_SOURCE m_step_source;
    SIM_BIT_SINK m_step_sink;
    // The step lists of sequences that ran, for the next ones to plan into:
    // a queue of some hundred sequences freed at once made the heap shrink
    // and grow again at every flush.
    static constexpr size_t MOST_STEP_ROOMS = 4096;
    std::vector<std::vector<JTAGLINK_SCAN::STEP>> m_step_rooms;
    // Sequences planned lately: a NAND page's cycles and status polls, a
    // FIFO buffer's sequence.
    JTAGLINK_KEPT_PLANS<JTAGLINK_SEQUENCE_PLAN, 8> m_plans;
    std::vector<std::optional<uint64_t>> m_instructions;  // last loaded, per device
    std::vector<std::optional<uint64_t>> m_wanted;        // what each device's handle last loaded
    unsigned m_pins = VJI_PIN_DRIVEN & ~VJI_PIN_DCLK;
    uint64_t m_clock_remainder = 0;
    uint64_t* m_sequence_us = nullptr;  // while a sequence or a short stream runs: the time its steps took
    uint32_t m_queue_hz = 0;  // the clock while a queue runs: nothing sets it meanwhile
    uint32_t m_held_hz = 0;   // the clock while the process holds the board (0: look it up)
    uint64_t m_chain_generation = 0;  // of the board's chain that the server view belongs to
    // The cable's "bad_chain" switch as read while the board was held, and
    // the board's count of switch changes then.
    mutable std::optional<bool> m_bad_chain;
    mutable uint64_t m_bad_chain_generation = 0;
    JTAGLINK_OPEN_REGISTRY m_registry;
    std::vector<VJI_OPEN*> m_opens;
    JTAGLINK_CABLE_MUTEX m_mutex;
};
