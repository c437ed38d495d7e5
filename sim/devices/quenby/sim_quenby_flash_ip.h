// The flash-access IP of a Quenby helper image: node id 24 of the debug hub
// ("kind": "quenby_flash_ip") that erases, blank-checks, programs and
// verifies the host's configuration flash in chunks, so the programmer does
// not shift every word through the device's own flash instructions.
//
//   {"kind": "quenby_flash_ip", "memories": 2, "exponent": 8,
//    "chunk_clocks": 16384,     // Run-Test/Idle clocks a memory takes for a chunk
//    "flash_bytes": 1048576}    // the node's own flash while no host lends one
//
// A chunk is one memory of 2^exponent 32-bit words. Instructions (4 bits):
//   10 start: a new block operation (counter, memories and fail bits clear);
//   4  information, 32 bits: byte 0 the memory count, byte 1 the exponent;
//   5  operation, 4 bits: bit 0 erase, bit 1 blank check, bit 2 program,
//      bit 3 verify;
//   1  address, 23 bits: the word address of the next chunk;
//   2  data: one chunk of 32 * 2^exponent bits (word 0 first, each least
//      significant bit first), or 1 bit when neither program nor verify is
//      asked; its update hands the chunk to the next memory in turn, which
//      must be free (else the chunk is lost and the memory fails);
//   3  status: 3 bits a memory (bit 0 busy, bit 1 a chunk done since start,
//      bit 2 failed), then 20 - exponent bits of the counter of finished
//      chunks; chunks finish in the order they came;
//   6  wait: counted, nothing else.
// A chunk's operation runs in its order: erase (to all ones), blank check,
// program (bits only clear), verify against the chunk's data. A blank check
// or verify that finds another word fails the memory.
//
// Fault switches: "ip_memory_fails" (that memory fails every chunk it
// takes) and "ip_counter_ahead" (the counter reads that many chunks more).
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class SIM_QUENBY_FLASH_IP : public SIM_HUB_NODE
{
public:
    static constexpr unsigned NODE_ID = 24;
    enum INSTRUCTION : unsigned
    {
        ADDRESS = 1,
        DATA = 2,
        STATUS = 3,
        INFORMATION = 4,
        OPERATION = 5,
        WAIT = 6,
        START = 10
    };
    enum OPERATION_BIT : unsigned
    {
        ERASE = 1,
        BLANK_CHECK = 2,
        PROGRAM = 4,
        VERIFY = 8
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);

    SIM_QUENBY_FLASH_IP(const SIM_HUB_NODE_IDENTITY& identity, unsigned memories, unsigned exponent,
                        uint64_t chunk_clocks, uint64_t flash_bytes);

    // The host lends its flash (bytes least significant first in each word);
    // until then the node works on its own.
    void set_flash(uint8_t* flash, uint64_t bytes);
    const uint8_t* flash() const { return m_flash; }

    void on_instruction(uint64_t instruction) override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    void on_idle(uint64_t clocks) override;
    void on_reset() override { start(); }
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;

    uint64_t chunks_done() const { return m_counter; }
    uint64_t waits() const { return m_waits; }

private:
    struct MEMORY
    {
        bool busy = false;
        bool done = false;
        bool failed = false;
        uint64_t clocks_left = 0;
        uint32_t address = 0;
        unsigned operation = 0;
        std::vector<uint32_t> words;
    };

    unsigned chunk_words() const { return 1u << m_exponent; }
    unsigned counter_bits() const { return 20 - m_exponent; }
    void start();
    void take_chunk(const SIM_BIT_BUFFER& bits);
    void finish(MEMORY& memory, unsigned index);
    void capture_status(SIM_BIT_BUFFER& bits) const;
    uint32_t word_at(uint64_t word) const;
    void set_word(uint64_t word, uint32_t value);

    unsigned m_memories;
    unsigned m_exponent;
    uint64_t m_chunk_clocks;
    std::vector<uint8_t> m_local;
    uint8_t* m_flash;
    uint64_t m_flash_bytes;
    unsigned m_operation = 0;
    uint32_t m_address = 0;
    uint64_t m_sent = 0;  // chunks handed to the memories since start
    uint64_t m_counter = 0;
    uint64_t m_waits = 0;
    std::vector<MEMORY> m_memory;
    std::deque<unsigned> m_order;  // memories by the order of their chunks
    SIM_SHIFT_REGISTER m_information;
    SIM_SHIFT_REGISTER m_operation_register;
    SIM_SHIFT_REGISTER m_address_register;
    SIM_SHIFT_REGISTER m_chunk_register;
    SIM_SHIFT_REGISTER m_flag_register;
    SIM_SHIFT_REGISTER m_status_register;
};
