// Shared fixture of the part-verification tests: a fresh working folder and
// a freshly reset run state for every test.
#pragma once

#include "sppv_control.h"
#include "sppv_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sppv_test {

inline std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path)
{
    const std::string text = read_text(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline void write_text(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs a shell command and gives its standard output; the status goes to
// *status when given.
inline std::string run(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int result = ::pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

// The option safety lists of the families, as checked in.
inline std::filesystem::path data_dir()
{
    return std::filesystem::path(ZENTREL_SOURCE_DIR) / "pgm/sppv/test/data";
}

class SPPV_TEST : public ::testing::Test {
public:
    SPPV_OPTIONS* options() { return get_sppv_options(); }

protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "sppv_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(m_dir);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
    }

    void TearDown() override
    {
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

} // namespace sppv_test
