// libFuzzer target of the login's word-form settings: any text either reads
// as a printable text of the asked length, which encodes back to words that
// read the same, or is refused.
#include "fidq_login_lock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string setting(reinterpret_cast<const char*>(data), size);
    for (size_t length : {13u, 15u, 30u})
    {
        std::string text;
        if (!FIDQ_LOGIN_LOCK::decode_words(setting, length, text))
            continue;
        std::string words;
        for (uint32_t word : FIDQ_LOGIN_LOCK::encode_words(text))
            words += std::to_string(word) + ",";
        std::string again;
        if (!FIDQ_LOGIN_LOCK::decode_words(words, length, again) || again != text)
            std::abort();
    }
    return 0;
}
