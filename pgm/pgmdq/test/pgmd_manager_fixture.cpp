#include "pgmd_manager_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const char* const knobs[] = {"PGMD_POWER_HOST_FAIL_RUNS", "PGMD_POWER_HOST_OMIT_RAIL7", "PGMD_POWER_HOST_INDENT",
                             "PGMD_POWER_HOST_NO_REPORT", "PGMD_POWER_HOST_PASSWORD"};

}  // namespace

void PGMD_MANAGER_FIXTURE::SetUp()
{
    PGMD_RIG_FIXTURE::SetUp();
    m_scripts = m_root + "/scripts/";
    m_work = m_root + "/work";
    for (const std::string& folder : {m_scripts, m_work, m_root + "/host", m_root + "/config"})
        fs::create_directories(folder);
    m_cwd = fs::current_path().string();
    fs::current_path(m_work);

    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (std::string(ZENTREL_SOURCE_DIR) + "/pgm/pgmdq/test/power_host:" + path).c_str(), 1);
    setenv("PGMD_POWER_HOST_SIMBOARD", (std::string(ZENTREL_BINARY_DIR) + "/bin/simboard").c_str(), 1);
    setenv("PGMD_POWER_HOST_STATE", (m_root + "/host").c_str(), 1);
    setenv("PGMD_POWER_HOST_BOARD", "pltv_rig", 1);
    setenv("PGMD_POWER_HOST_PASSWORD", power_password, 1);
    setenv("PGMD_RECORD_REAL_BIN", (std::string(ZENTREL_BINARY_DIR) + "/bin").c_str(), 1);
    setenv("PGMD_RECORD_LOG", (m_root + "/recorded.txt").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
    cfg_read_user_ini_file();

    m_settings = std::make_unique<CFG_TEST_OVERRIDE>();
    m_settings->set("PGMD_PLTV_SCRIPT_FOLDER", m_scripts);
    m_settings->set("PGMD_PLTV_POWER_PASSWORD", power_password);
    m_settings->set("PGMD_PLTV_PROGRAM_FOLDER", std::string(ZENTREL_SOURCE_DIR) + "/pgm/pgmdq/test/recording");
}

void PGMD_MANAGER_FIXTURE::TearDown()
{
    m_settings.reset();
    fs::current_path(m_cwd);
    for (const char* knob : knobs)
        unsetenv(knob);
    unsetenv("XDG_CONFIG_HOME");
    cfg_read_user_ini_file();
    PGMD_RIG_FIXTURE::TearDown();
}

void PGMD_MANAGER_FIXTURE::power_knob(const std::string& name, const std::string& value)
{
    setenv(("PGMD_POWER_HOST_" + name).c_str(), value.c_str(), 1);
}

std::vector<std::string> PGMD_MANAGER_FIXTURE::transcript() const
{
    return lines_of(m_root + "/host/transcript.txt");
}

unsigned PGMD_MANAGER_FIXTURE::sessions() const
{
    std::ifstream in(m_root + "/host/sessions");
    unsigned count = 0;
    in >> count;
    return count;
}

std::vector<std::string> PGMD_MANAGER_FIXTURE::recorded() const
{
    return lines_of(m_root + "/recorded.txt");
}

std::vector<std::string> PGMD_MANAGER_FIXTURE::script_folder_names() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_scripts))
        names.push_back(entry.path().filename().string());
    return names;
}
