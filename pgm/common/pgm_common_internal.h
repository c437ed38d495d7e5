// Pieces that the library's units share (not exported).
#pragma once

#include "pgm_common_export.h"

#include <algorithm>
#include <string>

#define PGM_COMMON_HIDDEN __attribute__((visibility("hidden")))

// The stream key of kind-1 files: a new array (delete[]) of 16 key bytes.
PGM_COMMON_HIDDEN BYTE* make_key();

// The alphabet in use: the setting PGM_COMMON_SCRAMBLE_ALPHABET when it is
// one, else the built-in alphabet.
PGM_COMMON_HIDDEN std::string pgm_scramble_alphabet();
// bit_count bits of the bytes, least significant bit first, six to a
// character (a last short run completed with zero bits).
PGM_COMMON_HIDDEN std::string pgm_bits_to_characters(const BYTE* bytes, size_t bit_count,
                                                     const std::string& alphabet);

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
