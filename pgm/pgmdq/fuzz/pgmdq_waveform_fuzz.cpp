// libFuzzer target: the waveform viewer's file checks from any bytes. A
// file either fails one of its checks (an internal error, caught here) or
// gives exactly as many 5-byte samples as its depth field says, never a
// read beyond the bytes.
#include "messaging.h"
#include "pgmdq_debug_waveform_viewer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    MSG_CAPTURE capture;
    msg_run_guarded([&] {
        const std::vector<std::vector<uint8_t>> samples = pgmdq_waveform_samples(bytes);
        if (size != 12 + 5 * samples.size())
            std::abort();
        for (const std::vector<uint8_t>& sample : samples)
            if (sample.size() != 5)
                std::abort();
    });
    return 0;
}
