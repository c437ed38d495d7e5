// pgmfile's fault-injection kinds (pgmfile_fid.cpp).
#pragma once

#include <cstdint>
#include <string>

constexpr int PGMFILE_EXIT_REFUSED = 2;
constexpr int PGMFILE_EXIT_FAILED = 3;

// The fault-injection data file of a device that supports fault injection.
int pgmfile_make_fid(const std::string& device, const std::string& output);
// The seeded sensitivity map of the design in an SRAM object file.
int pgmfile_make_smh(const std::string& sof, uint32_t seed, uint32_t regions, const std::string& key,
                     const std::string& output);
// The .fid of every such device of the database, into the folder.
int pgmfile_fid_files(const std::string& folder);
