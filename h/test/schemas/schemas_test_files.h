// Shared by the tests of the generated schema classes: a fresh folder per
// test, the checked-in fixtures and schemas, and loading a document of one
// kind with the internal error that ends the load, if any.
#pragma once

#include "internal_error.h"
#include "pgm_common_xml_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

typedef std::unique_ptr<PGM_COMMON_XML_ELEMENT> SCHEMA_TREE;

class SCHEMA_TEST_FILES : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("pgm_schemas_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::string write(const std::string& name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string fixture(const std::string& name) { return std::string(SCHEMAS_TEST_DIR) + "/data/" + name; }
    static std::string xsd(const std::string& name) { return std::string(SCHEMAS_XSD_DIR) + "/" + name; }

    static SCHEMA_TREE parse(PGM_COMMON_XML_FILE_ENUM kind, const std::string& file)
    {
        return SCHEMA_TREE(PGM_COMMON_XML::parse_xml(kind, file, "", false, "", "", ""));
    }

    // The internal error that ends loading the document, or NO_INTERNAL_ERROR;
    // the parser's own reports are kept off the test's output.
    std::string load_error(PGM_COMMON_XML_FILE_ENUM kind, const std::string& document)
    {
        const std::string file = write("doc.xml", document);
        testing::internal::CaptureStderr();
        std::string error = internal_error_of([&] { parse(kind, file); });
        testing::internal::GetCapturedStderr();
        return error;
    }

    // What the writer makes of a tree, as a file.
    std::string written(PGM_COMMON_XML_ELEMENT* tree) const
    {
        const std::string file = path("written.xml");
        PGM_COMMON_XML::write_xml(tree, file);
        return read(file);
    }

    std::filesystem::path m_dir;
};

// One broken document and the internal error that refuses it.
struct SCHEMA_BROKEN_CASE
{
    const char* what;
    std::string document;
    std::string error;
};
