// libFuzzer target: any bytes read as an option file of zentrel_pfg by a
// fresh framework object. Every setting it keeps is one a check-list entry
// stands for, and a file that reads as a whole keeps no parameter twice; a
// crash, a leak, a hang or an internal error is a fault.
#include "pfg_cmd.h"

#include "zentrel_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    const std::string file = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] {
        PFG_CMD_FRAMEWORK framework;
        framework.parse_option_file(FIO_PATH(file));
        std::set<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM> kept;
        for (const PFG_CMD_OPTION_ENTRY& entry : framework.m_options)
            for (const PFG_PARAM_PAIR& pair : entry.second)
                if (!kept.insert(pair.first).second || framework.m_option_check_list.count(pair.first) == 0)
                    std::abort();
    });
    return 0;
}
