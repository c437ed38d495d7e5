// The simulated programming unit (board "socket_unit") in process: the
// hardware list holds the board, changed as a test asks (what sits in the
// socket), with the chain of the unit taken (until release_chain, for code
// that takes it itself); the unit's parameter log and fault switches through
// simboard.
#pragma once

#include "../../test/pgme_sim_fixture.h"
#include "sim_board_list.h"
#include "zentrel_program_test.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

class PGME_SOCKET_UNIT_FIXTURE : public PGME_SIM_FIXTURE
{
protected:
    static constexpr unsigned BOARD_ID = 77;

    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_unit([](nlohmann::json&) {}));
    }
    void TearDown() override
    {
        release_chain();
        PGME_SIM_FIXTURE::TearDown();
    }
    void release_chain()
    {
        if (m_held)
            vji_unlock_chain(m_vji);
        m_held = false;
    }
    // The socket_unit board as change leaves it, its chain taken.
    template <class CHANGE>
    void use_unit(CHANGE change)
    {
        release_chain();
        SIM_BOARD_SOURCE source;
        std::string error;
        ASSERT_TRUE(SIM_BOARD_LIST::source("socket_unit", source, error)) << error;
        nlohmann::json board = nlohmann::json::parse(source.text);
        board["cable"]["id"] = BOARD_ID;
        change(board);
        use_board(board.dump());
        // A fresh unit: nothing of an earlier board's blocks, log or faults.
        ASSERT_EQ(simboard({"reset", "socket_unit"}).status, 0);
        ASSERT_TRUE(m_engine.set_hardware(BOARD_ID));
        m_vji = m_engine.get_chain_id();
        ASSERT_EQ(vji_lock_chain(m_vji, 1000), VJI_NO_ERROR);
        m_held = true;
        m_seen = 0;
    }
    // These read the unit through simboard, which waits for the chain: call
    // them while no algorithm holds it.
    // The unit's log since the last call, one entry a line ("117=0xCE403").
    std::vector<std::string> log()
    {
        const ZENTREL_PROGRAM_RUN show = simboard({"show", "socket_unit", "socket_unit"});
        EXPECT_EQ(show.status, 0) << show.err;
        std::vector<std::string> entries;
        std::istringstream lines(show.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  param ", 0) == 0)
                entries.push_back(line.substr(line.find_first_not_of(' ', 8)));
        std::vector<std::string> fresh(entries.begin() + std::min(m_seen, entries.size()), entries.end());
        m_seen = entries.size();
        return fresh;
    }
    // A line of the unit's state ("block 0"), empty when it shows none.
    std::string shown(const std::string& what)
    {
        return shown_value(simboard({"show", "socket_unit", "socket_unit"}).out, what);
    }
    void fault(const std::string& name, const std::string& value)
    {
        simboard({"fault", "socket_unit", "socket_unit", name, value});
    }
    void clear_faults() { simboard({"clear", "socket_unit", "socket_unit"}); }

    VJI_CHAIN* m_vji = nullptr;
    bool m_held = false;
    size_t m_seen = 0;

private:
    // simboard in the test's folder, the chain let go while it runs.
    ZENTREL_PROGRAM_RUN simboard(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), zentrel_program("simboard"));
        if (m_held)
            vji_unlock_chain(m_vji);
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(m_dir, arguments);
        if (m_held)
        {
            EXPECT_EQ(vji_lock_chain(m_vji, 1000), VJI_NO_ERROR);
        }
        return run;
    }
};
