// Override sections from files, the built-in table, and the kit folder.
#include "override.h"
#include "tova2_flash_programmer_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the override store: files are loaded through static functions of OVERRIDE, and separate
// cursor objects then select a section and look up or walk its keys. Loading comes before
// selecting, and what is loaded is visible to cursors made later. The tests write small files with
// write_file, compare values, the built-in table and the syntax errors, and finally let the
// engine's precheck load files from a kit folder named by an environment variable.
std::string write_file(const std::string& name, const std::string& text)
{
    const std::string path = std::string(::testing::TempDir()) + name;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded. Opening it truncates, so a name used again holds just the latest text.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Override, LoadedSectionsHideBuiltInOnes)
{
    const std::string path = write_file("override_a.txt",
                                        "# comment\n\n[KELSO-202015]\nsector_count = 64\n"
                                        "[ x ]\nsector_size=65536   # trailing\nkey two = a value\n");
    ASSERT_TRUE(OVERRIDE::load_file(path.c_str()));
    OVERRIDE cursor;
    ASSERT_TRUE(cursor.select_section("KELSO-202015"));
    EXPECT_STREQ(cursor.get_value("sector_count"), "64");
    // Keys belong to their section: sector_size stands under " x " in the file and isn't found
    // here.
    EXPECT_EQ(cursor.get_value("sector_size"), nullptr);
    // Blanks inside the brackets are part of the section name.
    ASSERT_TRUE(cursor.select_section(" x "));
    // Blanks around the value and the trailing comment are dropped, whereas the blanks inside "key
    // two" and "a value" stay.
    EXPECT_STREQ(cursor.get_value("sector_size"), "65536");
    EXPECT_STREQ(cursor.get_value("key two"), "a value");
    // true starts at the first key and false goes on from the last one, in file order. Past the
    // end the answer stays null, however often it is asked.
    EXPECT_STREQ(cursor.next_key(true), "sector_size");
    EXPECT_STREQ(cursor.next_key(false), "key two");
    EXPECT_EQ(cursor.next_key(false), nullptr);
    EXPECT_EQ(cursor.next_key(false), nullptr);
    EXPECT_FALSE(cursor.select_section("NOWHERE"));
    // A failed selection leaves no section selected, so a key that was found a moment ago is now
    // null.
    EXPECT_EQ(cursor.get_value("sector_size"), nullptr);
}

TEST(Override, BuiltInTable)
{
    struct CASE { const char* section; const char* key; const char* value; };
    const CASE cases[] = {
        {"KELSO-10", "sector_size", "32768"}, {"KELSO-202018", "sector_size", "262144"},
        {"KELSO-20BB21", "sector_count", "2048"}, {"FLASH-00BF-2780", "CFI[0x2C]", "0x01"},
        {"FLASH-20-7E", "CFI[0x2B]", "0x00"}, {"KELSQ-21", "sector_count", "2048"},
    };
    for (const CASE& c : cases)
    {
        OVERRIDE cursor;
        ASSERT_TRUE(cursor.select_section(c.section)) << c.section;
        EXPECT_STREQ(cursor.get_value(c.key), c.value) << c.section;
    }
    size_t count = 0;
    // An entry with a null name ends the table, so the count doesn't include it.
    while (OVERRIDE::s_builtin[count].name != nullptr)
        ++count;
    EXPECT_EQ(count, 29u);
}

TEST(Override, SyntaxErrorsNameTheLine)
{
    struct CASE { const char* text; int line; };
    // Lines count from 1. Refused are a key before any section, an indented bracket, a line
    // without an equals sign, an unclosed bracket and a key that begins with a digit.
    const CASE cases[] = {
        {"key = 1\n", 1}, {"[ok]\n  [indented]\n", 2}, {"[ok]\nnoequals\n", 2}, {"[ok]\n[open\n", 2},
        {"[ok]\n1key = 2\n", 2},
    };
    for (const CASE& c : cases)
    {
        const std::string path = write_file("override_bad.txt", c.text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(OVERRIDE::load_file(path.c_str())) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Syntax error in override file (line " + std::to_string(c.line) + ")\n");
    }
    // A file that can't be opened is reported on stderr, unlike syntax errors, which go to stdout.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OVERRIDE::load_file("/nonexistent/override"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open override file \"/nonexistent/override\"\n");
}

TEST(Override, KitFolderFilesAreLoadedByTheRun)
{
    namespace fs = std::filesystem;
    const fs::path kit = fs::path(::testing::TempDir()) / "override_kit";
    // A bad file left by an earlier run would make the first precheck fail.
    fs::remove_all(kit);
    fs::create_directories(kit / "bin");
    std::ofstream(kit / "bin" / "tova2-flash-override-extra") << "[KIT-SECTION]\nsector_count = 3\n";
    // This text would be a syntax error if it were loaded, so the status 0 below shows that files
    // without the name prefix are passed over.
    std::ofstream(kit / "bin" / "other-file") << "not an override file\n";
    // Has to be set before precheck, which looks for the kit folder.
    setenv("DUNMO_KIT_TOVA2", kit.c_str(), 1);
    TOVA2_PROGRAMMER_ENGINE engine;
    engine.arguments_parser(nullptr, nullptr, nullptr, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, -1, -1, 0, false,
                            false, false, false, false, false, false, false, false, false, true, false, false, false,
                            false, false, false, false, true, false, false);
    EXPECT_EQ(engine.precheck(), 0u);
    OVERRIDE cursor;
    ASSERT_TRUE(cursor.select_section("KIT-SECTION"));
    EXPECT_STREQ(cursor.get_value("sector_count"), "3");

    // A bad file in the folder fails the run with status 4.
    std::ofstream(kit / "bin" / "tova2-flash-override-bad") << "oops\n";
    TOVA2_PROGRAMMER_ENGINE second;
    second.arguments_parser(nullptr, nullptr, nullptr, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, -1, -1, 0, false,
                            false, false, false, false, false, false, false, false, false, true, false, false, false,
                            false, false, false, false, true, false, false);
    // Keeps the expected syntax message out of the test output; the text is fetched and dropped
    // below to end the capture.
    testing::internal::CaptureStdout();
    EXPECT_EQ(second.precheck(), 4u);
    testing::internal::GetCapturedStdout();
    // The variable belongs to the whole process and would lead later runs to the bad file.
    unsetenv("DUNMO_KIT_TOVA2");
    // A missing folder counts as success.
    EXPECT_TRUE(OVERRIDE::load_files((kit / "missing").c_str(), "tova2-flash-override"));
}
