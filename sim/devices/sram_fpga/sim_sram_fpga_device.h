// The SRAM FPGA model ("model": "sram_fpga"): a generic device (every key of
// sim_generic_device.h holds, so its boundary scan and user registers stay)
// that takes a configuration bitstream over JTAG and starts up.
//
//   {"name": "ZT1A", "model": "sram_fpga", "idcode": "0x020B1EFD", "ir_length": 10,
//    "boundary_length": 64, "instructions": {...},
//    "config_bits": 65536,        // bits of the configuration data
//    "prepad_bits": 32,           // ones the programmer sends ahead of the data
//    "chain_pad_bits": 2,         // bypass bits of the other devices ahead of them in a scan
//    "conf_done_cell": 37,        // boundary cell of the CONF_DONE pin
//    "startup_clocks": 200,       // Run-Test/Idle clocks the start-up takes
//    "init_wait_us": 1000,        // the wait after instruction 12 before data
//    "iocsr_bits": 1536,          // I/O configuration register (0: none)
//    "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003", "22": "0x00D",
//                          "38": "0x0A8", "39": "0x0A9", "40": "0x281"}}
//
// The SRAM instructions are keyed by their instruction numbers of the
// device database, which gives them (and IDCODE) when the entry leaves them
// out: 12 loads configuration data, 16 captures the boundary
// register with the CONF_DONE pin at its cell, 19 starts the device up, 22
// loads the I/O configuration register; 28 (initiate configuration) counts
// its loads in the state, which simboard shows; 38, 39 (APF engage, disengage) and 40
// (factory) select BYPASS; 60 captures the started design's programming-file
// id in 9 bits: bit 0 valid (in user mode), bits 1-8 the entry's "pof_id"
// (0 to 255, default 0). IDCODE is the generic instruction of that name.
//
// Configuration. Loading instruction 12 starts a new configuration at the
// next Capture-DR. In every data scan the device first sees the bypass bits
// of the other devices (chain_pad_bits, all 0), then its stream: prepad_bits
// ones and config_bits of data; later bits are ignored. A pad bit of the
// wrong value means the scan was not laid out for this device: the
// configuration is refused. The data is a configuration stream
// (pgm_programming_data.h): its sync word, IDCODE (the device's) and frame
// CRCs are checked as the frames arrive (a compressed or encrypted stream,
// whose first word is "ZCMP" or "ZENC", is unwrapped once whole, decrypted
// with the key the key storage holds, and then checked the same way;
// sim_packed_stream.h), and data that comes before
// init_wait_us of time passed since instruction 12 is refused. CONF_DONE
// rises at the Update-DR that completes an intact stream; start-up
// (instruction 19 and startup_clocks idle clocks) then puts the device into
// user mode.
//
// The configured image lives in the state region "sram" (a 32-byte header:
// bits taken, state flags, bytes checked, a reserved word; then the
// configuration bits), so a later run or the board tool can examine it.
//
// An entry with "hub" (the object of sim_debug_hub.h) has a debug hub behind
// USER1 and USER0 (their codes from "instructions" or the database): it
// answers only in user mode with an image whose design word includes the
// hub (pgm_programming_data.h; pgmfile --hub), as the design's IP would.
// Bit i of the design word brings node i of the entry (at most 16 nodes);
// the others read as missing nodes. The address width stays that of the
// entry's whole node list, so a node keeps its number in every design.
//
// A flash FPGA builds on this model (sim/devices/quenby): it takes its SRAM
// image only while configuration_may_take() says its configuration flash
// is marked done, shows that in its IR capture, and stops the image when it
// enters in-system programming (stop_design).
//
// An entry with "key" holds the design-security key storage
// (sim_fpga_key_storage.h): key instructions, key-state register, the keys
// and fuses in the state region "key".
//
// Test hook: SIM_SRAM_FPGA_HOLD (sim_sram_fpga_hold.h) parks the thread that
// shifts a configuration stream after a given number of bits until the test
// releases it.
//
// Fault switches: "conf_done_low" (CONF_DONE never rises), "idcode_after_startup"
// (the IDCODE a started device answers with), "stream_cut" (the device
// takes only that many bits of its stream, as if the cable cut it short)
// and "pof_id_invalid" (the programming-file id reads without its valid
// bit). The generic IDCODE switches ("wrong_idcode", "idcode_flip") reach
// its own IDCODE register too.
#pragma once

#include "sim_debug_hub.h"
#include "sim_fpga_key_storage.h"
#include "sim_generic_device.h"
#include "sim_packed_stream.h"

#include <memory>
#include <string>

class SIM_SRAM_FPGA_DEVICE : public SIM_GENERIC_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_SRAM_FPGA_DEVICE(const std::string& name, unsigned ir_length);
    ~SIM_SRAM_FPGA_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_idle(uint64_t clocks) override;
    void on_time(uint64_t microseconds) override;
    void on_cable_pins(uint32_t pins) override;

    bool conf_done_high() const;
    // The debug hub of an entry with "hub"; null without.
    SIM_DEBUG_HUB* hub() { return m_hub.get(); }
    bool in_user_mode() const;
    // The configuration bits taken so far, and the image itself.
    uint64_t bits_taken() const;
    const uint8_t* image() const;
    uint64_t config_bits() const { return m_config_bits; }

protected:
    void on_instruction(uint64_t code) override;
    bool read_sram_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    // Whether an intact stream raises CONF_DONE (a flash FPGA: only while
    // its configuration flash is marked done).
    virtual bool configuration_may_take() const { return true; }
    // The configured image stops (CONF_DONE low, out of user mode), as when
    // a flash FPGA enters in-system programming.
    void stop_design();

private:
    class CONFIG_PORT;
    struct STATE;

    bool read_sram_instructions(const nlohmann::json& table, std::string& error);
    bool read_hub(const SIM_MODEL_CONTEXT& context, std::string& error);
    uint32_t hub_nodes_in_design() const;
    void define_sram_instruction(unsigned number, uint64_t code);
    void capture_status(SIM_BIT_BUFFER& bits) const;
    void capture_idcode(SIM_BIT_BUFFER& bits);
    void configuration_ended();
    uint64_t bits_wanted() const;
    void store_data(const uint8_t* in, size_t from, size_t n, uint64_t at);
    void unpack_stream();
    void check_stream();
    STATE& state() const;

    uint64_t m_config_bits = 0;
    uint64_t m_prepad_bits = 0;
    uint64_t m_chain_pad_bits = 0;
    uint64_t m_conf_done_cell = 0;
    uint64_t m_startup_clocks = 0;
    uint64_t m_iocsr_bits = 0;
    uint64_t m_config_code = ~uint64_t(0);
    uint64_t m_startup_code = ~uint64_t(0);
    uint64_t m_initiate_code = ~uint64_t(0);  // instruction 28, when the board names it
    uint64_t m_clocks_in_startup = 0;
    uint64_t m_init_wait_us = 0;
    uint64_t m_waited_us = 0;  // since the configuration instruction
    std::unique_ptr<CONFIG_PORT> m_port;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_status;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_idcode;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_iocsr;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_pof_id;
    uint64_t m_pof_id_value = 0;
    std::unique_ptr<SIM_DEBUG_HUB> m_hub;
    std::unique_ptr<SIM_FPGA_KEY_STORAGE> m_key;  // entries with "key" only
    SIM_PACKED_STREAM m_packed;  // a compressed or encrypted stream while it arrives
    std::vector<uint8_t> m_local;  // the state until attach
    uint8_t* m_region = nullptr;
};
