// pgmfile's helper images (pgmfile_helper_images.cpp).
#pragma once

#include <string>

// pgmfile's own "make" (argc and argv as main has them).
using PGMFILE_MAKE = int (*)(int argc, char** argv);

// The helper images of the sample boards' devices, named as
// PGM_CHAIN_ELEMENT::get_helper_filename names them, into the folder; 0, or
// the exit status of the first image that failed.
int pgmfile_helper_images(const std::string& folder, PGMFILE_MAKE make);
