// DOM loading, validation, the parser's reports and the DOM read helpers.
#include "../internal_error.h"
#include "pgm_common_xml_export.h"
#include "xml_test_files.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <memory>

// Loads XML text and files into a Xerces DOM tree and checks the result, the problem reports and
// the helpers that read names, attributes and text back. The fixture's tests load through a loader
// kept in m_dom, then inspect the returned document and that loader's error handler. A further
// load replaces the loader, so reports of the earlier one must be read or copied first. The
// XmlStrx tests need no document: they check the string class that carries text between UTF-8 and
// the UTF-16 of Xerces.
XERCES_CPP_NAMESPACE_USE

namespace {

class XmlDom : public XML_TEST_FILES
{
protected:
    // Loads a text from memory with collected reports.
    DOMDocument* load_text(const std::string& text, const char* xsd = nullptr)
    {
        // A loader accepts one load, so a new one is built per call. A reference taken from
        // handler() earlier belongs to the previous loader.
        m_dom.reset(new PGM_COMMON_XML_PARSER_DOM);
        return m_dom->loadconfig(text.c_str(), xsd, "doc.xml", true);
    }
    DOMDocument* load_file(const std::string& file, const std::string& replacements = "")
    {
        m_dom.reset(new PGM_COMMON_XML_PARSER_DOM);
        return m_dom->loadconfig(file.c_str(), nullptr, false, replacements, true);
    }
    DOMElement* root(DOMDocument* doc) { return doc->getDocumentElement(); }
    DOMElement* first_element(DOMElement* element)
    {
        // Comments and the white space between tags are nodes of their own, so the walk skips
        // whatever is not an element; the cast relies on that test. Without a child element the
        // result is null.
        for (DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling())
            if (node->getNodeType() == DOMNode::ELEMENT_NODE)
                return static_cast<DOMElement*>(node);
        return nullptr;
    }
    // Needs a load that got past the file checks: m_dom is null before the first load, and the
    // handler is still null after the refusals in FileLoadingErrors.
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER& handler() { return *m_dom->get_error_handler(); }
    static std::string narrow_content(DOMDocument* doc)
    {
        if (!doc || !doc->getDocumentElement())
            return std::string();
        // The local object owns the converted text, so the result is a copy. For empty content
        // c_str() is null, and a std::string must not be built from null.
        PGM_COMMON_XML_PARSER_DOM_STRX text(doc->getDocumentElement()->getTextContent());
        return text.c_str() ? text.c_str() : "";
    }

    std::unique_ptr<PGM_COMMON_XML_PARSER_DOM> m_dom;
};

TEST_F(XmlDom, FileLoadingErrors)
{
    // One loader serves all three calls because each is refused before a parser exists; otherwise
    // the next call would fail with m_parser == NULL instead.
    PGM_COMMON_XML_PARSER_DOM dom;
    EXPECT_EQ(internal_error_of([&] { dom.loadconfig(path("missing.xml").c_str(), nullptr, false, "", true); }),
              "FIO_FILE_SYSTEM::exists(file_path) && FIO_FILE_SYSTEM::status(file_path, &stat_info)");
    EXPECT_EQ(internal_error_of([&] { dom.loadconfig(write("empty.xml", "").c_str(), nullptr, false, "", true); }),
              "!filestring.empty()");
    // The only text is a keyword group whose default is empty.
    EXPECT_EQ(internal_error_of([&] {
                  dom.loadconfig(write("group.xml", "__@k@____!k!__").c_str(), nullptr, false, "", true);
              }),
              "!filestring.empty()");
    EXPECT_EQ(dom.get_error_handler(), nullptr);
}

TEST_F(XmlDom, ReplacementsAndTheFirstZeroByte)
{
    // The keyword group carries its default, plain, between the opening and closing marker.
    // Appending the zero byte as a char keeps it in the string. The text behind it is not
    // well-formed XML, so an error-free load shows that reading stopped at the zero.
    const std::string file = write("r.xml", std::string("<a v=\"__@name@__plain__!name!__\">x</a>") + '\0' + "<broken");
    DOMDocument* doc = load_file(file);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(handler().m_error) << handler().m_message;
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_element(root(doc), "v"), "plain");
    doc = load_file(file, "name=given");
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_element(root(doc), "v"), "given");
}

TEST_F(XmlDom, OneLoadPerLoader)
{
    ASSERT_NE(load_text("<a/>"), nullptr);
    EXPECT_FALSE(handler().m_error);
    EXPECT_EQ(handler().m_message, "");
    EXPECT_EQ(internal_error_of([&] { m_dom->loadconfig("<a/>", nullptr, "again.xml", true); }), "m_parser == NULL");
}

TEST_F(XmlDom, ReportsCarryFileLineAndColumn)
{
    load_text("<a>\n<b>\n</a>\n");
    EXPECT_TRUE(handler().m_error);
    EXPECT_EQ(handler().m_message.rfind("Fatal Error at file \"doc.xml\", line 3, column 3\n   Message: ", 0), 0u)
        << handler().m_message;

    // Not collected, the same report goes to standard error at once.
    testing::internal::CaptureStderr();
    // A separate loader leaves m_dom alone, whose collected message is the expected text for the
    // printed one.
    PGM_COMMON_XML_PARSER_DOM dom;
    dom.loadconfig("<a>\n<b>\n</a>\n", nullptr, "doc.xml", false);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, handler().m_message);
    EXPECT_EQ(dom.get_error_handler()->m_message, "");
}

TEST_F(XmlDom, WarningAloneIsNoError)
{
    load_text("<a>hi</a>");
    PGM_COMMON_XML_PARSER_DOM_STRX text("a note");
    PGM_COMMON_XML_PARSER_DOM_STRX file("doc.xml");
    handler().warning(SAXParseException(text.xmlch_str(), nullptr, file.xmlch_str(), 3, 7));
    EXPECT_FALSE(handler().m_error);
    EXPECT_EQ(handler().m_message, "Warning at file \"doc.xml\", line 3, column 7\n   Message: a note\n");
    const std::string kept = handler().m_message;
    load_text("<a><b></a>");
    EXPECT_TRUE(handler().m_error);
    // The reset clears the flag but keeps the collected message, so a non-empty m_message does not
    // prove that m_error is set.
    handler().resetErrors();
    EXPECT_FALSE(handler().m_error);
    EXPECT_FALSE(handler().m_message.empty());
}

TEST_F(XmlDom, SchemaValidationFromMemory)
{
    const std::string xsd = schema();
    load_text("<pfg version=\"1\"><settings size=\"3000000000\" mode=\"WR\"/></pfg>", xsd.c_str());
    EXPECT_FALSE(handler().m_error) << handler().m_message;
    // The mode type comes from the schema's include.
    load_text("<pfg version=\"1\">\n  <settings mode=\"XX\"/>\n</pfg>", xsd.c_str());
    EXPECT_TRUE(handler().m_error);
    EXPECT_NE(handler().m_message.find("at file \"doc.xml\", line 2, column "), std::string::npos)
        << handler().m_message;
    // Well formed but refused by the schema. The same text loads without one below, so this error
    // comes from validation, not syntax.
    load_text("<pfg/>", xsd.c_str());
    EXPECT_TRUE(handler().m_error);
    // Without a schema nothing is validated.
    load_text("<pfg/>");
    EXPECT_FALSE(handler().m_error);
}

// A document never makes the loader read another file: not an external
// entity, not an external DTD, not a schema it names itself.
TEST_F(XmlDom, DocumentsReachNoOtherFile)
{
    write("secret.txt", "SECRET");
    write("strict.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                        "<xs:element name=\"a\" type=\"xs:int\"/></xs:schema>");
    write("ext.dtd", "<!ELEMENT a (#PCDATA)>");
    const std::string entity = write("entity.xml", "<!DOCTYPE a [ <!ENTITY x SYSTEM \"" + path("secret.txt") +
                                                       "\"> ]>\n<a>&x;</a>");
    DOMDocument* doc = load_file(entity);
    EXPECT_TRUE(handler().m_error);
    EXPECT_NE(handler().m_message.find("a document type declaration is not allowed"), std::string::npos)
        << handler().m_message;
    // Checked besides the report, because an error alone would not prove that the entity's file
    // stayed out of the tree.
    EXPECT_EQ(narrow_content(doc).find("SECRET"), std::string::npos);

    load_file(write("dtd.xml", "<!DOCTYPE a SYSTEM \"" + path("ext.dtd") + "\">\n<a>hi</a>"));
    EXPECT_TRUE(handler().m_error);
    EXPECT_NE(handler().m_message.find("a document type declaration is not allowed"), std::string::npos)
        << handler().m_message;

    // The document's own schema location would refuse "hi"; the caller's schema accepts it.
    const std::string hinted = "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:noNamespaceSchemaLocation=\"" + path("strict.xsd") + "\">hi</a>";
    const std::string loose = write("loose.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                                 "<xs:element name=\"a\" type=\"xs:string\"/></xs:schema>");
    load_text(hinted, loose.c_str());
    EXPECT_FALSE(handler().m_error) << handler().m_message;
}

// Nested internal entities would expand to ten million references, and
// even a small entity needs a declaration no stored document has: the load
// stops at the declaration with a fatal error naming the file, its line and
// column, while the same text without one reads.
TEST_F(XmlDom, ADocumentTypeDeclarationIsAFatalErrorAtItsPlace)
{
    std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e0 \"lol\">\n";
    for (int level = 1; level <= 7; ++level)
    {
        // Level 1 names e0 ten times, level 2 names e1 ten times, and so on: e7 stands for 10^7
        // copies of lol, 30 million characters from a text of a few hundred bytes.
        doctype += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            doctype += "&e" + std::to_string(level - 1) + ";";
        doctype += "\">\n";
    }
    DOMDocument* doc = load_file(write("laughs.xml", doctype + "]>\n<a>&e7;</a>\n"));
    EXPECT_TRUE(handler().m_error);
    EXPECT_TRUE(testing::internal::RE::PartialMatch(handler().m_message,
                                                    "Fatal Error at file \"laughs.xml\", line 2, column [0-9]+\n"
                                                    "   Message: a document type declaration is not allowed"))
        << handler().m_message;
    EXPECT_EQ(narrow_content(doc), "");

    load_file(write("small.xml", "<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ENTITY v \"7\">\n]>\n<a>&v;&v;</a>\n"));
    EXPECT_TRUE(handler().m_error);

    // Character references need no declaration: 55 is the code of the digit 7, so the content
    // becomes 77.
    doc = load_file(write("plain.xml", "<a>7&#55;</a>\n"));
    EXPECT_FALSE(handler().m_error) << handler().m_message;
    EXPECT_EQ(narrow_content(doc), "77");
}

TEST_F(XmlDom, TextContentOfElements)
{
    struct CASE
    {
        const char* inner;
        const char* text;
    };
    // Blank text directly inside the element counts as none, even if a child has text. Once the
    // own text is not blank, the full content comes back untrimmed and with child text, as in
    // owninner. A carriage return written as a reference survives line-end normalization and is
    // not treated as blank, so both characters are kept.
    const CASE cases[] = {
        {"\n\t  \n", ""},
        {"  x  ", "  x  "},
        {"<b>inner</b>", ""},
        {"own<b>inner</b>", "owninner"},
        {"\n  <b>inner</b>\n", ""},
        {"<!-- note -->", ""},
        {"a<!-- note -->b", "ab"},
        {"&#13;\n", "\r\n"},
        {"\n <b>x</b>\t", ""},
    };
    for (const CASE& c : cases)
    {
        DOMDocument* doc = load_text(std::string("<a>") + c.inner + "</a>");
        EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_text_content_from_dom_node(root(doc), true), c.text) << c.inner;
    }
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_DOM_HELPER::get_text_content_from_dom_node(nullptr, true); }),
              "node != NULL");
}

TEST_F(XmlDom, AttributesNamesAndLists)
{
    DOMDocument* doc = load_text("<a set=\"v\" empty=\"\"><b/><!-- c --><b/><x><b/></x></a>");
    DOMElement* a = root(doc);
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_node(a, "set"), "v");
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_node(a, "empty"), "");
    // An absent attribute reads like an empty one, so this helper cannot tell a caller whether the
    // attribute was written.
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_node(a, "absent"), "");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_node(nullptr, "x"); }),
              "element != NULL");
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_element_name_from_node(a), "a");
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_element_name_from_node(a->getFirstChild()->getNextSibling()), "#comment");
    // The search covers all levels below the node, here two direct b and the one inside x, but not
    // the node itself: starting at the first b finds none.
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_elements_by_tag_name(a, "b")->getLength(), 3u);
    EXPECT_EQ(PGM_COMMON_XML_DOM_HELPER::get_elements_by_tag_name(first_element(a), "b")->getLength(), 0u);

    EXPECT_TRUE(PGM_COMMON_XML_HELPER::match_attribute(a, "set", "v"));
    EXPECT_FALSE(PGM_COMMON_XML_HELPER::match_attribute(a, "absent", "v"));
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML_HELPER::match_attribute(a, "set", ""); }), "value.size()");
    EXPECT_EQ(PGM_COMMON_XML_HELPER::get_node_string(a->getAttributeNode(u"set")), "v");
    EXPECT_EQ(PGM_COMMON_XML_HELPER::get_node_string(a), "");
}

TEST(XmlStrx, TwoForms)
{
    // Building from one form fills the other: wide input gives c_str(), narrow input gives
    // xmlch_str(). Empty input differs by direction, null for the narrow result but a terminated
    // empty text for the wide one.
    PGM_COMMON_XML_PARSER_DOM_STRX empty_wide(u"");
    EXPECT_EQ(empty_wide.c_str(), nullptr);
    PGM_COMMON_XML_PARSER_DOM_STRX empty_narrow("");
    ASSERT_NE(empty_narrow.xmlch_str(), nullptr);
    EXPECT_EQ(empty_narrow.xmlch_str()[0], 0);
    PGM_COMMON_XML_PARSER_DOM_STRX text(u"h\u00e9");
    EXPECT_STREQ(text.c_str(), "h\xc3\xa9");
    EXPECT_EQ(text.xmlch_str(), nullptr);
    // Assigning a narrow text renews the wide form and leaves the earlier narrow result in place,
    // so the two forms can hold different texts.
    text = "ab";
    EXPECT_STREQ(text.c_str(), "h\xc3\xa9");
    EXPECT_EQ(std::u16string(text.xmlch_str()), u"ab");
    text = static_cast<const XMLCh*>(nullptr);
    EXPECT_EQ(text.c_str(), nullptr);
}

// Every form of text converted both ways without the library's transcoder:
// well-formed text round-trips; what is not well formed becomes U+FFFD,
// never a read past its end.
TEST(XmlStrx, UnicodeBothWays)
{
    const char* const round_trips[] = {"plain", "h\xc3\xa9", "\xe2\x9c\x93 ok", "\xf0\x9d\x84\x9e clef", ""};
    for (const char* text : round_trips)
    {
        PGM_COMMON_XML_PARSER_DOM_STRX wide(text);
        PGM_COMMON_XML_PARSER_DOM_STRX back(wide.xmlch_str());
        EXPECT_STREQ(back.c_str() ? back.c_str() : "", text);
    }
    EXPECT_EQ(std::u16string(PGM_COMMON_XML_PARSER_DOM_STRX("\xf0\x9d\x84\x9e").xmlch_str()), u"\U0001D11E");
    // Each byte outside a well-formed sequence gives its own U+FFFD: the cut-off E2 82 gives two,
    // F4 90 80 80 gives four. Decoding goes on right behind it, so the exclamation mark after FF
    // is kept.
    const struct
    {
        const char* narrow;
        std::u16string wide;
    } malformed[] = {
        {"\xc0\xaf", u"\uFFFD\uFFFD"},    // overlong
        {"a\xe2\x82", u"a\uFFFD\uFFFD"},  // cut off at the end
        {"\xff!", u"\uFFFD!"},
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate's code
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    };
    for (const auto& c : malformed)
        EXPECT_EQ(std::u16string(PGM_COMMON_XML_PARSER_DOM_STRX(c.narrow).xmlch_str()), c.wide) << c.narrow;
    // D800 is followed by y instead of a low surrogate, and DC00 has no high one before it. Each
    // becomes EF BF BD, the UTF-8 form of U+FFFD, and the letters stay.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_STREQ(PGM_COMMON_XML_PARSER_DOM_STRX(lone).c_str(), "x\xef\xbf\xbdy\xef\xbf\xbd");
}

}  // namespace
