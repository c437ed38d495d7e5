// Error choice on the fiip board's designs with sensitivity maps of the
// test's own entries: accepted kinds, the EDCRC cycle, partners of each
// generation, effective bits, the keyed shuffle against crcmod, and the
// region order and text.
#include "fidq_sim_fixture.h"

#include "threads.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace {

const unsigned ZT1A = 0, ZD10SX = 2, ZC10A = 3;

class FidqChoice : public FidqManagerFiip
{
protected:
    void design(unsigned device, const std::string& name, const std::vector<FIDQ_SMH_ENTRY>& entries,
                const std::string& options = "")
    {
        attach_with_map(device, name, entries, options);
    }
    // The internal error a call reports ("" when it reports none).
    template <class BODY>
    std::string internal_error(BODY body)
    {
        MSG_CAPTURE capture;
        msg_run_guarded(body);
        const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        return errors.empty() ? "" : errors[0].text;
    }
};

TEST_F(FidqChoice, EachGenerationAcceptsItsKinds)
{
    design(ZT1A, "ZT1A", {{0, 1, 1, 1}});
    design(ZD10SX, "ZD10SX", {{0, 1, 1, 1}});
    ASSERT_TRUE(m_manager.set_programming_file(ZC10A, FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
    const struct
    {
        unsigned device;
        std::vector<uint8_t> accepted, refused;
    } cases[] = {
        {ZT1A, {1, 2, 3}, {0, 4, 32, 38}},
        {ZD10SX, {1, 3, 32, 33, 34, 35, 36, 37, 38}, {0, 2, 31, 39}},
        {ZC10A, {1}, {2, 3, 32}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        for (uint8_t kind : c.accepted)
            EXPECT_EQ(internal_error([&] { m_manager.check_is_valid_error_type(c.device, kind); }), "") << int(kind);
        for (uint8_t kind : c.refused)
            EXPECT_NE(internal_error([&] { m_manager.check_is_valid_error_type(c.device, kind); }), "") << int(kind);
    }
    EXPECT_EQ(internal_error([&] { m_manager.check_is_valid_error_type(ZC10A, 2); }),
              "type == FIDQ_ERROR_TYPE_SINGLE_ERROR");
}

// ratio x minimum EMR interval x frames on 28nm; three seconds on 20nm.
TEST_F(FidqChoice, TheEdcrcCycleFollowsTheGeneration)
{
    design(ZT1A, "ZT1A", {{0, 1, 1, 1}}, "--emr-interval 250");
    design(ZD10SX, "ZD10SX", {{0, 1, 1, 1}});
    EXPECT_EQ(m_manager.get_device_edcrc_full_cycle_us(ZT1A, 2), 2u * 250 * 1024);
    EXPECT_EQ(m_manager.get_device_edcrc_full_cycle_us(ZD10SX, 7), 3000000u);
    EXPECT_EQ(internal_error([&] { m_manager.get_device_edcrc_full_cycle_us(ZD10SX, 0); }), "ratio != 0");
    // A cycle past 32-bit microseconds is held at the longest wait, not wrapped to a short one.
    design(ZT1A, "ZT1A", {{0, 1, 1, 1}}, "--emr-interval 2100000");
    EXPECT_EQ(m_manager.get_device_edcrc_full_cycle_us(ZT1A, 2), UINT32_MAX);
}

// ZD10SX: 1032 EDCRC bits a frame, phantom bits at 3 + 129 k.
TEST_F(FidqChoice, Partners20nm)
{
    const uint32_t last = 18431;
    design(ZD10SX, "ZD10SX",
           {{0, 10, 31, 1}, {0, 10, 128, 1}, {0, 10, 127, 1}, {0, 10, 5, 1}, {0, 11, 0, 2}, {0, 11, 5, 2},
            {0, last, 127, 1}});
    const struct
    {
        uint32_t frame, bit;
        uint8_t kind;
        bool found;
        uint32_t frame2, bit2;
    } cases[] = {
        {10, 127, 32, true, 11, 0},    // across into the next frame
        {10, 5, 36, true, 11, 5},      // 128 on: the same bit of the next frame
        {10, 30, 38, false, 10, 127},  // 97 on only from a bit ending in five ones
        {10, 31, 38, true, 10, 128},
        {10, 5, 33, false, 10, 36},    // not sensitive
        {last, 127, 32, false, last + 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.frame << ":" << c.bit << " kind " << int(c.kind));
        uint32_t frame2 = 99, bit2 = 99;
        EXPECT_EQ(m_manager.get_20nm_double_adjacent_error(ZD10SX, c.frame, c.bit, c.kind, frame2, bit2, true, false),
                  c.found);
        EXPECT_EQ(frame2, c.frame2);
        EXPECT_EQ(bit2, c.bit2);
    }
    EXPECT_EQ(internal_error([&] {
                  uint32_t f = 0, b = 0;
                  m_manager.get_20nm_double_adjacent_error(ZD10SX, 10, 5, 3, f, b, true, false);
              }),
              "Invalid error type");
    const struct
    {
        uint32_t a, b;
        bool adjacent;
    } pairs[] = {{31, 128, true}, {29, 126, false}, {5, 5, true}, {0, 96, true}, {64, 32, true}, {0, 2, false}};
    for (const auto& p : pairs)
        EXPECT_EQ(m_manager.is_20nm_double_adjacent_error(ZD10SX, p.a, p.b), p.adjacent) << p.a << " " << p.b;
}

// ZT1A: EDCRC bit 2 is image bit 2, bit 4 image bit 3 (phantom bit 3).
TEST_F(FidqChoice, Partners28nmAndTheUncorrectableList)
{
    design(ZT1A, "ZT1A",
           {{0, 5, 0, 1}, {0, 5, 1, 1}, {0, 6, 2, 1}, {0, 6, 4, 1}, {0, 7, 9, 1}, {0, 8, 9, 1}, {0, 8, 20, 1}});
    uint32_t second = 77;
    EXPECT_FALSE(m_manager.get_28nm_double_adjacent_error(ZT1A, 5, 0, second, true, true)) << "no lower partner of 0";
    EXPECT_EQ(second, 77u);
    EXPECT_TRUE(m_manager.get_28nm_double_adjacent_error(ZT1A, 6, 2, second, true, false));
    EXPECT_EQ(second, 4u) << "the phantom bit between them is no image bit";
    EXPECT_TRUE(m_manager.is_28nm_double_adjacent_error(ZT1A, 2, 4));
    const struct
    {
        uint32_t frame;
        std::vector<uint32_t> uncorrectable, doubles;
    } cases[] = {
        {7, {}, {}},             // one sensitive bit
        {5, {}, {0}},            // two adjacent bits
        {8, {9, 20}, {}},        // two apart
        {9, {}, {}},             // none
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(m_manager.get_effective_edcrc_bit_list(ZT1A, c.frame, 3, false), c.uncorrectable);
        EXPECT_EQ(m_manager.get_effective_edcrc_bit_list(ZT1A, c.frame, 2, false), c.doubles);
    }
    EXPECT_EQ(m_manager.get_effective_edcrc_bit_list(ZT1A, 8, 1, true), std::vector<uint32_t>{9});
}

// Draws from the manager's generator over a few seeds: an uncorrectable
// 20nm error ends in two bits that are not adjacent (an adjacent second bit
// is drawn again), a 28nm one goes on to a third bit after an adjacent pair.
TEST_F(FidqChoice, UncorrectableDrawsEndApart)
{
    design(ZT1A, "ZT1A", {{0, 6, 2, 1}, {0, 6, 4, 1}, {0, 6, 9, 1}});
    design(ZD10SX, "ZD10SX", {{0, 4, 0, 1}});
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE(seed);
        m_manager.m_randomizer.set_seed(seed);
        uint32_t n = 1, errors[3] = {0, 0, 0};
        std::vector<uint32_t> candidates{1, 32, 96, 50};
        m_manager.get_20nm_uncorrectable_error(ZD10SX, n, errors, candidates);
        EXPECT_EQ(n, 2u);
        EXPECT_EQ(errors[1], 50u) << "1, 32 and 96 lie next to bit 0";

        // A first bit of the draw's own with nothing apart from it (32 lies
        // next to each of the others) is given up for another.
        n = 0;
        candidates = {32, 0, 1, 33, 64, 128};
        m_manager.get_20nm_uncorrectable_error(ZD10SX, n, errors, candidates);
        ASSERT_EQ(n, 2u);
        EXPECT_FALSE(m_manager.is_20nm_double_adjacent_error(ZD10SX, errors[0], errors[1]));
        EXPECT_NE(errors[0], 32u);

        n = 1;
        errors[0] = 2;
        candidates = {4, 9};
        m_manager.get_28nm_uncorrectable_error(ZT1A, n, errors, candidates);
        EXPECT_TRUE(n == 3 || (n == 2 && errors[1] == 9)) << n << " " << errors[1];
        if (n == 3)
        {
            EXPECT_EQ(std::vector<uint32_t>(errors, errors + 3), (std::vector<uint32_t>{2, 4, 9}));
        }

        // One error of a frame: the uncorrectable pair of its bits.
        m_manager.get_effective_edcrc_bit(ZT1A, 6, FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR, n, errors);
        EXPECT_TRUE(n == 3 || (n == 2 && !m_manager.is_28nm_double_adjacent_error(ZT1A, errors[0], errors[1])));
    }
}

TEST_F(FidqChoice, EffectiveFramesAndSectorsInOrderWithoutAKey)
{
    design(ZT1A, "ZT1A", {{0, 5, 0, 1}, {0, 5, 1, 1}, {0, 7, 9, 1}, {0, 8, 9, 1}, {0, 8, 20, 1}});
    uint32_t count = 0;
    const uint16_t skip[] = {7};
    uint32_t* frames = m_manager.get_effective_edcrc_frames(ZT1A, count, 1, FID_SMH_NO_RANDOM, 0, skip);
    EXPECT_EQ(std::vector<uint32_t>(frames, frames + count), (std::vector<uint32_t>{5, 7, 8}));
    delete[] frames;
    frames = m_manager.get_effective_edcrc_frames(ZT1A, count, 1, FID_SMH_NO_RANDOM, 1, skip);
    EXPECT_EQ(std::vector<uint32_t>(frames, frames + count), (std::vector<uint32_t>{5, 8})) << "frame 7 skipped";
    delete[] frames;
    frames = m_manager.get_effective_edcrc_frames(ZT1A, count, 3, FID_SMH_NO_RANDOM, 0, skip);
    EXPECT_EQ(std::vector<uint32_t>(frames, frames + count), (std::vector<uint32_t>{8})) << "two bits apart";
    delete[] frames;
    uint32_t n = 0, errors[3] = {};
    m_manager.get_effective_edcrc_bit(ZT1A, 5, FIDQ_ERROR_TYPE_DOUBLE_ERROR, n, errors);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::vector<uint32_t>(errors, errors + 2), (std::vector<uint32_t>{0, 1}));

    ASSERT_TRUE(m_manager.set_programming_file(ZC10A, FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
    map_sector_family(ZC10A);
    uint32_t* sectors = m_manager.get_effective_sector_index(ZC10A, count, 1, FID_SMH_NO_RANDOM, 0, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(sectors, sectors + count), (std::vector<uint32_t>{2, 5}));
    delete[] sectors;
    frames = m_manager.get_effective_edcrc_frames(ZC10A, 5, count, 1, FID_SMH_NO_RANDOM, 0, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(frames, frames + count), (std::vector<uint32_t>{0, 9}));
    delete[] frames;
    m_manager.get_effective_edcrc_bit(ZC10A, 2, 7, 1, n, errors);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(errors[0], 100u);
    m_manager.get_effective_edcrc_bit(ZC10A, 2, 8, 1, n, errors);
    EXPECT_EQ(n, 0u) << "a frame without a sensitive bit";
}

// Read from its end, the keyed list gives one bit of every frame (in
// shuffled frame order), then the second bits, then the third.
TEST_F(FidqChoice, TheRandomSequenceListGivesOneBitPerFrameFirst)
{
    design(ZT1A, "ZT1A", {{0, 2, 1, 1}, {0, 2, 5, 1}, {0, 2, 9, 1}, {0, 4, 0, 1}, {0, 6, 7, 1}, {0, 6, 8, 1}});
    const uint32_t B = 1032;
    const std::vector<uint32_t> in_order{2 * B + 1, 2 * B + 5, 2 * B + 9, 4 * B, 6 * B + 7, 6 * B + 8};
    EXPECT_EQ(m_manager.get_random_edcrc_error_bits_list(ZT1A, 1, 1, FID_SMH_NO_RANDOM), in_order);
    EXPECT_EQ(m_manager.get_random_edcrc_error_bits_list(ZT1A, 2, 2, FID_SMH_NO_RANDOM),
              std::vector<uint32_t>{6 * B + 7}) << "only bits with a sensitive partner";
    const std::vector<uint32_t> keyed = m_manager.get_random_edcrc_error_bits_list(ZT1A, 1, 1, "FaultInjection16");
    EXPECT_EQ(m_manager.get_random_edcrc_error_bits_list(ZT1A, 1, 1, "FaultInjection16"), keyed) << "repeatable";
    ASSERT_EQ(keyed.size(), in_order.size());
    std::vector<uint32_t> frames;
    for (auto bit = keyed.rbegin(); bit != keyed.rend(); ++bit)
        frames.push_back(*bit / B);
    std::vector<uint32_t> first_round(frames.begin(), frames.begin() + 3);
    std::sort(first_round.begin(), first_round.end());
    EXPECT_EQ(first_round, (std::vector<uint32_t>{2, 4, 6}));
    std::vector<uint32_t> second_round(frames.begin() + 3, frames.begin() + 5);
    std::sort(second_round.begin(), second_round.end());
    EXPECT_EQ(second_round, (std::vector<uint32_t>{2, 6}));
    EXPECT_EQ(frames[5], 2u);
    std::vector<uint32_t> sorted = keyed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, in_order);
}

TEST(FidqChoiceRegions, OrderAndText)
{
    EXPECT_EQ(FIDQ_MANAGER::reorder_region({0x3, 0x1, 0x2, 0x0}), (std::vector<uint32_t>{0x0, 0x1, 0x2, 0x3}));
    const struct
    {
        uint32_t mask;
        const char* text;
    } cases[] = {
        {0x8001, "ASD region(s) - 1 and 16"},
        {0x1, "ASD region(s) - 1"},
        {0x7, "ASD region(s) - 1, 2 and 3"},
        {0xFFFF, "ASD region(s) - 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 and 16"},
        {0xFFFFFFFF, ""},
        {0xFFFFFFFE, "Phantom Bits"},
        {0xFFFFFFFD, "Invalid Bits"},
        {0, "Not critical"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FIDQ_MANAGER::get_regions_string(c.mask), c.text);
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { FIDQ_MANAGER::get_regions_string(0x10000); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).at(0).text, "Unexpected SMH region - 0x00010000");
    for (uint32_t in : {18u, 75u, 94u, 148u})
        EXPECT_TRUE(FIDQ_MANAGER::check_corv5_sector(in)) << in;
    for (uint32_t out : {17u, 76u, 95u, 145u, 149u})
        EXPECT_FALSE(FIDQ_MANAGER::check_corv5_sector(out)) << out;
}

// The keyed shuffle repeats, and each step's CRC-32 is what crcmod
// computes: 0xE2AD894C (0x3291B547 reflected) when bit 0 of the previous
// index XOR the seed is 0, else 0x88010000 (0x00008011 reflected), from
// NOT the previous value, over the key rotated right once a step.
TEST(FidqChoiceShuffle, KeyedShufflesRepeatAndAgreeWithCrcmod)
{
    FIDQ_MANAGER manager;
    std::vector<uint32_t> list(40);
    for (uint32_t i = 0; i < 40; ++i)
        list[i] = 100 + i;
    uint32_t count = 0;
    uint32_t* kept = manager.randomize_list({10, 20, 30}, count, FID_SMH_NO_RANDOM, 0);
    EXPECT_EQ(std::vector<uint32_t>(kept, kept + count), (std::vector<uint32_t>{10, 20, 30}));
    delete[] kept;
    std::string ours;
    for (uint32_t seed : {0u, 1u})
    {
        uint32_t* a = manager.randomize_list(list, count, "FaultInjection16", seed);
        uint32_t* b = manager.randomize_list(list, count, "FaultInjection16", seed);
        EXPECT_EQ(std::vector<uint32_t>(a, a + count), std::vector<uint32_t>(b, b + count)) << "repeatable";
        for (uint32_t i = 0; i < count; ++i)
            ours += std::to_string(a[i]) + (i + 1 < count ? " " : "\n");
        delete[] a;
        delete[] b;
    }
    const std::string script =
        "import crcmod\n"
        "even = crcmod.mkCrcFun(0x13291B547, rev=True, initCrc=0, xorOut=0)\n"
        "odd = crcmod.mkCrcFun(0x100008011, rev=True, initCrc=0, xorOut=0)\n"
        "for seed in (0, 1):\n"
        "    items = list(range(100, 140)); key = b'FaultInjection16'; prev_i = 0; prev_v = 0; out = []\n"
        "    while items:\n"
        "        f = even if ((prev_i ^ seed) & 1) == 0 else odd\n"
        "        v = f(key, prev_v ^ 0xFFFFFFFF)\n"
        "        i = (seed ^ v) % len(items)\n"
        "        prev_v = v; key = key[-1:] + key[:-1]\n"
        "        out.append(items.pop(i)); prev_i = i\n"
        "    print(' '.join(map(str, out)))\n";
    const THR_PROCESS_RESULT result = fidq_run_python(script);
    ASSERT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(result.output, ours);
    EXPECT_NE(ours.substr(0, ours.find('\n')), ours.substr(ours.find('\n') + 1)) << "the seed's bit 0 changes the order";
}

}  // namespace
