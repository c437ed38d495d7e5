// The partial-reconfiguration controller of an FPGA design as a node of its
// debug hub ("kind": "pr"): it takes a PR bit stream as 16-bit words and
// reports its state in an information word.
//
//   {"kind": "pr", "version": 2, "internal_host": true, "enhanced_decompression": true,
//    "ready_after_reads": 0, "frozen_until_reset": 0, "fifo_empty_after_polls": 0,
//    "pr_done_after_polls": 0, "info": WORD,
//    "crc_error": "0", "pr_error": "0", "incompatible": "0", "reset_never_completes": "0", "no_answer": "0"}
//
// Identity: manufacturer 110 (0x6E), node id 113 (0x71); version 1 has a
// 15-bit information word (no decompression or FIFO bit), others 17 bits.
//
// Instructions: 1 leaves the idle state; 2 arms the double PR cycle; 3
// requests PR (the region freezes; ready, 0x38 in the low six bits, after
// "ready_after_reads" status reads); 4 resets (complete after 5,000 idle
// clocks: idle, not frozen, flags cleared); 5 selects the 16-bit data
// register whose updates go to the FIFO; 6 leaves data mode (a finished PR
// unfreezes the region and the node is idle again); 7 selects the
// information word; 8 and 9 have no effect here.
//
// Information word: bit 0 CRC_ERROR, 1 PR_ERROR, 2 PR_DONE, 3 PR_READY,
// 4 FREEZE, 5 READY_FOR_PR_DATA, 6 JTAG_STATE_IDLE, 10 CRC_ERROR_REG,
// 11 PR_ERROR_REG, 12 PR_DONE_REG, 13 internal host, 14 incompatible bit
// stream, 15 enhanced decompression enabled, 16 FIFO empty.
//
// What it checks: the stream's PR_DONE instruction, plain (0xFBAE, four 0,
// 0x4460, eight 0) or compressed (0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004,
// 0x0000, 0x000E), sets PR_DONE once it has passed; a second PR_DONE counts
// only when instruction 2 armed the double cycle and 5,000 idle clocks
// followed the first (else PR_ERROR). An enhanced-compressed stream (first
// field 0x0200, second below 2) fills a FIFO of 32 words that drains one
// word per idle clock; a word into a full FIFO is PR_ERROR, and so is such
// a stream when decompression is off. Data outside a request is PR_ERROR.
//
// Scripted timing for tests: "ready_after_reads" k, "frozen_until_reset" n
// (resets before the n-th leave the region frozen), "fifo_empty_after_polls"
// and "pr_done_after_polls" k (the bit shows only at the k-th status read
// after the last word, respectively after PR_DONE passed), "info" (the
// information word is always this value). Fault switches: "crc_error"
// (CRC_ERROR_REG with PR_DONE), "pr_error", "incompatible" (at the first
// word), "reset_never_completes", "no_answer" (the information word reads 0).
//
// State (board store): the controller's flags and counters, the word count
// and CRC-32 of the stream in progress, and of the last region that was
// reconfigured, which `simboard show` lists.
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"

#include <optional>

struct SIM_PR_SETUP
{
    bool internal_host = true;
    bool enhanced_decompression = true;
    unsigned ready_after_reads = 0;
    unsigned frozen_until_reset = 0;
    unsigned fifo_empty_after_polls = 0;
    unsigned pr_done_after_polls = 0;
    std::optional<uint32_t> info;
    bool crc_error = false;
    bool pr_error = false;
    bool incompatible = false;
    bool reset_never_completes = false;
    bool no_answer = false;
};

class SIM_PR_NODE : public SIM_HUB_NODE
{
public:
    static constexpr unsigned NODE_ID = 0x71;
    static constexpr uint64_t RESET_CLOCKS = 5000;
    static constexpr uint64_t DOUBLE_CYCLE_CLOCKS = 5000;
    static constexpr uint32_t FIFO_WORDS = 32;

    enum : uint64_t
    {
        LEAVE_IDLE = 1,
        ARM_DOUBLE = 2,
        REQUEST = 3,
        RESET = 4,
        DATA = 5,
        LEAVE_DATA = 6,
        READ_INFO = 7
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_PR_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const SIM_PR_SETUP& setup);

    void on_instruction(uint64_t instruction) override;
    uint64_t ir_capture(uint64_t instruction) const override { return instruction; }
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    void on_idle(uint64_t clocks) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

    uint32_t info() const;

    // What the node keeps in the board's store, in this order (32-bit
    // words; tests read the region).
    enum KEPT
    {
        FLAGS,            // the KEPT_FLAG bits
        RESETS,           // resets that completed
        RESET_LEFT,       // idle clocks the running reset still needs
        READS,            // status reads since the request
        POLLS_WORD,       // status reads since the last word
        POLLS_DONE,       // status reads since PR_DONE passed
        FIFO,             // words in the FIFO
        WORDS,            // words of the stream in progress
        CRC,              // its CRC-32 so far (pre-inverted)
        DONES,            // PR_DONE instructions passed
        IDLE_AFTER_DONE,  // idle clocks since the first PR_DONE
        GAP_WORD,         // words sent when those reached 5,000 (0: never)
        REGION_WORDS,     // the last reconfigured region
        REGION_CRC,
        INSTRUCTIONS,     // instruction scans that reached the node
        HISTORY,          // the last 14 words, two per entry
        KEPT_COUNT = HISTORY + 7
    };
    enum KEPT_FLAG : uint32_t
    {
        IDLE = 0x1,
        FROZEN = 0x2,
        REQUESTED = 0x4,
        ARMED = 0x8,
        CRC_ERROR_REG = 0x10,
        PR_ERROR_REG = 0x20,
        INCOMPATIBLE_REG = 0x40,
        ENHANCED = 0x80,
        DONE = 0x100,
        RESETTING = 0x200
    };

private:
    void take_word(uint16_t word);
    void check_header(uint16_t word);
    void check_pr_done();
    void pr_done_passed();
    void finish_reset();
    bool flag(uint32_t bit) const { return (m_kept[FLAGS] & bit) != 0; }
    void set_flag(uint32_t bit, bool on) { m_kept[FLAGS] = on ? (m_kept[FLAGS] | bit) : (m_kept[FLAGS] & ~bit); }
    uint16_t history(unsigned back) const;

    SIM_PR_SETUP m_setup;
    uint32_t m_local[KEPT_COUNT] = {};
    uint32_t* m_kept;
    SIM_SHIFT_REGISTER m_info;
    SIM_SHIFT_REGISTER m_data;
};
