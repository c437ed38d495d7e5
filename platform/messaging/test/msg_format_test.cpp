// Filling message texts from stored literals.
#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks how a stored literal and its arguments become a text and a key. Both fill helpers run
// fill_args and return the two strings as a FILLED, one through a parameter pack and one through a
// va_list. Most checks sit in a table of named cases; the others compare the two argument forms
// and show that debug messages follow printf rules instead.
struct FILLED
{
    std::string text;
    std::string key;
};

// The message lives only for this call, so its text and key are copied into the result before it
// goes.
template <class... ARGS>
FILLED fill(const char* literal, ARGS... args)
{
    MSG_E message;
    message.fill_args(literal, args...);
    return {message.get_text(), message.get_key()};
}

// The argument-list form, as a catalog's variadic helper uses it.
FILLED fill_from_list(MSG_BASE& message, const char* literal, ...)
{
    va_list args;
    // The list is started and ended in this function, as C requires; fill_args reads it in
    // between.
    va_start(args, literal);
    message.fill_args(literal, args);
    va_end(args);
    return {message.get_text(), message.get_key()};
}

struct FILL_CASE
{
    // Printed with a failing check to name the row.
    const char* what;
    // A callable, because each row passes arguments of different number and type; it runs in the
    // loop below.
    std::function<FILLED()> make;
    const char* text;
    const char* key;
};

TEST(MsgFormat, FillsPositionalPlaceholders)
{
    // Arguments are given by position number, not by place in the text. An unused position is
    // passed over: 5, 0, "x" with %1 and %3 gives "5 and x". A slash starts a key only where a
    // key-like word follows, so "AS/PS mode" stays whole, and the key is split from the literal,
    // not from filled text, so "a/EB_C" keeps its slash.
    const FILL_CASE cases[] = {
        {"repeated and out of order", [] { return fill("%2!s! %1!d! %2!s!", 7, "ab"); },
         "ab 7 ab", ""},
        {"key split off, %2 before %1",
         [] {
             // %2 comes first in the text, yet 3 is still argument 1 and "020F30DD" argument 2.
             return fill("Expected JTAG ID code 0x%2!s! for device %1!d!, but found 0x%3!s!."
                         "/EZPGM_DEVICE_IDCODE_ERROR",
                         3, "020F30DD", "12345678");
         },
         "Expected JTAG ID code 0x020F30DD for device 3, but found 0x12345678.",
         "EZPGM_DEVICE_IDCODE_ERROR"},
        {"number used twice",
         [] { return fill("Device index %1!d! -- remove device index %1!d!/EZPGM_DEV", 3); },
         "Device index 3 -- remove device index 3", "EZPGM_DEV"},
        {"upper-case hexadecimal without prefix",
         [] { return fill("Address %1!X! in file %2!s! is out of bounds", 0xabcu, "a.hex"); },
         "Address ABC in file a.hex is out of bounds", ""},
        {"character", [] { return fill("letter %1!c!", 'Q'); }, "letter Q", ""},
        {"negative number", [] { return fill("%1!d!", -42); }, "-42", ""},
        {"width and fill", [] { return fill("%1!08X!", 255u); }, "000000FF", ""},
        {"percent signs", [] { return fill("100%% done, 50% off"); }, "100% done, 50% off", ""},
        {"slash that is no key", [] { return fill("Use AS/PS mode"); }, "Use AS/PS mode", ""},
        {"question key", [] { return fill("Clear the list?/YNPGMWQ_CLEAR_DEVICE_LIST"); },
         "Clear the list?", "YNPGMWQ_CLEAR_DEVICE_LIST"},
        {"trailing blank kept", [] { return fill("%1!s! not found. /EZPGM_MISSING_KEY", "k"); },
         "k not found. ", "EZPGM_MISSING_KEY"},
        {"slash inside a filled text stays",
         [] { return fill("File %1!s!/EPGM_FILE_IO_ERROR", "a/EB_C"); }, "File a/EB_C",
         "EPGM_FILE_IO_ERROR"},
        {"null text", [] { return fill("[%1!s!]", static_cast<const char*>(nullptr)); },
         "[(null)]", ""},
        {"position with no placeholder", [] { return fill("%1!d! and %3!s!", 5, 0, "x"); },
         "5 and x", ""},
        {"bare %n is a text", [] { return fill("%1 and %2", "a", "b"); }, "a and b", ""},
        {"conflicting conversion stays as written", [] { return fill("%1!s! %1!d!", "a"); },
         "a %1!d!", ""},
        {"unknown conversion stays as written", [] { return fill("%1!q!"); }, "%1!q!", ""},
        {"quoted file between numbers",
         [] {
             // The file name is argument 3 although it stands between the two numbers, so the
             // order here is 300, 256, "m.mif".
             return fill("Memory depth (%1!d!) in \"%3!s!\" is larger than (%2!d!)./WPGM_INIT",
                         300, 256, "m.mif");
         },
         "Memory depth (300) in \"m.mif\" is larger than (256).", "WPGM_INIT"},
    };
    for (const FILL_CASE& c : cases)
    {
        FILLED filled = c.make();
        EXPECT_EQ(filled.text, c.text) << c.what;
        EXPECT_EQ(filled.key, c.key) << c.what;
    }
}

TEST(MsgFormat, ArgumentListFormMatchesVariadicForm)
{
    MSG_W message;
    // A warning object takes a key that begins with I; the key's first letter need not fit the
    // class.
    FILLED filled = fill_from_list(message, "Using programming cable \"%1!s! [%2!s!]\"/IZPGM_HW_CABLE",
                                   "Cable-1", "USB-0");
    EXPECT_EQ(filled.text, "Using programming cable \"Cable-1 [USB-0]\"");
    EXPECT_EQ(filled.key, "IZPGM_HW_CABLE");
    // The list can be read again: filling twice gives the same text.
    EXPECT_EQ(fill_from_list(message, "%2!s! %1!d! %2!s!", 1, "z").text, "z 1 z");
}

TEST(MsgFormat, DebugMessagesUsePrintfFormats)
{
    MSG_D message;
    // %2d pads 7 to two places, which gives the double blank, and "/EZ_KEY" remains part of the
    // text.
    FILLED filled = fill_from_list(message, "timeout set to %d ms, %2d/EZ_KEY", 5000, 7);
    EXPECT_EQ(filled.text, "timeout set to 5000 ms,  7/EZ_KEY");
    EXPECT_EQ(filled.key, "");
}

}  // namespace
