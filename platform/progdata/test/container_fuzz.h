// The container reader's fuzz entry, shared by the libFuzzer target and
// the corpus test.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
