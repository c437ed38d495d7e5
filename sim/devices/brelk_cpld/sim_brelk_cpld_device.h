// The flash CPLD model of the Brelk II and Brelk V families ("model":
// "brelk_cpld"): a generic device (every key of sim_generic_device.h holds)
// with a user flash and, 32 words after its end, the identification sector
// that holds the device's silicon id. The same silicon is built as a Marrele
// enhanced configuration device, whose configuration controller answers
// behind the user instructions.
//
//   {"name": "ZB2C570", "model": "brelk_cpld", "idcode": "0x02B09EFD", "ir_length": 10,
//    "ufm_start": 4096, "ufm_bits": 8192, "address_bits": 13,  // the database's flash description
//    "silicon_id": "ZENTRL0A",       // up to 10 characters; none: the sector is erased
//    "marrele": true,                // the configuration controller of a Marrele device
//    "enhanced_words": {"1": "0x3806E00"},  // controller words other than the Marrele ones
//    "cpld_instructions": {"25": "0x30D"}}  // codes other than the database's CPLD codes
//
//   {..., "cfm_words": 3840,          // the configuration flash, from word address 0 (0: none)
//    "erase_us": 400000, "pulse_us": 40000, "program_us": 80,  // erase, revision-0 pulse, word times
//    "revision_0": true}             // the user flash erases only after ten pulses
//
// Instructions, keyed by their numbers of the device database (its codes,
// else the defaults in brackets, unless "cpld_instructions" gives others):
//   5 [0x2CC] enters ISP mode (the design stops), 7 [0x201] leaves it;
//   25 [0x30D] enters ISP mode for real-time ISP (the design keeps running),
//   26 [0x30E] leaves it. The flash instructions below act only in ISP mode.
//   27 [0x30F] override before ISP entry (BYPASS; the state counts it).
//   10 [0x203] flash address: an address_bits register, the address's most
//      significant bit shifted first; loaded at Update-DR.
//   11 [0x2F2] sector erase of the sector holding the address: the
//      configuration flash, or the first or second half of the user flash
//      (the second from ufm_start + (ufm words + 1) / 2). The sector is
//      erased once erase_us passed (a revision-0 user-flash sector after ten
//      pulses of pulse_us); another instruction before that ends the erase,
//      the sector left as it was.
//   12 [0x2F4] program: a 16-bit register (most significant bit first);
//      each update programs the word at the address (bits only clear) and
//      counts the address on. A word that comes before the last one's
//      program_us or an erase passed is lost (the state counts it).
//   13 [0x215], 14 [0x225], 15 [0x205] read at low, high and normal margin:
//      a 16-bit register that captures the word at the address (most
//      significant bit first) and counts the address on at Update-DR.
//      Outside ISP mode it captures all ones; while an erase runs, zeros
//      (the array can't be read then).
//   24 [0x00E] controller address: an 11-bit register, least significant
//      bit first (the last 11 bits shifted count); Update-DR sets the
//      controller's address.
//   23 [0x00C] controller data, least significant bit first: at address 0
//      a 4-bit register whose every Capture-DR loads the next nibble of the
//      words from word 0 on, at any other address a 32-bit register that
//      captures the word there. A Marrele device holds 0x8086E0A and
//      0x3806E00 at words 0 and 1 and the configuration device's ID
//      0x100A0DD at word 1113; other words read 0. Its other addresses with
//      bit 10 set are the virtual instructions (code | 0x400) of the Tallow
//      node (sim/devices/tallow/sim_tallow_core.h, keys in "tallow": {...},
//      the codes of the database's record): the node's instruction becomes
//      current and 23 reaches its register.
//
// The first four configuration words hold the done bit (bit 5 of word 0)
// and the two security bits (bit 4 of word 1, bit 6 of word 3). With both
// security bits programmed the part is read protected: its later
// configuration words read as ones (a verify fails), the first four stay
// readable.
//
// State: region "cfm" (the configuration flash, 16 bits a word, low byte
// first), region "flash" (the words from ufm_start to the end of the
// identification sector, 16 words; the silicon id's characters fill it two
// to a word, the first in the low byte) and region "counts" (address loads,
// program data scans, lost words, override loads). Addresses outside read
// all ones. `simboard show` gives each flash's size and CRC-32C, word 0,
// the done and security bits, whether reads are protected and the counts.
//
// "isp_clamp": true makes ISP entry (5) hold the pins as the boundary-scan
// cells were last preloaded (SAMPLE/PRELOAD 1; in a cell bit 0 is the
// sampled input, bit 1 the output, bit 2 the output enable); an entry with
// nothing preloaded since the last exit drives the stale latches (shown as
// X, and counted). Real-time ISP (25) leaves the pins to the design.
// `simboard show` gives the clamped pins, cell 0 first, and both counts.
//
// Fault switches: "busy_forever" (an erase never ends, and no instruction
// ends it: the part hangs in it; on a Marrele device also the Tallow node's
// status), "stuck_bit" (the
// configuration-flash bit, word * 16 + bit, that will not program),
// "margin_word" (the configuration-flash word that reads with bit 0 turned
// at low or high margin); a Marrele device adds "hub_word" (the hub
// information word it answers with) and the Tallow node's switches.
#pragma once

#include "sim_generic_device.h"
#include "sim_tallow_core.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SIM_BRELK_CPLD_DEVICE : public SIM_GENERIC_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_BRELK_CPLD_DEVICE(const std::string& name, unsigned ir_length);
    ~SIM_BRELK_CPLD_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_time(uint64_t microseconds) override;
    void on_idle(uint64_t clocks) override
    {
        if (m_tallow != nullptr)
            m_tallow->on_idle(clocks);
    }
    // The hosted Tallow node of a Marrele device; null for others.
    const SIM_TALLOW_CORE* tallow() const { return m_tallow.get(); }

    // The flash word at a word address; 0xFFFF outside the kept words.
    uint16_t flash_word(uint32_t address) const;
    bool bit_programmed(unsigned position) const;
    bool secured() const;
    bool read_protected(uint32_t address) const;
    uint32_t address_loads() const { return m_counts[0]; }
    uint32_t data_scans() const { return m_counts[1]; }

protected:
    void on_instruction(uint64_t code) override;
    void on_boundary_update(const SIM_BIT_BUFFER& bits) override;

private:
    class CONTROLLER_PORT;

    bool read_cpld_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    bool read_layout(const nlohmann::json& entry, std::string& error);
    bool read_silicon_id(const nlohmann::json& entry, std::string& error);
    bool read_controller(const SIM_MODEL_CONTEXT& context, std::string& error);
    bool read_tallow(const SIM_MODEL_CONTEXT& context, std::string& error);
    uint32_t controller_word(uint32_t address) const;
    void select_controller(uint32_t address);
    bool read_cpld_instructions(const SIM_MODEL_CONTEXT& context, std::string& error);
    SIM_DATA_REGISTER* register_of(unsigned number) const;
    bool read_times(const nlohmann::json& entry, std::string& error);
    void on_address(const SIM_BIT_BUFFER& bits);
    void capture_word(SIM_BIT_BUFFER& bits, bool margin) const;
    void program_word(const SIM_BIT_BUFFER& bits);
    void start_erase();
    void finish_erase();
    uint8_t* word_at(uint32_t address) const;
    uint32_t siid_address() const;
    uint32_t ufm_words() const { return m_ufm_bits / 16; }
    bool in_isp() const { return m_isp || m_real_time; }
    void clamp_pins();

    // The sector an erase works on.
    enum SECTOR
    {
        NO_SECTOR,
        CFM,
        UFM1,
        UFM2
    };
    SECTOR sector_of(uint32_t address) const;

    uint32_t m_ufm_start = 0;
    uint32_t m_ufm_bits = 0;
    unsigned m_address_bits = 0;
    std::vector<uint8_t> m_local;  // the flash words until attach
    uint8_t* m_flash = nullptr;
    std::map<uint32_t, uint32_t> m_controller_words;
    std::vector<std::pair<unsigned, uint64_t>> m_codes;
    uint32_t m_cfm_words = 0;
    std::vector<uint8_t> m_local_cfm;
    uint8_t* m_cfm = nullptr;
    uint64_t m_erase_us = 400000;
    uint64_t m_pulse_us = 40000;
    uint64_t m_program_us = 80;
    bool m_revision_0 = false;
    bool m_isp = false;
    bool m_real_time = false;
    bool m_isp_clamp = false;
    // The last preload since the pins were last released, 3 bits a cell.
    std::optional<SIM_BIT_BUFFER> m_preload;
    // Clamped ISP entries, entries with nothing preloaded, then one
    // character a cell: the level ISP entry held the pin at (0, 1, Z; X
    // when nothing was preloaded).
    std::vector<uint8_t> m_local_clamp;
    uint8_t* m_clamp = nullptr;
    uint32_t m_address = 0;
    uint64_t m_busy_us = 0;
    SECTOR m_erasing = NO_SECTOR;
    unsigned m_pulses[4] = {0, 0, 0, 0};  // by SECTOR
    uint32_t m_local_counts[4] = {0, 0, 0, 0};
    uint32_t* m_counts = m_local_counts;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_read_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_margin_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_program_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_controller_address;
    std::unique_ptr<CONTROLLER_PORT> m_controller_port;
    std::unique_ptr<SIM_TALLOW_CORE> m_tallow;
    std::vector<std::pair<unsigned, uint64_t>> m_tallow_codes;
};
