// A loader port's short scans as numbers against the same scans through bit
// buffers: the bits out and what the update is told must not differ.
#include "sim_pfl_port.h"

#include "sim_bits.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

struct RECORDED
{
    std::vector<uint64_t> outs;
    std::vector<std::pair<uint64_t, size_t>> updates;
};

RECORDED run(bool as_words, size_t fixed, const std::vector<unsigned>& scans, uint64_t seed)
{
    RECORDED recorded;
    SIM_PFL_PORT port([] { return uint64_t(0x0123456789ABCDEF); },
                      [&](uint64_t value, size_t bits) { recorded.updates.emplace_back(value, bits); }, fixed);
    std::mt19937_64 generator(seed);
    // Two scans between capture and update, as a stream's pieces shift them.
    for (size_t k = 0; k < scans.size(); k += 2)
    {
        port.capture();
        for (size_t s = k; s < std::min(k + 2, scans.size()); ++s)
        {
            const unsigned n = scans[s];
            const uint64_t in = generator() & sim_bits::all_ones(n);
            if (as_words)
                recorded.outs.push_back(port.shift_word(in, n));
            else
            {
                uint8_t in_bits[16] = {}, out_bits[16] = {};
                sim_bits::from_value(in_bits, 0, in, n);
                port.shift(in_bits, out_bits, n);
                recorded.outs.push_back(sim_bits::to_value(out_bits, 0, n));
            }
        }
        port.update();
    }
    return recorded;
}

TEST(SimPflPort, AShortScanAsANumberMatchesTheBitBuffers)
{
    const struct
    {
        size_t fixed;  // 0: the register takes any length
        std::vector<unsigned> scans;
    } cases[] = {{0, {17, 33}}, {0, {1, 64}}, {16, {17, 5}}, {16, {8, 8}}, {25, {25, 25}}, {64, {40, 40}},
                 {0, {60, 10}}, {3, {64, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << ", first scan " << c.scans[0]);
        const RECORDED words = run(true, c.fixed, c.scans, 3);
        const RECORDED buffers = run(false, c.fixed, c.scans, 3);
        EXPECT_EQ(words.outs, buffers.outs);
        EXPECT_EQ(words.updates, buffers.updates);
        ASSERT_FALSE(words.updates.empty());
    }
}

}  // namespace
