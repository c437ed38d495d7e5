// Reading documents into typed trees (dispatcher, helpers, conditions) and
// writing them back (writer, files, schema check of a file).
#include "../internal_error.h"
#include "xml_test_classes.h"
#include "xml_test_files.h"

#include "messaging.h"

#include <xercesc/dom/DOM.hpp>

#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

namespace {

// Owns the root that parse_xml hands back as a raw pointer: the caller has to delete it, as the
// msg_exe_main body further down does by hand.
typedef std::unique_ptr<PGM_COMMON_XML_ELEMENT> TREE;

// Fixture for the reading tests. While a test runs, the project file kind is served by the test
// classes, and every text goes through a real file on disk, so file names and line numbers in
// reports can be checked too.
class XmlDocument : public XML_TEST_FILES
{
protected:
    // Writes the text as doc.xml before loading it, so reports of the parser name "doc.xml". A
    // second call in the same test overwrites that file; a test that needs two files at once uses
    // parse_file with names of its own.
    TREE parse(const std::string& text, const std::string& xsd = "", const std::string& continue_conditions = "",
               const std::string& skip_conditions = "")
    {
        return parse_file(write("doc.xml", text), xsd, continue_conditions, skip_conditions);
    }
    // Loads a plain file: the false says that the content is not scrambled, and the last empty
    // argument gives no replacements for marked texts. An empty xsd leaves out the schema check,
    // so what then fails is a rule of the loader itself.
    TREE parse_file(const std::string& file, const std::string& xsd = "", const std::string& continue_conditions = "",
                    const std::string& skip_conditions = "")
    {
        return TREE(PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, file, xsd, false, continue_conditions,
                                              skip_conditions, ""));
    }
    // The internal error that ends the load of text, with the reports of
    // the parser kept off the test's output.
    std::string load_error(const std::string& text, const std::string& xsd = "", const std::string& continue_conditions = "",
                           const std::string& skip_conditions = "")
    {
        // The capture has to begin before the load and be read right after it, in the same call. A
        // load that succeeds drops its tree here and gives NO_INTERNAL_ERROR. The captured text
        // stays in m_stderr until the next load_error, so a test reads it straight after the call
        // it belongs to.
        testing::internal::CaptureStderr();
        std::string error = internal_error_of([&] { parse(text, xsd, continue_conditions, skip_conditions); });
        m_stderr = testing::internal::GetCapturedStderr();
        return error;
    }
    // One omit flag sets all three switches of the writer. With false the condition attributes
    // stay in the text, as a byte for byte comparison needs; with true they are left out, which
    // gives the form that the schema check is compared with.
    static std::string render(PGM_COMMON_XML_ELEMENT* element, bool omit = false)
    {
        std::string xml;
        PGM_COMMON_XML::write_xml_element(element, xml, "", omit, omit, omit);
        return xml;
    }
    // The cast is unchecked. It holds while the registered kind creates a TEST_XML_PFG as its
    // root, so a test that registers another kind must look at the tree through its base class.
    static TEST_XML_PFG* project(const TREE& tree) { return static_cast<TEST_XML_PFG*>(tree.get()); }
    // Goes through the file rather than a string, so the comparison also covers what write_xml
    // does beyond write_xml_element.
    void write_xml_and_compare(PGM_COMMON_XML_ELEMENT* tree, const std::string& expected)
    {
        const std::string file = path("written.xml");
        PGM_COMMON_XML::write_xml(tree, file);
        EXPECT_EQ(read(file), expected);
    }

    // Registered as a member, so the kind is in place before the test body starts and is taken
    // back when the fixture goes. Registrars made inside a test are locals and end earlier, which
    // keeps the putting back in reverse order.
    PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR m_kind{PGM_COMMON_XML_FILE_PFG, &TEST_XML_KIND};
    std::string m_stderr;
};

// ---------------------------------------------------------------- reading

TEST_F(XmlDocument, GoldenProjectReadsIntoTypedTreeAndWritesBackByteForByte)
{
    const std::string golden = read(schema("golden_project.xml"));
    TREE tree = parse_file(schema("golden_project.xml"), schema());
    TEST_XML_PFG* pfg = project(tree);
    EXPECT_EQ(pfg->attribute.version, "2.1");
    EXPECT_EQ(pfg->attribute.note, "a \"quoted\" & <escaped> note");
    ASSERT_EQ(pfg->settings.size(), 1u);
    const TEST_XML_SETTINGS::_attribute_& settings = pfg->settings[0]->attribute;
    EXPECT_TRUE(settings.flag);
    EXPECT_EQ(settings.three_state, 1);
    EXPECT_EQ(settings.offset, -12);
    // 3000000000 is above 2147483647, the greatest signed 32-bit number, so this fails if the text
    // passes through a signed int on its way.
    EXPECT_EQ(settings.size, 3000000000u);
    EXPECT_EQ(settings.label, "it's");
    EXPECT_EQ(settings.symbol, "abc_1");
    EXPECT_EQ(settings.key.size, 2u);
    EXPECT_EQ(settings.key.data[0], 0x0B);
    EXPECT_EQ(settings.digest.data[0], 0xA1);
    EXPECT_EQ(settings.mode, DWORD(PGM_COMMON_XML_ENUM_WRINC));
    ASSERT_EQ(pfg->raw_files[0]->raw_file.size(), 2u);
    EXPECT_EQ(pfg->raw_files[0]->raw_file[1]->value, "a < b");
    // The condition is kept as an attribute of the element although this load was given no
    // condition lists: without lists nothing is pruned.
    EXPECT_EQ(PGM_COMMON_XML_HELPER::get_element_if_continue(pfg->raw_files[0]->raw_file[1]), "A");
    TEST_XML_FLASH_DEVICE* device = pfg->flash_devices[0]->flash_device[0];
    ASSERT_EQ(device->partition.size(), 2u);
    EXPECT_EQ(device->partition[1]->attribute.start, 4096u);
    // The greatest 32-bit value, 4294967295, must be read whole and not be taken for an overflow.
    EXPECT_EQ(device->partition[1]->attribute.size, 4294967295u);
    EXPECT_EQ(device->partition[0]->attribute.start, 0u);
    EXPECT_EQ(device->mbr[0]->partition[0]->attribute.name, "boot");
    EXPECT_EQ(device->partition[0]->get_parent(nullptr), device);

    // One class under two tags: grouped by class, written under its own tag.
    TEST_XML_BITSTREAMS* bitstreams = pfg->bitstreams[0];
    ASSERT_EQ(bitstreams->main_section.size(), 2u);
    // Both sections have the same C++ class, so the sub class type is what tells the tags apart
    // and lets the writer choose the right one.
    EXPECT_EQ(bitstreams->main_section[0]->get_sub_class_type(), PGM_COMMON_XML_ENUM_FPGA_MAIN_SECTION);
    EXPECT_EQ(bitstreams->main_section[1]->get_sub_class_type(), PGM_COMMON_XML_ENUM_IO_MAIN_SECTION);
    EXPECT_EQ(bitstreams->main_section[1]->value, 2147483648u);

    // Rendering to a string and writing to a file must both give the golden text. The golden file
    // is therefore in the writer's own layout, with its indentation and escapes; a change of
    // either breaks both checks.
    EXPECT_EQ(render(tree.get()), golden);
    write_xml_and_compare(tree.get(), golden);
}

TEST_F(XmlDocument, WrittenTreeParsesBackToTheSameTree)
{
    TREE tree = parse_file(schema("golden_project.xml"));
    TEST_XML_MAIN_SECTION* section = project(tree)->bitstreams[0]->main_section[1];
    // The value goes from 2147483648 to 2147483649, again beyond a signed int. write_value has to
    // change the text that is written as well as the number, or the file would still hold the old
    // value.
    section->write_value(section->value + 1);
    // Nothing in the test creates the folder "out"; write_xml has to do it. The second load then
    // runs with the schema, so the changed tree must also be valid.
    const std::string file = path("out/again.xml");
    PGM_COMMON_XML::write_xml(tree.get(), file);
    TREE again = parse_file(file, schema());
    EXPECT_EQ(project(again)->bitstreams[0]->main_section[1]->value, 2147483649u);
    EXPECT_EQ(render(again.get()), render(tree.get()));
}

// Tabs, line ends and carriage returns come back as they were set, in
// attributes and in element text; a text with another control character,
// which no XML document can hold, is refused and the element keeps its text.
TEST_F(XmlDocument, WhiteSpaceInTextsSurvivesASaveAndALoad)
{
    TREE tree = parse_file(schema("golden_project.xml"));
    const char* const kept = "line one\nline two\tand\r a return";
    // An XML parser turns a literal tab or line end in an attribute into a space, and a literal
    // carriage return into a line feed. These characters survive only if the writer puts them out
    // as character references.
    project(tree)->write_attribute_string("note", kept);
    TEST_XML_MAIN_SECTION* section = project(tree)->bitstreams[0]->main_section[0];
    section->write_string("7\r");
    const std::string file = path("out/white.xml");
    PGM_COMMON_XML::write_xml(tree.get(), file);
    TREE again = parse_file(file, schema());
    EXPECT_EQ(project(again)->read_attribute_string("note"), kept);
    // Compares the kept text and not the number: info.string must still hold the carriage return
    // behind the 7.
    EXPECT_EQ(project(again)->bitstreams[0]->main_section[0]->info.string, "7\r");

    // Names and values beyond ASCII come back as UTF-8; bytes that are no
    // UTF-8, or a character XML cannot hold, would make the saved document
    // unreadable and are refused as control characters are.
    const char* const wide = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";
    // The text mixes characters of two, three and four UTF-8 bytes, so a conversion that handles
    // only short sequences, or cuts the four-byte one into two halves, shows up here.
    project(tree)->write_attribute_string("note", wide);
    PGM_COMMON_XML::write_xml(tree.get(), file);
    EXPECT_EQ(project(parse_file(file, schema()))->read_attribute_string("note"), wide);
    // Puts the earlier text back, so that each refusal below is compared with a known value.
    project(tree)->write_attribute_string("note", kept);
    // In order: two control characters, a lone byte E9 with no continuation, a three-byte sequence
    // that lacks its last byte, U+FFFF, which XML excludes, and the surrogate U+D800 in UTF-8
    // form. All end with the same message, and the check must come before the store, since the old
    // text has to be there afterwards.
    for (const char* bad : {"bell\a", "nul\x01", "caf\xE9", "cut \xE2\x82", "\xEF\xBF\xBF", "\xED\xA0\x80"})
    {
        EXPECT_EQ(internal_error_of([&] { project(tree)->write_attribute_string("note", bad); }),
                  "the text holds no control character");
        EXPECT_EQ(project(tree)->read_attribute_string("note"), kept);
    }
}

TEST_F(XmlDocument, ScrambledDocumentsAreReadThroughTheScrambler)
{
    // The version is a marked text: the 1 between the two markers for v is its value in the file.
    // The load below passes "v=2.0", so 2.0 takes the place of the whole marked part.
    const std::string document = "<pfg version=\"__@v@__1__!v!__\">\n    <settings size=\"9\"/>\n</pfg>\n";
    const std::string scrambled = PGM_COMMON_SECURITY::encode_string_data(
        reinterpret_cast<const BYTE*>(document.data()), DWORD(document.size()), nullptr);
    const std::string file = path("scrambled.xml");
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(scrambled, PGM_COMMON_DATA_FILE_KEYWORD, file, 2));
    // The attribute name must not be readable in the file, which shows that the load below really
    // had to undo the scrambling.
    EXPECT_EQ(read(file).find("version"), std::string::npos);

    // The true selects the scrambled read. The schema and the replacement of marked texts work on
    // the restored document as they do on a plain one.
    TREE tree(PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, file, schema(), true, "", "", "v=2.0"));
    EXPECT_EQ(project(tree)->attribute.version, "2.0");
    EXPECT_EQ(project(tree)->settings[0]->attribute.size, 9u);

    // The same scrambled data under another keyword: the load must stop at reading the file and
    // not go on to the parser with an empty or wrong text.
    const std::string other = path("other_keyword.xml");
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(scrambled, "OTHERWORDS", other, 2));
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, other, "", true, "", "", ""); }),
              "!filestring.empty() && fail_reason == 0");
}

TEST_F(XmlDocument, WhiteSpaceAndCommentsBetweenElementsAreSkipped)
{
    // White space and comments are dropped between elements at every level, also before and after
    // the root. The writer then lays the tree out afresh, so the output depends on the content and
    // not on the spacing of the input.
    TREE tree = parse("<!-- head -->\n<pfg version=\"1\">\n\t<!-- c -->\n  <raw_files>  <raw_file type=\"t\">x</raw_file>"
                      "<!-- c --></raw_files>\n</pfg>\n<!-- tail -->");
    EXPECT_EQ(render(tree.get()), "<pfg version=\"1\">\n    <raw_files>\n        <raw_file type=\"t\">x</raw_file>\n"
                                  "    </raw_files>\n</pfg>\n");
    // A document element of another name still gives the kind's root.
    TREE other = parse("<something version=\"3\"/>");
    // The root class comes from the registered kind and not from the tag, here "something". Child
    // rules do go by the tag, which is why a document with the root "other" and a settings child
    // is refused in the test below.
    EXPECT_EQ(other->info.class_type, PGM_COMMON_XML_ENUM_PFG);
    EXPECT_EQ(project(other)->attribute.version, "3");
}

TEST_F(XmlDocument, MalformedDocumentsEndTheLoadWithTheirError)
{
    struct CASE
    {
        const char* document;
        const char* error;
    };
    // No case has a schema, so each message comes from the loader or the parser. Some pairs mark a
    // border: " x " is a value where none may be, while a single space does not count as the value
    // that flash_loader needs; an empty version is refused like a missing one; FLASH_DEVICES fails
    // because tags are matched by case; raw_file is a known tag but only allowed under raw_files.
    // A root that carries a skip condition is refused outright, whether or not a list is given.
    const CASE cases[] = {
        {"<pfg version=\"1\"><settings bogus=\"1\"/></pfg>", "Attribute bogus is not supported by element SETTINGS"},
        {"<pfg/>", "Element PFG attribute version must exist but not"},
        {"<pfg version=\"\"/>", "Element PFG attribute version must exist but not"},
        {"<pfg version=\"1\"><settings reserved=\"x\"/></pfg>", "attribute_name != (* attribute).name"},
        {"<pfg version=\"1\"><settings> x </settings></pfg>", "Element SETTINGS must not have value"},
        {"<pfg version=\"1\"><flash_devices><flash_loader> </flash_loader></flash_devices></pfg>",
         "Element FLASH_LOADER must have value"},
        {"<pfg version=\"1\"><settings mode=\"RDINC\"/></pfg>",
         "Supported string are \"RD|WR|WRINC\", but the input is \"RDINC\""},
        {"<pfg version=\"1\"><settings flag=\"yes\"/></pfg>",
         "string == \"OFF\" || string == \"0\" || string == \"false\""},
        {"<pfg version=\"1\"><settings symbol=\"_x\"/></pfg>",
         "string.at(0) != '_' && !(string.at(0) >= '0' && string.at(0) <= '9')"},
        {"<pfg version=\"1\"><FLASH_DEVICES/></pfg>", "Parent element \"pfg\" does not support \"FLASH_DEVICES\" element"},
        {"<pfg version=\"1\"><raw_file type=\"t\">x</raw_file></pfg>",
         "Parent element \"pfg\" does not support \"raw_file\" element"},
        {"<pfg version=\"1\"><raw_files><raw_file type=\"a\">x<raw_file type=\"b\">y</raw_file></raw_file></raw_files></pfg>",
         "Parent element \"raw_file\" does not support \"raw_file\" element"},
        {"<pfg version=\"1\"><bitstreams><io_main_section><![CDATA[5]]></io_main_section></bitstreams></pfg>",
         "Parent element \"io_main_section\" does not support \"#cdata-section\" element"},
        // A value that must be there is looked for before the children are read.
        {"<pfg version=\"1\"><flash_devices><flash_loader><![CDATA[x]]></flash_loader></flash_devices></pfg>",
         "Element FLASH_LOADER must have value"},
        {"<pfg version=\"1\"><?tool run?></pfg>", "Parent element \"pfg\" does not support \"tool\" element"},
        {"<other version=\"1\"><settings/></other>", "Parent element \"other\" does not support \"settings\" element"},
        {"<pfg version=\"1\"><settings/><settings/></pfg>",
         "Element PFG has invalid SETTINGS child count, expected invalid range is \"0, 1\" but found 2"},
        {"<pfg version=\"1\"><raw_files/></pfg>",
         "Element RAW_FILES has invalid RAW_FILE child count, expected invalid range is \"infinity\" but found 0"},
        {"<pfg version=\"1\" __if_skip__=\"A\"/>", "get_element_if_skip(element).empty()"},
        {"<pfg version=\"1\">", "Error during XML parsing"},
        {"<pfg version=\"1\"><settings/></pfg><pfg/>", "Error during XML parsing"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(load_error(c.document), c.error) << c.document;
}

// One internal entity of a megabyte used two thousand times would expand a
// project of a megabyte to gigabytes: the declaration is refused where it
// stands, before anything is expanded, in the parser's report form.
TEST_F(XmlDocument, AProjectWithADocumentTypeDeclarationIsRefusedNamingTheFile)
{
    std::string uses;
    // 2000 uses of 1048576 characters would make about two thousand million characters, from an
    // input of little more than one megabyte.
    for (int i = 0; i < 2000; ++i)
        uses += "&big;";
    const std::string body = "<pfg version=\"1\"><settings label=\"" + uses + "\"/></pfg>\n";
    const std::string declared = "<?xml version=\"1.0\"?>\n<!DOCTYPE pfg [\n<!ENTITY big \"" +
                                 std::string(1 << 20, 'x') + "\">\n]>\n" + body;
    // Captures by hand instead of using load_error, because that helper writes to doc.xml and the
    // report has to name the project file itself.
    testing::internal::CaptureStderr();
    const std::string error = internal_error_of([&] { parse_file(write("bomb.pfg", declared)); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "Error during XML parsing");
    EXPECT_TRUE(testing::internal::RE::PartialMatch(said, "Fatal Error at file \"bomb.pfg\", line 2, column [0-9]+\n"
                                                          "   Message: a document type declaration is not allowed"))
        << said;

    // The same element without the declaration loads, so it is the declaration that is refused and
    // not the file name or the label.
    TREE tree = parse_file(write("plain.pfg", "<pfg version=\"1\"><settings label=\"x\"/></pfg>\n"));
    ASSERT_EQ(project(tree)->settings.size(), 1u);
    EXPECT_EQ(project(tree)->settings[0]->attribute.label, "x");
}

// Builds the text with loops, so the depth costs no stack here. Depth 2 gives "<a><a>y</a></a>";
// the depth of 200000 used below gives 1400001 characters.
std::string nested_elements(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "y";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The walk reads the tree the parser's DOM gave: attributes by name rather
// than in document order (so the first refused one is the first by name),
// and the DOM's own refusals. A document type declaration ends the load.
TEST_F(XmlDocument, TheWalkReadsTheDocumentAsTheParsersTreeHoldsIt)
{
    // The declarations describe just what the documents below use, entities included. They are
    // refused all the same: the load ends at the declaration, whatever it declares.
    const std::string grammar = "<!DOCTYPE pfg [<!ELEMENT pfg ANY><!ATTLIST pfg version CDATA #REQUIRED>"
                                "<!ELEMENT bitstreams ANY><!ELEMENT io_main_section ANY><!ENTITY e \"x\">"
                                "<!ENTITY n \"5\">]>";
    struct CASE
    {
        std::string document;
        const char* error;
    };
    // In the first case zzz stands first in the document, but mmm comes first by name, and size is
    // a supported attribute. In the second, Zed wins over aaa because upper case letters sort
    // before lower case ones. The case with the byte 80 in its XML declaration ends with another
    // error than the parser's usual one, so a change to the order of the early checks would show
    // here.
    const CASE cases[] = {
        {"<pfg version=\"1\"><settings zzz=\"1\" size=\"3\" mmm=\"2\"/></pfg>",
         "Attribute mmm is not supported by element SETTINGS"},
        {"<pfg version=\"1\"><settings mmm=\"1\" Zed=\"2\" aaa=\"3\"/></pfg>",
         "Attribute Zed is not supported by element SETTINGS"},
        {grammar + "<pfg version=\"1\">&e;</pfg>", "Error during XML parsing"},
        {grammar + "<pfg version=\"1\"><bitstreams><io_main_section>&n;</io_main_section></bitstreams></pfg>",
         "Error during XML parsing"},
        {"<?xml version=\"1.2\"?><pfg version=\"1\"/>", "Error during XML parsing"},
        {"<?xml version\r=\"1.0\"?\x80<pfg version=\"1\"/>", "xml != NULL"},
        // The value of an element over a deep tree: the load fails with its
        // message (the DOM load ran out of stack on it and crashed).
        {"<pfg version=\"1\"><bitstreams>x" + nested_elements(200000) + "</bitstreams></pfg>",
         "Element BITSTREAMS must not have value"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(load_error(c.document), c.error) << c.document;
}

TEST_F(XmlDocument, LoadErrorsNameTheKindsUnitAndTheParserReportsTheLine)
{
    // The capture must exist before the guarded run, since it collects the messages sent while it
    // lives.
    MSG_CAPTURE capture;
    testing::internal::CaptureStderr();
    // msg_run_guarded catches the internal error and returns false, so the test goes on and can
    // look at both channels: the message in capture and the parser's own report on stderr.
    EXPECT_FALSE(msg_run_guarded([&] { parse("<pfg version=\"1\">\n<settings>\n</pfg>\n"); }));
    std::string reports = testing::internal::GetCapturedStderr();
    std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Error during XML parsing");
    EXPECT_EQ(errors[0].module, "PGM_COMMON");
    // The file named is the unit that the registered kind gives, as the bare kind further down
    // gives "bare_kind.cpp", so the error points to the document kind and not to the common
    // loader.
    EXPECT_EQ(errors[0].file, "xml_test_classes.h");
    EXPECT_EQ(reports.rfind("Fatal Error at file \"doc.xml\", line 3, column 3\n   Message: ", 0), 0u) << reports;

    // nothing.xml is never written, yet the error is about the type: the kind is looked up before
    // the file is opened.
    EXPECT_EQ(internal_error_of([] {
                  PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_ENUM(4), "nothing.xml", "", false, "", "", "");
              }),
              "Unsupported XML file type");
}

// DESIGN: an internal error unwinds to the top level, which reports it and
// goes on; the tree being built is freed on the way.
TEST_F(XmlDocument, AfterAFailedLoadTheProgramCarriesOn)
{
    // "12x" is well-formed XML but not a number, so the failure comes while the typed tree is
    // already being built.
    const std::string bad = write("bad.xml", "<pfg version=\"1\"><settings size=\"12x\"/></pfg>");
    const std::string good = write("good.xml", "<pfg version=\"7\"><settings size=\"12\"/></pfg>");
    // The body given to msg_exe_main captures nothing, so it cannot see the locals. Statics carry
    // the paths into it.
    static std::string s_bad, s_good;
    s_bad = bad;
    s_good = good;

    // A program: the body's load fails, msg_exe_main reports and returns.
    testing::internal::CaptureStderr();
    char name[] = "xml_program";
    char* argv[] = {name, nullptr};
    int status = msg_exe_main(1, argv, [](int, char**) {
        // If the load returned, the tree would be deleted and the body would give 0. The exit
        // status checked below therefore shows that the error left the body at this call.
        delete PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, s_bad, "", false, "", "", "");
        return 0;
    });
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, MSG_EXIT_INTERNAL_ERROR);
    EXPECT_NE(printed.find("Internal Error: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Module: PGM_COMMON"), std::string::npos) << printed;

    // A window: each event runs guarded; the next one reads a good file.
    MSG_CAPTURE capture;
    // The capture starts only after msg_exe_main is done, because the checks above read its report
    // from stderr.
    EXPECT_FALSE(msg_run_guarded([&] { parse_file(bad); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    TREE tree;
    // The tree is declared outside the event and stays null if the load fails, so it is tested
    // before it is used.
    EXPECT_TRUE(msg_run_guarded([&] { tree = parse_file(good, schema()); }));
    ASSERT_TRUE(tree);
    EXPECT_EQ(project(tree)->settings[0]->attribute.size, 12u);
}

TEST_F(XmlDocument, ConditionsPruneTheTreeBeforeCountsAndSchema)
{
    const std::string document =
        "<pfg version=\"1\">\n"
        "  <settings __if_continue__=\"A\" size=\"1\"/>\n"
        "  <settings __if_continue__=\"Z\" size=\"2\"/>\n"
        "  <raw_files>\n"
        "    <raw_file __if_continue__=\"B | A\" type=\"t\">ba</raw_file>\n"
        "    <raw_file __if_continue__=\"B\" type=\"t\">b</raw_file>\n"
        "    <raw_file __if_skip__=\"C\" type=\"t\">c</raw_file>\n"
        "    <raw_file type=\"t\">plain</raw_file>\n"
        "  </raw_files>\n"
        "  <flash_devices __if_skip__=\"A\"><flash_device name=\"x\"/></flash_devices>\n"
        "</pfg>\n";
    // Without condition lists two "settings" remain and the count fails.
    EXPECT_EQ(load_error(document),
              "Element PFG has invalid SETTINGS child count, expected invalid range is \"0, 1\" but found 2");

    // With the continue list A and the skip list A and C, the settings marked Z goes and one is
    // left, so the count holds. "B | A" stays because one of its names is in the list; the file
    // marked B goes, the one marked C is skipped, and the unmarked one stays. flash_devices is
    // skipped with all it contains.
    TREE tree = parse(document, schema(), "A", "A|C");
    TEST_XML_PFG* pfg = project(tree);
    std::string kept;
    for (TEST_XML_RAW_FILE* file : pfg->raw_files[0]->raw_file)
        kept += file->value + " ";
    EXPECT_EQ(kept, "ba plain ");
    ASSERT_EQ(pfg->settings.size(), 1u);
    EXPECT_EQ(pfg->settings[0]->attribute.size, 1u);
    EXPECT_TRUE(pfg->flash_devices.empty());
    // childs holds the kept children of every class together: one settings and one raw_files. A
    // pruned element must be missing here as well as in the typed lists.
    EXPECT_EQ(pfg->childs.size(), 2u);

    // Skip alone: the continue attributes are not judged.
    TREE skip_only = parse("<pfg version=\"1\"><raw_files><raw_file __if_continue__=\"B\" type=\"t\">b</raw_file>"
                           "<raw_file __if_skip__=\"Q\" type=\"t\">q</raw_file></raw_files></pfg>",
                           "", "", "Q");
    // With an empty continue list the file marked B stays, while Q removes the other. An empty
    // list means that the attribute is not judged, not that no condition is met.
    ASSERT_EQ(project(skip_only)->raw_files[0]->raw_file.size(), 1u);
    EXPECT_EQ(project(skip_only)->raw_files[0]->raw_file[0]->value, "b");
    // A list of separators only is not the same as an empty one: it names no condition and ends
    // the load, where an empty list would switch the check off.
    EXPECT_EQ(load_error(document, "", " | ", ""), "conditions.size() > 0");
}

// The load's schema check reports what the document loader with the schema
// reports for the kept tree's written form: the same ids, lines, columns
// and texts, and the same verdict.
TEST_F(XmlDocument, SchemaCheckOfTheLoadReportsWhatTheDocumentLoaderReports)
{
    struct CASE
    {
        const char* document;
        bool valid;
    };
    // The first three load without a schema but break it: "1<<4" is read as a number, though it is
    // no plain unsigned number in the text. In the last, the first settings is skipped by X, which
    // leaves one and makes the document valid.
    const CASE cases[] = {
        {"<pfg version=\"1\"><settings size=\"1&lt;&lt;4\"/></pfg>", false},  // read, but no unsigned number
        {"<pfg version=\"1\">\n\n<settings offset=\"0x10\"/></pfg>", false},        // the tree's hex, no xs:int
        {"<pfg version=\"1\"><settings flag=\"ON\" size=\"1&lt;&lt;2\"/></pfg>", false},  // two faults
        {"<pfg version=\"1\"><settings size=\"4\" __if_skip__=\"X\"/><settings size=\"5\"/></pfg>", true},
    };
    // The second file lies in its own folder so that it can also be called doc.xml. Reports give
    // the name without the folder, so the two texts can be compared as they are.
    std::filesystem::create_directories(path("kept"));
    for (const CASE& c : cases)
    {
        const std::string error = load_error(c.document, schema(), "", "X");
        const std::string reported = m_stderr;
        // Loads again with the same skip list but no schema, so the tree is there to be written
        // even when the schema refuses it.
        TREE kept = parse(c.document, "", "", "X");
        // Must be rendered without the condition attributes: the comparison is with the schema's
        // view of the kept tree, in which they do not appear.
        const std::string written = write("kept/doc.xml", render(kept.get(), true));
        std::string errors;
        std::string warnings;
        PGM_COMMON_XML::check_xsd(written, schema(), errors, warnings);
        EXPECT_EQ(errors.empty(), c.valid) << c.document;
        // Compares the whole text, positions included. The positions belong to the written form,
        // so the blank line in the second document does not count.
        EXPECT_EQ(reported, errors) << c.document;
        EXPECT_EQ(error, c.valid ? NO_INTERNAL_ERROR : "Error during XML parsing") << c.document;
    }
}

TEST_F(XmlDocument, TheSchemaSeesTheTreeAsBuilt)
{
    // A dword in the "<<" form is read, but the schema's unsigned number is not.
    EXPECT_EQ(load_error("<pfg version=\"1\"><settings size=\"1&lt;&lt;4\"/></pfg>", schema()),
              "Error during XML parsing");
    EXPECT_NE(m_stderr.find("at file \"doc.xml\", line 2, column"), std::string::npos) << m_stderr;
    // Gone by its condition, the same element no longer troubles the schema.
    TREE tree = parse("<pfg version=\"1\"><settings __if_skip__=\"X\" size=\"1&lt;&lt;4\"/></pfg>", schema(), "", "X");
    EXPECT_TRUE(project(tree)->settings.empty());
    // A schema that cannot be opened fails the load; it is not taken as having nothing to check.
    EXPECT_EQ(load_error("<pfg version=\"1\"/>", path("missing.xsd")), "Error during XML parsing");
}

TEST_F(XmlDocument, EveryKindDispatchesToItsOwnClasses)
{
    for (int kind = 0; kind < PGM_COMMON_XML_FILE_MAX; ++kind)
    {
        // Ends with each round, so every kind gets back what it had before. For the project kind
        // this stands over the fixture's own registrar for one round.
        PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR registrar(PGM_COMMON_XML_FILE_ENUM(kind), &TEST_XML_KIND);
        TREE tree(PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_ENUM(kind), write("k.xml", "<pfg version=\"k\"/>"), "",
                                            false, "", "", ""));
        EXPECT_EQ(project(tree)->attribute.version, "k") << kind;
    }
    // A registrar stands in for a kind while it lives and then puts back what was there.
    static const PGM_COMMON_XML_ELEMENT_RULE no_rules[] = {{"x", "y", nullptr}};
    // Static, as is the rule list it points to, so both outlive the registrar that is given their
    // address.
    static const PGM_COMMON_XML_DOCUMENT_KIND bare = {
        [] { return static_cast<PGM_COMMON_XML_ELEMENT*>(new TEST_XML_MBR); }, no_rules, 1, "bare_kind.cpp", 12};
    {
        PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR registrar(PGM_COMMON_XML_FILE_PFG, &bare);
        // The root is now a TEST_XML_MBR, so no version is asked for. The tree is looked at
        // through the base class, since project() would cast it to the wrong type.
        EXPECT_EQ(parse("<mbr/>")->info.class_type, PGM_COMMON_XML_ENUM_MBR);
    }
    // The inner registrar is gone, so the fixture's kind answers again.
    EXPECT_EQ(parse("<pfg version=\"1\"/>")->info.class_type, PGM_COMMON_XML_ENUM_PFG);
}

// ---------------------------------------------------------------- helpers

TEST(XmlHelper, ElementNameLists)
{
    struct CASE
    {
        const char* name;
        const char* list;
        bool match;
    };
    // Names must match whole, whether first, in the middle or last in the list. "raw_file" must
    // not stop at "raw_files", and "b" must get past "bc" to the entry behind it; "raw" and "ax"
    // are no entries at all.
    const CASE cases[] = {{"raw_file", "raw_files|raw_file", true}, {"b", "a|bc|b", true},
                          {"raw_file", "raw_file", true},           {"raw", "raw_file|x", false},
                          {"x", "a|x|b", true},                     {"a", "a|x", true},
                          {"ax", "a|x", false},                     {"raw", "raw_file", false}};
    for (const CASE& c : cases)
        EXPECT_EQ(PGM_COMMON_XML_HELPER::match_element_name(c.name, c.list), c.match) << c.name << " " << c.list;
    const std::string list_form =
        "name_list.size() > 2 && name_list.at(0) != '|' && name_list.at(name_list.size()-1) != '|'";
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_HELPER::match_element_name("x", "|x"); }), list_form);
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_HELPER::match_element_name("x", "x|"); }), list_form);
    // The list "x" is too short for the form asked above, yet the error is about the empty name,
    // so the check for emptiness comes first.
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_HELPER::match_element_name("", "x"); }),
              "name.size() > 0 && name_list.size() > 0");

    // One shared name is enough, spaces around the bar do not count, and case does. " | " holds no
    // name and so meets nothing, but an entirely empty text is a wrong call and is refused.
    EXPECT_TRUE(PGM_COMMON_XML_HELPER::compare_if_condition("B | A", {"A"}));
    EXPECT_FALSE(PGM_COMMON_XML_HELPER::compare_if_condition("B", {"A", "C"}));
    EXPECT_FALSE(PGM_COMMON_XML_HELPER::compare_if_condition(" | ", {"A"}));
    EXPECT_FALSE(PGM_COMMON_XML_HELPER::compare_if_condition("a", {"A"}));
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_HELPER::compare_if_condition("", {"A"}); }), "!string.empty()");
}

TEST(XmlHelper, DescriptorListsMustStartWithTheImplicitAttributes)
{
    PGM_COMMON_XML_PARSER_DOM dom;
    XERCES_CPP_NAMESPACE::DOMDocument* doc = dom.loadconfig("<a x=\"1\"/>", nullptr, "a.xml", true);
    XERCES_CPP_NAMESPACE::DOMNamedNodeMap* map = doc->getDocumentElement()->getAttributes();
    TEST_XML_MBR bare;
    // Without descriptors an element may have no attributes: the map with x is refused, while the
    // null map below passes.
    bare.attribute_info.clear();
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML_HELPER::get_attribute(&bare, map); }),
              "attributes == NULL || attributes->getLength() == 0");
    PGM_COMMON_XML_HELPER::get_attribute(&bare, nullptr);
    TEST_XML_MBR swapped;
    // The implicit attributes are found by position and not by name, so exchanging the first two
    // must be noticed at once. A class that lists its own attributes ahead of them would fail in
    // the same way.
    std::swap(swapped.attribute_info[0], swapped.attribute_info[1]);
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML_HELPER::get_attribute(&swapped, map); }),
              "element->attribute_info.at(0).name == \"__if_continue__\" && element->attribute_info.at(0).ptr == NULL");
    EXPECT_EQ(PGM_COMMON_XML_HELPER::get_element_if_continue(&swapped), "");
}

// ---------------------------------------------------------------- writing

class XmlWriter : public XML_TEST_FILES
{
};

TEST_F(XmlWriter, LinesIndentationAndEscapes)
{
    TEST_XML_FLASH_DEVICES devices;
    // The pointer is kept after add_child so that the test can change the element inside the tree;
    // the tree holds this object, so later writes show the change.
    TEST_XML_FLASH_LOADER* loader = new TEST_XML_FLASH_LOADER;
    loader->write_string("x");
    devices.add_child(loader);
    // None of these folders exists yet; write_xml has to create the whole path.
    const std::string file = path("made/on/the/way/devices.xml");
    PGM_COMMON_XML::write_xml(&devices, file);
    EXPECT_EQ(read(file), "<flash_devices>\n    <flash_loader>x</flash_loader>\n</flash_devices>\n");

    loader->write_string("a<b");
    std::string xml;
    PGM_COMMON_XML::write_xml_element(loader, xml, "", false, false, false);
    EXPECT_EQ(xml, "<flash_loader>a&lt;b</flash_loader>\n");
    EXPECT_EQ(PGM_COMMON_XML::get_xml_string("<>&'\"x"), "&lt;&gt;&amp;&apos;&quot;x");

    TEST_XML_SETTINGS settings;
    // The writer appends, so text already in the string must stay in front. The indentation passed
    // in goes before the tag, and an element without children, value or set attributes becomes a
    // single empty tag.
    xml = "kept:";
    PGM_COMMON_XML::write_xml_element(&settings, xml, "    ", false, false, false);
    EXPECT_EQ(xml, "kept:    <settings/>\n");

    TEST_XML_PARTITION partition;
    // name and size are written even while they are empty, whereas start is missing until it is
    // set. The switches are separate: setting only the second drops __if_skip__ and leaves
    // __hidden__ in place.
    partition.write_attribute_string("__if_skip__", "S");
    partition.write_attribute_string("__hidden__", "say \"hi\"");
    EXPECT_EQ(PGM_COMMON_XML::get_attribute_string(&partition, false, false, false),
              " __if_skip__=\"S\" __hidden__=\"say &quot;hi&quot;\" name=\"\" size=\"\"");
    EXPECT_EQ(PGM_COMMON_XML::get_attribute_string(&partition, true, true, true), " name=\"\" size=\"\"");
    EXPECT_EQ(PGM_COMMON_XML::get_attribute_string(&partition, false, true, false),
              " __hidden__=\"say &quot;hi&quot;\" name=\"\" size=\"\"");

    // An element that holds children cannot hold a value as well.
    loader->childs.push_back(new TEST_XML_PARTITION);
    xml.clear();
    // The child was put straight into childs, without add_child, so the loader now has a value and
    // a child at once. The writer has to refuse this instead of leaving one of them out.
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML::write_xml_element(&devices, xml, "", false, false, false); }),
              "element->info.ptr == NULL");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML::write_xml_element(nullptr, xml, "", false, false, false); }),
              "element != NULL");
}

TEST_F(XmlWriter, OverwrittenAttributesAreWhatIsWritten)
{
    TEST_XML_PARTITION partition;
    // The slots follow the order of the descriptors, implicit attributes first: slot 3 is name,
    // slot 4 start and slot 5 size. The array must have one entry per descriptor, as no length is
    // passed. An empty entry leaves its attribute as it is.
    std::string values[6] = {"", "", "", "boot", "", "0x200"};
    PGM_COMMON_XML::overwrite_attribute_string(&partition, values);
    EXPECT_EQ(partition.attribute.name, "boot");
    EXPECT_EQ(partition.attribute.size, 0x200u);
    EXPECT_EQ(partition.attribute.start, 0u);
    const std::string file = path("p.xml");
    PGM_COMMON_XML::write_xml(&partition, file);
    // The size is written as the text that was given, "0x200", and not as the number 512 it stands
    // for. start was left empty and does not appear.
    EXPECT_EQ(read(file), "<partition name=\"boot\" size=\"0x200\"/>\n");
    // Only start is given this time; name and size must keep what the first call set.
    std::string second[6] = {"", "", "", "", "16", ""};
    PGM_COMMON_XML::overwrite_attribute_string(&partition, second);
    PGM_COMMON_XML::write_xml(&partition, file);
    EXPECT_EQ(read(file), "<partition name=\"boot\" start=\"16\" size=\"0x200\"/>\n");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML::overwrite_attribute_string(&partition, nullptr); }),
              "element != NULL && element->attribute_info.size() != 0 && attribute_values != NULL");
}

// The file is replaced whole: a failure leaves the old file and no other.
TEST_F(XmlWriter, FailedWritesAreReportedAndLeaveTheOldFile)
{
    TEST_XML_RAW_FILES files;
    // The paths alone come to more than 9000 bytes, far above the limit of 1024 set below, so the
    // write cannot succeed by chance.
    for (int i = 0; i < 200; ++i)
    {
        TEST_XML_RAW_FILE* file = new TEST_XML_RAW_FILE;
        file->write_string("some/long/path/to/a/raw/data/file/number/" + std::to_string(i) + ".bin");
        file->write_attribute_string("type", "bin");
        files.add_child(file);
    }
    const std::string target = write("project.xml", "old contents\n");
    // A mode unlike the usual default, so that the check at the end can tell kept permissions from
    // those of a newly created file.
    chmod(target.c_str(), 0640);

    // The file size limit makes the writes fail half-way.
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    small.rlim_cur = 1024;
    // By default SIGXFSZ ends the process. It has to be ignored before the limit is set, so that a
    // write beyond it fails with an error instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error = internal_error_of([&] { PGM_COMMON_XML::write_xml(&files, target); });
    // Put back before anything is checked: the limit applies to the whole process, and the test's
    // own output could run into it. The signal's handler comes back only after the limit is
    // lifted.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    // Output is buffered, so the failure may show in fputs or only when the file is completed.
    // Either message is right.
    EXPECT_TRUE(error == "fputs(xml.c_str(), out) >= 0" || error == "the whole file replaced file_path") << error;
    EXPECT_EQ(read(target), "old contents\n");

    // A folder in the file's place cannot be replaced: refused before a
    // temporary file is written.
    std::filesystem::create_directories(path("folder/inside"));
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML::write_xml(&files, path("folder")); }), "out != NULL");
    EXPECT_TRUE(std::filesystem::is_directory(path("folder/inside")));

    size_t entries = 0;
    // Adds 1 for each entry at the top of the test folder that is neither the folder nor the
    // project file. The link is created further down and so does not disturb the count.
    for (auto& entry : std::filesystem::directory_iterator(m_dir))
        entries += entry.path().filename() != "folder" && entry.path().filename() != "project.xml";
    EXPECT_EQ(entries, 0u) << "a temporary file was left behind";

    // A good write replaces the contents and keeps the permissions.
    PGM_COMMON_XML::write_xml(&files, target);
    EXPECT_EQ(read(target).rfind("<raw_files>\n    <raw_file type=\"bin\">some/", 0), 0u);
    struct stat info;
    stat(target.c_str(), &info);
    // st_mode also holds the type of the file, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // Through a link the linked file is replaced and the link stays.
    std::filesystem::create_symlink(target, path("link.xml"));
    TEST_XML_SETTINGS settings;
    // Replacing by rename at the link's own path would turn the link into a plain file. The writer
    // has to follow the link first and replace the file behind it, which is read by its real name
    // below.
    PGM_COMMON_XML::write_xml(&settings, path("link.xml"));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.xml")));
    EXPECT_EQ(read(target), "<settings/>\n");
}

TEST_F(XmlWriter, SchemaCheckOfAFileHandsTheReportsBack)
{
    // A marker instead of an empty string shows whether check_xsd assigns to a parameter or leaves
    // it alone. When errors are found, errors is replaced and warnings is not touched.
    std::string errors = "untouched";
    std::string warnings = "untouched";
    PGM_COMMON_XML::check_xsd(write("bad.xml", "<pfg version=\"1\">\n<settings mode=\"XX\"/>\n</pfg>\n"), schema(),
                              errors, warnings);
    EXPECT_EQ(warnings, "untouched");
    EXPECT_TRUE(testing::internal::RE::PartialMatch(errors, "^(Fatal )?Error at file \"bad.xml\", line 2, column [0-9]+\n"
                                                            "   Message: "))
        << errors;

    errors = "untouched";
    PGM_COMMON_XML::check_xsd(schema("golden_project.xml"), schema(), errors, warnings);
    // When the document passes, it is the other way round: errors keeps what it held and warnings
    // is emptied. A caller that takes an empty errors as a pass must therefore clear it before the
    // call.
    EXPECT_EQ(errors, "untouched");
    EXPECT_EQ(warnings, "");

    // A schema that cannot be read is no pass.
    warnings = "untouched";
    PGM_COMMON_XML::check_xsd(schema("golden_project.xml"), path("missing.xsd"), errors, warnings);
    EXPECT_EQ(warnings, "untouched");
    EXPECT_NE(errors.find("Error at file \"" + path("missing.xsd") + "\", line 0, column 0\n"
                          "   Message: unable to open schema file '" + path("missing.xsd") + "'\n"),
              std::string::npos)
        << errors;
}

}  // namespace
