// The schemas against a validator nobody here wrote: libxml2's xmllint,
// given the schema of a document kind, must accept and refuse the same
// documents as loading them into the kind's typed tree does.
#include "fuse_db_cases.h"
#include "pfg_cases.h"

#include "threads.h"

namespace {

struct PEER_KIND
{
    const char* name;
    PGM_COMMON_XML_FILE_ENUM kind;
    const char* xsd;
    std::vector<std::string> good_fixtures;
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
        EXPECT_TRUE(result.started) << result.error_text;
        report = result.error_output;
        return accepted;
    }

    void expect_same_verdicts(const PEER_KIND& kind)
    {
        const std::string schema = xsd(kind.xsd);
        for (const std::string& name : kind.good_fixtures)
        {
            std::string report;
            EXPECT_TRUE(xmllint_accepts(fixture(name), schema, report)) << name << "\n" << report;
            EXPECT_EQ(load_error(kind.kind, read(fixture(name))), NO_INTERNAL_ERROR) << name;
        }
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
                          {"fuse_db_full.xml", "fuse_db_required.xml"}, fuse_db_broken_cases()});
}

TEST_F(SchemasPeer, GeneratorProjectVerdictsAgreeWithXmllint)
{
    expect_same_verdicts({"generator project", PGM_COMMON_XML_FILE_PFG, "pfg.xsd",
                          {"pfg_full.xml", "pfg_required.xml"}, pfg_broken_cases()});
}

}  // namespace
