// The data scrambler of PGM_COMMON_SECURITY: bytes to a text of alphabet
// characters and back, and scrambled data files.
//
// The alphabet is a setting whose default is the built-in alphabet that the
// system's stored texts are made with, so a site may choose its own without
// losing what it already has: unscrambling tries the chosen alphabet first
// and then the built-in one. A wrong alphabet yields no text at all, since
// the length field and the zlib stream's own check must both fit.
#include "pgm_common_export.h"
#include "pgm_common_internal.h"
#include "filepaths.h"
#include "pgm_common_report.h"

#include "deflatewrap.h"
#include "filepaths.h"
#include "memtrack.h"
#include "sealstream.h"
#include "settings.h"
#include "templates.h"

#include "pgm_common_scramble_alphabet.h"

#include <array>
#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

constexpr DWORD SIDE_OUTPUT_SIZE = 32;
constexpr size_t LINE_SIZE = 128;
constexpr size_t KEYWORD_MAX = 16;
constexpr BYTE MODE_KEYED = 1;
constexpr BYTE MODE_SEALED = 2;
constexpr unsigned KEY_LENGTH = 16;

// Deflate expands at most about 1032 to 1: a length field beyond that for
// the stream that follows is no scrambled text, whatever memory it asks for.
constexpr QWORD MOST_INFLATION = 1040;

// Fillers of the side output: non-zero, different per position.
BYTE zero_byte_filler(DWORD position)
{
    return BYTE((position * 37 + 11) % 255 + 1);
}

BYTE short_stream_filler(DWORD position)
{
    return BYTE((position * 53 + 97) % 255 + 1);
}

void fill_side_output(BYTE* side_output, const BYTE* compressed, DWORD compressed_size)
{
    for (DWORD i = 0; i < SIDE_OUTPUT_SIZE && i < compressed_size; ++i)
        side_output[i] = compressed[i] != 0 ? compressed[i] : zero_byte_filler(i);
    for (DWORD i = 0; i < SIDE_OUTPUT_SIZE; ++i)
        if (side_output[i] == 0)
            side_output[i] = short_stream_filler(i);
}

// Reads the file's lines for the scrambled-file layout check: every line 1
// to 128 characters, all of one length, or a first line of 128, more of
// 128 and one shorter last line.
std::string join_layout_lines(const PGM_STRING_LIST& lines, BYTE& fail_reason)
{
    std::string text;
    size_t first_size = 0;
    bool differed = false;
    bool after_differing = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        if (line.empty() || line.size() > LINE_SIZE)
        {
            text.clear();
            break;
        }
        if (i == 0)
            first_size = line.size();
        else if (differed)
            after_differing = true;
        else if (line.size() != first_size)
            differed = true;
        text += line;
    }
    if (text.empty() || after_differing || (differed && first_size != LINE_SIZE))
    {
        fail_reason = 1;
        return std::string();
    }
    return text;
}

std::string file_layout(const std::string& string, const std::string& keyword)
{
    std::string output = keyword;
    size_t piece = LINE_SIZE - keyword.size();
    size_t at = 0;
    while (string.size() - at > piece)
    {
        output += string.substr(at, piece) + "\n";
        at += piece;
        piece = LINE_SIZE;
    }
    return output + string.substr(at);
}

bool write_sealed(const std::string& text, const std::string& file)
{
    SEAL_OSTREAM output(SEAL_OFSTREAM::PRODUCT_DOCUMENTS, {}, {}, true);
    if (!output.open(file.c_str()))
        return false;
    output << text;
    output.close();
    return !output.fail();
}

bool write_keyed(const std::string& text, const std::string& file)
{
    std::unique_ptr<BYTE[]> key(make_key());
    PGM_COMMON_CHECK(key != nullptr, "key != NULL");
    ZTL_ZOFSTREAM output(file.c_str(), std::ios::out, true, key.get(), KEY_LENGTH);
    key.reset();
    output << text;
    output.close(false);
    return output.last_error() == 0;
}

bool write_plain(const std::string& text, const std::string& file)
{
    FIO_REPLACING_FILE output(file);
    return output.write(text) && output.commit();
}

std::string scramble(const BYTE* data, DWORD size, BYTE* side_output, const std::string& alphabet)
{
    PGM_COMMON_CHECK(data != nullptr && size != 0, "original_data != NULL && original_data_size != 0");
    unsigned long compressed_size = pgm_zlib_capacity(size);
    std::unique_ptr<BYTE[]> buffer(new BYTE[compressed_size + 4]());
    if (zlib_compress(buffer.get() + 4, &compressed_size, data, size) != ZLIB_OK)
        return std::string();
    if (side_output)
        fill_side_output(side_output, buffer.get() + 4, DWORD(compressed_size));
    for (int i = 0; i < 4; ++i)
        buffer[i] = BYTE(size >> (8 * i));
    return pgm_bits_to_characters(buffer.get(), (size_t(compressed_size) + 4) * 8, alphabet);
}

BYTE* unscramble(const std::string& string, QWORD& length, std::string* data, const std::string& alphabet)
{
    length = 0;
    std::array<int, 256> values;
    values.fill(-1);
    for (int v = 0; v < 64; ++v)
        values[static_cast<unsigned char>(alphabet[size_t(v)])] = v;

    const size_t packed_size = (string.size() * 6 + 7) / 8;
    if (packed_size <= 4)
        return nullptr;
    std::unique_ptr<BYTE[]> packed(new BYTE[packed_size]());
    size_t bit = 0;
    for (char c : string)
    {
        int value = values[static_cast<unsigned char>(c)];
        if (value < 0)
            return nullptr;
        for (int b = 0; b < 6; ++b, ++bit)
            if ((value >> b) & 1)
                packed[bit / 8] |= BYTE(1u << (bit % 8));
    }
    const DWORD expected = DWORD(packed[0]) | DWORD(packed[1]) << 8 | DWORD(packed[2]) << 16 | DWORD(packed[3]) << 24;
    if (expected == 0 || expected > QWORD(packed_size - 4) * MOST_INFLATION + 64)
        return nullptr;
    std::unique_ptr<BYTE[]> result(new BYTE[size_t(expected) + 1]());
    unsigned long got = expected;
    if (zlib_uncompress(result.get(), &got, packed.get() + 4, packed_size - 4) != ZLIB_OK || got != expected)
        return nullptr;
    length = expected;
    if (data)
        data->assign(reinterpret_cast<const char*>(result.get()), expected);
    return result.release();
}

}  // namespace

std::string pgm_bits_to_characters(const BYTE* bytes, size_t bit_count, const std::string& alphabet)
{
    std::string text;
    text.reserve((bit_count + 5) / 6);
    BYTE value = 0;
    for (size_t k = 0; k < bit_count; ++k)
    {
        if ((bytes[k / 8] >> (k % 8)) & 1)
            value |= BYTE(1u << (k % 6));
        if (k % 6 == 5 || k + 1 == bit_count)
        {
            text += alphabet[value];
            value = 0;
        }
    }
    return text;
}

char PGM_COMMON_SECURITY::encode_char(BYTE value)
{
    PGM_COMMON_CHECK(value < 64, "Invalid CHAR encoding");
    return PGM_COMMON_SCRAMBLE_ALPHABET[value];
}

std::string PGM_COMMON_SECURITY::encode_string_data(const BYTE* original_data, DWORD original_data_size,
                                                    BYTE* side_output)
{
    return scramble(original_data, original_data_size, side_output, PGM_COMMON_SCRAMBLE_ALPHABET);
}

BYTE* PGM_COMMON_SECURITY::decode_string_data(std::string string, QWORD& length, std::string* data)
{
    return unscramble(string, length, data, PGM_COMMON_SCRAMBLE_ALPHABET);
}

std::string PGM_COMMON_SECURITY::decode_string_data_string(std::string string)
{
    QWORD length = 0;
    std::string data;
    std::unique_ptr<BYTE[]> result(decode_string_data(string, length, &data));
    return result && length != 0 && length == data.size() ? data : std::string();
}

std::string PGM_COMMON_SECURITY::decode_data_from_file(std::string file, std::string keyword, BYTE& fail_reason,
                                                       BYTE decrypt)
{
    PGM_COMMON_CHECK(keyword.size() <= KEYWORD_MAX, "keyword.size() <= 16");
    PGM_COMMON_CHECK(FIO_FILE_SYSTEM::exists(file), "FIO_FILE_SYSTEM::exists(file)");
    PGM_STRING_LIST input;
    // An empty file or damaged compressed data is a damaged input: no text.
    fail_reason = 1;
    if (!PGM_COMMON::pgm_open_input_file(file, input, decrypt, false, true))
        return std::string();
    fail_reason = 0;
    std::string text = join_layout_lines(input, fail_reason);
    if (fail_reason != 0)
        return std::string();
    if (text.size() <= keyword.size())
    {
        fail_reason = 2;
        return std::string();
    }
    if (!keyword.empty())
    {
        if (text.find(keyword) != 0)
        {
            fail_reason = 3;
            return std::string();
        }
        text.erase(0, keyword.size());
    }
    std::string content = decode_string_data_string(text);
    if (content.empty())
        fail_reason = 4;
    return content;
}

std::string PGM_COMMON_SECURITY::encode_text_file(std::string file)
{
    DWORD data_size = 0;
    std::unique_ptr<BYTE[]> input_data(PGM_COMMON::pgm_open_input_bin_file(file, data_size));
    PGM_COMMON_CHECK(input_data != nullptr && data_size > 0, "input_data != NULL && data_size > 0");
    return encode_string_data(input_data.get(), data_size, nullptr);
}

bool PGM_COMMON_SECURITY::write_encode_data_to_file(std::string string, std::string keyword, std::string file,
                                                    BYTE mode)
{
    PGM_COMMON_CHECK(keyword.size() <= KEYWORD_MAX, "keyword.size() <= 16");
    const std::string text = file_layout(string, keyword);
    if (mode == MODE_SEALED)
        return write_sealed(text, file);
    if (mode == MODE_KEYED)
        return write_keyed(text, file);
    return write_plain(text, file);
}
