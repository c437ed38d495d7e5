// The flash access of a flash FPGA while its SRAM is configured over JTAG,
// as far as the done state of its configuration flash goes: part of the
// "sram_fpga" model when its board entry has "flash_instructions".
//
//   "flash_instructions": {"5": "0x2CC", "7": "0x201", "10": "0x203", "15": "0x205",
//                          "45": "0x2F8", "47": "0x2F3", "48": "0x2FA"},
//   "flash_identity": "0x5A000338",   // the word at the identity address
//   "flash_width": 64, "flash_size": 2048   // flash word width W and size value S
//
// Instruction numbers as in the device database: 5 enters flash-access mode,
// 7 leaves it, 10 selects the 23-bit address register (address bit 22
// shifted first), 15 reads the 32-bit word at the address (the identity word
// at 0x80001 + 4 * W / 64, else all ones), 47 prepares the done area (clears
// it), 45 writes a 32-bit word at the address, 48 reads the busy status (1:
// ready). The flash is done when the done area holds 0x6C48A50F at S/4 - 1 -
// W/32, S/4 and S/4 + W/32 and 0xFFF7E7FF at 14 * W / 64; the device's IR
// capture shows that in bit 2. The done area lives in the state region
// "flash" (the four words), so it outlives the run like a flash does.
//
// Fault switch "flash_busy_after": the busy status reads 0 once that many
// words were written since the done area was prepared.
#pragma once

#include "sim_shift_register.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class SIM_TAP_DEVICE;
class SIM_STATE_STORE;

class SIM_QUENBY_FLASH_ACCESS
{
public:
    using DEFINE = std::function<void(uint64_t code, const std::string& name, SIM_DATA_REGISTER* reg)>;
    using BUSY_AFTER = std::function<std::optional<uint64_t>()>;

    // Reads the entry's flash keys and defines the instructions; null with
    // error set when they do not fit.
    static std::unique_ptr<SIM_QUENBY_FLASH_ACCESS> create(const nlohmann::json& entry, unsigned ir_length,
                                                           const DEFINE& define, BUSY_AFTER busy_after,
                                                           std::string& error);

    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    void on_instruction(uint64_t code);
    bool done() const;
    std::string describe() const;

private:
    SIM_QUENBY_FLASH_ACCESS(uint32_t identity, unsigned width, uint64_t size, BUSY_AFTER busy_after);
    void define_registers(const std::map<unsigned, uint64_t>& codes, const DEFINE& define);
    int done_slot(uint32_t address) const;
    void write_word(uint32_t word);

    uint32_t m_identity;
    unsigned m_width;
    uint64_t m_size;
    BUSY_AFTER m_busy_after;
    std::map<unsigned, uint64_t> m_codes;
    bool m_in_flash_mode = false;
    uint32_t m_address = 0;
    uint64_t m_written = 0;
    std::array<uint32_t, 4> m_local{};
    uint32_t* m_words = m_local.data();
    SIM_SHIFT_REGISTER m_address_register;
    SIM_SHIFT_REGISTER m_read_register;
    SIM_SHIFT_REGISTER m_write_register;
    SIM_SHIFT_REGISTER m_busy_register;
};
