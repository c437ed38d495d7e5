// Records one debug line in the folder given first and ends without
// flushing: the line reaches "programmer.dbg" only when the library is
// unloaded at the program's end.
#include "guarded_settings.h"

#include "settings.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: pgm_debug_unload_probe <folder> <message>\n", stderr);
        return 2;
    }
    pgm_common_test_set_program_folder(argv[1]);
    const PGM_COMMON_INI_STRUCT& recording =
        PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_DEBUG_RECORDING];
    const PGM_COMMON_INI_STRUCT& level =
        PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_INTEGER_DEBUG_LEVEL];
    cfg_set_value(plain_name(recording), timed_value(recording, 0));
    cfg_set_value(plain_name(level), guarded_value(level, "5"));
    cfg_set_value("PGM_ENABLE_PROBE_DEBUG", "on");
    cfg_set_value("PGM_ENABLE_SUB_GROUP_UNLOAD", "on");
    PGM_DEBUG::print_msg("probe", "unload", 5, argv[2]);
    return PGM_DEBUG::PGM_DEBUG_MSG.empty() ? 1 : 0;
}
