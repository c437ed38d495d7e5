// The configuration-device option record of the converter window, handed
// by address to the outside device-option dialog: the configuration
// device's number, its user code, clock and option flags. A plain value
// type; a freshly constructed record holds the converter window's defaults
// (device 809, user code "FFFFFFFF", the internal 10 MHz clock).
#pragma once

#include <cstdint>
#include <string>

struct DSET_CDO_INFO
{
    uint32_t m_device = 809;
    bool m_use_checksum_as_usercode = false;
    bool m_auto_increment_usercode = false;
    bool m_low_voltage = false;
    std::string m_user_code = "FFFFFFFF";
    bool m_program_resistors = true;
    bool m_disable_power_on_reset_delay = false;
    bool m_external_clock = false;
    bool m_pull_up_nstatus = true;
    std::string m_clock_source = "Internal";
    std::string m_clock_frequency = "10 MHz";
    std::string m_clock_divisor = "1.0";
    bool m_compression = true;
    bool m_enhanced_compression = false;
};
