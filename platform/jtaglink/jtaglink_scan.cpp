/*
 * Makes a planned scan independent of the caller's input buffers and tells whether running it
 * hands captured bits back.
 */
#include "jtaglink_scan.h"

#include "sim_bits.h"

#include <cstring>

void JTAGLINK_SCAN::own()
{
    for (PIECE& piece : in)
    {
        if (!piece.bits)
            continue;
        // Repetition k reads k * repeat_in_stride bytes further on, so `first` stays as it is
        // here: 3 repetitions with stride 10, first 4 and count 12 need 2 * 10 + bytes_for(16)
        // bytes.
        if (repeat > 1 && repeat_in_stride != 0)
        {
            // Every repetition's data, byte for byte from the piece's start.
            const size_t bytes = size_t(repeat - 1) * repeat_in_stride + sim_bits::bytes_for(piece.first + piece.count);
            std::vector<uint8_t> copy(bytes + 8, 0);
            std::memcpy(copy.data(), piece.bits, bytes);
            // Moving a vector keeps its buffer, so pointers into earlier copies hold when `owned`
            // grows.
            owned.push_back(std::move(copy));
            piece.bits = owned.back().data();
            continue;
        }
        std::vector<uint8_t> copy(sim_bits::bytes_for(piece.count) + 8, 0);
        sim_bits::copy(copy.data(), 0, piece.bits, piece.first, piece.count);
        owned.push_back(std::move(copy));
        piece.bits = owned.back().data();
        piece.first = 0;
    }
}

bool JTAGLINK_SCAN::reads() const
{
    if (!out.empty())
        return true;
    for (const STEP& step : steps)
        if (step.read_bits)
            return true;
    return false;
}
