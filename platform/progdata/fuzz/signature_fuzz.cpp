// Signature sections: a section that reads gives back its own bytes field by
// field; a refused one says why; bytes whose end is no section that verifies
// are left as they were. The same bytes as a key file: signing with it
// either makes a section that verifies with the same file, or says why
// without a section.
#include "pgmio_signature.h"
#include "zentrel_fuzz.h"

#include <cstring>
#include <string>

namespace {

void put_le(std::vector<uint8_t>& out, uint32_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> rebuilt(const PGMIO_SIGNATURE_SECTION& section)
{
    std::vector<uint8_t> out = {'Z', 'S', 'I', 'G'};
    put_le(out, PGMIO_SIGNATURE_VERSION, 2);
    put_le(out, section.algorithm, 2);
    put_le(out, uint32_t(section.signature.size()), 4);
    out.insert(out.end(), section.key_hash.begin(), section.key_hash.end());
    out.insert(out.end(), section.signature.begin(), section.signature.end());
    put_le(out, uint32_t(out.size() + PGMIO_SIGNATURE_TRAILER_BYTES), 4);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGMIO_SIGNATURE_SECTION section;
        std::string error;
        if (pgmio_read_signature_section(data, size, section, error))
        {
            if (rebuilt(section) != std::vector<uint8_t>(data, data + size))
                __builtin_trap();
        }
        else if (error.empty())
            __builtin_trap();
        std::vector<uint8_t> bytes(data, data + size);
        error.clear();
        if (pgmio_check_and_strip_signature(bytes, "/nonexistent/key.pem", error) || error.empty() ||
            bytes != std::vector<uint8_t>(data, data + size))
            __builtin_trap();

        const std::string key_file = zentrel_fuzz::input_file(data, size, ".pem");
        const std::vector<uint8_t> signed_data = {'d', 'a', 't', 'a'};
        std::vector<uint8_t> made;
        error.clear();
        if (pgmio_sign_configuration(signed_data, key_file, made, error))
        {
            if (!pgmio_verify_configuration(signed_data, made, key_file, error))
                __builtin_trap();
        }
        else if (error.empty() || !made.empty())
            __builtin_trap();
    });
    return 0;
}
