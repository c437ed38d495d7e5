// One piece of work for a chain, planned when the caller asks and run on the
// board now or at the next flush: a whole instruction or data scan (the TDI
// stream as pieces of the caller's data and fill runs, the TDO ranges that
// go back to the caller), idle clocks, a wait, or a reset. Queued work owns
// copies of the caller's data, so the caller may reuse its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct VJI_OPEN;

struct JTAGLINK_SCAN
{
    enum KIND
    {
        IR,
        DR,
        IDLE,
        DELAY,
        RESET,
        SEQUENCE
    };
    struct PIECE
    {
        const uint8_t* bits;  // null: `count` copies of `fill`
        size_t first;
        size_t count;
        bool fill;
    };
    struct RANGE
    {
        size_t start;  // position in the stream
        uint8_t* bits;
        size_t first;
        size_t count;
    };

    KIND kind = DR;
    size_t length = 0;
    std::vector<PIECE> in;
    std::vector<RANGE> out;
    bool more = false;      // stop in Pause-DR
    bool resume = false;    // go on from Pause-DR
    uint64_t amount = 0;    // idle clocks, or the wait in microseconds
    VJI_OPEN* progress = nullptr;
    size_t progress_bits = 0;  // the caller's bits, for the progress callback
    // A stream: the data scan `repeat` times, each but the last followed by
    // `repeat_idle` idle clocks, repetition k's captures `repeat_stride`
    // bytes on from the last one's, its data `repeat_in_stride` bytes on
    // (0: every repetition shifts the same data).
    uint64_t repeat = 1;
    uint64_t repeat_idle = 0;
    size_t repeat_stride = 0;
    size_t repeat_in_stride = 0;

    // A repeated data scan: compared ranges of the stream and the patterns.
    unsigned attempts = 0;
    std::vector<RANGE> compare;
    std::vector<uint8_t> mask1, value1, mask2, value2;

    std::vector<std::vector<uint8_t>> owned;

    // A sequence: whole-chain scans of at most 64 bits and idle runs, each
    // planned when it was queued (`word` the bits from the TDI end, or the
    // idle clocks; the capture's bits from `read_start` go to `read_bits`).
    struct STEP
    {
        KIND kind;
        unsigned length;
        uint64_t word;
        uint8_t* read_bits;
        unsigned read_start;
        unsigned read_count;
    };
    std::vector<STEP> steps;
    // Written in place: a step built on the stack and copied in stalled the
    // copy's wide load on the narrow stores just made.
    void add_step(KIND step_kind, unsigned step_length, uint64_t word, uint8_t* read_bits = nullptr,
                  unsigned read_start = 0, unsigned read_count = 0)
    {
        STEP& step = steps.emplace_back();
        step.kind = step_kind;
        step.length = step_length;
        step.word = word;
        step.read_bits = read_bits;
        step.read_start = read_start;
        step.read_count = read_count;
    }

    void add_bits(const uint8_t* bits, size_t first, size_t count) { add(bits, first, count, false); }
    void add_fill(bool value, size_t count) { add(nullptr, 0, count, value); }
    // Copies every piece of the caller's data into the scan's own storage.
    void own();
    bool reads() const;

private:
    void add(const uint8_t* bits, size_t first, size_t count, bool fill)
    {
        if (count)
            in.push_back(PIECE{bits, first, count, fill});
        length += count;
    }
};
