// The engine's own files for the sample board's chain (ZT1A, or another
// FPGA in its place, then ZC2B and ZS3C), the FPGA programmed from a seeded
// design.sof: design.jam and, when asked, design.svf in the folder.
#pragma once

#include <filesystem>
#include <string>

// pgmfile's checksum of the .sof (hexadecimal digits); empty when a file
// could not be made.
// stapl names the STAPL file (a .jbc gets the byte code).
std::string pgme_stapl_write_sample_files(const std::filesystem::path& dir, const std::string& fpga, bool svf,
                                          const std::string& stapl = "design.jam");
