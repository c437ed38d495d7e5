// The board-test manager's request for the programming files of a test
// list: what sits in the rig's slots, read briefly (a flash card by its name
// alone), goes with the processing-step lines to the generator.
#include "pgmd_pltv_manager.h"

#include "pgmd_pltv_generator.h"

bool PGMD_PLTV_MANAGER::generate_raw_file(unsigned count, std::string* lines)
{
    std::string slots[4];
    if (!read_pellam_hardware(slots, 0, nullptr, true))
        return false;
    return m_generator->generate_raw_file(count, lines, slots);
}
