/*
 * Turns calls on one cable into scans of a simulated JTAG chain and keeps what is known of that
 * chain between them. The planning methods build a JTAGLINK_SCAN from the device records and pad
 * the other devices with BYPASS; submit queues it or runs it behind the queue, and execute moves
 * the TAP. m_instructions holds what each register contains and m_wanted what was last asked for a
 * device, so a data scan can first put its instruction back. take acquires the board and drops
 * what another process may have changed. Clocks spent become virtual time through account.
 */
#include "vji_chain.h"

#include "genutil.h"
#include "jtaglink_chain_scanner.h"
#include "sim_bits.h"

#include <algorithm>

namespace {

// BYPASS is all ones at any length, for example 0x3FF for 10 bits. From 64 bits on the answer is a
// full word, because shifting a 64-bit value by 64 is undefined.
uint64_t bypass_code(unsigned ir_length)
{
    return ir_length >= 64 ? ~uint64_t(0) : (uint64_t(1) << ir_length) - 1;
}

}  // namespace

// The later initialisers read m_board, so it has to be declared before them in the class. A store
// that is not persistent gives the registry no folder.
VJI_CHAIN::VJI_CHAIN(std::unique_ptr<SIM_BOARD> board, unsigned persistent_id)
    : m_board(std::move(board)),
      m_persistent_id(persistent_id),
      m_instructions(m_board->device_count()),
      m_wanted(m_board->device_count()),
      m_registry(m_board->store().persistent() ? m_board->store().folder() + "/opens" : std::string())
{
    // Loaded without holding the board, so that an earlier program's scan and parameters are known
    // from the first call on.
    m_server.load(m_board->store(), m_board->cable());
}

VJI_CHAIN::~VJI_CHAIN()
{
    // Gives the board back even when locks were still counted. Scans left in the queue are not run
    // here.
    m_board->release();
}

std::string VJI_CHAIN::print_name() const
{
    const SIM_CABLE& cable = m_board->cable();
    std::string name = cable.name;
    if (!cable.server.empty())
        name += " on " + cable.server;
    return name + " [" + cable.port + "]";
}

// The record borrows its texts: the pointers lead into the board's cable and hold only as long as
// this chain and those strings do.
void VJI_CHAIN::fill_record(VJI_HARDWARE& hardware) const
{
    const SIM_CABLE& cable = m_board->cable();
    hardware.chain_id = const_cast<VJI_CHAIN*>(this);
    hardware.persistent_id = m_persistent_id;
    hardware.hw_name = cable.name.c_str();
    hardware.port = cable.port.c_str();
    hardware.device_name = cable.name.c_str();
    hardware.server = cable.server.empty() ? nullptr : cable.server.c_str();
    hardware.features = features();
}

unsigned VJI_CHAIN::features() const
{
    return m_board->cable().features | (built_in ? unsigned(VJI_FEATURE_FIXED) : 0u);
}

// Callers get a reference to m_server itself. While the board is not held, the next call loads
// over it, so a change that was not saved is lost and values read earlier may differ.
JTAGLINK_SERVER_STATE& VJI_CHAIN::server()
{
    // Another process may have scanned or set something since; while this
    // process holds the board nobody else writes.
    if (!held())
        m_server.load(m_board->store(), m_board->cable());
    return m_server;
}

bool VJI_CHAIN::save_server()
{
    return m_server.save(m_board->store());
}

// Set_TCK_Frequency_KHz replaces JtagClock only while the control parameter is on and the value is
// not 0: control 1 and 800 give 800000 Hz.
uint32_t VJI_CHAIN::tck_hz()
{
    // Asked for every scan that runs alone: while the process holds the
    // board only this process sets the clock (forget_clock), so it is
    // looked up once.
    if (m_held_hz != 0 && held())
        return m_held_hz;
    static const std::string control = "Set_TCK_Frequency_Control", khz = "Set_TCK_Frequency_KHz",
                             jtag_clock = "JtagClock";
    JTAGLINK_SERVER_STATE& state = server();
    uint32_t clock = state.params[jtag_clock];
    if (state.params[control] && state.params[khz])
        clock = state.params[khz] * 1000;
    // Never answers 0: the clock is used to turn clocks into time, and in m_held_hz and m_queue_hz
    // a 0 means that no clock is kept.
    clock = clock ? clock : 1;
    // Kept only under a hold; otherwise another process could change the parameter behind the kept
    // value.
    m_held_hz = held() ? clock : 0;
    return clock;
}

// When several faults are on, the order of the table decides which one is reported.
VJI_ERROR VJI_CHAIN::cable_fault() const
{
    static const struct
    {
        const char* fault;
        VJI_ERROR code;
    } codes[] = {{"disconnected", VJI_HARDWARE_NOT_CONNECTED},
                 {"disabled", VJI_HARDWARE_DISABLED},
                 {"port_in_use", VJI_PORT_IN_USE},
                 {"server_down", VJI_NET_DOWN}};
    const SIM_FAULTS faults = m_board->faults(-1);
    if (faults.empty())
        return VJI_NO_ERROR;
    for (const auto& entry : codes)
        if (faults.count(entry.fault))
            return entry.code;
    // A fault that is not in the table, such as bad_chain, leaves the cable usable; scan_fault
    // looks at that one.
    return VJI_NO_ERROR;
}

VJI_ERROR VJI_CHAIN::scan_fault() const
{
    static const std::string bad_chain = "bad_chain";
    // Asked at every scan: while the board is held, read again only when
    // its switches changed.
    if (!m_board->held())
        return m_board->fault_on(-1, bad_chain) ? VJI_BAD_JTAG_CHAIN : VJI_NO_ERROR;
    const uint64_t generation = m_board->held_faults_generation();
    // An empty m_bad_chain means the switch was never read under a hold. The generation is stored
    // with the answer, so a changed switch is noticed at the next scan.
    if (!m_bad_chain || m_bad_chain_generation != generation)
    {
        m_bad_chain = m_board->fault_on(-1, bad_chain);
        m_bad_chain_generation = generation;
    }
    return *m_bad_chain ? VJI_BAD_JTAG_CHAIN : VJI_NO_ERROR;
}

// Acquires the board and brings the client's picture of it up to date. A board already held is
// answered at once, without waiting and without a reload; holder is filled only on failure. The
// lock counts are left to the caller.
bool VJI_CHAIN::take(unsigned timeout_ms, const std::string& owner, std::string& holder)
{
    if (held())
        return true;
    if (!m_board->acquire(timeout_ms, owner))
    {
        holder = m_board->holder();
        return false;
    }
    // Loaded after the board is acquired: until that moment another process could still write the
    // state.
    m_server.load(m_board->store(), m_board->cable());
    forget_clock();
    // A chain that follows another board may have changed its devices: what
    // the server knew of it no longer holds.
    if (m_board->chain_generation() != m_chain_generation)
    {
        // The generation is stored together with the reset, so the records are dropped once per
        // change and not at every later take.
        m_chain_generation = m_board->chain_generation();
        m_instructions.assign(m_board->device_count(), std::nullopt);
        m_wanted.assign(m_board->device_count(), std::nullopt);
        m_server.scanned = false;
        m_server.records.clear();
    }
    // Another program may have used the chain since this one last held it.
    forget_instructions();
    // Unlike m_instructions, m_wanted outlives a release. A data scan in the next hold can then
    // reload the device's instruction after another program has changed it. Only a different
    // number of devices makes the positions useless.
    if (m_wanted.size() != m_board->device_count())
        forget_wanted();
    // Each hold starts from the same pin levels, with the bit of every driven pin set except DCLK.
    m_pins = VJI_PIN_DRIVEN & ~VJI_PIN_DCLK;
    return true;
}

// Ends the hold at once, whatever the counts say: every open handle is marked unlocked and leaves
// the registry. Queued scans are thrown away, unlike in release_hold, which runs them.
void VJI_CHAIN::let_go()
{
    for (VJI_OPEN* open : m_opens)
    {
        m_registry.leave(open->registry_token);
        open->locked = false;
    }
    m_chain_locks = 0;
    m_device_locks = 0;
    m_queue.clear();
    m_board->release();
}

// Takes one lock back and releases the board when it was the last. A count that is already 0 stays
// 0 and does not wrap around.
VJI_ERROR VJI_CHAIN::release_hold(bool device)
{
    unsigned& count = device ? m_device_locks : m_chain_locks;
    if (count)
        --count;
    if (held())
        return VJI_NO_ERROR;
    // The queue has to run before the release, because its scans need the board. The board is
    // released even when a scan fails, and the error is handed to the caller who unlocked.
    VJI_ERROR error = run_queue();
    m_board->release();
    return error;
}

void VJI_CHAIN::forget_instructions()
{
    // A TAP that joined or left the chain (SIM_CHAIN::set_presence) changes
    // how many instructions there are to know.
    m_instructions.assign(m_board->device_count(), std::nullopt);
}

// The loop takes the first clock that is not above the limit, so cable.clocks must run from
// fastest to slowest. With 24, 12 and 6 MHz, a limit of 20 MHz gives 12 MHz, and a limit of 1000
// Hz passes all of them and gets the slowest, 6 MHz.
uint32_t VJI_CHAIN::supported_clock(uint32_t limit) const
{
    const SIM_CABLE& cable = m_board->cable();
    // A cable without a list takes any clock between its bounds; std::clamp requires that
    // min_clock is not above max_clock.
    if (cable.clocks.empty())
        return std::clamp(limit, cable.min_clock, cable.max_clock);
    for (uint32_t clock : cable.clocks)
        if (clock <= limit)
            return clock;
    return cable.clocks.back();
}

void VJI_CHAIN::forget_wanted()
{
    m_wanted.assign(m_board->device_count(), std::nullopt);
}

// The caller reads the clock counter before it moves the TAP, so the state changes around a shift
// are paid for along with the bits.
void VJI_CHAIN::account(uint64_t clocks_before)
{
    advance(m_board->chain().clocks() - clocks_before);
}

// While a queue runs the clock found at its start is used, so the parameters are not looked up for
// each scan.
SIM_TCK_TIME VJI_CHAIN::clock_time()
{
    SIM_TCK_TIME time;
    time.hz = m_queue_hz ? m_queue_hz : tck_hz();
    time.remainder = m_clock_remainder;
    return time;
}

// During a stream or a sequence the time is summed in the caller's variable; otherwise the
// process's clock moves at once.
void VJI_CHAIN::pass_us(uint64_t us)
{
    if (m_sequence_us)
        *m_sequence_us += us;
    else
        gen_clock_advance_us(us);
}

// Whole microseconds pass and the rest is carried over. At 6 MHz ten clocks take 1.67 us: one
// passes now and the fraction counts towards the next scan. Without the remainder, many very short
// scans would take no time at all.
void VJI_CHAIN::advance(uint64_t clocks)
{
    SIM_TCK_TIME time = clock_time();
    const uint64_t us = time.pass(clocks);
    m_clock_remainder = time.remainder;
    if (us == 0)
        return;
    pass_us(us);
    m_board->chain().pass_time(us);
}

// The old records go into the scanner next to the board, which lets definitions made by position
// survive a new scan. Needs the board to be held.
VJI_ERROR VJI_CHAIN::scan_chain()
{
    std::vector<JTAGLINK_RECORD> records;
    uint64_t before = m_board->chain().clocks();
    VJI_ERROR error = JTAGLINK_CHAIN_SCANNER::scan(*m_board, m_server.records, records);
    // A scan that fails has used clocks too, so its time is accounted before the error is looked
    // at.
    account(before);
    // Finding the devices leaves the instruction registers in a state that nobody asked for, so
    // the loaded and the wanted instructions are both dropped.
    forget_instructions();
    forget_wanted();
    m_server.scanned = error == VJI_NO_ERROR;
    // A failed scan leaves no records, so known_lengths turns false and the planning methods
    // answer VJI_BAD_JTAG_CHAIN until a scan succeeds.
    m_server.records = error == VJI_NO_ERROR ? records : std::vector<JTAGLINK_RECORD>();
    const SIM_CABLE& cable = m_board->cable();
    // A cable whose chain_max_clock is 0 names no limit, and its clock is left alone.
    if (!error && m_server.params["JtagClockAutoAdjust"] && cable.chain_max_clock)
        m_server.params["JtagClock"] = supported_clock(cable.chain_max_clock);
    // JtagClock may just have changed, so the clock kept for this hold has to be looked up again.
    forget_clock();
    // A failed save is reported only when the scan itself went well; the scan's own error comes
    // first.
    if (!save_server() && !error)
        return VJI_NET_DOWN;
    return error;
}

// Decides between queueing and running at once. VJI_DR_WAIT and VJI_PACK_NONE run at once, and
// VJI_PACK_ALL queues. Streaming queues a scan that reads nothing, one that repeats until it
// matches, or one marked VJI_DR_DEFER; a plain read therefore runs at once, after everything
// queued before it. Errors of queued scans surface at a later call.
VJI_ERROR VJI_CHAIN::submit(JTAGLINK_SCAN&& scan, VJI_OPEN* via, unsigned flags)
{
    // Without a handle, or with one that holds no lock, the streaming rules apply.
    VJI_PACK_STYLE style = via && via->locked ? via->pack_style : VJI_PACK_STREAM;
    bool queue = false;
    if (!(flags & VJI_DR_WAIT) && style != VJI_PACK_NONE)
        queue = style == VJI_PACK_ALL || scan.attempts || (flags & VJI_DR_DEFER) || !scan.reads();
    if (queue)
    {
        // Idle clocks that follow idle clocks are one run of them on the wire.
        uint64_t* before = m_queue.empty() ? nullptr : trailing_idle(m_queue.back());
        if (before && scan.kind == JTAGLINK_SCAN::IDLE)
        {
            *before += scan.amount;
            return VJI_NO_ERROR;
        }
        // Only the sequence's first step can join the idle run at the end of the queue. Its clocks
        // move over and the step is erased, or they would be spent twice.
        if (before && scan.kind == JTAGLINK_SCAN::SEQUENCE && scan.steps.front().kind == JTAGLINK_SCAN::IDLE)
        {
            *before += scan.steps.front().word;
            scan.steps.erase(scan.steps.begin());
            // The sequence was nothing but that idle step, so there is nothing left to queue.
            if (scan.steps.empty())
                return VJI_NO_ERROR;
        }
        // From here on the scan outlives this call, so own() is called before it moves into the
        // queue.
        scan.own();
        m_queue.push_back(std::move(scan));
        return VJI_NO_ERROR;
    }
    // What was queued goes first, which keeps the order on the wire equal to the order of the
    // calls.
    VJI_ERROR queued = run_queue();
    VJI_ERROR error = execute(scan);
    // The new scan has run even when a queued one failed; the earlier error is the one reported.
    return queued ? queued : error;
}

// Runs all queued scans, also those behind a failed one, and returns the first error.
VJI_ERROR VJI_CHAIN::run_queue()
{
    VJI_ERROR first = VJI_NO_ERROR;
    std::vector<JTAGLINK_SCAN> work;
    // The queue is moved out before it runs. A progress callback may submit new scans, and growing
    // m_queue during the loop would invalidate the reference to the current scan.
    work.swap(m_queue);
    m_queue_hz = work.empty() ? 0 : tck_hz();
    for (JTAGLINK_SCAN& scan : work)
    {
        VJI_ERROR error = execute(scan);
        if (!first)
            first = error;
    }
    m_queue_hz = 0;
    // Comes before work.clear(), which would free the step vectors that are to be used again.
    keep_step_rooms(work);
    // The next queue grows into the room this one had, unless a progress
    // callback queued work meanwhile: long read-backs queue thousands of
    // scans between flushes.
    work.clear();
    if (m_queue.empty())
        m_queue.swap(work);
    return first;
}

// Skips the queue when it is empty. The scan then runs within this call, so own() is not needed
// and the caller's buffers are used directly.
VJI_ERROR VJI_CHAIN::submit_and_run(JTAGLINK_SCAN&& scan, VJI_OPEN* via)
{
    if (!m_queue.empty())
    {
        VJI_ERROR queued = submit(std::move(scan), via, 0);
        VJI_ERROR ran = run_queue();
        return queued ? queued : ran;
    }
    m_queue_hz = tck_hz();
    VJI_ERROR error = execute(scan);
    m_queue_hz = 0;
    // The emptied vector keeps its capacity for the next sequence. MOST_STEP_ROOMS bounds how many
    // are kept, and vectors beyond it are freed with their scans.
    if (scan.kind == JTAGLINK_SCAN::SEQUENCE && m_step_rooms.size() < MOST_STEP_ROOMS)
    {
        scan.steps.clear();
        m_step_rooms.push_back(std::move(scan.steps));
    }
    return error;
}

void VJI_CHAIN::keep_step_rooms(std::vector<JTAGLINK_SCAN>& ran)
{
    for (JTAGLINK_SCAN& scan : ran)
        if (scan.kind == JTAGLINK_SCAN::SEQUENCE && m_step_rooms.size() < MOST_STEP_ROOMS)
        {
            scan.steps.clear();
            m_step_rooms.push_back(std::move(scan.steps));
        }
}

// Shifts one scan's bits in the TAP's current shift state; moving there and accounting the clocks
// is left to the caller.
void VJI_CHAIN::shift(JTAGLINK_SCAN& scan, const SIM_BIT_SOURCE& source, const SIM_BIT_SINK* sink)
{
    SIM_CHAIN& chain = m_board->chain();
    SIM_CHAIN::PROGRESS progress;
    VJI_OPEN* open = scan.progress;
    if (open && open->callback && scan.progress_bits)
    {
        uint64_t base = open->bits_done;
        size_t bits = scan.progress_bits;
        // The base is copied before the shift, because bits_done rises only at the end. The bits
        // shifted include bypass bits, so they are capped: with progress_bits 100 and two other
        // devices 102 bits go by, but the callback hears of no more than base + 100.
        progress = [this, open, base, bits](size_t done) {
            // Runs outside the client's mutex, so the callback may itself call the client and
            // queue work.
            m_mutex.outside([&] { open->callback(open->context, unsigned(base + std::min(done, bits))); });
        };
    }
    chain.shift(source, sink, scan.length, true, progress);
    if (open)
        open->bits_done += scan.progress_bits;
}

// The offset is in bytes and selects the repetition of a stream. A piece without bytes gets no
// offset and shifts its fill value.
void VJI_CHAIN::fill_source(const JTAGLINK_SCAN& scan, SIM_BIT_SOURCE& source, size_t offset)
{
    source.clear();
    for (const JTAGLINK_SCAN::PIECE& piece : scan.in)
        source.add(piece.bits ? piece.bits + offset : nullptr, piece.first, piece.count, piece.fill);
}

void VJI_CHAIN::fill_sink(const JTAGLINK_SCAN& scan, size_t offset, SIM_BIT_SINK& sink)
{
    sink.clear();
    for (const JTAGLINK_SCAN::RANGE& range : scan.out)
        sink.add(range.start, range.bits + offset, range.first, range.count);
}

// One data scan from Run-Test/Idle (or a Pause-DR left by the last one) back
// to Run-Test/Idle or on to Pause-DR, its clocks on the virtual clock.
void VJI_CHAIN::shift_dr(JTAGLINK_SCAN& scan, const SIM_BIT_SOURCE& source, const SIM_BIT_SINK& sink)
{
    SIM_CHAIN& chain = m_board->chain();
    uint64_t before = chain.clocks();
    // A new scan finishes one left in Pause-DR (Update-DR) first; a
    // continued one goes on through Exit2-DR without a capture.
    if (!scan.resume && chain.state() == SIM_TAP_DRPAUSE)
        chain.go_to(SIM_TAP_IDLE);
    chain.go_to(SIM_TAP_DRSHIFT);
    shift(scan, source, &sink);
    // Stopping in Pause-DR keeps the register from being updated with half of its bits; the piece
    // that follows goes on from there.
    chain.go_to(scan.more ? SIM_TAP_DRPAUSE : SIM_TAP_IDLE);
    account(before);
}

// Going to Run-Test/Idle also finishes a data scan left in Pause-DR, and the clocks of that way
// are accounted together with the idle ones.
void VJI_CHAIN::run_idle(uint64_t clocks)
{
    SIM_CHAIN& chain = m_board->chain();
    uint64_t before = chain.clocks();
    chain.go_to(SIM_TAP_IDLE);
    chain.idle(clocks);
    account(before);
}

// Each repetition and each run of idle clocks is accounted as a scan and an
// idle step of their own would be, so the devices see time pass alike.
bool VJI_CHAIN::short_scan(const JTAGLINK_SCAN& scan)
{
    const VJI_OPEN* open = scan.progress;
    // Such a scan fits one 64-bit word and begins and ends in Run-Test/Idle. A callback rules it
    // out because the word path reports no progress on the way, whereas a handle without one
    // merely has its bits counted.
    return scan.length <= 64 && !scan.more && !scan.resume && !(open && open->callback && scan.progress_bits);
}

// Packs the pieces into one word, the first piece at bit 0. A fill of one 0 bit followed by the
// eight bits 0xA5 gives 0xA5 << 1 = 0x14A.
uint64_t VJI_CHAIN::stream_word(const JTAGLINK_SCAN& scan, size_t offset)
{
    uint64_t word = 0;
    size_t start = 0;
    for (const JTAGLINK_SCAN::PIECE& piece : scan.in)
    {
        // Without this stop a piece behind the end could be shifted by 64 or more, which is
        // undefined.
        if (start >= scan.length)
            break;
        const size_t count = std::min(scan.length - start, piece.count);
        const uint64_t bits = piece.bits ? sim_bits::read64(piece.bits + offset, piece.first, piece.first + count)
                              : piece.fill ? sim_bits::all_ones(unsigned(count))
                                           : 0;
        word |= bits << start;
        start += piece.count;
    }
    return word;
}

// Each range takes its bits from its start in the scan: with one bypass bit in front, start is 1
// and captured >> 1 begins with the device's bit 0. Ranges behind the scan's end are skipped and
// longer ones are cut.
void VJI_CHAIN::store_captures(const JTAGLINK_SCAN& scan, size_t offset, uint64_t captured)
{
    for (const JTAGLINK_SCAN::RANGE& range : scan.out)
        if (range.bits != nullptr && range.start < scan.length)
            sim_bits::write64(range.bits + offset, range.first, captured >> range.start,
                              unsigned(std::min(scan.length - range.start, range.count)));
}

// Hands a whole run of short scans to the chain. On false nothing has been accounted and the
// caller goes scan by scan. On true the time comes back in batch.time, so only the remainder and
// the process's clock are moved here; going through advance would pass the time to the devices a
// second time.
bool VJI_CHAIN::run_batch(SIM_DR_BATCH& batch)
{
    batch.time = clock_time();
    if (!m_board->chain().dr_scan_words(batch))
        return false;
    m_clock_remainder = batch.time.remainder;
    pass_us(batch.time.passed);
    return true;
}

bool VJI_CHAIN::execute_stream_batch(JTAGLINK_SCAN& scan)
{
    // The buffers grow and do not shrink, so they may be longer than this stream; the batch goes
    // by its count.
    const size_t count = size_t(scan.repeat);
    // Room kept: a page's streams and its spare's alternate.
    if (m_batch_in.size() < count)
    {
        m_batch_in.resize(count);
        m_batch_out.resize(count);
    }
    gather_stream_words(scan, count);
    SIM_DR_BATCH batch;
    batch.count = count;
    batch.bits = scan.length;
    batch.idle = scan.repeat_idle;
    batch.in = m_batch_in.data();
    batch.out = m_batch_out.data();
    if (!run_batch(batch))
        return false;
    if (!scan.out.empty())
        scatter_stream_captures(scan, count);
    // The batch does not go through shift, which otherwise counts the bits, so all repetitions are
    // added here.
    if (scan.progress)
        scan.progress->bits_done += scan.progress_bits * count;
    return true;
}

// A one-device chain's stream shifts one piece of the caller's bytes and
// captures into one range: its words are read and written straight, as
// stream_word and store_captures would (a page is a thousand of them).
void VJI_CHAIN::gather_stream_words(const JTAGLINK_SCAN& scan, size_t count)
{
    const size_t stride = scan.repeat_in_stride;
    // The short ways apply when a single piece with bytes covers the whole scan, that is, when
    // there is no bypass padding to mix in.
    const JTAGLINK_SCAN::PIECE* whole =
        scan.in.size() == 1 && scan.in[0].bits && scan.in[0].count >= scan.length ? &scan.in[0] : nullptr;
    const unsigned length = unsigned(scan.length);
    if (stride != 0 && whole && whole->first % 8 == 0)
    {
        // From a byte's start: whole bytes, then the last bits alone.
        const uint8_t* bytes = whole->bits + whole->first / 8;
        const unsigned full = length / 8;
        // The mask for the bits past the last whole byte. A length of 20 gives full = 2 and last =
        // 0x0F; a length of 16 gives 0, and the byte behind the data is then not read.
        const uint8_t last = uint8_t(sim_bits::all_ones(length % 8));
        for (size_t k = 0; k < count; ++k)
        {
            const uint8_t* at = bytes + k * stride;
            uint64_t word = 0;
            for (unsigned b = 0; b < full; ++b)
                word |= uint64_t(at[b]) << (8 * b);
            if (last)
                word |= uint64_t(at[full] & last) << (8 * full);
            m_batch_in[k] = word;
        }
        return;
    }
    if (stride != 0 && whole)
    {
        for (size_t k = 0; k < count; ++k)
            m_batch_in[k] = sim_bits::read64(whole->bits + k * stride, whole->first, whole->first + length);
        return;
    }
    // With a stride of 0 every repetition sends the same bits, so one word is built and used for
    // all.
    const uint64_t first_word = stream_word(scan, 0);
    for (size_t k = 0; k < count; ++k)
        m_batch_in[k] = k != 0 && stride != 0 ? stream_word(scan, k * stride) : first_word;
}

void VJI_CHAIN::scatter_stream_captures(const JTAGLINK_SCAN& scan, size_t count)
{
    const size_t stride = scan.repeat_stride;
    // The range has to begin at bit 0 of the scan and cover its length, or the captured word would
    // need a shift before it is stored.
    const JTAGLINK_SCAN::RANGE* whole = scan.out.size() == 1 && scan.out[0].bits && scan.out[0].start == 0 &&
                                                scan.out[0].count >= scan.length
                                            ? &scan.out[0]
                                            : nullptr;
    const unsigned length = unsigned(scan.length);
    if (whole && whole->first % 8 == 0)
    {
        // From a byte's start: whole bytes, then the last bits kept apart
        // from their byte's others.
        uint8_t* bytes = whole->bits + whole->first / 8;
        const unsigned full = length / 8;
        const uint8_t last = uint8_t(sim_bits::all_ones(length % 8));
        for (size_t k = 0; k < count; ++k)
        {
            uint8_t* at = bytes + k * stride;
            const uint64_t captured = m_batch_out[k];
            for (unsigned b = 0; b < full; ++b)
                at[b] = uint8_t(captured >> (8 * b));
            // The last byte may hold bits that belong to the caller. For a length of 10 the mask
            // is 0x03, so two bits are replaced and the upper six stay.
            if (last)
                at[full] = uint8_t((at[full] & ~last) | (uint8_t(captured >> (8 * full)) & last));
        }
        return;
    }
    if (whole)
    {
        for (size_t k = 0; k < count; ++k)
            sim_bits::write64(whole->bits + k * stride, whole->first, m_batch_out[k], length);
        return;
    }
    // Several ranges, or one that covers a part of the scan, go through store_captures. With a
    // stride of 0 each repetition writes to the same place and the last capture remains.
    for (size_t k = 0; k < count; ++k)
        store_captures(scan, k * stride, m_batch_out[k]);
}

void VJI_CHAIN::execute_stream(JTAGLINK_SCAN& scan)
{
    SIM_CHAIN& chain = m_board->chain();
    const bool short_one = short_scan(scan);
    // A stream of short scans from Run-Test/Idle goes to the chain whole
    // where it takes it so (see SIM_CHAIN::dr_scan_words).
    if (short_one && scan.repeat > 1 && chain.state() == SIM_TAP_IDLE && execute_stream_batch(scan))
        return;
    // A short scan's word comes straight from the caller's bytes and its
    // capture goes straight back, as a source and a sink of its pieces would
    // read and write them: a stream shifts thousands of them.
    const uint64_t first_word = short_one ? stream_word(scan, 0) : 0;
    // The devices see the time pass scan by scan; the process's clock, a
    // shared counter, moves once at the end by the same sum, as for a
    // sequence (no callback runs in between).
    uint64_t stream_us = 0;
    // When a sum is already being collected, that one goes on and its owner moves the clock; a
    // second one here would take the time away from it.
    const bool folded = short_one && m_sequence_us == nullptr;
    if (folded)
        m_sequence_us = &stream_us;
    SIM_BIT_SOURCE source;
    SIM_BIT_SINK sink;
    for (uint64_t k = 0; k < scan.repeat; ++k)
    {
        // The idle clocks lie between repetitions: three scans have two idle runs, none before the
        // first and none after the last.
        if (k != 0 && scan.repeat_idle != 0)
            run_idle(scan.repeat_idle);
        // From Run-Test/Idle (not a Pause-DR that a longer scan left).
        if (!short_one || chain.state() != SIM_TAP_IDLE)
        {
            // Also taken by a short scan that finds a paused one before it. shift_dr ends it in
            // Run-Test/Idle, so the later repetitions can use the word path.
            fill_source(scan, source, size_t(k) * scan.repeat_in_stride);
            fill_sink(scan, size_t(k) * scan.repeat_stride, sink);
            shift_dr(scan, source, sink);
            continue;
        }
        const uint64_t word =
            k != 0 && scan.repeat_in_stride != 0 ? stream_word(scan, size_t(k) * scan.repeat_in_stride) : first_word;
        const uint64_t before = chain.clocks();
        store_captures(scan, size_t(k) * scan.repeat_stride, chain.dr_scan_word(word, scan.length));
        // shift_dr counts its bits through shift; the word path does not pass there and counts
        // them itself.
        if (scan.progress)
            scan.progress->bits_done += scan.progress_bits;
        account(before);
    }
    if (folded)
    {
        // Points at a local variable, so it is cleared before the function returns.
        m_sequence_us = nullptr;
        gen_clock_advance_us(stream_us);
    }
}

// Returns the clock count of an idle run at the scan's end, for submit to add to, or null when the
// scan ends otherwise.
uint64_t* VJI_CHAIN::trailing_idle(JTAGLINK_SCAN& scan)
{
    if (scan.kind == JTAGLINK_SCAN::IDLE)
        return &scan.amount;
    if (scan.kind == JTAGLINK_SCAN::SEQUENCE && !scan.steps.empty() && scan.steps.back().kind == JTAGLINK_SCAN::IDLE)
        return &scan.steps.back().word;
    return nullptr;
}

// The long way for one step, used when the TAP is not in Run-Test/Idle. The step must fit the
// eight bytes here, so its length is at most 64 bits.
uint64_t VJI_CHAIN::walk_step(const JTAGLINK_SCAN::STEP& step)
{
    SIM_CHAIN& chain = m_board->chain();
    uint8_t in[8], captured[8] = {};
    // Lowest byte first, because the bit source shifts out bit 0 of byte 0 first.
    for (unsigned b = 0; b < 8; ++b)
        in[b] = uint8_t(step.word >> (8 * b));
    m_step_source.clear();
    m_step_source.add(in, 0, step.length);
    m_step_sink.clear();
    m_step_sink.add(0, captured, 0, step.length);
    if (step.kind == JTAGLINK_SCAN::IR)
        chain.go_to(SIM_TAP_IRSHIFT);
    else
    {
        // A data scan left in Pause-DR is finished (Update-DR) first.
        if (chain.state() == SIM_TAP_DRPAUSE)
            chain.go_to(SIM_TAP_IDLE);
        chain.go_to(SIM_TAP_DRSHIFT);
    }
    chain.shift(m_step_source, &m_step_sink, step.length, true);
    chain.go_to(SIM_TAP_IDLE);
    return sim_bits::to_value(captured, 0, step.length);
}

// Each step reaches the board and the virtual clock as its single call's
// scan would: a short data scan from Run-Test/Idle takes the word path.
void VJI_CHAIN::execute_sequence(const std::vector<JTAGLINK_SCAN::STEP>& steps, VJI_OPEN* progress)
{
    SIM_CHAIN& chain = m_board->chain();
    // The devices see the time pass step by step; the process's clock, a
    // shared counter, moves once at the end by the same sum.
    uint64_t sequence_us = 0;
    m_sequence_us = &sequence_us;
    for (size_t at = 0; at < steps.size(); ++at)
    {
        const JTAGLINK_SCAN::STEP& step = steps[at];
        if (step.kind == JTAGLINK_SCAN::DR && starts_run(steps, at) && chain.state() == SIM_TAP_IDLE)
            if (const size_t taken = sequence_batch(steps, at, progress))
            {
                // The loop adds one more: a batch of 5 steps from step 2 sets at to 6, and the
                // loop goes on with step 7.
                at += taken - 1;
                continue;
            }
        if (step.kind == JTAGLINK_SCAN::IDLE)
        {
            run_idle(step.word);
            continue;
        }
        const uint64_t before = chain.clocks();
        const bool ir = step.kind == JTAGLINK_SCAN::IR;
        const uint64_t captured = chain.state() != SIM_TAP_IDLE ? walk_step(step)
                                  : ir                          ? chain.ir_scan_word(step.word, step.length)
                                                                : chain.dr_scan_word(step.word, step.length);
        // Shifting by read_start drops the bypass bits of the devices nearer TDO, so the caller
        // gets the register's bit 0 first.
        if (step.read_bits)
            sim_bits::from_value(step.read_bits, 0, captured >> step.read_start, step.read_count);
        // read_count is the length of the device's own register, set whether or not the step is
        // read, so the bypass bits do not count as progress.
        if (step.kind == JTAGLINK_SCAN::DR && progress)
            progress->bits_done += step.read_count;
        account(before);
    }
    m_sequence_us = nullptr;
    gen_clock_advance_us(sequence_us);
}

// A run of data scans of one length with equal idle runs between them (a
// FIFO buffer's words) from step `at` on, as one batch; the steps it took,
// 0 when none.
size_t VJI_CHAIN::sequence_batch(const std::vector<JTAGLINK_SCAN::STEP>& steps, size_t at, VJI_OPEN* progress)
{
    const unsigned length = steps[at].length;
    // DR, then either DR DR ... or IDLE DR IDLE DR ... with one idle count
    // (an idle run of 0 clocks is a call of its own for the devices).
    const bool gapped = at + 1 < steps.size() && steps[at + 1].kind == JTAGLINK_SCAN::IDLE;
    const uint64_t idle = gapped ? steps[at + 1].word : 0;
    if (gapped && idle == 0)
        return 0;
    const size_t stride = gapped ? 2 : 1;
    size_t count = 1;
    // For 8-bit scans with idle runs of 5, 5 and then 9 clocks between four of them, the loop
    // stops at the fourth with count 3.
    for (size_t k = at + stride; k < steps.size(); k += stride, ++count)
    {
        const bool gap_alike = !gapped || (steps[k - 1].kind == JTAGLINK_SCAN::IDLE && steps[k - 1].word == idle);
        if (!gap_alike || steps[k].kind != JTAGLINK_SCAN::DR || steps[k].length != length)
            break;
    }
    // One scan gains nothing as a batch, and 0 sends the caller back to the path for single steps.
    if (count < 2)
        return 0;
    // Room kept: a page's streams and its spare's alternate.
    if (m_batch_in.size() < count)
    {
        m_batch_in.resize(count);
        m_batch_out.resize(count);
    }
    // Bits above the scan's length are cleared, so the chain gets just what belongs to it.
    for (size_t k = 0; k < count; ++k)
        m_batch_in[k] = steps[at + k * stride].word & sim_bits::all_ones(length);
    SIM_DR_BATCH batch;
    batch.count = count;
    batch.bits = length;
    batch.idle = idle;
    batch.in = m_batch_in.data();
    batch.out = m_batch_out.data();
    // The chain declined and no step has taken effect, so the caller may run the same steps one by
    // one.
    if (!run_batch(batch))
        return 0;
    for (size_t k = 0; k < count; ++k)
    {
        const JTAGLINK_SCAN::STEP& step = steps[at + k * stride];
        if (step.read_bits)
            sim_bits::from_value(step.read_bits, 0, m_batch_out[k] >> step.read_start, step.read_count);
        if (progress)
            progress->bits_done += step.read_count;
    }
    // Counts the idle steps between the scans but not one behind the last: three scans with gaps
    // are (3 - 1) * 2 + 1 = 5 steps.
    return (count - 1) * stride + 1;
}

// Tells whether each step can travel as one 64-bit word. Callbacks are ruled out because the word
// path does not report on the way.
bool VJI_CHAIN::sequence_fits(const VJI_OPEN* open, const VJI_STEP* steps, unsigned count) const
{
    if (!known_lengths() || open->whole_chain() || open->callback)
        return false;
    const std::optional<uint32_t>& limit = m_board->cable().max_shift_len;
    // A cable that takes fewer than 64 bits in one shift could not carry every word a plan may
    // build.
    if (limit && *limit < 64)
        return false;
    size_t ir_total = 0;
    for (const JTAGLINK_RECORD& record : m_server.records)
        ir_total += record.ir_length;
    // Each other device adds one bypass bit to a data scan: with three others, 61 bits still fit
    // and 62 do not.
    const size_t others = m_server.records.size() - 1;
    for (unsigned k = 0; k < count; ++k)
        if (((steps[k].kind == VJI_STEP::IR || steps[k].kind == VJI_STEP::IR_UNLESS_LOADED) && ir_total > 64) ||
            (steps[k].kind == VJI_STEP::DR && steps[k].length + others > 64))
            return false;
    return true;
}

// Builds one word for the whole chain, the device nearest TDO in the lowest bits. With lengths 10,
// 4 and 8 and the value 0x006 for position 0, it is 0xFF | 0xF << 8 | 0x006 << 12 = 0x6FFF in 22
// bits.
void VJI_CHAIN::plan_ir_step(size_t position, uint64_t value, JTAGLINK_SCAN& scan)
{
    uint64_t word = 0;
    unsigned at = 0;
    // From the TDO end: each device's instruction, or BYPASS.
    for (size_t d = m_server.records.size(); d-- > 0;)
    {
        const unsigned length = m_server.records[d].ir_length;
        const uint64_t bits = d == position ? value : bypass_code(length);
        word |= at < 64 ? bits << at : 0;
        at += length;
        // Noted when the scan is planned, not when it runs, so that the next steps are planned
        // against what will be loaded by then.
        m_instructions[d] = bits;
    }
    // Only the target's wish changes. The others are in BYPASS now but keep theirs, and their next
    // data scan loads it again.
    m_wanted[position] = value;
    scan.add_step(JTAGLINK_SCAN::IR, at, word);
}

// Looks for a plan made for the same steps from the same starting point: records, loaded and
// wanted instructions all take part in the match.
JTAGLINK_SEQUENCE_PLAN* VJI_CHAIN::kept_plan(const VJI_OPEN* open, const VJI_STEP* steps, unsigned count)
{
    // A kept plan was made for a sequence that fits the chain's words: the
    // same device and instruction lengths still do, unless a callback came.
    if (open->callback || !m_server.scanned || count == 0)
        return nullptr;
    return m_plans.find([&](const JTAGLINK_SEQUENCE_PLAN& kept) {
        return kept.fits(*open, steps, count, m_server.records, m_instructions, m_wanted);
    });
}

bool VJI_CHAIN::plan_as_kept(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, JTAGLINK_SCAN& scan)
{
    JTAGLINK_SEQUENCE_PLAN* plan = kept_plan(open, steps, count);
    if (!plan)
        return false;
    take_step_room(open, count, scan);
    const std::vector<JTAGLINK_SCAN::STEP>& planned = plan->with_data(steps, m_instructions, m_wanted);
    // The steps are copied because the plan stays in the cache and may be given other data before
    // this scan leaves the queue.
    scan.steps.assign(planned.begin(), planned.end());
    return true;
}

// Runs the plan's own steps without copying them. A queue that is not empty rules this out, since
// the sequence would overtake the scans waiting there.
bool VJI_CHAIN::run_as_kept(VJI_OPEN* open, const VJI_STEP* steps, unsigned count)
{
    if (!m_queue.empty())
        return false;
    JTAGLINK_SEQUENCE_PLAN* plan = kept_plan(open, steps, count);
    if (!plan)
        return false;
    m_queue_hz = tck_hz();
    execute_sequence(plan->with_data(steps, m_instructions, m_wanted), open);
    m_queue_hz = 0;
    return true;
}

// The sequence must already pass sequence_fits, because the steps are built as 64-bit words
// without another check of the total lengths.
VJI_ERROR VJI_CHAIN::plan_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, JTAGLINK_SCAN& scan)
{
    // Checked before anything is touched, so a refused sequence leaves the noted instructions and
    // the cache of plans as they were.
    if (VJI_ERROR error = check_sequence(open, steps, count))
        return error;
    take_step_room(open, count, scan);
    JTAGLINK_SEQUENCE_PLAN& plan = m_plans.fresh();
    // start has to see the instructions before planning changes them and finish sees them
    // afterwards; the two together tell when the plan fits again and what it leaves behind.
    plan.start(*open, steps, count, m_server.records, m_instructions, m_wanted);
    plan_checked_sequence(open, steps, count, scan, plan);
    plan.finish(scan.steps, m_instructions, m_wanted);
    return VJI_NO_ERROR;
}

VJI_ERROR VJI_CHAIN::check_sequence(const VJI_OPEN* open, const VJI_STEP* steps, unsigned count) const
{
    const unsigned ir_length = m_server.records[size_t(open->position)].ir_length;
    for (unsigned k = 0; k < count; ++k)
    {
        const VJI_STEP& step = steps[k];
        if (step.kind == VJI_STEP::IR || step.kind == VJI_STEP::IR_UNLESS_LOADED)
        {
            // A value must fit 32 bits and the register: 0x7FF is refused for 10 bits. The test of
            // ir_length keeps the shift below 64.
            if (step.value >> 32 || (ir_length < 64 && step.value >> ir_length))
                return VJI_INVALID_ARGUMENT;
            // An open without claims is not restricted, and BYPASS needs no claim.
            if (!open->claims.empty() && step.value != bypass_code(ir_length) &&
                std::find(open->claims.begin(), open->claims.end(), unsigned(step.value)) == open->claims.end())
                return VJI_INSTRUCTION_NOT_CLAIMED;
        }
        else if (step.kind == VJI_STEP::DR ? step.length == 0 || step.length > 64 : step.kind != VJI_STEP::IDLE)
            return VJI_INVALID_ARGUMENT;
    }
    return VJI_NO_ERROR;
}

void VJI_CHAIN::take_step_room(VJI_OPEN* open, unsigned count, JTAGLINK_SCAN& scan)
{
    scan.kind = JTAGLINK_SCAN::SEQUENCE;
    scan.progress = open;
    // A vector that already has room is kept; otherwise one left by an earlier sequence is taken.
    if (scan.steps.capacity() == 0 && !m_step_rooms.empty())
    {
        scan.steps.swap(m_step_rooms.back());
        m_step_rooms.pop_back();
    }
    // Planning may put one instruction scan of its own before a data step, so there can be more
    // steps than the caller gave.
    scan.steps.reserve(count + 2);
}

// Writes the steps for the wire: idle runs are joined, an instruction already in place can be left
// out, and a data step may get an instruction scan before it.
void VJI_CHAIN::plan_checked_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, JTAGLINK_SCAN& scan,
                                      JTAGLINK_SEQUENCE_PLAN& plan)
{
    const size_t position = size_t(open->position);
    const size_t devices = m_server.records.size();
    for (unsigned k = 0; k < count; ++k)
    {
        const VJI_STEP& step = steps[k];
        if (step.kind == VJI_STEP::IDLE)
        {
            if (!scan.steps.empty() && scan.steps.back().kind == JTAGLINK_SCAN::IDLE)
                scan.steps.back().word += step.value;
            else
                scan.add_step(JTAGLINK_SCAN::IDLE, 0, step.value);
            continue;
        }
        // holds_instruction reads what the steps planned so far will have loaded, so a repeated
        // instruction inside one sequence is left out too.
        if (step.kind == VJI_STEP::IR_UNLESS_LOADED && holds_instruction(position, step.value))
            continue;
        if (step.kind == VJI_STEP::IR || step.kind == VJI_STEP::IR_UNLESS_LOADED)
        {
            plan_ir_step(position, step.value, scan);
            continue;
        }
        // The device's last instruction again when something changed it.
        bool in_place = m_wanted[position] && m_instructions[position] == m_wanted[position];
        // The other devices must be in BYPASS as well. One with a longer data register selected
        // would add more than the one bit that is counted for it.
        for (size_t d = 0; d < devices && in_place; ++d)
            in_place = d == position || m_instructions[d] == bypass_code(m_server.records[d].ir_length);
        // Where no instruction was ever asked for there is nothing to put back, and the data goes
        // to whatever is loaded.
        if (!in_place && m_wanted[position])
            plan_ir_step(position, *m_wanted[position], scan);
        // One bypass bit for each other device, from the TDO end.
        const unsigned behind = unsigned(devices - 1 - position);
        // For position 0 of three devices and 8 bits, behind is 2: the data moves up by 2, the
        // scan is 10 bits long and the capture is read from bit 2.
        const uint64_t data = step.value & sim_bits::all_ones(step.length);
        scan.add_step(JTAGLINK_SCAN::DR, unsigned(step.length + devices - 1), behind < 64 ? data << behind : 0,
                      step.read_bits, behind, step.length);
        // Ties the step to the caller's step k, so that a later use of the plan can put new data
        // there.
        plan.note_data(scan.steps.size() - 1, k);
    }
}

VJI_ERROR VJI_CHAIN::execute(JTAGLINK_SCAN& scan)
{
    SIM_CHAIN& chain = m_board->chain();
    // Streams, sequences and idle runs account their own clocks, so they return before the common
    // accounting at the end.
    if (scan.kind == JTAGLINK_SCAN::DR && !scan.attempts)
    {
        execute_stream(scan);
        return VJI_NO_ERROR;
    }
    if (scan.kind == JTAGLINK_SCAN::SEQUENCE)
    {
        execute_sequence(scan.steps, scan.progress);
        return VJI_NO_ERROR;
    }
    if (scan.kind == JTAGLINK_SCAN::IDLE)
    {
        run_idle(scan.amount);
        return VJI_NO_ERROR;
    }
    uint64_t before = chain.clocks();
    VJI_ERROR error = VJI_NO_ERROR;
    switch (scan.kind)
    {
    case JTAGLINK_SCAN::IR:
    {
        SIM_BIT_SOURCE source;
        fill_source(scan, source);
        SIM_BIT_SINK sink;
        fill_sink(scan, 0, sink);
        chain.go_to(SIM_TAP_IRSHIFT);
        shift(scan, source, &sink);
        chain.go_to(SIM_TAP_IDLE);
        break;
    }
    case JTAGLINK_SCAN::DR:
        // Each attempt's time reaches the devices before the next one,
        // as a device busy with the last word sees it.
        error = execute_repeat(scan);
        // Each attempt has been accounted already; starting the count again makes the accounting
        // below add nothing.
        before = chain.clocks();
        break;
    case JTAGLINK_SCAN::DELAY:
        // A delay uses no clocks. The process's time and the devices' time are each moved by the
        // same amount, since the accounting below sees no change.
        gen_sleep_us(scan.amount);
        chain.pass_time(scan.amount);
        break;
    case JTAGLINK_SCAN::RESET:
        chain.go_to(SIM_TAP_RESET);
        break;
    default:
        break;
    }
    account(before);
    return error;
}

// Repeats a data scan until its captured bits match or the attempts run out. Each attempt captures
// the whole scan, and the caller's buffers are written once at the end.
VJI_ERROR VJI_CHAIN::execute_repeat(JTAGLINK_SCAN& scan)
{
    SIM_CHAIN& chain = m_board->chain();
    SIM_BIT_BUFFER captured(scan.length);
    SIM_BIT_SINK all;
    all.add(0, captured.data(), 0, scan.length);
    auto matches = [&](const std::vector<uint8_t>& mask, const std::vector<uint8_t>& value) {
        // No mask means no condition, so a scan with one mask and value pair is decided by that
        // pair alone.
        if (mask.empty())
            return true;
        for (const JTAGLINK_SCAN::RANGE& range : scan.compare)
            for (size_t byte = 0; byte * 8 < range.count; ++byte)
            {
                unsigned count = unsigned(std::min<size_t>(8, range.count - byte * 8));
                uint8_t read = uint8_t(sim_bits::to_value(captured.data(), range.start + byte * 8, count));
                // Bytes behind the end of the mask are ignored and missing value bytes count as 0.
                // With mask 0x01 and value 0x01 a read of 0x81 matches; a value bit outside its
                // mask could not match.
                if (byte < mask.size() && (read & mask[byte]) != (byte < value.size() ? value[byte] : 0))
                    return false;
            }
        return true;
    };
    SIM_BIT_SOURCE source;
    fill_source(scan, source);
    bool matched = false;
    for (unsigned attempt = 0; attempt < scan.attempts && !matched; ++attempt)
    {
        uint64_t before = chain.clocks();
        if (chain.state() == SIM_TAP_DRPAUSE)
            chain.go_to(SIM_TAP_IDLE);
        chain.go_to(SIM_TAP_DRSHIFT);
        shift(scan, source, &all);
        chain.go_to(SIM_TAP_IDLE);
        account(before);
        // Both conditions have to hold for the same capture, not for two different attempts.
        matched = matches(scan.mask1, scan.value1) && matches(scan.mask2, scan.value2);
    }
    SIM_BIT_SINK sink;
    fill_sink(scan, 0, sink);
    // The last attempt's bits are handed over even when nothing matched, so the caller can see
    // what the device answered.
    sink.write(0, captured.data(), scan.length);
    return matched ? VJI_NO_ERROR : VJI_NOT_RESPONDING;
}

// A length of 0 stands for a device that is not yet defined, and a different number of records for
// a TAP that joined or left since the scan. In either case the padding could not be worked out.
bool VJI_CHAIN::known_lengths() const
{
    if (!m_server.scanned || m_server.records.size() != m_board->device_count())
        return false;
    return std::all_of(m_server.records.begin(), m_server.records.end(),
                       [](const JTAGLINK_RECORD& record) { return record.ir_length > 0; });
}

// Plans one instruction scan for several devices at once; the rest get BYPASS. The loaded and
// wanted instructions are noted here already, so the caller has to submit the scan.
VJI_ERROR VJI_CHAIN::plan_device_ir(unsigned count, VJI_OPEN* const* opens, const uint64_t* values, unsigned* captures,
                                    uint8_t* capture_bits, JTAGLINK_SCAN& scan)
{
    if (!known_lengths())
        return VJI_BAD_JTAG_CHAIN;
    size_t devices = m_server.records.size();
    // Maps a device position to the index of its open, with -1 for a device that gets BYPASS.
    std::vector<int> target(devices, -1);
    for (unsigned k = 0; k < count; ++k)
    {
        VJI_OPEN* open = opens[k];
        unsigned length = m_server.records[size_t(open->position)].ir_length;
        uint64_t value = values[k];
        // Refuses two opens of one device in the same scan, since a register can take only one
        // value.
        if (target[size_t(open->position)] >= 0 || (length < 64 && value >> length))
            return VJI_INVALID_ARGUMENT;
        if (!open->claims.empty() && value != bypass_code(length) &&
            std::find(open->claims.begin(), open->claims.end(), unsigned(value)) == open->claims.end())
            return VJI_INSTRUCTION_NOT_CLAIMED;
        target[size_t(open->position)] = int(k);
    }
    scan.kind = JTAGLINK_SCAN::IR;
    // The values are kept inside the scan, 64 bits for each open, so it can wait in the queue
    // after the caller's array is gone. The pieces point into this buffer, which therefore must
    // not grow later.
    scan.owned.emplace_back(8 * count + 8, 0);
    uint8_t* value_bits = scan.owned.back().data();
    // From the TDO end: each device's instruction, or BYPASS.
    for (size_t d = devices; d-- > 0;)
    {
        unsigned length = m_server.records[d].ir_length;
        int k = target[d];
        if (k < 0)
        {
            scan.add_fill(true, length);
            m_instructions[d] = bypass_code(length);
            continue;
        }
        sim_bits::from_value(value_bits, size_t(k) * 64, values[k], std::min(length, 64u));
        size_t start = scan.length;
        scan.add_bits(value_bits, size_t(k) * 64, std::min(length, 64u));
        // A value has 64 bits at most; the rest of a longer register is filled with zeros.
        if (length > 64)
            scan.add_fill(false, length - 64);
        if (captures)
        {
            // The capture writes no more bits than the register has, so the rest of the number has
            // to be 0 beforehand.
            captures[k] = 0;
            scan.out.push_back({start, reinterpret_cast<uint8_t*>(&captures[k]), 0, std::min<size_t>(length, 32)});
        }
        if (capture_bits)
            scan.out.push_back({start, capture_bits, 0, length});
        m_instructions[d] = values[k];
        m_wanted[d] = values[k];
    }
    return VJI_NO_ERROR;
}

// Answers true only when the instruction is certain to be in place. Without a hold another program
// may have changed it. An unknown instruction is an empty optional, which differs from every value
// and gives false.
bool VJI_CHAIN::holds_instruction(size_t position, uint64_t value) const
{
    if (!held() || !known_lengths() || position >= m_server.records.size())
        return false;
    for (size_t d = 0; d < m_server.records.size(); ++d)
    {
        uint64_t expected = d == position ? value : bypass_code(m_server.records[d].ir_length);
        if (m_instructions[d] != expected || (d == position && m_wanted[d] != expected))
            return false;
    }
    return true;
}

// Puts the targets' last instructions back before a data scan when another scan has replaced them,
// or when some other device is not in BYPASS.
VJI_ERROR VJI_CHAIN::restore_instructions(std::span<const DR_PART> parts, VJI_OPEN* via)
{
    size_t devices = m_server.records.size();
    std::vector<char>& is_target = m_is_target;
    is_target.assign(devices, false);
    for (const DR_PART& part : parts)
        is_target[size_t(part.open->position)] = true;
    bool in_place = true, restorable = true;
    for (size_t d = 0; d < devices; ++d)
    {
        if (is_target[d])
        {
            restorable = restorable && m_wanted[d];
            in_place = in_place && m_wanted[d] && m_instructions[d] == m_wanted[d];
        }
        else
            in_place = in_place && m_instructions[d] == bypass_code(m_server.records[d].ir_length);
    }
    // A target that was never given an instruction has nothing to go back to, so the chain is left
    // as it is and the data scan still goes ahead.
    if (in_place || !restorable)
        return VJI_NO_ERROR;
    std::vector<VJI_OPEN*> opens;
    std::vector<uint64_t> values;
    // All targets are loaded in a single scan; one scan for each would put the others back into
    // BYPASS.
    for (const DR_PART& part : parts)
    {
        opens.push_back(part.open);
        values.push_back(*m_wanted[size_t(part.open->position)]);
    }
    JTAGLINK_SCAN scan;
    VJI_ERROR error = plan_device_ir(unsigned(opens.size()), opens.data(), values.data(), nullptr, nullptr, scan);
    return error ? error : submit(std::move(scan), via, 0);
}

// Plans one data scan over the whole chain, with a part for each target and one bypass bit for
// every other device. Nothing is noted about the instructions, so restore_instructions has to come
// first.
VJI_ERROR VJI_CHAIN::plan_device_dr(std::span<const DR_PART> parts, unsigned flags, JTAGLINK_SCAN& scan,
                                    bool compared)
{
    if (!known_lengths())
        return VJI_BAD_JTAG_CHAIN;
    size_t devices = m_server.records.size();
    std::vector<const DR_PART*>& target = m_targets;
    target.assign(devices, nullptr);
    for (const DR_PART& part : parts)
    {
        // Refuses two parts for one device, ranges that leave the register, and lengths without a
        // buffer. Writing 8 bits from offset 4 into 8 bits gives 12 > 8.
        if (target[size_t(part.open->position)] || part.write_offset + part.write_length > part.length ||
            part.read_offset + part.read_length > part.length || (part.write_length && !part.write_bits) ||
            (part.read_length && !part.read_bits))
            return VJI_INVALID_ARGUMENT;
        target[size_t(part.open->position)] = &part;
    }
    // A scan in pieces stops in the middle of one register, so it can have only one target.
    bool pieces = flags & (VJI_DR_MORE | VJI_DR_CONTINUE);
    if (pieces && parts.size() != 1)
        return VJI_INVALID_ARGUMENT;
    size_t first_target = devices, last_target = 0;
    for (size_t d = 0; d < devices; ++d)
        if (target[d])
        {
            first_target = std::min(first_target, d);
            last_target = std::max(last_target, d);
        }
    scan.kind = JTAGLINK_SCAN::DR;
    scan.more = flags & VJI_DR_MORE;
    scan.resume = flags & VJI_DR_CONTINUE;
    // From the TDO end. A scan cut in pieces shifts the bypass bits of the
    // devices behind the target with its first piece and those before it
    // with its last.
    for (size_t d = devices; d-- > 0;)
    {
        const DR_PART* part = target[d];
        if (!part)
        {
            // For target 1 of three devices in two pieces, device 2's bypass bit goes with the
            // first piece and device 0's with the last. Repeating them in each piece would shift
            // the data out of place.
            bool tdo_side = d > last_target;
            bool tdi_side = d < first_target;
            if (!pieces || (tdo_side && !scan.resume) || (tdi_side && !scan.more))
                scan.add_fill(false, 1);
            continue;
        }
        // The part's place in the scan is taken before its bits are added, so read offsets count
        // from the register's bit 0. The bits around the written range are shifted as zeros.
        size_t start = scan.length;
        scan.add_fill(false, part->write_offset);
        scan.add_bits(part->write_bits, 0, part->write_length);
        scan.add_fill(false, part->length - part->write_offset - part->write_length);
        if (part->read_length)
            scan.out.push_back({start + part->read_offset, part->read_bits, 0, part->read_length});
        // No buffer is needed here: execute_repeat compares from its own capture and uses just the
        // start and the count.
        if (compared)
            scan.compare.push_back({start + part->read_offset, nullptr, 0, part->read_length});
        scan.progress_bits += part->length;
    }
    // With several parts the progress of them all is reported through the first one's handle.
    scan.progress = parts.empty() ? nullptr : parts.front().open;
    return VJI_NO_ERROR;
}

// Works out the devices' instructions from a raw scan of the whole chain. They are forgotten
// first, so a scan of another length leaves them unknown. m_wanted stays as it was, and the next
// data scan of a device can put its own instruction back.
void VJI_CHAIN::note_whole_chain_ir(size_t length, const uint8_t* bits)
{
    forget_instructions();
    if (!known_lengths())
        return;
    size_t total = 0;
    for (const JTAGLINK_RECORD& record : m_server.records)
        total += record.ir_length;
    if (length != total || !bits)
        return;
    size_t pos = 0;
    // The first bits shifted end up nearest TDO: with lengths 10, 4 and 8, bits 0 to 7 belong to
    // device 2, 8 to 11 to device 1 and 12 to 21 to device 0.
    for (size_t d = m_server.records.size(); d-- > 0;)
    {
        unsigned ir_length = m_server.records[d].ir_length;
        m_instructions[d] = sim_bits::to_value(bits, pos, std::min(ir_length, 64u));
        pos += ir_length;
    }
}
