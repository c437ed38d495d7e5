// Peer check: a session log saved after a debugging session on "sample",
// played by OpenOCD's svf and by our player, each on a state folder of its
// own, leaves the devices with the same instructions and boundary latches
// as our session did.
#include "pgmtq_sim_fixture.h"

#include "pgmtq_chain_debugging.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_session_log.h"
#include "pgmtq_svf_player.h"
#include "simbitbang_openocd.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

namespace {

class PgmtqSvfPeer : public PGMTQ_SIM_FIXTURE
{
};

// The devices' part of what the board tool shows.
std::string devices_state(const std::string& show)
{
    const size_t first = show.find("device 1:");
    return first == std::string::npos ? show : show.substr(first);
}

TEST_F(PgmtqSvfPeer, OpenOcdPlayingTheSavedLogLeavesTheSameDeviceState)
{
    PGMTQ_SESSION_LOG log(nullptr);
    m_manager = std::make_unique<PGMTQ_MANAGER>(&log, nullptr);
    PGMTQ_CHAIN_DEBUGGING tab(m_manager.get(), nullptr);
    PGMTQ_FRAME_WND::connect_log_and_debugging(m_manager.get(), &log, &tab);
    auto run = [&](int command, int end_entry, const QString& clocks, const QString& tdi) {
        tab.get_command_box()->setCurrentIndex(command);
        tab.get_tap_state_box()->setCurrentIndex(end_entry);
        tab.get_clocks_edit()->setText(clocks);
        tab.get_tdi_edit()->setText(tdi);
        tab.on_run();
    };
    log.update_session_log(QString("A session of the chain debugging tab"), PGMTQ_LOG_INFO);
    // ZT1A (TDI end) in BYPASS, ZC2B and ZS3C (TDO end) in EXTEST. The data
    // path is then ZT1A's bypass bit, ZC2B's 32 cells and ZS3C's 16.
    run(PGMTQ_COMMAND_SIR, 0, "24", "0xFFC013");
    m_manager->update_global_padding(0, 0, 0, 33);
    run(PGMTQ_COMMAND_SDR, 1, "16", "0x5AA5");  // ends in Pause-DR
    run(PGMTQ_COMMAND_STATE, PGMTQ_STATE_IDLE, "", "");
    // ZS3C is now header: its cells take the padding's ones.
    m_manager->update_global_padding(0, 16, 0, 1);
    run(PGMTQ_COMMAND_SDR, 0, "32", "0xC0FFEE11");
    run(PGMTQ_COMMAND_RUNTEST, 1, "10", "");
    ASSERT_GE(log.count(), 10);
    for (int row = 0; row < log.count(); ++row)
        ASSERT_FALSE(log.item(row)->text().startsWith("Error")) << log.item(row)->text().toStdString();
    const std::string svf = (m_dir / "session.svf").string();
    ASSERT_TRUE(log.save_log(QString::fromStdString(svf), false));
    const std::string ours = devices_state(simboard_show("sample"));
    EXPECT_NE(ours.find("0xC0FFEE11 (32 cells)"), std::string::npos) << ours;

    // A fresh copy of the board for OpenOCD.
    m_manager.reset();
    vji_test_reset();
    setenv("ZENTREL_SIM_STATE", (m_dir / "peer-state").c_str(), 1);
    SIMBITBANG_OPENOCD openocd;
    openocd.start("sample", true);
    int status = -1;
    const std::string output = openocd.run({"svf " + svf + " quiet"}, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("svf file programmed successfully"), std::string::npos) << output;
    const std::string theirs = devices_state(simboard_show("sample"));
    EXPECT_EQ(theirs, ours);
    EXPECT_NE(theirs.find("0xC0FFEE11 (32 cells)"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("0xFFFF (16 cells)"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("0x13 EXTEST"), std::string::npos) << theirs;

    // Our own player, on a third copy of the board, plays the saved log alike.
    vji_test_reset();
    setenv("ZENTREL_SIM_STATE", (m_dir / "player-state").c_str(), 1);
    PGMTQ_MANAGER* player = make_manager();
    ASSERT_EQ(player->initialize_chain(0), VJI_NO_ERROR);
    EXPECT_TRUE(PGMTQ_SVF_PLAYER(svf).play(player->get_opened_chain()).done);
    EXPECT_EQ(devices_state(simboard_show("sample")), ours);
}

}  // namespace
