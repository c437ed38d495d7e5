// Programming-mode entry, the end sequence and the status register.
#include "pgme_quenby_algorithm.h"

#include "pgme_msgs.h"

namespace {

constexpr PGM_INSTR_NAME BGP_ENABLE = PGM_INSTR_NAME(25);
constexpr PGM_INSTR_NAME BGP_EXIT = PGM_INSTR_NAME(26);
constexpr PGM_INSTR_NAME STATUS_READ = PGM_INSTR_NAME(49);
constexpr unsigned MODE_WAIT_US = 350000;
constexpr unsigned ISP_WAIT_US = 10000;
constexpr unsigned STATUS_BITS = 16;

}  // namespace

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
        m_bgp_mode = !m_is_ekp && (m_bgp_mode || element->get_background_programming());
    }
    m_mode_entered = true;
    if (m_bgp_mode)
    {
        stage_on_selected(BGP_ENABLE);
        return send(true, false, 0) && japi_delay(MODE_WAIT_US) && japi_flush();
    }
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_ENABLE);
    return send(true, false, 0) && japi_delay(ISP_WAIT_US) && japi_flush();
}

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
    if (device >= positions())
    {
        PGME_INTERNAL_ERROR("device_index < UINT(this->device_chain().size())");
        return;
    }
    exit_mode(device);
}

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
        m_mode_entered = false;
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
        m_data[p].op_mask[DONE_BITS] = 0;
        const unsigned char* bits = selected(p) ? m_japi_engine->get_element_read_dr_data(p) : nullptr;
        if (bits == nullptr)
            continue;
        m_data[p].op_mask[DONE_BITS] = ((bits[0] & 1) ? 2u : 0u) | ((bits[0] & 2) ? 1u : 0u);
    }
    return true;
}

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
