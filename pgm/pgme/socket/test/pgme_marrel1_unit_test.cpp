// The Marrel1 algorithm in process on the simulated programming unit: how
// it tells the device's candidates apart by the silicon-ID words the unit's
// device answers, and what reaches the device's blocks for images the
// device's own data would not give (no blocks, short blocks).
#include "pgme_marrel1_algorithm.h"
#include "pgme_socket_unit_fixture.h"
#include "messaging.h"
#include "pgmio_pcf_info.h"
#include "progdata.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using PACKAGE_CHANGE = std::function<void(PGMIO_PCF_INFO&)>;

class PgmeMarrel1Unit : public PGME_SOCKET_UNIT_FIXTURE
{
protected:
    // A ZM1C4 whose silicon-ID word 8 (the last) the device answers as
    // last_word, the programming information changed as asked; the chain
    // free for the algorithm.
    void socket(unsigned last_word, const PACKAGE_CHANGE& change, unsigned operations = PGM_OP_PROGRAM)
    {
        ASSERT_NO_FATAL_FAILURE(use_unit([&](nlohmann::json& board) {
            board["socket_unit"]["marrel1"]["silicon_id"][8] = last_word;
        }));
        release_chain();
        make_chain({"ZM1C4"}, operations);
        change(info());
        m_algorithm = std::make_unique<PGME_MARREL1_ALGORITHM>(&m_engine, &m_chain, m_vji);
    }
    void TearDown() override
    {
        if (m_algorithm)
            m_algorithm->finalize();
        m_algorithm.reset();
        PGME_SOCKET_UNIT_FIXTURE::TearDown();
    }
    PGMIO_PCF_INFO& info() { return *m_chain[0]->get_pcf_tree(); }
    // Block 0's word of the device as simboard shows it.
    unsigned device_word(unsigned word)
    {
        const std::string block0 = shown("block 0");
        return block0.size() >= 5 * word + 4 ? unsigned(std::stoul(block0.substr(5 * word, 4), nullptr, 16)) : 0xFFFF;
    }

    std::unique_ptr<PGME_MARREL1_ALGORITHM> m_algorithm;
};

// The device's words against the package's two candidates: 0 (flags
// 0x2000, last word 0x15) and 1 (flags 0x12000, entry 110 = 1, last word
// 0x16), whose last word is a wildcard.
TEST_F(PgmeMarrel1Unit, TheSiliconIdChoosesTheCandidateWhoseTableThenHolds)
{
    struct CASE
    {
        const char* what;
        unsigned last_word;  // the device's
        PACKAGE_CHANGE change;
        const char* shown;  // "": no candidate matches
        unsigned candidate;
    };
    const PACKAGE_CHANGE none = [](PGMIO_PCF_INFO&) {};
    const CASE cases[] = {
        {"candidate 0", 0x15, none, "ZM1C4 (15)", 0},
        {"only the last word differs: the wildcard", 0x17, none, "ZM1C4 (16)", 1},
        {"a word before the last differs", 0x15,
         [](PGMIO_PCF_INFO& info) {
             info.get_package(0).expected_siid[7] = 1;
             info.get_package(0).expected_siid[9 + 7] = 1;
         },
         "", 0},
        {"a ninth byte of 0xA5", 0xA5, [](PGMIO_PCF_INFO& info) { info.get_package(0).expected_siid[8] = 0xA5; },
         "ZM1C4 (A5)", 0},
        {"a silicon-ID total of 0", 0x99,
         [](PGMIO_PCF_INFO& info) {
             info.get_package(0).n_siid_locations = 0;
             info.get_image(0).siid_records.clear();
         },
         " (0)", 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(socket(c.last_word, c.change));
        MSG_CAPTURE capture;
        const bool matched = m_algorithm->init(PGME_ALL_DEVICES);
        EXPECT_EQ(matched, *c.shown != 0);
        if (*c.shown)
        {
            EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{std::string("Device 1 silicon ID is ") + c.shown});
            EXPECT_EQ(info().get_package(0).parameter_table, info().get_candidate_table(c.candidate));
        }
        else
        {
            EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
            EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 209025));
        }
        m_algorithm->finalize();
        // The table the package had before the run is back.
        EXPECT_EQ(info().get_package(0).parameter_table, info().get_candidate_table(0));
        m_algorithm.reset();
    }
}

// A socket preparation that fails lets the chain go: another client takes
// it at once, and a later start finds the device.
TEST_F(PgmeMarrel1Unit, AFailingPreparationLeavesTheChainFree)
{
    ASSERT_NO_FATAL_FAILURE(socket(0x15, [](PGMIO_PCF_INFO&) {}));
    fault("socket_empty", "1");
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_algorithm->init(PGME_ALL_DEVICES));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Socket must contain device"});
    ASSERT_EQ(vji_lock_chain(m_vji, 0), VJI_NO_ERROR);
    vji_unlock_chain(m_vji);
    clear_faults();
    EXPECT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
}

// An image without blocks announces none and succeeds.
TEST_F(PgmeMarrel1Unit, ProgrammingAnImageOfNoBlocksSucceeds)
{
    ASSERT_NO_FATAL_FAILURE(socket(0x15, [](PGMIO_PCF_INFO& info) { info.get_image(0).blocks.clear(); }));
    ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
    EXPECT_EQ(m_algorithm->program(PGME_ALL_DEVICES), 1u);
    m_algorithm->finalize();
    const std::vector<std::string> entries = log();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "73=0x0"), entries.end());
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.rfind("111", 0), std::string::npos) << entry;
}

// The no-error bit (0x800 of block 0's word 1) is cleared in what is
// programmed only when the image holds block 0's 64 words and block 1024
// whose bit 0x1 partners it; a shorter image is programmed as it stands,
// and nothing past its words is read.
TEST_F(PgmeMarrel1Unit, TheNoErrorBitIsLeftAloneInAnImageWithoutItsPartner)
{
    struct CASE
    {
        const char* what;
        unsigned blocks;        // of the image
        unsigned block0_words;  // of block 0
        unsigned word1;         // block 0's word 1 on the device afterwards
    };
    const CASE cases[] = {
        {"the whole image: forced", 1026, 64, 0x0000},
        {"1024 blocks", 1024, 64, 0x0800},
        {"two blocks", 2, 64, 0x0800},
        {"a block 0 of 10 words", 1026, 10, 0x0800},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(socket(0x15, [&](PGMIO_PCF_INFO& info) {
            std::vector<PGMIO_M1_BLOCK>& blocks = info.get_image(0).blocks;
            blocks.resize(c.blocks);
            PGMIO_M1_BLOCK& block0 = blocks[0];
            block0.word_count = c.block0_words;
            for (std::vector<uint32_t>* words : {&block0.data, &block0.mask, &block0.read_request, &block0.read_back})
                words->resize(c.block0_words);
            block0.data[1] = 0x0800;  // the bit alone; block 1024 keeps its erased partner bit
        }));
        ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
        EXPECT_EQ(m_algorithm->program(PGME_ALL_DEVICES), 1u);
        // The image's data keeps the bit.
        EXPECT_EQ(info().get_image(0).blocks[0].data[1], 0x0800u);
        m_algorithm->finalize();
        m_algorithm.reset();
        EXPECT_EQ(device_word(1), c.word1);
    }
}

}  // namespace

namespace {

// The unit's cells only clear: a block whose cells, after its pulse, differ
// from the words sent reads "not programmed", and the run names the block.
// (The second image's masks read nothing, so the check before programming
// finds no data in the way.)
TEST_F(PgmeMarrel1Unit, ABlockWhoseCellsCantTakeItsWordsIsNotProgrammed)
{
    const auto first_block = [](PGMIO_PCF_INFO& info, uint32_t data, uint32_t mask) {
        std::vector<PGMIO_M1_BLOCK>& blocks = info.get_image(0).blocks;
        blocks.resize(1);
        blocks[0].data.assign(blocks[0].word_count, data);
        blocks[0].mask.assign(blocks[0].word_count, mask);
    };
    ASSERT_NO_FATAL_FAILURE(socket(0x15, [&](PGMIO_PCF_INFO& info) { first_block(info, 0x0000, 0xFFFF); }));
    ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
    ASSERT_EQ(m_algorithm->program(PGME_ALL_DEVICES), 1u);
    m_algorithm->finalize();
    ASSERT_EQ(device_word(0), 0u);

    first_block(info(), 0xFFFF, 0x0000);
    m_algorithm = std::make_unique<PGME_MARREL1_ALGORITHM>(&m_engine, &m_chain, m_vji);
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
    EXPECT_EQ(m_algorithm->program(PGME_ALL_DEVICES), 0u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Device 1 reported status 0x0 after programming block 0"});
    EXPECT_EQ(device_word(0), 0u);
}

}  // namespace
