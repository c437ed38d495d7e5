// Schema validation against a validator nobody here wrote: libxml2's
// xmllint must accept and reject the same documents as the loader, and name
// the same line for the first error that breaks the XML itself. (Schema
// errors are placed differently by the two: xmllint at the element, the
// loader where the parser noticed, such as the parent's end tag.) A document
// type declaration, which xmllint takes, the loader refuses on purpose.
#include "../internal_error.h"
#include "pgm_common_xml_export.h"
#include "xml_test_files.h"

#include "threads.h"

#include <regex>

namespace {

// Runs a table of small XML documents through xmllint and through PGM_COMMON_XML::check_xsd and
// compares the outcomes. The two fixture methods bring each side's result into the same VERDICT
// shape, taking the line number out of the message text with first_line. The test writes each
// document to its own folder, asks both sides about the same file and schema, and compares
// acceptance first, then the line where xmllint found broken XML.
struct VERDICT
{
    bool accepted = false;
    long fatal_line = -1;  // line of the first well-formedness error, -1 when none
    std::string text;
};

// The pattern needs one capture group of digits, since match[1] goes straight to stol. The search
// stops at the first match, so of several messages the earliest in the text counts.
long first_line(const std::string& text, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, pattern) ? std::stol(match[1]) : -1;
}

class XmlPeer : public XML_TEST_FILES
{
protected:
    VERDICT xmllint(const std::string& file, const std::string& xsd)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        VERDICT verdict;
        // The return value is the whole verdict; --noout keeps the document itself out of the
        // output, and --nonet keeps xmllint off the network.
        verdict.accepted = thr_run_process({"xmllint", "--noout", "--nonet", "--schema", xsd, file}, options, result);
        // A process that never ran has no verdict, so this fails the test with the reason instead
        // of leaving the comparison to explain it.
        EXPECT_TRUE(result.started) << result.error_text;
        verdict.text = result.error_output;
        // A message such as "case23.xml:3: parser error" gives 3. Schema messages carry other
        // words after the line number, so they leave -1.
        verdict.fatal_line = first_line(result.error_output, std::regex(":([0-9]+): parser error"));
        return verdict;
    }

    VERDICT ours(const std::string& file, const std::string& xsd)
    {
        std::string errors;
        std::string warnings;
        VERDICT verdict;
        std::string internal = internal_error_of([&] { PGM_COMMON_XML::check_xsd(file, xsd, errors, warnings); });
        // An internal error counts as a refusal even when errors stayed empty, so a loader that
        // breaks down on a document cannot pass for one that accepts it. Warnings do not touch the
        // verdict.
        verdict.accepted = internal == NO_INTERNAL_ERROR && errors.empty();
        verdict.text = internal == NO_INTERNAL_ERROR ? errors : internal;
        verdict.fatal_line = first_line(errors, std::regex("Fatal Error at file \"[^\"]*\", line ([0-9]+), column"));
        return verdict;
    }
};

TEST_F(XmlPeer, SameVerdictsAsXmllint)
{
    struct CASE
    {
        const char* what;
        std::string document;
    };
    const std::string head = "<pfg version=\"1\">\n";
    const std::string tail = "</pfg>\n";
    // No expected result is stored in the table: xmllint's answer is the expectation. 4294967295
    // is the largest value of 32 bits and 4294967296 one more, so that pair sits on both sides of
    // the limit.
    const std::vector<CASE> cases = {
        {"golden project", read(schema("golden_project.xml"))},
        {"smallest project", "<pfg version=\"1\"/>\n"},
        {"declaration, comments, blank lines", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n" + head +
                                                   "\n  <!-- c -->\n  <settings/>\n\n" + tail},
        {"byte-order mark", "\xEF\xBB\xBF" + head + tail},
        {"Latin-1 text", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pfg version=\"caf\xE9\"/>\n"},
        {"UTF-8 text", "<pfg version=\"caf\xC3\xA9\" note=\"\xE2\x82\xAC\"/>\n"},
        {"implicit attributes", "<pfg version=\"1\" __hidden__=\"h\">\n  <settings __if_continue__=\"A\"/>\n" + tail},
        {"largest unsigned", head + "  <settings size=\"4294967295\"/>\n" + tail},
        {"version missing", "<pfg>\n  <settings/>\n</pfg>\n"},
        {"unknown element", head + "  <setting/>\n" + tail},
        {"wrong case", head + "  <SETTINGS/>\n" + tail},
        {"order broken", head + "  <raw_files><raw_file type=\"t\">f</raw_file></raw_files>\n  <settings/>\n" + tail},
        {"two settings", head + "  <settings/>\n  <settings/>\n" + tail},
        {"value not allowed", head + "  <settings mode=\"XX\"/>\n" + tail},
        {"negative unsigned", head + "  <settings size=\"-1\"/>\n" + tail},
        {"unsigned too large", head + "  <settings size=\"4294967296\"/>\n" + tail},
        {"boolean word", head + "  <settings flag=\"yes\"/>\n" + tail},
        {"odd hexadecimal", head + "  <settings key=\"ABC\"/>\n" + tail},
        {"undeclared attribute", head + "  <settings colour=\"red\"/>\n" + tail},
        {"no raw file", head + "  <raw_files/>\n" + tail},
        {"raw file without type", head + "  <raw_files>\n    <raw_file>f</raw_file>\n  </raw_files>\n" + tail},
        {"section text", head + "  <bitstreams>\n    <io_main_section>abc</io_main_section>\n  </bitstreams>\n" + tail},
        {"partition after mbr", head + "  <flash_devices>\n    <flash_device name=\"d\">\n      <mbr/>\n"
                                       "      <partition name=\"p\" size=\"1\"/>\n    </flash_device>\n"
                                       "  </flash_devices>\n" + tail},
        {"tags crossed", head + "  <raw_files>\n    <raw_file type=\"t\">f</raw_files>\n" + tail},
        {"second root", head + tail + "<pfg version=\"2\"/>\n"},
        {"unquoted attribute", head + "  <settings size=1/>\n" + tail},
        {"text outside the root", head + tail + "trailing\n"},
    };
    const std::string xsd = schema();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string file = write("case" + std::to_string(i) + ".xml", cases[i].document);
        VERDICT peer = xmllint(file, xsd);
        VERDICT mine = ours(file, xsd);
        EXPECT_EQ(mine.accepted, peer.accepted) << cases[i].what << "\nxmllint: " << peer.text << "\nours: " << mine.text;
        // A fatal line that the loader alone reports does not go unseen when xmllint accepts the
        // document, since its error text already makes the verdicts differ above.
        if (peer.fatal_line != -1)
        {
            EXPECT_EQ(mine.fatal_line, peer.fatal_line)
                << cases[i].what << "\nxmllint: " << peer.text << "\nours: " << mine.text;
        }
    }
}

}  // namespace
