/*
 * Plays a byte stream of encoded SVF records on the JTAG chain while the stream may still be
 * growing. run() takes a record code, execute_record() picks its handler, and the handlers turn
 * the record into TCK segments that create_sys_vji() collects in bit queues until send_sys_vji()
 * sends them and compares the captured TDO. One semaphore unit stands for one stream byte, so
 * reading blocks until the byte is there. set_stream() must come before run() and before either
 * stop call. State, registers and run test settings carry over from record to record.
 */
#include "pgmtq_svf_engine.h"

#include "jtaglink.h"
#include "pgmtq.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_msgs.h"
#include "pgmtq_svf_stream.h"

#include <QSemaphore>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr const char* k_source = "pgmtq_svf_engine";
// The queues must have room for PGMTQ_SVF_QUEUE_BITS bits, because or_bit() does not check its
// index.
constexpr size_t k_queue_bytes = 2049;
constexpr int k_warning = 1;
constexpr int k_error = 2;
// A stop frees a wait for any number of stream bytes at once (more than
// the longest stream holds); the engine looks at its flags before it reads
// what it took.
constexpr int k_wake_units = int(PGMTQ_SVF_MAX_STREAM);

// Indices into m_registers. The SIR and SDR slots persist as the header and trailer slots do,
// since a later scan of the same length may leave out its TDI or MASK.
enum : int
{
    REG_SIR = 0,
    REG_SDR,
    REG_HIR,
    REG_HDR,
    REG_TIR,
    REG_TDR
};

// Bits are numbered from the least significant bit of byte 0, so bit 10 is bit 2 of byte 1.
bool get_bit(const unsigned char* bits, uint32_t i)
{
    return (bits[i / 8] >> (i % 8)) & 1;
}

// Sets bits but does not clear them, so the target has to be zero beforehand.
void or_bit(unsigned char* bits, uint32_t i, bool on)
{
    if (on)
        bits[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
}

// The first n bits agree wherever the mask (all ones when absent) is set.
bool bits_match(const unsigned char* captured, const unsigned char* expected, const unsigned char* mask, uint32_t n)
{
    for (uint32_t byte = 0; byte < n / 8; ++byte)
        if ((captured[byte] ^ expected[byte]) & (mask ? mask[byte] : 0xFF))
            return false;
    // For n = 11 the loop compares byte 0 and the tail mask 0x07 covers bits 8 to 10. With no rest
    // the function returns before it touches byte n / 8, which may lie past the end of the arrays.
    const uint32_t rest = n % 8;
    if (rest == 0)
        return true;
    const unsigned char tail = static_cast<unsigned char>((1u << rest) - 1) & (mask ? mask[n / 8] : 0xFF);
    return ((captured[n / 8] ^ expected[n / 8]) & tail) == 0;
}

// A zeroed array of (last / 8) + 1 bytes with bit `last` set: TMS that
// leaves the shift state on a segment's last bit.
std::vector<unsigned char> get_tms(uint32_t last)
{
    std::vector<unsigned char> tms(size_t(last) / 8 + 1, 0);
    or_bit(tms.data(), last, true);
    return tms;
}

// Takes ownership of the message and deletes it. A null message gives an empty text, which warn()
// drops.
QString text_of(MSG_I* message)
{
    std::unique_ptr<MSG_I> owned(message);
    return owned ? QString::fromStdString(owned->get_text()) : QString();
}

QString progress_text(uint32_t percent)
{
    return QString("Execution progress: %0 %").replace("%0", QString::number(percent));
}

}  // namespace

PGMTQ_SVF_ENGINE::PGMTQ_SVF_ENGINE() : m_freq_setting_status(PGMTQ_SET_FREQ_UNKNOWN) {}

PGMTQ_SVF_ENGINE::~PGMTQ_SVF_ENGINE() = default;

// Only the pointers are kept, so the buffer and both semaphores must outlive the run.
void PGMTQ_SVF_ENGINE::set_stream(const unsigned char* buffer, QSemaphore* produced, QSemaphore* frequency)
{
    m_stream = buffer;
    m_produced = produced;
    m_frequency = frequency;
}

void PGMTQ_SVF_ENGINE::set_parser_force_stop()
{
    // The flag is set before wake(), so that an engine freed from its wait finds it.
    m_parser_force_stop = true;
    wake();
}

void PGMTQ_SVF_ENGINE::set_user_force_stop()
{
    m_user_force_stop = true;
    wake();
}

// Frees both waits the engine can be in, take() on the stream and execute_frequency() on its
// answer. Two stops add their units twice, and m_wake_units grows along with them.
void PGMTQ_SVF_ENGINE::wake()
{
    // Counted before the release: the end check reads the semaphore first.
    m_wake_units += k_wake_units;
    m_produced->release(k_wake_units);
    m_frequency->release(1);
}

// A user stop takes effect at once. A parser stop counts only while no command total is set; with
// a total the engine plays on.
bool PGMTQ_SVF_ENGINE::should_stop() const
{
    return m_user_force_stop || (m_parser_force_stop && m_total_command == 0);
}

// Claims bytes of the stream without advancing m_index, which is left to the reader. After false
// the claimed units may come from wake() with no data behind them, so the caller must not read the
// stream. take(0) does not block and just tests for a stop. m_stopped stays set until the next
// execute_session_log().
bool PGMTQ_SVF_ENGINE::take(uint32_t bytes)
{
    if (bytes)
        m_produced->acquire(int(bytes));
    if (should_stop())
        m_stopped = true;
    return !m_stopped;
}

bool PGMTQ_SVF_ENGINE::get_byte(unsigned char* value)
{
    if (!take(1))
        return false;
    *value = m_stream[m_index++];
    return true;
}

bool PGMTQ_SVF_ENGINE::get_integer(uint32_t* value)
{
    if (!take(4))
        return false;
    // The stream is big-endian: bytes 00 00 01 02 give 258.
    const unsigned char* at = m_stream + m_index;
    *value = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    m_index += 4;
    return true;
}

bool PGMTQ_SVF_ENGINE::get_array(std::vector<unsigned char>* array, uint32_t bits)
{
    // Rounds up to whole bytes, 9 bits to 2; the 64-bit sum cannot wrap for lengths near the
    // 32-bit limit.
    const uint32_t bytes = uint32_t((uint64_t(bits) + 7) / 8);
    if (!take(bytes))
        return false;
    array->assign(m_stream + m_index, m_stream + m_index + bytes);
    m_index += bytes;
    return true;
}

void PGMTQ_SVF_ENGINE::warn(const QString& text, int type)
{
    if (!text.isEmpty())
        emit emit_update_session_log(text, type);
}

void PGMTQ_SVF_ENGINE::run()
{
    const bool result = execute_session_log();
    // A stopped run sends neither signal, whatever the result.
    if (m_stopped)
        return;
    if (result)
        emit emit_executor_done();
    else
        emit emit_executor_error();
}

bool PGMTQ_SVF_ENGINE::execute_session_log()
{
    for (std::vector<unsigned char>* queue : {&m_tdi_queue, &m_tdo_queue, &m_mask_queue, &m_tms_queue})
        queue->assign(k_queue_bytes, 0);
    m_queued = 0;
    m_compare_pending = false;
    m_stopped = false;
    emit emit_update_progress(progress_text(0));
    bool result = true;
    bool end = false;
    uint32_t last_percent = 0;
    unsigned char code = 0;
    while (get_byte(&code))
    {
        const bool ok = execute_record(code, &end);
        // Tested before ok, because a handler cut short by a stop also returns false and that is
        // not an execution error.
        if (m_stopped)
            break;
        if (!ok)
        {
            result = false;
            break;
        }
        if (should_stop())
            m_stopped = true;
        // The end record is counted too, and check_end() compares this count with the one in the
        // stream.
        ++m_records;
        if (end || m_stopped)
            break;
        const uint32_t total = m_total_command;
        // The total is 0 until it is known, which keeps the progress silent. Record 50 of 200
        // gives 25, and a repeated percentage is not sent again.
        const uint32_t percent = total ? uint32_t(uint64_t(m_records) * 100 / total) : 0;
        if (percent > 0 && percent != last_percent)
            emit emit_update_progress(progress_text(percent));
        last_percent = percent;
    }
    if (end && !m_stopped)
    {
        // Segments may still be queued, so the last comparisons are made only here and can still
        // fail the run.
        result = send_sys_vji();
        if (!check_end())
            return result;
        emit emit_update_progress(progress_text(100));
    }
    for (SHIFT_REGISTER& reg : m_registers)
        reg = SHIFT_REGISTER();
    return m_stopped ? true : result;
}

bool PGMTQ_SVF_ENGINE::execute_record(unsigned char code, bool* end)
{
    // The remaining bits of the code tell which of TDI, TDO and MASK follow; get_shift_info()
    // reads them.
    switch (code & PGMTQ_SVF_KIND_MASK)
    {
    case PGMTQ_SVF_RUNTEST: return execute_runtest();
    case PGMTQ_SVF_SIR:
    case PGMTQ_SVF_SDR: return execute_scan(code);
    case PGMTQ_SVF_STATE: return execute_state();
    case PGMTQ_SVF_ENDIR: return get_byte(&m_endir);
    case PGMTQ_SVF_ENDDR: return get_byte(&m_enddr);
    case PGMTQ_SVF_FREQUENCY: return execute_frequency();
    case PGMTQ_SVF_HIR: return get_shift_info(code, &m_registers[REG_HIR], true);
    case PGMTQ_SVF_HDR: return get_shift_info(code, &m_registers[REG_HDR], true);
    case PGMTQ_SVF_TIR: return get_shift_info(code, &m_registers[REG_TIR], true);
    case PGMTQ_SVF_TDR: return get_shift_info(code, &m_registers[REG_TDR], true);
    case PGMTQ_SVF_END:
    {
        uint32_t marker = 0;
        *end = get_integer(&marker) && marker == PGMTQ_SVF_END_MARKER;
        return *end;
    }
    default: PGMTQ_INTERNAL_ERROR("Unsupported command", k_source);
    }
    return false;
}

// After the end record: the counts behind the marker, and no stream byte left.
bool PGMTQ_SVF_ENGINE::check_end()
{
    uint32_t records = 0;
    uint32_t length = 0;
    if (!get_integer(&records) || !get_integer(&length))
        return false;
    if (records != m_records)
        PGMTQ_INTERNAL_ERROR("Invalid total command", k_source);
    // m_index already includes the marker and both counts, so length must be the size of the whole
    // stream.
    if (length != m_index)
        PGMTQ_INTERNAL_ERROR("Invalid total byte", k_source);
    // Read before the wake count: a stop's units are counted before they are released.
    const int available = m_produced->available();
    // More units than the stops released would mean stream bytes that no record has used.
    if (available > m_wake_units)
        PGMTQ_INTERNAL_ERROR("Invalid available semaphore count", k_source);
    return true;
}

// Queues the TMS path between two TAP states. The path comes in a single byte, so it must fit in 8
// clocks. m_current is the state the chain reaches once the queue has been sent, not necessarily
// where it is now.
bool PGMTQ_SVF_ENGINE::move_to(unsigned char state)
{
    unsigned char tms = 0;
    unsigned int tck = 0;
    PGMTQ_MANAGER::calculate_transition_param(&tms, &tck, m_current, state);
    if (tck && !create_sys_vji(tck, nullptr, &tms, nullptr, nullptr, false))
        return false;
    m_current = state;
    return true;
}

bool PGMTQ_SVF_ENGINE::execute_runtest()
{
    unsigned char flags = 0;
    uint32_t count = 0;
    if (!get_byte(&flags) || !get_integer(&count))
        return false;
    // A state that the record leaves out keeps its value from an earlier RUNTEST.
    if ((flags & PGMTQ_RUNTEST_RUN_STATE) && !get_byte(&m_run_state))
        return false;
    if ((flags & PGMTQ_RUNTEST_END_STATE) && !get_byte(&m_end_state))
        return false;
    if (m_current != m_run_state && !move_to(m_run_state))
        return false;
    // TMS high holds Test-Logic-Reset; elsewhere it stays low.
    std::vector<unsigned char> tms;
    // One pattern sized for the largest chunk serves all chunks, as a shorter one reads just its
    // first bits.
    if (m_run_state == PGMTQ_STATE_RESET)
        tms.assign((std::min(count, PGMTQ_RUNTEST_CHUNK) + 7) / 8, 0xFF);
    for (uint32_t left = count; left > 0;)
    {
        // A stop, or a failed parse the window waits on, ends a long run test between chunks.
        if (!take(0))
            return false;
        const uint32_t chunk = std::min(left, PGMTQ_RUNTEST_CHUNK);
        if (!create_sys_vji(chunk, nullptr, tms.empty() ? nullptr : tms.data(), nullptr, nullptr, false))
            return false;
        left -= chunk;
    }
    if (m_run_state != m_end_state && !move_to(m_end_state))
        return false;
    m_current = m_end_state;
    return true;
}

// Shifts header, data and trailer as consecutive segments without leaving the shift state. TMS
// goes high on the very last bit only: with no header, 8 data bits and a 2-bit trailer, that is
// the tenth clock.
bool PGMTQ_SVF_ENGINE::execute_scan(unsigned char code)
{
    const bool instruction = (code & PGMTQ_SVF_KIND_MASK) == PGMTQ_SVF_SIR;
    SHIFT_REGISTER& data = m_registers[instruction ? REG_SIR : REG_SDR];
    if (!get_shift_info(code, &data, false))
        return false;
    const unsigned char shift = instruction ? PGMTQ_STATE_IRSHIFT : PGMTQ_STATE_DRSHIFT;
    if (m_current != shift && !move_to(shift))
        return false;
    const SHIFT_REGISTER& header = m_registers[instruction ? REG_HIR : REG_HDR];
    const SHIFT_REGISTER& trailer = m_registers[instruction ? REG_TIR : REG_TDR];
    if (header.length && !send_register(header, false))
        return false;
    if (trailer.length == 0 ? !send_register(data, true) : !send_register(data, false) || !send_register(trailer, true))
        return false;
    // The clock with TMS high shifted the last bit and moved the TAP to Exit1, so the state is
    // noted here without a move_to().
    m_current = instruction ? PGMTQ_STATE_IREXIT1 : PGMTQ_STATE_DREXIT1;
    return move_to(instruction ? m_endir : m_enddr);
}

// The length must not be 0 when last_tms is set, as length - 1 would wrap. An empty TDI is passed
// as null and is queued as zeros; an absent mask compares every bit.
bool PGMTQ_SVF_ENGINE::send_register(const SHIFT_REGISTER& reg, bool last_tms)
{
    std::vector<unsigned char> tms;
    if (last_tms)
        tms = get_tms(reg.length - 1);
    return create_sys_vji(reg.length, reg.tdi.empty() ? nullptr : reg.tdi.data(), tms.empty() ? nullptr : tms.data(),
                          reg.has_tdo ? reg.tdo.data() : nullptr, reg.has_mask ? reg.mask.data() : nullptr,
                          reg.has_tdo);
}

// Reads the length and then the TDI, TDO and MASK that the code announces, in this order. After a
// 16-bit SDR another one of 16 bits may omit TDI and reuse the old bits, while one of 8 bits must
// bring its own. TDO is not carried over, so a scan without it compares nothing.
bool PGMTQ_SVF_ENGINE::get_shift_info(unsigned char code, SHIFT_REGISTER* reg, bool padding)
{
    uint32_t length = 0;
    if (!get_integer(&length))
        return false;
    reg->has_tdo = reg->has_mask = false;
    // Length 0 removes a header or trailer.
    if (padding && length == 0)
    {
        *reg = SHIFT_REGISTER();
        return true;
    }
    if (length == 0)
        PGMTQ_INTERNAL_ERROR("SIR and SDR must have shift length", k_source);
    bool ok = true;
    const bool same_length = length == reg->length;
    if (code & PGMTQ_SVF_HAS_TDI)
    {
        if (!get_array(&reg->tdi, length))
            return false;
    }
    else if (!same_length)
    {
        warn(QStringLiteral("TDI must present"), k_error);
        ok = false;
    }
    reg->tdo.clear();
    if (code & PGMTQ_SVF_HAS_TDO)
    {
        if (!get_array(&reg->tdo, length))
            return false;
        reg->has_tdo = true;
    }
    // A MASK lasts while the length does.
    if (code & PGMTQ_SVF_HAS_MASK)
    {
        if (!get_array(&reg->mask, length))
            return false;
    }
    else if (!same_length)
        reg->mask.clear();
    reg->has_mask = !reg->mask.empty();
    reg->length = length;
    return ok;
}

bool PGMTQ_SVF_ENGINE::execute_state()
{
    unsigned char count = 0;
    if (!get_byte(&count))
        return false;
    // Walks the listed states in order, so the chain passes through each of them; one equal to the
    // current state costs no clock.
    for (unsigned i = 0; i < count; ++i)
    {
        unsigned char state = 0;
        if (!get_byte(&state) || (state != m_current && !move_to(state)))
            return false;
    }
    return true;
}

bool PGMTQ_SVF_ENGINE::execute_frequency()
{
    uint32_t hz = 0;
    if (!get_integer(&hz))
        return false;
    // Whole kilohertz, rounded down: 7999 Hz gives 7 and is refused with a warning, 8000 Hz gives
    // 8. A refusal does not end the run.
    const uint32_t khz = hz / 1000;
    if (khz < 8)
    {
        warn(text_of(MSG_PGMTQ::I::JTAG_DEBUGGER_FREQ_SETTING_OUT_OF_RANGE(int(hz))), k_warning);
        return true;
    }
    // Sends what is queued first, so that earlier records still run at the old clock.
    if (!send_sys_vji())
        return false;
    m_freq_setting_status = PGMTQ_SET_FREQ_UNKNOWN;
    // Removes units left from before, or the wait below would end without an answer to this
    // request.
    m_frequency->tryAcquire(m_frequency->available());
    // A stop that came before the units were taken is seen here, one after it in the wait.
    if (!take(0))
        return false;
    emit emit_set_freq_khz(int(khz));
    m_frequency->acquire(1);
    // Puts the unit back; the next frequency record drains it.
    m_frequency->release(1);
    if (!take(0))
        return false;
    return react_to_frequency(hz);
}

// Turns the answer into a result. An unsupported or out-of-range frequency is a warning and the
// run goes on, a failed setting ends it, and a wake without a stop or a status is an internal
// error.
bool PGMTQ_SVF_ENGINE::react_to_frequency(uint32_t hz)
{
    switch (m_freq_setting_status)
    {
    case PGMTQ_SET_FREQ_SUCCESS:
    case PGMTQ_SET_FREQ_NO_CONTROL:
    {
        // A reopened chain starts in Test-Logic-Reset, but the cable's own
        // 8 MHz leaves the chain as it was: five TMS-high clocks make the
        // TAPs be where the engine takes them to be either way.
        const unsigned char reset_tms = 0x1F;
        if (!create_sys_vji(5, nullptr, &reset_tms, nullptr, nullptr, false))
            return false;
        m_current = PGMTQ_STATE_RESET;
        return true;
    }
    case PGMTQ_SET_FREQ_NOT_SUPPORTED:
        warn(text_of(MSG_PGMTQ::I::JTAG_DEBUGGER_HW_NOT_SUPPORT_FREQ_SETTING()), k_warning);
        return true;
    case PGMTQ_SET_FREQ_OUT_OF_RANGE:
        warn(text_of(MSG_PGMTQ::I::JTAG_DEBUGGER_FREQ_SETTING_OUT_OF_RANGE(int(hz))), k_warning);
        return true;
    case PGMTQ_SET_FREQ_FAILURE:
        warn(text_of(MSG_PGMTQ::I::JTAG_DEBUGGER_FREQ_SETTING_FAILURE()), k_error);
        return false;
    default: PGMTQ_INTERNAL_ERROR("m_freq_setting_status != PGMTQ_SET_FREQ_UNKNOWN", k_source);
    }
    return false;
}

// Appends a segment behind the m_queued bits; null TDI or TMS means zeros. Because comparison
// waits for the send, false may report a mismatch in an earlier segment and not in this one.
bool PGMTQ_SVF_ENGINE::create_sys_vji(uint32_t bits, const unsigned char* tdi, const unsigned char* tms,
                                      const unsigned char* tdo, const unsigned char* mask, bool compare)
{
    if (uint64_t(bits) + m_queued > PGMTQ_SVF_QUEUE_BITS && !send_sys_vji())
        return false;
    // Such a segment goes out in its own call, after the queue, which keeps the clocks in order.
    if ((m_flush_on_read && compare) || bits > PGMTQ_SVF_QUEUE_BITS)
        return send_sys_vji() && send_direct(bits, tdi, tms, tdo, mask, compare);
    for (uint32_t i = 0; i < bits; ++i)
    {
        const uint32_t at = m_queued + i;
        or_bit(m_tdi_queue.data(), at, tdi && get_bit(tdi, i));
        or_bit(m_tms_queue.data(), at, tms && get_bit(tms, i));
        // Bits without a comparison keep mask 0, so bits_match() skips them in a queue that mixes
        // both kinds.
        if (compare)
        {
            or_bit(m_tdo_queue.data(), at, get_bit(tdo, i));
            or_bit(m_mask_queue.data(), at, !mask || get_bit(mask, i));
        }
    }
    m_compare_pending = m_compare_pending || compare;
    m_queued += bits;
    return true;
}

// One segment in a call of its own; it compares the bits of its length only,
// as a queued one does.
bool PGMTQ_SVF_ENGINE::send_direct(uint32_t bits, const unsigned char* tdi, const unsigned char* tms,
                                   const unsigned char* tdo, const unsigned char* mask, bool compare)
{
    std::vector<unsigned char> captured;
    if (compare)
        captured.assign((size_t(bits) + 7) / 8 + 1, 0);
    if (vji_any_sequence(m_chain, bits, tdi, tms, compare ? captured.data() : nullptr) != VJI_NO_ERROR)
        return false;
    return !compare || bits_match(captured.data(), tdo, mask, bits);
}

// Sends the queue in one call and empties it. False means either a failed call or a TDO mismatch;
// an empty queue succeeds without a call.
bool PGMTQ_SVF_ENGINE::send_sys_vji()
{
    if (m_queued == 0)
        return true;
    std::vector<unsigned char> captured;
    if (m_compare_pending)
        captured.assign((size_t(m_queued) + 7) / 8 + 1, 0);
    bool ok = vji_any_sequence(m_chain, m_queued, m_tdi_queue.data(), m_tms_queue.data(),
                               m_compare_pending ? captured.data() : nullptr) == VJI_NO_ERROR;
    if (ok && m_compare_pending)
        ok = bits_match(captured.data(), m_tdo_queue.data(), m_mask_queue.data(), m_queued);
    // The used bytes are zeroed after a failure as well, since or_bit() would otherwise merge new
    // bits with old ones; 17 queued bits clear 3 bytes.
    const size_t used = (size_t(m_queued) + 7) / 8;
    for (std::vector<unsigned char>* queue : {&m_tdi_queue, &m_tdo_queue, &m_mask_queue, &m_tms_queue})
        std::fill(queue->begin(), queue->begin() + ptrdiff_t(used), 0);
    m_queued = 0;
    m_compare_pending = false;
    return ok;
}
