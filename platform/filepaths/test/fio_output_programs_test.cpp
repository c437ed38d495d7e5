// The programs that write files, run as child processes where a write
// cannot go through: under a user's file-size limit (as "ulimit -f" sets it,
// SIGXFSZ left at its default) each fails naming the file, keeps the older
// file and leaves no temporary file; a board whose state files cannot be
// reserved is refused naming its state folder; and with no variable naming
// a state folder, the state goes to the user's home, never to /tmp.
#include "program_child.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t SMALL_LIMIT = 64 << 10;

class FioOutputPrograms : public ZENTREL_BOARD_TEST
{
protected:
    FioOutputPrograms() : ZENTREL_BOARD_TEST("fio_output_programs_", "sample") {}

    struct RESULT
    {
        int status = 0;
        bool signalled = false;
        std::string said;
    };

    RESULT run(const std::vector<std::string>& command, const PROGRAM_CHILD_SETUP& setup) const
    {
        std::vector<std::string> full = command;
        full.front() = zentrel_program(full.front());
        PROGRAM_CHILD child(m_dir, full, setup);
        EXPECT_TRUE(child.finish_within(std::chrono::seconds(60)));
        return {child.status(), child.signalled(), child.seen()};
    }

    // The names in the test's folder that begin with the prefix.
    std::vector<std::string> files_named(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(FioOutputPrograms, AFileSizeLimitFailsTheWriteNamingTheFileAndKeepsTheOlderFile)
{
    // The boards' state is made first, unlimited: it holds the flashes the reads read.
    ASSERT_EQ(run({"simboard", "show", "sample"}, {}).status, 0);
    PROGRAM_CHILD_SETUP soft_cpu;
    soft_cpu.environment = {{"ZENTREL_SIM_BOARDS", "softcpu_flashes"}};
    ASSERT_EQ(run({"simboard", "show", "softcpu_flashes"}, soft_cpu).status, 0);
    struct WRITER
    {
        std::string output;
        std::vector<std::string> command;
        std::string boards = "sample";
    };
    const WRITER writers[] = {
        {"cut.pof", {"zentrel_pgm", "-c", "1", "-m", "AS", "-o", "e;cut.pof;ZS16"}},
        {"cut.bin", {"simboard", "dump", "sample", "cut.bin"}},
        {"cut.sof", {"pgmfile", "make", "--device", "ZE7H50", "--seed", "1", "-o", "cut.sof"}},
        // S-records of the soft CPU's flash, written by the soft-CPU flash run.
        {"cut.srec", {"zentrel_pgm", "-u", "-c", "1", "--base=200000", "--read_bytes=0+64K", "--read=cut.srec"},
         "softcpu_flashes"},
    };
    for (const WRITER& writer : writers)
    {
        std::ofstream(m_dir / writer.output) << "older";
        PROGRAM_CHILD_SETUP setup;
        setup.no_input = true;
        setup.file_size_bytes = SMALL_LIMIT;
        setup.environment = {{"ZENTREL_SIM_BOARDS", writer.boards}};
        const RESULT result = run(writer.command, setup);
        SCOPED_TRACE(writer.command.front() + ":\n" + result.said);
        EXPECT_FALSE(result.signalled);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.said.find(writer.output), std::string::npos);
        EXPECT_NE(result.said.find("File too large"), std::string::npos) << "the cause";
        EXPECT_EQ(files_named(writer.output), std::vector<std::string>{writer.output}) << "a temporary file was left";
        std::ifstream kept(m_dir / writer.output);
        std::string text;
        kept >> text;
        EXPECT_EQ(text, "older");
    }
}

TEST_F(FioOutputPrograms, StateFilesThatCannotBeReservedAreRefusedNamingTheStateFolder)
{
    const std::string state = (m_dir / "fresh_state").string();
    PROGRAM_CHILD_SETUP setup;
    setup.no_input = true;
    setup.file_size_bytes = SMALL_LIMIT;
    setup.environment = {{"ZENTREL_SIM_STATE", state}};
    for (const std::vector<std::string>& command : {std::vector<std::string>{"simboard", "show", "sample"},
                                                     std::vector<std::string>{"zentrel_pgm", "-c", "1", "-a"}})
    {
        const RESULT result = run(command, setup);
        SCOPED_TRACE(command.front() + ":\n" + result.said);
        EXPECT_FALSE(result.signalled);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.said.find("the state folder " + state + "/sample cannot hold"), std::string::npos);
        // The file that could not be reserved, and why.
        EXPECT_NE(result.said.find("(the state file " + state + "/sample/"), std::string::npos);
        EXPECT_NE(result.said.find(": File too large)"), std::string::npos);
        EXPECT_EQ(result.said.find("in use"), std::string::npos);
    }
}

// A state folder that cannot hold state is named with its cause: it is no
// board that someone else holds.
TEST_F(FioOutputPrograms, AnUnusableStateFolderIsNamedWithItsCauseNotAsInUse)
{
    std::ofstream(m_dir / "a_file") << "x";
    fs::create_directories(m_dir / "elsewhere");
    fs::create_directories(m_dir / "linked");
    fs::create_directory_symlink(m_dir / "elsewhere", m_dir / "linked" / "sample");
    const struct
    {
        std::string state;
        std::string said;
    } rows[] = {
        {(m_dir / "a_file").string(), "the state folder " + (m_dir / "a_file/sample").string() + " cannot be made: Not a directory"},
        {"/dev/null", "the state folder /dev/null/sample cannot be made: Not a directory"},
        {(m_dir / "linked").string(), "the state folder " + (m_dir / "linked/sample").string() + " is a link"},
    };
    ASSERT_EQ(run({"pgmfile", "make", "--device", "ZT1A", "--seed", "1", "-o", "design.sof"}, {}).status, 0);
    const std::vector<std::string> commands[] = {{"simboard", "show", "sample"},
                                                 {"zentrel_pgm", "-c", "1", "-m", "JTAG", "-o", "p;design.sof"},
                                                 {"zentrel_pgm", "-c", "1", "-a"}};
    for (const auto& row : rows)
        for (const std::vector<std::string>& command : commands)
        {
            PROGRAM_CHILD_SETUP setup;
            setup.no_input = true;
            setup.environment = {{"ZENTREL_SIM_STATE", row.state}};
            const RESULT result = run(command, setup);
            SCOPED_TRACE(command.back() + " in " + row.state + ":\n" + result.said);
            EXPECT_EQ(result.status, 3);
            EXPECT_NE(result.said.find(row.said), std::string::npos);
            EXPECT_EQ(result.said.find("in use"), std::string::npos);
        }
    EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere")) << "nothing is written through the link";
}

// cron, "env -i" and services run without HOME: the state goes to the home
// the password database gives the user, never to a folder all users share.
TEST_F(FioOutputPrograms, WithoutAnyStateVariableTheStateGoesToTheUsersHomeNotTmp)
{
    const fs::path shared = "/tmp/.local/state/zentrel/sim/sample";
    const bool shared_was_there = fs::exists(shared);
    const struct passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const fs::path own = fs::path(user->pw_dir) / ".local/state/zentrel/sim/sample";
    const bool own_was_there = fs::exists(own);
    PROGRAM_CHILD_SETUP setup;
    setup.no_input = true;
    setup.unset = {"ZENTREL_SIM_STATE", "XDG_STATE_HOME", "HOME"};
    const RESULT result = run({"simboard", "show", "sample"}, setup);
    SCOPED_TRACE(result.said);
    EXPECT_EQ(result.status, 0);
    if (!shared_was_there)
    {
        EXPECT_FALSE(fs::exists(shared));
    }
    ASSERT_TRUE(fs::is_directory(own));
    if (own_was_there)
        return;
    struct stat info{};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove_all(own);
}

// A relative XDG_STATE_HOME names a folder of wherever the program runs, no
// place of the user's: it is passed over for the home.
TEST_F(FioOutputPrograms, ARelativeStateHomeIsPassedOverForTheHome)
{
    PROGRAM_CHILD_SETUP setup;
    setup.no_input = true;
    setup.environment = {{"XDG_STATE_HOME", "relative"}, {"HOME", (m_dir / "home").string()}};
    setup.unset = {"ZENTREL_SIM_STATE"};
    const RESULT result = run({"simboard", "show", "sample"}, setup);
    SCOPED_TRACE(result.said);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(fs::exists(m_dir / "relative"));
    EXPECT_TRUE(fs::is_directory(m_dir / "home/.local/state/zentrel/sim/sample"));
}

// A folder named as the output, the working folder among them, is refused
// as a folder by every writer, and nothing is left beside it.
TEST_F(FioOutputPrograms, AFolderAsTheOutputIsRefusedAsAFolder)
{
    ASSERT_EQ(run({"simboard", "show", "sample"}, {}).status, 0);
    fs::create_directory(m_dir / "out");
    const std::vector<std::string> writers[] = {
        {"simboard", "dump", "sample", "."},
        {"simboard", "dump", "sample", "out"},
        {"pgmfile", "make", "--device", "ZE7H50", "--seed", "1", "-o", "."},
    };
    for (const std::vector<std::string>& writer : writers)
    {
        PROGRAM_CHILD_SETUP setup;
        setup.no_input = true;
        const RESULT result = run(writer, setup);
        SCOPED_TRACE(writer.front() + " " + writer.back() + ":\n" + result.said);
        EXPECT_NE(result.status, 0);
        if (writer.front() == "simboard")
        {
            EXPECT_NE(result.said.find(writer.back() + ": Is a directory"), std::string::npos);
        }
        EXPECT_TRUE(files_named(".").empty()) << "a temporary file was left";
        EXPECT_TRUE(fs::is_empty(m_dir / "out"));
    }
}

// A board file of one's own is what the run works on: an output named as
// it, or as a link to it, is refused naming the board file, before any
// device is run for an examine, and the board file stays whole.
TEST_F(FioOutputPrograms, AnOutputOverTheBoardFileIsRefusedNamingIt)
{
    std::ifstream sample(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/sample.json");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    text.replace(text.find("\"sample\""), 8, "\"own\"");
    text.replace(text.find("USB-0"), 5, "USB-70");
    const std::string board = (m_dir / "own.json").string();
    std::ofstream(board) << text;
    fs::create_symlink(board, m_dir / "link.pof");
    const std::vector<std::string> writers[] = {
        {"zentrel_pgm", "-c", "1", "-m", "AS", "-o", "e;link.pof;ZS16"},
        {"zentrel_pgm", "-c", "1", "-m", "AS", "-o", "e;" + board + ";ZS16"},
        {"simboard", "dump", board, "link.pof"},
        {"simboard", "dump", "own", "own.json"},
    };
    for (const std::vector<std::string>& writer : writers)
    {
        PROGRAM_CHILD_SETUP setup;
        setup.no_input = true;
        setup.environment = {{"ZENTREL_SIM_BOARDS", board}};
        const RESULT result = run(writer, setup);
        SCOPED_TRACE(writer.front() + " " + writer.back() + ":\n" + result.said);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.said.find("would be written over " + board), std::string::npos);
        EXPECT_EQ(result.said.find("Examining device"), std::string::npos);
        EXPECT_EQ(result.said.find("Successfully performed"), std::string::npos);
        std::ifstream kept(board);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), text);
    }
}

}  // namespace
