// Test project generation on the sample templates: SOFs compiled through
// the Perl drivers and the zentrel_sh stand-in, loader images and the flash
// card's content through the converter, every step with its message.
#include "pgmd_generation_fixture.h"
#include "pgmd_pltv_generator_test_support.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

namespace {

using LINES = std::vector<std::string>;

const std::string H = "HLCVD410X2";
const std::string O = "OMBVD520Y4";
const std::string CFI = "P30 2Gb 16-bits CFI flash";

std::string test(const std::string& dut, const std::string& scheme, const std::string& vccpgm,
                 const std::string& memory, const std::string& freq)
{
    return "CMD @" + dut + " @" + scheme + " @" + vccpgm + " @" + memory + " @" + freq;
}

}  // namespace

class PgmdPltvProjects : public PGMD_GENERATION_FIXTURE
{
protected:
    // The messages of one run, "I <text>" or "E <text>".
    LINES generate(LINES lines)
    {
        MSG_CAPTURE capture;
        m_result = m_generator.generate_raw_file(unsigned(lines.size()), lines.data(), m_slots);
        LINES messages;
        for (const auto& message : capture.messages())
            if (message.kind == MSG_KIND_INFO || message.kind == MSG_KIND_ERROR)
                messages.push_back(std::string(message.kind == MSG_KIND_INFO ? "I " : "E ") + message.text);
        return messages;
    }
    std::string root() const { return m_work.string() + "/"; }
    static std::string pass(unsigned step, const std::string& detail)
    {
        return "I Process " + std::to_string(step) + " : Succesful to generate file - " + detail;
    }
    static std::string fail(unsigned step, const std::string& detail)
    {
        return "E Process " + std::to_string(step) + " : Fail to geenerate file - " + detail;
    }
    std::string compiled(unsigned step, const std::string& project) const
    {
        return pass(step, "Success to compile project " + root() + project + "/" + project + ".zpf");
    }
    std::string exists(unsigned step, const std::string& project, const std::string& file) const
    {
        return pass(step, root() + project + "/" + file + " already exists");
    }
    std::string copied(unsigned step, const std::string& sof) const
    {
        const std::string project = sof.substr(0, sof.size() - 4);
        return pass(step, "copied " + database(sof) + " to " + root() + project + "/" + sof);
    }
    std::string sof(const std::string& project) const { return root() + project + "/" + project + ".sof"; }

    std::string m_slots[4] = {H, "Flash Card 1", O, "DRVVD630Z6"};
    bool m_result = false;
};

TEST_F(PgmdPltvProjects, TwoDutsWithPassiveAndActiveTests)
{
    // A working folder whose name holds what a shell, Perl, Tcl or a setup
    // line would read as its own.
    m_work = m_work / "w 'q\" $x [y] {z};#";
    fs::create_directories(m_work);
    fs::current_path(m_work);
    LINES steps = m_generator.determine_process(
        2, LINES{test(H, "Passive Serial", "1.8 V", CFI, "DCLK"),
                 test(O, "Active Serial x4", "3.3 V", "KELSQ", "Internal 100.0 Mhz")}
               .data());
    // The SOF steps rebuild; a test line is no step.
    for (std::string& line : steps)
        if (line.find("-Generate SOF") != std::string::npos)
            line.replace(line.find("-Generate SOF"), 1, "+");
    steps.insert(steps.begin(), test(H, "Passive Serial", "1.8 V", CFI, "DCLK"));
    ASSERT_EQ(steps.size(), 6u);

    const std::string jic = "jic_" + O + "_asx4_int100_3_3v";
    const std::string pfl = "pfl_f1_at1_cfi1_" + H + "_at0_ps";
    const LINES expected = {
        compiled(1, "dut_" + H),
        compiled(1, "dut_" + H + "_cmp"),
        compiled(2, "dut_" + O),
        compiled(2, "dut_" + O + "_cmp"),
        pass(3, "Success to generate " + root() + jic + "/" + jic + "_kelsq128.jic"),
        pass(3, "Success to generate " + root() + jic + "/" + jic + "_kelsq256.jic"),
        pass(3, "Success to generate " + root() + jic + "/" + jic + "_kelsq512.jic"),
        compiled(4, pfl),
        pass(5, "Success to generate " + root() + "pof_" + H + "/pof_" + H + ".pof"),
    };
    EXPECT_THAT(generate(steps), ElementsAreArray(expected));
    EXPECT_TRUE(m_result);
    for (const std::string& project : {"dut_" + H, "dut_" + H + "_cmp", "dut_" + O, "dut_" + O + "_cmp", pfl})
    {
        SCOPED_TRACE(project);
        EXPECT_TRUE(fs::exists(root() + project + ".pl"));
        EXPECT_TRUE(fs::exists(sof(project)));
        for (const char* ext : {".v", ".tcl", ".debug.txt"})
            EXPECT_TRUE(fs::exists(root() + project + "/" + project + ext)) << ext;
        EXPECT_TRUE(fs::exists(root() + project + "/zentrel.ini"));
    }
    EXPECT_FALSE(fs::exists(root() + jic + "/" + jic + "_kelso128.jic"));
    EXPECT_TRUE(fs::exists(root() + "pof_" + H + "/pof_" + H + ".cof"));
    // The converter's runs: three loader images, then the card's content.
    LINES runs;
    for (const std::string& line : recorded())
        if (line.rfind("arg ", 0) == 0 && line.find(".cof") != std::string::npos)
            runs.push_back(fs::path(line.substr(4)).filename().string());
    EXPECT_EQ(runs, (LINES{jic + "_kelsq128.cof", jic + "_kelsq256.cof", jic + "_kelsq512.cof", "pof_" + H + ".cof"}));
}

TEST_F(PgmdPltvProjects, KeptStepsKeepWhatExistsAndRebuiltStepsRebuild)
{
    // "-": page 0 holds its SOF, page 1's folder holds no SOF but a stray file.
    fs::create_directories(root() + "dut_" + H);
    write(sof("dut_" + H), "compiled before");
    fs::create_directories(root() + "dut_" + H + "_cmp");
    write(root() + "dut_" + H + "_cmp/stray.txt", "old");
    EXPECT_THAT(generate({"PROCESS -Generate SOF @" + H}),
                ElementsAreArray({exists(1, "dut_" + H, "dut_" + H + ".sof"), copied(1, "dut_" + H + "_cmp.sof")}));
    EXPECT_TRUE(m_result);
    EXPECT_EQ(read(sof("dut_" + H)), "compiled before");
    EXPECT_EQ(read(sof("dut_" + H + "_cmp")), read(database("dut_" + H + "_cmp.sof")));
    EXPECT_FALSE(fs::exists(root() + "dut_" + H + "_cmp/stray.txt"));
    EXPECT_TRUE(recorded().empty());

    // "+": both pages compiled anew, whatever exists.
    EXPECT_THAT(generate({"PROCESS +Generate SOF @" + H}),
                ElementsAreArray({compiled(1, "dut_" + H), compiled(1, "dut_" + H + "_cmp")}));
    EXPECT_NE(read(sof("dut_" + H)), "compiled before");
    EXPECT_TRUE(fs::exists(root() + "dut_" + H + "_cmp.pl"));

    // "-" loader images: of kelsq128 and kelsq512 kept, one is named; the
    // four-lane scheme never builds kelso128.
    const std::string jic = "jic_" + O + "_asx4_int100_3_3v";
    const std::string line = "PROCESS -Generate JIC @" + O + " @Active Serial x4 @3.3 V @Internal 100.0 Mhz";
    ASSERT_TRUE(fs::create_directories(root() + "dut_" + O) && fs::create_directories(root() + "dut_" + O + "_cmp"));
    fs::copy_file(database("dut_" + O + ".sof"), sof("dut_" + O));
    fs::copy_file(database("dut_" + O + "_cmp.sof"), sof("dut_" + O + "_cmp"));
    fs::create_directories(root() + jic);
    for (const char* flash : {"kelsq128", "kelsq512"})
        write(root() + jic + "/" + jic + "_" + flash + ".jic", "kept");
    EXPECT_THAT(generate({line}),
                ElementsAreArray({exists(1, jic, jic + "_kelsq128.jic"),
                                  pass(1, "Success to generate " + root() + jic + "/" + jic + "_kelsq256.jic")}));
    EXPECT_EQ(read(root() + jic + "/" + jic + "_kelsq512.jic"), "kept");
    EXPECT_FALSE(fs::exists(root() + jic + "/" + jic + "_kelso128.jic"));
    // All four there: each is named and nothing runs.
    write(root() + jic + "/" + jic + "_kelso128.jic", "kept");
    fs::remove(m_root / "recorded.txt");
    const LINES all = generate({line});
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back(), exists(1, jic, jic + "_kelsq512.jic"));
    EXPECT_TRUE(recorded().empty());
}

TEST_F(PgmdPltvProjects, EachFailureIsReportedAndTheNextStepRuns)
{
    const fs::path db = use_database_copy();
    const std::string pof = root() + "pof_" + H + "/pof_" + H;
    const std::string jic = "jic_" + O + "_asx1_int25_1_8v";
    const std::string jic_line = "PROCESS +Generate JIC @" + O + " @Active Serial @1.8 V @Internal 25.0 Mhz";
    const std::string pfl_line = "PROCESS +Generate PFL IP @" + H + " @Passive Serial @" + CFI;
    // A perl first on the PATH that ends with status 2, as perl does for a
    // driver it cannot read.
    const std::string path = std::getenv("PATH");
    const auto use_failing_perl = [&] {
        const fs::path folder = m_root / "failing_perl";
        fs::create_directories(folder);
        write(folder / "perl", "#!/bin/sh\nexit 2\n");
        fs::permissions(folder / "perl", fs::perms::owner_all);
        setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
    };
    // A setup template that names a flash loader the converter does not know.
    const auto name_no_loader = [](const fs::path& setup) { write(setup, read(setup) + "helper_device NODUT\n"); };
    struct CASE
    {
        const char* name;
        std::function<void()> arrange;
        std::string line;
        std::string message;
    };
    const std::vector<CASE> cases = {
        {"no design template", [&] { fs::remove(db / "dut.v"); }, "PROCESS +Generate SOF @" + H,
         fail(1, "failed to generate " + root() + "dut_" + H + "/dut_" + H + ".v")},
        {"a design template that is a pipe", [&] { fs::remove(db / "dut.v"); mkfifo((db / "dut.v").c_str(), 0600); },
         "PROCESS +Generate SOF @" + H, fail(1, "failed to generate " + root() + "dut_" + H + "/dut_" + H + ".v")},
        {"no script template", [&] { fs::remove(db / "dut.tcl"); }, "PROCESS +Generate SOF @" + H,
         fail(1, "failed to generate " + root() + "dut_" + H + "/dut_" + H + ".tcl")},
        {"no settings template", [&] { fs::remove(db / "zentrel.ini"); }, "PROCESS +Generate SOF @" + H,
         fail(1, "failed to generate " + root() + "dut_" + H + "/zentrel.ini")},
        {"the compilation fails", [&] { write(db / "dut.v", "// no module\n"); }, "PROCESS +Generate SOF @" + H,
         fail(1, "failed to compile project " + root() + "dut_" + H + "/dut_" + H + ".zpf")},
        {"the shell ends well but writes no design", [&] { write(db / "dut.tcl", "puts compiled\n"); },
         "PROCESS +Generate SOF @" + H,
         fail(1, "failed to compile project " + root() + "dut_" + H + "/dut_" + H + ".zpf: " + sof("dut_" + H) +
                     " is missing")},
        {"the shell writes a text as the design",
         [&] {
             write(db / "dut.tcl", "set f [open [file rootname [info script]].sof w]\nputs $f compiled\nclose $f\n");
         },
         "PROCESS +Generate SOF @" + H,
         fail(1, "failed to compile project " + root() + "dut_" + H + "/dut_" + H + ".zpf: " + sof("dut_" + H) +
                     " is no programming file")},
        {"perl does not run the driver", [&] { use_failing_perl(); }, "PROCESS +Generate SOF @" + H,
         fail(1, "failed to start perling " + root() + "dut_" + H + ".pl")},
        {"no ready-made design", [&] { fs::remove(db / ("dut_" + H + ".sof")); }, "PROCESS -Generate SOF @" + H,
         fail(1, "failed to copy " + (db / ("dut_" + H + ".sof")).string() + " to " + sof("dut_" + H))},
        {"neither in a slot", [&] { m_slots[0] = m_slots[1] = "-"; }, pfl_line,
         fail(1, "failed to detect location of DUT " + H + " and Flash Card 1")},
        {"the DUT in no slot", [&] { m_slots[0] = "-"; }, pfl_line, fail(1, "failed to detect location of DUT " + H)},
        {"the card in no slot", [&] { m_slots[1] = "-"; }, pfl_line, fail(1, "failed to detect location of Flash Card 1")},
        {"no design for the images", [] {}, jic_line,
         fail(1, "SOF source file " + sof("dut_" + O) + " and/or " + sof("dut_" + O + "_cmp") + " does not exists")},
        {"the converter fails on an image", [&] { name_no_loader(db / "sfl_single_page.cof"); name_no_loader(db / "sfl_double_page.cof"); }, jic_line,
         fail(1, "Fail to generate " + root() + jic + "/" + jic + "_kelso128.jic")},
        {"no content setup", [&] { fs::remove(db / "pfl.cof"); }, "PROCESS +Generate PFL POF @" + H,
         fail(1, "failed to generate " + pof + ".cof")},
        {"the converter fails on the content", [&] { name_no_loader(db / "pfl.cof"); },
         "PROCESS +Generate PFL POF @" + H, fail(1, "failed to generate " + pof + ".pof")},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(db.parent_path());
        use_database_copy();
        for (const auto& entry : fs::directory_iterator(m_work))
            fs::remove_all(entry.path());
        if (c.line == jic_line && std::string(c.name) != "no design for the images")
            for (const std::string& project : {"dut_" + O, "dut_" + O + "_cmp"})
            {
                fs::create_directories(root() + project);
                fs::copy_file(database(project + ".sof"), sof(project));
            }
        c.arrange();
        // A failed step is followed by one that still runs.
        const LINES messages = generate({c.line, "PROCESS -Generate SOF @" + O});
        setenv("PATH", path.c_str(), 1);
        m_slots[0] = H;
        m_slots[1] = "Flash Card 1";
        EXPECT_FALSE(m_result);
        // A refused design's message goes on with the reader's reason.
        EXPECT_THAT(messages, Contains(::testing::StartsWith(c.message)));
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().substr(0, 13), "I Process 2 :");
    }
}

TEST_F(PgmdPltvProjects, StepFieldsThatLeaveTheWorkingFolderAreRefusedFirst)
{
    fs::create_directories(m_root / "victim");
    write(m_root / "victim/keep.txt", "mine");
    fs::create_directories(root() + "dut_");
    for (const std::string& field : {std::string("../../victim"), std::string("x/../../victim"), std::string("a\\b")})
    {
        SCOPED_TRACE(field);
        EXPECT_THAT(generate({"PROCESS +Generate SOF @" + field}),
                    ElementsAreArray({fail(1, "invalid name \"" + field + "\" in a processing step")}));
        EXPECT_FALSE(m_result);
    }
    EXPECT_THAT(generate({"PROCESS +Generate JIC @" + O + " @Active Serial @../.. @DCLK"}),
                ElementsAreArray({fail(1, "invalid name \"../..\" in a processing step")}));
    EXPECT_EQ(read(m_root / "victim/keep.txt"), "mine");
    EXPECT_TRUE(fs::exists(root() + "dut_"));
    // Names the templates are converted for must be the tables': a clear
    // failure, not an internal error, and nothing removed.
    fs::create_directories(root() + "dut_a b'c\"d$e");
    for (const auto& [line, name] : std::vector<std::pair<std::string, std::string>>{
             {"PROCESS +Generate SOF @a b'c\"d$e", "a b'c\"d$e"},
             {"PROCESS +Generate PFL IP @" + H + " @Passive Serial x2 @" + CFI, "Passive Serial x2"}})
    {
        SCOPED_TRACE(line);
        EXPECT_THAT(generate({line}), ElementsAreArray({fail(1, "unknown name \"" + name + "\" in a processing step")}));
        EXPECT_FALSE(m_result);
    }
    EXPECT_TRUE(fs::exists(root() + "dut_a b'c\"d$e"));
    expect_internal_error([&] { m_generator.generate_raw_file(0, nullptr, m_slots); }, "count > 0");
}

// A working folder where no project folder can be made (here one no user
// may create in, root included) fails each step naming the folder and why.
TEST_F(PgmdPltvProjects, AProjectFolderThatCannotBeMadeFailsItsStepByName)
{
    fs::current_path("/proc");
    const LINES messages = generate({"PROCESS +Generate SOF @" + H, "PROCESS -Generate SOF @" + O});
    fs::current_path(m_work);
    // Each step's two pages, rebuilt and kept.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_THAT(messages[0], ::testing::StartsWith(fail(1, "cannot create folder /proc/dut_" + H + "/: ")));
    EXPECT_THAT(messages[1], ::testing::StartsWith(fail(1, "cannot create folder /proc/dut_" + H + "_cmp/: ")));
    EXPECT_THAT(messages[2], ::testing::StartsWith(fail(2, "cannot create folder /proc/dut_" + O + "/: ")));
    EXPECT_THAT(messages[3], ::testing::StartsWith(fail(2, "cannot create folder /proc/dut_" + O + "_cmp/: ")));
    EXPECT_FALSE(m_result);
}

TEST_F(PgmdPltvProjects, AProjectFolderThatLinksOutsideIsReplacedNotEmptied)
{
    const std::string jic = "jic_" + O + "_asx1_int25_1_8v";
    struct CASE
    {
        std::string line;
        std::string folder;
    };
    const std::vector<CASE> cases = {
        {"PROCESS +Generate SOF @" + H, "dut_" + H},
        {"PROCESS -Generate SOF @" + H, "dut_" + H},
        {"PROCESS +Generate JIC @" + O + " @Active Serial @1.8 V @Internal 25.0 Mhz", jic},
        {"PROCESS +Generate PFL POF @" + O, "pof_" + O},
    };
    for (const std::string& project : {"dut_" + O, "dut_" + O + "_cmp"})
    {
        fs::create_directories(root() + project);
        fs::copy_file(database(project + ".sof"), sof(project));
    }
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.line);
        fs::remove_all(m_root / "outside");
        fs::create_directories(m_root / "outside");
        write(m_root / "outside/keep.txt", "mine");
        fs::remove_all(root() + c.folder);
        fs::create_directory_symlink(m_root / "outside", root() + c.folder);
        generate({c.line});
        EXPECT_TRUE(m_result);
        EXPECT_EQ(read(m_root / "outside/keep.txt"), "mine");
        EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "outside"), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::is_symlink(root() + c.folder));
        EXPECT_TRUE(fs::is_directory(root() + c.folder));
    }
}

TEST_F(PgmdPltvProjects, ALargeDesignCompiles)
{
    const fs::path db = use_database_copy();
    std::string design = read(db / "dut.v");
    std::string body;
    for (unsigned k = 0; k < 4000; ++k)
        body += "    wire [3:0] spare_" + std::to_string(k) + " = pb;\n";
    design.insert(design.rfind("endmodule"), body);
    write(db / "dut.v", design);
    EXPECT_THAT(generate({"PROCESS +Generate SOF @" + H}),
                ElementsAreArray({compiled(1, "dut_" + H), compiled(1, "dut_" + H + "_cmp")}));
    EXPECT_TRUE(m_result);
    EXPECT_GT(fs::file_size(root() + "dut_" + H + "/dut_" + H + ".v"), 100000u);
    EXPECT_TRUE(fs::exists(sof("dut_" + H + "_cmp")));
}

// A working folder whose name holds a line break would add lines of its own
// to the conversion setups: neither setup is written and the converter
// never runs (the setups read a setting a line).
TEST_F(PgmdPltvProjects, AWorkingFolderWithALineBreakReachesNoSetup)
{
    m_work = m_work / "w\noutput_file x";
    fs::create_directories(m_work);
    fs::current_path(m_work);
    const std::string jic = "jic_" + O + "_asx1_int25_1_8v";
    const LINES messages = generate({"PROCESS -Generate SOF @" + O,
                                     "PROCESS +Generate JIC @" + O + " @Active Serial @1.8 V @Internal 25.0 Mhz",
                                     "PROCESS +Generate PFL POF @" + O});
    EXPECT_FALSE(m_result);
    EXPECT_THAT(messages, Contains(fail(2, "Fail to generate " + root() + jic + "/" + jic + "_kelso128.jic")));
    EXPECT_THAT(messages, Contains(fail(3, "failed to generate " + root() + "pof_" + O + "/pof_" + O + ".cof")));
    EXPECT_FALSE(fs::exists(root() + jic + "/" + jic + "_kelso128.cof"));
    EXPECT_TRUE(recorded().empty());
}
