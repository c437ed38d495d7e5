// Number and text conversions and comparisons of PGM_COMMON.
#include "pgm_common_export.h"
#include "memtrack.h"
#include "pgm_common_report.h"
#include "pgm_common_text.h"

#include "genutil.h"

#include <memory>

// Turns text into numbers and byte arrays and back. The number readers rest on
// convert_string_to_qword: the dword and integer forms narrow its result, the special form adds
// "|" and a shift word, and the scientific form tries it before sized literals such as 8'hFF.
// Where a reader takes an ok pointer, passing one gets bad text reported through it, while null
// makes the same text fail a check. Byte arrays are allocated with new[] and belong to the caller;
// the standard variants read text left to right, the others treat it as one number with its lowest
// byte last.
static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

bool starts_with(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Also true for empty text, so callers that need at least one digit must test for that themselves.
bool all_digits_of(const std::string& text, const char* digits)
{
    return text.find_first_not_of(digits) == std::string::npos;
}

// The shift form "left << right" of the plain number text (sign already taken off).
bool read_shift_form(const std::string& text, bool* ok, QWORD& value)
{
    size_t at = text.find("<<");
    if (text.size() < 5 || at == 0)
        return false;
    std::string left = pgm_trimmed(text.substr(0, at));
    std::string right = pgm_trimmed(text.substr(at + 2));
    if (left.empty() || right.empty())
        return false;
    bool left_ok = true, right_ok = true;
    // Operands may not hold a shift of their own, so "1<<2<<3" is refused. When ok is null the
    // nested call fails by itself, and its message then names the operand, not the whole text.
    QWORD left_value = PGM_COMMON::convert_string_to_qword(left, true, ok ? &left_ok : nullptr, nullptr, false);
    QWORD right_value = PGM_COMMON::convert_string_to_qword(right, true, ok ? &right_ok : nullptr, nullptr, false);
    if (!left_ok || !right_ok)
        return false;
    // Shifting 64 bits by 64 or more is undefined, so the count wraps: "1<<65" gives 1 << 1 = 2.
    value = left_value << (right_value % 64);
    return true;
}

// Digits of one radix, prefix already removed; empty digits keep the default.
bool read_radix_digits(std::string& text, QWORD& value, bool& empty)
{
    // The prefix picks the radix: "0x1F" is 31, "b101" is 5, and no prefix means decimal. Only
    // lower-case prefixes count; "0X1F" stays decimal and fails on the X.
    int radix = 10;
    const char* digits = "0123456789";
    if (starts_with(text, "0x"))
    {
        text = stl_toupper(text.substr(2));
        radix = 16;
        digits = "0123456789ABCDEF";
        // Sixteen hexadecimal digits fill the 64 bits; one more could not be held. The limit of 64
        // binary digits below has the same reason.
        if (text.size() > 16)
            return false;
    }
    else if (starts_with(text, "b"))
    {
        text = text.substr(1);
        radix = 2;
        digits = "01";
        if (text.size() > 64)
            return false;
    }
    if (!all_digits_of(text, digits))
        return false;
    // A bare "0x" or "b" counts as valid but empty, and the caller then uses its default.
    empty = text.empty();
    if (!empty)
        value = gen_local_strtoQWORD(text.c_str(), nullptr, radix);
    return true;
}

}  // namespace

bool PGM_COMMON::compare_string(std::string string1, std::string string2, bool case_sensitive)
{
    return (case_sensitive ? gen_strcmp(string1.c_str(), string2.c_str())
                           : gen_stricmp(string1.c_str(), string2.c_str())) == 0;
}

bool PGM_COMMON::compare_strings(std::string string, PGM_STRING_LIST strings, bool case_sensitive)
{
    PGM_COMMON_CHECK(!strings.empty(), "strings.size()");
    unsigned empty_count = 0;
    for (const std::string& entry : strings)
    {
        // At most one empty entry is tolerated, counted only over the entries reached before a
        // match ends the loop.
        if (entry.empty())
        {
            PGM_COMMON_CHECK(empty_count == 0, "empty_count == 0 || string.size() > 0");
            ++empty_count;
        }
        if (compare_string(string, entry, case_sensitive))
            return true;
    }
    return false;
}

DWORD PGM_COMMON::n_units(DWORD value, DWORD unit)
{
    PGM_COMMON_CHECK(unit != 0, "unit != 0");
    // Rounds up: 9 in units of 4 gives 2 + 1 = 3. Using the remainder avoids the overflow that
    // adding unit - 1 first could cause near the top of the range.
    return value / unit + (value % unit != 0 ? 1 : 0);
}

QWORD PGM_COMMON::convert_string_to_qword(std::string string, bool no_empty, bool* ok, const QWORD* default_value,
                                          bool allow_shift)
{
    PGM_COMMON_CHECK(!no_empty || !string.empty(), "!no_empty || !string.empty()");
    const std::string original = string;
    const QWORD fallback = default_value ? *default_value : 0;
    QWORD value = fallback;
    // The sign is taken off before the digits are read and applied at the end by wrapping: "-0x10"
    // reads 16 and returns 0 - 16, which is 0xFFFFFFFFFFFFFFF0. A lone "-" leaves no digits and
    // returns the default, not negated.
    bool negative = !string.empty() && string[0] == '-';
    if (negative)
        string.erase(0, 1);

    bool valid = false;
    bool empty = false;
    if (allow_shift && string.find("<<") != std::string::npos)
        valid = read_shift_form(string, ok, value);
    else
        valid = read_radix_digits(string, value, empty);

    if (!valid)
    {
        if (!ok)
            PGM_COMMON_FAIL_FORMAT("Invalid string \"%s\" to qword conversion", original.c_str());
        // Bad text with an ok flag returns the default, or 0 if there is none, so the value alone
        // doesn't show the failure.
        value = fallback;
    }
    else if (empty)
        value = fallback;
    else if (negative)
        value = 0 - value;
    if (ok)
        *ok = valid;
    return value;
}

DWORD PGM_COMMON::convert_string_to_dword(std::string string, bool no_empty, bool* ok, const DWORD* default_value,
                                          bool allow_shift)
{
    QWORD wide_default = default_value ? *default_value : 0;
    // Keeps the low 32 bits and does not report the loss: "0x100000001" gives 1 with ok still
    // true.
    return DWORD(convert_string_to_qword(string, no_empty, ok, default_value ? &wide_default : nullptr, allow_shift));
}

int PGM_COMMON::convert_string_to_integer(std::string string, bool no_empty, bool* ok, const int* default_value,
                                          bool allow_shift)
{
    bool negative = !string.empty() && string[0] == '-';
    if (negative)
    {
        string.erase(0, 1);
        // The nested conversion accepts a minus of its own, so without this test "--5" would pass
        // and come out as 5.
        if (string.find('-') != std::string::npos)
        {
            PGM_COMMON_CHECK(ok, "string.find(\"-\") == STL_STRING::npos");
            *ok = false;
            return 0;
        }
    }
    DWORD dword_default = default_value ? DWORD(*default_value) : 0;
    DWORD value = convert_string_to_dword(string, no_empty, ok, default_value ? &dword_default : nullptr, allow_shift);
    // Negating while still unsigned avoids signed overflow, so "-2147483648" reaches the smallest
    // int.
    return int(negative ? 0u - value : value);
}

// Reads terms joined by "|", each a number or two numbers around shift_word, and ORs them
// together. With "<<" as the word, "1<<4|0x10|b1" gives 16 | 16 | 1 = 17.
QWORD PGM_COMMON::convert_string_to_special_qword(std::string string, std::string shift_word, bool no_empty,
                                                  bool* ok, DWORD max_bit_size)
{
    string = pgm_trimmed(string);
    // Keeping max_bit_size below 64 makes every accepted shift count legal for a 64-bit value.
    PGM_COMMON_CHECK(!shift_word.empty() && max_bit_size > 0 && max_bit_size < 64,
                     "shift_word.size() && max_bit_size > 0 && max_bit_size < 64");
    PGM_COMMON_CHECK(!no_empty || !string.empty(), "!no_empty || !string.empty()");
    QWORD result = 0;
    bool valid = string.empty() || (string.front() != '|' && string.back() != '|');
    size_t start = 0;
    while (valid && !string.empty() && start <= string.size())
    {
        size_t bar = string.find('|', start);
        std::string term = pgm_trimmed(string.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        // One past the size ends the loop after the last term. Stopping at the size itself would
        // skip the empty term behind a final bar.
        start = bar == std::string::npos ? string.size() + 1 : bar + 1;
        // An empty term ("1||2") is an invalid text like any other.
        if (term.empty() || term.front() == shift_word.front() || term.back() == shift_word.back())
        {
            valid = false;
            break;
        }
        bool term_ok = true;
        // Without a caller's flag the nested conversions get none either, so a bad number fails
        // inside them.
        bool* term_flag = ok ? &term_ok : nullptr;
        size_t at = term.find(shift_word);
        if (at == std::string::npos)
        {
            result |= convert_string_to_qword(term, no_empty, term_flag, nullptr, false);
            valid = term_ok;
            continue;
        }
        QWORD left = convert_string_to_qword(pgm_trimmed(term.substr(0, at)), no_empty, term_flag, nullptr, false);
        // Saved because converting the right side overwrites the same flag.
        bool left_ok = term_ok;
        QWORD right =
            convert_string_to_qword(pgm_trimmed(term.substr(at + shift_word.size())), no_empty, term_flag, nullptr, false);
        // The limit applies to the shift count only; neither the left number nor the result is cut
        // to that many bits. It is tested before the shift is made.
        valid = left_ok && term_ok && right < max_bit_size;
        if (valid)
            result |= left << right;
    }
    // Terms already combined are thrown away, so a bad text never returns part of its value.
    if (!valid)
    {
        PGM_COMMON_CHECK(ok, "Invalid string to special qword conversion");
        result = 0;
    }
    if (ok)
        *ok = valid;
    return result;
}

DWORD PGM_COMMON::convert_string_to_special_dword(std::string string, std::string shift_word, bool no_empty, bool* ok)
{
    // Shift counts go up to 31, and bits pushed above 32 are dropped: "3<<31" is 0x180000000 and
    // returns 0x80000000.
    return DWORD(convert_string_to_special_qword(string, shift_word, no_empty, ok, 32));
}

BYTE* PGM_COMMON::convert_binary_string_to_byte_array(std::string string, DWORD& bit_size, bool lsb_first)
{
    bit_size = DWORD(string.size());
    PGM_COMMON_CHECK(bit_size != 0, "bit_size");
    // Rounds up to whole bytes, and the trailing () zeroes them, which the OR below depends on.
    // The smart pointer holds the array until every character has been checked.
    std::unique_ptr<BYTE[]> bytes(new BYTE[(size_t(bit_size) + 7) / 8]());
    for (DWORD i = 0; i < bit_size; ++i)
    {
        char bin = string[i];
        PGM_COMMON_CHECK(bin == '0' || bin == '1', "bin == '0' || bin == '1'");
        // Normally the last character is bit 0, so "110" gives 0x06; with lsb_first the first
        // character is, and the same text gives 0x03.
        DWORD bit = lsb_first ? i : bit_size - 1 - i;
        if (bin == '1')
            bytes[bit / 8] |= BYTE(1u << (bit % 8));
    }
    return bytes.release();
}

namespace {

// Reads hexadecimal digits into a new array of limit_byte_size bytes in
// either order; shared by the two byte-array conversions.
BYTE* hex_to_bytes(const std::string& hex_string, DWORD limit_byte_size, DWORD* byte_size, bool* ok,
                   bool standard_order)
{
    if (byte_size)
        *byte_size = 0;
    // DWORD(-1) means the text decides the size. In number order an odd digit count rounds up, so
    // "ABC" becomes the two bytes 0xBC, 0x0A.
    if (limit_byte_size == DWORD(-1))
    {
        limit_byte_size = standard_order ? DWORD(hex_string.size() / 2) : PGM_COMMON::n_units(DWORD(hex_string.size()), 2);
        // Empty text returns null with ok true and size 0, so a null pointer alone does not mean
        // failure.
        if (limit_byte_size == 0)
        {
            if (ok)
                *ok = true;
            return nullptr;
        }
    }
    PGM_COMMON_CHECK(limit_byte_size > 0, "limit_byte_size > 0");
    if (ok)
        *ok = true;
    std::unique_ptr<BYTE[]> bytes(new BYTE[limit_byte_size]());
    // With a larger limit the remaining bytes stay zero. With a smaller one the surplus digits are
    // ignored unchecked: the leading ones in number order, the trailing ones in standard order.
    const size_t digits = std::min<size_t>(size_t(limit_byte_size) * 2, hex_string.size());
    for (size_t k = 0; k < digits; ++k)
    {
        char c = standard_order ? hex_string[k] : hex_string[hex_string.size() - 1 - k];
        int value = hex_digit_value(c);
        if (value < 0)
        {
            if (!ok)
                PGM_COMMON_FAIL_FORMAT("Invalid hex string to BYTE array conversion: %s", hex_string.c_str());
            *ok = false;
            if (byte_size)
                *byte_size = limit_byte_size;
            return nullptr;
        }
        // Standard order meets the high half of a byte first, number order the low half. "1A2B"
        // thus becomes 0x1A, 0x2B in the first and 0x2B, 0x1A in the second.
        bool high = standard_order ? (k % 2 == 0) : (k % 2 == 1);
        bytes[k / 2] |= BYTE(high ? value << 4 : value);
    }
    if (byte_size)
        *byte_size = limit_byte_size;
    return bytes.release();
}

}  // namespace

BYTE* PGM_COMMON::convert_hex_string_to_byte_array(std::string hex_string, DWORD limit_byte_size, DWORD* byte_size,
                                                   bool no_empty, bool* ok)
{
    PGM_COMMON_CHECK(!no_empty || !hex_string.empty(), "!no_empty || !hex_string.empty()");
    return hex_to_bytes(hex_string, limit_byte_size, byte_size, ok, false);
}

BYTE* PGM_COMMON::convert_standard_hex_string_to_byte_array(std::string hex_string, DWORD limit_byte_size,
                                                            DWORD* byte_size, bool no_empty, bool* ok)
{
    // Digits are paired from the left here, so an odd count would leave the last byte with only
    // its high half.
    PGM_COMMON_CHECK(hex_string.size() % 2 == 0, "(hex_string.size() % 2) == 0");
    PGM_COMMON_CHECK(!no_empty || !hex_string.empty(), "!no_empty || !hex_string.empty()");
    return hex_to_bytes(hex_string, limit_byte_size, byte_size, ok, true);
}

std::string PGM_COMMON::convert_qword_to_hex_string(QWORD value, DWORD count, bool add_prefix)
{
    PGM_COMMON_CHECK(count != 0 && count <= 16, "count != 0 && count <= 16");
    std::string digits = stl_sprintf("%016llX", static_cast<unsigned long long>(value));
    // Keeps the lowest count digits and drops higher ones without notice: 0x1234 with count 2
    // gives "34".
    return (add_prefix ? "0x" : "") + digits.substr(16 - count);
}

std::string PGM_COMMON::convert_dword_to_hex_string(DWORD value, DWORD count, bool add_prefix)
{
    PGM_COMMON_CHECK(count != 0 && count <= 8, "count != 0 && count <= 8");
    std::string digits = stl_sprintf("%08X", value);
    return (add_prefix ? "0x" : "") + digits.substr(8 - count);
}

namespace {

std::string bytes_to_hex(const BYTE* value, DWORD count, bool upper_case, bool add_prefix, bool standard_order)
{
    PGM_COMMON_CHECK(value != nullptr && count != 0, "value != NULL && count != 0");
    const char* digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text(size_t(count) * 2, '0');
    for (DWORD i = 0; i < count; ++i)
    {
        // Mirrors hex_to_bytes: the bytes 0x1A, 0x2B print as "1A2B" in standard order and as
        // "2B1A" otherwise, so converting back with the matching function restores them.
        size_t at = standard_order ? size_t(i) * 2 : size_t(count - 1 - i) * 2;
        text[at] = digits[value[i] >> 4];
        text[at + 1] = digits[value[i] & 0x0F];
    }
    return (add_prefix ? "0x" : "") + text;
}

}  // namespace

std::string PGM_COMMON::convert_byte_array_to_hex_string(const BYTE* value, DWORD count, bool upper_case,
                                                         bool add_prefix)
{
    return bytes_to_hex(value, count, upper_case, add_prefix, false);
}

std::string PGM_COMMON::convert_byte_array_to_standard_hex_string(const BYTE* value, DWORD count, bool upper_case,
                                                                  bool add_prefix)
{
    return bytes_to_hex(value, count, upper_case, add_prefix, true);
}

std::string PGM_COMMON::convert_qword_to_string(QWORD value)
{
    return stl_sprintf("%llu", static_cast<unsigned long long>(value));
}

std::string PGM_COMMON::convert_dword_to_string(DWORD value, DWORD max, bool pad_right)
{
    // DWORD(-1) is let through whatever max is, and prints as "-1".
    PGM_COMMON_CHECK(value <= max || value == DWORD(-1), "value <= max || value == DWORD(-1)");
    std::string text = value == DWORD(-1) ? std::string("-1") : stl_sprintf("%u", value);
    size_t width = stl_sprintf("%u", max).size();
    // Pads to the width of max: 7 with max 100 becomes "  7", or "7  " with pad_right. "-1" can be
    // wider than max, and without this test the unsigned difference would wrap.
    if (text.size() < width)
        text.insert(pad_right ? text.size() : 0, width - text.size(), ' ');
    return text;
}

std::string PGM_COMMON::get_null_termination_string(const BYTE* data, DWORD size)
{
    PGM_COMMON_CHECK(data != nullptr && size != 0, "data != NULL && size != 0");
    DWORD length = 0;
    while (length < size && data[length] != 0)
        ++length;
    // Everything after the first zero must be zero as well, so stray bytes behind the text fail
    // the check. Data with no zero at all is taken at full length.
    for (DWORD i = length; i < size; ++i)
        PGM_COMMON_CHECK(data[i] == 0, "!zero");
    return std::string(reinterpret_cast<const char*>(data), length);
}

namespace {

// Digits of a sized literal with "?" read as 0; false when one is not a digit of digits.
bool literal_digits(std::string& digits, const char* allowed)
{
    // Rewrites the digits in place and may stop halfway, which is harmless because the literal
    // readers work on their own copies.
    for (char& c : digits)
    {
        if (c == '?')
            c = '0';
        else if (std::string(allowed).find(c) == std::string::npos)
            return false;
    }
    return true;
}

bool read_binary_literal(std::string digits, DWORD size, QWORD& value, std::string& error)
{
    // More than 64 digits cannot be held by the value whatever the size says.
    if (digits.empty() || digits.size() > size || digits.size() > 64)
        return error = "Invalid BINARY size", false;
    if (!literal_digits(digits, "01"))
        return error = "BINARY should be \"0\", \"1\", or \"?\"", false;
    // Counts from the last digit, which is bit 0: "1?1" is first turned into "101" and gives 5.
    // Bits are ORed in, so value has to be 0 on entry.
    for (size_t k = 0; k < digits.size(); ++k)
        if (digits[digits.size() - 1 - k] == '1')
            value |= QWORD(1) << k;
    return true;
}

bool read_decimal_literal(std::string digits, bool sized, DWORD size, QWORD& value, std::string& error)
{
    if (digits.empty())
        return error = "Invalid DECIMAL size", false;
    if (!literal_digits(digits, "0123456789"))
        return error = "DECIMAL should be \"0 - 9\", or \"?\"", false;
    value = gen_local_strtoQWORD(digits.c_str(), nullptr, 10);
    // Here the size counts bits: 3'd9 fails because 9 >> 3 is 1, while 4'd9 passes. Sizes of 0 or
    // from 64 up are not tested, as a shift by 64 would be undefined.
    if (sized && size != 0 && size < 64 && value >> size != 0)
        return error = "In DECIMAL value exceed its size", false;
    return true;
}

bool read_hexadecimal_literal(std::string digits, DWORD size, QWORD& value, std::string& error)
{
    // The size counts digits; more than 16 cannot be held by the value.
    if (digits.empty() || digits.size() > size || digits.size() > 16)
        return error = "Invalid HEXADECIMAL size", false;
    if (!literal_digits(digits, "0123456789ABCDEFabcdef"))
        return error = "HEXADECIMAL should be \"0 - 9\", \"A - F\", or \"?\"", false;
    // The digits are known to be present and valid by now, so with the prefix added this
    // conversion cannot fail.
    value = PGM_COMMON::convert_string_to_qword("0x" + digits, false, nullptr, nullptr, false);
    return true;
}

}  // namespace

bool PGM_COMMON::convert_scientific_string_to_qword(std::string string, QWORD& value, std::string& error)
{
    error.clear();
    value = 0;
    bool plain = false;
    // Plain numbers such as "0x1F" or "-5" are done here. The flag is passed so that a sized
    // literal, which is not a plain number, falls through to the search below; an empty string
    // fails the check inside.
    QWORD plain_value = convert_string_to_qword(string, true, &plain, nullptr, false);
    if (plain)
    {
        value = plain_value;
        return true;
    }
    value = 0;
    const char* marks[] = {"'b", "'d", "'h"};
    int radix = -1;
    size_t at = std::string::npos;
    // Stops at the first mark found, leaving at on its quote: for "8'hFF" at is 1, the size text
    // "8" and the digits "FF", giving 255.
    for (int i = 0; i < 3 && radix < 0; ++i)
        if ((at = string.find(marks[i])) != std::string::npos)
            radix = i;
    if (radix < 0)
    {
        error = "Unable to find scientific keyword";
        return false;
    }
    std::string size_text = string.substr(0, at);
    DWORD size = convert_string_to_dword(size_text, false, nullptr, nullptr, false);
    std::string digits = string.substr(at + 2);
    bool ok = false;
    // Without a size, binary may use 64 digits and hexadecimal 16, the most a QWORD holds, and
    // decimal gets no range test.
    if (radix == 0)
        ok = read_binary_literal(digits, size_text.empty() ? 64 : size, value, error);
    else if (radix == 1)
        ok = read_decimal_literal(digits, !size_text.empty(), size, value, error);
    else
        ok = read_hexadecimal_literal(digits, size_text.empty() ? 16 : size, value, error);
    // The decimal reader stores its value before testing the range, so it has to be cleared again
    // on failure.
    if (!ok)
        value = 0;
    return ok;
}
