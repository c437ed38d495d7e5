// Programming-mode entry, the end sequence and the status register.
#include "pgme_quenby_algorithm.h"

#include "pgm_jtag_bsr.h"
#include "pgme_msgs.h"
#include "settings.h"

#include <cstring>

namespace {

constexpr PGM_INSTR_NAME BGP_ENABLE = PGM_INSTR_NAME(25);
constexpr PGM_INSTR_NAME BGP_EXIT = PGM_INSTR_NAME(26);
constexpr PGM_INSTR_NAME STATUS_READ = PGM_INSTR_NAME(49);
constexpr unsigned MODE_WAIT_US = 350000;
constexpr unsigned ISP_WAIT_US = 10000;
constexpr unsigned STATUS_BITS = 16;
constexpr unsigned CLAMP_RELEASE_US = 150000;
constexpr unsigned CLAMP_STEP_US = 1000;
constexpr unsigned USER_MODE_US = 20000;
// The per-user settings of the user-mode delay after a clamped start-up.
constexpr int USER_MODE_DELAY_ON = 87, USER_MODE_DELAY = 88;

// The delay, in microseconds; a negative setting keeps the default rather
// than waiting for more than an hour.
unsigned user_mode_delay_us()
{
    // The value setting counts only while the switch setting is on. Zero is accepted and means no
    // extra delay.
    if (!cfg_user_ini_is_on(USER_MODE_DELAY_ON, false))
        return USER_MODE_US;
    const int set = cfg_get_user_ini_int_value(USER_MODE_DELAY, int(USER_MODE_US));
    return set >= 0 ? unsigned(set) : USER_MODE_US;
}

}  // namespace

// Selects the reachable devices that may be active, then takes one of two ways in: background
// mode, with one instruction and a 350 ms wait, or ISP mode, with the clamp pattern loaded first,
// an enable instruction per device and a 10 ms wait.
bool PGME_QUENBY_ALGORITHM::enter_mode(unsigned device)
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned p = 0; p < positions(); ++p)
    {
        select(p, false);
        const PGM_CHAIN_ELEMENT* element = element_at(p);
        if (element == nullptr || !is_possible_active(p, device) || !reachable(p))
            continue;
        select(p, true);
        // Sticky across the loop: one device asking for background programming puts the whole
        // selection in that mode, because a single flag later picks the exit instruction too. With
        // m_is_ekp set it is always false.
        m_bgp_mode = !m_is_ekp && (m_bgp_mode || element->get_background_programming());
    }
    // Set before the first scan, so that special_end sends the exit instruction even when entry
    // fails halfway.
    m_mode_entered = true;
    if (m_bgp_mode)
    {
        stage_on_selected(BGP_ENABLE);
        return send(true, false, 0) && japi_delay(MODE_WAIT_US) && japi_flush();
    }
    if (!preload_clamps(device))
        return false;
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned p = 0; p < positions(); ++p)
    {
        // preload_clamps leaves only the clamping devices selected, so the selection is rebuilt
        // here to bring the others in as well.
        select(p, is_possible_active(p, device) && reachable(p));
        if (selected(p))
            set_element_instruction(element_at(p), clamps(p) ? PGM_INSTR_ISC_ENABLE_CLAMP : PGM_INSTR_ISC_ENABLE, p);
    }
    return send(true, false, 0) && japi_delay(ISP_WAIT_US) && japi_flush();
}

bool PGME_QUENBY_ALGORITHM::clamps(unsigned position) const
{
    const PGM_CHAIN_ELEMENT* element = element_at(position);
    const PGM_JTAG_BSR* bsr = element != nullptr && !m_is_ekp ? element->get_jtag_bsr() : nullptr;
    return bsr != nullptr && bsr->use_isp_clamp();
}

// Samples the pins of the clamping devices and preloads the clamp pattern
// (both clamp pins released) that ISP entry then holds.
bool PGME_QUENBY_ALGORITHM::preload_clamps(unsigned device)
{
    // Works in two scans. The first captures the pins; the captured bits are stored in the
    // element, turned into the clamp pattern and shifted back by the second. This must finish
    // before the enable instruction, which holds the pattern.
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned p = 0; p < positions(); ++p)
    {
        select(p, false);
        PGM_CHAIN_ELEMENT* element = element_at(p);
        if (m_is_ekp || element == nullptr || !is_possible_active(p, device) || !reachable(p))
            continue;
        if (!element->get_ips_filename().empty())
            element->read_ips_file(element->get_ips_filename());
        if (!clamps(p))
            continue;
        select(p, true);
        const unsigned bits = PGM_JTAG_BSR::BITS_PER_CELL * element->get_jtag_bsr()->n_bsr_cells();
        set_element_instruction(element, PGM_INSTR_SAMPLE_PRELOAD, p);
        m_japi_engine->set_dr_access(bits, bits, bits, p, 0);
        m_isp_clamp = true;
    }
    // Without a clamping device nothing is sent and entry goes on. The flag also tells special_end
    // whether a clamped start-up is due.
    if (!m_isp_clamp)
        return true;
    if (!send(true, true, 1) || !japi_flush())
        return false;
    for (unsigned p = 0; p < positions(); ++p)
    {
        if (!selected(p))
            continue;
        PGM_CHAIN_ELEMENT* element = element_at(p);
        const unsigned bits = PGM_JTAG_BSR::BITS_PER_CELL * element->get_jtag_bsr()->n_bsr_cells();
        const unsigned char* sampled = m_japi_engine->get_element_read_dr_data(p);
        // Must come before stage_clamp_pattern, which takes its starting vector from the element
        // and rejects a stored size that does not match the register.
        element->set_isp_clamp_bsr_data(sampled, (bits + 7) / 8);
        // A failure on one device returns before the second scan, so no device is loaded from a
        // half-prepared set of buffers.
        if (!stage_clamp_pattern(p, false, false))
            return false;
    }
    return send(false, true, 1) && japi_flush();
}

// The element's clamp vector with clamp pin A released or driven high and
// clamp pin B likewise, copied into the position's write buffer.
bool PGME_QUENBY_ALGORITHM::stage_clamp_pattern(unsigned position, bool pin_a_high, bool pin_b_high)
{
    // The element is used without a null check, so callers must pass a position that clamps() has
    // accepted, with its DR access already set up for the full register length.
    PGM_CHAIN_ELEMENT* element = element_at(position);
    PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
    if (bsr == nullptr)
        return PGME_INTERNAL_ERROR("jtag_bsr != NULL"), false;
    const unsigned bits = PGM_JTAG_BSR::BITS_PER_CELL * bsr->n_bsr_cells();
    if ((bits + 7) / 8 != element->get_isp_clamp_bsr_n_bytes())
        return PGME_INTERNAL_ERROR("((length + 7)/8) == element->get_isp_clamp_bsr_n_bytes()"), false;
    PGM_BIT_ARRAY vector(element->get_isp_clamp_bsr_data().data(), bits);
    // The order matters: the general vector is made first and the two clamp pins are written over
    // it, so their state wins.
    bsr->make_bsr_vector(vector, false);
    unsigned pin_a = 0, pin_b = 0;
    if (element->get_qnby_clamp_pins(pin_a, pin_b))
    {
        // Output enable and level take the same value: a pin is either driven high or not driven,
        // never driven low.
        overwrite_io_clamp_bit(bsr, vector, pin_a, pin_a_high, pin_a_high);
        overwrite_io_clamp_bit(bsr, vector, pin_b, pin_b_high, pin_b_high);
    }
    // The result is stored back, so the next call starts from this pattern. That is harmless to
    // the two pins, since each call sets both anew.
    element->set_isp_clamp_bsr_data(vector.get_data(), vector.n_bytes());
    unsigned char* buffer = m_japi_engine->get_element_write_dr_data(position);
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, vector.get_data(), vector.n_bytes());
    return true;
}

void PGME_QUENBY_ALGORITHM::overwrite_io_clamp_bit(const PGM_JTAG_BSR* bsr, PGM_BIT_ARRAY& vector, unsigned index,
                                                   bool output_enable, bool output)
{
    if (bsr == nullptr)
    {
        PGME_INTERNAL_ERROR("jtag_bsr != NULL");
        return;
    }
    // The cell written, not the bit index, must lie within the register.
    const unsigned cell = index / PGM_JTAG_BSR::BITS_PER_CELL;
    // The index is that of a bit, so any bit of a cell addresses the whole cell. The second test
    // demands that the cell's positions 0 to 2 fit in the vector before the offsets are used.
    if (cell >= bsr->n_bsr_cells() || PGM_JTAG_BSR::BITS_PER_CELL * cell + 2 >= vector.n_bits())
    {
        PGME_INTERNAL_ERROR("index < jtag_bsr->n_bsr_cells()");
        return;
    }
    vector[PGM_JTAG_BSR::BITS_PER_CELL * cell + bsr->get_oe_offset(cell)] = output_enable;
    vector[PGM_JTAG_BSR::BITS_PER_CELL * cell + bsr->get_output_offset(cell)] = output;
    pgme_msg_debug("overwrite_io_clamp_bit index=%d bsr_index=%d pin_name=%s oe=%d output=%d", int(index), int(cell),
                   bsr->get_pin_name(cell).c_str(), int(output_enable), int(output));
}

// Clamped devices start their design with the pins still held: clamp pin B
// driven high at once, clamp pin A only after 150 ms, then the user-mode
// delay.
bool PGME_QUENBY_ALGORITHM::start_up_with_io_clamp(unsigned)
{
    bool ok = true;
    // Step 0 has A released and B high and lasts 150 ms; step 1 has both high and lasts 1 ms. With
    // the default user-mode delay of 20 ms the sequence waits 171 ms. It works on the selection
    // exit_mode leaves behind, so it must follow that call.
    for (unsigned step = 0; step < 2 && ok; ++step)
    {
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        for (unsigned p = 0; p < positions() && ok; ++p)
        {
            if (!selected(p) || !clamps(p))
                continue;
            const unsigned bits = PGM_JTAG_BSR::BITS_PER_CELL * element_at(p)->get_jtag_bsr()->n_bsr_cells();
            set_element_instruction(element_at(p), PGM_INSTR_EXTEST, p);
            m_japi_engine->set_dr_access(bits, bits, bits, p, 0);
            ok = stage_clamp_pattern(p, step == 1, true);
        }
        ok = ok && send(step == 0, true, 1) && japi_flush() && japi_delay(step == 0 ? CLAMP_RELEASE_US : CLAMP_STEP_US);
    }
    const unsigned user_mode_us = user_mode_delay_us();
    pgme_msg_debug("QNBY ISP Clamp enter user mode delay %d us in PGM", int(user_mode_us));
    ok = ok && japi_delay(user_mode_us);
    // Runs after a failure too, so that the staged EXTEST accesses do not remain in the engine.
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    return ok;
}

// Rebuilds the selection and sends the exit instruction that matches the way in. The result of the
// scan is dropped, so callers cannot learn of a failure here. With nothing selected, no scan is
// made.
void PGME_QUENBY_ALGORITHM::exit_mode(unsigned device)
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    unsigned count = 0;
    for (unsigned p = 0; p < positions(); ++p)
    {
        select(p, is_possible_active(p, device) && reachable(p));
        count += selected(p) ? 1 : 0;
    }
    if (count == 0)
        return;
    stage_on_selected(m_bgp_mode ? BGP_EXIT : PGM_INSTR_ISC_DISABLE);
    send(true, false, 0) && japi_flush();
}

void PGME_QUENBY_ALGORITHM::exam_end(unsigned device)
{
    // Takes one position in the chain. The main step passes the value exam returned, after ruling
    // out PGME_ALL_DEVICES.
    if (device >= positions())
    {
        PGME_INTERNAL_ERROR("device_index < UINT(this->device_chain().size())");
        return;
    }
    exit_mode(device);
}

// The done entries are written while the devices are still in programming mode, so they come
// before exit_mode. Only devices whose option block was programmed get them, and a run that
// already failed gets none. Leaving the mode happens whatever the result.
bool PGME_QUENBY_ALGORITHM::special_end(bool result, unsigned device)
{
    if (result && check_active(PGM_OP_PROGRAM, PGME_ALL_DEVICES, ICB, CFM0))
    {
        deselect_all();
        unsigned count = 0;
        for (unsigned p = 0; p < m_data.size(); ++p)
            if (is_possible_active(p, device) && (m_data[p].op_mask[ICB] & PGM_OP_PROGRAM))
            {
                select(p, true);
                ++count;
            }
        // The status must show the done entries in every device: a check
        // bit alone does not tell that they took.
        if (count > 0)
            result = program_done_bit(0) && program_done_bit(1) && read_status() && check_status(1, true);
    }
    if (m_mode_entered)
    {
        exit_mode(device);
        // Cleared so that a second call does not leave the mode or start the devices again.
        m_mode_entered = false;
        if (m_isp_clamp)
            start_up_with_io_clamp(device);
    }
    return result;
}

bool PGME_QUENBY_ALGORITHM::read_status()
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(STATUS_READ);
    set_japi_dr_access(STATUS_BITS, 0, STATUS_BITS, 0, PGME_ALL_DEVICES);
    if (!send(true, true, 1) || !japi_flush())
        return false;
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        // The DONE_BITS slot of op_mask serves as storage for the status here. It is cleared
        // first, so a device that is not selected or returns no data does not keep an old result.
        m_data[p].op_mask[DONE_BITS] = 0;
        const unsigned char* bits = selected(p) ? m_japi_engine->get_element_read_dr_data(p) : nullptr;
        if (bits == nullptr)
            continue;
        // The two low bits are swapped: status bit 0 goes to mask bit 1 and status bit 1 to mask
        // bit 0. A status of 01 thus stores 2, which passes check_status(1) and fails
        // check_status(0).
        m_data[p].op_mask[DONE_BITS] = ((bits[0] & 1) ? 2u : 0u) | ((bits[0] & 2) ? 1u : 0u);
    }
    return true;
}

// Judges what read_status stored, so that call must come first, with the same selection. The first
// selected device without its bit ends the check, and later ones are not reported.
bool PGME_QUENBY_ALGORITHM::check_status(unsigned mode, bool report)
{
    if (mode > 1)
    {
        PGME_INTERNAL_ERROR("mode == 0 || mode == 1");
        return false;
    }
    for (unsigned p = 0; p < m_data.size(); ++p)
        if (selected(p) && !(m_data[p].op_mask[DONE_BITS] & (1u << mode)))
        {
            if (report)
                pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(mode == 0 ? "Key programing" : "ICB done bit programing",
                                                                   int(p + 1)));
            return false;
        }
    return true;
}
