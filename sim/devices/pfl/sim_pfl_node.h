// The parallel flash loader of an FPGA design ("kind": "pfl"): a debug-hub
// node that turns its instruction codes and data scans into bus cycles on
// the CFI flashes wired to the FPGA.
//
//   {"kind": "pfl", "version": 6,          // 2 to 8
//    "address_bits": 25,                   // the IP's address width for a 16-bit bus, 19 to 34
//    "option_address": "0x2000",           // byte address of the option bits (8 KB units)
//    "grant_after": 0,                     // polls with the request bit before the grant
//    "never_granted": false,
//    "no_crc": false,                      // bit 31 of the 32-bit information word
//    "flash_count": N,                     // what the word reports, 0 to 15 (default: the flashes)
//    "flashes": [CFI, ...]}                // 1 to 16
//   CFI: {"width": 16, "chips": 1, "size": "0x4000000", "block_size": "0x20000",
//         "command_set": 1, "manufacturer": "0x89", "device": "0x227E",
//         "log2_buffer": 5, "boot_flag": 2, "has_query": true, "dual_die": false, "seed": 0,
//         "upper_fitted": true, "upper_device": 0}
//   (with "chips": 2 two chips side by side share the bus, each its half of
//   every bus word; the upper one may be left out or be another part)
//   (size and block_size are of the whole bus, all chips together; a seed
//   other than 0 fills a fresh flash with bytes of its own instead of the
//   erased state, so a read-back shows real data)
//
// Identity: manufacturer 110, node id 5. Instruction register of 5 bits:
// - 17 the information word (23 bits, 32 from version 6): captured bit 2
//   the grant, bits 3-5 and 22 the address width (19 + bits 3-5 + 8 x bit
//   22), bits 6-21 the option address, bits 23-26 the flash count, bit 31
//   no CRC; written bit 0 requests the flash interface, bit 1 reconfigures
//   the FPGA (counted; the grant ends), bits 27-31 select the flash (32-bit
//   word only); the grant, once given, holds until the design restarts;
// - 20 the address register (bus words of the selected flash);
// - 24 the flash data register: bits 1 up the data; its update is one
//   write cycle at the address register's address, after which a word
//   with bit 0 clear (a word of a stream) moves the address on by one;
// - 18 read: each capture reads the bus word at the address (bits 1 up,
//   bit 0 the loader's bit, 0) and moves the address on by one;
// - 28 the 16-bit signature: 0xA5A5 after 17, 0xC3C3 after 15;
// - 28 or 30 after 18 start the CRC-16/XMODEM of the 2048 bytes from the
//   address register's word, which the next 29 makes the 16-bit capture of
//   the CRC register (28 and 30 only differ in the idle clocks the host
//   gives them).
// - 1, 3 to 15 and 31 the programming state machine (sim_pfl_state_machine.h):
//   13 its configuration word (15 bits from version 8, 13 from 6, else 12),
//   12 its buffer command word (32 bits from version 6, else 16), 11 its
//   address, 5 its FIFO (bus width + 1 bits), 8 and 9 a 1-bit commit, 10 its
//   3-bit status.
// Flashes are timed: a program or erase keeps the flash busy for its
// query's typical time, counted down by the board's waits (on_time).
// Fault switches of the device that hosts the hub (simboard fault BOARD
// DEVICE NAME VALUE; blocks and bus words count from 1): pfl_erase_twice
// (block VALUE of each flash erases only at its second attempt),
// pfl_never_erases (block VALUE never erases), pfl_program_error
// (programming bus word VALUE fails with the program-error bit),
// pfl_never_ready (a program or erase never ends), pfl_fifo_full (the first
// VALUE status phases of the state machine show FULL), pfl_buffer_overflow
// (the write buffer holds half what the query says: full buffers overflow).
// The read and signature registers take any scan length (the bits past
// them read 0); the information word (23 or 32 bits), the address and flash-data registers
// are shift registers of the bus's lengths (address bits + 1 for an 8-bit
// bus, - 1 for a 32-bit bus; bus width + 1), so a cycle of another width
// leaves them holding other bits than those meant.
//
// State: the grant, polls, selected flash, address and reconfigure count in
// a region of the board's state; each flash's array in its own region, so a
// second program sees what the first wrote.
#pragma once

#include "cfi_flash.h"
#include "sim_pfl_state_machine.h"
#include "sim_hub_node.h"
#include "sim_pfl_port.h"

#include <functional>
#include <memory>
#include <vector>

class SIM_PFL_NODE : public SIM_HUB_NODE
{
public:
    static constexpr unsigned NODE_ID = 5;
    static constexpr uint64_t INFO = 17;
    static constexpr uint64_t READ = 18;
    static constexpr uint64_t ADDRESS = 20;
    static constexpr uint64_t FLASH_DATA = 24;
    static constexpr uint64_t SIGNATURE = 28;
    static constexpr uint64_t SECOND_SIGNATURE = 15;
    static constexpr uint64_t CRC_RESULT = 29;
    static constexpr uint64_t SLOW_CRC = 30;
    static constexpr uint32_t CRC_BLOCK_BYTES = 2048;
    static constexpr uint64_t CRC_CLOCKS = 4096;

    struct SETUP
    {
        unsigned address_bits = 25;
        uint32_t option_address = 0;
        uint32_t grant_after = 0;
        bool never_granted = false;
        bool no_crc = false;
        static constexpr unsigned THE_FLASHES = ~0u;
        unsigned flash_count = THE_FLASHES;  // what the word reports
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_PFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup,
                 std::vector<std::unique_ptr<CFI_FLASH>> flashes);
    ~SIM_PFL_NODE() override;
    // The loader attached in this process to the hub whose state lies under
    // hub_prefix of the store, with its node index; null when the hub has
    // none (another node of that hub reads the flashes through it).
    static SIM_PFL_NODE* on_hub(const SIM_STATE_STORE& store, const std::string& hub_prefix, unsigned& index);

    void on_instruction(uint64_t instruction) override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    // The instruction alone picks the register: a batch goes to it whole.
    void scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                    SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    void on_reset() override;
    void on_faults() override;
    // The flashes end their busy times on the hub's clock.
    bool on_clock(const uint64_t* microseconds) override;
    // The CRC's wait counts on the hub's idle clocks.
    bool on_idle_count(const uint64_t* clocks) override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    // CRC-16/XMODEM (polynomial 0x1021, initial 0, not reflected).
    static uint16_t crc16_xmodem(const uint8_t* bytes, size_t n);

    bool granted() const { return m_kept->granted != 0; }
    unsigned reconfigurations() const { return m_kept->reconfigurations; }
    size_t flash_count() const { return m_flashes.size(); }
    CFI_FLASH& flash(size_t k) { return *m_flashes.at(k); }

private:
    uint64_t idle_clocks() const { return m_idle_clocks != nullptr ? *m_idle_clocks : 0; }
    struct KEPT
    {
        uint32_t granted;
        uint32_t polls;
        uint32_t selected;
        uint32_t address;
        uint32_t reconfigurations;
        uint32_t previous_instruction;
    };

    unsigned info_bits() const { return identity().version >= 6 ? 32 : 23; }
    uint64_t info_word() const;
    void take_info(uint64_t value, size_t bits);
    CFI_FLASH* selected() const;
    uint64_t read_word();
    void write_cycle(uint64_t value, size_t bits);
    void apply_faults();
    uint16_t block_crc() const;
    void machine_instruction(uint64_t instruction);
    void compare_instruction(uint64_t instruction);
    void compare_word(uint64_t shifted_in);

    SETUP m_setup;
    std::vector<std::unique_ptr<CFI_FLASH>> m_flashes;
    KEPT m_local{};
    KEPT* m_kept = &m_local;
    // The host tells of every change of its switches (on_faults): they are
    // not read again at each instruction.
    bool m_faults_told = false;
    uint64_t m_instruction = 0;
    SIM_PFL_PORT m_info;
    SIM_PFL_PORT m_address;
    SIM_PFL_PORT m_data;
    SIM_PFL_PORT m_read;
    SIM_PFL_PORT m_signature;
    SIM_PFL_PORT m_crc;
    struct COMPARE
    {
        bool active = false;
        uint16_t passed = 0;  // bit i: block i matched
        unsigned block = 0;
        bool block_ok = true;
    };
    COMPARE m_compare;
    uint64_t m_last_instruction = 0;
    uint64_t m_last_read = 0;
    uint64_t m_forced_full_phases = 0;  // status phases shown FULL by pfl_fifo_full
    SIM_PFL_STATE_MACHINE m_machine;
    SIM_PFL_PORT m_machine_config;
    SIM_PFL_PORT m_machine_buffer;
    SIM_PFL_PORT m_machine_address;
    SIM_PFL_PORT m_machine_fifo;
    SIM_PFL_PORT m_machine_commit;
    SIM_PFL_PORT m_machine_status;
    uint16_t m_crc_value = 0;
    bool m_crc_started = false;
    // The hub's idle clocks, and their count when the CRC started.
    const uint64_t* m_idle_clocks = nullptr;
    uint64_t m_crc_idle_from = 0;
};
