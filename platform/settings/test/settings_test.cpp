/*
 * Drives the settings service through its public functions against real files and environment
 * variables, and checks both the values read and the exact text on standard error. The service
 * keeps its state in stores that live as long as the process, so after a test changes a file or a
 * variable it must have the store read again before the change shows. The fixture gives each test
 * a new temporary folder and points the per-user path into it. Warnings are said once per key for
 * the whole process, and many keys hold a file path, so the new folder also lets later tests see
 * their warnings.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A test may point XDG_CONFIG_HOME or ZENTREL_INI elsewhere without putting them back: SetUp sets
// the first anew and TearDown clears the second. Values set with cfg_set_value have no such reset
// and stay for the tests that follow in the same process.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/settings_test_XXXXXX";
        m_folder = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        // The per-user store may still hold the values and unwritten changes of the test before.
        // Reading again drops both, and it has to come after the variable is set because the path
        // is worked out from it at each load.
        cfg_read_user_ini_file();
    }

    void TearDown() override
    {
        unsetenv("ZENTREL_INI");
        // With ZENTREL_INI gone this falls back to zentrel.ini in the working folder, so the named
        // store no longer holds values from the folder about to be removed.
        cfg_read_ini_file();
        fs::remove_all(m_folder);
    }

    // Makes the text the file ZENTREL_INI names and loads it. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void use_ini(const std::string& text)
    {
        std::string path = m_folder + "/zentrel.ini";
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the store reads it.
        std::ofstream(path) << text;
        setenv("ZENTREL_INI", path.c_str(), 1);
        ASSERT_TRUE(cfg_read_ini_file());
    }

    static std::string file_text(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
};

TEST_F(SettingsTest, NamedSettingsComeFromTheFileWithTheCallersDefaultOtherwise)
{
    use_ini("; comment\n# comment\n[section]\n"
            "FLAG_ON = on\nflag_true=TRUE\nFLAG_OFF = 0\nFLAG_BAD = maybe\n"
            "TIMEOUT = 250\nMASK = 0xFFFFFFFF\nNEGATIVE = -7\nNOT_A_NUMBER = 12abc\n"
            "QUOTED = \"two words\"\nSPACED =   padded text   \n");

    // The names asked for differ in case from those in the file: flag_true is found as FLAG_TRUE.
    // FLAG_BAD is asked with both defaults to show that "maybe" gives the caller's default back
    // and not a fixed false.
    struct BOOL_CASE { const char* name; bool fallback; bool expected; };
    for (const BOOL_CASE& c : std::initializer_list<BOOL_CASE>{
             {"FLAG_ON", false, true}, {"FLAG_TRUE", false, true}, {"Flag_Off", true, false},
             {"FLAG_BAD", true, true}, {"FLAG_BAD", false, false}, {"MISSING", true, true}})
        EXPECT_EQ(cfg_is_on(c.name, c.fallback), c.expected) << c.name;

    // MASK shows that a full 32-bit pattern is accepted and wraps into int: 0xFFFFFFFF reads as
    // -1. "12abc" is refused as a whole, giving 42 and not the leading 12.
    struct INT_CASE { const char* name; int fallback; int expected; };
    for (const INT_CASE& c : std::initializer_list<INT_CASE>{
             {"TIMEOUT", 5000, 250}, {"MASK", 0, -1}, {"NEGATIVE", 0, -7},
             {"NOT_A_NUMBER", 42, 42}, {"MISSING", 5000, 5000}})
        EXPECT_EQ(cfg_get_int_value(c.name, c.fallback), c.expected) << c.name;

    EXPECT_EQ(cfg_get_value("QUOTED"), "two words");
    EXPECT_EQ(cfg_get_value("SPACED"), "padded text");
    EXPECT_EQ(cfg_get_value("MISSING"), "");
    EXPECT_EQ(cfg_get_value("MISSING", "fallback"), "fallback");
}

TEST_F(SettingsTest, ANamedFileThatCannotBeReadLeavesEveryDefault)
{
    setenv("ZENTREL_INI", (m_folder + "/absent.ini").c_str(), 1);
    EXPECT_FALSE(cfg_read_ini_file());
    EXPECT_EQ(cfg_get_int_value("TIMEOUT", 5000), 5000);
    // The path is emptied when the load fails, so callers see no file in use. The failed load
    // counts as done: these reads do not try the file again.
    EXPECT_EQ(cfg_get_ini_file_path(), "");
}

TEST_F(SettingsTest, ProcessValuesStandAboveTheFileAndTestOverridesAboveBoth)
{
    use_ini("LEVEL = 1\n");
    // This value cannot be taken back, so LEVEL reads as 2 in the rest of the process wherever no
    // override covers it.
    cfg_set_value("LEVEL", "2");
    EXPECT_EQ(cfg_get_int_value("LEVEL", 0), 2);
    {
        CFG_TEST_OVERRIDE outer;
        outer.set("LEVEL", "3");
        EXPECT_EQ(cfg_get_int_value("LEVEL", 0), 3);
        {
            CFG_TEST_OVERRIDE inner;
            // Removing stores an empty entry in the inner layer, and the search stops at it. The
            // outer 3, the process's 2 and the file's 1 are all hidden, so the call's default 9
            // comes back.
            inner.remove("LEVEL");
            EXPECT_EQ(cfg_get_int_value("LEVEL", 9), 9);
        }
        EXPECT_EQ(cfg_get_int_value("LEVEL", 0), 3);
    }
    EXPECT_EQ(cfg_get_int_value("LEVEL", 0), 2);
}

TEST_F(SettingsTest, PerUserSettingsSurviveAWriteAndAReload)
{
    EXPECT_EQ(cfg_get_user_ini_int_value(89, 1000), 1000);
    cfg_set_user_ini_int_value(89, 250);
    cfg_set_user_ini_on(82);
    cfg_set_user_ini_value(7, "text value");
    ASSERT_TRUE(cfg_write_user_ini_file());

    // Without this the checks below would be met from memory and prove nothing about the file.
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(89), 250);
    EXPECT_TRUE(cfg_user_ini_is_on(82, false));
    EXPECT_EQ(cfg_get_user_ini_value(7), "text value");
    EXPECT_EQ(cfg_get_user_ini_file_path(), m_folder + "/zentrel/user.ini");
}

TEST_F(SettingsTest, ACrashBetweenWriteAndRenameLeavesTheOldFileWhole)
{
    cfg_set_user_ini_int_value(91, 70);
    ASSERT_TRUE(cfg_write_user_ini_file());
    std::string before = file_text(cfg_get_user_ini_file_path());

    cfg_set_user_ini_int_value(91, 20);
    // The hook works for one write: the failing write clears it, so the later write in this test
    // reaches its rename.
    cfg_test_fail_next_user_ini_rename();
    EXPECT_FALSE(cfg_write_user_ini_file());

    EXPECT_EQ(file_text(cfg_get_user_ini_file_path()), before);
    // The failed write kept 20 in memory as a change still to be stored. Reading again drops it,
    // which is why the value is set once more before the next write.
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(91), 70);

    // The next write goes through and replaces the leftover of the crash.
    cfg_set_user_ini_int_value(91, 20);
    ASSERT_TRUE(cfg_write_user_ini_file());
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(91), 20);
}

TEST_F(SettingsTest, AWriteKeepsWhatAnotherProgramWroteSinceTheFileWasRead)
{
    cfg_set_user_ini_int_value(79, 1);
    cfg_set_user_ini_int_value(81, 1);
    // A write that succeeds empties the set of changed numbers. From here 79 and 81 count as the
    // file's values, so the next write stores only what is set after this line.
    ASSERT_TRUE(cfg_write_user_ini_file());

    // Another program, started from the same file, switches 79 off and adds 86.
    std::ofstream(cfg_get_user_ini_file_path()) << "79=0\n81=1\n86=key store\n";

    cfg_set_user_ini_int_value(81, 0);
    ASSERT_TRUE(cfg_write_user_ini_file());

    // Memory still held 79=1 at the write, but 79 was not among the changes, so the other
    // program's 0 stands. Only 81 is replaced.
    EXPECT_EQ(file_text(cfg_get_user_ini_file_path()), "79=0\n81=0\n86=key store\n");
    // No reload is needed: after a write the store takes over the merged values, those of the
    // other program included.
    EXPECT_EQ(cfg_get_user_ini_int_value(79), 0);
    EXPECT_EQ(cfg_get_user_ini_value(86), "key store");
}

// The user's own lines (comments, numbers no program knows, lines that are
// no setting) stay where they are when a program stores a value; the value
// changed takes its line's place, and a number the file lacks is added.
TEST_F(SettingsTest, AWriteKeepsTheUsersOwnLines)
{
    // Nothing has been written yet in this test, and it is a write that would otherwise make the
    // folder.
    std::filesystem::create_directories(std::filesystem::path(cfg_get_user_ini_file_path()).parent_path());
    std::ofstream(cfg_get_user_ini_file_path()) << "# my comment\n81=1\n94=0\n1234=keepme\nfoo bar\n81=0\n";
    cfg_read_user_ini_file();
    cfg_set_user_ini_int_value(94, 5);
    cfg_set_user_ini_int_value(89, 250);
    ASSERT_TRUE(cfg_write_user_ini_file());
    // 81 was not changed, so both of its lines stay, duplicates and all. 94 takes its new value in
    // place, and 89, which the file lacks, goes to the end.
    EXPECT_EQ(file_text(cfg_get_user_ini_file_path()), "# my comment\n81=1\n94=5\n1234=keepme\nfoo bar\n81=0\n89=250\n");
    cfg_read_user_ini_file();
    // Of two lines for the same number the later one counts: 81=1 and then 81=0 reads as 0.
    EXPECT_EQ(cfg_get_user_ini_int_value(81), 0);
    EXPECT_EQ(cfg_get_user_ini_int_value(94), 5);
}

// A per-user file that is there but cannot be read may hold any number of
// the user's settings: it is said once (as the file ZENTREL_INI names is), no
// value is taken from it, and no write goes over it; each value that could
// not be stored is said once, naming the file and the setting.
TEST_F(SettingsTest, APerUserFileThatCannotBeReadIsSaidOnceAndNeverWrittenOver)
{
    const std::string start = "81=1\n89=500\n";
    struct CASE
    {
        const char* what;
        std::function<void(const std::string& ini)> make;
        // What must still be at the path after the refused writes, looked at without following a
        // link.
        fs::file_type kind;
        const char* cause;
    };
    // The link to nothing belongs here because the store asks about the link itself: something is
    // at the path, so the failed read is a refusal and not a missing file that a write may create.
    const CASE cases[] = {
        {"a FIFO", [](const std::string& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }, fs::file_type::fifo,
         "it is a FIFO, not a regular file"},
        {"a folder", [](const std::string& ini) { fs::create_directory(ini); }, fs::file_type::directory,
         "it is a folder, not a regular file"},
        {"a huge file",
         [&](const std::string& ini) {
             std::ofstream(ini) << start;
             // 2 GiB is far above the 16 MiB (16777216 bytes) the store will read, while the first
             // bytes stay real settings that a write could destroy.
             fs::resize_file(ini, uint64_t(2) << 30);  // sparse: it takes no room
         },
         fs::file_type::regular, "it is larger than 16777216 bytes"},
        {"a link to nothing", [](const std::string& ini) { fs::create_symlink("gone.ini", ini); },
         fs::file_type::symlink, "No such file or directory"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A folder for each case gives each its own path. The once-only keys are built from the
        // path, so a shared one would silence the warnings after the first case.
        const std::string folder = m_folder + "/" + c.what;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        const std::string ini = cfg_get_user_ini_file_path();
        fs::create_directories(folder + "/zentrel");
        c.make(ini);
        testing::internal::CaptureStderr();
        cfg_read_user_ini_file();
        EXPECT_EQ(cfg_get_user_ini_int_value(89, 1000), 1000);
        EXPECT_FALSE(cfg_user_ini_is_on(81, false));
        cfg_set_user_ini_int_value(94, 0);
        EXPECT_FALSE(cfg_write_user_ini_file());
        // Set again and read again: nothing more is said.
        cfg_set_user_ini_int_value(94, 0);
        EXPECT_FALSE(cfg_write_user_ini_file());
        cfg_read_user_ini_file();
        // The reload dropped the 0 that was set but never stored, so the default 7 comes back.
        EXPECT_EQ(cfg_get_user_ini_int_value(94, 7), 7);
        // The whole output is compared, so two loads and two failed writes must give exactly two
        // lines: one for the file and one for setting 94.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Warning: The per-user settings file " + ini + " cannot be read (" + c.cause +
                      "): no setting is taken from it or stored in it\n"
                      "Warning: The setting 94 of " + ini + " = \"0\" is not stored: the file cannot be read (" +
                      c.cause + "), so nothing is written over it\n");
        EXPECT_EQ(fs::symlink_status(ini).type(), c.kind);
        if (c.kind == fs::file_type::regular)
        {
            EXPECT_EQ(fs::file_size(ini), uint64_t(2) << 30);
            std::ifstream in(ini);
            std::string head(start.size(), '\0');
            in.read(head.data(), std::streamsize(head.size()));
            EXPECT_EQ(head, start);
        }
        // The lock file is expected, since a write creates it and leaves it there. A leftover new
        // file, or a gone.ini made through the link, would fail here.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder + "/zentrel"))
            EXPECT_TRUE(entry.path() == ini || entry.path() == ini + ".lock") << "left beside: " << entry.path();
    }
}

// A link to the user's file stays a link: the file it names takes the values.
TEST_F(SettingsTest, APerUserFileThatIsALinkStaysALink)
{
    fs::create_directories(m_folder + "/zentrel");
    std::ofstream(m_folder + "/kept.ini") << "89=500\n";
    fs::create_symlink(m_folder + "/kept.ini", cfg_get_user_ini_file_path());
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(89, 1000), 500);
    cfg_set_user_ini_int_value(94, 3);
    ASSERT_TRUE(cfg_write_user_ini_file());
    EXPECT_TRUE(fs::is_symlink(cfg_get_user_ini_file_path()));
    EXPECT_EQ(file_text(m_folder + "/kept.ini"), "89=500\n94=3\n");
}

// A write that fails for any other cause (here a per-user folder that cannot
// be made) says each value it did not store, once.
TEST_F(SettingsTest, AValueAWriteCannotStoreIsSaidOnce)
{
    // A regular file stands where the configuration folder should be, so no path below it can
    // exist. Reading treats that as having no per-user file and says nothing; only the write
    // fails.
    std::ofstream(m_folder + "/blocker").close();
    setenv("XDG_CONFIG_HOME", (m_folder + "/blocker").c_str(), 1);
    cfg_read_user_ini_file();
    const std::string ini = cfg_get_user_ini_file_path();
    testing::internal::CaptureStderr();
    cfg_set_user_ini_value(86, "key store");
    EXPECT_FALSE(cfg_write_user_ini_file());
    EXPECT_FALSE(cfg_write_user_ini_file());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: The setting 86 of " + ini + " = \"key store\" is not stored: Not a directory\n");
    // The value holds for the rest of the run.
    EXPECT_EQ(cfg_get_user_ini_value(86), "key store");
}

}  // namespace

// A zentrel.ini that came with a project folder keeps its ordinary settings,
// but never decides what listens or what runs; the file named by ZENTREL_INI,
// the environment and the command line do.
TEST_F(SettingsTest, AWorkingFolderFileNeverDecidesWhatListensOrRuns)
{
    const fs::path here = fs::current_path();
    fs::current_path(m_folder);
    std::ofstream("zentrel.ini") << "LISTEN = 0.0.0.0\nTIMEOUT = 250\n";
    unsetenv("ZENTREL_INI");
    // A mark equal to this file's path would keep the announcement quiet, so the test starts
    // without one.
    unsetenv("ZENTREL_INI_SAID");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cfg_read_ini_file());
    EXPECT_EQ(cfg_get_int_value("TIMEOUT", 5000), 250);
    EXPECT_EQ(cfg_get_trusted_value("LISTEN", "127.0.0.1"), "127.0.0.1");
    // The names already passed over are kept without regard to case, so "listen" adds no second
    // message to the one for LISTEN.
    EXPECT_EQ(cfg_get_trusted_value("listen", "127.0.0.1"), "127.0.0.1");
    cfg_read_ini_file();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string file = m_folder + "/zentrel.ini";
    EXPECT_EQ(said, "Info: Using the settings file " + file + " of the working folder\n"
                    "Info: The setting LISTEN of " + file + " is not applied: what listens or runs is set only by "
                    "the file ZENTREL_INI names, the environment or the command line\n");

    // The environment is asked at each call, so no reload is needed for the new address to show or
    // to go away again.
    setenv("LISTEN", "10.0.0.1", 1);
    EXPECT_EQ(cfg_get_trusted_value("LISTEN", "127.0.0.1"), "10.0.0.1");
    unsetenv("LISTEN");
    {
        // An override stands in for the command line here because it ends with the block. A value
        // from cfg_set_value would stay and hide the file's value checked below.
        CFG_TEST_OVERRIDE command_line;
        command_line.set("LISTEN", "10.0.0.2");
        EXPECT_EQ(cfg_get_trusted_value("LISTEN", "127.0.0.1"), "10.0.0.2");
    }
    setenv("ZENTREL_INI", file.c_str(), 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cfg_read_ini_file());
    EXPECT_EQ(cfg_get_trusted_value("LISTEN", "127.0.0.1"), "0.0.0.0");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // TearDown reads the settings again and removes the temporary folder, so the process must be
    // out of it by then.
    fs::current_path(here);
}

TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsPassedOverNotWaitedOn)
{
    const std::string fifo = m_folder + "/fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("ZENTREL_INI", fifo.c_str(), 1);
    // Nobody writes to this FIFO, so a plain blocking open would hang the test here and not fail
    // it.
    EXPECT_FALSE(cfg_read_ini_file());
    EXPECT_EQ(cfg_get_int_value("TIMEOUT", 5000), 5000);
}

// A settings file the user named that cannot be read, and a value that is
// not of its setting's kind, are each said once on standard error: the
// setting's default holds, but not without a word.
TEST_F(SettingsTest, AnUnreadableNamedFileAndAValueOfTheWrongKindAreSaidOnce)
{
    const std::string fifo = m_folder + "/fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = m_folder + "/huge.ini";
    std::ofstream(huge).close();
    fs::resize_file(huge, uint64_t(5) << 30);  // sparse: it takes no room
    fs::create_directory(m_folder + "/folder.ini");
    const struct
    {
        std::string file;
        const char* why;
    } files[] = {
        {m_folder + "/missing.ini", "No such file or directory"},
        {fifo, "it is a FIFO, not a regular file"},
        {m_folder + "/folder.ini", "it is a folder, not a regular file"},
        {huge, "it is larger than"},
    };
    for (const auto& c : files)
    {
        setenv("ZENTREL_INI", c.file.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cfg_read_ini_file());
        // The second load tries the file and fails again, but the key for this path has been used,
        // so it adds no line.
        EXPECT_FALSE(cfg_read_ini_file());
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string start = "Warning: The settings file " + c.file + " that ZENTREL_INI names cannot be read (";
        EXPECT_EQ(said.rfind(start, 0), 0u) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        // The first newline is also the last character, so exactly one line was said.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
    }

    // Keys for values of the wrong kind hold the setting's name but not the named file's path.
    // FLAG and COUNT must therefore not be read with a bad value earlier in the process, or the
    // lines expected below would be missing.
    use_ini("FLAG = 2\nCOUNT = 12abc\n");
    fs::create_directories(m_folder + "/zentrel");
    std::ofstream(m_folder + "/zentrel/user.ini") << "81=2\n";
    cfg_read_user_ini_file();
    testing::internal::CaptureStderr();
    // Values are checked when they are asked for and not when the file is loaded, so the first
    // pass says all three lines and the second must add none.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(cfg_is_on("FLAG", true));
        EXPECT_EQ(cfg_get_int_value("COUNT", 7), 7);
        EXPECT_FALSE(cfg_user_ini_is_on(81, false));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: The setting FLAG = \"2\" is not a boolean (1, on, true, yes or 0, off, false, no): its default "
              "is used\n"
              "Warning: The setting COUNT = \"12abc\" is not a number: its default is used\n"
              "Warning: The setting 81 of " + m_folder + "/zentrel/user.ini = \"2\" is not a boolean (1, on, true, yes "
              "or 0, off, false, no): its default is used\n");
}
