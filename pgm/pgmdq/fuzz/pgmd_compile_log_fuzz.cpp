// libFuzzer target: a compile log of the scripting shell, from any bytes,
// judged by the generator's compile-error check, which must find the error
// line exactly when one of the log's lines is that line, however long the
// lines before it.
#include "messaging.h"
#include "pgmd_pltv_generator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string log = [] {
        char pattern[] = "/tmp/pgmd_compile_log_fuzz_XXXXXX";
        return std::string(mkdtemp(pattern)) + "/log.debug.txt";
    }();
    FILE* file = fopen(log.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    const std::string text(reinterpret_cast<const char*>(data), size);
    bool expected = false;
    for (size_t start = 0; start <= text.size() && !expected;)
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        expected = line == "PGMD error in compiling";
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    PGMD_PLTV_GENERATOR generator;
    if (generator.check_error(log) != expected)
        abort();
    return 0;
}
