// pgmfile's fault-injection packets of an SRAM object file
// (pgmfile_fault_injection.cpp).
#pragma once

#include "progdata.h"

#include <string>

// Adds the settings and the bitstream blocks of the configuration image to
// the .sof of a frame-based device that supports fault injection (nothing
// for another device). False with the reason when the image does not fit
// the device's geometry.
bool pgmfile_add_fault_injection(const PGM_DEVICE& device, const PGM_BIT_ARRAY& image,
                                 const PGMIO_FI_SETTINGS& settings, PGMIO_BITFIELD& data, std::string& error);

// The settings' default values, and the options that change them:
// --edcrc-divisor N (0 to 1023), --internal-scrubbing 0|1, --emr-interval US,
// --pr-read N, --pr-write N, --last-frame-unwritable 0|1. Parse gives false
// for another option; ok says whether the value was good.
PGMIO_FI_SETTINGS pgmfile_fault_injection_defaults();
bool pgmfile_fault_injection_option(const std::string& option, const std::string& value,
                                    PGMIO_FI_SETTINGS& settings, bool& ok);
// print's lines of a file's fault-injection data (none without it).
void pgmfile_print_fault_injection(const PGMIO_BITFIELD& data);
