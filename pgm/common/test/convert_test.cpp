/*
 * Pins down the results of the PGM_COMMON text, number, hex and byte array conversions with tables
 * of inputs and expected outputs. Each table is a local array that a loop walks, and the input is
 * streamed into the failure message so that a broken row can be found. The parsing conversions are
 * tested in two modes: with a validity flag, where bad text clears the flag, and with a null flag,
 * where the same text raises an internal error. internal_error_of runs a call and returns the text
 * of its error, to be compared with the expected condition or message.
 */
#include "internal_error.h"
#include "pgm_common_export.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// Gives upper-case digits without a prefix, first byte first. The null check has to come before
// the call because the converter raises an internal error for a null array. It also lets a table
// tell "no array" from an array of zero bytes.
std::string hex_of(const BYTE* bytes, DWORD size)
{
    return bytes ? PGM_COMMON::convert_byte_array_to_standard_hex_string(bytes, size, true, false) : "null";
}

TEST(ConvertStringToDword, PlainNumberTextsWithAValidityFlag)
{
    // Texts without digits, such as "-" or "0x", are valid and give 0. Values are cut to their low
    // 32 bits, so "0x100000001" gives 1. Hex is limited by digit count and not by value: 16 digits
    // pass and 17 fail even when the number is 1. Binary passes with 64 digits and fails with 65,
    // while leading zeros do not limit decimal text.
    struct CASE
    {
        const char* text;
        // Lets the text hold one shift. "1 << 4" gives 16 with it and is invalid without it. Both
        // operands may have their own base, so "0x1<<b100" is 1 shifted by 4.
        bool allow_shift;
        bool valid;
        DWORD value;
    } cases[] = {
        {"0x1f", false, true, 31},
        {"0x1F", false, true, 31},
        {"b101", false, true, 5},
        {"-1", false, true, 0xFFFFFFFF},
        {"4294967296", false, true, 0},
        {"0x100000001", false, true, 1},
        {"", false, true, 0},
        {"-", false, true, 0},
        {"0x", false, true, 0},
        {"b", false, true, 0},
        {"-0x", false, true, 0},
        {"0x0000000000000001", false, true, 1},
        {"0x00000000000000001", false, false, 0},
        {"b1111111111111111111111111111111111111111111111111111111111111111", false, true, 0xFFFFFFFF},
        {"b11111111111111111111111111111111111111111111111111111111111111111", false, false, 0},
        {"000000000000000000000000000000000000000042", false, true, 42},
        {"0X1F", false, false, 0},
        {" 5", false, false, 0},
        {"5 ", false, false, 0},
        {"1-2", false, false, 0},
        {"--5", false, false, 0},
        {"B101", false, false, 0},
        {"12abc", false, false, 0},
        {"1 << 4", true, true, 16},
        {"1<<4", true, false, 0},
        {"0x1<<b100", true, true, 16},
        {"-1 << 4", true, true, DWORD(0 - 16u)},
        {"<<4", true, false, 0},
        {"1 << ", true, false, 0},
        {"1 << 64", true, true, 1},
        {"1 << 4", false, false, 0},
        {"1 << x", true, false, 0},
    };
    for (const CASE& c : cases)
    {
        // Starts as the opposite of the expected flag, so the check below also fails if the
        // conversion leaves the flag unwritten.
        bool ok = !c.valid;
        EXPECT_EQ(PGM_COMMON::convert_string_to_dword(c.text, false, &ok, nullptr, c.allow_shift), c.value) << c.text;
        EXPECT_EQ(ok, c.valid) << c.text;
    }
}

// A text that is empty or holds just a sign or base prefix is valid but has no value, so the
// default takes its place. Invalid text such as "x" gives the default too, and the flag is what
// tells the two apart.
TEST(ConvertStringToQword, DefaultValueForEmptyAndInvalidTexts)
{
    // Differs from 0, the result without a default, so a default that is ignored shows up.
    const QWORD fallback = 77;
    struct CASE
    {
        const char* text;
        bool valid;
        QWORD value;
    } cases[] = {
        {"", true, 77}, {"-", true, 77}, {"0x", true, 77}, {"-b", true, 77}, {"x", false, 77},
        {"-5", true, QWORD(0) - 5}, {"0xFFFFFFFFFFFFFFFF", true, ~QWORD(0)}, {"18446744073709551615", true, ~QWORD(0)},
    };
    for (const CASE& c : cases)
    {
        bool ok = !c.valid;
        EXPECT_EQ(PGM_COMMON::convert_string_to_qword(c.text, false, &ok, &fallback, false), c.value) << c.text;
        EXPECT_EQ(ok, c.valid) << c.text;
    }
    EXPECT_EQ(fallback, 77u);
}

// With a null flag the caller promises valid text, and a broken promise becomes an internal error
// that quotes it. The operands of a shift are converted one by one, which is why "1 << z" reports
// just "z".
TEST(ConvertStringToQword, BrokenPromisesAreInternalErrorsCarryingTheText)
{
    struct CASE
    {
        const char* text;
        // Rejects a text that is empty from the start. "-" still passes with it, although no
        // digits follow the sign.
        bool no_empty;
        bool allow_shift;
        const char* condition;
    } cases[] = {
        {"", true, false, "!no_empty || !string.empty()"},
        {"12abc", false, false, "Invalid string \"12abc\" to qword conversion"},
        {"-", true, false, NO_INTERNAL_ERROR},
        {"--5", false, false, "Invalid string \"--5\" to qword conversion"},
        {"1<<4", false, true, "Invalid string \"1<<4\" to qword conversion"},
        {"1 << z", false, true, "Invalid string \"z\" to qword conversion"},
        {"7", false, false, NO_INTERNAL_ERROR},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of([&] { PGM_COMMON::convert_string_to_qword(c.text, c.no_empty, nullptr, nullptr, c.allow_shift); }),
                  c.condition)
            << c.text;
    // The message quotes the text, so 5000 characters would make it longer than the limit. It is
    // cut to 4095 characters instead of overflowing or being dropped.
    std::string long_text(5000, 'z');
    std::string reported = internal_error_of([&] { PGM_COMMON::convert_string_to_dword(long_text); });
    EXPECT_EQ(reported.size(), 4095u);
}

// The result is the low 32 bits read as a signed number: "4294967295" is 0xFFFFFFFF and comes out
// as -1. A leading minus is applied after the base prefix is read, so "-0x10" gives -16.
TEST(ConvertStringToInteger, SignsAndRange)
{
    struct CASE
    {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"-5", true, -5},
        {"--5", false, 0},
        {"-2147483648", true, INT_MIN},
        {"4294967295", true, -1},
        {"2147483647", true, INT_MAX},
        {"-0x10", true, -16},
        {"1-2", false, 0},
    };
    for (const CASE& c : cases)
    {
        bool ok = !c.valid;
        EXPECT_EQ(PGM_COMMON::convert_string_to_integer(c.text, false, &ok, nullptr, false), c.value) << c.text;
        EXPECT_EQ(ok, c.valid) << c.text;
    }
    // The two bad texts fail at different steps. "--5" still holds a minus after its leading one
    // is taken off, which breaks the condition here. "1-2" has no leading minus, so it gets as far
    // as the qword conversion and is reported there.
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::convert_string_to_integer("--5"); }),
              "string.find(\"-\") == STL_STRING::npos");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::convert_string_to_integer("1-2"); }),
              "Invalid string \"1-2\" to qword conversion");
}

// Terms are split at "|", each may hold one shift, and the results are combined with OR. "0x10 | 1
// << 3" is 0x10 | 0x08 = 0x18. Spaces around terms and operators are optional, but a missing term
// or operand makes the whole text invalid, as in "1|" or "3<<".
TEST(ConvertStringToSpecialDword, OrOfShiftedTerms)
{
    struct CASE
    {
        const char* text;
        bool valid;
        // The shift count must stay below 32: "1 << 31" gives 0x80000000, while "1 << 32" is
        // invalid and gives 0.
        DWORD value;
    } cases[] = {
        {"0x10 | 1 << 3", true, 0x18},
        {"1<<0|1<<4", true, 0x11},
        {"1 << 31", true, 0x80000000},
        {"  0x1 |  b10 ", true, 3},
        {"", true, 0},
        {"1 << 32", false, 0},
        {"|1", false, 0},
        {"1|", false, 0},
        {"1 | ", false, 0},
        {"<<3", false, 0},
        {"3<<", false, 0},
        {"1 || 2", false, 0},
        {"1 << q", false, 0},
    };
    for (const CASE& c : cases)
    {
        bool ok = !c.valid;
        EXPECT_EQ(PGM_COMMON::convert_string_to_special_dword(c.text, "<<", false, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.valid) << c.text;
    }
}

// The null flag turns each failure into an internal error. Shift word and bit size are checked as
// arguments, apart from the text, so even the valid text "1" fails when one of them is out of
// range.
TEST(ConvertStringToSpecialQword, InternalErrors)
{
    struct CASE
    {
        std::string text;
        std::string shift_word;
        // Spaces do not count as content: two blanks fail this check just as an empty text would.
        bool no_empty;
        // Must be 1 to 63 and bounds the shift count. "1 << 40" is refused at 32 and accepted at
        // 63.
        DWORD max_bit_size;
        const char* condition;
    } cases[] = {
        {"1", "", false, 32, "shift_word.size() && max_bit_size > 0 && max_bit_size < 64"},
        {"1", "<<", false, 0, "shift_word.size() && max_bit_size > 0 && max_bit_size < 64"},
        {"1", "<<", false, 64, "shift_word.size() && max_bit_size > 0 && max_bit_size < 64"},
        {"  ", "<<", true, 32, "!no_empty || !string.empty()"},
        {"1 << 40", "<<", false, 32, "Invalid string to special qword conversion"},
        {"|1", "<<", false, 32, "Invalid string to special qword conversion"},
        {"1 << 40", "<<", false, 63, NO_INTERNAL_ERROR},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of([&] {
                      PGM_COMMON::convert_string_to_special_qword(c.text, c.shift_word, c.no_empty, nullptr,
                                                                  c.max_bit_size);
                  }),
                  c.condition)
            << c.text;
}

// The form is an optional bit size, a quote, a lower-case base letter and digits; text without a
// quote is read as a plain number. "?" stands for a 0 digit, so "4'b1?01" is binary 1001, which is
// 9. A decimal value must fit its size: 255 fits eight bits and 256 does not. Without a size, as
// in "'d123456789012", there is no such bound.
TEST(ConvertScientificStringToQword, SizedLiterals)
{
    struct CASE
    {
        const char* text;
        bool result;
        QWORD value;
        // Bad literals are reported through this text and a false result, not as internal errors.
        // It is empty on success.
        const char* error;
    } cases[] = {
        {"4'b1?01", true, 9, ""},
        {"'hff", true, 255, ""},
        {"8'd255", true, 255, ""},
        {"8'd256", false, 0, "In DECIMAL value exceed its size"},
        {"12", true, 12, ""},
        {"0x1F", true, 31, ""},
        {"-5", true, QWORD(0) - 5, ""},
        {"'b101", true, 5, ""},
        {"2'b101", false, 0, "Invalid BINARY size"},
        {"4'b10x1", false, 0, "BINARY should be \"0\", \"1\", or \"?\""},
        {"'d", false, 0, "Invalid DECIMAL size"},
        {"4'd99", false, 0, "In DECIMAL value exceed its size"},
        {"64'd18446744073709551615", true, ~QWORD(0), ""},
        {"'d123456789012", true, 123456789012ull, ""},
        {"3'd9?", false, 0, "In DECIMAL value exceed its size"},  // "?" reads as 0: 90 does not fit three bits
        {"2'hFFF", false, 0, "Invalid HEXADECIMAL size"},
        {"8'hFFF", true, 0xFFF, ""},
        {"'h?F", true, 15, ""},
        {"'hxy", false, 0, "HEXADECIMAL should be \"0 - 9\", \"A - F\", or \"?\""},
        {"16'HFF", false, 0, "Unable to find scientific keyword"},
        {"70'b1" "0000000000000000000000000000000000000000000000000000000000000000", false, 0, "Invalid BINARY size"},
        {"20'h11112222333344445", false, 0, "Invalid HEXADECIMAL size"},
    };
    for (const CASE& c : cases)
    {
        // Both outputs start with leftovers that no row expects. This proves that a failure resets
        // the value to 0 and that a success clears an older error text.
        QWORD value = 99;
        std::string error = "stale";
        bool result = PGM_COMMON::convert_scientific_string_to_qword(c.text, value, error);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    QWORD value = 0;
    std::string error;
    // An empty text is treated as a caller mistake, so it raises an internal error where other bad
    // literals return false.
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::convert_scientific_string_to_qword("", value, error); }),
              "!no_empty || !string.empty()");
}

// lsb_first makes the first character bit 0; otherwise the last character is bit 0. Bytes are
// stored lowest first in both cases. "110000000" sets bits 0 and 1 with lsb_first, giving 03 00.
// Without it the text is the number 0x180, giving 80 01. "100000001" reads the same both ways and
// so gives the same bytes.
TEST(ConvertBinaryStringToByteArray, BitOrders)
{
    struct CASE
    {
        const char* text;
        bool lsb_first;
        DWORD bits;
        const char* hex;
    } cases[] = {
        {"1000", false, 4, "08"},
        {"1000", true, 4, "01"},
        {"100000001", false, 9, "0101"},
        {"100000001", true, 9, "0101"},
        {"110000000", true, 9, "0300"},
        {"110000000", false, 9, "8001"},
    };
    for (const CASE& c : cases)
    {
        DWORD bits = 0;
        // The conversion returns an array that the caller must release with delete[], which this
        // pointer does.
        std::unique_ptr<BYTE[]> bytes(PGM_COMMON::convert_binary_string_to_byte_array(c.text, bits, c.lsb_first));
        EXPECT_EQ(bits, c.bits) << c.text;
        // Rounds the bits up to whole bytes: 9 bits need (9 + 7) / 8 = 2.
        EXPECT_EQ(hex_of(bytes.get(), (bits + 7) / 8), c.hex) << c.text << " " << c.lsb_first;
    }
    DWORD bits = 0;
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::convert_binary_string_to_byte_array("", bits, true); }), "bit_size");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::convert_binary_string_to_byte_array("10201", bits, true); }),
              "bin == '0' || bin == '1'");
}

// The text is read as one large number, so its last two digits become byte 0. An odd digit count
// is fine: "123" gives 23 01.
TEST(ConvertHexStringToByteArray, HexStringOrder)
{
    struct CASE
    {
        const char* text;
        // DWORD(-1) takes the size from the text. Any other limit fixes the size: a short text is
        // filled up with zero bytes, and a long one loses its leading digits. Those digits are not
        // even checked, which is why "ZZ3456" is valid with a limit of 2.
        DWORD limit;
        bool valid;
        DWORD size;
        const char* hex;
    } cases[] = {
        {"123456", 2, true, 2, "5634"},
        {"ZZ3456", 2, true, 2, "5634"},
        {"56", 2, true, 2, "5600"},
        {"", 2, true, 2, "0000"},
        {"123", DWORD(-1), true, 2, "2301"},
        {"0A0B0C", DWORD(-1), true, 3, "0C0B0A"},
        {"0a0b0C", DWORD(-1), true, 3, "0C0B0A"},
        {"", DWORD(-1), true, 0, "null"},
        {"0x12", DWORD(-1), false, 2, "null"},
        {"3G", 1, false, 1, "null"},
    };
    for (const CASE& c : cases)
    {
        bool ok = !c.valid;
        // The size is written on failure too. "0x12" has four characters and reports 2 bytes,
        // although "x" is no hex digit and no array is returned.
        DWORD size = 99;
        std::unique_ptr<BYTE[]> bytes(PGM_COMMON::convert_hex_string_to_byte_array(c.text, c.limit, &size, false, &ok));
        EXPECT_EQ(ok, c.valid) << c.text;
        EXPECT_EQ(size, c.size) << c.text;
        EXPECT_EQ(hex_of(bytes.get(), size), c.hex) << c.text;
    }
}

// Here the first two digits become byte 0, the reverse of the order above. A limit therefore cuts
// the end of the text, and zero bytes are added after the data: "0A" with a limit of 3 gives 0A 00
// 00.
TEST(ConvertStandardHexStringToByteArray, StandardOrder)
{
    struct CASE
    {
        const char* text;
        DWORD limit;
        bool valid;
        DWORD size;
        const char* hex;
    } cases[] = {
        {"0A0B", DWORD(-1), true, 2, "0A0B"},
        {"0A0B0C", 2, true, 2, "0A0B"},
        {"0A", 3, true, 3, "0A0000"},
        {"", DWORD(-1), true, 0, "null"},
        {"0G", DWORD(-1), false, 1, "null"},
    };
    for (const CASE& c : cases)
    {
        bool ok = !c.valid;
        DWORD size = 99;
        std::unique_ptr<BYTE[]> bytes(
            PGM_COMMON::convert_standard_hex_string_to_byte_array(c.text, c.limit, &size, false, &ok));
        EXPECT_EQ(ok, c.valid) << c.text;
        EXPECT_EQ(size, c.size) << c.text;
        EXPECT_EQ(hex_of(bytes.get(), size), c.hex) << c.text;
    }
}

TEST(ConvertHexStringsToByteArrays, InternalErrors)
{
    using CONVERSION = BYTE* (*)(std::string, DWORD, DWORD*, bool, bool*);
    // Both conversions have the same signature, so one table can drive them. A call through a
    // function pointer has no default arguments, so the loop passes all five.
    CONVERSION hex = PGM_COMMON::convert_hex_string_to_byte_array;
    CONVERSION standard = PGM_COMMON::convert_standard_hex_string_to_byte_array;
    // The standard order needs an even number of digits and refuses "0A0", while the other
    // conversion accepts an odd count. A limit of 0 is an error for both.
    struct CASE
    {
        CONVERSION conversion;
        const char* text;
        DWORD limit;
        bool no_empty;
        const char* condition;
    } cases[] = {
        {hex, "", DWORD(-1), true, "!no_empty || !hex_string.empty()"},
        {hex, "12", 0, false, "limit_byte_size > 0"},
        {hex, "12x4", DWORD(-1), false, "Invalid hex string to BYTE array conversion: 12x4"},
        {standard, "0A0", DWORD(-1), true, "(hex_string.size() % 2) == 0"},
        {standard, "", DWORD(-1), true, "!no_empty || !hex_string.empty()"},
        {standard, "12", 0, false, "limit_byte_size > 0"},
        {standard, "1x", DWORD(-1), false, "Invalid hex string to BYTE array conversion: 1x"},
        {standard, "1234", DWORD(-1), false, NO_INTERNAL_ERROR},
    };
    // The last row succeeds and returns an array, so the result is released inside the call.
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of([&] { delete[] c.conversion(c.text, c.limit, nullptr, c.no_empty, nullptr); }),
                  c.condition)
            << c.text;
}

// The count is the exact number of digits. A short value is filled with zeros, and a long one
// keeps its low digits, so 0x12345 with 2 digits gives "45".
TEST(ConvertValuesToHexStrings, DigitsCountsAndPrefixes)
{
    EXPECT_EQ(PGM_COMMON::convert_qword_to_hex_string(0x1F, 4, true), "0x001F");
    EXPECT_EQ(PGM_COMMON::convert_qword_to_hex_string(0x12345, 2, false), "45");
    EXPECT_EQ(PGM_COMMON::convert_qword_to_hex_string(~QWORD(0) - 1, 16, false), "FFFFFFFFFFFFFFFE");
    EXPECT_EQ(PGM_COMMON::convert_dword_to_hex_string(0xABCDEF12, 8, true), "0xABCDEF12");
    EXPECT_EQ(PGM_COMMON::convert_dword_to_hex_string(0xABC, 1, false), "C");
    // Three different bytes make the order visible: the plain form prints the last byte first and
    // the standard form prints the first byte first.
    const BYTE bytes[] = {0x0C, 0x0B, 0x0A};
    EXPECT_EQ(PGM_COMMON::convert_byte_array_to_hex_string(bytes, 3, false, true), "0x0a0b0c");
    EXPECT_EQ(PGM_COMMON::convert_byte_array_to_standard_hex_string(bytes, 3, false, true), "0x0c0b0a");
    const BYTE ab[] = {0xAB};
    EXPECT_EQ(PGM_COMMON::convert_byte_array_to_hex_string(ab, 1, true, false), "AB");

    // The calls differ in function and arguments, so each row stores a callable. The digit count
    // must be 1 to 16 for a qword and 1 to 8 for a dword.
    struct CASE
    {
        std::function<void()> call;
        const char* condition;
    } cases[] = {
        {[] { PGM_COMMON::convert_qword_to_hex_string(1, 0, false); }, "count != 0 && count <= 16"},
        {[] { PGM_COMMON::convert_qword_to_hex_string(1, 17, false); }, "count != 0 && count <= 16"},
        {[] { PGM_COMMON::convert_dword_to_hex_string(1, 9, false); }, "count != 0 && count <= 8"},
        {[] { PGM_COMMON::convert_dword_to_hex_string(1, 0, false); }, "count != 0 && count <= 8"},
        {[] { PGM_COMMON::convert_byte_array_to_hex_string(nullptr, 1, true, false); }, "value != NULL && count != 0"},
        {[&] { PGM_COMMON::convert_byte_array_to_standard_hex_string(bytes, 0, true, false); },
         "value != NULL && count != 0"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of(c.call), c.condition);
}

// The text is padded to the number of digits in max: 1000 has four, so 42 becomes "  42".
// DWORD(-1) is printed as "-1" and is allowed above max. It is not cut when max is narrower, as
// with 9.
TEST(ConvertDwordToString, PaddingToTheWidthOfMax)
{
    struct CASE
    {
        DWORD value;
        DWORD max;
        bool pad_right;
        const char* text;
    } cases[] = {
        {42, 1000, false, "  42"}, {DWORD(-1), 100, true, "-1 "}, {5, 9, false, "5"},
        {DWORD(-1), 9, false, "-1"}, {7, 100, true, "7  "},       {4294967294u, DWORD(-1), false, "4294967294"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PGM_COMMON::convert_dword_to_string(c.value, c.max, c.pad_right), c.text) << c.value;
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::convert_dword_to_string(10, 9, false); }),
              "value <= max || value == DWORD(-1)");
    // The qword form has no such special value and prints all ones as a plain unsigned number.
    EXPECT_EQ(PGM_COMMON::convert_qword_to_string(~QWORD(0)), "18446744073709551615");
}

// The text ends at the first zero byte, or at the given size if there is none. Bytes after the
// first zero must be zero as well, so 'A', 0, 'B' raises an error instead of losing the 'B'.
TEST(GetNullTerminationString, ZeroBytesEndTheText)
{
    const BYTE ab00[] = {'A', 'B', 0, 0};
    const BYTE a0b[] = {'A', 0, 'B'};
    const BYTE abc[] = {'A', 'B', 'C'};
    EXPECT_EQ(PGM_COMMON::get_null_termination_string(ab00, 4), "AB");
    EXPECT_EQ(PGM_COMMON::get_null_termination_string(abc, 3), "ABC");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::get_null_termination_string(a0b, 3); }), "!zero");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::get_null_termination_string(nullptr, 3); }),
              "data != NULL && size != 0");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::get_null_termination_string(abc, 0); }),
              "data != NULL && size != 0");
}

// The flag makes the comparison case-sensitive. Empty entries may stand before or after the text
// that matches, but a list of two empty texts is an error, and so is an empty list.
TEST(CompareStrings, ListsWithEmptyTexts)
{
    EXPECT_TRUE(PGM_COMMON::compare_string("Abc", "aBC", false));
    EXPECT_FALSE(PGM_COMMON::compare_string("Abc", "aBC", true));
    EXPECT_TRUE(PGM_COMMON::compare_strings("x", {"", "a", "x"}, true));
    EXPECT_TRUE(PGM_COMMON::compare_strings("x", {"x", "", ""}, true));
    EXPECT_TRUE(PGM_COMMON::compare_strings("X", {"a", "x"}, false));
    EXPECT_FALSE(PGM_COMMON::compare_strings("X", {"a", "x"}, true));
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::compare_strings("x", {"", ""}, true); }),
              "empty_count == 0 || string.size() > 0");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::compare_strings("x", {}, true); }), "strings.size()");
}

TEST(NUnits, RoundsUp)
{
    EXPECT_EQ(PGM_COMMON::n_units(7, 2), 4u);
    EXPECT_EQ(PGM_COMMON::n_units(8, 2), 4u);
    EXPECT_EQ(PGM_COMMON::n_units(0, 2), 0u);
    // Adding 1 before the division would wrap to 0 in 32 bits and give 0, so this row guards the
    // way the rounding is done.
    EXPECT_EQ(PGM_COMMON::n_units(0xFFFFFFFF, 2), 0x80000000u);
}

}  // namespace
