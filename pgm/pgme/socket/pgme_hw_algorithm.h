// The in-socket programming unit as the engine drives it: numbered hardware
// parameters of the chain (one-character names, the low 8 bits of the
// number), pins by adapter name, supplies from the device's parameter table,
// header levels, delays, the adapter start-up and compatibility, and the
// pin-continuity test. The family classes (pgme_<family>_hw_algorithm.h)
// add their set-up sequences. An object lives for one preparation; the
// adapter mapping it holds is valid while the adapter catalogue is open.
#pragma once

#include "jtaglink.h"

#include <cstdint>
#include <string>

class PGM_CHAIN_ELEMENT;
class PGMIO_ADAPTER_MAPPING;

// A set-up of the unit's supplies: the voltage kind (0 to 15: which group
// of parameter-table entries), the flag (16: channel 2 takes the channel-3
// value) and the programming pulse length.
struct HW_PGM_SETUP
{
    uint32_t kind = 0;
    uint32_t flag = 0;
    uint32_t pulse = 0;
};

enum PGME_HW_PARAMETER : unsigned
{
    PGME_HW_JTAG_PINS_ON = 65,
    PGME_HW_RESET_JTAG = 66,
    PGME_HW_JTAG_PIN_MAP = 67,
    PGME_HW_RENDAL_PINS = 68,
    PGME_HW_RESET = 69,
    PGME_HW_M1_START = 70,
    PGME_HW_M1_SELECT_BLOCK = 71,
    PGME_HW_PULSE_LENGTH = 72,
    PGME_HW_M1_PROGRAM_BLOCKS = 73,
    PGME_HW_M1_STATUS_BLOCK = 74,
    PGME_HW_M1_EMPTY_BLOCK = 75,
    PGME_HW_ADAPTER_ID = 98,
    PGME_HW_CONTINUITY_STATUS = 99,
    PGME_HW_CONTINUITY_RESULT = 100,
    PGME_HW_M1_READ_WORD = 101,
    PGME_HW_M1_BLOCK_STATUS = 102,
    PGME_HW_CONTINUITY_MASK = 103,
    PGME_HW_PIN_DIR = 105,
    PGME_HW_PIN_DATA = 106,
    PGME_HW_M1_SIID_ADDRESS = 109,
    PGME_HW_M1_READ_SETUP = 110,
    PGME_HW_M1_PROGRAM_DATA = 111,
    PGME_HW_HEADER_LEVEL = 116,
    PGME_HW_VOLTAGE = 117,
    PGME_HW_GROUP_DIR = 118,
    PGME_HW_GROUP_DATA = 119,
    PGME_HW_SWITCH = 120,
    PGME_HW_DELAY = 121,
    PGME_HW_NOMINAL_VOLTAGE = 122,
};

// The error code of set_pin_dir for a pin on channel 0.
constexpr VJI_ERROR PGME_HW_PIN_ON_CHANNEL_0 = 126;

class PGME_HW_ALGORITHM
{
public:
    static constexpr unsigned DEFAULT_ADAPTER_ID = 9;

    // The parameter table is the element's package record's at its current
    // index (an index past the records is std::out_of_range).
    PGME_HW_ALGORITHM(VJI_OPEN* open, VJI_CHAIN* chain, PGM_CHAIN_ELEMENT* element);

    // A parameter the unit refuses fails with its cause posted (the
    // parameter, its use and the unit's answer), unless `post` is
    // off for a read whose failure the caller decides on.
    static VJI_ERROR set_parameter(VJI_CHAIN* chain, unsigned number, uint32_t value);
    static VJI_ERROR set_parameter(VJI_CHAIN* chain, unsigned number, const unsigned char* bytes, uint32_t length);
    static VJI_ERROR get_parameter(VJI_CHAIN* chain, unsigned number, uint32_t& value, bool post = true);

    VJI_ERROR enable_jtag_pins();
    VJI_ERROR reset_jtag();
    VJI_ERROR setup_rendal_pins();
    VJI_ERROR set_pulse_length(uint32_t length);
    VJI_ERROR set_header_level(uint32_t pin, uint32_t control);
    VJI_ERROR set_voltage(uint32_t channel, uint32_t millivolts);
    VJI_ERROR delay(uint32_t count);
    VJI_ERROR turn_switch(uint32_t level);
    VJI_ERROR mod_channel_group_dir(uint32_t group, uint32_t first, uint32_t second);
    VJI_ERROR mod_channel_group_data(uint32_t group, uint32_t first, uint32_t second);
    VJI_ERROR set_nominal_voltage();
    VJI_ERROR set_pin_data(const std::string& pin, uint32_t level);
    VJI_ERROR set_pin_dir(const std::string& pin, uint32_t direction);
    VJI_ERROR set_voltages(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    VJI_ERROR set_split_vcc_param();

    bool reset_hardware();
    bool adjust_voltages(HW_PGM_SETUP setup);
    bool check_adapter_device_compatibility();
    bool initialize_hardware_adapter();
    bool pin_continuity_check();
    void report_first_failing_pin(const uint16_t* bitmap, unsigned count);

    unsigned get_adapter_id() const { return m_adapter_id; }
    const uint16_t* parameter_table() const { return m_table; }

protected:
    // The start every family's preparation shares: the adapter, the nominal
    // supply, the continuity test; each only after the one before.
    bool prepare_common_start();
    // The program/verify mode of the families with a "NTPW" pin (Rendal,
    // Sorvik).
    bool setup_ntpw_prog_verf_mode();
    // Looks the id up in the open catalogue and checks the device (the
    // start-up's steps 4 to 6); false with the message posted.
    bool find_adapter(unsigned id);
    // Parameter 67 from the adapter's JTAG pins.
    VJI_ERROR set_jtag_pin_map();
    uint16_t entry(unsigned index) const { return m_table ? m_table[index] : 0; }

    VJI_OPEN* m_open;
    VJI_CHAIN* m_chain;
    const PGMIO_ADAPTER_MAPPING* m_mapping = nullptr;
    PGM_CHAIN_ELEMENT* m_element;
    const uint16_t* m_table = nullptr;
    unsigned m_adapter_id = DEFAULT_ADAPTER_ID;
};
