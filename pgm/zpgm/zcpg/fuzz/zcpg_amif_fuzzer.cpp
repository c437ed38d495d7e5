// libFuzzer target: the memory-content updater's AMIF reader and its SRAM
// object file reader on arbitrary bytes (the memory is fixed: 4 words of 4
// bits, so a well-formed AMIF reaches its data section).
#include "zcpg_update_file.h"

#include "messaging.h"

#include "zcpg_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MSG_CAPTURE quiet;
    msg_run_guarded([&] {
        ZCPG_UPDATE_FILE amif;
        amif.m_mif_word_size = 4;
        amif.m_mif_n_words = 4;
        amif.m_mif_data_words.assign(4, 0x5);
        amif.m_amif_path = FIO_PATH(zcpg_fuzz_file(data, size, ".amif"));
        amif.read_amif_file();

        ZCPG_UPDATE_FILE sof;
        sof.m_input_path = FIO_PATH(zcpg_fuzz_file(data, size, ".sof"));
        sof.read_sof_file();
    });
    return 0;
}
