// Radix conversion of numbers of any length.
//
// Radix codes: 0 binary, 1 octal, 2 hexadecimal, 3 signed decimal,
// 4 unsigned decimal. Digits are written most significant first;
// hexadecimal letters are read in either case and written upper case.
// Only the signed decimal radix reads a leading "-"; a negative value is
// written in the other radixes as its two's complement, with as many digits
// as the width asks, or with the fewest bits that hold it (sign included)
// when the width is 0. A negative value cannot be written as unsigned
// decimal.
#pragma once

#include <string>

enum BIG_RADIX_RESULT
{
    BIG_RADIX_OK = 0,
    BIG_RADIX_INVALID_DIGIT = 1,   // a character that is no digit of the source radix, or no digit at all
    BIG_RADIX_INVALID_RADIX = 2,   // a radix code outside 0 to 4
    BIG_RADIX_TOO_WIDE = 3,        // the value needs more digits than the width allows
    BIG_RADIX_UNREPRESENTABLE = 4  // a negative value asked for in unsigned decimal
};

// Converts the digits of word from one radix to another into result. A
// width above 0 pads the result with leading zeros (or, for a negative value
// in a power-of-two radix, ones) to that many digits. result is left empty
// on failure.
int big_radix_conversion(const std::string& word, std::string& result, int from_radix, int to_radix,
                         unsigned width);
