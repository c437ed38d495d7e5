// What the JTAG server knows of one board's chain and cable, kept in the
// board's state folder ("server.json") so every program run finds what an
// earlier one scanned, defined or set: the device records of the last chain
// scan and the cable parameters.
#pragma once

#include "sim_board.h"

#include <map>
#include <string>
#include <vector>

struct JTAGLINK_RECORD
{
    uint32_t id = 0;
    uint32_t mask = 0xFFFFFFFF;
    unsigned ir_length = 0;  // 0: not known
    std::string name;
    bool defined = false;  // the IR length was given by vji_define_device
    bool listed = true;    // false: a one-bit TAP left out of the server's list and positions
};

class JTAGLINK_SERVER_STATE
{
public:
    bool scanned = false;
    std::vector<JTAGLINK_RECORD> records;
    std::map<std::string, uint32_t> params;

    // Reads the state; what is missing takes the cable's defaults.
    void load(const SIM_STATE_STORE& store, const SIM_CABLE& cable);
    bool save(SIM_STATE_STORE& store) const;
};
