// The UART stream of a target, cut into blocks by its own first bytes, through
// the gmon cutter: it must never read or write outside a block.
#include "tova2_gmon_receiver.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string file = "/tmp/gmon_fuzz_" + std::to_string(::getpid()) + ".out";
    TOVA2_GMON_RECEIVER receiver(file);
    const size_t block = 1 + data[0] % 64;
    for (size_t at = 1; at < size; at += block)
    {
        const size_t count = size - at < block ? size - at : block;
        std::vector<char> bytes(data + at, data + at + count);
        if (receiver.receive_gmon_out(bytes.data(), static_cast<int>(count)) < 0)
            break;
    }
    ::unlink(file.c_str());
    return 0;
}
