// The verification report: a header, a copy of every message posted while it
// is open, and the closing lines.
#pragma once

#include "sppv_fio_path.h"
#include "sppv_hash.h"

#include <cstdio>

class SPPV_REPORT {
public:
    explicit SPPV_REPORT(SPPV_HASH_SIGNATURE kind);
    ~SPPV_REPORT();
    SPPV_REPORT(const SPPV_REPORT&) = delete;
    SPPV_REPORT& operator=(const SPPV_REPORT&) = delete;

    FILE* get_stream() const;
    // Opens the file at the path with the extension ".rpt" and writes the
    // header; a file that cannot be created is a fatal error.
    bool start_report(const SPPV_FIO_PATH& path);
    void print_header();
    // Posts "Processing ended", closes the file and names it on the console.
    bool finalize_report();

    // Closes the file without the closing lines (a second start_report, and
    // the control's test hook).
    void discard_for_test();

private:
    [[maybe_unused]] SPPV_HASH_SIGNATURE m_hash_signature;
    FILE* m_stream;
    SPPV_FIO_PATH m_report_path;
};
