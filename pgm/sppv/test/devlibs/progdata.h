// Stand-in for the outside programming-data library: the device index and
// the programming-data (PCF) information of each device, as the database
// builder reads them. Filled from the families of this folder.
#pragma once

#include "devicenames.h"

#include <cstdint>
#include <string>
#include <vector>

using PGMIO_PCF_OPTIONS_ENUM = unsigned;

// One device option of a PCF device: its kind, its size and its lowest bit
// address in the option register (0xFFFF when it has none).
class PGMIO_PCF_OPTIONS {
public:
    PGMIO_PCF_OPTIONS(PGMIO_PCF_OPTIONS_ENUM kind, unsigned size, unsigned bit_address)
        : m_kind(kind), m_size(size), m_bit_address(bit_address) {}
    PGMIO_PCF_OPTIONS_ENUM get_kind() const { return m_kind; }
    unsigned get_size() const { return m_size; }
    unsigned get_bit_address() const { return m_bit_address; }

private:
    PGMIO_PCF_OPTIONS_ENUM m_kind;
    unsigned m_size;
    unsigned m_bit_address;
};

// Configuration constants of a die: word width, core frame count, frame
// length and the periphery chain length of each data line.
class PGMIO_F2P_CONSTANTS {
public:
    unsigned get_cb_data_width() const { return m_cb_data_width; }
    unsigned get_n_frames() const { return m_n_frames; }
    unsigned get_frame_length() const { return m_frame_length; }
    unsigned get_iocsr_chain_length(unsigned data_line) const;

    unsigned m_cb_data_width = 0;
    unsigned m_n_frames = 0;
    unsigned m_frame_length = 0;
    std::vector<unsigned> m_chain_lengths;
};

class PGMIO_PCF_FILE_INFO {
public:
    const PGMIO_F2P_CONSTANTS* get_f2p_constants() const { return &m_constants; }
    // One bit per option-register address; null when the family has none.
    const std::vector<uint8_t>* get_preservation_info() const
    {
        return m_has_preservation ? &m_preservation : nullptr;
    }
    const std::vector<PGMIO_PCF_OPTIONS>* get_options_list() const { return &m_options; }

    PGMIO_F2P_CONSTANTS m_constants;
    bool m_has_preservation = false;
    std::vector<uint8_t> m_preservation;
    std::vector<PGMIO_PCF_OPTIONS> m_options;
};

class PGM_PCF_CONTAINER {
public:
    // The file information of a PCF device by its lower-case name; empty
    // when the name is unknown.
    std::vector<const PGMIO_PCF_FILE_INFO*> get_pcf_file_info(const std::string& pcf_name) const;
};

class PGM_DEVICE {
public:
    DEV_FAMILY_ENUM get_user_family_type() const { return m_family; }
    bool is_hidden() const { return m_hidden; }
    const char* get_name() const { return m_name; }
    DEV_DIE_ENUM get_die_type() const { return m_die; }
    const char* get_pcf() const { return m_pcf; }
    const char* get_family_pcf() const { return m_family_pcf; }
    const PGM_PCF_CONTAINER* get_pcf_info() const { return m_has_pcf ? &m_container : nullptr; }
    bool get_fbgen_flow() const { return m_fbgen_flow; }

    const char* m_name;
    DEV_FAMILY_ENUM m_family;
    DEV_DIE_ENUM m_die;
    const char* m_pcf;
    const char* m_family_pcf;
    bool m_hidden;
    bool m_fbgen_flow;
    bool m_has_pcf;
    PGM_PCF_CONTAINER m_container;
};

class PGM_DEVICE_INDEX {
public:
    // Every known device in index order.
    static const std::vector<const PGM_DEVICE*>& get_device_list();
};

// The programming data of one die of a device.
class PGMIO_F2P {
public:
    PGMIO_F2P(const PGM_DEVICE* device, const std::string& die_name);
    const PGM_DEVICE* device() const { return m_device; }
    const std::string& die_name() const { return m_die_name; }

private:
    const PGM_DEVICE* m_device;
    std::string m_die_name;
};

class PGMIO_F2P_DATA_ACCESS {
public:
    explicit PGMIO_F2P_DATA_ACCESS(const PGMIO_F2P& f2p);
    uint32_t get_option_preamble() const;
    unsigned get_num_jtag_user_code_bits() const;
    unsigned get_num_option_reg_bits() const;
    unsigned get_frame_start_pad_words() const;
    unsigned get_num_edcrc_bits() const;
    // The start word of a frame; 0xFFFFFFFF asks for the last periphery frame.
    uint32_t get_frame_start_word(unsigned frame, bool compressed) const;
    unsigned get_num_device_postamble_bits() const;

private:
    const struct SPPV_STANDIN_FAMILY* m_family;
    const struct SPPV_STANDIN_DIE* m_die;
};
