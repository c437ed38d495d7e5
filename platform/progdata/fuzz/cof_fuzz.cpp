// Conversion setup files read into a setup, then written back.
#include "pgmio_ccf.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".cof");
    zentrel_fuzz::guarded([&] {
        PGMIO_FILE_OPTIONS options;
        PGMIO_CPF_ADVANCED_OPTIONS advanced;
        PGMIO_CCF setup(FIO_PATH(""), "", &options, 1, 0, false, 10.0, 1.0, false, true);
        // setup gets pointers to options and advanced, so both are declared before it and outlive
        // it.
        setup.set_cpf_advanced_options(&advanced);
        // A refused file ends the run here; only a setup that was read is written back.
        if (PGMIO_CCF::read_cof(FIO_PATH(path), &setup, nullptr, false))
            setup.write_cof(FIO_PATH(path + ".out"));
    });
    return 0;
}
