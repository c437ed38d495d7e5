// A per-user settings file that is there but cannot be read (a FIFO, a
// folder, a file far too large) holds settings the user keeps: zentrel_pgm,
// as a child process, says so once and runs on the defaults; the programmer
// window, whose hardware set-up and auto-detect store settings in user.ini
// and gui.ini, leaves the file as it was and says which value it could not
// store, while the other file takes its values as ever.
#include "zentrel_program_test.h"
#include "zentrel_window_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// 2 GiB, 2147483648 bytes, lies above both limits the tests expect in the messages, 16777216 and
// 4194304. The cast comes before the shift because 2 << 30 does not fit a 32-bit int.
constexpr uint64_t HUGE_BYTES = uint64_t(2) << 30;  // sparse: it takes no room

enum class KIND
{
    FIFO,
    FOLDER,
    HUGE,
};

// Puts the odd file in place; what a huge file starts with is given.
void make(const fs::path& file, KIND kind, const std::string& start)
{
    // config() only names the folder, and neither mkfifo nor ofstream creates missing parents.
    fs::create_directories(file.parent_path());
    if (kind == KIND::FIFO)
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (kind == KIND::FOLDER)
        fs::create_directory(file);
    else
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // resize_file extends it. The start stays and the added bytes read as zeros.
        std::ofstream(file) << start;
        fs::resize_file(file, HUGE_BYTES);
    }
}

// Reads the start without loading a 2 GiB file. gcount trims the buffer, so a 5-byte file asked
// for 12 bytes gives 5 characters and then compares unequal to a longer start.
std::string head(const fs::path& file, size_t bytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), std::streamsize(bytes));
    text.resize(size_t(in.gcount()));
    return text;
}

// A file that cannot be opened gives an empty string, so a search in it ends at npos and the
// caller's expectation fails.
std::string text_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The odd file is still what it was.
void expect_kept(const fs::path& file, KIND kind, const std::string& start)
{
    // The type is read without opening the file, since opening a FIFO for reading would block
    // until a writer comes. symlink_status also does not follow a link, so a link put in the
    // file's place is noticed.
    const fs::file_status status = fs::symlink_status(file);
    if (kind == KIND::FIFO)
        EXPECT_EQ(status.type(), fs::file_type::fifo);
    else if (kind == KIND::FOLDER)
        EXPECT_EQ(status.type(), fs::file_type::directory);
    else
    {
        // An ASSERT, because the size and content checks below make sense only for a regular file,
        // and head() could block on a FIFO.
        ASSERT_EQ(status.type(), fs::file_type::regular);
        EXPECT_EQ(fs::file_size(file), HUGE_BYTES);
        EXPECT_EQ(head(file, start.size()), start);
    }
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

class SettingsUnreadableUserFile : public ZENTREL_BOARD_TEST
{
protected:
    SettingsUnreadableUserFile() : ZENTREL_BOARD_TEST("settings_unreadable_user_file_", "sample") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        zentrel_use_offscreen_windows(m_dir);
        ::unsetenv("ZENTREL_SETTINGS_SAID");
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ZENTREL_BOARD_TEST::TearDown();
    }
    // A per-user settings folder of its own for each case.
    fs::path config(const std::string& name) const
    {
        // The variable is set for the whole test process and the child inherits it, so config()
        // must be called before the program is run, and the latest call wins. The folder is not
        // created here; make() does that.
        const fs::path folder = m_dir / name;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        return folder / "zentrel";
    }
};

// These starts are written only for KIND::HUGE.
const std::string USER_START = "81=1\n89=500\n";
// The 7 differs from the 1 that the window stores in a readable gui.ini, so a store into the huge
// file would show in expect_kept().
const std::string GUI_START = "[30]\nPGMWQ_VJI_PID=7\n";

TEST_F(SettingsUnreadableUserFile, ZentrelPgmSaysItOnceAndRunsOnTheDefaults)
{
    // All the runs below program this one design, so the test stops here if it cannot be made.
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "3", "-o", (m_dir / "design.sof").string()}).status,
              0);
    struct CASE
    {
        const char* what;
        KIND kind;
        const char* cause;
    };
    const CASE cases[] = {
        {"a FIFO", KIND::FIFO, "it is a FIFO, not a regular file"},
        {"a folder", KIND::FOLDER, "it is a folder, not a regular file"},
        {"a huge file", KIND::HUGE, "it is larger than 16777216 bytes"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case's label is also its folder name, which keeps the odd file of one case out of
        // the next.
        const fs::path user_ini = config(c.what) / "user.ini";
        make(user_ini, c.kind, USER_START);
        const ZENTREL_PROGRAM_RUN run = pgm({"-o", "p;" + (m_dir / "design.sof").string()});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run, "Info (209011): Successfully performed operation(s)")) << run.out;
        const std::string warning = "Warning: The per-user settings file " + user_ini.string() + " cannot be read (" +
                                    c.cause + "): no setting is taken from it or stored in it\n";
        // Both streams are searched together, so it does not matter which one carries the warning.
        // Exactly one match is wanted: a missing warning fails as well as a repeated one.
        EXPECT_EQ(count(run.out + run.err, warning), 1u) << run.out << run.err;
        expect_kept(user_ini, c.kind, USER_START);
    }
    // A per-user file that is not there is no fault.
    config("none");
    // The folder "none" was named but never made, so this run finds no user.ini at all.
    const ZENTREL_PROGRAM_RUN run = pgm({"-o", "p;" + (m_dir / "design.sof").string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(has(run, "per-user settings file")) << run.err;
}

TEST_F(SettingsUnreadableUserFile, TheProgrammerWindowWritesNothingOverIt)
{
    // The braces inside [list ...] keep the inner command, with its spaces and its own braces, as
    // one element of the script list.
    std::ofstream(m_dir / "hw.tcl")
        << "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
           "-hardware {ByteLancer II} -server Local}]\n"
           "pgmwq_frame_trigger_auto_detect\n";
    struct CASE
    {
        const char* what;
        const char* file;  // the odd one; the other is written as ever
        KIND kind;
        const char* cause;
    };
    // The two files have different size limits: 16 MiB for user.ini and 4 MiB for gui.ini.
    const CASE cases[] = {
        {"user.ini is a FIFO", "user.ini", KIND::FIFO, "it is a FIFO, not a regular file"},
        {"user.ini is a folder", "user.ini", KIND::FOLDER, "it is a folder, not a regular file"},
        {"user.ini is huge", "user.ini", KIND::HUGE, "it is larger than 16777216 bytes"},
        {"gui.ini is a FIFO", "gui.ini", KIND::FIFO, "it is a FIFO, not a regular file"},
        {"gui.ini is a folder", "gui.ini", KIND::FOLDER, "it is a folder, not a regular file"},
        {"gui.ini is huge", "gui.ini", KIND::HUGE, "it is larger than 4194304 bytes"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path folder = config(c.what);
        const bool user = std::string(c.file) == "user.ini";
        const std::string start = user ? USER_START : GUI_START;
        const fs::path odd = folder / c.file;
        make(odd, c.kind, start);
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgmw", {"--regtest", "--script", (m_dir / "hw.tcl").string()});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::string said = run.out + run.err;
        const std::string unreadable = " cannot be read (" + std::string(c.cause) + ")";
        // The user.ini message gives the setting's number and value, the gui.ini message only the
        // key.
        const std::string not_stored =
            user ? "Warning: The setting 94 of " + odd.string() + " = \"0\" is not stored: the file" + unreadable +
                       ", so nothing is written over it\n"
                 : "GUI settings: the value \"PGMWQ_VJI_PID\" is not stored in " + odd.string() + ": the file" +
                       unreadable + ", so nothing is written over it\n";
        // The trailing colon picks out the read warning. In the not-stored message the path is not
        // directly followed by " cannot be read", so it does not add to this count.
        EXPECT_EQ(count(said, odd.string() + unreadable + ":"), 1u) << said;
        EXPECT_EQ(count(said, not_stored), 1u) << said;
        expect_kept(odd, c.kind, start);
        // The file that is not odd starts out absent, so the value found in it was stored by this
        // run.
        if (user)
            EXPECT_NE(text_of(folder / "gui.ini").find("\nPGMWQ_VJI_PID=1\n"), std::string::npos);
        else
            EXPECT_NE(text_of(folder / "user.ini").find("94=0\n"), std::string::npos);
        // Any other name, such as a temporary file left by an abandoned store, fails the case.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            EXPECT_TRUE(entry.path().filename() == "user.ini" || entry.path().filename() == "gui.ini" ||
                        entry.path().filename() == "user.ini.lock")
                << "left beside: " << entry.path();
    }
}

}  // namespace
