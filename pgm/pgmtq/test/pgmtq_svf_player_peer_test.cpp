// The check of this player: hand-written SVF files, each played from a
// fresh board by our parser and engine and by OpenOCD over simbitbang,
// leave the same board (as the board tool shows it) and the same verdict.
// The deliberate differences each have a test of their own.
#include "pgmtq_sim_fixture.h"
#include "pgmtq_svf_player.h"

#include "simbitbang_openocd.h"

#include <gtest/gtest.h>

namespace {

class PgmtqSvfPlayerPeer : public PGMTQ_SIM_FIXTURE
{
protected:
    struct OUTCOME
    {
        bool passed = false;
        std::string board;  // simboard show
        std::string log;
    };

    // A fresh state folder of the board, with its fault switches set.
    void fresh_board(const std::string& board, const std::string& tag,
                     const std::vector<std::vector<std::string>>& faults)
    {
        m_manager.reset();
        vji_test_reset();
        setenv("ZENTREL_SIM_STATE", (m_dir / tag).c_str(), 1);
        for (const std::vector<std::string>& fault : faults)
        {
            std::vector<std::string> command = {zentrel_program("simboard"), "fault", board};
            command.insert(command.end(), fault.begin(), fault.end());
            EXPECT_EQ(zentrel_run_in(m_dir, command).status, 0);
        }
    }
    std::string write(const std::string& svf)
    {
        const std::string path = (m_dir / ("file" + std::to_string(++m_files) + ".svf")).string();
        std::ofstream(path, std::ios::binary) << svf;
        return path;
    }
    OUTCOME ours(const std::string& board, const std::string& path,
                 const std::vector<std::vector<std::string>>& faults = {})
    {
        fresh_board(board, "ours" + std::to_string(m_files), faults);
        OUTCOME outcome;
        PGMTQ_MANAGER* manager = make_manager();
        EXPECT_EQ(manager->initialize_chain(0), VJI_NO_ERROR);
        const PGMTQ_SVF_RUN run = PGMTQ_SVF_PLAYER(path).play(manager->get_opened_chain());
        outcome.passed = run.done;
        for (const std::string& line : run.log)
            outcome.log += line + "\n";
        outcome.board = simboard_show(board);
        return outcome;
    }
    OUTCOME theirs(const std::string& board, const std::string& path,
                   const std::vector<std::vector<std::string>>& faults = {})
    {
        fresh_board(board, "theirs" + std::to_string(m_files), faults);
        OUTCOME outcome;
        outcome.passed = simbitbang_svf_plays(board, path, &outcome.log);
        outcome.board = simboard_show(board);
        return outcome;
    }

    int m_files = 0;
};

TEST_F(PgmtqSvfPlayerPeer, HandWrittenFilesLeaveTheBoardAsOpenOcdLeavesIt)
{
    const struct
    {
        const char* what;
        std::string svf;
        bool passes;
        std::vector<std::vector<std::string>> faults;
    } rows[] = {
        {"padding on both sides of ZC2B",
         "HIR 8 TDI (FF);\nTIR 10 TDI (3FF);\nHDR 1 TDI (1);\nTDR 1 TDI (1);\n"
         "SIR 6 TDI (00) TDO (01) MASK (03);\nSDR 32 TDI (C0FFEE11);\nSDR 32 TDI (12345678) TDO (C0FFEE11);\n",
         true,
         {}},
        {"EXTEST boundary patterns",
         "SIR 24 TDI (FFC013);\nSDR 49 TDI (1A5A5DEADBEEF);\nSDR 49 TDI (0F0F0C3C3A55A) TDO (0A5A5DEADBEEF) MASK "
         "(0FFFFFFFFFFFF);\n",
         true,
         {}},
        {"USERCODE reads with TDO and MASK",
         "SIR 24 TDI (FFC211);\nSDR 34 TDI (0) TDO (0FFFFFFFF) MASK (0FFFFFFFF);\n"
         "SDR 64 TDI (0) TDO (00000000FFFFFFFF);\n",
         true,
         {}},
        {"STATE walks",
         "STATE DRPAUSE;\nSTATE IRPAUSE;\nSTATE IDLE;\nSTATE DRSELECT DRCAPTURE DREXIT1 DRPAUSE;\nSTATE RESET;\n"
         "STATE IRPAUSE;\n",
         true,
         {}},
        {"RUNTEST with ENDSTATE",
         "RUNTEST IDLE 100 TCK ENDSTATE DRPAUSE;\nRUNTEST DRPAUSE 10 TCK ENDSTATE IRPAUSE;\n"
         "ENDIR IRPAUSE;\nENDDR DRPAUSE;\nSIR 24 TDI (FFC013);\nSDR 49 TDI (0);\n",
         true,
         {}},
        {"a scan longer than one batch", pgmtq_svf_long_scan(), true, {}},
        // (OpenOCD 0.12 aborts on a scan that ends in RESET.)
        {"scans ending in IDLE",
         "ENDIR IDLE;\nENDDR IDLE;\nSIR 24 TDI (FFC013);\nSDR 49 TDI (1A5A5DEADBEEF);\nSIR 24 TDI (FFC013);\n",
         true,
         {}},
        {"FREQUENCY first", "FREQUENCY 1E6 HZ;\nSIR 24 TDI (FFC013);\nSDR 49 TDI (123456789ABC);\n", true, {}},
        {"IDCODE check on a device with the wrong IDCODE",
         "SDR 96 TDI (0) TDO (020B1EFD1A2B3EFD0C0D4EFD);\n",
         false,
         {{"3", "wrong_idcode", "0x0C0D4EFF"}}},
        {"IDCODE check on a sound board", "SDR 96 TDI (0) TDO (020B1EFD1A2B3EFD0C0D4EFD);\n", true, {}},
        // The two low bits of each instruction register capture 01.
        {"instruction capture check on a sound board", "SIR 24 TDI (FFFFFF) TDO (004101) MASK (00C303);\n", true, {}},
        {"instruction capture check on a device capturing 10",
         "SIR 24 TDI (FFFFFF) TDO (004101) MASK (00C303);\n",
         false,
         {{"3", "ir_capture", "0x02"}}},
    };
    for (const auto& row : rows)
    {
        const std::string path = write(row.svf);
        const OUTCOME mine = ours("sample", path, row.faults);
        const OUTCOME peer = theirs("sample", path, row.faults);
        EXPECT_EQ(mine.passed, row.passes) << row.what << "\n" << mine.log;
        EXPECT_EQ(peer.passed, row.passes) << row.what << "\n" << peer.log;
        EXPECT_EQ(mine.board, peer.board) << row.what;
    }
}

// Deliberate difference: a RUNTEST with a run state and no ENDSTATE ends in
// IDLE here, in its run state in OpenOCD.
TEST_F(PgmtqSvfPlayerPeer, RunTestWithoutEndStateEndsInIdleHere)
{
    const std::string path = write("RUNTEST DRPAUSE 10 TCK;\n");
    EXPECT_NE(ours("sample", path).board.find("controller in Run-Test/Idle"), std::string::npos);
    EXPECT_NE(theirs("sample", path).board.find("controller in Pause-DR"), std::string::npos);
}

// Deliberate difference: SMASK is dropped with a warning; the board ends the same.
TEST_F(PgmtqSvfPlayerPeer, SmaskIsDroppedWithAWarning)
{
    const std::string path = write("SIR 24 TDI (FFC013) SMASK (FFFFFF);\nSDR 49 TDI (123) SMASK (FFF);\n");
    const OUTCOME mine = ours("sample", path);
    const OUTCOME peer = theirs("sample", path);
    EXPECT_TRUE(mine.passed);
    EXPECT_TRUE(peer.passed) << peer.log;
    EXPECT_EQ(mine.log, "1: SMASK command is not supported\n1: SMASK command is not supported\n");
    EXPECT_EQ(mine.board, peer.board);
}

// Deliberate difference: PIOMAP and PIO are checked and do nothing here.
TEST_F(PgmtqSvfPlayerPeer, PioIsOnlyChecked)
{
    const std::string path = write("PIOMAP (IN A OUT B);\nPIO (HL);\nSTATE IDLE;\n");
    const OUTCOME mine = ours("sample", path);
    EXPECT_TRUE(mine.passed) << mine.log;
    EXPECT_NE(mine.board.find("controller in Run-Test/Idle"), std::string::npos);
    const OUTCOME peer = theirs("sample", path);
    EXPECT_FALSE(peer.passed) << peer.log;
}

// Deliberate difference: a line over 299 characters makes the file a bad one here.
TEST_F(PgmtqSvfPlayerPeer, LinesOverTwoHundredNinetyNineCharactersAreRefusedHere)
{
    const std::string path = write("STATE DRPAUSE; !" + std::string(300, 'x') + "\n");
    unsigned int size = 0;
    EXPECT_EQ(PGMTQ_FRAME_WND::file_total_line(FIO_PATH(path), size), 0u);
    const OUTCOME peer = theirs("sample", path);
    EXPECT_TRUE(peer.passed) << peer.log;
    EXPECT_NE(peer.board.find("controller in Pause-DR"), std::string::npos) << peer.board.substr(0, 60);
}

}  // namespace
