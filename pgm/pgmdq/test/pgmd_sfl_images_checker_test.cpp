// The loader-image checker: its family tables, the generation of one image
// through the Perl driver and the shell stand-in, and the completeness check
// over parts lists and helper-image folders.
#include "pgmd_sfl_checker_support.h"

#include "pgmd_sfl_images_checker_tables.h"

#include "messaging.h"
#include "pgm_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---------------------------------------------------------------- tables

TEST(PgmdSflTables, EveryFamilyFallsInOneClass)
{
    // Family 0 is in both lists and also has a mapping row, so the one-class rule cannot hold for
    // it and the loop below starts at 1.
    EXPECT_TRUE(pgmd_sfl_family_in(UNSUPPORTED_USER_FAMILY_TYPE, 0));
    EXPECT_TRUE(pgmd_sfl_family_in(OLD_USER_FAMILY_TYPE, 0));
    // Families that are neither skipped nor old-flow and have no mapping row. One that gains a row
    // has to leave this list, or its sum below becomes 2.
    const std::vector<uint32_t> new_without_row = {26, 49, 51, 68};
    for (uint32_t family = 1; family <= 68; ++family)
    {
        const bool skipped = pgmd_sfl_family_in(UNSUPPORTED_USER_FAMILY_TYPE, family);
        const bool old_flow = pgmd_sfl_family_in(OLD_USER_FAMILY_TYPE, family);
        const PGMDQ_NAME* row = pgmd_sfl_family_mapping(family);
        const bool unmapped = std::count(new_without_row.begin(), new_without_row.end(), family) == 1;
        // Exactly one of the four may hold: 0 means a family was forgotten in the tables, 2 that
        // it was entered twice. The upper bound of 68 has to grow with the families for new ones
        // to be covered.
        EXPECT_EQ(int(skipped) + int(old_flow) + int(row != nullptr) + int(unmapped), 1) << family;
    }
    // The length of the start mark "&SFL_AUTO_": 1 for the ampersand, 4 for "SFL_" and 5 for
    // "AUTO_". The keyword name runs from there to the end mark.
    EXPECT_EQ(PGMD_SFL_STRING_REPLACE_START_INDICATION_SIZE, 10u);
    EXPECT_EQ(PGMD_SFL_STRING_REPLACE_END_INDICATION, "&");
}

TEST(PgmdSflTables, TheMappingRowsFillTheFamilyKeys)
{
    const std::vector<PGMDQ_NAME> expected = {
        {8, "Ombrel V", "HALCORV", "1", "2.5 V", "ACTIVE SERIAL X1", "1", ""},
        {9, "Ombrel V GZ", "HALCORV", "1", "2.5 V", "ACTIVE SERIAL X1", "1", ""},
        {19, "Dravel V", "HALCORV", "1", "2.5 V", "ACTIVE SERIAL X1", "1", ""},
        {57, "Halcor V", "HALCORV", "1", "2.5 V", "ACTIVE SERIAL X1", "1", ""},
        {47, "Ombrel 10", "HALCORV", "3", "1.8 V", "ACTIVE SERIAL X1", "1", ""},
        {15, "Dravel 10 GX", "HALCORV", "3", "1.8 V", "ACTIVE SERIAL X1", "1", ""},
        {67, "Brelk 10", "BRELK10FPGA", "1", "3.3-V LVTTL", "ACTIVE SERIAL", "0", " ENABLE_BRELK10_ACTIVE_SERIAL=ON"},
        {0, "", "", "", "", "", "", ""},
    };
    // Looks rows up by family, so their order in the table does not matter. Family 0 yields a row
    // of empty texts, not a null pointer.
    for (const PGMDQ_NAME& want : expected)
    {
        const PGMDQ_NAME* row = pgmd_sfl_family_mapping(want.family);
        ASSERT_NE(row, nullptr) << want.family;
        // Compared as lists of strings, so that a mismatch prints both rows in full.
        EXPECT_EQ(std::vector<std::string>({row->family_name, row->fake_family, row->ncso_width, row->io_voltage,
                                            row->config_scheme, row->quad, row->ini_var}),
                  std::vector<std::string>({want.family_name, want.fake_family, want.ncso_width, want.io_voltage,
                                            want.config_scheme, want.quad, want.ini_var}))
            << want.family;
    }
    // One of the families listed without a row in the test above: a missing row is a null pointer,
    // unlike the blank row of family 0.
    EXPECT_EQ(pgmd_sfl_family_mapping(26), nullptr);
}

// ---------------------------------------------------------------- generation

const std::string SARNET_PART = "ZR5SXF1152C5";
// Made of two hex digits, then the IDCODE as eight lower-case hex digits: 0x02A11EFD becomes
// 02a11efd.
const std::string SARNET_IMAGE = "sfl_enhanced_05_02a11efd.sof";
// The image name without its extension names the project folder and the .tcl, .v and .pl files in
// it.
const std::string SARNET_BASE = "sfl_enhanced_05_02a11efd";
const std::string NETWORK_LINE = "      Please check that the network drives of both sites hold it too\n";

// These lines follow a fresh build as well as an image found from before, since in both cases the
// file still has to be copied by hand.
std::string exists_lines(const fs::path& path)
{
    return "      " + path.string() + " already exists, engineer please copy it to database\n" + NETWORK_LINE;
}

// The outcome of one generate_sfl_image call. The log handed back and the text on standard output
// are held apart, because a program started by the driver can print text that the log lacks.
struct GENERATED
{
    bool ok = false;
    std::string log;
    std::string printed;
    std::string sfl;
    uint32_t family = 0;
};

// Runs one generation on a checker of its own and keeps the keywords that the run filled in.
class PgmdSflGenerate : public PgmdSflTest
{
protected:
    GENERATED generate(const std::string& part, bool auto_gen = true)
    {
        GENERATED result;
        PGMD_SFL_IMAGES_CHECKER checker;
        result.printed = pgmd_test_printed(
            [&] { result.ok = checker.generate_sfl_image(part, auto_gen, &result.family, &result.sfl, &result.log); });
        // Copied out because the checker ends with this function. As it is new for each call, the
        // list holds the keywords of this run alone.
        m_keys = checker.m_keyword_list;
        return result;
    }
    fs::path project() const { return projects() / SARNET_BASE; }

    std::vector<std::string> m_keys;
};

TEST_F(PgmdSflGenerate, APartsImageIsBuiltThroughItsDriver)
{
    const GENERATED result = generate(SARNET_PART);
    EXPECT_TRUE(result.ok) << result.log;
    const fs::path image = project() / "output" / SARNET_IMAGE;
    EXPECT_EQ(result.log, "      Successfully auto-gen " + SARNET_IMAGE + "\n" + exists_lines(image) +
                              "      This is engineer responsiblity to double check the project setting\n");
    // Equal texts show that the driver and the shell print nothing of their own when the build
    // succeeds.
    EXPECT_EQ(result.printed, result.log);
    EXPECT_EQ(result.sfl, SARNET_IMAGE);
    EXPECT_EQ(result.family, uint32_t(DEV_FAMILY_SARNET));
    EXPECT_EQ(m_keys.size(), 10u);
    // The image is the shell's loader design for the part's device.
    EXPECT_GT(fs::file_size(image), 1000u);
    const std::string script = pgmd_read_file(project() / (SARNET_BASE + ".tcl"));
    EXPECT_NE(script.find("project_new " + SARNET_BASE + " -overwrite\n"), std::string::npos) << script;
    // The project names the mapping row's family, not the part's own Sarnet; this text and the
    // NCSO width of 3 below are those of the family 47 row.
    EXPECT_NE(script.find("-name FAMILY \"Ombrel 10\"\n"), std::string::npos) << script;
    EXPECT_NE(script.find("-name DEVICE ZR5SXF1152C5\n"), std::string::npos) << script;
    EXPECT_NE(script.find("-name NCSO_WIDTH 3\n"), std::string::npos) << script;
    EXPECT_NE(script.find("-name INI_VARS \"\"\n"), std::string::npos) << script;
    // No start mark is left, so every placeholder in the script template had a keyword.
    EXPECT_EQ(script.find("&SFL_AUTO_"), std::string::npos) << script;
    // Every template line comes back, with one empty line behind them.
    EXPECT_EQ(pgmd_read_file(project() / (SARNET_BASE + ".v")).back(), '\n');

    // Not for the check: the advanced-device INI setting is on.
    const GENERATED manual = generate(SARNET_PART, false);
    EXPECT_TRUE(manual.ok) << manual.log;
    // The setting is appended to the row's own INI text, which is empty here, hence the leading
    // semicolon. The script has changed, so this call rewrote the project the first one left;
    // skipping an image already built is the work of generate_sfl.
    EXPECT_NE(pgmd_read_file(project() / (SARNET_BASE + ".tcl")).find("-name INI_VARS \";ASM_ENABLE_ADVANCED_DEVICES=ON\""),
              std::string::npos);
}

TEST_F(PgmdSflGenerate, EachFailingStepHasItsLine)
{
    const std::string fail = "      Fail to auto-gen " + SARNET_IMAGE + " because ";
    // Computed once, though each case rebuilds the tree: the root path comes from the process ID
    // and the test name and stays the same.
    const std::string driver = (project() / (SARNET_BASE + ".pl")).string();
    struct CASE
    {
        const char* name;
        std::function<void()> arrange;
        std::string log;
        std::string shell = "";  // what the shell printed ahead of the log
    };
    // Ordered by how far the run gets: project folder, source files, driver, then shell. The first
    // fails because the parent folder is missing too and is not created. With /bin/true the shell
    // reports success but leaves no image, which gives the same line as a failing shell. The last
    // case is told apart only by what the shell printed.
    const std::vector<CASE> cases = {
        {"no project root",
         [&] { m_settings.set("PGMD_SFL_PROJECT_ROOT", (m_root / "none/").string()); },
         fail + "fail to mkdir " + (m_root / "none" / SARNET_BASE).string() + "\n"},
        {"no template", [&] { fs::remove(templates() / "sfl.v"); }, fail + "fail to generate source file\n"},
        {"overlong template line",
         [&] { write(templates() / "sfl.v", "// ok\n" + std::string(1024, 'x') + "\nendmodule\n"); },
         fail + "fail to generate source file\n"},
        {"the driver fails", [&] { write(templates() / "sfl.pl", "die \"broken driver\\n\";\n"); },
         fail + "fail to perl the perl " + driver + "\n"},
        {"the shell fails", [&] { setenv("ZENTREL_SH", "/bin/false", 1); }, fail + "of compilation error\n"},
        {"no image", [&] { setenv("ZENTREL_SH", "/bin/true", 1); }, fail + "of compilation error\n"},
        {"no module", [&] { write(templates() / "sfl.v", "// nothing\n"); }, fail + "of compilation error\n",
         "Error: " + SARNET_BASE + ".v holds no module\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case. SetUp also puts back the project root, the templates and
        // ZENTREL_SH, which the arrangements change, so no failure carries over to the next case.
        TearDown();
        SetUp();
        c.arrange();
        const GENERATED result = generate(SARNET_PART);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.log, c.log);
        // The shell's own message reaches standard output before the log and is not part of the
        // log.
        EXPECT_EQ(result.printed, c.shell + c.log);
    }
    // The overlong line never reaches the project, cut or whole.
    EXPECT_FALSE(fs::exists(project() / (SARNET_BASE + ".v")) &&
                 pgmd_read_file(project() / (SARNET_BASE + ".v")).find("xxxx") != std::string::npos);
}

TEST_F(PgmdSflGenerate, UnknownPartsAndDevices)
{
    // Without auto_gen an unknown name counts as a user's mistake and gives a log line; with it,
    // as below, the name comes from the parts list and is an internal error.
    const GENERATED manual = generate("ZX9NONE", false);
    EXPECT_FALSE(manual.ok);
    EXPECT_EQ(manual.log, "      Invalid DUT name\n");

    MSG_CAPTURE capture;
    PGMD_SFL_IMAGES_CHECKER checker;
    EXPECT_FALSE(msg_run_guarded([&] { checker.generate_sfl_image("ZX9NONE", true, nullptr, nullptr, nullptr); }));
    // A part whose family has no loader texts (Nimbrel is an old-flow family).
    EXPECT_FALSE(msg_run_guarded([&] { checker.generate_sfl_image("ZT1AF256C6", true, nullptr, nullptr, nullptr); }));
    // The name check needs a device for its IDCODE, so an unknown part ends in an internal error
    // here too.
    EXPECT_FALSE(msg_run_guarded([&] { checker.check_sfl_name("ZX9NONE", 5); }));
    // Compares the whole capture, so the three failing calls above must stay in this order and
    // nothing else may report an internal error.
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"!auto_gen || dstr_is_valid_dev_part_enum(part_enum)", "!family_name.empty()",
                                        "device != NULL"}));

    // Has to come before the name checks, which fail for a device that is not in the index.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZQ77", PGM_JTAG_INFO(10, 0x1234, 0xFFFFFFFF, 0, 0, 0)));
    // Both numbers are padded: 5 becomes 05 and 0x1234 becomes 00001234.
    EXPECT_EQ(checker.check_sfl_name("ZQ77", 5), "sfl_enhanced_05_00001234.sof");
    // A full part name finds the device whose name it starts with. 0x1F gives 1f, so the first
    // number is written in hex, not as decimal 31.
    EXPECT_EQ(checker.check_sfl_name("ZQ77F256C6", 0x1F), "sfl_enhanced_1f_00001234.sof");
}

TEST_F(PgmdSflGenerate, AnImageAlreadyBuiltIsNamedNotRebuilt)
{
    // An image counts as built in the project folder or in its output folder, and the report names
    // the place where it was found.
    const std::vector<std::pair<fs::path, fs::path>> cases = {
        {project() / SARNET_IMAGE, project() / SARNET_IMAGE},
        {project() / "output" / SARNET_IMAGE, project() / "output" / SARNET_IMAGE},
    };
    for (const auto& [present, named] : cases)
    {
        fs::remove_all(project());
        write(present, "built before\n");
        // Makes the output folder exist in both cases, so the first one also covers an output
        // folder that lacks the image.
        write(project() / "output" / "marker", "");
        PGMD_SFL_IMAGES_CHECKER checker;
        // Text already in the report has to survive: the generation appends to it.
        std::string report = "before\n";
        const std::string printed = pgmd_test_printed([&] { checker.generate_sfl(report, SARNET_IMAGE, SARNET_PART); });
        const std::string text = "   Generating SFL for part " + SARNET_PART + "\n" + exists_lines(named) + "\n";
        EXPECT_EQ(printed, text);
        EXPECT_EQ(report, "before\n" + text);
        // The file is no valid image, yet it is left as it was: here its presence under the name
        // decides, not its content.
        EXPECT_EQ(pgmd_read_file(present), "built before\n");
        // No keyword was filled in, so the run stopped before it prepared any project file.
        EXPECT_TRUE(checker.m_keyword_list.empty());
    }
    // The project folder first, when both hold it.
    write(project() / SARNET_IMAGE, "");
    PGMD_SFL_IMAGES_CHECKER checker;
    std::string report;
    // The output folder still holds the image from the last case above, so both places have one
    // now.
    pgmd_test_printed([&] { checker.generate_sfl(report, SARNET_IMAGE, SARNET_PART); });
    EXPECT_NE(report.find(exists_lines(project() / SARNET_IMAGE)), std::string::npos) << report;
}

TEST_F(PgmdSflGenerate, PlaceholdersAreReplacedOrRefused)
{
    PGMD_SFL_IMAGES_CHECKER checker;
    MSG_CAPTURE capture;
    // The lists are checked before any line is touched, so null data with a count of 0 is enough
    // to reach each check.
    EXPECT_FALSE(msg_run_guarded([&] { checker.convert_file_data(nullptr, 0); }));
    checker.m_keyword_list = {"A", "B"};
    checker.m_replacement_list = {"1"};
    EXPECT_FALSE(msg_run_guarded([&] { checker.convert_file_data(nullptr, 0); }));
    // An empty value is valid and simply removes its placeholder.
    checker.m_replacement_list = {"one", ""};

    struct CASE
    {
        std::string line;
        std::string result;  // empty with an internal error
        std::string error;
    };
    // In the first line A gives "one" twice and B gives nothing, so x, one, y, one remain. A start
    // mark without an end mark stays as it is. In the third line the second ampersand closes the
    // first placeholder and is used up, so the rest has no start mark. Names are matched by case,
    // and an empty or unknown name is an error.
    const std::vector<CASE> cases = {
        {"x&SFL_AUTO_A&&SFL_AUTO_B&y&SFL_AUTO_A&", "xoneyone", ""},
        {"&SFL_AUTO_A no end", "&SFL_AUTO_A no end", ""},
        {"&SFL_AUTO_A&SFL_AUTO_A", "oneSFL_AUTO_A", ""},
        {"&SFL_AUTO_a&", "", "found"},
        {"&SFL_AUTO_&", "", "found"},
        {"&SFL_AUTO_C&", "", "found"},
    };
    for (const CASE& c : cases)
    {
        // The conversion works in place, so it gets a copy and the case keeps its line for the
        // failure message.
        std::string line = c.line;
        const bool done = msg_run_guarded([&] { checker.convert_file_data(&line, 1); });
        EXPECT_EQ(done, c.error.empty()) << c.line;
        if (done)
        {
            EXPECT_EQ(line, c.result) << c.line;
        }
    }
    // A value that brings its own placeholder back would be replaced for ever.
    checker.m_replacement_list = {"<&SFL_AUTO_A&>", ""};
    // One replacement turns this into "<&SFL_AUTO_A&>", which holds the same placeholder again and
    // is longer, so repeating would never end.
    std::string line = "&SFL_AUTO_A&";
    EXPECT_FALSE(msg_run_guarded([&] { checker.convert_file_data(&line, 1); }));
    // Two list checks, one "found" for each of the three bad names, then the value that refers to
    // itself; the lines that convert add nothing.
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"m_keyword_list.size() > 0", "m_keyword_list.size() == m_replacement_list.size()",
                                        "found", "found", "found", "replacement brings its own placeholder back"}));
}

}  // namespace
