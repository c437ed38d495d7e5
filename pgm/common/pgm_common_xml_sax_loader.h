// Loads a document for the element walk (not exported): the parser's
// events build a PGM_COMMON_XML_DOCUMENT directly, with the DOM loader's
// settings (no schema, no outside resource, the entity limit), so the walk
// reads the same tree the DOM loader built without the library's DOM.
#pragma once

#include "pgm_common_xml_document.h"
#include "pgm_common_xml_export.h"

#include <memory>
#include <string>

// Whether the text is valid against the schema, checked as the DOM loader
// checks it with a schema (the same settings, messages and their lines) but
// without building a document; the reports go to standard error.
bool pgm_xml_schema_valid(const std::string& text, const char* schema_file_path, const std::string& buffer_id);

class PGM_COMMON_XML_SAX_LOADER
{
public:
    PGM_COMMON_XML_SAX_LOADER();
    ~PGM_COMMON_XML_SAX_LOADER();
    PGM_COMMON_XML_SAX_LOADER(const PGM_COMMON_XML_SAX_LOADER&) = delete;
    PGM_COMMON_XML_SAX_LOADER& operator=(const PGM_COMMON_XML_SAX_LOADER&) = delete;

    // The file as PGM_COMMON_XML_PARSER_DOM::loadconfig reads it; the
    // parser's reports go to standard error.
    void load(const char* file_path, bool scrambled, std::string replacements);
    // The parser began the document (it gives up on some inputs before).
    bool started() const;
    // An error or fatal error was reported.
    bool failed() const { return m_errors.m_error; }
    const PGM_COMMON_XML_DOCUMENT& document() const { return m_document; }

private:
    class HANDLER;
    class DECLARATION;

    std::unique_ptr<DECLARATION> m_declaration;
    PGM_COMMON_XML_DOCUMENT m_document;
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER m_errors{false};
};
