// The command line of tova2-flash-programmer: the values its options set and
// how they become the engine's 36 settings. Compiled into the program (and
// its tests) with the soft-CPU option parser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class TOVA2_PROGRAMMER_ENGINE;

struct TOVA2_FP_OPTIONS
{
    const char* cable = nullptr;
    int device = -1;
    int instance = -1;
    int width = 0;
    uint32_t base = 0xFFFFFFFF;
    uint32_t sidp = 0xFFFFFFFF;
    uint32_t timestamp = 0;
    bool timestamp_given = false;
    uint32_t id = 0;
    bool id_given = false;
    unsigned erase_start = 0;
    unsigned erase_size = 0;
    unsigned read_start = 0;
    unsigned read_size = 0;
    bool read_given_range = false;  // --read-bytes
    const char* read_file = nullptr;
    const char* override_file = nullptr;
    bool keep_nearby = true;
    bool kelso = false;
    bool mmu = false;
    bool host_mode = false;
    bool erase_all = false;
    bool program = false;
    bool verify = false;
    bool go = false;
    bool dual_die = false;
    bool accept_bad_sysid = false;
    bool quiet = false;
    bool debug = false;
    bool help = false;
    bool error = false;
    // The words left after the options, in command-line order.
    std::vector<const char*> files;

    // Hands the 36 settings, in the engine's order, to call (the engine's
    // arguments_parser, or a test that looks at them).
    template <typename CALL>
    auto apply(CALL&& call) const
    {
        constexpr uint32_t NOT_GIVEN = 0xFFFFFFFF;
        return call(cable, read_file, override_file, base, NOT_GIVEN, erase_start, erase_size, read_start,
                    read_size, sidp, timestamp, id, device, instance, width, false, kelso, false, false, false,
                    mmu, host_mode, erase_all, program, verify, keep_nearby, go, dual_die, timestamp_given,
                    id_given, accept_bad_sysid, false, debug, quiet, false, true);
    }
};

// Reads argv into options; each refusal prints its message on standard error
// and sets options.error, and parsing goes on to the end. engine decodes the
// integers and byte ranges.
TOVA2_FP_OPTIONS tova2_fp_parse(int argc, char** argv, const TOVA2_PROGRAMMER_ENGINE& engine);

void tova2_fp_print_usage(std::FILE* stream);
