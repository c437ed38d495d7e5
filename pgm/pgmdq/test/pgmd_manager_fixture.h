// The rig fixture with what the board-test flows reach beyond the JTAG
// cables: the power host's stand-in first on the PATH (test/power_host/ssh,
// which switches the rig's supplies through simboard), the site settings
// of the power control with a password of the test's own, the user's
// settings file (setting 94) in the test's folder, the recording stand-ins
// of zentrel_pgm and zentrel_cpf (test/recording) and a working folder.
#pragma once

#include "pgmd_rig_fixture.h"
#include "settings.h"

#include <memory>
#include <string>
#include <vector>

const char* const power_password = "pw-Zebra-42";

class PGMD_MANAGER_FIXTURE : public PGMD_RIG_FIXTURE
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A knob of the power host for the sessions that follow.
    static void power_knob(const std::string& name, const std::string& value);
    // The power host's transcript, one line a command.
    std::vector<std::string> transcript() const;
    unsigned sessions() const;
    // What the recording stand-ins kept, one line a run or an argument.
    std::vector<std::string> recorded() const;
    // What the board tool shows of a slot's supply and configurations.
    static std::string supply(unsigned slot) { return rig_ip("slot " + std::to_string(slot) + " supply"); }
    static std::string configurations(unsigned slot)
    {
        return rig_ip("slot " + std::to_string(slot) + " configurations");
    }
    // The names in the script folder.
    std::vector<std::string> script_folder_names() const;

    std::unique_ptr<CFG_TEST_OVERRIDE> m_settings;
    std::string m_scripts;
    std::string m_work;
    std::string m_cwd;
};
