// Opening a file that is written as it goes, in place (a trace, a log).
#pragma once

#include <cstdio>
#include <string>

// Created or emptied; a FIFO that nobody reads is refused at once (ENXIO)
// rather than waited on, a device or a pipe with a reader is written as
// usual. Null, with errno set, when it cannot be opened. A write past a
// file-size limit then fails rather than ending the program.
FILE* fio_open_output_in_place(const std::string& path);
// The same for a file that lines are appended to (a log, what a simulated
// device received): created when missing, never emptied.
FILE* fio_open_output_appending(const std::string& path);
