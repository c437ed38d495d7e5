// pgmfile's fault-injection kinds (pgmfile_fid.cpp).
#pragma once

#include "fidassist.h"

#include <cstdint>
#include <string>
#include <vector>

class PGM_DEVICE;

constexpr int PGMFILE_EXIT_REFUSED = 2;
constexpr int PGMFILE_EXIT_FAILED = 3;

// Writes the bytes to the file; false, with the reason on standard error,
// when it can't.
bool pgmfile_write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The raw bytes of an --input file (a regular file, at most as large as a
// programming file may be); false, with the reason on standard error, when
// it can't be read.
bool pgmfile_read_input(const std::string& path, std::vector<uint8_t>& bytes);

// The fault-injection data file of a device that supports fault injection.
int pgmfile_make_fid(const std::string& device, const std::string& output);
// The seeded sensitivity map of the design in an SRAM object file.
int pgmfile_make_smh(const std::string& sof, uint32_t seed, uint32_t regions, const std::string& key,
                     const std::string& output);
// The .fid of every such device of the database, into the folder.
int pgmfile_fid_files(const std::string& folder);

// The error-detection geometry this tool gives a device that supports fault
// injection (the .fid it writes); false with the reason for any other.
struct PGMFILE_FID_GEOMETRY
{
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1;
    FIDQ_FID_TYPE2 type2;
};
bool pgmfile_fid_geometry(const PGM_DEVICE& device, PGMFILE_FID_GEOMETRY& g, std::string& error);
