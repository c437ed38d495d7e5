// Device options of a device description, with their safety classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which bitstream parser a description needs.
enum CONFIGURATION_DATA_TYPE : uint32_t {
    CONFIGURATION_DATA_TYPE_8BIT = 0,
    CONFIGURATION_DATA_TYPE_32BIT = 1,
    CONFIGURATION_DATA_TYPE_QNBY = 2,
    CONFIGURATION_DATA_TYPE_NONE = 3,
};

// Option ids with a fixed meaning: the POF id, "decompress" and the periphery
// repetition factor.
constexpr unsigned SPPV_OPTION_ID_POF_ID = 11;
constexpr unsigned SPPV_OPTION_ID_DECOMPRESS = 35;
constexpr unsigned SPPV_OPTION_ID_CSR_REPETITION = 183;

class SPPV_DEVICE_OPTION_INFO {
public:
    enum OPTION_SAFETY_TYPE : uint32_t {
        DO_NOT_CARE = 0,
        ADVISORY = 1,
        REQUISITE = 2,
    };

    SPPV_DEVICE_OPTION_INFO();
    SPPV_DEVICE_OPTION_INFO(uint16_t id, const std::string& name, uint32_t msb_position, uint32_t lsb_position,
                            OPTION_SAFETY_TYPE safety_type);
    virtual ~SPPV_DEVICE_OPTION_INFO() = default;

    uint32_t get_size() const;
    // Id, positions and safety type; the name is not compared.
    bool operator==(const SPPV_DEVICE_OPTION_INFO& other) const;

    uint16_t m_id;
    std::string m_name;
    uint32_t m_msb_position;
    uint32_t m_lsb_position;
    OPTION_SAFETY_TYPE m_safety_type;
};

class SPPV_DEVICE_OPTIONS_LIST : public std::vector<SPPV_DEVICE_OPTION_INFO> {
public:
    // The first option of that id, or null.
    const SPPV_DEVICE_OPTION_INFO* get_option_info(unsigned id) const;
    // The first option whose range holds the bit, or null.
    const SPPV_DEVICE_OPTION_INFO* get_option_bit_info(unsigned bit) const;
    bool operator==(const SPPV_DEVICE_OPTIONS_LIST& other) const;
};
