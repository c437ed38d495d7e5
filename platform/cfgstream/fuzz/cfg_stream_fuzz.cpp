// libFuzzer target: a configuration stream as a device takes it, from any
// bytes, checked whole and in pieces; the two must agree and never read past
// the stream.
#include "cfg_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> stream(data, data + size);
    const uint64_t bits = uint64_t(size) * 8;
    uint64_t whole_checked = 0;
    const CFG_STREAM_FAULT whole = CFG_STREAM::check(stream.data(), bits, bits, 0x020B1EFD, whole_checked);
    uint64_t checked = 0;
    CFG_STREAM_FAULT pieces = CFG_STREAM_INTACT;
    uint64_t have = 0;
    do
    {
        have = have + 777 < bits ? have + 777 : bits;
        pieces = CFG_STREAM::check(stream.data(), bits, have, 0x020B1EFD, checked);
    } while (have < bits && pieces == CFG_STREAM_INTACT);
    if (whole != pieces)
        __builtin_trap();
    CFG_STREAM::design_word(stream.data(), bits);
    return 0;
}
