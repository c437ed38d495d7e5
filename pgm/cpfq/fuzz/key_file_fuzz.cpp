// A key file as the converter window reads it: a conversion setup's keys
// (both keys of a device named, key 2 looked up in the same file), and the
// security dialog's key list of a 256-bit and of a 128-bit device.
#include "cpfq_key_file.h"
#include "cpfq_key_list.h"

#include "pgm_device.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] {
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        CPFQ_SETUP_KEYS keys{"key1", "Key2", path, ""};
        cpfq_setup_ekp_keys(keys, 2, element, nullptr);
        cpfq_set_key_value(std::string(reinterpret_cast<const char*>(data), size), PGM_AES_KEY_1, element);
        for (const unsigned bits : {256u, 128u})
        {
            CPFQ_KEY_LIST list(bits, PGM_AES_KEY_2);
            list.read_key_file(FIO_PATH(path), nullptr);
        }
    });
    return 0;
}
