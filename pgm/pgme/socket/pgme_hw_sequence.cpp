/*
 * Runs a list of hardware steps in order on one unit. Each step selects a method of
 * PGME_HW_ALGORITHM and carries its arguments; steps already run when a checked one fails are not
 * undone.
 */
#include "pgme_hw_sequence.h"

#include "pgme_msgs.h"

namespace {

VJI_ERROR run_step(PGME_HW_ALGORITHM& hw, const PGME_HW_STEP& step)
{
    switch (step.kind)
    {
    case PGME_HW_STEP::HEADER: return hw.set_header_level(step.a, step.b);
    case PGME_HW_STEP::SWITCH: return hw.turn_switch(step.a);
    case PGME_HW_STEP::DELAY: return hw.delay(step.a);
    case PGME_HW_STEP::GROUP_DATA:
        // 0x305FA unpacks to group 3, first 0x05 and second 0xFA; the method packs them into the
        // same value again.
        return hw.mod_channel_group_data(step.a >> 16, (step.a >> 8) & 0xFF, step.a & 0xFF);
    case PGME_HW_STEP::GROUP_DIR:
        return hw.mod_channel_group_dir(step.a >> 16, (step.a >> 8) & 0xFF, step.a & 0xFF);
    case PGME_HW_STEP::SPLIT_VCC: return hw.set_split_vcc_param();
    case PGME_HW_STEP::RENDAL_PINS: return hw.setup_rendal_pins();
    case PGME_HW_STEP::JTAG_PINS: return hw.enable_jtag_pins();
    case PGME_HW_STEP::PIN_DATA: return hw.set_pin_data(step.pin, step.a);
    case PGME_HW_STEP::PIN_DIR: return hw.set_pin_dir(step.pin, step.a);
    }
    return VJI_NO_ERROR;
}

}  // namespace

bool pgme_run_hw_sequence(PGME_HW_ALGORITHM& hw, const std::vector<PGME_HW_STEP>& steps)
{
    // An unchecked step still runs, and a refusal by the unit is still posted; only its result is
    // dropped.
    for (const PGME_HW_STEP& step : steps)
        if (run_step(hw, step) != VJI_NO_ERROR && step.checked)
            return false;
    return true;
}

std::vector<PGME_HW_STEP> pgme_tallow_pins()
{
    using S = PGME_HW_STEP;
    return {{S::HEADER, 255, 4},           {S::SWITCH, 1},
            {S::DELAY, 100000},            {S::PIN_DATA, 1, 0, "NWPBBB"},
            {S::PIN_DIR, 1, 0, "NWPBBB"},  {S::PIN_DATA, 1, 0, "NBYTESELECT"},
            {S::PIN_DIR, 1, 0, "NBYTESELECT"}, {S::DELAY, 10000},
            {S::JTAG_PINS},                {S::DELAY, 10000}};
}

PGM_CHAIN_ELEMENT* pgme_hw_element(PGM_CHAIN_ELEMENT* element)
{
    // Suited to a constructor's initialiser list, where a null element then stops before the base
    // class is built.
    if (element == nullptr)
        PGME_INTERNAL_ERROR("m_chain_element != NULL");
    return element;
}
