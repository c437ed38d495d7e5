// The Brelk II algorithm's selection, addressing, block sizes and first
// four words, over chains of database devices whose scans a recording scan
// layer keeps; and a stop during program on the simulated brelkii board.
#include "pgme_brelkii_algorithm.h"
#include "zentrel_test_chain.h"

#include "genutil.h"
#include "messaging.h"
#include "zentrel_program_test.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ALGORITHM = PGME_BRELKII_ALGORITHM;

// Keeps the data of the last multi-device data scan, as bit texts (bit 0
// first) per chain position; every scan succeeds.
class RECORDING_CHAIN : public PGME_JTAG_CHAIN
{
public:
    using PGME_JTAG_CHAIN::PGME_JTAG_CHAIN;
    bool load_ir(const BIT_ARRAYS&, unsigned, VJI_OPEN**, unsigned, unsigned*) override { return true; }
    bool load_dr(const BIT_ARRAYS& bits, unsigned, VJI_OPEN**, unsigned) override
    {
        last.clear();
        for (const PGM_BIT_ARRAY* array : bits)
        {
            std::string text;
            for (unsigned i = 0; i < array->n_bits(); ++i)
                text += (*array)[i] ? '1' : '0';
            last.push_back(text);
        }
        return true;
    }
    std::vector<std::string> last;
};

using CHAIN = ZENTREL_TEST_CHAIN;

// The algorithm without opened devices: instructions load at once.
class TESTED : public ALGORITHM
{
public:
    using ALGORITHM::ALGORITHM;
    bool active(unsigned position) const { return m_op_mask[position].get(0); }
    bool load_instruction(PGM_INSTR_NAME, unsigned, unsigned*) override { return true; }
};

// A small (1,536 words) and a large (3,840 words) device and an FPGA: the
// small one leaves the scans at its end and the large one's address is
// loaded again there.
TEST(PgmeBrelkii, DevicesLeaveTheScansWhereTheirFlashEnds)
{
    struct ROW
    {
        unsigned word;
        bool result;
        bool reload;
        bool small_active;
        bool large_active;
    };
    const ROW rows[] = {
        {0, true, false, true, true},       {1535, true, false, true, true}, {1536, true, true, false, true},
        {3839, true, false, false, true},   {3840, false, true, false, false},
    };
    CHAIN chain({{"ZB2C240", PGM_OP_PROGRAM}, {"ZBV570", PGM_OP_PROGRAM}, {"ZT1A", PGM_OP_PROGRAM}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr, false);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(algorithm.set_active_device(ALGORITHM::SECTOR_CFM, row.word, PGME_ALL_DEVICES, PGM_OP_PROGRAM),
                  row.result);
        EXPECT_EQ(algorithm.address_reload(), row.reload);
        EXPECT_EQ(algorithm.active(0), row.small_active);
        EXPECT_EQ(algorithm.active(1), row.large_active);
        EXPECT_FALSE(algorithm.active(2)) << "the FPGA is of no Brelk family";
    }
    // A device asked for nothing else is not selected for Verify.
    EXPECT_FALSE(algorithm.set_active_device(ALGORITHM::SECTOR_CFM, 0, PGME_ALL_DEVICES, PGM_OP_VERIFY));
    EXPECT_EQ(algorithm.n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES), 2u);
}

// Addresses reach each device in its register's length, most significant
// bit shifted first; the user-flash sectors start where the record says.
TEST(PgmeBrelkii, AddressesAreLoadedMostSignificantBitFirst)
{
    struct ROW
    {
        ALGORITHM::SECTOR sector;
        unsigned address;
        std::string small;  // ZB2C240: 12 bits, user flash of 512 words at 2048
        std::string large;  // ZB2C570: 13 bits, user flash of 512 words at 4096
    };
    const ROW rows[] = {
        {ALGORITHM::SECTOR_CFM, 5, "000000000101", "0000000000101"},
        {ALGORITHM::SECTOR_UFM1, 0xFFFFFFFF, "100000000000", "1000000000000"},
        // The second sector starts half-way (words + 1) / 2.
        {ALGORITHM::SECTOR_UFM2, 0xFFFFFFFF, "100100000000", "1000100000000"},
        // The identification sector, 32 words after the user flash.
        {ALGORITHM::SECTOR_SIID, 0xFFFFFFFF, "101000100000", "1001000100000"},
    };
    CHAIN chain({{"ZB2C240", PGM_OP_PROGRAM}, {"ZB2C570", PGM_OP_PROGRAM}, {"ZT1A", 0}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr, false);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.sector);
        algorithm.set_active_device(row.sector, 0, PGME_ALL_DEVICES, PGM_OP_PROGRAM);
        ASSERT_TRUE(algorithm.set_address(row.sector, nullptr, PGME_ALL_DEVICES, row.address));
        ASSERT_EQ(scans.last.size(), 3u);
        EXPECT_EQ(scans.last[0], row.small);
        EXPECT_EQ(scans.last[1], row.large);
        EXPECT_EQ(scans.last[2], "0") << "a one-bit placeholder for the FPGA";
    }
}

// Read-back blocks end at every density's configuration-flash end (1,536,
// 3,840, 6,656 and 11,264 words).
TEST(PgmeBrelkii, ReadBackBlocksNeverSpanADensityEnd)
{
    CHAIN chain({{"ZB2C240", PGM_OP_VERIFY}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr, false);
    const std::pair<unsigned, unsigned> rows[] = {
        {0, 1024}, {1436, 200}, {1024, 1024}, {1535, 2}, {1536, 1024}, {3328, 1024}, {3329, 1022}, {11263, 2},
        {11264, 1024},
    };
    for (const auto& [word, bytes] : rows)
        EXPECT_EQ(algorithm.get_bytes_to_cmp(word), bytes) << word;
}

// The done bit (bit 5 of word 0) and the security bits (bit 4 of word 1,
// bit 6 of word 3) are set or cleared; the rest of the word stays; the
// result is in transfer order (bit 15 first), and a mirrored source is too.
TEST(PgmeBrelkii, TheFirstFourWordsCarryTheDoneAndSecurityBits)
{
    struct ROW
    {
        const char* what;
        unsigned address;
        uint16_t source;
        bool clear_done;
        bool clear_security;
        bool mirrored;
        uint16_t word;  // the resulting word, before its bits are turned
    };
    const ROW rows[] = {
        {"done cleared", 0, 0xFFFF, true, false, false, 0xFFDF},
        {"done set", 0, 0x0000, false, false, false, 0x0020},
        {"security cleared in word 1", 1, 0xFFFF, true, true, false, 0xFFEF},
        {"security set in word 3", 3, 0x1234, false, false, false, 0x1274},
        {"word 2 holds no special bit", 2, 0xA5A5, true, true, false, 0xA5A5},
        // A source in transfer order: bit 5 sits at bit 10.
        {"mirrored", 0, 0x0000, false, false, true, 0x0400},
    };
    CHAIN chain({{"ZB2C570", PGM_OP_PROGRAM}});
    RECORDING_CHAIN scans(chain.elements);
    TESTED algorithm(nullptr, &scans, nullptr, false);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        const unsigned char source[2] = {uint8_t(row.source & 0xFF), uint8_t(row.source >> 8)};
        unsigned char result[2] = {0, 0};
        algorithm.make_first_four_words(chain.elements[0], source, result, row.address, row.clear_done,
                                        row.clear_security, row.mirrored);
        const unsigned got = result[0] | result[1] << 8;
        EXPECT_EQ(got, zentrel_reversed(unsigned(row.word), 16));
    }
}

// A stop during program: no word after it reaches a device, the devices
// leave ISP mode and the run fails.
PGME_PROGRAMMER* g_stopped_engine = nullptr;

void stop_at_first_progress(unsigned percent)
{
    if (percent > 0 && g_stopped_engine != nullptr)
        g_stopped_engine->set_user_stop(true);
}

class PgmeBrelkiiSim : public ZENTREL_SIM_TEST
{
protected:
    PgmeBrelkiiSim() : ZENTREL_SIM_TEST("pgme_brelkii_stop_", "brelkii") {}
};

TEST_F(PgmeBrelkiiSim, AStopDuringProgramEndsTheRunAtOnce)
{
    const std::string files[] = {(m_dir / "small.pof").string(), (m_dir / "large.pof").string()};
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZB2C240", "--seed", "3", "-o",
                                   files[0]})
                  .status,
              0);
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZBV570", "--seed", "4", "-o",
                                   files[1]})
                  .status,
              0);
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (unsigned n = 0; n < 2; ++n)
    {
        owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(
            PGM_DEVICE_INDEX::lookup_device(n == 0 ? "ZB2C240" : "ZBV570")));
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(owned.back().get(), true, &files[n], true, PGMIO_PS_X1,
                                                            false, false));
        owned.back()->set_operation_mask(PGM_OP_PROGRAM);
        owned.back()->set_position(n);
        chain.push_back(owned.back().get());
    }
    {
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(61));
        g_stopped_engine = &engine;
        engine.set_progress_func(stop_at_first_progress);
        MSG_CAPTURE capture;
        EXPECT_FALSE(engine.engage(PGM_JTAG, &chain, false, nullptr));
        g_stopped_engine = nullptr;
    }
    vji_test_reset();
    const std::string small = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", "brelkii", "1"}).out;
    const std::string large = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", "brelkii", "2"}).out;
    // The first progress comes with the flush after word 1,024.
    for (const std::string& shown : {small, large})
    {
        EXPECT_NE(shown.find("data scans     1024\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("instruction    0x201 I7\n"), std::string::npos) << "ISP mode was left: " << shown;
        EXPECT_NE(shown.find("done bit       unprogrammed"), std::string::npos) << shown;
    }
}

}  // namespace
