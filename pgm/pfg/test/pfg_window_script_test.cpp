// The generator window driven by a script through pfgw: a project opened
// (named at start-up or by the package's open command) and generated; the
// .jic it wrote is programmed and verified into the serial flash behind a
// simulated loader. A project the window cannot generate fails the script
// with the reason the window's box gives.
#include "pfg_refusal_cases.h"
#include "zentrel_window_script_test.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

class PfgWindowScript : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PfgWindowScript() : ZENTREL_WINDOW_SCRIPT_TEST("pfgscript_", ZENTREL_SOURCE_DIR "/pgm/pfg/test/data/pfg_loader_board.json") {}
    // A flash project of a ZC10A design, its .jic not yet written.
    void make_project() const
    {
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", "ZC10A", "--seed", "7", "-o", path("design.sof")});
        ASSERT_EQ(made.status, 0) << made.err;
        const ZENTREL_PROGRAM_RUN saved = tool("zentrel_pfg", {"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o",
                                                               "device=ZS128", "design.sof", "boot.jic", "--save=p.pfg"});
        ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
        std::filesystem::remove(m_dir / "boot.jic");
    }

    void write(const char* name, const std::string& text) const { std::ofstream(m_dir / name, std::ios::binary) << text; }
    // Opens p.pfg and generates it.
    ZENTREL_PROGRAM_RUN open_and_generate() const
    {
        return script("pfgw", "package require ::zentrel::pfg\npfg_frame_trigger_open_project -path {" + path("p.pfg") +
                                  "}\nputs \"generate: [pfg_frame_trigger_generate]\"\n");
    }

    const std::string k_generate = "package require ::zentrel::pfg\nputs \"generate: [pfg_frame_trigger_generate]\"\n";
};

TEST_F(PfgWindowScript, TheGeneratedJicProgramsAndVerifiesTheFlash)
{
    make_project();
    const ZENTREL_PROGRAM_RUN run =
        script("pfgw", "package require ::zentrel::pfg\npfg_frame_trigger_open_project -path {" + path("p.pfg") + "}\n" +
                           "puts \"generate: [pfg_frame_trigger_generate]\"\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The window's box, which has no message id, is the answer.
    EXPECT_NE(run.out.find("generate: ok {Successfully generated output file(s).}\n"), std::string::npos) << run.out;
    expect_no_crash(run);
    ASSERT_TRUE(std::filesystem::exists(m_dir / "boot.jic"));

    const ZENTREL_PROGRAM_RUN programmed = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;boot.jic@1"});
    EXPECT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    EXPECT_NE(programmed.out.find("Successfully performed operation(s)"), std::string::npos) << programmed.out;
}

// The project named at start-up, its design gone or the project itself
// missing: the script fails, naming the cause, and writes nothing.
TEST_F(PfgWindowScript, AProjectThatCannotGenerateFailsTheScript)
{
    make_project();
    std::filesystem::remove(m_dir / "design.sof");
    const ZENTREL_PROGRAM_RUN gone = script("pfgw", k_generate, "", {path("p.pfg")});
    EXPECT_EQ(gone.status, 1) << gone.out << gone.err;
    EXPECT_EQ(gone.out.find("generate: "), std::string::npos) << gone.out;
    EXPECT_NE(gone.err.find("failed "), std::string::npos) << gone.err;
    EXPECT_NE(gone.err.find("Failed to generate output file(s). "), std::string::npos) << gone.err;
    EXPECT_NE(gone.err.find("design.sof"), std::string::npos) << gone.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "boot.jic"));
    expect_no_crash(gone);

    const ZENTREL_PROGRAM_RUN missing =
        script("pfgw", "package require ::zentrel::pfg\npfg_frame_trigger_open_project -path {" + path("none.pfg") + "}\n");
    EXPECT_EQ(missing.status, 1) << missing.out << missing.err;
    EXPECT_NE(missing.err.find("cannot open the generator project " + path("none.pfg")), std::string::npos)
        << missing.err;
    expect_no_crash(missing);
}

// A project whose design cannot be read fails Generate with the id the
// command line refuses it with (19516) and the reader's cause, not as a
// corrupted file; nothing is written.
TEST_F(PfgWindowScript, ADesignThatCannotBeReadFailsGenerateWithTheChecksId)
{
    make_project();
    const std::string good = text_of("p.pfg");
    ASSERT_EQ(::mkfifo(path("fifo.sof").c_str(), 0600), 0);
    std::filesystem::create_directory(m_dir / "folder.sof");
    const struct
    {
        const char* design;
        std::string cause;
    } rows[] = {
        {"fifo.sof", "Failed to parse " + path("fifo.sof") + ". The file is a FIFO, not a regular file."},
        {"folder.sof", "Failed to parse " + path("folder.sof") + ". The file is a folder, not a regular file."},
        {"gone.sof", "Cannot find '" + path("gone.sof") + "'."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.design);
        std::string project = good;
        project.replace(project.find(path("design.sof")), path("design.sof").size(), path(row.design));
        write("p.pfg", project);
        const ZENTREL_PROGRAM_RUN run = open_and_generate();
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("failed 19516 {Failed to generate output file(s). " + row.cause), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("corrupted"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "boot.jic"));
        expect_no_crash(run);
    }
}

// A setting that shapes none of the project's outputs fails the script with
// the refusal the command line gives (its message id too), and the older
// .jic stays.
TEST_F(PfgWindowScript, ASettingThatShapesNoOutputIsRefusedAsTheCommandLineRefusesIt)
{
    make_project();
    const std::string good = text_of("p.pfg");
    for (const PFG_REFUSAL_CASE& row : PFG_REFUSAL_CASES)
    {
        SCOPED_TRACE(row.insert);
        write("p.pfg", pfg_with_setting(good, row));
        write("boot.jic", "older");
        const ZENTREL_PROGRAM_RUN run = open_and_generate();
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(std::string("Failed to generate output file(s). ") + row.refusal), std::string::npos)
            << run.err;
        if (row.id != 0)
        {
            EXPECT_NE(run.err.find("failed " + std::to_string(row.id) + " "), std::string::npos) << run.err;
        }
        EXPECT_EQ(text_of("boot.jic"), "older");
        expect_no_crash(run);
    }
}

// An output that is a link to the design is refused; the design stays.
TEST_F(PfgWindowScript, AnOutputThatIsALinkToTheDesignIsRefused)
{
    make_project();
    const std::string design = text_of("design.sof");
    std::filesystem::create_symlink("design.sof", m_dir / "boot.jic");
    const ZENTREL_PROGRAM_RUN run = open_and_generate();
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("The output file " + path("boot.jic") + " is the input file " + path("design.sof") +
                           "; nothing was written."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(text_of("design.sof"), design);
    expect_no_crash(run);
}

// A project renamed in the window and closed: File > Exit or a close left
// unanswered keeps the window and the file as they were (Exit fails: its
// question went unanswered); Discard closes and keeps the file; Save writes
// the new name.
TEST_F(PfgWindowScript, AModifiedProjectIsClosedOnlyAsTheQuestionIsAnswered)
{
    const struct
    {
        const char* close;
        const char* printed;
        bool saved;
    } rows[] = {
        {"pfg_frame_trigger_close", "close: 1 {pfg_frame_trigger_close: the window stays open}", false},
        {"pfg_frame_trigger_close -answer cancel", "close: 1 {pfg_frame_trigger_close: the window stays open}", false},
        {"pfg_frame_trigger_close -answer discard", "close: 0 {}", false},
        {"pfg_frame_trigger_close -answer save", "close: 0 {}", true},
    };
    make_project();
    const std::string unchanged = text_of("p.pfg");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.close);
        write("p.pfg", unchanged);
        const ZENTREL_PROGRAM_RUN run = script(
            "pfgw", "package require ::zentrel::pfg\npfg_frame_trigger_open_project -path {" + path("p.pfg") +
                        "}\npfg_frame_trigger_output_name -name renamed\n"
                        "puts \"exit: [catch {zui_trigger_menu_item File Exit}]\"\n"
                        "puts \"close: [list [catch {" + std::string(row.close) + "} m] $m]\"\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("exit: 1"), std::string::npos) << run.out << run.err;
        EXPECT_NE(run.out.find(row.printed), std::string::npos) << run.out << run.err;
        const std::string now = text_of("p.pfg");
        EXPECT_EQ(now.find("renamed") != std::string::npos, row.saved) << now;
        EXPECT_EQ(now == unchanged, !row.saved) << now;
        expect_no_crash(run);
    }
}

// A closed window is gone for the script: Generate after the close writes
// nothing and fails.
TEST_F(PfgWindowScript, AClosedWindowGeneratesNothing)
{
    make_project();
    const ZENTREL_PROGRAM_RUN run =
        script("pfgw", "package require ::zentrel::pfg\npfg_frame_trigger_open_project -path {" + path("p.pfg") +
                           "}\npfg_frame_trigger_close\n"
                           "puts \"generate: [catch pfg_frame_trigger_generate m] $m\"\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("generate: 1 no generator window is open"), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "boot.jic"));
    expect_no_crash(run);
}

// The output name is a file name in the output directory: a name with a
// folder part, one that is a folder or one too long for a file is refused
// naming it, by the command and in a project opened, and the project then
// generates under the name it had.
TEST_F(PfgWindowScript, AnOutputNameThatIsNoFileNameIsRefused)
{
    make_project();
    const struct
    {
        std::string name;
        std::string refusal;
    } rows[] = {
        {"/dev/full", "The output file name \"/dev/full\" has a folder part: the files are made in the output "
                      "directory."},
        {"sub/boot", "The output file name \"sub/boot\" has a folder part"},
        {"..", "The output file name \"..\" names a folder."},
        {"", "The output file name is empty."},
        {std::string(250, 'n'), "The output file name \"" + std::string(250, 'n') +
                                    "\" is longer than 239 bytes, too long for a file name."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name.substr(0, 20));
        std::filesystem::remove(m_dir / "boot.jic");
        const ZENTREL_PROGRAM_RUN run = script(
            "pfgw", "package require ::zentrel::pfg\npfg_frame_trigger_open_project -path {" + path("p.pfg") +
                        "}\nputs \"name: [catch {pfg_frame_trigger_output_name -name {" + row.name +
                        "}} m] $m\"\nputs \"generate: [pfg_frame_trigger_generate]\"\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("name: 1 pfg_frame_trigger_output_name: " + row.refusal), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("generate: ok"), std::string::npos) << run.out << run.err;
        EXPECT_TRUE(std::filesystem::exists(m_dir / "boot.jic"));
        expect_no_crash(run);
    }

    const std::string good = text_of("p.pfg");
    const size_t at = good.find("name=\"boot\"");
    ASSERT_NE(at, std::string::npos) << good;
    write("p.pfg", std::string(good).replace(at, 11, "name=\"/dev/full\""));
    std::filesystem::remove(m_dir / "boot.jic");
    const ZENTREL_PROGRAM_RUN loaded = open_and_generate();
    EXPECT_EQ(loaded.status, 1) << loaded.out << loaded.err;
    EXPECT_NE(loaded.err.find("cannot open the generator project " + path("p.pfg") + ": Cannot open the project " +
                              path("p.pfg") + ". The output file name \"/dev/full\" has a folder part"),
              std::string::npos)
        << loaded.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "boot.jic"));
    expect_no_crash(loaded);
}

}  // namespace
