// What the framework's two loaders share (not exported): the parser
// platform, the document text read from its file, the guarded parse, the
// entity limit and the resolver that keeps a document from reading files.
#pragma once

#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Entity references a document may expand in all: far more than any stored
// document uses, far fewer than nested entities need to eat the machine.
constexpr XMLSize_t PGM_XML_ENTITY_EXPANSION_LIMIT = 10000;

// Starts the parser platform once a process; the transcoder needs it too.
void pgm_xml_platform_ready();

// A file, plain (zlib-compressed allowed) or scrambled, with the
// "key=value|..." replacements applied: the text the parser reads, which
// ends at its first zero byte.
std::unique_ptr<char[]> pgm_xml_document_text(const char* file_path, bool scrambled, std::string replacements);

// Runs parse; an exception of the parser prints its text and ends the load
// with the internal error "Error during XML parsing".
void pgm_xml_run_parse(const std::function<void()>& parse);

class PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER;

// No stored document has a document type declaration, and one internal
// entity used a few thousand times would expand a small file to gigabytes
// within the entity limit: a declaration is a fatal error of the document at
// its place, and the parse stops there (pgm_xml_run_parse ends it quietly,
// the error having been reported).
struct PGM_XML_DOCTYPE_REFUSED
{
};
[[noreturn]] void pgm_xml_refuse_doctype(const XERCES_CPP_NAMESPACE::Locator* where,
                                         PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors);

// An error reported to errors when the schema file cannot be read.
void pgm_xml_refuse_unreadable_schema(const char* schema_file_path, PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors);

// Every outside resource a parse asks for comes here, and the library's own
// lookup is switched off: a document must never make the loader read a file
// or a network address of the document's choosing. Only the caller's schema
// file is read, and the files that the schema files themselves include,
// import or redefine (always as local files). External DTDs, external
// entities and schema locations named in the document get no source, so
// the parse reports that it could not open them.
struct PGM_COMMON_XML_RESOLVER : public XERCES_CPP_NAMESPACE::XMLEntityResolver
{
    std::basic_string<XMLCh> schema_location;
    std::vector<std::basic_string<XMLCh>> schema_ids;

    XERCES_CPP_NAMESPACE::InputSource* resolveEntity(XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resource) override;

private:
    bool from_schema(const XMLCh* base) const;
    XERCES_CPP_NAMESPACE::InputSource* trusted(XERCES_CPP_NAMESPACE::InputSource* source);
};
