// What the programmer window reads of a STAPL byte-code image (.jbc).
#pragma once

#include <cstdint>
#include <string>

class PGMIO_JBI_DATA
{
public:
    // The devices the image is for: the value of its note "DEVICE", which
    // names them separated by ',' (a file for several devices) as the tools
    // that write STAPL files note them. False, and list untouched, when
    // the image is null, its header or note table lies outside size bytes,
    // or it carries no such note.
    static bool get_device_list(const uint8_t* image, uint64_t size, std::string* list);
};
