// An opened device or whole chain of the client (the opaque VJI_OPEN).
#pragma once

#include "jtaglink.h"

#include <string>
#include <vector>

struct VJI_OPEN
{
    VJI_CHAIN* chain = nullptr;
    int position = -1;  // the device's chain position; -1 for the whole chain
    unsigned chain_type = VJI_CHAIN_JTAG;
    std::string application;
    std::vector<unsigned> claims;  // claimed instruction values; empty: any
    std::string registry_token;
    bool locked = false;
    VJI_PACK_STYLE pack_style = VJI_PACK_STREAM;
    VJI_PROGRESS_CALLBACK callback = nullptr;
    void* context = nullptr;
    uint64_t bits_done = 0;

    bool whole_chain() const { return position < 0; }
};
