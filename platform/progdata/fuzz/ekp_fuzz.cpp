// Key-programming files (.ekp): the container reader as that kind; what it
// reads writes out to a file that reads back to the same key, fuse bits,
// device type and TCK frequency.
#include "progdata.h"
#include "zentrel_fuzz.h"

#include <cstring>

namespace {

bool same_bits(const uint8_t* a, const uint8_t* b, unsigned bits)
{
    return bits == 0 || (a != nullptr && b != nullptr && std::memcmp(a, b, (bits + 7) / 8) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGMIO_BITFIELD out;
        std::string error;
        if (!PGMIO_CONTAINER::parse(data, size, PGMIO_FILE_EKP, out, error))
            return;
        const std::vector<uint8_t> again = PGMIO_CONTAINER::build(out);
        PGMIO_BITFIELD back;
        if (!PGMIO_CONTAINER::parse(again.data(), again.size(), PGMIO_FILE_EKP, back, error) ||
            back.get_n_key_bits() != out.get_n_key_bits() || back.get_n_fuse_bits() != out.get_n_fuse_bits() ||
            back.get_jam_device_type() != out.get_jam_device_type() || back.get_tck_freq() != out.get_tck_freq() ||
            !same_bits(back.get_key_data_base_address(), out.get_key_data_base_address(), out.get_n_key_bits()) ||
            !same_bits(back.get_fuse_data_base_address(), out.get_fuse_data_base_address(), out.get_n_fuse_bits()))
            __builtin_trap();
    });
    return 0;
}
