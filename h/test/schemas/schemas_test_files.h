// Shared by the tests of the generated schema classes: the framework tests'
// folder per test, the checked-in fixtures and schemas, and loading a
// document of one kind with the internal error that ends the load, if any.
#pragma once

#include "internal_error.h"
#include "pgm_common_xml_export.h"
#include "xml/xml_test_files.h"

#include <memory>
#include <string>

typedef std::unique_ptr<PGM_COMMON_XML_ELEMENT> SCHEMA_TREE;

class SCHEMA_TEST_FILES : public XML_TEST_FILES
{
protected:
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
};

// The text of a failed child-count rule.
inline std::string schema_count_error(const char* element, const char* child, const char* range, int found)
{
    return std::string("Element ") + element + " has invalid " + child + " child count, expected invalid range is \"" +
           range + "\" but found " + std::to_string(found);
}

// One broken document and the internal error that refuses it.
struct SCHEMA_BROKEN_CASE
{
    const char* what;
    std::string document;
    std::string error;
};
