/*
 * Loads one named instruction into the whole chain and reads and checks the devices' ID codes, on
 * top of the scan layer that does the client calls. An ID check runs in a fixed order: the
 * family's set_active_device marks who takes part, the result buffers are sized, IDCODE is loaded,
 * the data registers are read and flushed, and the codes are then compared. The participation
 * flags link the steps, since each of them picks its devices through is_active or the scan layer's
 * mask.
 */
#include "pgme_jtag_algorithm.h"

#include "pgme_msgs.h"

PGME_JTAG_ALGORITHM::PGME_JTAG_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                                         const char* name, const char* description, const char* version,
                                         bool quiet_open)
    : PGME_ALGORITHM(programmer, &jtag_chain->get_elements(), chain, name, description, version, quiet_open),
      m_jtag_chain(jtag_chain)
{
}

void PGME_JTAG_ALGORITHM::set_active_device(unsigned, unsigned)
{
    // read_id_code calls this method, so a family that doesn't override it ends in an internal
    // error at its first ID check.
    PGME_INTERNAL_ERROR("virtual function not defined");
}

bool PGME_JTAG_ALGORITHM::load_instruction(PGM_INSTR_NAME name, unsigned mode, unsigned* captured)
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    // The spare slot keeps the array from being empty: load_ir reads opens[0] even when no device
    // takes part, and then finds a null handle.
    std::vector<VJI_OPEN*> opens(chain.size() + 1, nullptr);
    PGME_JTAG_CHAIN::BIT_ARRAYS instructions;
    unsigned after, ir_after, before, ir_before;
    // This scan names an instruction for every element, so the padding is zeroed for its duration
    // and put back afterwards, whether or not the scan succeeded.
    m_jtag_chain->get_padding(after, ir_after, before, ir_before);
    m_jtag_chain->set_padding(0, 0, 0, 0);
    unsigned next = 0;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        if (is_active(element))
        {
            instructions.push_back(&element->instr(name));
            // Handles are packed while instructions keep one entry per element: with only elements
            // 0 and 2 active, opens holds their handles in slots 0 and 1, and instructions has
            // three entries.
            opens[next++] = get_open_id(unsigned(get_id_index(element->get_position())));
        }
        else
            instructions.push_back(&element->instr(PGM_INSTR_BYPASS));
    }
    const bool result = m_jtag_chain->load_ir(instructions, mode, opens.data(), mode == 1 ? 16 : 0, captured);
    m_jtag_chain->set_padding(after, ir_after, before, ir_before);
    return result;
}

unsigned PGME_JTAG_ALGORITHM::read_id_code(unsigned index, bool show, bool report)
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    const bool whole = index == PGME_ALL_DEVICES;
    if (!whole && index >= chain.size())
        PGME_INTERNAL_ERROR("index < device_chain()->size()");
    const size_t first = whole ? 0 : index;
    const size_t last = whole ? chain.size() : index + 1;
    // This must come before the sizing below, which asks is_active for each element.
    set_active_device(index, PGME_ALL_DEVICES);
    // An active element gets room for its 32-bit ID code, any other a single bit, the length of a
    // BYPASS register.
    for (size_t i = first; i < last; ++i)
        chain[i]->get_idcode_bits().resize(is_active(chain[i]) ? 32 : 1);
    load_instruction(PGM_INSTR_IDCODE, 1, nullptr);
    if (whole)
    {
        PGME_JTAG_CHAIN::OUT_BIT_ARRAYS codes;
        for (PGM_CHAIN_ELEMENT* element : chain)
            codes.push_back(&element->get_idcode_bits());
        m_jtag_chain->read_dr(codes, false, 1, m_open_ids, 1);
    }
    else
    {
        PGM_BIT_ARRAY& code = chain[index]->get_idcode_bits();
        VJI_OPEN* open = get_open_id(unsigned(get_id_index(index)));
        m_jtag_chain->read_dr(code.n_bits(), code.get_data(), false, 1, open, 1);
    }
    // The flush comes before any code is looked at; if it fails, the client's error is posted and
    // the count is 0.
    const VJI_ERROR flushed = vji_flush(first_open_id());
    if (flushed != VJI_NO_ERROR)
    {
        decode_error(flushed);
        return 0;
    }
    unsigned count = 0;
    for (size_t i = first; i < last; ++i)
    {
        PGM_CHAIN_ELEMENT* element = chain[i];
        if (!is_active(element))
            continue;
        const int position = int(element->get_position()) + 1;
        const uint32_t found = element->get_idcode_bits().get_data_in_dword(0, 32);
        const PGM_JTAG_INFO* info = element->get_device() ? element->get_device()->get_jtag_info() : nullptr;
        if (info && info->compare_idcode(found))
        {
            if (show)
            {
                pgme_post(MSG_PGME::I::DISPLAY_IDCODE(position, pgme_idcode_text(found)));
            }
            ++count;
            continue;
        }
        if (report)
        {
            const uint32_t expected = info && info->get_n_idcodes() ? info->idcode(0) : 0;
            post_idcode_mismatch(position, expected, found);
        }
        // One mismatch voids the whole count: if the first of three devices matches and the second
        // doesn't, the answer is 0, not 1, and the third isn't compared. An element without JTAG
        // info counts as a mismatch too, with an expected code of 0.
        return 0;
    }
    return count;
}
