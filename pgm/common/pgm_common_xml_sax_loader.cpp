/*
 * Runs the SAX parser over a text in memory, either to fill a document or to check the text
 * against a schema. For a load, the file text is fetched first, then a reader with the common
 * limits is set up, and its events pass through the handler into the document in the order they
 * come. The schema check uses the same reader setup without a handler and takes its answer from
 * the error handler. In both cases the settings must be complete before the parse starts.
 */
#include "memtrack.h"

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_common_xml_sax_loader.h"

#include "pgm_common_report.h"
#include "pgm_common_xml_load.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstring>

XERCES_CPP_NAMESPACE_USE

// The parser's events, handed to the document as they come.
class PGM_COMMON_XML_SAX_LOADER::HANDLER : public DefaultHandler
{
public:
    // Both objects are held by reference and must outlive the parse.
    HANDLER(PGM_COMMON_XML_DOCUMENT& document, PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors)
        : m_document(document), m_errors(errors)
    {
    }

    // SAX hands over the locator before the other events, so startDTD can give the place of the
    // declaration.
    void setDocumentLocator(const Locator* const locator) override { m_locator = locator; }
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        // This call does not return: it leaves the parser by an exception, so nothing of the
        // declaration reaches the document.
        pgm_xml_refuse_doctype(m_locator, m_errors);
    }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const Attributes& attributes) override
    {
        const XMLSize_t count = attributes.getLength();
        // The element must be started before its attributes are added, as add_attribute names no
        // element. The qualified name is used, so a prefix stays part of the name.
        m_document.start_element(qname);
        for (XMLSize_t i = 0; i < count; ++i)
            m_document.add_attribute(attributes.getQName(i), attributes.getValue(i));
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        m_document.end_element();
    }
    // SAX may deliver one run of text in several calls, so each call adds to the text and none may
    // be taken as the whole.
    void characters(const XMLCh* const chars, const XMLSize_t length) override { m_document.add_text(chars, length); }
    // The DOM loader keeps white space that a grammar calls ignorable.
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override
    {
        m_document.add_text(chars, length);
    }
    void processingInstruction(const XMLCh* const target, const XMLCh* const) override
    {
        // Only the target is passed on; the data of the instruction is dropped.
        m_document.add_processing_instruction(target);
    }
    void comment(const XMLCh* const, const XMLSize_t) override { m_document.add_comment(); }
    void startCDATA() override { m_document.start_cdata(); }
    void endCDATA() override { m_document.end_cdata(); }
    void startEntity(const XMLCh* const name) override { m_document.start_entity(name); }
    void endEntity(const XMLCh* const) override { m_document.end_entity(); }

private:
    PGM_COMMON_XML_DOCUMENT& m_document;
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& m_errors;
    const Locator* m_locator = nullptr;
};

// What the DOM loader's document did with the parser's lower events: it
// exists once the document starts, and it refuses an XML declaration of a
// version other than 1.0 and 1.1 with the DOM's "not supported" exception,
// which ends the load.
class PGM_COMMON_XML_SAX_LOADER::DECLARATION : public XMLDocumentHandler
{
public:
    // Set by the first startDocument and not cleared again, not even by resetDocument, so it still
    // tells after a failed parse whether the document had begun.
    bool started = false;

    void startDocument() override { started = true; }
    void XMLDecl(const XMLCh* const version, const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        // A null or empty version passes, as do "1.0" and "1.1"; "1.2" throws, and the exception
        // leaves through the running parse.
        if (version && *version && !XMLString::equals(version, XMLUni::fgVersion1_0) &&
            !XMLString::equals(version, XMLUni::fgVersion1_1))
            throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0, XMLPlatformUtils::fgMemoryManager);
    }
    // The base class declares these events as pure virtual, so they need bodies even though
    // nothing is done with them.
    void docCharacters(const XMLCh* const, const XMLSize_t, const bool) override {}
    void docComment(const XMLCh* const) override {}
    void docPI(const XMLCh* const, const XMLCh* const) override {}
    void endDocument() override {}
    void endElement(const XMLElementDecl&, const unsigned int, const bool, const XMLCh* const) override {}
    void endEntityReference(const XMLEntityDecl&) override {}
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}
    void resetDocument() override {}
    void startElement(const XMLElementDecl&, const unsigned int, const XMLCh* const, const RefVectorOf<XMLAttr>&,
                      const XMLSize_t, const bool, const bool) override
    {
    }
    void startEntityReference(const XMLEntityDecl&) override {}
};

// Created with the loader rather than in load, so started() can be asked before a load and after
// one that failed.
PGM_COMMON_XML_SAX_LOADER::PGM_COMMON_XML_SAX_LOADER() : m_declaration(new DECLARATION) {}

PGM_COMMON_XML_SAX_LOADER::~PGM_COMMON_XML_SAX_LOADER() = default;

bool PGM_COMMON_XML_SAX_LOADER::started() const
{
    return m_declaration->started;
}

namespace {

// A reader with what both loads set: the entity limit, the resolver, the
// errors, no outside DTD and no lookup of the library's own.
struct SAX_READER
{
    // The reader is given plain pointers to security and resolver. Members are destroyed in
    // reverse order, so these two must stay declared before the reader in order to outlive it.
    SecurityManager security;
    PGM_COMMON_XML_RESOLVER resolver;
    std::unique_ptr<SAX2XMLReaderImpl> reader;

    explicit SAX_READER(PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& errors)
    {
        // The platform must run before a reader is constructed, which is why the reader is created
        // here in the body and not as a direct member.
        pgm_xml_platform_ready();
        reader.reset(new SAX2XMLReaderImpl);
        security.setEntityExpansionLimit(PGM_XML_ENTITY_EXPANSION_LIMIT);
        // Together with the dynamic feature below, this validates only a document that comes with
        // a grammar; one without is not reported for lacking it.
        reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
        reader->setFeature(XMLUni::fgXercesDynamic, true);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        reader->setErrorHandler(&errors);
        reader->setXMLEntityResolver(&resolver);
    }
};

} // namespace

// Returns false if an error was recorded. Exceptions of the parser do not show up in the result,
// as pgm_xml_run_parse deals with them.
bool pgm_xml_schema_valid(const std::string& text, const char* schema_file_path, const std::string& buffer_id)
{
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER errors(false);
    SAX_READER sax(errors);
    SAX2XMLReaderImpl* reader = sax.reader.get();
    PGM_COMMON_XML_PARSER_DOM_STRX location(schema_file_path);
    // Tells the resolver which file it may open. In load this stays empty, as no schema is used
    // there.
    sax.resolver.schema_location = location.xmlch_str();
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgXercesSchema, true);
    reader->setFeature(XMLUni::fgXercesSchemaFullChecking, true);
    // The parse stops at the first violation, which is enough for a yes or no answer.
    reader->setFeature(XMLUni::fgXercesValidationErrorAsFatal, true);
    // This property covers elements without a namespace, and the document needs no schema
    // reference of its own. The cast is needed because setProperty takes a pointer to non-const.
    reader->setProperty(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation,
                        const_cast<XMLCh*>(location.xmlch_str()));

    // The false means that the source does not take over the buffer, so text must stay unchanged
    // until the parse is done.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), buffer_id.c_str(), false);
    pgm_xml_run_parse([&] { reader->parse(source); });
    // Must come after the parse and before m_error is read: it reports an unreadable schema file
    // through errors, and that turns the result into false.
    pgm_xml_refuse_unreadable_schema(schema_file_path, errors);
    return !errors.m_error;
}

void PGM_COMMON_XML_SAX_LOADER::load(const char* file_path, bool scrambled, std::string replacements)
{
    // Owns the text for the whole parse, since the input source below only points into it.
    std::unique_ptr<char[]> text = pgm_xml_document_text(file_path, scrambled, std::move(replacements));
    const std::string buffer_id = PGM_COMMON::get_filename(file_path);

    SAX_READER sax(m_errors);
    SAX2XMLReaderImpl* reader = sax.reader.get();
    HANDLER handler(m_document, m_errors);

    // The DOM loader's settings without a schema: a grammar that the
    // document itself holds is checked (the library's automatic scheme).
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    // With namespaces off as well, a name such as "a:b" is taken as it is written and its prefix
    // needs no declaration.
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setContentHandler(&handler);
    reader->setLexicalHandler(&handler);
    // Needed besides the content handler, because the SAX2 handler gets no event for the XML
    // declaration. It must be installed before the parse, or started() would miss the start of the
    // document.
    reader->installAdvDocHandler(m_declaration.get());

    // The length ends at the first zero byte, so bytes behind it are not parsed. The file name
    // without its path serves as the name of the source.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.get()), std::strlen(text.get()),
                             buffer_id.c_str(), false);
    pgm_xml_run_parse([&] { reader->parse(source); });
}
