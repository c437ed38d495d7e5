// The schemas against a validator nobody here wrote: libxml2's xmllint,
// given the schema of a document kind, must accept and refuse the same
// documents as loading them into the kind's typed tree does.
#include "fbgen_cases.h"
#include "fuse_db_cases.h"
#include "gfpdb_cases.h"
#include "pfg_cases.h"

#include "threads.h"

namespace {

// Puts each document of a kind before two judges, the xmllint program with the kind's schema and
// the load into the typed tree, and requires the same verdict from both. Every test fills one
// PEER_KIND and hands it to expect_same_verdicts, which writes a document to a file, runs
// xmllint_accepts on it and then load_error on the same text. Good documents must pass both, plus
// a load that is given the schema; broken ones must fail both. The tests need xmllint to be
// startable and fail without it.
struct PEER_KIND
{
    const char* name;
    PGM_COMMON_XML_FILE_ENUM kind;
    const char* xsd;
    // File names in the test data folder; their contents join good_documents before the loop runs.
    std::vector<std::string> good_fixtures;
    // Whole document texts, not file names.
    std::vector<std::string> good_documents;
    std::vector<SCHEMA_BROKEN_CASE> broken;
};

class SchemasPeer : public SCHEMA_TEST_FILES
{
protected:
    bool xmllint_accepts(const std::string& file, const std::string& schema, std::string& report)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        bool accepted = thr_run_process({"xmllint", "--noout", "--nonet", "--schema", schema, file}, options, result);
        // A program that never ran gives no verdict. Without this check a missing xmllint could
        // pass for a refusal and satisfy the broken cases.
        EXPECT_TRUE(result.started) << result.error_text;
        // Handed back so that a failed expectation can show why xmllint refused the document.
        report = result.error_output;
        return accepted;
    }

    void expect_same_verdicts(const PEER_KIND& kind)
    {
        const std::string schema = xsd(kind.xsd);
        std::vector<std::string> good = kind.good_documents;
        for (const std::string& name : kind.good_fixtures)
            good.push_back(read(fixture(name)));
        for (const std::string& document : good)
        {
            std::string report;
            const std::string file = write("peer.xml", document);
            EXPECT_TRUE(xmllint_accepts(file, schema, report)) << document << "\n" << report;
            // load_error writes its own doc.xml, so peer.xml still holds this document for the
            // load with the schema that follows.
            EXPECT_EQ(load_error(kind.kind, document), NO_INTERNAL_ERROR) << document;
            // Our own loader accepts the schema too and finds nothing against it.
            EXPECT_EQ(internal_error_of([&] { SCHEMA_TREE(PGM_COMMON_XML::parse_xml(kind.kind, file, schema, false, "", "", "")); }),
                      NO_INTERNAL_ERROR)
                << document;
        }
        // Only the fact of refusal is compared here: any internal error will do, and the error
        // text stored in the case is not looked at.
        for (const SCHEMA_BROKEN_CASE& c : kind.broken)
        {
            std::string report;
            const std::string file = write("peer.xml", c.document);
            EXPECT_FALSE(xmllint_accepts(file, schema, report)) << kind.name << ": " << c.what;
            EXPECT_NE(load_error(kind.kind, c.document), NO_INTERNAL_ERROR) << kind.name << ": " << c.what;
        }
    }
};

TEST_F(SchemasPeer, FuseDatabaseVerdictsAgreeWithXmllint)
{
    expect_same_verdicts({"fuse database", PGM_COMMON_XML_FILE_FUSE_DB, "fuse_db.xsd",
                          {"fuse_db_full.xml", "fuse_db_required.xml"},
                          {fuse_db_with_fuse("<fuse type=\"HEX\" bit_size=\"1\" internal_name=\"f\" col=\"0\" row=\"0\" __hidden__=\"\"/>")},
                          fuse_db_broken_cases()});
}

TEST_F(SchemasPeer, GeneratorProjectVerdictsAgreeWithXmllint)
{
    expect_same_verdicts({"generator project", PGM_COMMON_XML_FILE_PFG, "pfg.xsd",
                          {"pfg_full.xml", "pfg_required.xml"},
                          {"<pfg version=\"1\"/>\n",
                           pfg_with("    <output_files>\n        <output_file name=\"o\" directory=\"d\" type=\"SOF\"/>\n"
                                    "    </output_files>\n    <settings mode=\"PS\"/>\n    <raw_files/>\n"),
                           pfg_with("    <assignments>\n        <assignment partition_id=\"p\"><bitstream_id>b</bitstream_id>"
                                    "<raw_file_id>r</raw_file_id></assignment>\n    </assignments>\n")},
                          pfg_broken_cases()});
}

TEST_F(SchemasPeer, FlashDatabaseVerdictsAgreeWithXmllint)
{
    expect_same_verdicts({"flash programming database", PGM_COMMON_XML_FILE_GFPDB, "gfpdb.xsd",
                          {"gfpdb_full.xml", "gfpdb_required.xml"},
                          {"<qspi_flash version=\"1\"/>\n", gfpdb_any_order()}, gfpdb_broken_cases()});
}

TEST_F(SchemasPeer, FirmwareAssemblerVerdictsAgreeWithXmllint)
{
    // The count attribute has to escape its shift signs for the XML to be well formed; once
    // parsed, its text is 1<<4|0x10|b1. The other documents put repeated nop elements between
    // different siblings, so an order or count rule that only one side enforces shows up as a
    // differing verdict.
    expect_same_verdicts({"firmware assembler", PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER, "fbgen_assembler.xsd",
                          {"fbgen_full.xml", "fbgen_full_sections.xml", "fbgen_required.xml"},
                          {"<fbgen/>\n",
                           fbgen_with_actions("        <nop count=\"1&lt;&lt;4|0x10|b1\" __hidden__=\"x\"/>"
                                              "<nop count=\"-1\"/>\n"),
                           fbgen_with("    <fw_file type=\"UIB\"><nop/><indexsize_action/><nop/><fixed_action>"
                                      "<flags/><firmware_id>1</firmware_id></fixed_action><nop/></fw_file>\n"),
                           fbgen_with_section("test_main_section", "<eram/><nop/><cram/><morva_firmware filepath=\"a\"/>"
                                                                   "<iossm_firmware/><morva_firmware filepath=\"b\"/>\n")},
                          fbgen_broken_cases()});
}

}  // namespace
