// Compressed and encrypted configuration streams as the SRAM FPGA takes
// them: byte 0 chooses the device's key (none, 128 or 256 bits of the next
// bytes), byte 1 the size of the pieces the stream arrives in; the rest is
// the stream, for a device of 4096 plain bytes.
#include "sim_packed_stream.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t key_bytes = data[0] % 3 == 0 ? 0 : data[0] % 3 == 1 ? 16 : 32;
    const size_t piece = size_t(data[1] % 61) + 1;
    data += 2;
    size -= 2;
    if (size < key_bytes + SIM_PACKED_STREAM::MAGIC_BYTES)
        return 0;
    const std::vector<uint8_t> key(data, data + key_bytes);
    data += key_bytes;
    size -= key_bytes;
    if (!SIM_PACKED_STREAM::opens(data))
        return 0;
    constexpr uint64_t PLAIN_BYTES = 4096;
    SIM_PACKED_STREAM stream;
    stream.start(data, PLAIN_BYTES);
    const uint64_t bits = uint64_t(size) * 8;
    for (uint64_t at = SIM_PACKED_STREAM::MAGIC_BYTES * 8; at < bits && !stream.header_refused();)
    {
        const uint64_t wanted = stream.total_bits();
        if (at >= wanted)
            break;
        const size_t n = size_t(std::min<uint64_t>({piece, wanted - at, bits - at}));
        stream.take(data, size_t(at), n, at);
        at += n;
    }
    std::vector<uint8_t> image(PLAIN_BYTES);
    std::string error;
    if (stream.header_read())
        stream.unpack(image.data(), key, error);
    return 0;
}
