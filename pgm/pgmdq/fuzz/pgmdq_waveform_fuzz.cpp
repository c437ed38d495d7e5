// libFuzzer target: the waveform viewer's file checks from any bytes. A
// file either fails one of its checks (a refusal, never an internal error)
// or gives exactly as many 5-byte samples as its depth field says, never a
// read beyond the bytes.
#include "messaging.h"
#include "pgmdq_debug_waveform_viewer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    MSG_CAPTURE capture;
    std::vector<std::vector<uint8_t>> samples;
    std::string fault;
    if (!msg_run_guarded([&] {
            if (!pgmdq_waveform_samples(bytes, samples, fault))
                return;
            if (size != 12 + 5 * samples.size())
                std::abort();
            for (const std::vector<uint8_t>& sample : samples)
                if (sample.size() != 5)
                    std::abort();
        }))
        std::abort();
    return 0;
}
