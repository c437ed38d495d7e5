// The peer of the project-file reader and writer: libxml2's xmllint,
// validating a file against the project schema of the source tree.
#pragma once

#include "threads.h"

#include <gtest/gtest.h>

#include <string>

// True when xmllint accepts the file; its complaints go to report.
inline bool xmllint_accepts(const std::string& file, std::string& report)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    const bool accepted = thr_run_process(
        {"xmllint", "--noout", "--nonet", "--schema", ZENTREL_SOURCE_DIR "/h/xsd/pfg.xsd", file}, options, result);
    EXPECT_TRUE(result.started) << result.error_text;
    report = result.error_output;
    return accepted;
}
