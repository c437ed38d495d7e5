// DOM loading and validation of the XML framework: the loader, its error
// handler, the two-form text and the DOM read helpers.
#include "memtrack.h"

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_common_xml_export.h"
#include "pgm_common_report.h"
#include "pgm_common_xml_load.h"
#include "pgm_common_xml_utf.h"

#include "filepaths.h"
#include "genutil.h"
#include "messaging.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// Lets stored ids be compared by content with the library's bare XMLCh pointers.
typedef std::basic_string<XMLCh> XML_TEXT;

// Scrambled documents lie in sealed files.
const BYTE SCRAMBLED_FILE_MODE = 2;

// A library text as narrow text; empty for null.
std::string narrow(const XMLCh* text)
{
    std::string out;
    pgm_xml_utf16_to_utf8(text, out);
    return out;
}

// The caller owns the copy and must free it with delete[]. One extra character is allocated for
// the closing zero, so an empty text still gives a valid one-character array.
template <typename CHAR>
CHAR* copy_of(const std::basic_string<CHAR>& text)
{
    CHAR* copy = new CHAR[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}

// Callers print the cause to stdout first; the flush puts it out before the internal error is
// raised. Code after a call relies on this never returning.
[[noreturn]] void parse_failed()
{
    std::fflush(stdout);
    pgm_common_internal_error("Error during XML parsing", __FILE_NAME__, __LINE__);
}

void initialize_platform()
{
    try
    {
        XMLPlatformUtils::Initialize(XMLUni::fgXercescDefaultLocale, nullptr, nullptr, nullptr);
    }
    catch (const XMLException& exception)
    {
        // Straight through the library: the two-form text would start the platform again.
        char* message = XMLString::transcode(exception.getMessage());
        std::printf("Error during initialization! :\n%s\n", message ? message : "");
        // The message was allocated by the library, so the library releases it, and this must
        // happen before parse_failed, which does not come back.
        XMLString::release(&message);
        parse_failed();
    }
}


// Tries a real open rather than asking whether the file exists, so a file that is there but may
// not be read counts as unreadable too.
bool is_readable(const char* path)
{
    FILE* file = FIO_FILE_SYSTEM::fopen(path, "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// The DOM loader's parser, refusing a document type declaration.
class NO_DOCTYPE_DOM_PARSER : public XercesDOMParser
{
public:
    explicit NO_DOCTYPE_DOM_PARSER(PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors)
        : XercesDOMParser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr), m_errors(errors)
    {
    }
    // Called by the scanner when it meets a document type declaration. The scanner's locator gives
    // the place for the message, and the exception thrown by pgm_xml_refuse_doctype ends the parse
    // here, so the base class is not called.
    void doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool, const bool) override
    {
        pgm_xml_refuse_doctype(getScanner()->getLocator(), m_errors);
    }

private:
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& m_errors;
};

// Gives null both for a null node and for a node of another kind; the cast is made only once the
// node type has proved it right.
DOMElement* as_element(DOMNode* node)
{
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<DOMElement*>(node) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- shared by the loaders

void pgm_xml_platform_ready()
{
    // The static local makes the first call do the work and later calls skip it, also when several
    // threads arrive at once. Should initialize_platform leave by an exception, the static stays
    // unset and the next call tries again.
    static const bool ready = (initialize_platform(), true);
    (void)ready;
}

// Decides which files a parse may open. A null answer means the resource is not opened, because
// loadconfig turns the library's default resolution off. The schema itself is opened only under
// exactly the location the caller gave; imports, includes and redefinitions only when a schema
// opened here asks for them; external entities and the rest not at all. The library takes over the
// returned source and deletes it.
InputSource* PGM_COMMON_XML_RESOLVER::resolveEntity(XMLResourceIdentifier* resource)
{
    const XMLCh* system_id = resource->getSystemId();
    if (!system_id)
        return nullptr;
    switch (resource->getResourceIdentifierType())
    {
    case XMLResourceIdentifier::SchemaGrammar:
        if (schema_location.empty() || schema_location != system_id)
            return nullptr;
        return trusted(new LocalFileInputSource(system_id));
    case XMLResourceIdentifier::SchemaImport:
    case XMLResourceIdentifier::SchemaInclude:
    case XMLResourceIdentifier::SchemaRedefine:
        if (!from_schema(resource->getBaseURI()))
            return nullptr;
        return trusted(new LocalFileInputSource(resource->getBaseURI(), system_id));
    default:
        return nullptr;
    }
}

// Compares the base, character for character, with the ids noted by trusted(), so what a schema
// pulls in may pull in more in its turn.
bool PGM_COMMON_XML_RESOLVER::from_schema(const XMLCh* base) const
{
    if (!base)
        return false;
    for (const XML_TEXT& id : schema_ids)
        if (id == base)
            return true;
    return false;
}

InputSource* PGM_COMMON_XML_RESOLVER::trusted(InputSource* source)
{
    // The id is read back from the source because LocalFileInputSource completes a relative path,
    // and the full form is what comes back as the base URI. With /data as the current directory,
    // "main.xsd" is noted as /data/main.xsd; its include of "types.xsd" then has a known base and
    // opens /data/types.xsd, which is noted as well.
    schema_ids.push_back(source->getSystemId());
    return source;
}

struct PGM_COMMON_XML_PARSER_DOM::RESOLVER : public PGM_COMMON_XML_RESOLVER
{
};

// Reads the file, unscrambles it if asked, applies the replacements and returns a zero-terminated
// copy owned by the caller. Replacements come after the decoding, so they work on readable text
// for both sorts of file.
std::unique_ptr<char[]> pgm_xml_document_text(const char* file_path, bool scrambled, std::string replacements)
{
    struct stat stat_info;
    PGM_COMMON_CHECK(FIO_FILE_SYSTEM::exists(file_path) && FIO_FILE_SYSTEM::status(file_path, &stat_info),
                     "FIO_FILE_SYSTEM::exists(file_path) && FIO_FILE_SYSTEM::status(file_path, &stat_info)");

    std::string filestring;
    if (scrambled)
    {
        BYTE fail_reason = 0;
        filestring = PGM_COMMON_SECURITY::decode_data_from_file(file_path, PGM_COMMON_DATA_FILE_KEYWORD, fail_reason,
                                                                SCRAMBLED_FILE_MODE);
        PGM_COMMON_CHECK(!filestring.empty() && fail_reason == 0, "!filestring.empty() && fail_reason == 0");
    }
    else
    {
        DWORD size = 0;
        std::unique_ptr<BYTE[]> buffer(PGM_COMMON::pgm_open_input_bin_file(file_path, size));
        // A null buffer leaves filestring empty, so the check below covers a failed read and an
        // empty file alike.
        if (buffer)
            filestring.assign(reinterpret_cast<const char*>(buffer.get()), size);
        PGM_COMMON_CHECK(!filestring.empty(), "!filestring.empty()");
    }

    PGM_COMMON::replacement_default_value(filestring, replacements, true);
    // Checked a second time because the replacements have worked on the text since the first
    // check.
    PGM_COMMON_CHECK(!filestring.empty(), "!filestring.empty()");

    // The parser reads the text as a C string: it ends at the first zero byte.
    std::unique_ptr<char[]> text(new char[filestring.size() + 1]);
    // The extra byte is the string's own terminator: the 4 characters of "<a/>" are copied as 5
    // bytes.
    std::memcpy(text.get(), filestring.c_str(), filestring.size() + 1);
    return text;
}

// Runs one parse and turns what it throws into an internal error, with the cause printed first.
// The exception is a refused document type: it was already reported to the error handler, so it is
// dropped and the caller carries on. Callers must therefore look at the handler's error mark and
// not take a normal return for success.
void pgm_xml_run_parse(const std::function<void()>& parse)
{
    try
    {
        parse();
    }
    catch (const PGM_XML_DOCTYPE_REFUSED&)
    {
    }
    catch (const XMLException& exception)
    {
        std::printf("Exception message is: \n%s\n", narrow(exception.getMessage()).c_str());
        parse_failed();
    }
    catch (const DOMException& exception)
    {
        std::printf("error code%d\n", int(exception.code));
        parse_failed();
    }
    catch (const SAXException& exception)
    {
        std::printf("%s\n", narrow(exception.getMessage()).c_str());
        parse_failed();
    }
    catch (...)
    {
        // An internal error raised during the parse is already on its way out as an exception;
        // passing it on keeps it from being reported a second time as an unexpected one.
        if (msg_detail::is_internal_error_unwind())
            throw;
        std::printf("unexpected internal error in file:%s\n", __FILE_NAME__);
        parse_failed();
    }
}

// ---------------------------------------------------------------- loader

PGM_COMMON_XML_PARSER_DOM::~PGM_COMMON_XML_PARSER_DOM()
{
    if (m_error_handler)
    {
        delete m_error_handler;
        m_error_handler = nullptr;
    }
    if (m_parser)
    {
        delete m_parser;
        m_parser = nullptr;
    }
    delete m_security;
    delete m_resolver;
}

DOMDocument* PGM_COMMON_XML_PARSER_DOM::loadconfig(const char* file_path, const char* schema_file_path,
                                                   bool scrambled, std::string replacements, bool collect)
{
    std::unique_ptr<char[]> text = pgm_xml_document_text(file_path, scrambled, std::move(replacements));
    // The buffer id becomes the system id of the source, which is what post_error_msg prints as
    // the file, although the parser itself only sees memory.
    loadconfig(text.get(), schema_file_path, PGM_COMMON::get_filename(file_path).c_str(), collect);

    PGM_COMMON_CHECK(m_parser != nullptr, "m_parser != NULL");
    return m_parser->getDocument();
}

DOMDocument* PGM_COMMON_XML_PARSER_DOM::loadconfig(const char* xml_text, const char* schema_file_path,
                                                   const char* buffer_id, bool collect)
{
    // Must come first: the library's memory manager, which the parser is built with, is set up by
    // the initialization.
    pgm_xml_platform_ready();
    // One object loads one document. A second load would overwrite the pointers to the first
    // parser and its helpers.
    PGM_COMMON_CHECK(m_parser == nullptr, "m_parser == NULL");
    m_error_handler = new PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER(collect);
    m_parser = new NO_DOCTYPE_DOM_PARSER(*m_error_handler);
    m_security = new SecurityManager;
    m_security->setEntityExpansionLimit(PGM_XML_ENTITY_EXPANSION_LIMIT);
    m_parser->setSecurityManager(m_security);
    m_resolver = new RESOLVER;

    // A null or empty path means no schema: the document is then only checked for being well
    // formed, and namespaces stay off, so a prefix needs no declaration.
    const bool with_schema = schema_file_path && *schema_file_path;
    m_parser->setValidationScheme(XercesDOMParser::Val_Auto);
    m_parser->setDoNamespaces(with_schema);
    m_parser->setDoSchema(with_schema);
    m_parser->setLoadExternalDTD(false);
    if (with_schema)
    {
        PGM_COMMON_XML_PARSER_DOM_STRX location(schema_file_path);
        // The resolver compares this text literally with the system id the parser asks for, so
        // both are given the same form. The same file spelled another way, such as "./main.xsd"
        // for "main.xsd", does not match.
        m_resolver->schema_location = location.xmlch_str();
        m_parser->setExternalNoNamespaceSchemaLocation(location.xmlch_str());
        m_parser->setValidationSchemaFullChecking(true);
        // The first violation of the schema ends the parse instead of being followed by more.
        m_parser->setValidationConstraintFatal(true);
    }
    m_parser->setErrorHandler(m_error_handler);
    m_parser->setXMLEntityResolver(m_resolver);
    // Without this a null from the resolver would make the library open the resource by itself.
    m_parser->setDisableDefaultEntityResolution(true);

    // A null text is parsed as an empty one, which the parser reports as an error through the
    // handler.
    const char* text = xml_text ? xml_text : "";
    // The last argument leaves the ownership of the buffer with the caller; it has to live only
    // until the parse below has finished.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), std::strlen(text), buffer_id ? buffer_id : "",
                             false);
    pgm_xml_run_parse([&] { m_parser->parse(source); });
    if (with_schema)
        pgm_xml_refuse_unreadable_schema(schema_file_path, *m_error_handler);
    return m_parser->getDocument();
}

void pgm_xml_refuse_doctype(const Locator* where, PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors)
{
    PGM_COMMON_CHECK(where != nullptr, "where != NULL");
    PGM_COMMON_XML_PARSER_DOM_STRX message("a document type declaration is not allowed in this document");
    // Reported before the throw, since pgm_xml_run_parse drops the exception without a word. This
    // call sets the error mark and records the line and column.
    errors.fatalError(SAXParseException(message.xmlch_str(), *where));
    throw PGM_XML_DOCTYPE_REFUSED();
}

// The library takes a schema it cannot open for a missing hint: a warning,
// and the document would pass unchecked. A check asked for must fail.
void pgm_xml_refuse_unreadable_schema(const char* schema_file_path, PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors)
{
    if (is_readable(schema_file_path))
        return;
    std::string text = std::string("unable to open schema file '") + schema_file_path + "'";
    PGM_COMMON_XML_PARSER_DOM_STRX message(text.c_str());
    PGM_COMMON_XML_PARSER_DOM_STRX system_id(schema_file_path);
    errors.error(SAXParseException(message.xmlch_str(), nullptr, system_id.xmlch_str(), 0, 0));
}

// ---------------------------------------------------------------- error handler

PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER(bool collect)
    : m_collect(collect)
{
}

PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::~PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER() = default;

// Only reports; the error mark stays as it was, so a document with nothing but warnings still
// counts as free of errors.
void PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::warning(const SAXParseException& exception)
{
    post_error_msg(exception, "Warning");
}

void PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::error(const SAXParseException& exception)
{
    m_error = true;
    post_error_msg(exception, "Error");
}

void PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::fatalError(const SAXParseException& exception)
{
    m_error = true;
    post_error_msg(exception, "Fatal Error");
}

// Clears the mark only; messages already collected in m_message stay.
void PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::resetErrors()
{
    m_error = false;
}

void PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::post_error_msg(const SAXParseException& exception, const char* label)
{
    // The casts fit the arguments to %llu, whatever width the library's line and column type has
    // on the platform.
    std::string text = stl_sprintf("%s at file \"%s\", line %llu, column %llu\n   Message: %s\n", label,
                                   narrow(exception.getSystemId()).c_str(),
                                   static_cast<unsigned long long>(exception.getLineNumber()),
                                   static_cast<unsigned long long>(exception.getColumnNumber()),
                                   narrow(exception.getMessage()).c_str());
    if (m_collect)
        m_message += text;
    else
        std::fputs(text.c_str(), stderr);
}

bool PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER::handleError(const DOMError& error)
{
    m_error = true;
    const char* lead = error.getSeverity() == DOMError::DOM_SEVERITY_WARNING ? "\nWarning at file "
                       : error.getSeverity() == DOMError::DOM_SEVERITY_ERROR ? "\nError at file "
                                                                             : "\nFatal Error at file ";
    if (m_collect)
        m_message += lead;
    else
        std::fputs(lead, stderr);
    // In the DOM error handler interface, true asks the library to go on.
    return true;
}

// ---------------------------------------------------------------- two-form text

PGM_COMMON_XML_PARSER_DOM_STRX::PGM_COMMON_XML_PARSER_DOM_STRX(const XMLCh* text)
{
    // assign frees the old copy before it makes a new one, so both pointers must be null before a
    // constructor body runs.
    assign(text);
}

PGM_COMMON_XML_PARSER_DOM_STRX::PGM_COMMON_XML_PARSER_DOM_STRX(const char* text)
{
    assign(text);
}

PGM_COMMON_XML_PARSER_DOM_STRX::~PGM_COMMON_XML_PARSER_DOM_STRX()
{
    delete[] m_str;
    delete[] m_xmlch_str;
}

void PGM_COMMON_XML_PARSER_DOM_STRX::assign(const XMLCh* text)
{
    delete[] m_str;
    // Cleared before the conversion, so that a throw from it does not leave the destructor a
    // pointer to free twice. It is also the result for a null or empty text: the narrow form is
    // then null, not "".
    m_str = nullptr;
    if (text && *text)
        m_str = copy_of(narrow(text));
}

void PGM_COMMON_XML_PARSER_DOM_STRX::assign(const char* text)
{
    delete[] m_xmlch_str;
    m_xmlch_str = nullptr;
    // Unlike the other overload, an empty text gives an empty wide string here; only a null text
    // leaves the wide form null.
    if (text)
    {
        std::u16string wide;
        pgm_xml_utf8_to_utf16(text, wide);
        m_xmlch_str = copy_of(wide);
    }
}

PGM_COMMON_XML_PARSER_DOM_STRX& PGM_COMMON_XML_PARSER_DOM_STRX::operator=(const XMLCh* text)
{
    assign(text);
    return *this;
}

PGM_COMMON_XML_PARSER_DOM_STRX& PGM_COMMON_XML_PARSER_DOM_STRX::operator=(const char* text)
{
    assign(text);
    return *this;
}

// ---------------------------------------------------------------- DOM helper

std::string PGM_COMMON_XML_DOM_HELPER::get_element_name_from_node(DOMNode* node)
{
    PGM_COMMON_CHECK(node != nullptr, "node != NULL");
    // Nodes other than elements are accepted too and give their DOM name, such as "#text" for a
    // text.
    return narrow(node->getNodeName());
}

std::string PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_element(DOMElement* element, std::string name)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    PGM_COMMON_XML_PARSER_DOM_STRX attribute(name.c_str());
    const DOMAttr* found = element->getAttributeNode(attribute.xmlch_str());
    // A missing attribute and one with an empty value both come back as an empty string.
    return found ? narrow(found->getValue()) : std::string();
}

std::string PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_node(DOMNode* node, std::string name)
{
    PGM_COMMON_CHECK(node != nullptr, "element != NULL");
    DOMElement* element = as_element(node);
    // A null node fails the check above, while a node that is not an element simply has no
    // attributes and gives an empty string.
    return element ? get_attribute_string_from_dom_element(element, name) : std::string();
}

std::string PGM_COMMON_XML_DOM_HELPER::get_text_content_from_dom_element(DOMElement* element, bool flag)
{
    (void)flag;
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    // The element's own text decides whether it carries a value at all (a
    // text of blanks, tabs and line ends does not); a value that it carries
    // comes back as stored, white space included.
    for (DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling())
    {
        // A character-data section has a node type of its own, so an element holding nothing but a
        // section gives an empty string. Once a direct text carries a value, getTextContent adds
        // sections and descendants: "<a>1<b>2</b></a>" gives "12".
        if (child->getNodeType() != DOMNode::TEXT_NODE)
            continue;
        for (const XMLCh* c = child->getNodeValue(); c && *c; ++c)
            if (*c != u'\n' && *c != u'\t' && *c != u' ')
                return narrow(element->getTextContent());
    }
    return std::string();
}

std::string PGM_COMMON_XML_DOM_HELPER::get_text_content_from_dom_node(DOMNode* node, bool flag)
{
    PGM_COMMON_CHECK(node != nullptr, "node != NULL");
    DOMElement* element = as_element(node);
    return element ? get_text_content_from_dom_element(element, flag) : std::string();
}

// Searches all levels below the node, not just its children. From a document the search includes
// the document element; from an element it leaves out the element itself. Any other kind of node
// fails the check. The list is live, follows later changes of the tree, and belongs to the
// document, so callers must not delete it.
DOMNodeList* PGM_COMMON_XML_DOM_HELPER::get_elements_by_tag_name(DOMNode* node, std::string name)
{
    PGM_COMMON_CHECK(node != nullptr, "node != NULL");
    PGM_COMMON_XML_PARSER_DOM_STRX tag(name.c_str());
    if (node->getNodeType() == DOMNode::DOCUMENT_NODE)
        return static_cast<DOMDocument*>(node)->getElementsByTagName(tag.xmlch_str());
    DOMElement* element = as_element(node);
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    return element->getElementsByTagName(tag.xmlch_str());
}
