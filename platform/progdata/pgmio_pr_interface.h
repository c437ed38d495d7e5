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
// then 8 (CRC). Integers little-endian.
//
// The partial-reconfiguration raw binary file (process_pr_commands) is the
// stream the PR controller of a running design takes, 16-bit words,
// little-endian: the words 0xA55A and 0x3CC3, then for each run of bytes
// that hold a bit of the mask its start byte (two words, low first), its
// byte count (two words, low first) and its bytes from the region data
// (an odd count padded with 0xFF), then the PR_DONE instruction (0xFBAE,
// four 0, 0x4460, eight 0) that ends the reconfiguration. Readers refuse a wrong magic, a
// broken frame or CRC, a missing or repeated packet and bit counts that
// differ from each other; the refusal is posted with the file's name.
#pragma once

#include "filepaths.h"
#include "pgm_bit_array.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMIO_CCF;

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

    // Reads a partial-masked SRAM object file into the setup for
    // process_pr_commands. The compressed and enhanced-compressed streams
    // are not written here and are refused; smsf, when given, is a mask
    // settings file the file's regions must lie within.
    static bool read_pmsf_file(PGMIO_CCF* ccf, FIO_PATH& input, bool compressed, bool enhanced, bool,
                               FIO_PATH* smsf);
    // Writes the outputs the setup's file options ask for from the image
    // read_pmsf_file loaded: the PR raw binary file at the output path (RBF
    // or raw-binary-variant output), its words as tabular text beside it
    // (TTF output, the .ttf name).
    static bool process_pr_commands(PGMIO_CCF* ccf);

    // (pgmio_hps_data_encryption.cpp) Writes the EBIN file at the setup's
    // output path: the bytes of the binary data file its one element holds
    // (add_sof_file of a .bin or .fbin, the element's device set by the
    // caller) as the encrypted stream of pgmio_files.h ("ZENC" header, AES-CBC)
    // under the element's first key, from its initialisation vector (a fresh
    // one when it has none). Refused, with the fault posted and nothing
    // written: no such element, no complete key, an encryption lock file to
    // use (not read by this version). input names the file in messages.
    static bool process_hps_data_encryption(PGMIO_CCF* ccf, FIO_PATH input);

    // The SRAM object file's bits under a mask settings file of its device
    // (the partial-masked image pgmio_pr_generate_pmsf writes); false with
    // the fault posted.
    static bool masked_image(const FIO_PATH& msf, const FIO_PATH& input, PGMIO_PR_MASK_FILE& out);
    // The PR raw binary stream of a partial-masked image (layout above).
    static std::vector<uint8_t> pr_stream(const PGMIO_PR_MASK_FILE& image);

    // The readers and writer of both kinds (pmsf: with region data).
    static bool read_mask_file(const std::string& path, bool pmsf, PGMIO_PR_MASK_FILE& out);
    static bool parse_mask_file(const uint8_t* bytes, size_t size, bool pmsf, PGMIO_PR_MASK_FILE& out,
                                std::string& error);
    static bool write_mask_file(const std::string& path, bool pmsf, const PGMIO_PR_MASK_FILE& file);
};
