// The sample database: device records beside the built-in table for the
// tests and benchmarks of the programmer window's shared-JTAG-id device
// choice, whose names and ids the built-in table has no use for.
//
// The fixed sample (records()), in index order:
//   ZWA, ZWB            family 63, no TAP: the name "ZWA/ZWB" expands to both
//   ZWX, ZWXE           family 63, no TAP: the pattern "ZWX(.|E)" expands to
//                       both; ZWY is known, ZWYE is not ("ZWY(.|E)")
//   ZWJ                 family 63 with id 0x0AB010DD: a known part with a TAP
//                       ends the expansion of "ZWJ/ZWA" and the id is scanned
//   ZWM1, ZWM2, ZWM1    family 42 (Brelk 9000): all answer to 0x0AB010DD,
//                       ZWM1 under the mask 0x0FFFFFFF (any revision), ZWM2
//                       by its second pair; the second ZWM1 shares the name
//   ZWT4, ZWT8          family 64 (Tallow), no TAP
//   ZWE1, ZWE2          family 44 (Brelk V), no TAP; ZWE3 family 63, no TAP
//   ZWU1                family 42, 0x0AC010DD, not listed
//   ZWV-PART, ZWW-PART  family 42, 0x0AD010DD, part records whose names follow
//                       no form of the device-name grammar
//   ZWG                 family 68 (generic), 0x0AB010DD: never a candidate
#pragma once

#include "pgm_device.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PGM_SAMPLE_RECORD
{
    std::string name;
    DEV_FAMILY_ENUM family;
    // (id, mask) pairs; none: a record without a TAP of its own, whose
    // JTAG-id flag is clear.
    std::vector<std::pair<uint32_t, uint32_t>> idcodes;
    bool hidden = false;  // not listed to users
    bool no_pof = false;
    uint16_t record_type = PGM_DEVICE_RECORD_TYPE_DEVICE;
};

class PGM_SAMPLE_DATABASE
{
public:
    static const std::vector<PGM_SAMPLE_RECORD>& records();
    // Puts the records into the device index after the built-in ones and
    // before the user-defined ones, in place of any put there before:
    // lookups by name, number and id and get_device_list see them until
    // remove(). Records with a TAP have an IR length of 10.
    static void install(const std::vector<PGM_SAMPLE_RECORD>& records);
    static void install() { install(records()); }
    static void remove();
};
