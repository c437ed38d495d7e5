// Version and product texts, the two banners, and the path and MD5 digest of
// the running program.
#pragma once

#include <string>

std::string sppv_get_version();
std::string sppv_get_full_version();
std::string sppv_get_product_name();
std::string sppv_get_copyright_string();
std::string sppv_get_current_date_and_time();
std::string sppv_get_date_and_time(const long& when);

// Product, version and rights lines straight to standard output.
void sppv_print_banner();
// The banner as information messages, copied into the open report.
void sppv_print_full_banner();
void print_legal_disclaimer();

// Cached once known; empty (and tried again next time) when unknown.
std::string sppv_get_executable_fullpath();
std::string sppv_get_executable_digest();
