// A fixture for the generator's project builds: a working folder of the
// test's own, the user's settings file (setting 94) beside it, the build's
// zentrel_cpf behind its recording stand-in (test/recording) and the build's
// zentrel_sh stand-in as the drivers' shell.
#pragma once

#include "messaging.h"
#include "pgmd_pltv_generator.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class PGMD_GENERATION_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("pgmd-gen-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        m_work = m_root / "work";
        std::filesystem::create_directories(m_work);
        std::filesystem::create_directories(m_root / "config");
        m_cwd = std::filesystem::current_path();
        std::filesystem::current_path(m_work);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("PGMD_RECORD_REAL_BIN", (std::string(ZENTREL_BINARY_DIR) + "/bin").c_str(), 1);
        setenv("PGMD_RECORD_LOG", (m_root / "recorded.txt").c_str(), 1);
        setenv("ZENTREL_SH", (std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_sh").c_str(), 1);
        cfg_read_user_ini_file();
        m_settings = std::make_unique<CFG_TEST_OVERRIDE>();
        m_settings->set("PGMD_PLTV_PROGRAM_FOLDER", std::string(ZENTREL_SOURCE_DIR) + "/pgm/pgmdq/test/recording");
    }
    // The unshipped data of the build copied for the test to change; the
    // generator reads its templates and ready-made designs there.
    std::filesystem::path use_database_copy()
    {
        const std::filesystem::path copy = m_root / "unshipped";
        std::filesystem::create_directories(copy);
        std::filesystem::copy(std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db", copy / "pgm_db",
                              std::filesystem::copy_options::recursive);
        setenv("ZENTREL_UNSHIPPED_DATA", copy.c_str(), 1);
        return copy / "pgm_db";
    }
    void TearDown() override
    {
        unsetenv("ZENTREL_UNSHIPPED_DATA");
        m_settings.reset();
        std::filesystem::current_path(m_cwd);
        for (const char* name :
             {"XDG_CONFIG_HOME", "PGMD_RECORD_REAL_BIN", "PGMD_RECORD_LOG", "ZENTREL_SH"})
            unsetenv(name);
        cfg_read_user_ini_file();
        std::filesystem::remove_all(m_root);
    }

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::vector<std::string> lines_of(const std::filesystem::path& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // What the recording stand-ins kept, one line a run or an argument.
    std::vector<std::string> recorded() const { return lines_of(m_root / "recorded.txt"); }
    static std::string database(const std::string& name)
    {
        return std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/" + name;
    }

    PGMD_PLTV_GENERATOR m_generator;
    std::unique_ptr<CFG_TEST_OVERRIDE> m_settings;
    std::filesystem::path m_root;
    std::filesystem::path m_work;
    std::filesystem::path m_cwd;
};
