// The option safety list of a family: for an option id (its lowest bit
// address), the option's name, safety class and bit numbering.
#pragma once

#include "sppv_device_option_info.h"

#include <cstdint>
#include <map>
#include <string>

#include "devicenames.h"

class SPPV_DEVICE_OPTION_AUXILIARY {
public:
    uint16_t m_id = 0xFFFF;
    std::string m_name;
    SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE m_safety_type = SPPV_DEVICE_OPTION_INFO::REQUISITE;
    // "msb0" in the list sets it, "lsb0" clears it: set puts the value's
    // least significant bit at the option's lowest address.
    bool is_lsb0_numbering = true;

    static const int s_sppv_dev_option_compatible;
    static const char* const s_input_format;
};

class SPPV_DEVICE_OPTION_AUXILIARY_MAP : public std::map<unsigned, SPPV_DEVICE_OPTION_AUXILIARY> {
public:
    // Loads the list from the file, opened by its name from the current
    // directory; a missing file is only a warning and leaves the list empty.
    explicit SPPV_DEVICE_OPTION_AUXILIARY_MAP(const std::string& file_name);

    const SPPV_DEVICE_OPTION_AUXILIARY* find_row(unsigned id) const;

    // The list file of a family; other families are fatal message 5.
    static std::string get_lst_file_name(DEV_FAMILY_ENUM family);

    static const char* const s_sppv_dev_option_prefix;

private:
    void load_from_file();
    void parse_row(const std::string& line);

    std::string m_file_name;
    uint16_t m_line = 0;
};
