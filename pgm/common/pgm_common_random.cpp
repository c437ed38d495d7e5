// Random values, unique information and the worker-thread count of PGM_COMMON.
#include "pgm_common_export.h"
#include "memtrack.h"
#include "pgm_common_report.h"

#include "genutil.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

// The first draw gives the upper 16 bits, the second the lower 16.
DWORD combine_draws(GEN_RAND& generator)
{
    DWORD a = DWORD(generator.get_rand());
    DWORD b = DWORD(generator.get_rand());
    return (a << 16) | (b & 0xFFFF);
}

// A bounds-checked copy into the unique-information input: 0 when the
// bytes fit what is left of it.
int bounded_copy(BYTE* destination, size_t space, const void* source, size_t size)
{
    if (size > space)
        return -1;
    if (size > 0)
        std::copy_n(static_cast<const BYTE*>(source), size, destination);
    return 0;
}

}  // namespace

DWORD PGM_COMMON::get_random_dword(bool reseed)
{
    static GEN_RAND generator(0);
    static bool seeded = false;
    if (!seeded || reseed)
    {
        generator.set_seed(QWORD(gen_get_seconds()));
        generator.get_rand();
        seeded = true;
    }
    return combine_draws(generator);
}

DWORD PGM_COMMON::get_true_random_dword(bool)
{
    DWORD value = 0;
    PGM_COMMON_CHECK(gen_get_os_random(&value, sizeof(value)), "gen_get_os_random(&value, sizeof(value))");
    return value;
}

BYTE* PGM_COMMON::get_unique_info(bool with_time)
{
    DWORD process_id = DWORD(getpid());
    QWORD thread_id = QWORD(gettid());
    std::string mac_addr_str = gen_get_host_id(GEN_HOST_ID_NETWORK_ADAPTER);
    const size_t sha_input_size = 12 + mac_addr_str.size() + (with_time ? 8 : 0);
    std::unique_ptr<BYTE[]> sha_input(new BYTE[sha_input_size]());
    BYTE* input = sha_input.get();
    size_t index = 0;
    PGM_COMMON_CHECK(bounded_copy(input, sha_input_size - index, &process_id, sizeof(process_id)) == 0,
                     "memcpy_s(sha_input, sha_input_size - index, (BYTE *)(&process_id), sizeof(process_id)) == 0");
    index += sizeof(process_id);
    PGM_COMMON_CHECK(bounded_copy(&input[index], sha_input_size - index, &thread_id, sizeof(thread_id)) == 0,
                     "memcpy_s(&sha_input[index], sha_input_size - index, (BYTE *)(&thread_id), sizeof(thread_id)) == 0");
    index += sizeof(thread_id);
    PGM_COMMON_CHECK(
        bounded_copy(&input[index], sha_input_size - index, mac_addr_str.c_str(), mac_addr_str.size()) == 0,
        "memcpy_s(&sha_input[index], sha_input_size - index, mac_addr_str.c_str(), mac_addr_str.size()) == 0");
    index += mac_addr_str.size();
    if (with_time)
    {
        QWORD time = get_nano_time();
        PGM_COMMON_CHECK(bounded_copy(&input[index], sha_input_size - index, &time, sizeof(time)) == 0,
                         "memcpy_s(&sha_input[index], sha_input_size - index, (BYTE *)(&time), sizeof(time)) == 0");
        index += sizeof(time);
    }
    PGM_COMMON_CHECK(index == sha_input_size, "index == sha_input_size");
    return get_block_sha256(input, DWORD(sha_input_size));
}

void PGM_COMMON::get_thread_count(int& thread_count, bool logical_processors)
{
    if (thread_count > 16)
        thread_count = 16;
    else if (thread_count < 1)
    {
        unsigned count = logical_processors ? GEN_MACHINE_INFO::get_logical_cpu_count()
                                            : GEN_MACHINE_INFO::get_core_cpu_count();
        thread_count = count > 0 ? int(count) : 8;
    }
}
