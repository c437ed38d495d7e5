// The chain debugging tab's pattern layer of PGMTQ_MANAGER: TAP moves from
// the transition tables, run tests, instruction and data scans with their
// header and trailer padding, and the SVF lines they log.
//
// Buffers: bit i of a stream is bit i mod 8 of byte i / 8, bit 0 the first
// clock; a buffer for n bits has n / 8 + 1 bytes.
#include "pgmtq_manager.h"

#include "pgmtq_internal_error.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_manager";

std::vector<unsigned char> bit_buffer(int bits, unsigned char fill = 0)
{
    return std::vector<unsigned char>(size_t(bits) / 8 + 1, fill);
}

bool get_bit(const unsigned char* bits, int i)
{
    return (bits[i / 8] >> (i % 8)) & 1;
}

void set_bit(unsigned char* bits, int i, bool on)
{
    if (on)
        bits[i / 8] |= (1u << (i % 8));
    else
        bits[i / 8] &= ~(1u << (i % 8));
}

}  // namespace

void PGMTQ_MANAGER::calculate_transition_param(unsigned char* tms, unsigned int* tck, int from, int to)
{
    *tms = tap_transition_tms[from * 16 + to];
    *tck = tap_transition_tck[from * 16 + to];
}

QString PGMTQ_MANAGER::convert_byte_to_string(const unsigned char* bits, int count)
{
    // Most significant byte first; built forwards, as a long scan's text
    // built by prepending would cost the square of its length.
    static const char hex[] = "0123456789ABCDEF";
    const int bytes = manager_round_number(count, 8) / 8;
    QString text;
    text.reserve(2 * bytes);
    for (int i = bytes - 1; i >= 0; --i)
        text.append(QLatin1Char(hex[bits[i] >> 4])).append(QLatin1Char(hex[bits[i] & 0xF]));
    return text.right((count + 3) / 4);
}

void PGMTQ_MANAGER::preset_byte_data(unsigned char** bits, int count)
{
    for (int i = 0; i < count; ++i)
        set_bit(*bits, i, true);
}

QString PGMTQ_MANAGER::generate_global_padding_message(const QString& name, int count)
{
    if (count == 0)
        return name + " 0;";
    std::vector<unsigned char> ones = bit_buffer(count);
    unsigned char* data = ones.data();
    preset_byte_data(&data, count);
    return name + " " + QString::number(count) + " TDI (" + convert_byte_to_string(data, count) + ");";
}

void PGMTQ_MANAGER::write_setting_lines(int command)
{
    const bool any_padding = m_trailer_ir || m_trailer_dr || m_header_ir || m_header_dr;
    if (m_padding_changed || (m_log_all && any_padding))
    {
        emit emit_update_session_log(generate_global_padding_message("TIR", m_trailer_ir), PGMTQ_LOG_COMMAND);
        emit emit_update_session_log(generate_global_padding_message("TDR", m_trailer_dr), PGMTQ_LOG_COMMAND);
        emit emit_update_session_log(generate_global_padding_message("HIR", m_header_ir), PGMTQ_LOG_COMMAND);
        emit emit_update_session_log(generate_global_padding_message("HDR", m_header_dr), PGMTQ_LOG_COMMAND);
        m_padding_changed = false;
    }
    if ((m_endir_changed && command == PGMTQ_COMMAND_SIR) || m_log_all)
    {
        emit emit_update_session_log("ENDIR " + m_endir + ";", PGMTQ_LOG_COMMAND);
        m_endir_changed = false;
    }
    if ((m_enddr_changed && command == PGMTQ_COMMAND_SDR) || m_log_all)
    {
        emit emit_update_session_log("ENDDR " + m_enddr + ";", PGMTQ_LOG_COMMAND);
        m_enddr_changed = false;
        m_log_all = false;
    }
}

// One table move from the current state; a move of no clocks sends nothing.
int PGMTQ_MANAGER::move_to(int state, unsigned char* tdo)
{
    unsigned char tms = 0;
    unsigned tck = 0;
    calculate_transition_param(&tms, &tck, m_current_tap_state, state);
    if (tck && vji_any_sequence(m_opened, tck, nullptr, &tms, tdo) != VJI_NO_ERROR)
        return PGMTQ_PATTERN_SEQUENCE_FAILED;
    m_current_tap_state = state;
    return PGMTQ_PATTERN_APPLIED;
}

int PGMTQ_MANAGER::run_test(int state, int count)
{
    if (m_current_tap_state != state && move_to(state, nullptr) != PGMTQ_PATTERN_APPLIED)
        return PGMTQ_PATTERN_SEQUENCE_FAILED;
    // TMS stays low, except in Test-Logic-Reset, which only TMS high holds.
    std::vector<unsigned char> tms_ones;
    if (state == PGMTQ_STATE_RESET)
        tms_ones = bit_buffer(std::min<int>(count, int(PGMTQ_RUNTEST_CHUNK)), 0xFF);
    const unsigned char* tms = state == PGMTQ_STATE_RESET ? tms_ones.data() : nullptr;
    unsigned char scratch = 0;
    // All but the last eight clocks go in chunks without TDO, the last
    // eight with it; that last call decides.
    unsigned left = unsigned(count);
    while (left > 8)
    {
        const unsigned chunk = std::min(left - 8, PGMTQ_RUNTEST_CHUNK);
        vji_any_sequence(m_opened, chunk, nullptr, tms, nullptr);
        left -= chunk;
    }
    if (vji_any_sequence(m_opened, left, nullptr, tms, &scratch) != VJI_NO_ERROR)
        return PGMTQ_PATTERN_SEQUENCE_FAILED;
    return PGMTQ_PATTERN_APPLIED;
}

int PGMTQ_MANAGER::scan(int command, int state, int count, const unsigned char* tdi, unsigned char** tdo)
{
    const bool instruction = command == PGMTQ_COMMAND_SIR;
    const int header = instruction ? m_header_ir : m_header_dr;
    const int trailer = instruction ? m_trailer_ir : m_trailer_dr;
    const int total = count + header + trailer;
    if (!m_internal_scan)
        write_setting_lines(command);
    const int shift = instruction ? PGMTQ_STATE_IRSHIFT : PGMTQ_STATE_DRSHIFT;
    if (move_to(shift, nullptr) != PGMTQ_PATTERN_APPLIED)
        return PGMTQ_PATTERN_SEQUENCE_FAILED;
    // Header bits go first, then the pattern, then the trailer; padding is ones.
    std::vector<unsigned char> tdi_stream = bit_buffer(total, total == count ? 0 : 0xFF);
    if (total == count)
        std::copy(tdi, tdi + size_t(count) / 8 + 1, tdi_stream.begin());
    else
        for (int i = 0; i < count; ++i)
            if (!get_bit(tdi, i))
                set_bit(tdi_stream.data(), header + i, false);
    std::vector<unsigned char> tms_stream = bit_buffer(total);
    set_bit(tms_stream.data(), total - 1, true);
    std::vector<unsigned char> tdo_stream = bit_buffer(total);
    if (vji_any_sequence(m_opened, unsigned(total), tdi_stream.data(), tms_stream.data(), tdo_stream.data()))
        return PGMTQ_PATTERN_SEQUENCE_FAILED;
    m_current_tap_state = instruction ? PGMTQ_STATE_IREXIT1 : PGMTQ_STATE_DREXIT1;
    unsigned char scratch = 0;
    if (move_to(state, &scratch) != PGMTQ_PATTERN_APPLIED)
        return PGMTQ_PATTERN_SEQUENCE_FAILED;
    if (tdo)
    {
        std::vector<unsigned char> captured = bit_buffer(count);
        for (int i = 0; i < count; ++i)
            set_bit(captured.data(), i, get_bit(tdo_stream.data(), header + i));
        std::copy(captured.begin(), captured.end(), *tdo);
    }
    return PGMTQ_PATTERN_APPLIED;
}

int PGMTQ_MANAGER::apply_jtag_pattern(int command, int state, int count, unsigned char* tdi, unsigned char** tdo)
{
    if (initialize_chain(0) != VJI_NO_ERROR)
    {
        close_chain();
        return PGMTQ_PATTERN_NO_CHAIN;
    }
    if (!m_internal_scan)
    {
        emit emit_update_close_chain_action(true);
        emit emit_update_jtag_setup_action(false);
    }
    switch (command)
    {
    case PGMTQ_COMMAND_STATE:
    {
        if (tap_transition_tck[m_current_tap_state * 16 + state] == 0)
            return PGMTQ_PATTERN_NO_TRANSITION;
        unsigned char scratch = 0;
        return move_to(state, &scratch);
    }
    case PGMTQ_COMMAND_RUNTEST:
        return run_test(state, count);
    case PGMTQ_COMMAND_SIR:
    case PGMTQ_COMMAND_SDR:
        if (!tdi)
            PGMTQ_INTERNAL_ERROR("tdi != NULL", k_source);
        return scan(command, state, count, tdi, tdo);
    default:
        return PGMTQ_PATTERN_APPLIED;
    }
}
