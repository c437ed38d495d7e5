// From tova2-flash-programmer's options to the 36 settings the engine
// receives, in the engine's order, and the refusals with their messages.
#include "tova2_flash_programmer_engine.h"
#include "tova2_fp_options.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs command lines through tova2_fp_parse and checks what comes out: settings for the engine, a
// list of files, or a refusal with its text on stderr. parse builds an argv from a case's words,
// calls the parser and keeps both the options and the captured stderr. settings_of turns the
// options into texts through the text overloads, so one vector comparison covers settings of
// different types. Accepted lines are compared with DEFAULTS changed at the positions a case
// names; refused ones must set error and print exactly the expected message.
std::string text(const char* value) { return value != nullptr ? value : "<null>"; }
std::string text(bool value) { return value ? "true" : "false"; }
std::string text(int value) { return std::to_string(value); }
// Unsigned settings come out in hexadecimal and int ones in decimal, so an expected text pins the
// type too: the value 16 is "16" as the int width but "0x10" as the time stamp. The longest
// result, 0xFFFFFFFF, takes 11 of the 16 bytes with its closing zero.
std::string text(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%X", value);
    return buffer;
}

// The 36 settings as texts, position 1 first.
std::vector<std::string> settings_of(const TOVA2_FP_OPTIONS& options)
{
    // The type of each setting picks its text overload. A braced list is evaluated from left to
    // right, so element 0 is position 1.
    return options.apply([](auto... settings) { return std::vector<std::string>{text(settings)...}; });
}

struct PARSE
{
    TOVA2_FP_OPTIONS options;
    std::string errors;
};

// The options point into the words, so every vector parsed is kept.
PARSE parse(std::vector<std::string> words)
{
    // A list doesn't move its elements when it grows, and static keeps them until the program
    // ends, so pointers held by earlier results stay valid.
    static std::list<std::vector<std::string>> kept;
    words.insert(words.begin(), "tova2-flash-programmer");
    std::vector<std::string>& owned = kept.emplace_back(std::move(words));
    std::vector<char*> argv;
    for (std::string& w : owned)
        argv.push_back(w.data());
    // As in main, argv ends in a null pointer that the count passed to the parser leaves out.
    argv.push_back(nullptr);
    TOVA2_PROGRAMMER_ENGINE engine;
    testing::internal::CaptureStderr();
    // errors starts empty because the text is complete only after the call; fetching it on the
    // next line also ends the capture, which the next parse needs before it can start its own.
    PARSE result{tova2_fp_parse(static_cast<int>(owned.size()), argv.data(), engine), ""};
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

// Ten positions to a row. Positions 26 and 36 are the two flags that start as true, so a case that
// turns one off has to list "false", as --no-keep-nearby does for 26.
const std::vector<std::string> DEFAULTS = {
    "<null>", "<null>", "<null>", "0xFFFFFFFF", "0xFFFFFFFF", "0x0", "0x0", "0x0", "0x0", "0xFFFFFFFF",
    "0x0", "0x0", "-1", "-1", "0", "false", "false", "false", "false", "false",
    "false", "false", "false", "false", "false", "true", "false", "false", "false", "false",
    "false", "false", "false", "false", "false", "true",
};

}  // namespace

TEST(Tova2FpOptions, OptionsBecomeTheEngineSettingsInOrder)
{
    struct CASE
    {
        const char* name;
        std::vector<std::string> words;
        std::map<int, std::string> changed;  // position (1..36) -> value
    };
    // A range with a minus sign becomes start and size: 0x1000-0x3000 gives 0x1000 and 0x2000.
    // --base reads 200000 as hexadecimal, while --id reads 010 as octal, hence 0x8. In the "flags"
    // case nine options change nine positions; --nothing and --log x leave the settings as they
    // were.
    const CASE cases[] = {
        {"nothing given", {}, {}},
        {"erase-all stands over an erase range", {"--erase", "0x100+0x200", "--erase-all"},
         {{6, "0x0"}, {7, "0xFFFFFFFF"}, {23, "true"}}},
        {"erase range", {"-E", "0x1000-0x3000"}, {{6, "0x1000"}, {7, "0x2000"}}},
        {"debug clears quiet", {"--debug", "--quiet"}, {{33, "true"}}},
        {"quiet alone", {"--silent"}, {{34, "true"}}},
        {"width in hexadecimal", {"--width=0x10"}, {{15, "16"}}},
        {"base, sidp, read range", {"-b", "200000", "--sidp=0x10000", "-B", "4K+1K", "-R", "r.srec"},
         {{4, "0x200000"}, {10, "0x10000"}, {8, "0x1000"}, {9, "0x400"}, {2, "r.srec"}}},
        {"time stamp and id in each radix", {"-t", "0x10", "--id", "010"},
         {{11, "0x10"}, {29, "true"}, {12, "0x8"}, {30, "true"}}},
        {"device and instance", {"--device=3", "-i", "255"}, {{13, "3"}, {14, "255"}}},
        {"flags", {"-e", "-M", "--host-mode", "-P", "-Y", "-g", "--dualdie", "--no-keep-nearby",
                   "--accept-bad-sysid", "--nothing", "--log", "x"},
         {{17, "true"}, {21, "true"}, {22, "true"}, {24, "true"}, {25, "true"}, {27, "true"},
          {28, "true"}, {26, "false"}, {31, "true"}}},
        {"cable", {"-c", "USB-4"}, {{1, "USB-4"}}},
        {"read and override files", {"-R", "out.srec", "--override", "o.txt"}, {{2, "out.srec"}, {3, "o.txt"}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PARSE parsed = parse(c.words);
        EXPECT_FALSE(parsed.options.error);
        EXPECT_EQ(parsed.errors, "");
        // A fresh copy for each case, so no change carries over to the next. Since the whole
        // vector is compared, a setting that changes without being listed fails the case as well.
        std::vector<std::string> expected = DEFAULTS;
        for (const auto& [position, value] : c.changed)
            expected[static_cast<size_t>(position - 1)] = value;
        EXPECT_EQ(settings_of(parsed.options), expected);
    }
}

TEST(Tova2FpOptions, FilesBeforeAndAfterOptionsKeepTheirOrder)
{
    // The 0 belongs to -b and must not turn up as a file, whereas --verify takes no argument and
    // c.srec after it must.
    const PARSE parsed = parse({"a.srec", "-b", "0", "b.srec", "--verify", "c.srec"});
    ASSERT_FALSE(parsed.options.error);
    // Fatal on a wrong count, because the lines below index the vector.
    ASSERT_EQ(parsed.options.files.size(), 3u);
    EXPECT_STREQ(parsed.options.files[0], "a.srec");
    EXPECT_STREQ(parsed.options.files[1], "b.srec");
    EXPECT_STREQ(parsed.options.files[2], "c.srec");
    // A base of 0 is a real address, distinct from the default 0xFFFFFFFF.
    EXPECT_EQ(parsed.options.base, 0u);
    EXPECT_TRUE(parsed.options.verify);
}

TEST(Tova2FpOptions, RefusalsPrintTheirMessageAndMarkTheCommandLine)
{
    const char* updated = "The flash programmer has been updated.  Please see the\n"
                          "documentation for instructions on how to update your command line.\n\n";
    struct CASE
    {
        std::vector<std::string> words;
        std::string message;
    };
    // The wrapping numbers are 2^32 plus 1, 0 and 8, and 4194304K is 4194304 * 1024 = 2^32.
    // --id=09 fails because the leading 0 selects octal, which has no digit 9, and 10000g because
    // g is no hexadecimal digit. -V is refused without any message, so its expected text is empty.
    const CASE cases[] = {
        {{"--width=12"}, "Error: Valid widths are 8, 16 and 32\n\n"},
        {{"--width=64"}, "Error: Valid widths are 8, 16 and 32\n\n"},
        {{"--instance=256"}, "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n"},
        {{"--device=0"}, "Error: You must pass a positive integer as an argument to --device\n\n"},
        {{"--erase", "5-3"}, "Error: You must pass a valid byte range to --erase\n\n"},
        // Numbers past 32 bits once wrapped onto device 1, instance 0, width 8
        // and an erase from 0.
        {{"--device=4294967297"}, "Error: You must pass a positive integer as an argument to --device\n\n"},
        {{"--instance=4294967296"}, "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n"},
        {{"--width=4294967304"}, "Error: Valid widths are 8, 16 and 32\n\n"},
        {{"--erase", "4194304K+1"}, "Error: You must pass a valid byte range to --erase\n\n"},
        {{"-B", "x"}, "Error: You must pass a valid byte range to --read-bytes\n\n"},
        // A size of 0 stands for none given: the whole flash was read.
        {{"--read=back.srec", "--read-bytes=0+0"},
         "Error: You must pass a valid byte range to --read-bytes: \"0+0\" holds no byte\n\n"},
        {{"--erase", "0x100-0x100"},
         "Error: You must pass a valid byte range to --erase: \"0x100-0x100\" holds no byte\n\n"},
        {{"--sof=x.sof"}, updated},
        {{"--input", "a"}, updated},
        {{"--relocate"}, updated},
        {{"-V"}, ""},
        {{"--bogus"}, "tova2-flash-programmer: invalid option -- bogus\n"},
        {{"-c"}, "tova2-flash-programmer: option requires an argument -- c\n"},
        // Address and number texts that are not whole numbers of 32 bits:
        // read in part they would name a plainly wrong address.
        {{"--base=zz"}, "Error: You must pass a whole number of 32 bits as an argument to --base\n\n"},
        {{"--base=99999999999"}, "Error: You must pass a whole number of 32 bits as an argument to --base\n\n"},
        {{"-s", "10000g"}, "Error: You must pass a whole number of 32 bits as an argument to --sidp\n\n"},
        {{"--timestamp=12ab"}, "Error: You must pass a whole number of 32 bits as an argument to --timestamp\n\n"},
        {{"--id=09"}, "Error: You must pass a whole number of 32 bits as an argument to --id\n\n"},
        {{"--id="}, "Error: You must pass a whole number of 32 bits as an argument to --id\n\n"},
        // The engine takes an empty read file for none: the run would read nothing and succeed.
        {{"--read="}, "Error: You must pass a file name as an argument to --read\n\n"},
        // The range limits only a read: a program run would take the whole file.
        {{"--read-bytes=0+0x10", "in.srec"}, "Error: --read-bytes can only be specified along with --read\n\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.words[0]);
        const PARSE parsed = parse(c.words);
        EXPECT_TRUE(parsed.options.error);
        // Equality, not a search: a second message printed for the same mistake would fail the
        // case.
        EXPECT_EQ(parsed.errors, c.message);
    }
    // Parsing goes on after a refusal: every bad option is named.
    const PARSE both = parse({"--width=12", "--device=0", "--help"});
    EXPECT_TRUE(both.options.error);
    EXPECT_TRUE(both.options.help);
    // The messages follow the order of the options, and --help is still noted after two refusals.
    EXPECT_EQ(both.errors, "Error: Valid widths are 8, 16 and 32\n\n"
                           "Error: You must pass a positive integer as an argument to --device\n\n");
}

TEST(Tova2FpOptions, ValidAddressFormsKeepTheirMeaning)
{
    EXPECT_EQ(parse({"--base=0x200000"}).options.base, 0x200000u);
    // Leading blanks are skipped, and the largest 32-bit value still fits.
    EXPECT_EQ(parse({"--base", " ffffffff"}).options.base, 0xFFFFFFFFu);
    // Leading zeros don't select octal here: 00010000 is 0x10000, the same as without them.
    EXPECT_EQ(parse({"--sidp=00010000"}).options.sidp, 0x10000u);
    // Without a prefix the time stamp is decimal, unlike the base and sidp above.
    EXPECT_EQ(parse({"--timestamp=1700000000"}).options.timestamp, 1700000000u);
    EXPECT_EQ(parse({"--id=0"}).options.id, 0u);
    // An id of 0 equals the default value, so only id_given tells that one was passed.
    EXPECT_TRUE(parse({"--id=0"}).options.id_given);
}
