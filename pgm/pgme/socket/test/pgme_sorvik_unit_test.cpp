// The Sorvik algorithm in process on the simulated programming unit with a
// Sorvik device (sim/devices/sorvik) in adapter 50: how its commands go out
// in batches, what reaches the device's rows through row select, the
// program layout and the read order, the supplies it sets, and how it reads
// the silicon id and the margin parameters.
#include "pgme_jtag_chain.h"
#include "pgme_socket_unit_fixture.h"
#include "pgme_sorvik_algorithm.h"
#include "messaging.h"
#include "pgmio_pcf_info.h"
#include "progdata.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

class PgmeSorvikUnit : public PGME_SOCKET_UNIT_FIXTURE
{
protected:
    // A ZK7032S (or another device) in the socket whose silicon-id bytes 8
    // and 9 the device answers as asked; the chain free for the algorithm.
    void socket(unsigned byte8 = 0x0A, unsigned byte9 = 0x60, const char* device = "ZK7032S", unsigned number = 404)
    {
        ASSERT_NO_FATAL_FAILURE(use_unit([&](nlohmann::json& board) {
            nlohmann::json channels = nlohmann::json::array();
            for (unsigned c = 0; c < 55; ++c)
                channels.push_back(c);
            board["socket_unit"]["adapter"] = 50;
            board["socket_unit"]["channels"] = channels;
            board["socket_unit"]["sorvik"] = {
                {"device", number},
                {"silicon_id", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, byte8, byte9}}};
        }));
        release_chain();
        make_chain({device}, PGM_OP_PROGRAM);
        m_scan = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm = std::make_unique<PGME_SORVIK_ALGORITHM>(&m_engine, m_scan.get(), m_vji);
    }
    void TearDown() override
    {
        if (m_algorithm)
            m_algorithm->end();
        m_algorithm.reset();
        PGME_SOCKET_UNIT_FIXTURE::TearDown();
    }
    // Reads the unit through simboard: the algorithm lets the chain go.
    std::vector<std::string> log_after_end()
    {
        m_algorithm->end();
        return log();
    }
    // A row's positions as simboard shows them.
    std::vector<unsigned> row(unsigned r)
    {
        const std::string text = shown("row " + std::to_string(r));
        std::vector<unsigned> words;
        for (size_t at = 0; at + 4 <= text.size(); at += 5)
            words.push_back(unsigned(std::stoul(text.substr(at, 4), nullptr, 16)));
        return words;
    }

    std::unique_ptr<PGME_JTAG_CHAIN> m_scan;
    std::unique_ptr<PGME_SORVIK_ALGORITHM> m_algorithm;
};

// 121 queued delays go out as a batch of 120 commands and one of 1.
TEST_F(PgmeSorvikUnit, QueuedCommandsGoOutInBatchesOf120)
{
    socket();
    ASSERT_TRUE(m_algorithm->init());
    ASSERT_TRUE(m_algorithm->flush());  // the identification's last row signals
    for (unsigned i = 0; i < 121; ++i)
        m_algorithm->delay(1);
    ASSERT_TRUE(m_algorithm->flush());
    EXPECT_EQ(m_algorithm->queued(), size_t(0));
    const std::vector<std::string> entries = log_after_end();
    ASSERT_GE(entries.size(), size_t(3));
    EXPECT_EQ(std::vector<std::string>(entries.end() - 3, entries.end()),
              (std::vector<std::string>{"batch=120", "batch=1", "69=0xFF"}));
}

// A row below 128 and one from 128 on, programmed with 16 and with 80
// words, reach their rows with the 16 words at every fifth position, and
// read back in the order they were given.
TEST_F(PgmeSorvikUnit, RowsProgramAndReadBackThroughRowSelect)
{
    socket();
    ASSERT_TRUE(m_algorithm->init());
    std::vector<uint32_t> narrow(16), wide(80), care16(16, 0xFFFF), care80(80, 0xFFFF);
    for (unsigned i = 0; i < 16; ++i)
        narrow[i] = 0x1000 + 0x111 * i;
    for (unsigned i = 0; i < 80; ++i)
        wide[i] = 0x8000 | (i * 0x53);
    const std::vector<uint32_t> narrow_given = narrow, wide_given = wide;
    ASSERT_TRUE(m_algorithm->ext_program_setup(1, 22, 5000, 0, 12000, 0));
    m_algorithm->set_csu_ad(127);
    ASSERT_TRUE(m_algorithm->program_bytes_on_column(16, care16.data(), narrow.data()) && m_algorithm->flush());
    m_algorithm->set_csu_ad(128);
    ASSERT_TRUE(m_algorithm->program_bytes_on_column(80, care80.data(), wide.data()) && m_algorithm->flush());

    ASSERT_TRUE(m_algorithm->ext_program_setup(1, 0, 5000, 5000, 12000, 0));
    std::vector<uint32_t> read16(16, 0), read80(80, 0);
    m_algorithm->set_column(127);
    m_algorithm->set_csu_ad(127);
    ASSERT_TRUE(m_algorithm->read_bytes_on_column(16, care16.data(), read16.data()));
    m_algorithm->set_csu_ad(128);
    ASSERT_TRUE(m_algorithm->read_bytes_on_column(80, care80.data(), read80.data()));
    EXPECT_EQ(read16, narrow_given);
    EXPECT_EQ(read80, wide_given);

    m_algorithm->end();
    std::vector<unsigned> spread(80, 0xFFFF);
    for (unsigned i = 0; i < 16; ++i)
        spread[5 * i] = narrow_given[i];
    EXPECT_EQ(row(127), spread);
    EXPECT_EQ(row(128), std::vector<unsigned>(wide_given.begin(), wide_given.end()));
    EXPECT_TRUE(row(0).empty()) << "nothing else was programmed";
}

// The unit's high-voltage outputs are set above 5000 mV by a fiftieth
// (DAC 0) or a twelfth (DACs 1 and 2) of the excess.
TEST_F(PgmeSorvikUnit, HighVoltagesAreCorrected)
{
    socket();
    ASSERT_TRUE(m_algorithm->init());
    ASSERT_TRUE(m_algorithm->ext_program_setup(1, 0, 4750, 5000, 12500, 5012));
    const std::vector<std::string> entries = log_after_end();
    const std::vector<std::string> supplies = {"117=" + hex(4750 << 8 | 3), "121=0x3E8", "117=" + hex(12650 << 8 | 0),
                                               "117=" + hex(5013 << 8 | 1), "117=" + hex(5000 << 8 | 2)};
    EXPECT_NE(std::search(entries.begin(), entries.end(), supplies.begin(), supplies.end()), entries.end());
}

// The program time, erase time and programming voltage come from silicon-id
// bytes 8 and 9 as the device answers them.
TEST_F(PgmeSorvikUnit, MarginParametersFollowTheSiliconId)
{
    struct CASE
    {
        unsigned byte8, byte9;
        uint32_t vpp, tprogram, terase;
    };
    const CASE cases[] = {{0x00, 0x00, 11250, 2, 10}, {0xFF, 0xE0, 13000, 200, 500}, {0x0A, 0x60, 12000, 22, 10}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(hex(c.byte8) + " " + hex(c.byte9));
        socket(c.byte8, c.byte9);
        MSG_CAPTURE quiet;
        m_algorithm->init();  // only 0x0A/0x60 is an expected id
        m_algorithm->pgm_get_msr_parameters();
        EXPECT_EQ(m_algorithm->vpp(), c.vpp);
        EXPECT_EQ(m_algorithm->tprogram(), c.tprogram);
        EXPECT_EQ(m_algorithm->terase(), c.terase);
        EXPECT_EQ(m_algorithm->vcc(), 5000u);
        m_algorithm->end();
    }
}

// The silicon id shown for the alternative that matches; the last byte a
// wildcard under flag 0x10000 with word 110 at 1.
TEST_F(PgmeSorvikUnit, TheSiliconIdComparesWithEachAlternative)
{
    struct CASE
    {
        const char* what;
        unsigned ninth, tenth;  // of the bytes read
        unsigned alternative_ninth;  // the second alternative's ninth byte
        bool wildcard;
        const char* shown;  // "": no match
    };
    const CASE cases[] = {
        {"the second alternative", 0x0A, 0x60, 0x0A, false, "ABCDEFGH (A)"},
        {"the first alternative", 0x0B, 0x60, 0x0A, false, "ABCDEFGH (B)"},
        {"a negative ninth byte", 0x9A, 0x60, 0x9A, false, "ABCDEFGH (FFFFFF9A)"},
        {"the last byte differs", 0x0A, 0x20, 0x0A, false, ""},
        {"the last byte a wildcard", 0x0A, 0x20, 0x0A, true, "ABCDEFGH (A)"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_owned.clear();
        make_chain({"ZK7032S"}, PGM_OP_PROGRAM);
        PGME_JTAG_CHAIN scan(m_chain);
        PGME_SORVIK_ALGORITHM algorithm(&m_engine, &scan, m_vji);
        PGMIO_SORVIK_INFO& info = *m_chain[0]->get_pcf_tree()->get_sorvik();
        info.device.expected_siid[10 + 8] = uint16_t(c.alternative_ninth);
        if (c.wildcard)
            info.device.parameter_table[1] = 0x1;  // flag 0x10000; word 110 is 1
        std::vector<uint32_t> bytes = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', c.ninth, c.tenth};
        MSG_CAPTURE messages;
        EXPECT_EQ(algorithm.compare_silicon_id(bytes), *c.shown != 0);
        const std::vector<std::string> shown = messages.texts(MSG_KIND_INFO);
        if (*c.shown)
        {
            EXPECT_EQ(shown, std::vector<std::string>{std::string("Device 1 silicon ID is ") + c.shown});
        }
        else
        {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// The silicon-id map: byte bit k from bit b of word base + 35 - 5k, base 40
// for odd bytes; devices 404 and 420 choose b by their own rule.
TEST_F(PgmeSorvikUnit, SiliconIdBytesMapFromTheirRowWords)
{
    struct CASE
    {
        const char* device;
        unsigned index, base, bit;
    };
    const CASE cases[] = {{"ZK7064S", 0, 0, 0}, {"ZK7064S", 3, 40, 1}, {"ZK7064S", 17, 41, 0},
                          {"ZK7032S", 0, 0, 4}, {"ZK7032S", 2, 0, 0},  {"ZK7032S", 9, 40, 6}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " byte " + std::to_string(c.index));
        m_owned.clear();
        make_chain({c.device}, PGM_OP_PROGRAM);
        PGME_JTAG_CHAIN scan(m_chain);
        PGME_SORVIK_ALGORITHM algorithm(&m_engine, &scan, m_vji);
        // 0xA5: bits 0, 2, 5 and 7.
        std::vector<uint32_t> words(80, 0);
        for (unsigned k : {0u, 2u, 5u, 7u})
            words[c.base + 35 - 5 * k] = 1u << c.bit;
        EXPECT_EQ(algorithm.map_csu_siid_data(words.data(), c.index), 0xA5u);
    }
}

// Ports: channels 0 to 39 on ports 3 to 7, 40 upward from port 11; a pin
// name in any case, the device's pin over the adapter's.
TEST_F(PgmeSorvikUnit, PinsMapToChannelsAndPorts)
{
    EXPECT_EQ(PGME_SORVIK_ALGORITHM::get_chn_to_grp(0), 3u);
    EXPECT_EQ(PGME_SORVIK_ALGORITHM::get_chn_to_grp(39), 7u);
    EXPECT_EQ(PGME_SORVIK_ALGORITHM::get_chn_to_grp(40), 11u);
    EXPECT_EQ(PGME_SORVIK_ALGORITHM::get_chn_to_grp(48), 12u);
    socket();
    ASSERT_TRUE(m_algorithm->init());
    EXPECT_EQ(m_algorithm->get_pin_to_channel("ntpw"), 45);
    EXPECT_EQ(m_algorithm->get_pin_to_channel("Edt"), 46) << "the device's EDT over the adapter's (52)";
    EXPECT_EQ(m_algorithm->get_pin_to_channel("vcc"), 50);
    EXPECT_EQ(m_algorithm->get_pin_to_channel("NONE"), -1);
}

// A batch the unit refuses fails its flush with the server's error; the
// reads it carried stay as they were.
TEST_F(PgmeSorvikUnit, ARefusedBatchLeavesItsReadsUnfilled)
{
    socket();
    ASSERT_TRUE(m_algorithm->init());
    ASSERT_TRUE(m_algorithm->flush());
    // The unit refuses batches from now on (simboard while the chain is free).
    vji_unlock_chain(m_vji);
    fault("failing_param", "77");
    ASSERT_EQ(vji_lock_chain(m_vji, 1000), VJI_NO_ERROR);
    std::vector<uint32_t> words(16, 0x5A5A);
    MSG_CAPTURE messages;
    m_algorithm->set_column(3);
    EXPECT_FALSE(m_algorithm->read_csu_row(words.data(), 16));
    EXPECT_EQ(words, std::vector<uint32_t>(16, 0x5A5A));
    EXPECT_FALSE(messages.messages().empty()) << "the server's error is posted";
    EXPECT_EQ(m_algorithm->queued(), size_t(0)) << "a failed flush empties the queue";
}

// In a JTAG chain two Examine-only Sorvik devices are refused before any
// file is written or the chain is touched.
TEST_F(PgmeSorvikUnit, JtagPassesRefuseTwoExaminedDevices)
{
    make_chain({"ZB3032A", "ZK7032S", "ZK7064S"}, PGM_OP_EXAMINE);
    PGME_JTAG_CHAIN scan(m_chain);
    PGME_SORVIK_ALGORITHM algorithm(&m_engine, &scan, m_vji);
    algorithm.set_mode(PGM_JTAG);
    MSG_CAPTURE messages;
    EXPECT_FALSE(algorithm.program_with_jam_file());
    EXPECT_EQ(messages.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Can't examine more than one device in Chain Description File"});
}

}  // namespace
