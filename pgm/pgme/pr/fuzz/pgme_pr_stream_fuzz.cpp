// libFuzzer target: a PR image's bytes as program reads them: the sizes, the
// zero-padded copy, the header tests and the search for PR_DONE
// instructions, which must never read past the copy.
#include "pgme_pr_algorithm.h"

#include "messaging.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MSG_CAPTURE quiet;
    const std::vector<uint8_t> file(data, data + size);
    const uint64_t bits = uint64_t(size) * 8;
    unsigned bytes = 0, words = 0;
    PGME_PR_ALGORITHM::stream_size(bits, bytes, words);
    if (bytes < size || words * 2 < size)
        __builtin_trap();
    const std::vector<unsigned char> stream = PGME_PR_ALGORITHM::padded_stream(file.data(), bits, words);
    const bool enhanced = PGME_PR_ALGORITHM::bitstream_is_enhanced_compressed(stream.data());
    if (PGME_PR_ALGORITHM::enhanced_compressed_bitstream_requires_double_pr(stream.data()) && !enhanced)
        __builtin_trap();
    unsigned pr_done_word = 0;
    bool compressed = false;
    PGME_PR_ALGORITHM::check_bitstream_for_double_pr_cycle(stream.data(), words, pr_done_word, compressed);
    if (pr_done_word >= words && words != 0)
        __builtin_trap();
    quiet.clear();
    return 0;
}
