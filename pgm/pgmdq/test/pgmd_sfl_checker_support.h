// Test support for the loader-image checker: a scratch tree per test with
// the unshipped data (the loader templates and a parts list), the device
// database's helper-image folder and the project root, the shell stand-in
// the Perl driver runs, and captured standard output.
#pragma once

#include "pgmd_sfl_images_checker.h"
#include "pgmd_test_stdout.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

inline std::string pgmd_read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PgmdSflTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("pgmd_sfl_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "unshipped/pgm_db");
        fs::create_directories(helpers());
        fs::create_directories(projects());
        for (const char* name : {"sfl.tcl", "sfl.v", "sfl.pl"})
            fs::copy_file(fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/data/pgm_db" / name,
                          m_root / "unshipped/pgm_db" / name);
        setenv("ZENTREL_UNSHIPPED_DATA", (m_root / "unshipped").c_str(), 1);
        setenv("ZENTREL_DEVICE_DB", (m_root / "devdb").c_str(), 1);
        setenv("ZENTREL_SH", ZENTREL_BINARY_DIR "/bin/zentrel_sh", 1);
        m_settings.set("PGMD_SFL_PROJECT_ROOT", projects().string() + "/");
    }
    void TearDown() override
    {
        unsetenv("ZENTREL_SH");
        fs::remove_all(m_root);
    }

    fs::path helpers() const { return m_root / "devdb/programmer/helper_sofs"; }
    fs::path projects() const { return m_root / "projects"; }
    fs::path templates() const { return m_root / "unshipped/pgm_db"; }

    void write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void parts_list(const std::string& text) { write(templates() / "pgm_parts.txt", text); }
    // A helper image as the loader projects make it: a programming file of
    // the device, which pgmfile writes.
    void helper(const std::string& image, const std::string& device)
    {
        fs::create_directories(helpers());
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                    " --seed 3 -o " + (helpers() / image).string() + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    fs::path m_root;
    CFG_TEST_OVERRIDE m_settings;
};

// A parts-list record in the list's column order.
inline std::string pgmd_part_record(const std::string& name, const std::string& family, int package, int flags,
                                    int idcodes, const std::string& idcode)
{
    return name + " DIE C5 " + family + " FBGA " + std::to_string(package) + " 0 5 C " + std::to_string(flags) +
           " - - - - - " + std::to_string(idcodes) + (idcodes > 0 ? " " + idcode : "") + "\n";
}
