// Small text helpers of the part verification.
#pragma once

#include <cstdarg>
#include <string>

// printf into a text of whatever length the result needs.
std::string sppv_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string sppv_vformat(const char* format, va_list args);

// In-place changes: upper case, lower case, trailing blanks and tabs removed,
// blanks and tabs replaced by '_'.
void sppv_toupper(std::string& text);
void sppv_tolower(std::string& text);
void sppv_truncate(std::string& text);
void sppv_tofilename(std::string& text);
