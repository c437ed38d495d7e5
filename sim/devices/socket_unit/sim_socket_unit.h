// The in-socket programming unit behind a cable with feature 0x400
// ("socket_unit" object of the board file, in the place of "active_serial"):
// numbered parameters set and read by the JTAG client under one-character
// names, an adapter, four supplies, header levels, a switch, channel groups,
// pins, delays, a continuity tester and a Marrel1 configuration device in the
// socket that it reads and programs block by block.
//
//   "socket_unit": {"model": "socket_unit",
//     "adapter": 7,                      // the id parameter 98 answers
//     "channels": [1, 2, 3, 4, 18],      // the channels the device in the socket reaches
//     "program_mv": 5000,                // channel 3 while blocks are programmed
//     "marrel1": {"silicon_id": ["0x5A", ...], "siid_block": 2048, "blocks": 1026},
//     "faults": {...}}
//
// Parameters (value layouts as the engine sends them): 69 reset, 98 adapter
// id, 103 continuity mask (32-bit count n, n 16-bit mask words), 99 status (0:
// every masked channel reaches the device), 100 the next of the n result words
// (channels that reach the device), 116 header level, 117 supply, 118/119
// channel groups, 120 switch, 121 delay (microseconds, added up), 122 nominal
// supply, 105/106 pin direction and level, 65/66/67/68 JTAG and Rendal pins,
// 72 pulse length. The Marrel1 device: 70 starts a run (supplies and switch
// on), 109 (block, word) then 101 reads a silicon-ID word; 71 (block), 110
// (base, count, request words) then 101 reads the block's words; 73 (n)
// announces a program run, each 111 (count, value, words) or 75 takes the
// next block, 74 (block) then 102 gives its status (1 programmed). Reads
// need channel 3 on and the switch on; programming needs channel 3 at
// program_mv and a pulse length. Cells only clear; erased cells read 1.
//
// State (kept in the board's state, so a second run sees the first's blocks):
// the unit's settings, the blocks (region "m1blocks", 64 16-bit words a
// block) and a log of every parameter in order, which `simboard show` prints
// (repeats of one entry folded into one line).
//
// Command batches (vji_get_parameter with a data block): the name lists one
// code a command and ends with "M"; the block holds the commands' data back
// to back: "y" (121) a delay, "L" (76) (channel << 8 | count) pulses, "j"
// (106) and "i" (105) (channel << 8 | level) a channel's level and
// direction, "N" (78) (group << 16 | first << 8 | second) a group change,
// "k" (107) and "l" (108) a port and its direction or data byte (two
// 32-bit values), "a" (97) one byte n and n port numbers: the port bytes as
// the unit samples them, written back to back from the start of the block
// (the block's new length). Ports 3 to 7 hold channels 0 to 39, ports 11
// upward channels 40 upward. A refused command ends the batch unanswered.
// The log keeps a batch as one entry, "batch=<commands>".
// A Sorvik CPLD in the socket ("sorvik" object, sim/devices/sorvik) sees the
// channels the unit drives and that reach it, and answers on the others.
//
// Fault switches: "adapter_id" (the id 98 answers instead), "failing_param"
// (a parameter number the unit refuses), "socket_empty", "open_pin" (a
// channel that does not reach the device), "two_devices" (channels 16 and 17
// reach a second device), "backwards" (the device sits turned round),
// "stuck_block" (a block that will not program), "unknown_siid".
#pragma once

#include "sim_persistent_bytes.h"
#include "sim_sorvik.h"
#include "sim_spi_target.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How the unit answered a parameter.
enum SIM_SOCKET_ANSWER
{
    SIM_SOCKET_DONE,
    SIM_SOCKET_REFUSED,  // the unit or the device in the socket failed it
    SIM_SOCKET_UNKNOWN,  // no parameter of that number
};

class SIM_SOCKET_UNIT : public SIM_SPI_TARGET
{
public:
    static constexpr unsigned BLOCK_WORDS = 64;
    static constexpr unsigned LOG_ENTRIES = 1u << 16;

    static std::unique_ptr<SIM_SPI_TARGET> create(const nlohmann::json& entry, std::string& error);
    SIM_SOCKET_UNIT();
    ~SIM_SOCKET_UNIT() override;
    SIM_SOCKET_UNIT* socket_unit() override { return this; }

    SIM_SOCKET_ANSWER set_parameter(unsigned number, uint32_t value);
    SIM_SOCKET_ANSWER set_parameter(unsigned number, const uint8_t* bytes, size_t length);
    SIM_SOCKET_ANSWER get_parameter(unsigned number, uint32_t& value);
    // One command batch: codes without the closing "M"; length in: the
    // data's bytes, out: the replies'. waited_us receives the batch's delays.
    SIM_SOCKET_ANSWER run_batch(const std::string& codes, uint8_t* block, unsigned& length, unsigned size,
                                uint64_t& waited_us);

    // A socket unit speaks no SPI: nothing comes back.
    void transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void set_faults(const SIM_FAULTS& faults) override;

    uint16_t block_word(unsigned block, unsigned word) const;
    uint32_t supply(unsigned channel) const;
    uint64_t delay_total() const;
    // The log as "number=value" ("number?" for a read), one entry a parameter.
    std::vector<std::string> log() const;

private:
    struct STATE;
    struct LOG_ENTRY;
    STATE& state() const;
    LOG_ENTRY* log_entries() const;
    bool read_entry(const nlohmann::json& entry, std::string& error);
    void note(unsigned number, char direction, uint32_t value);
    SIM_SOCKET_ANSWER set_value(unsigned number, uint32_t value);
    SIM_SOCKET_ANSWER set_block(unsigned number, const std::vector<uint32_t>& words, size_t length);
    SIM_SOCKET_ANSWER get_value(unsigned number, uint32_t& value);
    bool fault_on(const char* name) const;
    long fault_number(const char* name) const;
    bool reached(unsigned channel) const;
    bool reads_possible() const;
    void queue_block(unsigned block, const std::vector<uint32_t>& words);
    SIM_SOCKET_ANSWER program_block(const std::vector<uint32_t>* words);
    SIM_SOCKET_ANSWER batch_command(char code, const uint8_t*& data, const uint8_t* end, std::vector<uint8_t>& replies,
                                    uint64_t& waited_us);
    void drive_channel(unsigned channel, bool level);
    void set_port(unsigned port, uint8_t byte, bool data);
    uint8_t sample_port(unsigned port) const;
    SIM_SORVIK_SUPPLY sorvik_supply() const;

    uint32_t m_adapter = 7;
    std::vector<unsigned> m_channels;
    uint32_t m_program_mv = 5000;
    std::vector<uint16_t> m_silicon_id;
    uint32_t m_siid_block = 2048;
    uint32_t m_blocks = 1026;
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_state;
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_memory;
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_log;
    // What 101 and 100 answer next: transient within one client's run.
    std::vector<uint32_t> m_read_queue;
    std::vector<uint32_t> m_result_words;
    long m_status = -1;  // of the last continuity test
    std::unique_ptr<SIM_SORVIK> m_sorvik;
};
