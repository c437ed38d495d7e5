// A test with a fresh temporary folder of its own, named after the test and
// removed afterwards, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

inline std::string read_file(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& file, const std::string& content)
{
    std::ofstream(file, std::ios::binary) << content;
}

class TEMP_FOLDER_TEST : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("pgm_data_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Writes the file (folders on the way made) and gives its path.
    std::string write_plain(const std::string& name, const std::string& content) const
    {
        fs::create_directories((m_dir / name).parent_path());
        write_file(path(name), content);
        return path(name);
    }

    fs::path m_dir;
};
