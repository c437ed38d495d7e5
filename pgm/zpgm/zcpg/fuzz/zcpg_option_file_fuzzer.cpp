// libFuzzer target: the conversion option file's reader on arbitrary bytes.
#include "zcpg_framework.h"

#include "messaging.h"
#include "pgmio_ccf.h"

#include "zcpg_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MSG_CAPTURE quiet;
    msg_run_guarded([&] {
        ZCPG_FRAMEWORK& framework = ZCPG_FRAMEWORK::instance();
        // The framework instance outlives each input, so it is reset before this input's path is
        // set.
        framework.reset_state();
        framework.m_option_file = FIO_PATH(zcpg_fuzz_file(data, size, ".txt"));
        PGMIO_FILE_OPTIONS options;
        // Holds the address of options, which is declared first so that it is destroyed last.
        PGMIO_CCF setup(FIO_PATH("out.rbf"), "", &options, 1, 0, false, 10.0, 1.0, false, true);
        framework.parse_option_file(&setup);
    });
    // libFuzzer reserves nonzero results, so refused input also returns 0.
    return 0;
}
