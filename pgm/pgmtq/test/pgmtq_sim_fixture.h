// What the chain test tests over simulated boards share: the shared
// in-process fixture on the sample board, the programmer window's stored
// cable, a manager that selects it, and the board as the board tool shows it.
#pragma once

#include "pgmtq_manager.h"

#include "guisettings.h"
#include "zentrel_program_test.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include <ostream>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

// Readable failures of QString comparisons.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// On the shared in-process fixture SIM_TEST (ZENTREL_SIM_TEST, or the
// window tests' ZENTREL_WINDOW_SIM_TEST).
template <class SIM_TEST>
class PGMTQ_SIM_FIXTURE_ON : public SIM_TEST
{
protected:
    explicit PGMTQ_SIM_FIXTURE_ON(std::string boards = "sample") : SIM_TEST("pgmtq_", std::move(boards)) {}
    void SetUp() override
    {
        SIM_TEST::SetUp();
        store_programmer_choice(1);
    }
    void TearDown() override
    {
        m_manager.reset();
        SIM_TEST::TearDown();
    }

    static void store_programmer_choice(unsigned id)
    {
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(id));
    }
    PGMTQ_MANAGER* make_manager()
    {
        m_manager = std::make_unique<PGMTQ_MANAGER>(nullptr, nullptr);
        return m_manager.get();
    }
    // "simboard show" of the board, run as the board tool after our chain is released.
    std::string simboard_show(const std::string& board)
    {
        if (m_manager)
            m_manager->close_chain();
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(this->m_dir, {zentrel_program("simboard"), "show", board});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    // The value shown after "  <what>" in the block of device n (from 1).
    std::string device_line(const std::string& show, int device, const std::string& what)
    {
        const size_t block = show.find("device " + std::to_string(device) + ":");
        if (block == std::string::npos)
            return "";
        const size_t line = show.find("  " + what + " ", block);
        if (line == std::string::npos)
            return "";
        const size_t start = show.find_first_not_of(' ', line + 2 + what.size());
        return show.substr(start, show.find('\n', start) - start);
    }

    std::unique_ptr<PGMTQ_MANAGER> m_manager;
};

using PGMTQ_SIM_FIXTURE = PGMTQ_SIM_FIXTURE_ON<ZENTREL_SIM_TEST>;
