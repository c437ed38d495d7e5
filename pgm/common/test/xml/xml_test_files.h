// A fresh folder per test for the XML tests' documents, and the folder of
// the checked-in schemas.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Gives a test a temporary folder named after its suite and test, made empty before the body runs
// and removed after it. path and write work inside that folder, while schema leads to the
// checked-in data folder.
class XML_TEST_FILES : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("pgm_xml_" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short skips TearDown, so its leftovers are cleared first.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::string write(const std::string& name, const std::string& content) const
    {
        // The unnamed stream closes at the end of this statement, so the content is complete
        // before the path is returned.
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string schema(const char* name = "test_project.xsd")
    {
        return std::string(XML_TEST_DIR) + "/data/" + name;
    }

    std::filesystem::path m_dir;
};
