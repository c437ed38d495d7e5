// What every libFuzzer program of the tree shares: the input as a file of
// its own (the readers read files by name) and a guarded run in which an
// internal error is a finding like a crash.
#pragma once

#include "messaging.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zentrel_fuzz {

// The fuzz input written to a file of this process with the given name
// ending (readers choose their format by it); the same file every run.
inline std::string input_file(const uint8_t* data, size_t size, const std::string& ending)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/zentrel_fuzz_" +
                       std::to_string(getpid()) + ending;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

// Runs one reading with its messages captured (a fuzz run would print
// millions). A reading that ends in an internal error is reported with its
// text and aborts, so libFuzzer keeps the input.
template <class BODY>
void guarded(BODY&& body)
{
    MSG_CAPTURE capture;
    if (msg_run_guarded(body))
        return;
    for (const std::string& text : capture.texts(MSG_KIND_INTERNAL_ERROR))
        std::fprintf(stderr, "internal error: %s\n", text.c_str());
    std::fprintf(stderr, "the reading ended in an internal error\n");
    std::abort();
}

// For the readers whose designed answer to a document they refuse is an
// internal error (the XML framework reports a bad document that way): the
// run must end, either way, without a crash or a sanitizer finding.
template <class BODY>
void guarded_refusal_allowed(BODY&& body)
{
    MSG_CAPTURE capture;
    (void)msg_run_guarded(body);
}

}  // namespace zentrel_fuzz
