// The memory core of a Tallow configuration device: 16-bit words divided
// into blocks, kept in the board's state, with the data registers the
// programmer reaches by instruction number. The plain Tallow device
// (sim_tallow_device.h) puts it behind its own TAP; a Marrele device (the
// Sollen CPLD of sim/devices/brelk_cpld) behind its hub's virtual
// instructions. Keys of the owner's board-file entry:
//
//   "mbit": 16,              // 4, 8 or 16: the memory size
//   "silicon_id": "0x1610",  // what instruction 21 reads (default: the Mbit in the high byte, 0x10 low)
//   "erase_us": 500000, "program_us": 50   // block-erase and word times on the virtual clock
//
// Blocks: two of 16,384 words (the 64 KiB boot area), then one up to word
// 65,536, then blocks of 65,536 words to the end, as the device database
// describes them.
//
// Registers (capture bit 0 first):
//   5 enter ISP: made current, the device is in ISP mode to read; a 2-bit
//     update sets the mode (1 erase, 2 program, 3 read); capture bit 1 ready.
//   7 leaves ISP mode.
//   10 a 23-bit word address; capture bit 1 ready (bit 0 busy).
//   11 erase: a 23-bit address; capture the status. An update followed by
//     3 clocks in Run-Test/Idle erases the addressed block (mode 1 on a
//     plain device; mode 2 after the erase set-up on a hosted one); an
//     update without them starts nothing but, on a hosted device, opens
//     the block for programming.
//   12 program: 16 bits; capture the status. An update followed by 3 idle
//     clocks programs the word at the address (bits only clear; mode 2; a
//     hosted device only in an opened block) and steps the address. A word
//     that comes while the last one or an erase runs is lost and sets the
//     error status.
//   15 read: 18 bits, bit 0 busy, bit 1 ready, bits 2 to 17 the word at the
//     address; Update-DR steps the address.
//   18 start configuration of the FPGA: out of ISP mode, 256 idle clocks
//     start it (counted in the state, with the done bit seen).
//   21 silicon ID: 18 bits as read, address 0 the high byte, 1 the low.
//   43 erase set-up: 2 bits; the value 01 (first bit 1) arms a hosted
//     device's erases until ISP mode is left.
// Status (bits 0 and 1): 10 ready, 01 busy, 11 error, 00 out of ISP mode.
// ISP entry clears the error, the erase set-up and the opened blocks.
//
// Word 0x8000 is the control word; its bit 13 is the done bit (0 done).
// State: region "memory" (2 bytes a word, low byte first) and "counts"
// (with the ISP mode, which outlasts a run as it outlasts a program on a
// bench). `simboard show` gives the memory's CRC-32C, the control word,
// whether the boot area (the first 32,768 words) is blank, the ISP mode and
// the counts (status reads: captures of the erase and program registers;
// data scans: captures of any register of the core, the scans the device
// took part in rather than sat in BYPASS).
// Fault switches: "no_isp_ready", "no_address_ready", "status_11",
// "busy_forever", "stuck_word" (this word address will not program),
// "silicon_id" (read instead of the device's own).
#pragma once

#include "sim_tap_device.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SIM_STATE_STORE;

class SIM_TALLOW_CORE
{
public:
    enum NUMBER : unsigned
    {
        ENTER_ISP = 5,
        LEAVE_ISP = 7,
        ADDRESS = 10,
        ERASE = 11,
        PROGRAM = 12,
        READ = 15,
        INIT_CONFIG = 18,
        SILICON_ID = 21,
        ERASE_SETUP = 43,
    };
    enum COUNT
    {
        ISP_ENTRIES,
        ADDRESS_LOADS,
        BLOCK_ERASES,
        WORDS_PROGRAMMED,
        WORDS_LOST,
        ERASE_SETUPS,
        CONFIG_STARTS,
        STATUS_READS,
        DATA_SCANS,
        COUNTS
    };
    static constexpr uint32_t CONTROL_WORD = 0x8000;
    static constexpr unsigned DONE_BIT = 13;
    // The instruction numbers and the database's Tallow codes, for a board
    // without a record.
    static const std::vector<std::pair<unsigned, uint64_t>>& default_codes();

    // fault reads the owner's fault switches (null when off); hosted: the
    // core sits behind a Sollen CPLD's hub.
    using FAULT = std::function<const std::string*(const std::string& name)>;
    SIM_TALLOW_CORE(FAULT fault, bool hosted);
    ~SIM_TALLOW_CORE();

    bool read_entry(const nlohmann::json& entry, std::string& error);
    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    // Lines named with the prefix (a host names its node's lines).
    void describe_state(SIM_STATE_LINES& lines, const std::string& prefix = "") const;
    static void add_fault_switches(std::vector<SIM_FAULT_SWITCH>& switches);

    // The data register of an instruction number; null: BYPASS.
    SIM_DATA_REGISTER* register_of(unsigned number) const;
    // An instruction became current (0: one the core does not know).
    void on_instruction(unsigned number);
    void on_idle(uint64_t clocks);
    void on_time(uint64_t microseconds);

    uint32_t words() const { return m_words; }
    uint16_t word(uint32_t address) const;
    uint32_t count(COUNT which) const { return m_counts[which]; }

private:
    enum PENDING
    {
        NOTHING,
        ERASE_BLOCK,
        PROGRAM_WORD
    };

    const std::string* fault(const char* name) const { return m_fault(name); }
    bool in_isp() const { return m_counts[IN_ISP] != 0; }
    unsigned mode() const { return m_counts[ISP_MODE]; }
    std::optional<uint64_t> fault_value(const char* name) const;
    unsigned block_of(uint32_t address) const;
    bool busy() const;
    unsigned status() const;
    void capture_status(SIM_BIT_BUFFER& bits);
    void capture_ready(SIM_BIT_BUFFER& bits, const char* fault_name) const;
    void capture_word(SIM_BIT_BUFFER& bits, uint16_t value) const;
    void latch(PENDING what, uint32_t value);
    void run_pending();
    void erase_block(uint32_t address);
    void program_word(uint16_t value);
    uint16_t silicon_id_byte() const;

    FAULT m_fault;
    bool m_hosted;
    uint32_t m_words = 1048576;
    std::vector<uint32_t> m_block_starts;
    uint16_t m_silicon_id = 0x1610;
    uint64_t m_erase_us = 500000;
    uint64_t m_program_us = 50;
    std::vector<uint8_t> m_local;
    uint8_t* m_memory = nullptr;
    // The counts, then whether the device is in ISP mode and its mode:
    // a device left in ISP mode stays so for the next program.
    enum : unsigned
    {
        IN_ISP = COUNTS,
        ISP_MODE,
        KEPT
    };
    uint32_t m_local_counts[KEPT] = {};
    uint32_t* m_counts = m_local_counts;
    bool m_error = false;
    bool m_erase_armed = false;
    std::vector<bool> m_open_blocks;
    uint32_t m_address = 0;
    uint64_t m_busy_us = 0;
    PENDING m_pending = NOTHING;
    uint32_t m_pending_value = 0;
    uint64_t m_pending_idle = 0;
    bool m_configuring = false;
    uint64_t m_config_clocks = 0;

    std::unique_ptr<SIM_SHIFT_REGISTER> m_enter;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_erase;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_program;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_read;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_silicon;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_erase_setup;
};
