// libFuzzer target: any bytes read as a key file for keys of 128 and 256
// bits. A file that reads is written back and must read again to the same
// map when every key is whole and no name is empty; a crash, a leak, a hang
// or an internal error is a fault.
#include "pfg_key_file_assistant.h"

#include "zentrel_fuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] {
        for (unsigned bits : {128u, 256u})
        {
            PFG_KEY_MAP keys;
            if (!PFG_KEY_FILE_ASSISTANT::parse_key_file(file, bits, keys))
                continue;
            bool round_trip = true;
            for (const auto& [name, key] : keys)
                round_trip = round_trip && !name.empty() && key.size() == bits / 4;
            const std::string written = file + ".keys";
            if (!round_trip || !PFG_KEY_FILE_ASSISTANT::write_key_file(written, keys))
                continue;
            PFG_KEY_MAP again;
            if (!PFG_KEY_FILE_ASSISTANT::parse_key_file(written, bits, again) || again != keys)
                std::abort();
        }
    });
    return 0;
}
