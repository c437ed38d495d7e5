// The rig's slot supplies as the outside power-control unit keeps them:
// seven numbered rails, each off or on at a voltage, with the number of
// times it was switched off. They live in the rig board's state as the text
// "supplies", one line a rail ("RAIL VOLTS OFFS", VOLTS "off" for a rail
// that is off), written by `simboard power` and read by the rig IP, whose
// DUTs lose their configuration when the rail of their slot goes off. A
// board without the text has every rail on at its default voltage.
//
// Rails of the slots: slot 0 rail 1, slot 1 rail 3, slot 2 rail 4, slot 3
// rail 6; rails 2, 5 and 7 feed the DUT board itself (3.3, 1.2 and 5 V).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class SIM_STATE_STORE;

struct SIM_PLTV_SUPPLIES
{
    static constexpr unsigned RAILS = 7;
    struct RAIL
    {
        bool on = true;
        std::string volts;
        uint64_t offs = 0;  // times switched off
    };
    std::array<RAIL, RAILS> rails;

    SIM_PLTV_SUPPLIES();
    // The board's supplies; false (and the defaults) for a damaged text.
    bool load(const SIM_STATE_STORE& store);
    bool save(SIM_STATE_STORE& store) const;
    void switch_off(unsigned rail);
    // False for a rail outside 1 to 7 or a voltage that is no number.
    bool switch_on(unsigned rail, const std::string& volts);
    // The unit's report: "Rail: N V.VV V", or "Rail: N OFF", a line a rail.
    std::string report() const;
    // The rail that feeds a slot (0 to 3).
    static unsigned slot_rail(unsigned slot);
};
