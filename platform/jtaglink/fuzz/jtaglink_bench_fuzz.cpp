// libFuzzer target of the bench file's reader: any bytes are read without
// harm into ports, servers and fault codes.
#include "jtaglink_bench.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JTAGLINK_BENCH bench;
    JTAGLINK_BENCH::parse(std::string(reinterpret_cast<const char*>(data), size), bench);
    for (const JTAGLINK_BENCH_SERVER& server : bench.servers)
        bench.server(server.name);
    bench.fault("add_hardware");
    return 0;
}
