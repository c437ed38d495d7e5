// The chain debugging tab on the "sample" board: what its scans, moves and
// run tests leave in the devices (as the board tool shows them), the TDO it
// shows, the SVF lines it logs, and each way a Run is refused.
#include "pgmtq_sim_fixture.h"

#include "jtaglink_peer.h"
#include "pgmtq_chain_debugging.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_session_log.h"
#include "vfcq_gui_test.h"
#include "widgets.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

namespace {

class PgmtqPattern : public PGMTQ_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMTQ_SIM_FIXTURE::SetUp();
        m_log = std::make_unique<PGMTQ_SESSION_LOG>(nullptr);
        m_manager = std::make_unique<PGMTQ_MANAGER>(m_log.get(), nullptr);
        m_tab = std::make_unique<PGMTQ_CHAIN_DEBUGGING>(m_manager.get(), nullptr);
        PGMTQ_FRAME_WND::connect_log_and_debugging(m_manager.get(), m_log.get(), m_tab.get());
    }
    void TearDown() override
    {
        m_tab.reset();
        m_manager.reset();
        m_log.reset();
        PGMTQ_SIM_FIXTURE::TearDown();
    }

    // Runs one command as a user fills the tab: its end state by its box entry.
    void run(int command, int end_entry, const QString& clocks, const QString& tdi = QString())
    {
        m_tab->get_command_box()->setCurrentIndex(command);
        m_tab->get_tap_state_box()->setCurrentIndex(end_entry);
        m_tab->get_clocks_edit()->setText(clocks);
        m_tab->get_tdi_edit()->setText(tdi);
        m_tab->on_run();
    }
    QStringList log_lines() const
    {
        QStringList lines;
        for (int row = 0; row < m_log->count(); ++row)
            lines << m_log->item(row)->text();
        return lines;
    }
    // Lines logged since the mark.
    QStringList lines_since(int mark) const { return log_lines().mid(mark); }

    std::unique_ptr<PGMTQ_SESSION_LOG> m_log;
    std::unique_ptr<PGMTQ_CHAIN_DEBUGGING> m_tab;
};

constexpr int k_rti = 0;  // "End scan in RTI state"

TEST_F(PgmtqPattern, InstructionScanWithHeaderPaddingLoadsOneDeviceAndBypassesTheOthers)
{
    // ZT1A (10 bits) nearest TDI; ZC2B (6) and ZS3C (8) behind it are the header.
    m_manager->update_global_padding(14, 2, 0, 0);
    run(PGMTQ_COMMAND_SIR, k_rti, "10", "0x1");
    EXPECT_EQ(log_lines(), QStringList({"Command: TIR 0;", "Command: TDR 0;", "Command: HIR 14 TDI (3FFF);",
                                        "Command: HDR 2 TDI (3);", "Command: ENDIR IDLE;", "Command: ENDDR IDLE;",
                                        // ZT1A's instruction register captures ...01.
                                        "Command: SIR 10 TDI (001);    !TDO (001)"}));
    EXPECT_EQ(m_tab->get_tdi_edit()->get_hex_string(), "001");
    EXPECT_EQ(m_tab->get_tdo_edit()->get_hex_string(), "001");
    EXPECT_EQ(m_manager->get_current_tap_state(), PGMTQ_STATE_IDLE);
    const std::string show = simboard_show("sample");
    EXPECT_EQ(device_line(show, 1, "instruction").substr(0, 5), "0x001");
    EXPECT_EQ(device_line(show, 2, "instruction"), "0x3F BYPASS");
    EXPECT_EQ(device_line(show, 3, "instruction"), "0xFF BYPASS");
    EXPECT_NE(show.find("controller in Run-Test/Idle"), std::string::npos);
}

TEST_F(PgmtqPattern, HighOrderDigitsFollowTheSignOption)
{
    const struct
    {
        bool signed_extension;
        const char* digits;
        const char* instruction;
    } cases[] = {{true, "FF8", "0x3F8"}, {false, "008", "0x008"}};
    for (const auto& c : cases)
    {
        m_manager->update_global_padding(14, 0, 0, 0);
        m_tab->on_signed_extension_change(c.signed_extension);
        const int mark = m_log->count();
        run(PGMTQ_COMMAND_SIR, k_rti, "10", "0x8");
        ASSERT_FALSE(lines_since(mark).isEmpty());
        EXPECT_TRUE(lines_since(mark).last().startsWith(QString("Command: SIR 10 TDI (%1);").arg(c.digits)))
            << lines_since(mark).last().toStdString();
        EXPECT_EQ(device_line(simboard_show("sample"), 1, "instruction").substr(0, 5), c.instruction);
    }
}

TEST_F(PgmtqPattern, DataScanPadsHeaderAndTrailerWithOnesAndShowsThePatternsOwnBits)
{
    // Every device in BYPASS: a 3-bit data path. The end states were logged with this first scan.
    run(PGMTQ_COMMAND_SIR, k_rti, "24", "0xFFFFFF");
    m_manager->update_global_padding(0, 2, 0, 3);
    const int mark = m_log->count();
    run(PGMTQ_COMMAND_SDR, k_rti, "8", "0xA5");
    // 13 bits: 11, the pattern, 111; TDO lags three bypass bits behind TDI,
    // so capture bits 2 to 9 are 0, the header's 1 1, then the pattern's low five bits.
    EXPECT_EQ(lines_since(mark), QStringList({"Command: TIR 0;", "Command: TDR 3 TDI (7);", "Command: HIR 0;",
                                              "Command: HDR 2 TDI (3);", "Command: SDR 8 TDI (A5);    !TDO (2E)"}));
}

TEST_F(PgmtqPattern, BoundaryLatchesTakeAnExtestPatternAndEndStatesAreLogged)
{
    // ZS3C (nearest TDO) in EXTEST, the others in BYPASS; its 16 cells behind two bypass bits.
    run(PGMTQ_COMMAND_SIR, k_rti, "24", "0xFFFF13");
    m_manager->update_global_padding(0, 0, 0, 2);
    m_tab->get_command_box()->setCurrentIndex(PGMTQ_COMMAND_SDR);
    m_tab->get_tap_state_box()->setCurrentIndex(1);  // "End scan in Pause-DR state"
    const int mark = m_log->count();
    run(PGMTQ_COMMAND_SDR, 1, "16", "0xBEEF");
    EXPECT_EQ(m_manager->get_current_tap_state(), PGMTQ_STATE_DRPAUSE);
    EXPECT_EQ(lines_since(mark).join("|").toStdString(),
              "Command: TIR 0;|Command: TDR 2 TDI (3);|Command: HIR 0;|Command: HDR 0;|Command: ENDDR DRPAUSE;|"
              "Command: SDR 16 TDI (BEEF);    !TDO (0000)");
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_IDLE, "");  // Update-DR on the way out of Pause-DR
    const std::string show = simboard_show("sample");
    EXPECT_EQ(device_line(show, 3, "instruction"), "0x13 EXTEST");
    EXPECT_EQ(device_line(show, 3, "boundary"), "0xBEEF (16 cells)");
}

TEST_F(PgmtqPattern, ValidationOfTheTdiText)
{
    const struct
    {
        int count;
        const char* text;
        bool ok;
        const char* digits;
        unsigned char low_byte;
    } cases[] = {
        {10, "0x1", true, "001", 0x01},   {10, "0x3ff", true, "3FF", 0xFF}, {10, "0x7FF", true, "7FF", 0xFF},
        {8, "0x", true, "00", 0x00},      {10, "0X3FF", false, "", 0},      {10, "3FF", false, "", 0},
        {10, "0x1FFF", false, "", 0},     {10, "0xG1", false, "", 0},       {4, "0x8", true, "8", 0x08},
    };
    m_tab->on_signed_extension_change(true);
    for (const auto& c : cases)
    {
        QString tdi = c.text;
        std::vector<unsigned char> bits(size_t(c.count) / 8 + 1, 0);
        unsigned char* data = bits.data();
        EXPECT_EQ(m_tab->check_tdi_tck_validity(c.count, &tdi, &data), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(tdi.toStdString(), c.digits) << c.text;
            EXPECT_EQ(bits[0], c.low_byte) << c.text;
        }
    }
}

TEST_F(PgmtqPattern, GotoStateAndRunTestMoveTheControllerAsTheTablesSay)
{
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_RESET, "");  // reset to reset: five clocks, logged
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_DRSELECT, "");
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_DRSELECT, "");  // a passing state to itself: refused
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_RESET, "");
    const uint64_t before = gen_get_tick_count();
    run(PGMTQ_COMMAND_RUNTEST, 1, "20000000");  // RTI from Test-Logic-Reset, in chunks
    EXPECT_EQ(log_lines(), QStringList({"Command: STATE RESET;", "Command: STATE DRSELECT;",
                                        "Error: No state transition happens", "Command: STATE RESET;",
                                        "Command: RUNTEST IDLE 20000000 TCK;"}));
    // 20 million clocks of the cable's 24 MHz took their time on the virtual clock.
    EXPECT_GE(gen_get_tick_count() - before, 800u);
    EXPECT_EQ(m_tab->get_current_tap_state(), PGMTQ_STATE_IDLE);
    EXPECT_NE(simboard_show("sample").find("controller in Run-Test/Idle"), std::string::npos);
}

TEST_F(PgmtqPattern, RefusedRunsPostTheirMessageAndTouchNothing)
{
    const struct
    {
        int command;
        const char* clocks;
        const char* tdi;
        const char* message;
    } cases[] = {
        {PGMTQ_COMMAND_RUNTEST, "0", "", "Incorrect clock value"},
        {PGMTQ_COMMAND_RUNTEST, "-5", "", "Incorrect clock value"},
        {PGMTQ_COMMAND_RUNTEST, "", "", "Incorrect clock value"},
        {PGMTQ_COMMAND_RUNTEST, "-", "", "Incorrect clock value"},
        {PGMTQ_COMMAND_SDR, "-", "0x1", "Incorrect clock value"},
        {PGMTQ_COMMAND_SIR, "", "0x1", "Incorrect clock value"},
        {PGMTQ_COMMAND_SDR, "0", "0x1", "Incorrect clock value"},
        {PGMTQ_COMMAND_SDR, "16777217", "0x1", "Incorrect clock value"},
        {PGMTQ_COMMAND_SIR, "10", "0x1FFF", "Incorrect clock and TDI value"},
    };
    for (const auto& c : cases)
    {
        const int mark = m_log->count();
        run(c.command, 0, c.clocks, c.tdi);
        EXPECT_EQ(lines_since(mark), QStringList({QString("Error: ") + c.message})) << c.command << " " << c.clocks;
    }
    EXPECT_FALSE(m_manager->is_chain_open());
}

TEST_F(PgmtqPattern, ChainFailuresCloseTheChainAndResetTheTab)
{
    // Another process holds the chain: it cannot be initialised.
    {
        JTAGLINK_PEER peer({"hold-chain"});
        ASSERT_EQ(peer.line(), "ready");
        run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_IDLE, "");
        peer.release();
    }
    // The handle goes away under the open chain: the sequence fails.
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_DRPAUSE, "");
    ASSERT_TRUE(m_manager->is_chain_open());
    vji_test_reset();
    run(PGMTQ_COMMAND_RUNTEST, 1, "10");
    EXPECT_EQ(log_lines(), QStringList({"Error: Can't initialize chain - Error locking chain or hardware is not set",
                                        "Command: STATE DRPAUSE;", "Error: Fails to scan the chain"}));
    EXPECT_FALSE(m_manager->is_chain_open());
    EXPECT_EQ(m_tab->get_command_box()->currentIndex(), PGMTQ_COMMAND_RUNTEST);
    EXPECT_EQ(m_tab->get_current_tap_state(), PGMTQ_STATE_RESET);
    JTAGLINK_PEER peer({"hold-chain"});
    EXPECT_EQ(peer.line(), "ready");
}

// A second window of the same program is refused the chain that the first
// holds open, as a second program is: it must not reset the TAPs under the
// first one, whose next scan would then land elsewhere.
TEST_F(PgmtqPattern, ASecondWindowCannotTakeTheChainTheFirstHoldsOpen)
{
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_DRPAUSE, "");
    ASSERT_TRUE(m_manager->is_chain_open());
    PGMTQ_SESSION_LOG second_log(nullptr);
    PGMTQ_MANAGER second(&second_log, nullptr);
    PGMTQ_CHAIN_DEBUGGING second_tab(&second, nullptr);
    PGMTQ_FRAME_WND::connect_log_and_debugging(&second, &second_log, &second_tab);
    MSG_CAPTURE capture;
    second_tab.update_chain_debugging(PGMTQ_COMMAND_STATE, PGMTQ_STATE_IDLE, "", "", true);
    ASSERT_EQ(second_log.count(), 1);
    EXPECT_EQ(second_log.item(0)->text().toStdString(),
              "Error: Can't initialize chain - Error locking chain or hardware is not set");
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    EXPECT_EQ(second.auto_detect(&count, &devices), VJI_CHAIN_IN_USE);
    delete[] devices;
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>({"Unable to scan device chain. Chain is in use."}));
    // The first window's chain stayed where it left it: Pause-DR, holding
    // the IDCODEs captured on the way there (ZS3C's low byte comes first).
    run(PGMTQ_COMMAND_SDR, k_rti, "8", "0xA5");
    EXPECT_EQ(log_lines().last().toStdString(), "Command: SDR 8 TDI (A5);    !TDO (FD)");
    // Released, it is the second window's.
    m_manager->close_chain();
    second_tab.update_chain_debugging(PGMTQ_COMMAND_STATE, PGMTQ_STATE_IDLE, "", "", true);
    EXPECT_TRUE(second.is_chain_open());
    second.close_chain();
}

TEST_F(PgmtqPattern, NoHardwareRefusesEveryRun)
{
    m_tab.reset();
    store_programmer_choice(9);
    m_manager = std::make_unique<PGMTQ_MANAGER>(m_log.get(), nullptr);
    m_tab = std::make_unique<PGMTQ_CHAIN_DEBUGGING>(m_manager.get(), nullptr);
    PGMTQ_FRAME_WND::connect_log_and_debugging(m_manager.get(), m_log.get(), m_tab.get());
    run(PGMTQ_COMMAND_SIR, k_rti, "10", "0x1");
    EXPECT_EQ(log_lines(), QStringList({"Error: Can't initialize chain - Error locking chain or hardware is not set"}));
}

TEST_F(PgmtqPattern, AClearedLogGetsThePaddingAndEndStateLinesAgain)
{
    m_manager->update_global_padding(14, 0, 0, 0);
    run(PGMTQ_COMMAND_SIR, k_rti, "10", "0x3FF");
    run(PGMTQ_COMMAND_SIR, k_rti, "10", "0x3FF");
    EXPECT_EQ(log_lines().size(), 8);  // six setting lines once, then two scans
    m_log->on_clear_log();
    run(PGMTQ_COMMAND_SIR, k_rti, "10", "0x3FF");
    EXPECT_EQ(log_lines(), QStringList({"Command: TIR 0;", "Command: TDR 0;", "Command: HIR 14 TDI (3FFF);",
                                        "Command: HDR 0;", "Command: ENDIR IDLE;", "Command: ENDDR IDLE;",
                                        "Command: SIR 10 TDI (3FF);    !TDO (001)"}));
}

}  // namespace

namespace {

TEST_F(PgmtqPattern, LoggedCommandsAppliedAgainReachTheChainAndAreLoggedAgain)
{
    m_log->set_execute_allowed(true);
    m_log->update_session_log(QString("RUNTEST IDLE 100 TCK;"), PGMTQ_LOG_COMMAND);
    m_log->update_session_log(QString("SIR 24 TDI (FFC013);    !TDO (3FF)"), PGMTQ_LOG_COMMAND);
    m_log->update_session_log(QString("STATE DRPAUSE;"), PGMTQ_LOG_COMMAND);
    for (int row : {0, 1, 2})
    {
        m_log->setCurrentRow(row);
        m_log->on_double_clicked(m_log->currentItem());
    }
    EXPECT_EQ(lines_since(3), QStringList({"Command: RUNTEST IDLE 100 TCK;", "Command: ENDIR IDLE;",
                                           "Command: ENDDR IDLE;", "Command: SIR 24 TDI (FFC013);    !TDO (004101)",
                                           "Command: STATE DRPAUSE;"}));
    const std::string show = simboard_show("sample");
    EXPECT_EQ(device_line(show, 2, "instruction"), "0x00 EXTEST");
    EXPECT_EQ(device_line(show, 3, "instruction"), "0x13 EXTEST");
    EXPECT_NE(show.find("controller in Pause-DR"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(PgmtqPattern, OpeningALogTakesItsSvfNameAndReportsOneThatIsMissing)
{
    const std::string chosen = (m_dir / "session.txt").string();
    std::ofstream(chosen) << "STATE IDLE;\n";
    std::vector<std::string> runs;
    QObject::connect(m_tab.get(), &PGMTQ_CHAIN_DEBUGGING::emit_execute_session_log,
                     [&](FIO_PATH path) { runs.push_back(path.fullpath()); });
    MSG_CAPTURE capture;
    auto choose = [&] {
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* dialog = qobject_cast<VFCQ_FILE_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Open JTAG Chain Log File");
            dialog->selectFile(QString::fromStdString(chosen));
            dialog->accept();
        });
        m_tab->on_open_log();
    };
    choose();
    const std::string svf = (m_dir / "session.svf").string();
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>({"Cannot find Zentrel User-Defined Device or BSDL File " + svf}));
    EXPECT_TRUE(runs.empty());
    std::ofstream(svf) << "STATE IDLE;\n";
    choose();
    EXPECT_EQ(runs, std::vector<std::string>({svf}));
}

}  // namespace
