#include "pgmfile_zek.h"

#include "bitasm.h"
#include "pgmfile_fid.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool hex_key(const std::string& text, std::vector<uint8_t>& key)
{
    if (text.size() != BITASM_MGR::ZEK_KEY_BYTES * 2)
        return false;
    key.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        unsigned byte = 0;
        if (std::sscanf(text.c_str() + i, "%2x", &byte) != 1 || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        key.push_back(uint8_t(byte));
    }
    return true;
}

}  // namespace

int pgmfile_make_zek(const std::string& key_hex, const std::string& password_file, const std::string& output)
{
    std::vector<uint8_t> key;
    if (!hex_key(key_hex, key))
    {
        std::fprintf(stderr, "pgmfile: the key is %zu hexadecimal digits\n", BITASM_MGR::ZEK_KEY_BYTES * 2);
        return PGMFILE_EXIT_REFUSED;
    }
    std::string pass_phrase;
    if (!BITASM_MGR::read_pass_phrase(password_file, pass_phrase))
    {
        std::fprintf(stderr, "pgmfile: no pass phrase in %s\n", password_file.c_str());
        return PGMFILE_EXIT_REFUSED;
    }
    const std::string error = BITASM_MGR::write_zek_file(output, key.data(), key.size(), pass_phrase);
    std::fill(pass_phrase.begin(), pass_phrase.end(), '\0');
    std::fill(key.begin(), key.end(), 0);
    if (!error.empty())
    {
        std::fprintf(stderr, "pgmfile: %s\n", error.c_str());
        return PGMFILE_EXIT_FAILED;
    }
    return 0;
}
