// The number forms of a session log: lengths and counts (decimal, 32 bits),
// times (decimal or scientific, checked only) and frequencies (a positive
// decimal or scientific value, turned into Hz in 32-bit arithmetic).
#pragma once

#include <cstdint>
#include <string>

// Decimal digits only, at most 4294967295.
bool svf_decimal(const std::string& text, uint32_t* value);
// Digits, at most one "." (not after the "E"), at most one "E", one sign
// directly after the "E"; the first character is a digit or ".".
bool svf_scientific(const std::string& text);
// I[.F][E[+]X] with at least one integer digit; the value in Hz: I without
// an exponent (or with 0), else I * 10^X plus the fraction's first X digits
// (F * 10^(X - digits of F) when it has fewer), all modulo 2^32.
bool svf_frequency(const std::string& text, uint32_t* hz);
