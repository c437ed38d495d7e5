#include "jtaglink_scan.h"

#include "sim_bits.h"

void JTAGLINK_SCAN::own()
{
    for (PIECE& piece : in)
    {
        if (!piece.bits)
            continue;
        std::vector<uint8_t> copy(sim_bits::bytes_for(piece.count) + 8, 0);
        sim_bits::copy(copy.data(), 0, piece.bits, piece.first, piece.count);
        owned.push_back(std::move(copy));
        piece.bits = owned.back().data();
        piece.first = 0;
    }
}
