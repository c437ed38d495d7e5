// The Marrel2 configuration device ("model": "marrel2"): a generic device
// (every key of sim_generic_device.h holds) with 26,496 flash words of 64
// bits, kept in the board's state (region "flash", 8 bytes per word, the
// word's bit 0 first), programmed in system over JTAG.
//
//   {"name": "ZM2P32", "model": "marrel2", "idcode": "0x02B01EFD", "ir_length": 10,
//    "silicon_id": "A9801",     // "A9801" (default) or "A9800": three characters and a hex byte
//    "erase_reads": 3,          // status reads the bulk erase stays busy for at least
//    "erase_us": 5000, "program_us": 400}  // erase and word-program times on the virtual clock
//
// Instructions, keyed by their numbers of the device database (its codes,
// else the defaults below), answered only in ISP mode (5 enters, 7 leaves):
//   8 program set-up: a 64-bit register; the word shifted in is programmed
//     at address 0 when 12 becomes current.
//   9 start of an operation; 10 a 15-bit word address (bit 0 first),
//   11 bulk erase (busy until erase_us passed and erase_reads status reads
//     were taken), 12 program: each 64-bit update programs the word at the
//     address (flash bits only clear) and steps the address; a word that
//     arrives before the last one's program_us passed sets the error status.
//   15 read: captures the word at the address, steps it at Update-DR. An
//     "A9800" device loses its read address (back to 0) at each 128-word
//     block boundary.
//   16 status, 3 bits: 0x4 busy, 0x2 error; 17 silicon id, 32 bits;
//   18 initiate configuration, out of ISP mode: the device starts after 256
//     idle clocks, and stays started (region "started") until ISP entry.
// `simboard show` gives the flash's size and CRC-32C, word 0, whether it
// started and the counts of address loads and word data scans.
//
// Fault switches: "busy_forever", "error_status", "stuck_bit" (the flash
// bit, counted from bit 0 of word 0, that will not program).
#pragma once

#include "sim_generic_device.h"

#include <memory>
#include <string>
#include <vector>

class SIM_MARREL2_DEVICE : public SIM_GENERIC_DEVICE
{
public:
    static constexpr uint32_t WORDS = 26496;
    static constexpr size_t WORD_BYTES = 8;

    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_MARREL2_DEVICE(const std::string& name, unsigned ir_length);
    ~SIM_MARREL2_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_time(uint64_t microseconds) override;
    void on_idle(uint64_t clocks) override;

    uint64_t flash_word(uint32_t address) const;
    // Word-address loads and word data scans the device has taken, kept
    // in the state (region "counts") so that runs can be compared.
    uint32_t address_loads() const { return m_counts[0]; }
    uint32_t data_scans() const { return m_counts[1]; }

protected:
    void on_instruction(uint64_t code) override;

private:
    bool read_marrel2_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    bool read_codes(const SIM_MODEL_CONTEXT& context);
    SIM_DATA_REGISTER* register_of(unsigned number) const;
    unsigned number_of(uint64_t code) const;
    void program_word(uint64_t word);
    void capture_read(SIM_BIT_BUFFER& bits) const;
    void step_read();
    void capture_status(SIM_BIT_BUFFER& bits);
    bool busy() const;

    uint32_t m_silicon_id = 0;
    uint64_t m_erase_reads = 3;
    uint64_t m_erase_us = 5000;
    uint64_t m_program_us = 400;
    bool m_rev_c = false;
    std::vector<uint8_t> m_local;
    uint8_t* m_flash = nullptr;
    std::vector<std::pair<unsigned, uint64_t>> m_codes;
    bool m_isp = false;
    bool m_erasing = false;
    uint64_t m_erase_reads_left = 0;
    uint64_t m_busy_us = 0;
    bool m_error = false;
    bool m_configuring = false;
    uint64_t m_config_clocks = 0;
    // Whether the device started its FPGA's configuration (region "started").
    uint8_t m_local_started = 0;
    uint8_t* m_started = &m_local_started;
    uint32_t m_address = 0;
    uint64_t m_setup_word = ~uint64_t(0);
    bool m_setup_pending = false;
    uint32_t m_local_counts[2] = {0, 0};
    uint32_t* m_counts = m_local_counts;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_setup;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_program;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_read;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_status;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_silicon;
};
