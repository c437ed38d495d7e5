// libFuzzer target: the key-file reader on arbitrary bytes, for a device of
// two 256-bit keys, both ids looked for in the one file.
#include "zcpg_framework.h"

#include "messaging.h"
#include "pgm_device.h"

#include "zcpg_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MSG_CAPTURE quiet;
    msg_run_guarded([&] {
        ZCPG_FRAMEWORK& framework = ZCPG_FRAMEWORK::instance();
        framework.reset_state();
        framework.m_key_file_1 = FIO_PATH(zcpg_fuzz_file(data, size, ".key"));
        framework.m_key_id_1 = "key1";
        framework.m_key_id_2 = "key2";
        framework.m_input_type = ZCPG_IN_SOF;
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(std::string("ZT1A")));
        framework.setup_ekp_keys(&element, nullptr);
    });
    return 0;
}
