// libFuzzer target: a pin trace or debug trace from any bytes. The first
// byte picks the options and the start state. Interpreting a trace never
// ends in an internal error, whatever the file holds (only an unreachable
// move in a debug trace may); nothing reads or writes out of bounds or
// leaks, and the bits read back from a debug trace have the promised size.
#include "messaging.h"
#include "pgmd_jtag_extractor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::freopen("/dev/null", "w", stdout);
        char pattern[] = "/tmp/pgmd_jtag_fuzz_XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string trace = folder + "/trace.txt";
    FILE* file = std::fopen(trace.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static const char* const options[] = {"", "debug", "armcs-dp", "ctdo", "no_warning", "debug armcs-dp ctdo"};
    const unsigned pick = size ? data[0] : 0;
    MSG_CAPTURE capture;
    PGMD_JTAG_EXTRACTOR extractor;
    if (!msg_run_guarded([&] {
            extractor.extract_jtag_info(trace, JTAG_STATE_NAME[pick % PGMD_MAX_STATE], options[(pick / 16) % 6]);
        }))
        std::abort();

    uint8_t* tms = nullptr;
    uint8_t* tdi = nullptr;
    uint32_t count = 0;
    msg_run_guarded([&] { count = extractor.extract_raw_jtag(trace, &tms, &tdi); });
    std::unique_ptr<uint8_t[]> tms_owner(tms), tdi_owner(tdi);
    if ((count == 0) != (tms == nullptr) || (count == 0) != (tdi == nullptr))
        std::abort();
    if (count > 0 && (tms[(count - 1) / 8] >> ((count - 1) % 8)) > 1)
        std::abort();  // bits above the last cycle must be 0
    return 0;
}
