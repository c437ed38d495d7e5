// A simulated board of an FPGA with a secure device manager (the model
// "sdm") before a CPLD, and an engine with its cable selected.
#pragma once

#include "pgme_sim_fixture.h"

#include <string>

class PGME_SECURE_FIXTURE : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override;
    // The board with these members of the manager's "sdm" entry, and the
    // further members of its device entry (fault switches, say).
    void use_sdm_board(const std::string& sdm_fields, const std::string& device_members = "");
};

// The cable id of the secure-device-manager boards.
constexpr unsigned SDM_BOARD_ID = 21;
