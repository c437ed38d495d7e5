// The summary of a programming file that the command lines' information
// runs print: seven "%20s: " lines on standard output.
#pragma once

#include "pgm_chain_element.h"

#include <string>

void pgm_print_file_summary(const PGM_CHAIN_ELEMENT& element, const std::string& path);
