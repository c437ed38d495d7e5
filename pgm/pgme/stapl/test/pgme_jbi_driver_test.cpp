// The STAPL file driver: the initialisation lists it builds (the cable's
// clock, the operation mask, the element's options), its messages for a
// run's outcome, a stop, and the progress estimate it keeps in the engine
// between runs of one action, played through engage.
#include "pgme_jbi_test_player.h"
#include "pgme_stapl_assembler.h"

#include "messaging.h"
#include "pgme_programmer.h"

#include <algorithm>
#include <fstream>

namespace {

class PgmeJbiDriver : public PGME_JBI_FIXTURE
{
protected:
    void clocked_board(unsigned hz)
    {
        use_board(R"({"name": "stapl_clock", "cable": {"name": "ByteLancer II", "port": "USB-0", "id": 1,
            "jtag_clock": )" + std::to_string(hz) + R"(, "clocks": [)" + std::to_string(hz) + R"(]},
            "devices": [{"name": "ZC2B", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6}]})");
        ASSERT_TRUE(m_engine.set_hardware(1));
    }
    // The entries of the list set to 1.
    std::vector<std::string> set_entries(int action, unsigned mask, const PGM_CHAIN_ELEMENT& element) const
    {
        const char* list[PGME_JBI::INIT_LIST_ENTRIES];
        m_driver.make_jam_init_list(list, action, mask, &element);
        std::vector<std::string> on;
        for (int i = 0; i < 16; ++i)
            if (std::string(list[i]).back() == '1')
                on.emplace_back(list[i]);
        EXPECT_EQ(list[16], nullptr);
        return on;
    }
    // A chain of one element playing the assembled program.
    void stapl_element(const std::string& text, unsigned mask)
    {
        const std::vector<uint8_t> image = pgme_stapl_assemble(text);
        const std::string path = (m_dir / "program.jbc").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
        m_owned.clear();
        m_owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(nullptr));
        m_owned[0]->set_filename(path);
        ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(m_owned[0].get(), PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE));
        m_owned[0]->set_operation_mask(mask);
        m_chain = {m_owned[0].get()};
    }
};

TEST_F(PgmeJbiDriver, TheListFollowsTheActionTheMaskAndTheOptions)
{
    PGM_CHAIN_ELEMENT element(nullptr);
    using LIST = std::vector<std::string>;
    const LIST program = {"DO_ERASE=1", "DO_PROGRAM=1", "DO_READ_USERCODE=1", "DO_READ_UES=1"};
    struct ROW
    {
        const char* what;
        unsigned hz;
        int action;
        unsigned mask;
        LIST on;
    };
    const ROW rows[] = {
        {"Program at 10 MHz", 10000000, JAM_ACTION_PROGRAM, PGM_OP_PROGRAM, program},
        {"Program above 10 MHz", 10000001, JAM_ACTION_PROGRAM, PGM_OP_PROGRAM,
         {"DO_ERASE=1", "DO_PROGRAM=1", "DO_READ_USERCODE=1", "DO_READ_UES=1", "DO_PFL_AT_HIGH_SPEED=1"}},
        {"Program with Blank-Check", 10000000, JAM_ACTION_PROGRAM, PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK,
         {"DO_ERASE=1", "DO_BLANKCHECK=1", "DO_PROGRAM=1", "DO_BLANK_CHECK=1", "DO_READ_USERCODE=1", "DO_READ_UES=1"}},
        {"Program, Verify, Security", 10000000, JAM_ACTION_PROGRAM,
         PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_SECURITY,
         {"DO_ERASE=1", "DO_PROGRAM=1", "DO_VERIFY=1", "DO_SECURE=1", "DO_SECURE_ALL=1", "DO_READ_USERCODE=1",
          "DO_READ_UES=1"}},
        {"Erase", 10000000, JAM_ACTION_ERASE, PGM_OP_ERASE, {"DO_ERASE=1"}},
        {"Read checksum above 10 MHz", 10000001, JAM_ACTION_READ_CHECKSUM, PGM_OP_READ_CHECKSUM,
         {"DO_PFL_AT_HIGH_SPEED=1"}},
        {"Configure", 10000000, JAM_ACTION_CONFIGURE, PGM_OP_PROGRAM, {"DO_CONFIGURE=1", "DO_READ_USERCODE=1"}},
    };
    for (const ROW& row : rows)
    {
        m_driver.end();
        clocked_board(row.hz);
        m_driver = PGME_JBI(&m_player, &m_engine);
        ASSERT_TRUE(m_driver.vji_init(m_engine.get_chain_id()));
        EXPECT_EQ(set_entries(row.action, row.mask, element), row.on) << row.what;
    }
    element.set_background_programming(true);
    element.set_halt_flag(true);
    element.set_flags(PGM_ELEMENT_FLAG_INIT_CONFIGURATION);
    EXPECT_EQ(set_entries(JAM_ACTION_CONFIGURE, PGM_OP_PROGRAM, element),
              (LIST{"DO_CONFIGURE=1", "DO_READ_USERCODE=1", "DO_REAL_TIME_ISP=1", "DO_HALT_ON_CHIP_CC=1"}));
    EXPECT_EQ(set_entries(JAM_ACTION_PROGRAM, PGM_OP_PROGRAM, element),
              (LIST{"DO_ERASE=1", "DO_PROGRAM=1", "DO_READ_USERCODE=1", "DO_READ_UES=1", "DO_INIT_CONFIGURATION=1",
                    "DO_REAL_TIME_ISP=1"}));
}

TEST_F(PgmeJbiDriver, EachOutcomeHasItsMessage)
{
    struct ROW
    {
        int status, exit;
        std::vector<std::string> errors;
    };
    const ROW rows[] = {
        {25, 0, {"Programming error: Unknown error"}},
        {11, 0, {"Programming error: Bounds error"}},
        {0, 4, {"Operation failed"}},
        {0, 1, {}},
        {0, 2, {"JTAG ID code specified in JEDEC STAPL Format File does not match any valid JTAG ID codes for "
                "device. Verify that the target device's location on the circuit board matches the device's "
                "location in the device chain."}},
        {0, 6, {"Can't verify device"}},
        {0, 9, {"Configuration failed"}},
    };
    for (const ROW& row : rows)
    {
        MSG_CAPTURE capture;
        PGME_JBI::report_jam_error(row.status, row.exit, 0);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), row.errors) << row.status << " " << row.exit;
    }
}

TEST_F(PgmeJbiDriver, AStoppedRunIsCancelled)
{
    stapl_element("version 1\naction PROGRAM P\nprocedure P\nLOOP:\n0x42 @LOOP\n", PGM_OP_PROGRAM);
    open();
    m_engine.set_user_stop(true);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_driver.jam_program_one_part(m_chain[0]));
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"Operation canceled"});
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    EXPECT_EQ(m_engine.get_stapl_history().previous_yield_count, 0);
}

unsigned g_highest = 0;
void on_progress(unsigned percent)
{
    if (percent < 100)
        g_highest = std::max(g_highest, percent);
}

// A repeated action reports against the previous run's length; another
// action in between starts the estimate again.
TEST_F(PgmeJbiDriver, APreviousRunOfTheSameActionGuidesTheProgress)
{
    const std::string loop = "version 1\nint I 0\naction READ_CHECKSUM P\naction VERIFY P\nprocedure P\n"
                             "0x40 @BODY\n0x40 5000\n0x40 1\nBODY:\n0x44 I\n0x11\n";
    m_engine.set_progress_func(on_progress);
    auto run = [&](unsigned mask) {
        stapl_element(loop, mask);
        g_highest = 0;
        EXPECT_TRUE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        return g_highest;
    };
    const unsigned first = run(PGM_OP_READ_CHECKSUM);
    EXPECT_LT(first, 50u);
    EXPECT_EQ(run(PGM_OP_READ_CHECKSUM), 99u);
    run(PGM_OP_VERIFY);
    EXPECT_EQ(run(PGM_OP_READ_CHECKSUM), first);
    m_engine.set_progress_func(nullptr);
}

}  // namespace

namespace {

// An in-socket run sets the programming unit up for the element's device
// first; an element whose file names no device has no socket information,
// and its program is played as it is.
TEST_F(PgmeJbiDriver, AnInSocketRunOfNoDeviceIsPlayedWithoutTheSocketSetUp)
{
    stapl_element("version 1\naction PROGRAM P\nprocedure P\n0x11\n", PGM_OP_PROGRAM);
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_engine.engage(PGM_IN_SOCKET, &m_chain, false, nullptr));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
}

}  // namespace
