// One loaded bitstream of a device: its option register, periphery frames,
// core frames and postamble, and the comparison of a partial bitstream with
// its reference.
#pragma once

#include "sppv_bit_vector.h"
#include "sppv_device_info.h"
#include "sppv_msgs.h"

#include <cstdint>
#include <memory>
#include <string>

class SPPV_FIO_PATH;
class SPPV_READ_AHEAD;

class SPPV_DEVICE {
public:
    // The description is referred to, not owned; it must outlive the device.
    explicit SPPV_DEVICE(const SPPV_DEVICE_INFO& device_info);
    virtual ~SPPV_DEVICE();
    SPPV_DEVICE(const SPPV_DEVICE&) = delete;
    SPPV_DEVICE& operator=(const SPPV_DEVICE&) = delete;

    // Starts reading and digesting the bitstream file on a helper thread,
    // for a later load of the same path (while another device loads).
    void read_ahead(const SPPV_FIO_PATH& path);
    // The load of a file read ahead posts its lines just before the next
    // message, not at once: its digest goes on while the next load parses.
    void hold_back_load_lines() { m_hold_back_load_lines = true; }
    // Parses the bitstream file; every failure ends the run. A partial-
    // reconfiguration stream is read as laid over the bitstream that
    // reconfigured has loaded (the reference).
    bool load_configuration_data(const SPPV_FIO_PATH& path, bool reference,
                                 const SPPV_DEVICE* reconfigured = nullptr);

    // This device is the partial bitstream, the argument its reference.
    bool compare(const SPPV_DEVICE& reference) const;
    bool compare_option_reg_data(const SPPV_DEVICE& reference) const;

    uint64_t get_option_bits(unsigned id) const;
    uint64_t get_option_bits(const SPPV_DEVICE_OPTION_INFO& option) const;
    void set_option_bits(const SPPV_DEVICE_OPTION_INFO& option, uint64_t value);
    static bool is_pof_id_compatible(uint64_t partial, uint64_t reference);
    // How many times each periphery word is repeated in the bitstream.
    unsigned get_csr_repetition() const;

    bool operator==(const SPPV_DEVICE& other) const;

    const SPPV_DEVICE_INFO& get_device_info() const { return m_device_info; }
    SPPV_BIT_VECTOR& get_option_reg_data() { return m_option_reg_data; }
    const SPPV_BIT_VECTOR& get_option_reg_data() const { return m_option_reg_data; }
    SPPV_BIT_VECTOR& get_cram_data() { return m_cram_data; }
    const SPPV_BIT_VECTOR& get_cram_data() const { return m_cram_data; }
    SPPV_BIT_VECTOR& get_ioscr_data() { return m_ioscr_data; }
    const SPPV_BIT_VECTOR& get_ioscr_data() const { return m_ioscr_data; }
    SPPV_BIT_VECTOR& get_postamble() { return m_postamble; }
    const SPPV_BIT_VECTOR& get_postamble() const { return m_postamble; }
    uint32_t get_jtag_id() const { return m_jtag_id; }
    void set_jtag_id(uint32_t id) { m_jtag_id = id; }
    const std::string& get_configuration_name() const { return m_configuration_name; }

private:
    bool report_requisite_device_option(const SPPV_DEVICE_OPTION_INFO& option, uint64_t partial,
                                        uint64_t reference) const;
    bool report_advisory_device_option(const SPPV_DEVICE_OPTION_INFO& option, uint64_t partial,
                                       uint64_t reference) const;
    // Core or periphery bits: the result line of one data check.
    bool check_frame_bits(const SPPV_BIT_VECTOR& partial, const SPPV_BIT_VECTOR& reference, const char* name,
                          SPPV_MESSAGE_ID failed, SPPV_MESSAGE_ID failed_limited, const char* passed) const;

    const SPPV_DEVICE_INFO& m_device_info;
    SPPV_BIT_VECTOR m_option_reg_data;
    SPPV_BIT_VECTOR m_cram_data;
    SPPV_BIT_VECTOR m_ioscr_data;
    SPPV_BIT_VECTOR m_postamble;
    uint32_t m_jtag_id = 0;
    std::string m_configuration_name;
    std::shared_ptr<SPPV_READ_AHEAD> m_read_ahead;
    bool m_hold_back_load_lines = false;
};
