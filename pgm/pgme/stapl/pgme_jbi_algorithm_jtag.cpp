// The player's JTAG layer: state moves, padded scans and waits as TMS/TDI
// bits, collected and sent in as few client calls as the program allows.
#include "pgme_jbi_algorithm.h"
#include "pgme_jbi_bits.h"

#include "pgme_msgs.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The state numbers are row and bit indexes into the two tables below, so numbers and tables can
// only change together.
constexpr int STATE_RESET = 0;
constexpr int STATE_IDLE = 1;
constexpr int STATE_SHIFT_DR = 4;
constexpr int STATE_EXIT1_DR = 5;
constexpr int STATE_PAUSE_DR = 6;
constexpr int STATE_SHIFT_IR = 11;
constexpr int STATE_EXIT1_IR = 12;
constexpr int STATE_PAUSE_IR = 13;
// Sizes the step array in state and bounds its walk through the tables.
constexpr int MAX_MOVE_STEPS = 32;
// check_memory keeps this many bits free above each request, so the buffers grow shortly before
// they are full.
constexpr long BUFFER_MARGIN_BITS = 100;
// A longer wait goes to the cable in pieces of this many clocks, so even the
// longest WAIT a program can ask for needs no buffer of its own length.
constexpr long WAIT_PIECE_CLOCKS = 1L << 20;

// IEEE 1149.1: the next state for TMS 0 and TMS 1.
constexpr int NEXT_STATE[16][2] = {
    {1, 0}, {1, 2}, {3, 9}, {4, 5}, {4, 5}, {6, 8}, {6, 7}, {4, 8},
    {1, 2}, {10, 0}, {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2},
};

// Bit t: the TMS of the next step toward state t. Exit2 states leave
// through Update, also toward a shift state.
constexpr uint16_t JSTT[16] = {
    0x0001, 0xFFFD, 0xFE01, 0xFFEF, 0xFFEF, 0xFF0F, 0xFFBF, 0xFFFF,
    0xFEFD, 0x0001, 0xF7FF, 0xF7FF, 0x87FF, 0xDFFF, 0xFFFF, 0x7FFD,
};

// These states hold on a constant TMS without shifting data, so waiting clocks can be spent in
// them. The shift states also hold, but every clock there would move the registers.
bool stable(int s)
{
    return s == STATE_RESET || s == STATE_IDLE || s == STATE_PAUSE_DR || s == STATE_PAUSE_IR;
}


}  // namespace

// Picks one bit of the row of the current state. From Idle (1) toward Shift-DR (4), row 1 gives 1
// and leads to state 2, row 2 gives 0 and leads to 3, row 3 gives 0 and leads to 4, so the move is
// TMS 1, 0, 0.
bool PGME_JBI_ALGORITHM::tms_toward(int from, int target)
{
    return (JSTT[from & 15] >> (target & 15)) & 1;
}

int PGME_JBI_ALGORITHM::next_state(int from, bool tms)
{
    return NEXT_STATE[from & 15][tms ? 1 : 0];
}

// Only ever sets bits, so the buffers must be zero from m_pending on; jbi_flush and check_memory
// keep them that way. There is no bounds check here: callers reserve room with check_memory first.
// With 10 bits pending, the next one is bit 2 of byte 1.
void PGME_JBI_ALGORITHM::append(bool tms, bool tdi)
{
    if (tms)
        m_tms[size_t(m_pending >> 3)] |= uint8_t(1u << (m_pending & 7));
    if (tdi)
        m_tdi[size_t(m_pending >> 3)] |= uint8_t(1u << (m_pending & 7));
    ++m_pending;
}

int PGME_JBI_ALGORITHM::check_memory(long bits)
{
    // With nothing pending and the starting capacity of 8192, a request for 8092 bits fits. One
    // for 8093 grows each buffer to 2 * ((8093 + 107) / 8) = 2050 bytes, or 16400 bits. Doubling
    // keeps a run of short scans from copying the buffers each time.
    if (m_pending + bits > m_capacity - BUFFER_MARGIN_BITS)
    {
        const size_t bytes = size_t(2 * ((m_pending + bits + 107) / 8));
        const size_t used = size_t((m_pending + 7) / 8);
        try
        {
            // Both new buffers exist before either old one is replaced, so a failed allocation
            // can't leave TMS and TDI with different sizes.
            std::vector<uint8_t> tms(bytes, 0), tdi(bytes, 0);
            std::memcpy(tms.data(), m_tms.data(), used);
            std::memcpy(tdi.data(), m_tdi.data(), used);
            m_tms.swap(tms);
            m_tdi.swap(tdi);
        }
        catch (const std::bad_alloc&)
        {
            return JBI_OUT_OF_MEMORY;  // the pending bits stay as they were
        }
        m_capacity = long(8 * bytes);
    }
    return m_tms.empty() || m_tdi.empty() ? JBI_OUT_OF_MEMORY : JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::state(int target, long cycles)
{
    // Extra clocks make sense only where the TAP can rest, so for another target just the moves
    // are made; a negative count is treated as 0.
    if (!stable(target) || target > STATE_PAUSE_IR || cycles < 0)
        cycles = 0;
    int steps[MAX_MOVE_STEPS];
    int n = 0;
    // The whole path is worked out before anything is appended, because its length is needed for
    // the memory check. If the TAP is already in the target state, the path is empty.
    for (int at = m_current_state; at != target && n < MAX_MOVE_STEPS; ++n)
    {
        steps[n] = tms_toward(at, target);
        at = next_state(at, steps[n]);
    }
    // Room for the moves and the first wait piece is reserved together, so a failure here leaves
    // both the pending bits and the modelled state untouched.
    if (check_memory(n + std::min(cycles, WAIT_PIECE_CLOCKS)) != JBI_SUCCESS)
        return JBI_OUT_OF_MEMORY;
    for (int i = 0; i < n; ++i)
        append(steps[i], true);
    // The model runs ahead of the hardware: it names the state the TAP will have once the pending
    // bits are sent.
    m_current_state = target;
    while (cycles > 0)
    {
        const long piece = std::min(cycles, WAIT_PIECE_CLOCKS);
        if (check_memory(piece) != JBI_SUCCESS)
            return JBI_OUT_OF_MEMORY;
        // Reset holds only while TMS is 1, the other stable states only while it is 0.
        for (long i = 0; i < piece; ++i)
            append(target == STATE_RESET, true);
        cycles -= piece;
        // Only the pieces before the last are sent at once; the last stays pending to join what
        // follows. A wait of 3000000 clocks sends two pieces of 1048576 and leaves 902848 in the
        // buffer.
        if (cycles > 0)
        {
            const int status = jbi_flush(nullptr);
            if (status != JBI_SUCCESS)
                return status;
        }
    }
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::jbi_goto_jtag_state(int target, long)
{
    return state(target, 0);
}

int PGME_JBI_ALGORITHM::jbi_do_wait_cycles(long cycles, int wait_state)
{
    return state(wait_state, cycles);
}

int PGME_JBI_ALGORITHM::jbi_do_wait_microseconds(long microseconds, int wait_state)
{
    // The moves and all earlier bits must reach the chain before the delay starts. Left in the
    // buffer, they would go out after it, and the device would not have been waiting in the right
    // state.
    int status = m_current_state != wait_state ? state(wait_state, 0) : JBI_SUCCESS;
    if (status == JBI_SUCCESS)
        status = jbi_flush(nullptr);
    if (status != JBI_SUCCESS)
        return status;
    if (const VJI_ERROR error = vji_delay(m_open, unsigned(microseconds)))
    {
        // The wait did not happen: what follows would meet a device that
        // is not ready.
        decode_error(error);
        return JBI_JTAG_ERROR;
    }
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::jbi_set_drstop_state(int stop)
{
    m_drstop_state = stop;
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::jbi_set_irstop_state(int stop)
{
    m_irstop_state = stop;
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::set_padding(PADDING& padding, long count, long start, const uint8_t* data)
{
    // A negative count leaves the padding as it was; a count of 0 removes it.
    if (count < 0)
        return JBI_SUCCESS;
    // The storage only grows, and length says how much of it counts. Old bits left in it do no
    // harm, since the loop below writes both ones and zeros.
    if (count > padding.length || padding.bits.size() < size_t((count + 7) / 8))
        padding.bits.assign(size_t((count + 7) / 8), 0);
    padding.length = count;
    // Without data the padding is all ones, which in an instruction scan is the BYPASS code for
    // the devices it covers.
    for (long i = 0; i < count; ++i)
        jbi_set_bit(padding.bits.data(), i, data == nullptr || jbi_bit(data, start + i));
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::jbi_set_dr_preamble(long count, long start, const uint8_t* data)
{
    return set_padding(m_dr_preamble, count, start, data);
}

int PGME_JBI_ALGORITHM::jbi_set_dr_postamble(long count, long start, const uint8_t* data)
{
    return set_padding(m_dr_postamble, count, start, data);
}

int PGME_JBI_ALGORITHM::jbi_set_ir_preamble(long count, long start, const uint8_t* data)
{
    return set_padding(m_ir_preamble, count, start, data);
}

int PGME_JBI_ALGORITHM::jbi_set_ir_postamble(long count, long start, const uint8_t* data)
{
    return set_padding(m_ir_postamble, count, start, data);
}

// The target's bits framed by the register's padding, scanned; with
// out_data, the target's captured bits copied out.
int PGME_JBI_ALGORITHM::padded_scan(bool instruction, long count, const uint8_t* in_data, long in_start,
                                    uint8_t* out_data, long out_start)
{
    const PADDING& pre = instruction ? m_ir_preamble : m_dr_preamble;
    const PADDING& post = instruction ? m_ir_postamble : m_dr_postamble;
    std::vector<uint8_t>& buffer = instruction ? m_ir_buffer : m_dr_buffer;
    // Bit 0 is shifted first, so the preamble ends up nearest TDO. With a preamble of 1, 8 target
    // bits and a postamble of 2, the scan is 11 bits long and the target owns bits 1 to 8.
    const long total = pre.length + count + post.length;
    buffer.assign(size_t((total + 7) / 8), 0);
    for (long i = 0; i < pre.length; ++i)
        jbi_set_bit(buffer.data(), i, jbi_bit(pre.bits.data(), i));
    for (long i = 0; i < count; ++i)
        jbi_set_bit(buffer.data(), pre.length + i, jbi_bit(in_data, in_start + i));
    for (long i = 0; i < post.length; ++i)
        jbi_set_bit(buffer.data(), pre.length + count + i, jbi_bit(post.bits.data(), i));
    // One buffer can serve for sending and capturing, because jtag_xrscan copies all its bits into
    // the TDI buffer before the flush writes the capture.
    uint8_t* capture = out_data != nullptr ? buffer.data() : nullptr;
    const int status = instruction ? jtag_irscan(total, buffer.data(), capture) : jtag_drscan(total, buffer.data(), capture);
    if (status != JBI_SUCCESS || out_data == nullptr)
        return status;
    // The captured padding bits belong to the other devices and are left behind.
    for (long i = 0; i < count; ++i)
        jbi_set_bit(out_data, out_start + i, jbi_bit(buffer.data(), pre.length + i));
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::jbi_do_drscan(long count, const uint8_t* data, long start)
{
    return padded_scan(false, count, data, start, nullptr, 0);
}

int PGME_JBI_ALGORITHM::jbi_do_irscan(long count, const uint8_t* data, long start)
{
    return padded_scan(true, count, data, start, nullptr, 0);
}

int PGME_JBI_ALGORITHM::jbi_swap_dr(long count, const uint8_t* in_data, long in_start, uint8_t* out_data,
                                    long out_start)
{
    return padded_scan(false, count, in_data, in_start, out_data, out_start);
}

int PGME_JBI_ALGORITHM::jbi_swap_ir(long count, const uint8_t* in_data, long in_start, uint8_t* out_data,
                                    long out_start)
{
    return padded_scan(true, count, in_data, in_start, out_data, out_start);
}

int PGME_JBI_ALGORITHM::jtag_drscan(long count, const uint8_t* data, uint8_t* capture)
{
    return jtag_xrscan(STATE_SHIFT_DR, count, data, capture);
}

int PGME_JBI_ALGORITHM::jtag_irscan(long count, const uint8_t* data, uint8_t* capture)
{
    return jtag_xrscan(STATE_SHIFT_IR, count, data, capture);
}

int PGME_JBI_ALGORITHM::jtag_xrscan(int shift_state, long count, const uint8_t* data, uint8_t* capture)
{
    if (count <= 0)
        return JBI_SUCCESS;  // nothing to shift; the byte code never asks for it
    const int stop = shift_state == STATE_SHIFT_IR ? m_irstop_state : m_drstop_state;
    if (const int moved = state(shift_state, 0))
        return moved;
    if (capture != nullptr && m_pending > 0)
    {
        // The capture then holds exactly this scan's bits.
        const int status = jbi_flush(nullptr);
        if (status != JBI_SUCCESS)
            return status;
    }
    // append does not check for room, so the whole scan is reserved here.
    int status = check_memory(count);
    if (status != JBI_SUCCESS)
        return status;
    // TMS rises with the last bit, so that bit is still shifted on the clock that leaves the shift
    // state. A separate clock for the exit would shift one bit too many.
    for (long i = 0; i < count; ++i)
        append(i == count - 1, jbi_bit(data, i));
    if (capture != nullptr)
        status = jbi_flush(capture);
    if (stop != shift_state)
    {
        // The last data bit has already moved the TAP to Exit1, so the model must say so before
        // state works out the path to the stop state.
        m_current_state = shift_state == STATE_SHIFT_IR ? STATE_EXIT1_IR : STATE_EXIT1_DR;
        const int moved = state(stop, 0);
        // The first failure is the one reported; the moves are appended even after a failed
        // capture.
        status = status != JBI_SUCCESS ? status : moved;
    }
    return status;
}

int PGME_JBI_ALGORITHM::jbi_flush(uint8_t* capture)
{
    if (m_pending == 0)
        return JBI_SUCCESS;
    const VJI_ERROR error = any_sequence(unsigned(m_pending), m_tdi.data(), m_tms.data(), capture);
    // The buffers are cleared and the count is reset even when the call failed, so refused bits
    // are not sent again with the next flush. Only the used bytes need clearing.
    const size_t used = size_t((m_pending + 7) / 8);
    std::memset(m_tms.data(), 0, used);
    std::memset(m_tdi.data(), 0, used);
    m_pending = 0;
    if (error != VJI_NO_ERROR)
    {
        decode_error(error);
        return JBI_JTAG_ERROR;
    }
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::jbi_jtag_reset_idle()
{
    // The client moves the TAP itself here, without the bit buffer, so the model is set by hand,
    // and only once both calls have succeeded.
    VJI_ERROR error = vji_test_logic_reset(m_open);
    if (error == VJI_NO_ERROR)
    {
        error = vji_run_test_idle(m_open, 16);
        if (error == VJI_NO_ERROR)
            m_current_state = STATE_IDLE;
    }
    if (error != VJI_NO_ERROR)
    {
        decode_error(error);
        return JBI_JTAG_ERROR;
    }
    return JBI_SUCCESS;
}

int PGME_JBI_ALGORITHM::read_reset_idcodes(unsigned devices, std::vector<uint32_t>& codes)
{
    codes.clear();
    const long bits = 32L * devices;
    // 32 bits per device is the most the chain can hold. Ones are shifted in, so if the chain has
    // fewer devices than asked for, the surplus entries read 0xFFFFFFFF.
    std::vector<uint8_t> ones(size_t(bits + 7) / 8, 0xFF), capture(ones.size(), 0);
    int status = jbi_jtag_reset_idle();
    // The unpadded scan is used because the codes of the whole chain are wanted, not those of one
    // target.
    if (status == JBI_SUCCESS)
        status = jtag_drscan(bits, ones.data(), capture.data());
    if (status != JBI_SUCCESS)
        return status;
    // The device nearest TDO shifts out first: a 1 starts an ID code.
    long at = 0;
    while (codes.size() < devices && at < bits)
    {
        // BYPASS captures a single 0, while an ID code always starts with a 1, so this bit tells
        // how far to advance. If the device nearest TDO is in BYPASS, its entry is 0 and the next
        // device starts at bit 1.
        if (!jbi_bit(capture.data(), at))
        {
            codes.push_back(0);
            ++at;
            continue;
        }
        if (at + 32 > bits)
            break;
        uint32_t code = 0;
        for (unsigned k = 0; k < 32; ++k)
            code |= uint32_t(jbi_bit(capture.data(), at + k)) << k;
        codes.push_back(code);
        at += 32;
    }
    // The codes were collected from the TDO end, but the caller gets the TDI end first.
    std::reverse(codes.begin(), codes.end());
    return jbi_jtag_reset_idle();
}

int PGME_JBI_ALGORITHM::jbi_init_jtag()
{
    // The player outlives a run, so stop states and padding set by an earlier program must not
    // carry over into this one.
    m_drstop_state = STATE_IDLE;
    m_irstop_state = STATE_IDLE;
    jbi_free_jtag_padding_buffers();
    return jbi_jtag_reset_idle();
}

void PGME_JBI_ALGORITHM::jbi_free_jtag_padding_buffers()
{
    for (PADDING* padding : {&m_dr_preamble, &m_dr_postamble, &m_ir_preamble, &m_ir_postamble})
        *padding = PADDING{};
    m_dr_buffer.clear();
    m_ir_buffer.clear();
}

bool PGME_JBI_ALGORITHM::jtag_io(bool tms, bool tdi, bool read_tdo)
{
    // One clock sent at once, past the buffer and the state model. The result is false for a
    // captured 0, for a failed call and when no read was asked for, so it can't serve as an error
    // check.
    const unsigned char tms_byte = tms ? 0xFF : 0x00;
    const unsigned char tdi_byte = tdi ? 0xFF : 0x00;
    unsigned char tdo = 0;
    if (any_sequence(1, &tdi_byte, &tms_byte, read_tdo ? &tdo : nullptr) != VJI_NO_ERROR)
        return false;
    return read_tdo && (tdo & 1);
}

VJI_ERROR PGME_JBI_ALGORITHM::any_sequence(unsigned clocks, const uint8_t* tdi, const uint8_t* tms, uint8_t* tdo)
{
    return vji_any_sequence(m_open, clocks, tdi, tms, tdo);
}
