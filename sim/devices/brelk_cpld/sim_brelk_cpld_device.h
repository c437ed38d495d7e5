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
// Instructions, keyed by their numbers of the device database (its codes,
// else the defaults in brackets, unless "cpld_instructions" gives others):
//   25 [0x30D] enters user-flash access, 26 [0x30E] leaves it.
//   10 [0x203] flash address: an address_bits register, the address's most
//      significant bit shifted first; loaded at Update-DR during access.
//   15 [0x205] read: a 16-bit register that captures the word at the address
//      (most significant bit first) and counts the address on at Update-DR.
//      Outside access it captures all ones.
//   24 [0x00E] controller address: an 11-bit register, least significant
//      bit first (the last 11 bits shifted count); Update-DR sets the
//      controller's address.
//   23 [0x00C] controller data, least significant bit first: at address 0
//      a 4-bit register whose every Capture-DR loads the next nibble of the
//      words from word 0 on, at any other address a 32-bit register that
//      captures the word there. A Marrele device holds 0x8086E0A and
//      0x3806E00 at words 0 and 1 and the configuration device's ID
//      0x100A0DD at word 1113; other words read 0.
//
// The flash words from ufm_start to the end of the identification sector
// (16 words) live in the state region "flash", 16 bits each, low byte
// first; the silicon id's characters fill it two to a word, the first in the
// low byte. Addresses outside read all ones.
#pragma once

#include "sim_generic_device.h"

#include <map>
#include <memory>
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

    // The flash word at a word address; 0xFFFF outside the kept words.
    uint16_t flash_word(uint32_t address) const;

protected:
    void on_instruction(uint64_t code) override;

private:
    class CONTROLLER_PORT;

    bool read_cpld_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    bool read_layout(const nlohmann::json& entry, std::string& error);
    bool read_silicon_id(const nlohmann::json& entry, std::string& error);
    bool read_controller(const nlohmann::json& entry, std::string& error);
    bool read_cpld_instructions(const SIM_MODEL_CONTEXT& context, std::string& error);
    SIM_DATA_REGISTER* register_of(unsigned number) const;
    void on_address(const SIM_BIT_BUFFER& bits);
    void capture_word(SIM_BIT_BUFFER& bits) const;
    uint32_t siid_address() const;

    uint32_t m_ufm_start = 0;
    uint32_t m_ufm_bits = 0;
    unsigned m_address_bits = 0;
    std::vector<uint8_t> m_local;  // the flash words until attach
    uint8_t* m_flash = nullptr;
    std::map<uint32_t, uint32_t> m_controller_words;
    uint64_t m_enter_code = 0;
    uint64_t m_leave_code = 0;
    bool m_access = false;
    uint32_t m_address = 0;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_read_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_controller_address;
    std::unique_ptr<CONTROLLER_PORT> m_controller_port;
};
