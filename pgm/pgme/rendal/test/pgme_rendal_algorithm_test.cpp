// The Rendal algorithm's tables and word-line primitives over chains of
// database devices whose scans a recording scan layer keeps: zone maps,
// the interconnect run index, MSR byte positions, silicon-id comparison,
// ignored-data locations, failing-word counts and the selection flags.
#include "pgme_rendal_algorithm.h"
#include "zentrel_test_chain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ALGORITHM = PGME_RENDAL_ALGORITHM;

// Keeps how many data scans were shifted; every scan succeeds, captures
// keep what the test put there.
class RECORDING_CHAIN : public PGME_JTAG_CHAIN
{
public:
    using PGME_JTAG_CHAIN::PGME_JTAG_CHAIN;
    bool load_ir(const BIT_ARRAYS&, unsigned, VJI_OPEN**, unsigned, unsigned*) override { return true; }
    bool load_dr(const BIT_ARRAYS&, unsigned, VJI_OPEN**, unsigned) override
    {
        ++data_scans;
        return true;
    }
    bool read_dr(const OUT_BIT_ARRAYS&, bool, unsigned, VJI_OPEN**, unsigned) override { return true; }
    unsigned data_scans = 0;
};

using CHAIN = ZENTREL_TEST_CHAIN;

class TESTED : public ALGORITHM
{
public:
    using ALGORITHM::ALGORITHM;
    bool flag(unsigned position, unsigned bit) const { return m_op_mask[position].get(bit); }
    bool load_instruction(PGM_INSTR_NAME, unsigned, unsigned*) override { return true; }
};

TEST(PgmeRendal, ColumnBlocksAndMsrPositions)
{
    struct ROW
    {
        unsigned d, i, a, c;
    };
    // h = 16: the folded blocks of 402, the interleaved ones of 401, the
    // plain order of every other device.
    const ROW rows[] = {{402, 0, 15, 0}, {402, 1, 7, 8}, {402, 2, 6, 9}, {402, 3, 14, 1},
                        {401, 0, 4, 4},  {401, 5, 1, 1}, {740, 0, 15, 0}, {740, 15, 0, 15}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.d) + " block " + std::to_string(row.i));
        EXPECT_EQ(ALGORITHM::column_block_a(row.d, 16, row.i), row.a);
        EXPECT_EQ(ALGORITHM::column_block_c(row.d, 16, row.i), row.c);
    }
    EXPECT_EQ(ALGORITHM::msr_word(8, 32), 0u);
    EXPECT_EQ(ALGORITHM::msr_bit(740, 8, 32), 4u);
    EXPECT_EQ(ALGORITHM::msr_word(9, 32), 40u) << "odd bytes sit in the upper half of the words";
    EXPECT_EQ(ALGORITHM::msr_word(70, 32), 1u);
    EXPECT_EQ(ALGORITHM::msr_bit(401, 8, 32), 6u);
}

TEST(PgmeRendal, InterconnectBitsRunIntoWordsByTheirMasks)
{
    const PGM_RENDAL_CANDIDATE& c = pgm_rendal_candidates(738)->front();  // masks 1, 2, 2, 4
    EXPECT_EQ(c.gia_run(0), 0u);
    EXPECT_EQ(c.gia_run(1), 0u) << "another mask starts again at word 0";
    EXPECT_EQ(c.gia_run(2), 1u) << "the same mask again goes to the next word";
    EXPECT_EQ(c.gia_run(3), 0u);
    EXPECT_EQ(c.gia_words(), 2u);
    EXPECT_EQ(c.word_mask(80), 0x7u);
    EXPECT_EQ(c.word_mask(81), 0x2u);
    EXPECT_EQ(pgm_rendal_candidates(741)->front().register_bits(), 2560u);
}

// Words go into the register through the zones and come back unchanged;
// with 32 columns and no interconnect zone C starts at bit 1280.
TEST(PgmeRendal, WordLinesTravelThroughTheThreeZones)
{
    CHAIN chain({{"ZB7256B", PGM_OP_PROGRAM}, {"ZB7128AE", PGM_OP_PROGRAM}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr);
    uint32_t words[ALGORITHM::BUFFER_WORDS] = {};
    words[79] = 0x1;  // column 0 of the last word: zone C's first bit
    algorithm.pgme_rendal_program_wl(words, 80, chain.elements[0]);
    const PGM_BIT_ARRAY& reg = algorithm.shift_in(0);
    ASSERT_EQ(reg.n_bits(), 2560u);
    for (unsigned i = 0; i < reg.n_bits(); ++i)
        EXPECT_EQ(reg[i], i == 1280) << i;

    for (unsigned k = 0; k < 80; ++k)
        words[k] = 0x9E3779B9u * (k + 1);
    words[80] = 0xA;  // interconnect words under masks 0xF
    words[81] = 0x5;
    algorithm.pgme_rendal_program_wl(words, 82, chain.elements[1]);
    EXPECT_EQ(algorithm.shift_in(1).n_bits(), 2568u);
    algorithm.captured(1) = algorithm.shift_in(1);
    uint32_t back[ALGORITHM::BUFFER_WORDS] = {};
    algorithm.pgme_rendal_isp_read_wl(back, chain.elements[1]);
    for (unsigned k = 0; k < 82; ++k)
        EXPECT_EQ(back[k], words[k]) << k;
}

TEST(PgmeRendal, SelectionSetsTheFlagsOfOnePosition)
{
    CHAIN chain({{"ZB7128AE", PGM_OP_PROGRAM | PGM_OP_VERIFY},
                 {"ZT1A", PGM_OP_PROGRAM},
                 {"ZB7128AE", PGM_OP_PROGRAM | PGM_OP_VERIFY}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr);
    EXPECT_EQ(algorithm.get_n_active(), 2u);
    algorithm.set_active_device(2, PGM_OP_PROGRAM);
    for (unsigned bit : {0u, 1u, 2u, 4u, 7u})
        EXPECT_TRUE(algorithm.flag(2, bit)) << bit;
    for (unsigned bit : {12u, 13u})
        EXPECT_FALSE(algorithm.flag(2, bit)) << bit;
    EXPECT_FALSE(algorithm.flag(0, 0)) << "the other Rendal device is not active";
    EXPECT_FALSE(algorithm.flag(1, 0)) << "the FPGA is of no Rendal family";
    EXPECT_EQ(algorithm.get_n_active(), 2u) << "one position leaves the count";
    algorithm.set_active_device(0, PGM_OP_VERIFY);
    EXPECT_TRUE(algorithm.flag(0, 9)) << "a verify without program";
    EXPECT_TRUE(algorithm.flag(0, 11));
}

// The silicon-id words of the selected candidate: each alternative; the last
// word may differ when the record allows it (ZB7128AE), not otherwise.
TEST(PgmeRendal, SiliconIdsCompareByAlternative)
{
    CHAIN chain({{"ZB7128AE", PGM_OP_VERIFY}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr);
    const std::string text = "ZB7128AE";
    auto words_of = [&text](uint32_t code) {
        std::vector<uint32_t> words(ALGORITHM::BUFFER_WORDS, 0);
        for (unsigned k = 0; k < 8; ++k)
            words[k] = uint8_t(text[k]);
        for (unsigned k = 0; k < 4; ++k)
            words[8 + k] = (code >> (8 * k)) & 0xFF;
        return words;
    };
    algorithm.description(0).set_selected(0);
    EXPECT_TRUE(algorithm.compare_silicon_id(words_of(0x07128AE1).data(), chain.elements[0]));
    EXPECT_TRUE(algorithm.compare_silicon_id(words_of(0x07128AE2).data(), chain.elements[0]));
    EXPECT_TRUE(algorithm.compare_silicon_id(words_of(0x33128AE1).data(), chain.elements[0]))
        << "the last word is optional";
    EXPECT_FALSE(algorithm.compare_silicon_id(words_of(0x07128AE3).data(), chain.elements[0]));
    algorithm.description(0).set_selected(1);  // ZB7128AX: every word counts
    const std::string other = "ZB7128AX";
    std::vector<uint32_t> words = words_of(0x07128AF1);
    words[7] = 'X';
    EXPECT_TRUE(algorithm.compare_silicon_id(words.data(), chain.elements[0]));
    words[11] = 0x33;
    EXPECT_FALSE(algorithm.compare_silicon_id(words.data(), chain.elements[0]));
}

// Failing words under the verify mask, the ignored-data location forced on
// both sides, and a file and device that are both blank counting none.
TEST(PgmeRendal, FailingWordsAreCountedUnderTheMasks)
{
    CHAIN chain({{"ZB7128AE", PGM_OP_VERIFY}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr);
    PGME_RENDAL_IMAGE& image = *algorithm.description(0).selected_image();
    auto fill = [&image](uint32_t file, uint32_t read_back) {
        for (PGME_RENDAL_ROW& row : image.rows)
            for (unsigned k = 0; k < row.word_count; ++k)
            {
                row.file[k] = file & row.blank_mask[k];
                row.read_back[k] = read_back & row.blank_mask[k];
            }
    };
    fill(0x12345679, 0x12345679);
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 0u);
    image.rows[4].read_back[7] ^= 0x100;
    image.rows[9].read_back[81] ^= 0x1;
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 2u);
    // Word 5 of row 3, bit 0, is an ignored location: forced to 1 either side.
    image.rows[3].read_back[5] &= ~1u;
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 3u);
    algorithm.process_ignore_data_locations(false, chain.elements[0]);
    EXPECT_EQ(image.rows[3].read_back[5] & 1u, 1u);
    image.rows[3].file[5] &= ~1u;
    algorithm.process_ignore_data_locations(true, chain.elements[0]);
    EXPECT_EQ(image.rows[3].file[5] & 1u, 1u);
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 2u);
    // Once the first word showed data, the rest of the first row compares
    // under the blank mask; later rows under their verify masks.
    fill(0x12345679, 0x12345679);
    image.rows[2].verify_mask[3] = 0;
    image.rows[2].read_back[3] ^= 0x10;
    image.rows[5].verify_mask[3] = 0;
    image.rows[5].read_back[3] ^= 0x10;
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 1u);
    image.rows[2].verify_mask[0] = 0;
    image.rows[2].read_back[0] ^= 0x10;
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 1u) << "word 0 under its verify mask";
    // Erased file and erased device: differences outside the blank mask
    // that the verify mask shows do not count.
    fill(0xFFFFFFFF, 0xFFFFFFFF);
    for (PGME_RENDAL_ROW& row : image.rows)
        for (uint32_t& mask : row.verify_mask)
            mask = 0xFFFFFFFF;
    image.rows[2].file[80] = 0xFFFFFFFF;
    EXPECT_EQ(algorithm.count_fails(true, chain.elements[0]), 0u);
}

// Without the device lock the operations that pulse cells (program,
// secure) shift nothing and fail: another program may hold the cable.
TEST(PgmeRendal, PulsesWithoutTheDeviceLockShiftNothing)
{
    CHAIN chain({{"ZB7128AE", PGM_OP_PROGRAM | PGM_OP_SECURITY}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr);
    EXPECT_EQ(algorithm.program(0), 0u);
    EXPECT_EQ(scans.data_scans, 0u);
    EXPECT_FALSE(algorithm.programmed());
    EXPECT_EQ(algorithm.secure(0), 0u);
    EXPECT_EQ(scans.data_scans, 0u) << "secure";
}

}  // namespace
