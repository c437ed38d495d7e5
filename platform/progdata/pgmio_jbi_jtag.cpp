#include "pgmio_jbi_jtag.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint32_t jbi_get_dword(const uint8_t* buffer)
{
    return uint32_t(buffer[0]) << 24 | uint32_t(buffer[1]) << 16 | uint32_t(buffer[2]) << 8 | buffer[3];
}

void jbi_make_dword(uint8_t* buffer, uint32_t value)
{
    buffer[0] = uint8_t(value >> 24);
    buffer[1] = uint8_t(value >> 16);
    buffer[2] = uint8_t(value >> 8);
    buffer[3] = uint8_t(value);
}

long jbi_atol(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

void jbi_ltoa(char* buffer, long number)
{
    std::snprintf(buffer, 21, "%ld", number);
}

long jbi_strlen(const char* text)
{
    return long(std::strlen(text));
}

int jbi_stricmp(const char* left, const char* right)
{
    for (;; ++left, ++right)
    {
        const int a = std::toupper(static_cast<unsigned char>(*left));
        const int b = std::toupper(static_cast<unsigned char>(*right));
        if (a != b || a == 0)
            return a - b;
    }
}

void jbi_strncpy(char* destination, const char* source, long count)
{
    if (count <= 0)
        return;
    long i = 0;
    for (; i < count - 1 && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

long PGMIO_JBI_JTAG::jbi_uncompress(const uint8_t* in, long in_length, uint8_t* out, long out_length, int version)
{
    (void)version;  // one layout for both versions
    long written = 0;
    long at = 4;
    while (at < in_length && written < out_length)
    {
        const uint8_t control = in[at++];
        const bool literal = control < 0x80;
        const long count = literal ? control + 1 : (control - 0x80) + 2;
        // A run that the input or the output cannot hold whole: the block
        // is not of this coding.
        if (written + count > out_length || at + (literal ? count : 1) > in_length)
            return -1;
        if (literal)
            std::memcpy(out + written, in + at, size_t(count));
        else
            std::memset(out + written, in[at], size_t(count));
        at += literal ? count : 1;
        written += count;
    }
    // Every byte of the block is used and the declared length reached.
    return at == in_length && written == out_length ? written : -1;
}

std::vector<uint8_t> PGMIO_JBI_JTAG::jbi_compress(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(4);
    jbi_make_dword(out.data(), uint32_t(data.size()));
    size_t literal_at = 0;  // index in out of the open literal run's control byte, 0 for none
    for (size_t i = 0; i < data.size();)
    {
        size_t run = 1;
        while (i + run < data.size() && data[i + run] == data[i] && run < 129)
            ++run;
        if (run >= 2)
        {
            out.push_back(uint8_t(0x80 + run - 2));
            out.push_back(data[i]);
            literal_at = 0;
            i += run;
            continue;
        }
        if (literal_at == 0 || out[literal_at] == 0x7F)
        {
            literal_at = out.size();
            out.push_back(0xFF);  // becomes 0 with the first byte
        }
        ++out[literal_at];
        out.push_back(data[i++]);
    }
    return out;
}

std::vector<std::string> PGMIO_JBI_JTAG::action_names(const uint8_t* program, long program_size)
{
    constexpr uint64_t ENTRY_BYTES = 12;
    if (program == nullptr || program_size < long(PGMIO_JBI_V1_HEADER_BYTES) || (jbi_get_dword(program) & 1) == 0)
        return {};
    const uint64_t size = uint64_t(program_size);
    const uint64_t table = jbi_get_dword(program + 4);
    const uint64_t count = jbi_get_dword(program + jbi_header_shift(PGMIO_JBI_N_ACTIONS, 1));
    const uint64_t strings = jbi_get_dword(program + jbi_header_shift(PGMIO_JBI_STRINGS, 1));
    if (table + count * ENTRY_BYTES > size)
        return {};
    std::vector<std::string> names;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t at = strings + jbi_get_dword(program + table + i * ENTRY_BYTES);
        if (at >= size || std::memchr(program + at, 0, size_t(size - at)) == nullptr)
            return {};
        names.emplace_back(reinterpret_cast<const char*>(program + at));
    }
    return names;
}

namespace {

const char ACA_ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_@";

int aca_value(char c)
{
    const char* at = std::strchr(ACA_ALPHABET, c);
    return c != 0 && at != nullptr ? int(at - ACA_ALPHABET) : -1;
}

}  // namespace

std::string PGMIO_JBI_JTAG::aca_encode(const std::vector<uint8_t>& block)
{
    std::string text;
    text.reserve(block.size() * 4 / 3 + 1);
    uint32_t bits = 0;
    unsigned held = 0;
    for (uint8_t byte : block)
    {
        bits |= uint32_t(byte) << held;
        held += 8;
        while (held >= 6)
        {
            text += ACA_ALPHABET[bits & 63];
            bits >>= 6;
            held -= 6;
        }
    }
    if (held > 0)
        text += ACA_ALPHABET[bits & 63];
    return text;
}

bool PGMIO_JBI_JTAG::aca_decode(const std::string& text, std::vector<uint8_t>& block)
{
    block.clear();
    block.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    unsigned held = 0;
    for (char c : text)
    {
        const int value = aca_value(c);
        if (value < 0)
            return false;
        bits |= uint32_t(value) << held;
        held += 6;
        if (held >= 8)
        {
            block.push_back(uint8_t(bits));
            bits >>= 8;
            held -= 8;
        }
    }
    return bits == 0;
}

int PGMIO_JBI_JTAG::jbi_get_note(const uint8_t* program, long program_size, long* offset, const char* key,
                                 char* value, int length)
{
    if (program == nullptr || program_size < long(PGMIO_JBI_V0_HEADER_BYTES) || key == nullptr)
        return 2;
    const unsigned version = jbi_get_dword(program) & 1;
    if (version == 1 && program_size < long(PGMIO_JBI_V1_HEADER_BYTES))
        return 2;
    const uint64_t size = uint64_t(program_size);
    const uint64_t strings = jbi_get_dword(program + jbi_header_shift(PGMIO_JBI_STRINGS, version));
    const uint64_t table = jbi_get_dword(program + jbi_header_shift(PGMIO_JBI_NOTE_TABLE, version));
    const uint64_t count = jbi_get_dword(program + jbi_note_count_offset(version));
    if (count == 0)
        return 4;
    if (table + count * PGMIO_JBI_NOTE_ENTRY_BYTES > size || strings >= size)
        return 2;
    // A text of the string table, or null when it runs out of the image.
    auto text = [&](uint32_t at) -> const char* {
        const uint64_t start = strings + at;
        if (start >= size || std::memchr(program + start, 0, size_t(size - start)) == nullptr)
            return nullptr;
        return reinterpret_cast<const char*>(program + start);
    };
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = program + table + i * PGMIO_JBI_NOTE_ENTRY_BYTES;
        const char* note_key = text(jbi_get_dword(entry));
        const char* note_value = text(jbi_get_dword(entry + 4));
        if (note_key == nullptr || note_value == nullptr)
            return 2;
        if (jbi_stricmp(note_key, key) != 0)
            continue;
        if (value != nullptr)
            jbi_strncpy(value, note_value, length);
        if (offset != nullptr)
            *offset = long(i);
        return 0;
    }
    return 4;
}
