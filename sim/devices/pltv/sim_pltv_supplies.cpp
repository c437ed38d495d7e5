/*
 * Holds the on/off state, voltage and switch-off count of the rig's supply rails and converts them
 * to and from a text in the state store. Switching changes the object alone, so a caller loads,
 * switches and then saves. Rail numbers start at 1 while the array starts at 0.
 */
#include "sim_pltv_supplies.h"

#include "sim_state_store.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

const char* const text_name = "supplies";
const char* const default_volts[SIM_PLTV_SUPPLIES::RAILS] = {"1.8", "3.3", "1.8", "1.8", "1.2", "1.8", "5"};

// strtod alone would also take signs, exponents and hex, so the characters are checked too: "1.8"
// passes, "1e1" does not. Both 0 and 20 are out of range.
bool volts_text(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && value > 0 && value < 20 &&
           text.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

SIM_PLTV_SUPPLIES::SIM_PLTV_SUPPLIES()
{
    for (unsigned k = 0; k < RAILS; ++k)
        rails[k].volts = default_volts[k];
}

bool SIM_PLTV_SUPPLIES::load(const SIM_STATE_STORE& store)
{
    *this = SIM_PLTV_SUPPLIES();
    std::string text;
    if (!store.read_text(text_name, text))
        return true;
    std::istringstream lines(text);
    unsigned rail = 0;
    std::string volts;
    uint64_t offs = 0;
    // Reading stops at the first line that does not parse as three fields; rails without a line
    // keep their defaults.
    while (lines >> rail >> volts >> offs)
    {
        // One bad rail discards the lines already read as well, so no half-loaded state remains.
        if (rail < 1 || rail > RAILS || (volts != "off" && !volts_text(volts)))
            return *this = SIM_PLTV_SUPPLIES(), false;
        RAIL& entry = rails[rail - 1];
        entry.on = volts != "off";
        // The text holds no voltage for a rail that is off, so the default stands in, such as
        // "3.3" for rail 2.
        entry.volts = entry.on ? volts : default_volts[rail - 1];
        entry.offs = offs;
    }
    return true;
}

bool SIM_PLTV_SUPPLIES::save(SIM_STATE_STORE& store) const
{
    std::string text;
    for (unsigned k = 0; k < RAILS; ++k)
        text += std::to_string(k + 1) + " " + (rails[k].on ? rails[k].volts : "off") + " " +
                std::to_string(rails[k].offs) + "\n";
    return store.write_text(text_name, text);
}

void SIM_PLTV_SUPPLIES::switch_off(unsigned rail)
{
    // Switching off a rail that is already off adds nothing to its count.
    if (rail < 1 || rail > RAILS || !rails[rail - 1].on)
        return;
    rails[rail - 1].on = false;
    ++rails[rail - 1].offs;
}

bool SIM_PLTV_SUPPLIES::switch_on(unsigned rail, const std::string& volts)
{
    if (rail < 1 || rail > RAILS || !volts_text(volts))
        return false;
    // A rail that is already on just changes its voltage; the count of switch-offs stays.
    rails[rail - 1].on = true;
    rails[rail - 1].volts = volts;
    return true;
}

std::string SIM_PLTV_SUPPLIES::report() const
{
    std::string text;
    for (unsigned k = 0; k < RAILS; ++k)
    {
        char line[64];
        if (rails[k].on)
            std::snprintf(line, sizeof(line), "Rail: %u %.2f V\n", k + 1, std::strtod(rails[k].volts.c_str(), nullptr));
        else
            std::snprintf(line, sizeof(line), "Rail: %u OFF\n", k + 1);
        text += line;
    }
    return text;
}

unsigned SIM_PLTV_SUPPLIES::slot_rail(unsigned slot)
{
    static const unsigned rails_of_slots[4] = {1, 3, 4, 6};
    // 0 is no rail number, and switch_off() and switch_on() both turn it down.
    return slot < 4 ? rails_of_slots[slot] : 0;
}
