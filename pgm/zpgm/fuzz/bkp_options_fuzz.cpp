// Key-provisioning options files, as the command line reads them.
#include "zentrel_fuzz.h"
#include "zpgm_framework.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    framework.m_bkp_options_file = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] { framework.process_bkp_options_file(); });
    return 0;
}
