// The steps of SRAM configuration that only some families need: the done
// state of a flash FPGA's configuration flash, the reload of the I/O
// configuration register after start-up, and the internal-oscillator bypass.
#include "pgme_jtag_sram_algorithm.h"

#include "jtagengine.h"
#include "pgme_msgs.h"

#include <initializer_list>

namespace {

constexpr unsigned INTOSC_BYPASS_ON = 0x1EE;
constexpr unsigned INTOSC_BYPASS_OFF = 0x2EE;
constexpr unsigned IOCSR_WAIT_US = 100;
constexpr unsigned IOCSR_IDLE_BEFORE = 4096;
constexpr unsigned IOCSR_IDLE_AFTER = 1024;

bool all_ok(std::initializer_list<VJI_ERROR> codes)
{
    for (VJI_ERROR code : codes)
        if (code != VJI_NO_ERROR)
            return false;
    return true;
}

}  // namespace

// The flash-access steps that mark a flash FPGA's configuration flash done
// before its SRAM is loaded need the flash description of the device and
// its flash-access instructions, which this version's device database does
// not hold: an SRAM image of a flash FPGA is refused with a clear message
// rather than written into a flash whose layout is not known.
bool PGME_JTAG_SRAM_ALGORITHM::check_for_qnby_done_bit(unsigned position, unsigned* done_bits)
{
    if (done_bits)
        *done_bits &= ~1u;
    const PGM_CHAIN_ELEMENT* element = element_at(position);
    if (!element->is_sram_quenby(nullptr))
        return true;
    pgme_post(MSG_PGME::E::PROCESSING_ERROR("SRAM configuration of the flash FPGA " + element->get_device_name() +
                                            " is not supported by this version of the Programmer"));
    return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::open_with_claims(unsigned position, const VJI_CLAIM* claims, unsigned count,
                                                const char* application, VJI_OPEN*& open)
{
    open = nullptr;
    return JAPI::open_vji_device(m_chain, position, open, claims, count, application, true, true) == VJI_NO_ERROR;
}

bool PGME_JTAG_SRAM_ALGORITHM::reload_iocsr(PGM_CHAIN_ELEMENT* element)
{
    const unsigned bits = element->get_iocsr_size();
    if (bits == 0)
        PGME_INTERNAL_ERROR("iocsr_size > 0");
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data == nullptr || data->get_cff_base_address() == nullptr)
        PGME_INTERNAL_ERROR("bitfield != NULL && raw_data != NULL");
    const uint32_t config_io = element->instr(PGM_INSTR_CONFIG_IO).get_data_in_dword(0, 32);
    const uint32_t idcode = element->instr(PGM_INSTR_IDCODE).get_data_in_dword(0, 32);
    const uint32_t bypass = element->instr(PGM_INSTR_BYPASS).get_data_in_dword(0, 32);
    const VJI_CLAIM claims[] = {{VJI_CLAIM_INSTRUCTION, config_io},
                                {VJI_CLAIM_INSTRUCTION, idcode},
                                {VJI_CLAIM_INSTRUCTION, bypass}};
    VJI_OPEN* open = nullptr;
    if (!open_with_claims(element->get_position(), claims, 3, "Zentrel Programmer reconfigure IOCSR", open))
        return false;
    unsigned char id[4] = {};
    const bool loaded = all_ok({
        vji_access_ir(open, config_io, nullptr, 0),
        vji_delay(open, IOCSR_WAIT_US),
        vji_run_test_idle(open, IOCSR_IDLE_BEFORE),
        vji_access_dr(open, bits, VJI_DR_WAIT, 0, bits, data->get_cff_base_address(), 0, 0, nullptr),
        vji_access_ir(open, idcode, nullptr, 0),
        vji_access_dr(open, 32, VJI_DR_WAIT, 0, 0, nullptr, 0, 32, id),
        vji_access_ir(open, bypass, nullptr, 0),
        vji_run_test_idle(open, IOCSR_IDLE_AFTER),
    });
    const bool closed = all_ok({vji_unlock(open), vji_close_device(open)});
    return loaded && closed;
}

bool PGME_JTAG_SRAM_ALGORITHM::reconfigure_iocsr(unsigned)
{
    bool result = true;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        if (is_selected(element->get_position()) && element->ombrelves_special_treat(0) && !reload_iocsr(element))
        {
            result = false;
            break;
        }
    reset_flags();
    return result;
}

bool PGME_JTAG_SRAM_ALGORITHM::check_need_intosc_bypass()
{
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (is_selected(element->get_position()) && element->ombrelves_special_treat(2))
            return true;
    return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::intosc_bypass(bool on)
{
    const VJI_CLAIM claim = {VJI_CLAIM_INSTRUCTION, on ? INTOSC_BYPASS_ON : INTOSC_BYPASS_OFF};
    bool result = true;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (!is_selected(element->get_position()) || !element->ombrelves_special_treat(2))
            continue;
        VJI_OPEN* open = nullptr;
        unsigned captured = 0;
        if (!open_with_claims(element->get_position(), &claim, 1, "Zentrel Programmer bypass INTOSC", open) ||
            !all_ok({vji_access_ir(open, claim.value, &captured, 0), vji_unlock(open), vji_close_device(open)}))
        {
            result = false;
            break;
        }
    }
    reset_flags();
    return result;
}
