// The PR algorithm's helpers against the simulated PR controller on the
// virtual clock: the information word and its polls, the reset, the waits,
// the error check, the bit-stream tests and the selection of positions.
// What reached the controller is read from its region of the board's state
// (SIM_PR_NODE::KEPT).
#include "pgme_pr_algorithm.h"
#include "pgme_pr_streams.h"
#include "../../test/pgme_sim_fixture.h"

#include "genutil.h"
#include "messaging.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The controller's kept words (SIM_PR_NODE::KEPT) that the tests read.
enum KEPT
{
    // An index of a 32-bit word, not a byte offset. kept() adds the start of the words itself, so
    // RESETS is read at byte 64 + 4 * 1 = 68 and INSTRUCTIONS at byte 120.
    RESETS = 1,
    READS = 3,
    INSTRUCTIONS = 14
};

// Tests call open() themselves, once per case in the table-driven ones, so each case starts with
// fresh controller state, a new algorithm and an empty capture. Each open() first ends what the
// last one left.
class PgmePrHelpers : public PGME_SIM_FIXTURE
{
protected:
    // A board whose FPGA hub holds this node, the chain of its one device
    // with a PR image, and the algorithm initialised on it (the one before
    // ended).
    void open(const std::string& node, unsigned jtag_clock = 24000000)
    {
        // Comes first because ending the old algorithm still needs its node and its scan chain.
        // The lines below reset the test doubles, delete the board's state and replace m_scan.
        end_algorithm();
        sld_test_reset();
        vji_test_reset();
        // Without this the controller's counters would carry over from the case before.
        // ResetTriesUpToEightTimes compares the kept count itself, not a difference, and depends
        // on it.
        std::filesystem::remove_all(m_dir / "state/prtest");
        use_board(pr_board(node, false, jtag_clock));
        // ASSERT_ macros return from the function they stand in, without a value, so open() has to
        // stay void.
        ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
        make_chain({"ZN1F40"}, 0);
        // The file name and the mask together make the element one that the algorithm selects. The
        // selection test at the end shows both conditions.
        m_chain[0]->set_pr_filename((m_dir / "region.rbf").string());
        m_chain[0]->set_pr_operation_mask(PGM_OP_PROGRAM);
        // The algorithm gets a bare pointer to this object, so m_scan must outlive m_pr. Replacing
        // it here is possible only because end_algorithm() has already destroyed the old m_pr.
        m_scan = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_pr = std::make_unique<PGME_PR_ALGORITHM>(&m_engine, m_scan.get(), m_engine.get_chain_id(),
                                                   m_engine.get_vji_pid());
        // Debug messages are captured too, since the listing of the information word is posted as
        // debug. The capture is emptied after init, so that a test sees only the messages of its
        // own calls.
        m_capture = std::make_unique<MSG_CAPTURE>(MSG_CAPTURE::WITH_DEBUG);
        ASSERT_TRUE(m_pr->init(0));
        m_capture->clear();
    }
    void end_algorithm()
    {
        // On the first open() of a test, and in tests that never call open(), there is no
        // algorithm to end.
        if (m_pr)
            m_pr->end(0);
        // The capture is dropped last, so it is still in place while end() and the destructor run.
        m_pr.reset();
        m_capture.reset();
    }
    void TearDown() override
    {
        // Must run before the base class takes its part down, as the algorithm points to the
        // fixture's m_engine. The destructors of the members below would come only after TearDown.
        end_algorithm();
        PGME_SIM_FIXTURE::TearDown();
    }
    // Reads one counter from the state file of the first device's hub node 1. Only scans that
    // reached the controller are counted there, so tests flush the node before reading a count
    // that depends on queued scans.
    uint32_t kept(unsigned word) const
    {
        std::ifstream in(m_dir / "state/prtest/d0-ZN1F40.hub.node1.bin", std::ios::binary);
        const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t value = 0;
        // The file must hold the whole word: INSTRUCTIONS needs 64 + 4 * 15 = 124 bytes. A missing
        // or shorter file gives 0 instead of failing, which reads like a counter that never moved.
        if (data.size() >= 64 + 4 * (word + 1))
            std::memcpy(&value, data.data() + 64 + 4 * word, 4);
        return value;
    }
    // Matches any part of a message, so a test can give just the telling words, but the kind must
    // be the same.
    bool posted(MSG_KIND kind, const std::string& text) const
    {
        for (const std::string& posted : m_capture->texts(kind))
            if (posted.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The order matters: members are destroyed from the last to the first, so m_pr goes before the
    // m_scan it points to.
    std::unique_ptr<PGME_JTAG_CHAIN> m_scan;
    std::unique_ptr<PGME_PR_ALGORITHM> m_pr;
    std::unique_ptr<MSG_CAPTURE> m_capture;
};

const char* const access_timeout =
    "Partial Reconfiguration status: Can't access the Partial Reconfiguration ipmodule in JTAG debug mode";

// Ready for data is exactly 56 in the low six bits; anything else is polled,
// 5,000 idle clocks apart, until more than 10 s of virtual time passed (the
// cable runs at 100 kHz here, so that is some 200 polls).
TEST_F(PgmePrHelpers, InformationWordWaitsForReady)
{
    // 0x2038 and 0x78 are ready because only the low six bits count: 0x78 & 0x3F = 0x38. 0x3C has
    // bit 2 as well, and 0x18 lacks bit 5, so neither is exactly 56.
    const struct
    {
        unsigned info;
        bool ready;
    } cases[] = {{0x38, true}, {0x3C, false}, {0x2038, true}, {0x78, true}, {0x18, false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.info);
        // At 100 kHz, 5,000 idle clocks take 50 ms, and 10 s pass in 200 polls. At the default 24
        // MHz the same wait would need about 48,000.
        open(R"({"kind": "pr", "info": )" + std::to_string(test.info) + "}", 100000);
        const unsigned long start = gen_get_tick_count();
        // Taken as a baseline because open() has already run init on this node, and only the reads
        // of the call below are to be counted.
        const uint32_t reads = kept(READS);
        unsigned info = 0;
        EXPECT_EQ(m_pr->get_pr_info(m_pr->node(), info, true), test.ready);
        // The word is handed back in the failing cases too, so a caller can see what the
        // controller showed at the time-out.
        EXPECT_EQ(info, test.info);
        const unsigned long elapsed = gen_get_tick_count() - start;
        if (test.ready)
            EXPECT_EQ(kept(READS) - reads, 1u);
        else
            EXPECT_GT(elapsed, 10000u);
        // Holds for both outcomes. The 3 s above the limit leave room for the scans themselves and
        // for the last poll, which may start just before 10 s are over.
        EXPECT_LT(elapsed, 13000u);
        EXPECT_EQ(posted(MSG_KIND_ERROR, access_timeout), !test.ready);
    }
}

// Version 1 has a 15-bit word: bits 15 and 16 are not read, and
// decompression never counts as enabled.
TEST_F(PgmePrHelpers, VersionOneReadsFifteenBits)
{
    // The controller always holds 0x1F838. Reading 15 bits keeps 0x1F838 & 0x7FFF = 0x7838, which
    // drops 0x18000, that is bits 15 and 16.
    const struct
    {
        unsigned version;
        unsigned bits;
        unsigned info;
        bool decompression;
    } cases[] = {{1, 15, 0x7838, false}, {2, 17, 0x1F838, true}, {3, 17, 0x1F838, true}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.version);
        open(R"({"kind": "pr", "info": "0x1F838", "version": )" + std::to_string(test.version) + "}");
        EXPECT_EQ(m_pr->ip_version(), test.version);
        EXPECT_EQ(m_pr->get_num_info_bits(), test.bits);
        unsigned info = 0;
        ASSERT_TRUE(m_pr->get_pr_info(m_pr->node(), info, false));
        EXPECT_EQ(info, test.info);
        EXPECT_EQ(m_pr->enhanced_decompression_is_enabled(info), test.decompression);
        // Here the full word is passed by hand, with bit 15 set. Version 1 must still answer
        // false, so the version decides and not merely the bit that was never read.
        EXPECT_EQ(m_pr->enhanced_decompression_is_enabled(0x1F838), test.decompression);
    }
}

// The debug listing names every bit of the word.
TEST_F(PgmePrHelpers, InformationWordDebugListing)
{
    // 0x11005 has bits 0, 2, 12 and 16 set, so both ends of the word and both values are covered.
    open(R"({"kind": "pr", "info": "0x11005"})");
    unsigned info = 0;
    // With false as the last argument the call does not wait for ready. The low six bits are 5
    // here, not 56, and it succeeds all the same.
    ASSERT_TRUE(m_pr->get_pr_info(m_pr->node(), info, false));
    std::vector<std::string> lines;
    for (const MSG_CAPTURED& message : m_capture->of_kind(MSG_KIND_DEBUG))
        lines.push_back(message.text);
    // One heading and 17 bits. Bit n stands in line n + 1, so bit 12 is lines[13] and bit 16 is
    // lines[17].
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "---- PR IP INFO is 0x00011005 ----");
    EXPECT_EQ(lines[1], "PR IP INFO - CRC_ERROR : 1");
    EXPECT_EQ(lines[2], "PR IP INFO - PR_ERROR : 0");
    EXPECT_EQ(lines[3], "PR IP INFO - PR_DONE : 1");
    EXPECT_EQ(lines[13], "PR IP INFO - PR_DONE_REG : 1");
    EXPECT_EQ(lines[17], "PR IP INFO - INFO_FIFO_IS_EMPTY : 1");
}

TEST_F(PgmePrHelpers, RepeatedInstructionScansOnce)
{
    open(R"({"kind": "pr"})");
    // Loads an instruction other than the one for reading the information word, so that the first
    // read below has to change it.
    ASSERT_TRUE(m_pr->shift_ip_instruction(m_pr->node(), PGME_PR_ALGORITHM::PR_IP_DATA));
    ASSERT_EQ(sld_node_flush(m_pr->node()), SLD_NO_ERROR);  // scans are queued until then
    const uint32_t before = kept(INSTRUCTIONS);
    unsigned info = 0;
    ASSERT_TRUE(m_pr->get_pr_info(m_pr->node(), info, false));
    ASSERT_TRUE(m_pr->get_pr_info(m_pr->node(), info, false));
    // The first read shifts instruction 7. The second finds it already loaded and scans only the
    // data, so two reads cost one instruction.
    EXPECT_EQ(kept(INSTRUCTIONS) - before, 1u);
    EXPECT_EQ(m_pr->last_ip_instruction(), 7u);
}

// The node access with its idle cycle, and the node wait, whose errors are
// reported.
TEST_F(PgmePrHelpers, NodeAccessAndDelay)
{
    open(R"({"kind": "pr", "info": "0x1A040"})");
    // A value that cannot pass by chance: 99 & 0xF is 3, so the check for 7 fails if nothing was
    // captured.
    unsigned captured = 99;
    EXPECT_EQ(m_pr->pr_node_access_ir(m_pr->node(), 7, &captured, 0), SLD_NO_ERROR);
    unsigned char read[4] = {};
    EXPECT_EQ(m_pr->pr_node_access_dr(m_pr->node(), 17, nullptr, read, 0), SLD_NO_ERROR);
    // The captured values are filled in only by the flush, so captured and read must stay alive
    // and unread until here.
    ASSERT_EQ(sld_node_flush(m_pr->node()), SLD_NO_ERROR);
    EXPECT_EQ(captured & 0xF, 7u);  // the controller shows its instruction
    // The 17 bits arrive least significant byte first: 0x40, 0xA0, 0x01 make 0x1A040.
    EXPECT_EQ(unsigned(read[0]) | unsigned(read[1]) << 8 | unsigned(read[2]) << 16, 0x1A040u);
    EXPECT_TRUE(m_pr->sld_delay(m_pr->node(), 100));
    // Checked before the failing call below, which puts an error into the same capture.
    EXPECT_TRUE(m_capture->texts(MSG_KIND_ERROR).empty());
    // Node 0 is no open node. The error must come out both as false and as a message, with its
    // number, as code 3 has no text of its own.
    EXPECT_FALSE(m_pr->sld_delay(0, 100));
    EXPECT_TRUE(posted(MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code 3"));
}

TEST_F(PgmePrHelpers, ResetTriesUpToEightTimes)
{
    const char* reset_text = "Can't reset the PR ipmodule. This issue occured because the design was corrupted";
    // A controller that thaws at the third reset takes three tries. One that needs nine is given
    // up after eight. Where the reset never completes, none is counted, so the expected number is
    // 0 although the call fails.
    const struct
    {
        const char* node;
        bool result;
        unsigned resets;
    } cases[] = {{R"({"kind": "pr"})", true, 1},
                 {R"({"kind": "pr", "frozen_until_reset": 3})", true, 3},
                 {R"({"kind": "pr", "frozen_until_reset": 9})", false, 8},
                 {R"({"kind": "pr", "reset_never_completes": 1})", false, 0}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.node);
        open(test.node);
        EXPECT_EQ(m_pr->reset_pr_ip(m_pr->node()), test.result);
        EXPECT_EQ(kept(RESETS), test.resets);
        EXPECT_EQ(posted(MSG_KIND_ERROR, reset_text), !test.result);
    }
}

TEST_F(PgmePrHelpers, UserStopEndsTheResetQuietly)
{
    open(R"({"kind": "pr", "reset_never_completes": 1})");
    // Set only after open(), so that it meets the reset and not init. This board makes the reset
    // fail with an error in the test above; the stop must turn that into a plain false.
    m_engine.set_user_stop(true);
    EXPECT_FALSE(m_pr->reset_pr_ip(m_pr->node()));
    // Cleared before TearDown, which still calls end() on the algorithm with this engine.
    m_engine.set_user_stop(false);
    EXPECT_TRUE(m_capture->texts(MSG_KIND_ERROR).empty());
}

// The waits poll 100 times, 1,000 idle clocks apart.
TEST_F(PgmePrHelpers, WaitsTimeOutAfterAHundredPolls)
{
    // With 5, five polls find the FIFO filled and the sixth finds it empty, hence 6 reads. With
    // 1000 the limit of 100 comes first. The last case sets only bit 12, PR_DONE_REG, which ends
    // the PR_DONE wait at its first read.
    const struct
    {
        const char* node;
        bool fifo;  // else PR_DONE
        bool result;
        unsigned reads;
        const char* text;
    } cases[] = {
        {R"({"kind": "pr", "fifo_empty_after_polls": 5})", true, true, 6, nullptr},
        {R"({"kind": "pr", "fifo_empty_after_polls": 1000})", true, false, 100,
         "Partial Reconfiguration status: Timed out waiting for fifo to be empty."},
        {R"({"kind": "pr"})", false, false, 100, "Partial Reconfiguration status: Timed out waiting for PR_DONE."},
        {R"({"kind": "pr", "info": "0x1000"})", false, true, 1, nullptr},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.node);
        open(test.node);
        // The scripted polls count from the request.
        ASSERT_TRUE(m_pr->shift_ip_instruction(m_pr->node(), PGME_PR_ALGORITHM::PR_IP_REQUEST));
        // The request must have reached the controller before the baseline is taken, or its
        // scripted polls would not start with the first counted read.
        ASSERT_EQ(sld_node_flush(m_pr->node()), SLD_NO_ERROR);
        const uint32_t reads = kept(READS);
        EXPECT_EQ(test.fifo ? m_pr->wait_until_fifo_is_empty() : m_pr->wait_until_pr_is_done(), test.result);
        EXPECT_EQ(kept(READS) - reads, test.reads);
        if (test.text != nullptr)
        {
            EXPECT_TRUE(posted(MSG_KIND_ERROR, test.text));
        }
        else
            EXPECT_TRUE(m_capture->texts(MSG_KIND_ERROR).empty());
    }
}

TEST_F(PgmePrHelpers, ErrorCheckReloadsTheDataInstruction)
{
    // Each error bit is tried alone: 0x0400, 0x0800 and 0x4000. The last word is ready and has
    // PR_DONE_REG set, which must not count as an error.
    const struct
    {
        unsigned info;
        bool error;
    } cases[] = {{0x0400, true}, {0x0800, true}, {0x4000, true}, {0x1038, false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.info);
        open(R"({"kind": "pr", "info": )" + std::to_string(test.info) + "}");
        ASSERT_TRUE(m_pr->shift_ip_instruction(m_pr->node(), PGME_PR_ALGORITHM::PR_IP_DATA));
        ASSERT_EQ(sld_node_flush(m_pr->node()), SLD_NO_ERROR);
        const uint32_t before = kept(INSTRUCTIONS);
        // Starts as the opposite of what is expected, so the check fails if the call leaves it
        // untouched. The return value only tells whether the check itself worked; the finding
        // comes back through this argument.
        bool error = !test.error;
        EXPECT_TRUE(m_pr->error_detection_during_pr(m_pr->node(), error));
        // The reloaded instruction may still be queued, and the count below would miss it.
        ASSERT_EQ(sld_node_flush(m_pr->node()), SLD_NO_ERROR);
        EXPECT_EQ(error, test.error);
        EXPECT_EQ(m_pr->last_ip_instruction(), 5u);
        // Reading the information word replaces the data instruction. Unless 5 is loaded again,
        // the stream words that follow would not go to the data register.
        EXPECT_EQ(kept(INSTRUCTIONS) - before, 2u);  // 7, then 5 again
    }
}

TEST_F(PgmePrHelpers, DebugHubErrorsAreReported)
{
    // This test opens no board, so m_capture is null and it needs a capture of its own.
    MSG_CAPTURE capture;
    // Code 0 is success and posts nothing. Codes without a text of their own, like 42, get the
    // general message with the number in it.
    const struct
    {
        SLD_ERROR code;
        const char* text;
    } cases[] = {{0, nullptr},
                 {1, "Unknown hardware detected"},
                 {11, "Device chain in use"},
                 {42, "Unexpected error in JTAG server -- error code 42"}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.code);
        capture.clear();
        PGME_PR_ALGORITHM::decode_sld_error(test.code);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        if (test.text == nullptr)
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(errors, std::vector<std::string>{test.text});
    }
}

// Settled here: without the cable's hardware name init fails and opens
// nothing.
TEST_F(PgmePrHelpers, InitFailsWithoutTheHardwareName)
{
    // The set-up of open() is repeated by hand because open() itself asserts that init succeeds.
    use_board(pr_board(R"({"kind": "pr"})", false));
    ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
    make_chain({"ZN1F40"}, 0);
    m_chain[0]->set_pr_filename("region.rbf");
    m_chain[0]->set_pr_operation_mask(PGM_OP_PROGRAM);
    PGME_JTAG_CHAIN scan(m_chain);
    MSG_CAPTURE capture;
    // Everything but the last argument is as in open(). The wrong value there stands in place of
    // get_vji_pid(), so the hardware name cannot be fetched.
    PGME_PR_ALGORITHM pr(&m_engine, &scan, m_engine.get_chain_id(), 0xBAD);
    EXPECT_FALSE(pr.init(0));
    EXPECT_EQ(pr.node(), 0);
    EXPECT_FALSE(pr.ip_found());
    EXPECT_FALSE(capture.texts(MSG_KIND_ERROR).empty());
    // After a failed init there is nothing to close, and end() reports false instead of acting on
    // node 0.
    EXPECT_FALSE(pr.end(0));
}

// ------------------------------------------------------------ without a board

TEST(PgmePrStream, HeaderFields)
{
    // Both words are compared as a whole. 0x0201 in the first fails, and so does 0x0002 in the
    // second, even with a matching first word. The last case has 0x0200 in the wrong place.
    const struct
    {
        uint16_t first, second;
        bool enhanced, double_pr;
    } cases[] = {{0x0200, 0x0001, true, true},
                 {0x0200, 0x0000, true, false},
                 {0x0200, 0x0002, false, false},
                 {0x0201, 0x0001, false, false},
                 {0x0000, 0x0200, false, false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.first * 65536 + test.second);
        const std::vector<uint8_t> data = pr_bytes({test.first, test.second});
        EXPECT_EQ(PGME_PR_ALGORITHM::bitstream_is_enhanced_compressed(data.data()), test.enhanced);
        EXPECT_EQ(PGME_PR_ALGORITHM::enhanced_compressed_bitstream_requires_double_pr(data.data()), test.double_pr);
    }
    // Fields at any bit offset, least significant bit first.
    const std::vector<uint8_t> data = {0x34, 0x12, 0xCD, 0xAB};
    EXPECT_EQ(PGME_PR_ALGORITHM::extract_bit_info(0, data.data(), 16), 0x1234u);
    // The four bytes form 0xABCD1234. Shifted right by 4 that is 0x0ABCD123, whose low 16 bits are
    // 0xD123, so the field spans three bytes.
    EXPECT_EQ(PGME_PR_ALGORITHM::extract_bit_info(4, data.data(), 16), 0xD123u);
    EXPECT_EQ(PGME_PR_ALGORITHM::extract_bit_info(16, data.data(), 8), 0xABCDu);
    EXPECT_EQ(PGME_PR_ALGORITHM::extract_bit_info(0, nullptr, 16), 0u);
}

TEST(PgmePrStream, SizesRoundUpToWholeWords)
{
    // Words have 16 bits and the byte count follows from the words: 33 bits need 3 words and so 6
    // bytes, not 5. Likewise 24 bits give 4 bytes, not 3.
    const struct
    {
        uint64_t bits;
        unsigned bytes, words;
    } cases[] = {{33, 6, 3}, {32, 4, 2}, {8, 2, 1}, {24, 4, 2}, {16, 2, 1}, {8388608, 1048576, 524288}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.bits);
        unsigned bytes = 0, words = 0;
        PGME_PR_ALGORITHM::stream_size(test.bits, bytes, words);
        EXPECT_EQ(bytes, test.bytes);
        EXPECT_EQ(words, test.words);
    }
}

// For calls that need no hardware: the chain is empty, the cable arguments are null and 0, and
// init is never called.
class PgmePrAlgorithm : public testing::Test
{
protected:
    // Members are built in the order of their declaration, so m_engine, m_chain and m_scan exist
    // before m_pr takes their addresses. Moving a declaration below would break that.
    PgmePrAlgorithm() : m_scan(m_chain), m_pr(&m_engine, &m_scan, nullptr, 0) {}

    PGME_PROGRAMMER m_engine;
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
    PGME_JTAG_CHAIN m_scan;
    PGME_PR_ALGORITHM m_pr;
};

TEST_F(PgmePrAlgorithm, DoublePrCycleCheck)
{
    // A plain instruction takes 14 words and a compressed one 7, so the last places where they fit
    // are 86 and 93. At 87 one word is cut off and the instruction no longer counts.
    const size_t n = 100;
    const struct
    {
        const char* name;
        PR_WORDS words;
        bool result;
        // The position of the first instruction found, set even when the result is false: three at
        // 10, 40 and 70 give 10. The flag beside it is true as soon as one of them is compressed,
        // even if the first is plain.
        unsigned pr_done_word;
        bool compressed;
    } cases[] = {
        {"none", pr_filler(n), false, 0, false},
        {"one plain", pr_with(pr_filler(n), pr_plain_done, {30}), false, 30, false},
        {"two plain", pr_with(pr_filler(n), pr_plain_done, {30, 60}), true, 30, false},
        {"three plain", pr_with(pr_filler(n), pr_plain_done, {10, 40, 70}), false, 10, false},
        {"two plain at both ends", pr_with(pr_filler(n), pr_plain_done, {0, n - 14}), true, 0, false},
        {"plain cut by the end", pr_with(pr_filler(n), pr_plain_done, {0, n - 13}), false, 0, false},
        {"two compressed at both ends", pr_with(pr_filler(n), pr_compressed_done, {0, n - 7}), true, 0, true},
        {"plain then compressed", pr_with(pr_with(pr_filler(n), pr_plain_done, {20}), pr_compressed_done, {50}), true,
         20, true},
        {"three compressed", pr_with(pr_filler(n), pr_compressed_done, {5, 30, 60}), false, 5, true},
    };
    MSG_CAPTURE capture;
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        capture.clear();
        const std::vector<uint8_t> data = pr_bytes(test.words);
        // Both outputs start with values that no case expects, so a call that does not write them
        // is noticed.
        unsigned word = 99;
        bool compressed = !test.compressed;
        EXPECT_EQ(m_pr.check_bitstream_for_double_pr_cycle(data.data(), unsigned(test.words.size()), word, compressed),
                  test.result);
        EXPECT_EQ(word, test.pr_done_word);
        EXPECT_EQ(compressed, test.compressed);
        const std::vector<std::string> info = capture.texts(MSG_KIND_INFO);
        EXPECT_EQ(info.size(), test.result ? 1u : 0u);
        if (test.result)
        {
            EXPECT_EQ(info[0], "Partial Reconfiguration status: Found 2 PR_DONE instructions in the specified bitstream");
        }
    }
    // Without data both outputs must still be cleared, not left at these starting values.
    unsigned word = 7;
    bool compressed = true;
    EXPECT_FALSE(m_pr.check_bitstream_for_double_pr_cycle(nullptr, 10, word, compressed));
    EXPECT_EQ(word, 0u);
    EXPECT_FALSE(compressed);
}

TEST_F(PgmePrAlgorithm, SuccessIsDecidedInOrder)
{
    // The first matching row decides: 0x4000 before 0x0400, then 0x0800, and only then 0x1000. The
    // first status has all four bits set and reports just the incompatible stream, so an error
    // always outweighs PR_DONE. 0x0040 has neither an error nor PR_DONE.
    const struct
    {
        unsigned status;
        bool result;
        MSG_KIND kind;
        const char* text;
    } cases[] = {
        {0x5C00 | 0x1000, false, MSG_KIND_ERROR, "Detected incompatible PR bitstream during operation"},
        {0x0C00 | 0x1000, false, MSG_KIND_ERROR, "Detected CRC_ERROR goes high during operation"},
        {0x0800 | 0x1000, false, MSG_KIND_ERROR, "Detected PR_ERROR goes high during operation"},
        {0x1000, true, MSG_KIND_INFO, "Detected PR_DONE goes high during operation"},
        {0x0040, false, MSG_KIND_ERROR, "PR_DONE did not go high at the end of the PR operation"},
    };
    MSG_CAPTURE capture;
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.status);
        capture.clear();
        EXPECT_EQ(m_pr.pr_is_successful(test.status), test.result);
        const std::vector<MSG_CAPTURED> messages = capture.messages();
        // Exactly one message, so a status with several error bits is not reported several times.
        // The assertion also guards the access to messages[0].
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, test.kind);
        EXPECT_EQ(messages[0].text, std::string("Partial Reconfiguration status: ") + test.text);
    }
}

// Elements the outside library handled stay out of the PR positions; the
// mask must equal the element's PR mask.
TEST(PgmePrSelection, ActivePositions)
{
    // Owns the elements, while chain holds bare pointers to them. It is declared first and so
    // outlives the chain and the algorithm that use them.
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    auto add = [&](const std::string& file, uint32_t mask, bool unified, bool found) {
        owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(nullptr));
        // The chain's size before the element is added, so position and index agree.
        owned.back()->set_position(uint32_t(chain.size()));
        owned.back()->set_pr_filename(file);
        owned.back()->set_pr_operation_mask(mask);
        owned.back()->handled_by_unified = unified;
        owned.back()->pr_ip_found = found;
        chain.push_back(owned.back().get());
    };
    add("a.rbf", PGM_OP_PROGRAM, false, false);
    add("b.rbf", PGM_OP_PROGRAM, true, false);  // the library's
    add("", PGM_OP_PROGRAM, false, true);       // controller found, no file
    add("", PGM_OP_PROGRAM, false, false);      // nothing to do
    add("e.rbf", PGM_OP_PROGRAM | PGM_OP_VERIFY, false, false);
    PGME_PROGRAMMER engine;
    PGME_JTAG_CHAIN scan(chain);
    PGME_PR_ALGORITHM pr(&engine, &scan, nullptr, 0);
    // Also rebuilds the list that get_active_pr_indices() returns, so it has to be called before
    // each look at the list. Element 4 is left out because its mask has the verify bit too and is
    // not equal.
    EXPECT_EQ(pr.n_active_pr(PGM_OP_PROGRAM), 2u);
    EXPECT_EQ(pr.get_active_pr_indices(), (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(pr.n_active_pr(PGM_OP_PROGRAM | PGM_OP_VERIFY), 1u);
    EXPECT_EQ(pr.get_active_pr_indices(), (std::vector<unsigned>{4}));

    // Selection: a PR file (or the flag) and a PR mask that shares a bit.
    EXPECT_TRUE(pr.select_devices(PGM_OP_PROGRAM, PGME_ALL_DEVICES));
    // Selection is wider than the PR positions above: element 1 is in although the library handled
    // it, and element 4 because its mask shares the program bit. Element 3 has neither a file nor
    // the flag and stays out.
    std::vector<unsigned> active;
    for (unsigned i = 0; i < chain.size(); ++i)
        if (pr.get_op_mask()[i].active)
            active.push_back(i);
    EXPECT_EQ(active, (std::vector<unsigned>{0, 1, 2, 4}));
    EXPECT_EQ(pr.get_n_active(), 4u);
    // The second argument is a position in the chain. Element 4 allows verify, while element 0 in
    // the next call has only the program bit, so nothing is selected there.
    EXPECT_TRUE(pr.select_devices(PGM_OP_VERIFY, 4));
    EXPECT_FALSE(pr.select_devices(PGM_OP_VERIFY, 0));
    // The failed selection must also have cleared the one before it, which had made element 4
    // active.
    EXPECT_FALSE(pr.get_op_mask()[4].active);
}

}  // namespace
