// Partial reconfiguration files of the converter (PGMIO_PR_INTERFACE): mask
// settings files (.msf), which mark the configuration bits of a design's
// reconfigurable regions, and partial-masked SRAM object files (.pmsf), an
// SRAM object's bits under such a mask; their generation, merging and the
// invariance check of a partial-reconfiguration SRAM object file.
//
// Both kinds use the container framing of pgm_programming_data.h with a
// magic of their own ("MSK" and a zero byte for .msf, "PMS" and a zero
// byte for .pmsf), header word 1, and once each:
//   1   text: the file's creator, zero-terminated
//   2   device name, zero-terminated
//   60  mask: 32-bit bit count (the device's configuration bit count), then
//       the bits (bit order of PGM_BIT_ARRAY); a set bit lies in a region
//       that partial reconfiguration may change
//   61  (.pmsf only) region data: 32-bit bit count (the mask's), then the
//       SRAM object's configuration bits where the mask is set, 0 elsewhere
// then 8 (CRC). Integers little-endian. Readers refuse a wrong magic, a
// broken frame or CRC, a missing or repeated packet and bit counts that
// differ from each other; the refusal is posted with the file's name.
#pragma once

#include "filepaths.h"
#include "pgm_bit_array.h"

#include <string>

// The contents of a mask settings or partial-masked SRAM object file.
struct PGMIO_PR_MASK_FILE
{
    std::string device_name;
    PGM_BIT_ARRAY mask;
    PGM_BIT_ARRAY data;  // .pmsf only
};

class PGMIO_PR_INTERFACE
{
public:
    // Writes the partial-masked SRAM object file of an SRAM object file
    // under a mask settings file of its device.
    static bool pgmio_pr_generate_pmsf(const FIO_PATH& msf, const FIO_PATH& input, const FIO_PATH& output);
    // Merges count files of one kind (92 .msf, 94 .pmsf) of one device: the
    // masks unite; partial-masked files must not share a region's bit.
    static bool merge_pr_files(const FIO_PATH* inputs, const FIO_PATH& output, FIO_EXTENSION_TYPE kind, int count);
    // True when the PR SRAM object file keeps every bit outside the mask as
    // the input has it (files unreadable or of another device: false, with
    // their message).
    static bool pgmio_pr_verify_invariance(const FIO_PATH& msf, const FIO_PATH& input, const FIO_PATH& pr_sof);

    // The readers and writer of both kinds (pmsf: with region data).
    static bool read_mask_file(const std::string& path, bool pmsf, PGMIO_PR_MASK_FILE& out);
    static bool parse_mask_file(const uint8_t* bytes, size_t size, bool pmsf, PGMIO_PR_MASK_FILE& out,
                                std::string& error);
    static bool write_mask_file(const std::string& path, bool pmsf, const PGMIO_PR_MASK_FILE& file);
};
