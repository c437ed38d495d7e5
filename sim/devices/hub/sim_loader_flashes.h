// What a flash loader node of the hub keeps in the board state: its own
// record and each flash behind it; and the lines simboard show prints for
// those flashes (size and CRC-32 of each).
#pragma once

#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstdio>
#include <string>

// The node's record of type KEPT (zeroed when new), after every flash of
// `flashes` (pointers with attach(store, name)) found its state; null when
// the store has no room.
template <class KEPT, class FLASHES>
KEPT* sim_attach_loader_state(SIM_STATE_STORE& store, const std::string& prefix, FLASHES& flashes)
{
    uint8_t* region = store.region(prefix + ".loader", sizeof(KEPT),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return nullptr;
    for (size_t k = 0; k < flashes.size(); ++k)
        if (!flashes[k]->attach(store, prefix + ".flash" + std::to_string(k)))
            return nullptr;
    return reinterpret_cast<KEPT*>(region);
}

template <class FLASHES>
void sim_describe_loader_flashes(const FLASHES& flashes, SIM_STATE_LINES& lines)
{
    for (size_t k = 0; k < flashes.size(); ++k)
    {
        SIM_PERSISTENT_BYTES& bytes = flashes[k]->contents();
        char text[64];
        std::snprintf(text, sizeof(text), "%zu bytes, CRC-32 0x%08X", bytes.size(),
                      unsigned(sim_crc32(0, bytes.data(), bytes.size())));
        lines.emplace_back("flash " + std::to_string(k + 1), text);
    }
}
