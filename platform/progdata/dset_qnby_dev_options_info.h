// The internal-configuration option record of a Quenby flash FPGA's device
// options: filled by the converter's option file, by the generator's project
// services and by the device-option dialogs, and handed by address to the
// programming-file writers. A plain value type; a freshly constructed record
// holds the defaults below.
#pragma once

#include <cstdint>
#include <string>

struct DSET_QNBY_DEV_OPTIONS_INFO
{
    uint32_t m_power_on_scheme = 0;              // 0 to 2
    bool m_user_io_weak_pullup = true;
    bool m_spi_io_weak_pullup = true;
    bool m_auto_reconfig = true;                  // off: configure from CFM0 only
    bool m_isp_source = false;
    bool m_jtag_security = false;
    bool m_verify_protect = false;
    bool m_encrypted_pof_only = false;
    bool m_watchdog_enabled = false;
    uint32_t m_watchdog_value = 0;
    bool m_spi_mode = false;
    bool m_fallback_address_given = false;
    uint32_t m_fallback_address = 0;
    bool m_force_ssmclk_to_ismclk = true;
    uint32_t m_ufm_source = 0;                    // 0, 1: a CFM image; 2: a memory file
    std::string m_ufm_source_file;
    bool m_reserved_flag = true;                  // no option sets it
    bool m_test_enable = false;
    bool m_test_disable = true;

    bool operator==(const DSET_QNBY_DEV_OPTIONS_INFO&) const = default;
};
