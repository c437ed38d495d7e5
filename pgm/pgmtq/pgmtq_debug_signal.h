// The records of one signal debugger run: the supported devices found on
// the chain, each with the samples of its watched pins, oldest first.
#pragma once

#include "pgmtq.h"

#include <cstdint>
#include <string>
#include <vector>

struct PGMTQ_DEBUG_SIGNAL
{
    // An empty name or a width of 0 is an internal error.
    explicit PGMTQ_DEBUG_SIGNAL(std::string signal_name, uint8_t signal_width = 1);

    std::string name;
    uint8_t width;
    std::vector<uint32_t> datas;
};

struct PGMTQ_DEBUG_DEVICE
{
    PGMTQ_DEBUG_DEVICE(uint32_t position, const DEVICE_BSR_SIGNAL* entry);
    ~PGMTQ_DEBUG_DEVICE();
    PGMTQ_DEBUG_DEVICE(const PGMTQ_DEBUG_DEVICE&) = delete;
    PGMTQ_DEBUG_DEVICE& operator=(const PGMTQ_DEBUG_DEVICE&) = delete;

    // The device's place among the chain's devices that count (no one-bit taps).
    uint32_t index;
    const DEVICE_BSR_SIGNAL* bsr;
    std::vector<PGMTQ_DEBUG_SIGNAL*> debug_signals;
};
