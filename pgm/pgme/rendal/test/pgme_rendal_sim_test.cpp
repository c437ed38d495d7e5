// The Rendal algorithm in process over simulated boards: an erase whose
// instruction failed still gives the device its time, a failing wait at
// ISP entry, a segment on the wrong word line, and end on a cable that
// keeps the devices open.
#include "pgme_rendal_algorithm.h"
#include "../../test/pgme_sim_fixture.h"

#include "genutil.h"
#include "messaging.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The algorithm with instructions or waits that fail on request.
class TESTED : public PGME_RENDAL_ALGORITHM
{
public:
    using PGME_RENDAL_ALGORITHM::PGME_RENDAL_ALGORITHM;
    bool load_instruction(PGM_INSTR_NAME name, unsigned mode, unsigned* captured) override
    {
        if (name == failing_instruction)
            return false;
        return PGME_RENDAL_ALGORITHM::load_instruction(name, mode, captured);
    }
    VJI_ERROR delay(unsigned microseconds) override
    {
        if (microseconds == failing_delay)
            return VJI_ERROR(1);
        return PGME_RENDAL_ALGORITHM::delay(microseconds);
    }
    unsigned cable_features() const override { return features; }
    PGM_INSTR_NAME failing_instruction = PGM_INSTR_NAME(1023);
    unsigned features = 0;
    unsigned failing_delay = 0;
};

const char* const BOARD = R"({"name": "rendal_one", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
    "devices": [{"name": "ZB7128AE", "model": "rendal", "n_col": 32, "n_gia": 8, "n_addr": 16,
                 "silicon_id": "ZB7128AE", "silicon_code": "0x07128AE1"}]})";

class PgmeRendalSim : public PGME_SIM_FIXTURE
{
protected:
    void TearDown() override
    {
        m_algorithm.reset();
        m_scan.reset();
        PGME_SIM_FIXTURE::TearDown();
    }
    // The one-device board, a file for the device and the algorithm.
    void one_device(unsigned mask)
    {
        use_board(BOARD);
        ASSERT_TRUE(m_engine.set_hardware(51));
        make_chain({"ZB7128AE"}, 0);
        const std::string file = (m_dir / "r.pof").string();
        const ZENTREL_PROGRAM_RUN made =
            zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZB7128AE", "--seed", "3", "-o",
                                    file});
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[0], true, &file, true, PGMIO_PS_X1, false,
                                                            false));
        m_chain[0]->set_operation_mask(mask);
        m_scan = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm = std::make_unique<TESTED>(&m_engine, m_scan.get(), m_engine.get_chain_id());
    }
    bool identified()
    {
        return m_algorithm->init(0) && m_algorithm->read_silicon_id(0) == 1;
    }
    std::string shown(const std::string& what)
    {
        vji_test_reset();
        const std::string text =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", (m_dir / "board.json").string(), "1"}).out;
        const size_t at = text.find("\n  " + what + " ");
        if (at == std::string::npos)
            return "";
        const size_t from = text.find_first_not_of(' ', at + what.size() + 3);
        return text.substr(from, text.find('\n', from) - from);
    }

    std::unique_ptr<PGME_JTAG_CHAIN> m_scan;
    std::unique_ptr<TESTED> m_algorithm;
};

TEST_F(PgmeRendalSim, AnEraseWhoseInstructionFailedStillWaitsItsTime)
{
    one_device(PGM_OP_PROGRAM);
    ASSERT_TRUE(identified());
    EXPECT_EQ(m_algorithm->erase_time(), 10u);
    m_algorithm->failing_instruction = PGM_INSTR_ERASE;
    const uint64_t before = gen_get_tick_count_us();
    EXPECT_FALSE(m_algorithm->erase(0));
    EXPECT_GE(gen_get_tick_count_us() - before, 10000u);
    EXPECT_NE(m_algorithm->get_open_id(0), nullptr) << "erase closes nothing";
    m_algorithm->unlock(true);
}

TEST_F(PgmeRendalSim, AFailingWaitAtIspEntryClosesTheDevices)
{
    one_device(PGM_OP_PROGRAM);
    m_algorithm->failing_delay = 1000;
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_algorithm->init(0));
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Programming error: Unable to delay");
    EXPECT_EQ(m_algorithm->get_open_id(0), nullptr);
}

TEST_F(PgmeRendalSim, ASegmentOnTheWrongWordLineIsAnInternalError)
{
    struct ROW
    {
        const char* text;
        bool done_column;
    };
    for (const ROW& row : {ROW{"wrong security word line", false}, ROW{"wrong program done column", true}})
    {
        SCOPED_TRACE(row.text);
        one_device(PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_SECURITY);
        // Verify reads the done column once the data rows compare equal.
        ASSERT_TRUE(identified() && m_algorithm->erase(0) && m_algorithm->program(0) == 1);
        PGME_RENDAL_IMAGE& image = *m_algorithm->description(0).selected_image();
        (row.done_column ? image.done_segments : image.security_segments)[0].word_line = 3;
        MSG_CAPTURE capture;
        const bool finished = msg_run_guarded([&] {
            if (row.done_column)
                m_algorithm->verify(0);
            else
                m_algorithm->secure(0);
        });
        EXPECT_FALSE(finished);
        bool reported = false;
        for (const MSG_CAPTURED& message : capture.of_kind(MSG_KIND_INTERNAL_ERROR))
            reported = reported || message.text == row.text;
        EXPECT_TRUE(reported);
        m_algorithm->unlock(true);
        TearDown();
        SetUp();
    }
}

// A stop of the user ends program after its first word line with a
// failure; the devices are closed and nothing counts as programmed.
TEST_F(PgmeRendalSim, AStopEndsProgramAndClosesTheDevices)
{
    one_device(PGM_OP_PROGRAM);
    ASSERT_TRUE(identified() && m_algorithm->erase(0));
    m_engine.set_user_stop(true);
    EXPECT_EQ(m_algorithm->program(0), 0u);
    m_engine.set_user_stop(false);
    EXPECT_FALSE(m_algorithm->programmed());
    EXPECT_EQ(m_algorithm->get_open_id(0), nullptr);
    EXPECT_EQ(m_algorithm->last_word_line(), 2) << "word line 2 was programmed, the loop ended there";
}

// A cable that keeps the devices open (feature 0x400): end locks the
// device still open from the last operation and programs its done column.
TEST_F(PgmeRendalSim, EndUsesTheDevicesACableKeptOpen)
{
    one_device(PGM_OP_PROGRAM);
    m_algorithm->features = 0x400;
    ASSERT_TRUE(m_algorithm->init(0));
    ASSERT_EQ(m_algorithm->read_silicon_id(0), 1u);
    ASSERT_TRUE(m_algorithm->erase(0));
    ASSERT_EQ(m_algorithm->program(0), 1u);
    ASSERT_NE(m_algorithm->get_open_id(0), nullptr) << "the step leaves the device open";
    EXPECT_TRUE(m_algorithm->end(PGME_ALL_DEVICES));
    EXPECT_EQ(m_algorithm->get_open_id(0), nullptr);
    EXPECT_EQ(shown("done column"), "80 of 80 programmed");
}

}  // namespace
