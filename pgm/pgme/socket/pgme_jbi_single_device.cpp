/*
 * Locks the chain, identifies the adapter, runs the set-up for the device's STAPL feature and
 * unlocks the chain. The set-ups check continuity first, then put table entry 2 alone on channel 3
 * and run their steps; two of them also apply the programming supplies from entries 5 to 8. They
 * rely on the m_mapping that initialize_adapter stores, so it has to come first.
 */
#include "pgme_jbi_single_device.h"

#include "pgme_adapter_catalogue_scope.h"
#include "pgme_hw_sequence.h"
#include "pgme_msgs.h"
#include "progdata.h"

namespace {

using S = PGME_HW_STEP;
constexpr unsigned LOCK_WAIT_MS = 10000;

}  // namespace

PGME_JBI_SINGLE_DEVICE::PGME_JBI_SINGLE_DEVICE(VJI_OPEN* open, VJI_CHAIN* chain, PGM_CHAIN_ELEMENT* element)
    : PGME_HW_ALGORITHM(open, chain, element)
{
}

// Differs from initialize_hardware_adapter in sending no reset and in going on when the pin map is
// refused; only the lookup and the compatibility check can fail it.
bool PGME_JBI_SINGLE_DEVICE::initialize_adapter()
{
    uint32_t id = 0;
    get_parameter(m_chain, PGME_HW_ADAPTER_ID, id, false);  // a failed read leaves 0, which the catalogue decides
    pgme_msg_debug("Adapter Id %d", int(id));
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    if (!find_adapter(id))
        return false;
    set_jtag_pin_map();
    return true;
}

bool PGME_JBI_SINGLE_DEVICE::jam_program_setup()
{
    // Spans the whole set-up, because the continuity test and the pin steps use m_mapping after
    // initialize_adapter's own scope has closed.
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    const VJI_ERROR code = vji_lock_chain(m_chain, LOCK_WAIT_MS);
    bool result = false;
    if (code != VJI_NO_ERROR)
        decode_error(code);
    else if (initialize_adapter())
    {
        // The features are tried in this order and the first match wins; a device with none of
        // them gives false without a message from here.
        const auto setup_of_family = [this](const PGM_DEVICE& device) {
            if (device.has_feature(PGM_FAMILY_FEATURE::STAPL_CPLD_SETUP))
                return jam_program_setup_cpld();
            if (device.has_feature(PGM_FAMILY_FEATURE::STAPL_RENDAL_SETUP))
                return jam_program_setup_rendal();
            if (device.has_feature(PGM_FAMILY_FEATURE::STAPL_TALLOW_SETUP))
                return jam_program_setup_tallow();
            return false;
        };
        const PGM_DEVICE* device = m_element ? m_element->get_device() : nullptr;
        result = device != nullptr && setup_of_family(*device);
    }
    vji_unlock_chain(m_chain);
    return result;
}

// The steps after the nominal set-up run only when it succeeded; the
// programming supplies are set in every case, and the result is whether
// every step succeeded.
bool PGME_JBI_SINGLE_DEVICE::jam_program_setup_cpld()
{
    if (!pin_continuity_check())
    {
        // Comes on top of any message pin_continuity_check has posted, so one failure can show
        // two.
        pgme_post(MSG_PGME::E::BACKWARDS_CHECK_ERROR());
        return false;
    }
    const bool nominal =
        set_voltages(entry(2), 0, 0, 0) == VJI_NO_ERROR &&
        pgme_run_hw_sequence(*this, {{S::HEADER, 255, 4}, {S::SWITCH, 1}, {S::DELAY, 10000}, {S::GROUP_DATA, 0x305FA},
                                     {S::GROUP_DATA, 0x400FF}, {S::GROUP_DATA, 0x504FB}, {S::GROUP_DIR, 0x30DF2},
                                     {S::GROUP_DIR, 0x400FF}, {S::GROUP_DIR, 0x504FB}, {S::DELAY, 200000},
                                     {S::GROUP_DATA, 0x30001}, {S::DELAY, 1000}, {S::GROUP_DATA, 0x30100},
                                     {S::DELAY, 200000}});
    const bool programming =
        set_voltages(entry(5), entry(6), entry(7), entry(8)) == VJI_NO_ERROR &&
        pgme_run_hw_sequence(*this, {{S::GROUP_DATA, 0x30400}, {S::GROUP_DATA, 0x40000}, {S::GROUP_DATA, 0x50400},
                                     {S::GROUP_DIR, 0x30DF2}, {S::GROUP_DIR, 0x400FF}, {S::GROUP_DIR, 0x507F8},
                                     {S::DELAY, 1000}, {S::GROUP_DATA, 0x30500}, {S::DELAY, 1000}, {S::HEADER, 1, 2},
                                     {S::HEADER, 2, 3}, {S::DELAY, 1000}});
    return nominal && programming;
}

bool PGME_JBI_SINGLE_DEVICE::jam_program_setup_rendal()
{
    if (!pin_continuity_check())
        return false;
    const bool nominal = set_voltages(entry(2), 0, 0, 0) == VJI_NO_ERROR &&
                         pgme_run_hw_sequence(*this, {{S::HEADER, 255, 4}, {S::SPLIT_VCC}, {S::SWITCH, 1},
                                                      {S::DELAY, 10000}, {S::RENDAL_PINS}, {S::DELAY, 150000}});
    // Evaluated even when the nominal stage failed; the two results are joined only at the return.
    const bool programming = set_voltages(entry(5), entry(6), entry(7), entry(8)) == VJI_NO_ERROR &&
                             pgme_run_hw_sequence(*this, {{S::PIN_DATA, 1, 0, "NTPW"}, {S::DELAY, 10000},
                                                          {S::HEADER, 1, 3}, {S::DELAY, 1000}});
    return nominal && programming;
}

bool PGME_JBI_SINGLE_DEVICE::jam_program_setup_tallow()
{
    // Stays on the nominal supply, without entries 5 to 8, and each part runs only after the one
    // before succeeded.
    return pin_continuity_check() && set_voltages(entry(2), 0, 0, 0) == VJI_NO_ERROR &&
           pgme_run_hw_sequence(*this, pgme_tallow_pins());
}
