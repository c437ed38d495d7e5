// The fault-injection IP as a node of a simulated debug hub ("kind":
// "fiip"): the registers the fault-injection engine reads and writes
// through 8-bit node instructions.
//
//   {"kind": "fiip", "ip_version": 3, "pr_data_size": 32, "emr_length": 67, "n": 1,
//    "state_size": 4, "info2": 0, "system_error": false, "system_error_after": 0}
//
// Fault switches: "system_error" true holds the system error stuck;
// "system_error_after" N raises it from the N-th secondary-status read on
// (0: never); ip_version, pr_data_size and n of values the engine refuses
// (1, 24, 0) stand for an outdated or invalid IP.
//
// Instructions and their data registers:
//   255 INFO1, 32 bits captured: ip_version (bits 0-3), pr_data_size / 8
//       (4-7), emr_length (8-17), n (18-21), state_size (22-24)
//   251 INFO2, 32 bits captured: "info2"
//   5   status, state_size + 10 bits: bit 1 Ready (not while the system
//       reset is asserted), bit 2 Done, bits 5-8 of the controller, state 0
//   13  secondary status, 16 bits: bit 0 system error (the key, or stuck),
//       bit 1 logic result (set by a pattern write), bits 8-15 the last
//       logic pattern written, so a test sees the bits that reached the IP
//   253 logic pattern, 8 bits written
//   249 signature, 32 bits written; 250 reads it back
//   248 EDCRC divisor, 10 bits written
//   14  asserts the system reset, 0 releases it
//   7   error-message register (EMR), emr_length bits captured: the error
//       found last (the frame changed last; of equal times the lowest frame), older layout (emr_type 0, 1: h type bits 0-3,
//       bit 4-18, frame 19-34) or newer layout (emr_type 2: flag0 bit 0,
//       flag1 bit 1, h type 2-4, bit 5-19, v type 52-54, column bit 55-61,
//       frame 62-77); all zero when the live CRAM equals the golden one
//   33  error array: each capture gives the next slot, emr_length - 32 bits
//       (older: h type 0-3, bit 4-18, frame 19-34) or emr_length - 73 bits
//       (newer: flag0 0, flag1 1, h type 2-4, bit 5-19, v type 20-22, column
//       bit 23-29, frame 30-45); empty slots are all zero; instruction 33
//       starts again at slot 0
//   32 and 247 clear the error array (types 0 and 1, types 2 and 3), 239
//   ends a clear; each counted on its own
// The live configuration memory is kept as its differences from the golden
// one (the configured image): up to MAX_UPSETS flipped bits, "upsets" of the
// board file (["frame:bit", ...]) at first and flip_bit() after. Each frame
// with differences is one error: one bit is a single error (h type 1, at
// that bit), two adjacent bits a double-adjacent error (h type 2, at the
// lower bit), anything else uncorrectable (h type 3, bit 0). The newer
// layout gives h and v types: single 1/1, adjacent 2/2, 97 bits apart 3/0,
// 31, 32, 96 and 128 bits apart 1/3 to 1/6, uncorrectable 0/7 (bit 0).
// The fault switch "flip_bit" ("frame:bit", several joined by ",") flips
// more bits of the live memory while it is on:
//   simboard fault <board> <device> flip_bit 0x12:0x345
// A design with "internal_scrubbing" true corrects its single and
// double-adjacent errors of the kept memory (not the switch's flips); a
// clear of the error array (32 or 247) shows the correction. Switches of
// the read-back: "array_gap" (an empty slot before the first entry),
// "array_untyped" (entries without a type), "array_repeat" (each entry
// twice), "emr_stuck" (the register reads all zeros); "ready_never"
// holds Ready low.
// 1, 12, 15 start a partial reconfiguration, 2 takes its data (pr_data_size
// bits a scan), 3 ends and 8 finishes it (sim_fiip_pr_controller.h decodes
// the words); 254 takes the encryption information. Status bit 5 PR_READY,
// 6 PR_DONE, 7 PR_ERROR, 8 CRC_ERROR; Done (bit 2) only with "done_already".
// Other instructions select one bypass bit. The written registers and the
// counters live in the board's state store.
// Defaults: manufacturer 110, id 14, version 1, instance 0, ir_width 8.
#pragma once

#include "sim_board_clock.h"
#include "sim_fiip_pr_controller.h"
#include "sim_hub_node.h"
#include "sim_shift_register.h"

#include <vector>

struct SIM_FIIP_SETUP
{
    unsigned ip_version = 3;
    unsigned pr_data_size = 32;
    unsigned emr_length = 67;
    unsigned n = 1;
    unsigned state_size = 4;
    uint32_t info2 = 0;
    bool system_error = false;
    bool internal_scrubbing = false;
    unsigned system_error_after = 0;
    unsigned emr_type = 0;
    std::vector<uint32_t> upsets;    // frame << 16 | bit
    std::vector<uint32_t> critical;  // bits whose upset raises the system error
    uint64_t detection_us = 0;       // one detection cycle
    SIM_FIIP_GEOMETRY geometry;
};

// One error as the error detection reports it.
struct SIM_FIIP_ERROR
{
    unsigned frame = 0;
    unsigned bit = 0;
    unsigned h_type = 0;
    unsigned v_type = 0;  // newer layout only
};

class SIM_FIIP_NODE : public SIM_HUB_NODE
{
public:
    enum : uint64_t
    {
        IDLE = 0,
        START_PR = 1,
        PR_DATA = 2,
        END_PR_DATA = 3,
        READ_STATUS = 5,
        READ_EMR = 7,
        FINISH_PR = 8,
        START_PR_SCRUB = 12,
        READ_SECONDARY_STATUS = 13,
        SYSTEM_RESET = 14,
        START_SILENT_PR = 15,
        CLEAR_EMR = 32,
        READ_EMR_ARRAY = 33,
        CLEAR_EMR_DONE = 239,
        CLEAR_EMR_ARRAY = 247,
        WRITE_EDCRC_DIVISOR = 248,
        WRITE_SIGNATURE = 249,
        READ_SIGNATURE = 250,
        READ_INFO2 = 251,
        WRITE_LOGIC_PATTERN = 253,
        WRITE_ENCRYPTION_INFO = 254,
        READ_INFO1 = 255
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_FIIP_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const SIM_FIIP_SETUP& setup);

    void on_instruction(uint64_t instruction) override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    uint64_t board_now() const;
    void describe_state(SIM_STATE_LINES& lines) const override;
    // A new configuration rewrites the memory with the design and starts the
    // IP over; the counters of what reached it are kept.
    void on_reset() override;

    uint32_t info1() const;
    bool system_error() const;

    enum : unsigned
    {
        MAX_UPSETS = 64,
        MAX_BIT = 0x7FFF,
        MAX_FRAME = 0xFFFF
    };
    // Flips a bit of the live configuration memory (a second flip restores
    // it); false when the bit is out of range or MAX_UPSETS bits differ.
    bool flip_bit(unsigned frame, unsigned bit);
    // The errors the detection has found, by frame: a bit that changed is
    // found one detection cycle later.
    std::vector<SIM_FIIP_ERROR> errors() const;
    // Every bit that differs from the golden memory now, found or not
    // (frame << 16 | bit), sorted.
    std::vector<uint32_t> differences() const { return live_differences(false); }
    // "frame:bit" (decimal or 0x hexadecimal) as frame << 16 | bit.
    static bool parse_upset(const std::string& text, uint32_t& upset);
    // "frame:bit" texts joined by ","; false when one is not one.
    static bool parse_upsets(const std::string& text, std::vector<uint32_t>& upsets);
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;

private:
    // What the node keeps in the board's store, in this order.
    enum KEPT
    {
        SIGNATURE,
        DIVISOR,
        LOGIC_PATTERN,
        LOGIC_RESULT,
        RESET_ASSERTED,
        CLEAR_EMR_COUNT,
        CLEAR_ARRAY_COUNT,
        CLEAR_DONE_COUNT,
        SECONDARY_READS,
        ARRAY_SLOT,
        PR_STATE,        // PR_IDLE, PR_REQUESTED, PR_ENDED
        PR_FLAGS,        // status bits 6 to 8
        PR_ATTEMPTS,     // transfers ended
        CRC_ERRORS_GIVEN, // by the crc_error_first switch
        CRC_SWITCH_VALUE, // its count when last seen
        PR_TRANSFERS,    // transfers that wrote the memory
        CRITICAL_RAISED, // an upset reached a critical bit
        ENCRYPTION_WRITES,
        UPSET_COUNT,
        UPSETS,
        UPSET_TIMES = UPSETS + MAX_UPSETS,  // when each bit changed, 64 bits each
        KEPT_COUNT = UPSET_TIMES + 2 * MAX_UPSETS
    };
    enum : uint32_t
    {
        PR_IDLE,
        PR_REQUESTED,
        PR_ENDED
    };

    // Writes the board file's upsets as the differences from the golden memory.
    void set_golden_differences(uint32_t* kept) const;
    // The bits that differ from the golden memory (the kept ones and the
    // flip_bit switch's), sorted; found: only those the detection has seen.
    std::vector<uint32_t> live_differences(bool found) const;
    // One frame's error of count differing bits (bit and second the lowest two).
    SIM_FIIP_ERROR classify(unsigned frame, unsigned bit, unsigned second, unsigned count) const;
    // Flips one kept bit (a second flip restores it) changed at now; false when full.
    static bool toggle_kept(uint32_t* kept, uint32_t upset, uint64_t now);
    bool golden_bit(unsigned frame, unsigned bit) const;
    // The time a change is kept with (0 stands for the board file's upsets).
    uint64_t changed_now() const;
    bool ready() const;
    // The partial-reconfiguration controller's steps.
    void start_pr();
    void take_pr_unit(uint32_t unit);
    void end_pr();
    void apply(const SIM_FIIP_FRAME_WRITE& write, uint64_t now);
    void check_critical();
    void capture_emr(SIM_BIT_BUFFER& bits) const;
    // When the frame's kept bits last changed (0: from the start).
    uint64_t change_time(unsigned frame) const;
    void capture_array_entry(SIM_BIT_BUFFER& bits);
    // The design corrects its single and double-adjacent errors by itself;
    // a clear of the error array shows it.
    void scrub_correctable();

    SIM_FIIP_SETUP m_setup;
    uint32_t m_local[KEPT_COUNT] = {};
    uint32_t* m_kept;
    SIM_BOARD_CLOCK* m_clock = nullptr;
    SIM_SHIFT_REGISTER m_info1;
    SIM_SHIFT_REGISTER m_info2;
    SIM_SHIFT_REGISTER m_status;
    SIM_SHIFT_REGISTER m_secondary;
    SIM_SHIFT_REGISTER m_pattern;
    SIM_SHIFT_REGISTER m_signature_in;
    SIM_SHIFT_REGISTER m_signature_out;
    SIM_SHIFT_REGISTER m_divisor;
    SIM_SHIFT_REGISTER m_emr;
    SIM_SHIFT_REGISTER m_array;
    SIM_SHIFT_REGISTER m_pr_data;
    SIM_SHIFT_REGISTER m_encryption;
    // The words of the transfer under way (one program's run).
    std::vector<uint32_t> m_transfer;
    unsigned m_units = 0;
};
