// What both description versions do alike with their records.
#pragma once

#include "sppv_dat_file.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

#include <cstdint>
#include <string>

// The lowest bytes of a word are all 0xFF (a filler word).
inline bool sppv_low_bytes_are_ones(unsigned word, unsigned bytes)
{
    for (unsigned i = 0; i < bytes && i < 4; ++i)
        if (((word >> (8 * i)) & 0xFF) != 0xFF)
            return false;
    return true;
}

// Reads the die count and every die record, keeping the one named die_name
// in kept; the rest are still read, so the digest covers the whole file. A
// count the rest of the file cannot hold is refused before reading.
template <class DIE>
void sppv_load_die_records(SPPV_DAT_IFILE& file, const std::string& die_name, uint64_t min_record_bytes, DIE& kept,
                           const std::string& device_name, const char* source)
{
    uint32_t count = 0;
    file >> count;
    file.check_count(count, min_record_bytes);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (found) {
            DIE scratch;
            file >> scratch;
            continue;
        }
        file >> kept;
        found = kept.m_name == die_name;
    }
    if (!found) {
        const std::string text =
            sppv_format("Missing die %s information needed for device %s", die_name.c_str(), device_name.c_str());
        sppv_internal_error(text.c_str(), source, __LINE__);
    }
}
