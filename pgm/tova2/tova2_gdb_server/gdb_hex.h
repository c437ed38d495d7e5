// Hexadecimal fields of GDB packets.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads hex digits (either case) at the cursor and moves it on: with
// is_signed a leading '-' negates; at least one digit; with digits > 0
// exactly that many. False leaves the cursor where it was.
bool get_hex(const char*& cursor, uint32_t& value, int digits, bool is_signed);
// Pairs of digits into bytes up to the first non-digit: the count, or 0 on
// an odd digit or when room runs out.
size_t get_hex(const char*& cursor, unsigned char* bytes, size_t room);
int hex_value(char c);
