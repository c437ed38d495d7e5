// libFuzzer target: a template file from any bytes, converted by the DUT,
// loader-design and table drivers. A template may end in an internal error
// (an unknown key, a broken "^^" run) but never read or write out of
// bounds, loop for ever or leave an unreadable file reported as written.
#include "messaging.h"
#include "pgmd_pltv_generator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/pgmd_template_fuzz_XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string source = folder + "/template.txt";
    const std::string target = folder + "/out.txt";
    FILE* file = fopen(source.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    MSG_CAPTURE capture;
    PGMD_PLTV_GENERATOR generator;
    // The first byte picks the driver, so every resolver sees every input.
    const unsigned driver = size ? data[0] % 4 : 0;
    msg_run_guarded([&] {
        switch (driver)
        {
        case 0:
            generator.copy_and_convert_file(source, target, "OMBVD520Y4", size % 2 == 0);
            break;
        case 1:
            generator.copy_and_convert_pfl_file(source, target, "pfl_f1_at1_cfi1_HLCVD410X2_at0_ps", "HLCVD410X2",
                                                "Passive Serial", "cfi1", 0, 0, 1);
            break;
        case 2:
            generator.copy_and_convert_pof_cdf_file(source, target, "/d/", "a.sof", "/d/b.pof", "CFI_512MB");
            break;
        default:
            generator.copy_and_convert_pfl_pof_cof_file(source, target, "DRVVD630Z6", "/p/a.sof", "/p/b.sof");
            break;
        }
    });
    unlink(target.c_str());
    return 0;
}
