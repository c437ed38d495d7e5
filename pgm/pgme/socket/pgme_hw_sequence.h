// A fixed sequence of programming-unit steps, run until the first failure.
#pragma once

#include "pgme_hw_algorithm.h"

#include <vector>

struct PGME_HW_STEP
{
    enum KIND
    {
        HEADER,      // set_header_level (a, b)
        SWITCH,      // turn_switch (a)
        DELAY,       // delay (a)
        GROUP_DATA,  // parameter 119 = a (packed)
        GROUP_DIR,   // parameter 118 = a (packed)
        SPLIT_VCC,   // set_split_vcc_param
        RENDAL_PINS, // setup_rendal_pins
        JTAG_PINS,   // enable_jtag_pins
        PIN_DATA,    // set_pin_data (pin, a)
        PIN_DIR,     // set_pin_dir (pin, a)
    };
    KIND kind;
    uint32_t a = 0;
    uint32_t b = 0;
    const char* pin = nullptr;
    bool checked = true;  // false: the step's result is ignored
};

// True when every checked step succeeded (the sequence stops at the first
// checked failure).
bool pgme_run_hw_sequence(PGME_HW_ALGORITHM& hw, const std::vector<PGME_HW_STEP>& steps);

// The pins of a Tallow device after its supply (the Tallow preparation and
// STAPL set-up share them).
std::vector<PGME_HW_STEP> pgme_tallow_pins();

// The element of a family whose hardware object needs one: a null element is
// the internal error "m_chain_element != NULL" (it does not return).
PGM_CHAIN_ELEMENT* pgme_hw_element(PGM_CHAIN_ELEMENT* element);
