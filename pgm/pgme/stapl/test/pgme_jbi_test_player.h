// What the player's tests share: a player that records every client call
// of its JTAG layer (bit counts, TMS and TDI as text of 0 and 1) and the
// cable's TCK control at that moment, forwarding them to the cable or, with
// no device open, answering them itself; and a fixture that opens the
// sample board's whole chain for it.
#pragma once

#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_sim_fixture.h"

#include <string>
#include <vector>

struct JBI_SEND
{
    std::string tms, tdi;
    unsigned tck_control;
    unsigned tck_khz;
};

class RECORDING_PLAYER : public PGME_JBI_ALGORITHM
{
public:
    using PGME_JBI_ALGORITHM::PGME_JBI_ALGORITHM;
    std::vector<JBI_SEND> sends;
    VJI_CHAIN* chain = nullptr;
    VJI_ERROR fail_with = VJI_NO_ERROR;  // what every send answers, once recorded

protected:
    VJI_ERROR any_sequence(unsigned clocks, const uint8_t* tdi, const uint8_t* tms, uint8_t* tdo) override;
};

class PGME_JBI_FIXTURE : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the chain of the selected cable for the player.
    void open();
    // Plays the image: the status; the exit code in m_exit.
    int play(const std::vector<uint8_t>& image, const char* action = "PROGRAM",
             const std::vector<const char*>& list = {});
    // Plays an assembled text; fails the test when it does not assemble.
    int play_text(const std::string& text, const char* action = "PROGRAM", const std::vector<const char*>& list = {});

    RECORDING_PLAYER m_player{&m_engine};
    PGME_JBI m_driver{&m_player, &m_engine};
    int m_exit = -1;
    long m_error_address = -1;
};
