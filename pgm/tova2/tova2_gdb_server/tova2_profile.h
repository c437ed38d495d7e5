// Profile capture of the GDB server: when the target program exits, the
// profile it collected (a PC histogram and call-graph arcs, described by a
// descriptor in target memory) is written as a GNU gprof "gmon.out" file.
//
// Descriptor, nine 32-bit words in target byte order: the magic "gmon",
// its word count (at least 9), the histogram's address (0: none), low PC,
// high PC, bytes of program per bin, samples per second, and the start and
// end (exclusive) of the call-graph table: pointers to function nodes
// {next node, function address, first arc}, each with a chain of arcs
// {next arc, return address, count}; pointers and addresses are multiples
// of 4 and every node has an arc.
//
// File (host byte order): "gmon", version 1, 12 zero bytes; with a
// histogram the tag 0, low and high PC, the bin count, the rate, "seconds"
// in 15 bytes, 's', then the 16-bit bins; one record per arc: the tag 1,
// the return address minus 4, the function's address and the count.
#pragma once

#include <cstdint>

class TOVA2DEBUG;

// The file to write at the next profile_write (--write-gmon); null or ""
// for none. False, said on standard error, for a FIFO or a folder: the
// upload would wait for a reader or could not be written (a device such as
// /dev/null is taken).
bool profile_prepare(const char* file_name);

// What the last profile_write of a prepared file came to.
enum class PROFILE_OUTCOME
{
    WRITTEN,        // written, or nothing was due
    FILE_FAILED,    // the file could not be created or written
    UPLOAD_FAILED,  // the descriptor was not valid, the upload failed or was cancelled
};
PROFILE_OUTCOME profile_outcome();

// 0 written (or no file prepared); -1 when the descriptor is not valid (a
// wrong magic, too few words, 0 bytes per bin, a high PC below the low one),
// the file cannot be created, or the upload failed or was cancelled (Ctrl-C,
// tova2::control_c_received): then no file is left. A call-graph walk that
// comes back to a node or arc it has seen fails instead of going round.
int profile_write(TOVA2DEBUG* debug, uint32_t descriptor_address);
