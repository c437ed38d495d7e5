// libFuzzer target: the files the board-test flows read back from outside
// programs, from any bytes: the power-control unit's captured report, read
// through the generator's line reader and judged as either request, and a
// raw configuration file read with an extra count. Neither may read out of
// bounds or give a buffer of another size than the file's and the extra's.
#include "messaging.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_manager.h"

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
        char pattern[] = "/tmp/pgmd_power_report_fuzz_XXXXXX";
        const std::string made = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", made.c_str(), 1);  // the manager writes setting 94 there
        return made;
    }();
    const std::string report = folder + "/debug.txt";
    FILE* file = fopen(report.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    MSG_CAPTURE capture;
    static PGMD_PLTV_ENGINE engine;
    PGMD_PLTV_GENERATOR generator;
    msg_run_guarded([&] {
        const unsigned count = generator.get_file_line(report);
        if (count > 0)
        {
            std::unique_ptr<std::string[]> lines(generator.get_file_data(report, count));
            engine.double_confirm_powercntl_vantor(true, lines.get(), count);
            engine.double_confirm_powercntl_vantor(false, lines.get(), count);
        }
    });
    // The raw-file reader prints its extra count; keep the output quiet.
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    static PGMD_PLTV_MANAGER* manager = new PGMD_PLTV_MANAGER;
    const unsigned extra = size ? data[0] : 0;
    unsigned read = 0;
    std::unique_ptr<uint8_t[]> bytes(manager->read_rbf(report, read, extra));
    if (!bytes || read != size + extra)
        abort();
    for (unsigned k = unsigned(size); k < read; ++k)
        if (bytes[k] != 0xFF)
            abort();
    return 0;
}
