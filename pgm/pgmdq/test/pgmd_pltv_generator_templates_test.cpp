// Template conversion on real files: reading and writing, the placeholder
// loop of each resolver, line removal, the joining of "^^" runs, and every
// driver's output on the sample templates against golden files.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_test_support.h"

#include "pgmd_common_msgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using LINES = std::vector<std::string>;

// Reads in binary, so line ends and zero bytes arrive unchanged. A file that cannot be opened
// gives an empty string, just like an empty file, so the tests ask fs::exists when absence
// matters.
std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an empty working folder of its own and a fresh generator. The process's current
// directory is changed for the duration of a test.
class PgmdPltvTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = fs::temp_directory_path() / ("pgmd_templates_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        m_cwd = FIO_FILE_SYSTEM::get_current_directory();
        ASSERT_TRUE(FIO_FILE_SYSTEM::set_current_directory(m_folder.string()));
        // Takes the folder again in the spelling the file system layer reports, which can differ
        // from the temp path, for example through a symbolic link. written() searches for this
        // spelling in the output.
        m_folder = FIO_FILE_SYSTEM::get_current_directory();
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it, so that the process does not stay in a directory
        // that is gone.
        FIO_FILE_SYSTEM::set_current_directory(m_cwd);
        fs::remove_all(m_folder);
    }

    std::string file(const std::string& name, const std::string& content)
    {
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // the path is handed out.
        std::ofstream(m_folder / name, std::ios::binary) << content;
        return (m_folder / name).string();
    }
    std::string out(const std::string& name = "out.txt") { return (m_folder / name).string(); }
    // The written file with the working folder written as "<cwd>", so the
    // golden files hold for every build tree.
    std::string written(const std::string& name)
    {
        std::string text = read(m_folder / name);
        const std::string folder = m_folder.string();
        // The search resumes at the replaced spot. It cannot match its own replacement, because
        // "<cwd>" holds no slash while the folder is an absolute path.
        for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "<cwd>");
        return text;
    }
    bool simple(const std::string& content, const std::string& target = "out.txt")
    {
        // Fills the table through the cdf driver's keys.
        return m_generator.copy_and_convert_pof_cdf_file(file("in.txt", content), out(target), m_values[0],
                                                         m_values[1], m_values[2], m_values[3]);
    }

    PGMD_PLTV_GENERATOR m_generator;
    fs::path m_folder;
    std::string m_cwd;
    // In the driver's argument order: the values for CDF_SOF_DIR, CDF_SOF_FILE, CDF_POF and
    // CDF_FLASH_DEVICE. A test that needs others changes them before it calls simple().
    std::string m_values[4] = {"dir/", "a.sof", "b.pof", "CFI_512MB"};
};

std::string template_path(const std::string& name)
{
    return std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/" + name;
}

std::string golden(const std::string& name)
{
    return read(fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/test/data/generator" / name);
}

TEST_F(PgmdPltvTemplates, ReadsNPlusOneLinesAndWritesThemBack)
{
    struct CASE
    {
        std::string content;
        unsigned lines;
        std::string written;
    };
    // The count is the number of newlines plus one, so "a\nb\nc\n" has 4 lines, the last one
    // empty. Each line is written with a newline, so the output ends in one newline more than the
    // input. 1023 characters is the longest line accepted.
    const CASE cases[] = {
        {"a\nb\nc\n", 4, "a\nb\nc\n\n"},
        {"a\nb\nc", 3, "a\nb\nc\n"},
        {"", 1, "\n"},
        {std::string(1023, 'x') + "\n", 2, std::string(1023, 'x') + "\n\n"},
    };
    for (const CASE& c : cases)
    {
        const std::string in = file("in.txt", c.content);
        EXPECT_EQ(m_generator.get_file_line(in), c.lines);
        EXPECT_TRUE(simple(c.content));
        EXPECT_EQ(read(out()), c.written);
    }
    // Zero lines stands for a file that gives no template, whereas an empty file has one line.
    EXPECT_EQ(m_generator.get_file_line(out("missing.txt")), 0u);
    // A folder opens but reads nothing: no template, nothing written.
    fs::create_directory(m_folder / "folder.v");
    EXPECT_EQ(m_generator.get_file_line(out("folder.v")), 0u);
    EXPECT_FALSE(m_generator.copy_and_convert_file(out("folder.v"), out("from_folder.v"), "HLCVD410X2", true));
    EXPECT_FALSE(fs::exists(out("from_folder.v")));
    // Every byte of a line is written back, a zero byte included.
    const std::string zero("a\0b\n", 4);
    EXPECT_TRUE(simple(zero));
    // The length is given because the constructor would otherwise stop at the zero byte: a, zero,
    // b and two newlines make 5.
    EXPECT_EQ(read(out()), std::string("a\0b\n\n", 5));
    // A target that cannot be written.
    EXPECT_FALSE(simple("x", "no such folder/out.txt"));
    // The caller owns the returned array, hence the array form of unique_ptr. The file counts as 3
    // lines, but only the 2 asked for are used.
    std::unique_ptr<std::string[]> data(m_generator.get_file_data(file("in.txt", "a\nb\n"), 2));
    EXPECT_EQ(LINES(data.get(), data.get() + 2), (LINES{"a", "b"}));
}

TEST_F(PgmdPltvTemplates, TooLongALineFailsTheDriverAndWritesNothing)
{
    // One character over the limit, and in the middle, so a good first line must not lead to a
    // partly written target. The line count is then 0, as for a missing file.
    const std::string long_line = "a\n" + std::string(1024, 'x') + "\nb\n";
    EXPECT_EQ(m_generator.get_file_line(file("long.txt", long_line)), 0u);
    EXPECT_FALSE(simple(long_line));
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_FALSE(m_generator.copy_and_convert_file(file("long.v", long_line), out("long_out.v"), "HLCVD410X2", true));
    EXPECT_FALSE(fs::exists(out("long_out.v")));
}

TEST_F(PgmdPltvTemplates, PlaceholdersOfTheTable)
{
    // In the first case the end mark of one placeholder touches the start mark of the next, and
    // both are "&". The search has to go by the whole start mark, which is also why the lone "&"
    // in the last case stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Two placeholders, the first first.
        {"File &PLTV_AUTO_CDF_SOF_DIR&&PLTV_AUTO_CDF_SOF_FILE&;", "File dir/a.sof;\n"},
        // A start mark without an end stays.
        {"x &PLTV_AUTO_CDF_POF and more", "x &PLTV_AUTO_CDF_POF and more\n"},
        {"&PLTV_AUTO_CDF_POF& then &PLTV_AUTO_", "b.pof then &PLTV_AUTO_\n"},
        {"a & b &PLTV_AUTO_CDF_FLASH_DEVICE&", "a & b CFI_512MB\n"},
    };
    for (const auto& [content, result] : cases)
    {
        EXPECT_TRUE(simple(content)) << content;
        EXPECT_EQ(read(out()), result) << content;
    }
    // An unknown key is an internal error and not text left in place, and so is an empty key
    // between complete marks.
    expect_internal_error([&] { simple("&PLTV_AUTO_NO_SUCH_KEY&"); }, "found");
    expect_internal_error([&] { simple("&PLTV_AUTO_&"); }, "found");
}

TEST_F(PgmdPltvTemplates, AValueBringingItsOwnPlaceholderBackIsRefused)
{
    // A value holding another key's placeholder is resolved in turn.
    m_values[0] = "&PLTV_AUTO_CDF_SOF_FILE&/";
    // The key stands twice on the line, which is allowed: each becomes "&PLTV_AUTO_CDF_SOF_FILE&/"
    // and then "a.sof/". The check for endless replacement must not take the second one for a
    // placeholder that came back.
    EXPECT_TRUE(simple("&PLTV_AUTO_CDF_SOF_DIR& &PLTV_AUTO_CDF_SOF_DIR&"));
    EXPECT_EQ(read(out()), "a.sof/ a.sof/\n");
    // Its own, directly or through another key, would never end.
    m_values[0] = "x&PLTV_AUTO_CDF_SOF_DIR&";
    expect_internal_error([&] { simple("&PLTV_AUTO_CDF_SOF_DIR&"); }, "replacement brings its own placeholder back");
    m_values[0] = "&PLTV_AUTO_CDF_SOF_FILE&";
    m_values[1] = "&PLTV_AUTO_CDF_SOF_DIR&";
    expect_internal_error([&] { simple("&PLTV_AUTO_CDF_SOF_DIR&"); }, "replacement brings its own placeholder back");
}

TEST_F(PgmdPltvTemplates, JoinsRunsOfLines)
{
    EXPECT_TRUE(simple("a ^^\n  b  \n c^^ \nd"));
    EXPECT_EQ(read(out()), "a ^^\n  b  \n c^^ \nd\n");  // the cdf driver joins nothing
    EXPECT_TRUE(m_generator.copy_and_convert_simple_pfl_file(file("in.txt", "a ^^\n  b  \n c^^ \nd"), out()));
    // The run opens at the first "^^" and closes at the next. Text before the opening mark keeps
    // its blank, "a "; the middle line is trimmed to "b"; the last gives "c", and the blank after
    // its mark is dropped. Four lines become two.
    EXPECT_EQ(read(out()), "a bc\nd\n");
    EXPECT_TRUE(m_generator.copy_and_convert_simple_pfl_file(file("in.txt", "^^x\n\ty\t^^z ^^\nw ^^\nv^^"), out()));
    // Text after a closing mark stays on the joined line, and a further "^^" there is plain text
    // that opens no run: "z ^^" survives. The next run starts on the following line, "w ^^", and
    // gives "w v".
    EXPECT_EQ(read(out()), "xy\tz ^^\nw v\n");

    // A closing mark at the very start of a line, and below it a run that never closes, each trip
    // their own condition. Without any mark the result is null and the count stays as it was.
    LINES broken = {"a ^^", "^^b"};
    unsigned count = 2;
    expect_internal_error([&] { m_generator.compact_data(broken.data(), count); }, "index != 0");
    LINES open = {"a ^^", "b"};
    expect_internal_error([&] { m_generator.compact_data(open.data(), count); }, "found_one == found_two");
    LINES none = {"a", "b"};
    EXPECT_EQ(m_generator.compact_data(none.data(), count), nullptr);
    EXPECT_EQ(count, 2u);
}

TEST_F(PgmdPltvTemplates, DutAndLoaderResolvers)
{
    LINES lines = {"&PLTV_AUTO_DUT_PB1& &PLTV_AUTO_FAKE_FAMILY& &PLTV_AUTO_DUT_RU_ADDR&", "&PLTV_AUTO_TRST&"};
    EXPECT_TRUE(m_generator.convert_file_data(lines.data(), 1, 2, false));
    EXPECT_EQ(lines[0], "@AW8 HALCORV 006E0000");
    // TRST belongs to the board's slot map, which this resolver does not search, so the key counts
    // as unknown.
    expect_internal_error([&] { m_generator.convert_file_data(lines.data() + 1, 1, 1, true); }, "found");

    // DUT in slot 2, card in slot 0, for each device type.
    struct CASE
    {
        std::string line;
        unsigned dut_row;
        std::string result;
    };
    // dut_row counts from 1, like the device database. JTAG_SEL on row 3 has connector row 40, so
    // pin map row 39, slot 2, "AF11". A signal the board lacks empties the whole line, even if
    // another placeholder on it resolves, as with CFI_ADDR0 beside PCNTL_1.5. An unwired pin only
    // gives "@-" and the line stays.
    const CASE cases[] = {
        {"pin &PLTV_AUTO_DATA20& x", 1, "pin @AG3 x"},   // connector row 43, slot 2
        {"pin &PLTV_AUTO_DATA20& x", 2, ""},             // no DATA20 on the board
        {"&PLTV_AUTO_JTAG_SEL&", 1, ""},
        {"&PLTV_AUTO_JTAG_SEL&", 3, "@AF11"},
        {"&PLTV_AUTO_PCNTL_1.8& &PLTV_AUTO_QSPI1_SCLK&", 3, "@Y12 @-"},  // slot 0 has no row 69
        {"&PLTV_AUTO_CFI_ADDR0& &PLTV_AUTO_PCNTL_1.5&", 3, ""},
        {"&PLTV_AUTO_CFI_ADDR0& &PLTV_AUTO_PCNTL_1.5&", 1, "@U7 @Y12"},
    };
    for (const CASE& c : cases)
    {
        LINES one = {c.line};
        EXPECT_TRUE(m_generator.convert_file_pfl_data(one.data(), 1, c.dut_row, 2, 0, 0));
        EXPECT_EQ(one[0], c.result) << c.line << " for " << c.dut_row;
    }
    LINES one = {"&PLTV_AUTO_TDI&"};
    // The pin map has four slots, 0 to 3, so slot 4 has to be refused before it is used as an
    // index.
    expect_internal_error([&] { m_generator.convert_file_pfl_data(one.data(), 1, 1, 4, 0, 0); },
                          "dut_slot < 4 && flash_card_slot < 4");
}

TEST_F(PgmdPltvTemplates, DriversOnTheSampleTemplates)
{
    struct CASE
    {
        std::string golden;
        std::function<bool(const std::string& target)> run;
    };
    // The cases share one generator and run in this order. The pltv.tcl driver takes no device or
    // slots and relies on the values left by the pfl_f1.v case just before it, so these two must
    // stay together. Devices and schemes are given by full or short name. The last two numbers are
    // the DUT slot and the card slot: 2, 1 belongs to "at1_qspi2" and "at2_fppx16".
    const CASE cases[] = {
        {"dut_page0.v",
         [&](const std::string& t) { return m_generator.copy_and_convert_file(template_path("dut.v"), t, "OMBVD520Y4", false); }},
        {"dut_cmp.tcl",
         [&](const std::string& t) { return m_generator.copy_and_convert_file(template_path("dut.tcl"), t, "hv410x2", true); }},
        {"pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16.v",
         [&](const std::string& t) {
             return m_generator.copy_and_convert_pfl_file(template_path("pfl_f1.v"), t, "pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16",
                                                          "DRVVD630Z6", "Fast Passive Parallel x16", "qspi2", 0, 2, 1);
         }},
        // With the table the loader design left.
        {"pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16.tcl",
         [&](const std::string& t) { return m_generator.copy_and_convert_simple_pfl_file(template_path("pltv.tcl"), t); }},
        {"pfl_f1_at3_cfi2_HLCVD410X2_at0_fppx8.v",
         [&](const std::string& t) {
             return m_generator.copy_and_convert_pfl_file(template_path("pfl_f1.v"), t, "pfl_f1_at3_cfi2_HLCVD410X2_at0_fppx8",
                                                          "HLCVD410X2", "fppx8", "cfi2", 0, 0, 3);
         }},
        {"pof_DRVVD630Z6.cof",
         [&](const std::string& t) {
             return m_generator.copy_and_convert_pfl_pof_cof_file(template_path("pfl.cof"), t, "DRVVD630Z6",
                                                                  "/p/dut_DRVVD630Z6.sof", "/p/dut_DRVVD630Z6_cmp.sof");
         }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.golden);
        ASSERT_TRUE(c.run(out(c.golden)));
        EXPECT_EQ(written(c.golden), golden(c.golden));
    }
}

TEST_F(PgmdPltvTemplates, FlashChainDescriptions)
{
    // The blank in the folder name checks that paths are not split. The description is written
    // beside the sof, and the last argument chooses between prog_flash.cdf and verify_flash.cdf.
    // Neither the sof nor the pof exists here; their paths are enough.
    fs::create_directory(m_folder / "pfl proj");
    const std::string sof = (m_folder / "pfl proj" / "pfl.sof").string();
    const std::string pof = "pof_HLCVD410X2/pof_HLCVD410X2.pof";
    MSG_CAPTURE capture;
    EXPECT_EQ(m_generator.gen_flash_cdf(sof, pof, "CFI_512MB", true), (m_folder / "pfl proj" / "prog_flash.cdf").string());
    EXPECT_EQ(m_generator.gen_flash_cdf(sof, pof, "QSPI_512MB", false),
              (m_folder / "pfl proj" / "verify_flash.cdf").string());
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_EQ(written("pfl proj/prog_flash.cdf"), golden("prog_flash.cdf"));
    EXPECT_EQ(written("pfl proj/verify_flash.cdf"), golden("verify_flash.cdf"));

    // Without the templates.
    setenv("ZENTREL_UNSHIPPED_DATA", m_folder.c_str(), 1);
    // Failure is reported twice: by an empty path to the caller and by an error message that names
    // the intended target.
    EXPECT_EQ(m_generator.gen_flash_cdf(sof, pof, "CFI_512MB", true), "");
    // The variable holds for the whole process, so it is removed before later tests look for their
    // templates.
    unsetenv("ZENTREL_UNSHIPPED_DATA");
    // The capture was still empty after the two good calls, so this one error comes from the
    // failed call.
    ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, 208016u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0],
              "Configuration not started - failed to generate " + (m_folder / "pfl proj" / "prog_flash.cdf").string());
}

}  // namespace
