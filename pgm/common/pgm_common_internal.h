// Pieces that the library's units share (not exported).
#pragma once

#include "pgm_common_export.h"

#include <algorithm>
#include <string>

#define PGM_COMMON_HIDDEN __attribute__((visibility("hidden")))

// The stream key of kind-1 files: a new array (delete[]) of 16 key bytes.
PGM_COMMON_HIDDEN BYTE* make_key();

// bit_count bits of the bytes, least significant bit first, six to a
// character (a last short run completed with zero bits).
PGM_COMMON_HIDDEN std::string pgm_bits_to_characters(const BYTE* bytes, size_t bit_count,
                                                     const std::string& alphabet);

// The most bytes one input file's content may take once read or unpacked
// (four times the largest flash memory the tools program): a tiny damaged
// file must not make a reader ask for gigabytes.
constexpr unsigned long long PGM_COMMON_MAX_CONTENT_BYTES = 512ull << 20;
// Posts that the file is too large (its content over the limit above).
PGM_COMMON_HIDDEN void pgm_report_too_large(const std::string& filepath);

// The program folder of the debug recorder and the parts list.
PGM_COMMON_HIDDEN std::string pgm_common_program_folder();

// Room for the output of zlib's one-call compression of size bytes. Fifty
// times the input, as the library has always reserved, covers tiny inputs;
// above that zlib's documented bound (which this exceeds for every size)
// keeps large inputs from asking for fifty times their size.
inline size_t pgm_zlib_capacity(size_t size)
{
    return std::min(size * 50, size + size / 1000 + 64);
}
