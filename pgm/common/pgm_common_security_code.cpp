// Access codes and timed codes of PGM_COMMON_SECURITY.
//
// A code is a digest-like function of a code text (labels, the suite
// version, the user text, the program, the key number and a CRC of those),
// made by scrambling the text and folding the result into the code's
// length. It hides a switch from casual users; anyone with this library can
// make codes, so it protects nothing.
#include "pgm_common_export.h"
#include "pgm_common_internal.h"
#include "pgm_common_report.h"

#include "genutil.h"
#include "memtrack.h"
#include "version.h"

#include "pgm_common_scramble_alphabet.h"


static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

constexpr DWORD SIDE_OUTPUT_SIZE = 32;
constexpr DWORD SECONDS_PER_DAY = 86400;
// The code text's CRC: CRC-16/DNP's reflected polynomial, seeded with bits 8
// to 23 of the key number. The timed code's CRC: the reflected CCITT
// polynomial from a fixed seed.
constexpr unsigned short CODE_CRC_POLYNOMIAL = 0xA6BC;
constexpr unsigned short TIMED_CRC_POLYNOMIAL = 0x8408;
constexpr unsigned short TIMED_CRC_SEED = 0x1D0F;
constexpr size_t TIME_FIELD_SIZE = 10;  // "0x" and 8 digits
constexpr size_t DAY_FIELD_SIZE = 4;    // "0x" and 2 digits
constexpr size_t TIMED_CRC_SIZE = 4;

const BYTE* text_bytes(const std::string& text)
{
    return reinterpret_cast<const BYTE*>(text.data());
}

unsigned short text_crc(const std::string& text, unsigned short seed, unsigned short polynomial)
{
    return PGM_COMMON::calculate_crc16(text_bytes(text), 0, DWORD(text.size() * 8), seed, polynomial);
}

std::string version_part(bool build, bool version)
{
    if (!version)
        return "VERSION ANY";
    const unsigned index = ver_get_current_version_index_number();
    std::string part = "VERSION " + ver_get_version() + " ";
    if ((index & 0xFF) != 0)
        part += "SP " + std::to_string(index & 0xFF) + " ";
    return part + "BUILD " + (build ? std::to_string((index >> 8) & 0xFFFF) : std::string("ANY"));
}

std::string code_text(const std::string& string, DWORD key, bool program, bool build, bool version)
{
    std::string text = version_part(build, version);
    text += "\nUSER " + string;
    text += "\nPROGRAM " + (program ? gen_get_module_filename() : std::string("ANY"));
    text += "\nKEY " + PGM_COMMON::convert_dword_to_hex_string(key, 8, true);
    const unsigned short crc = text_crc(text, static_cast<unsigned short>(key >> 8), CODE_CRC_POLYNOMIAL);
    return text + "\nCRC " + PGM_COMMON::convert_dword_to_hex_string(crc, 4, true);
}

// Folds the scrambled text into n bytes: each byte beyond the n-th is
// folded into the bytes from the first on, round and round; a text shorter
// than n is filled from the side output.
std::string fold(std::string bytes, size_t n, const BYTE* side_output)
{
    size_t i = 0;
    while (bytes.size() > n)
    {
        bytes[i] = char(bytes[i] ^ bytes[n]);
        bytes.erase(n, 1);
        i = (i + 1) % n;
    }
    for (size_t next = 0; bytes.size() < n; ++next)
        bytes += char(side_output[next]);
    return bytes;
}

bool read_hex_field(const std::string& field, DWORD& value)
{
    if (field.compare(0, 2, "0x") != 0)
        return false;
    bool ok = false;
    value = PGM_COMMON::convert_string_to_dword(field, false, &ok);
    return ok;
}

std::string now_hex()
{
    return PGM_COMMON::convert_dword_to_hex_string(DWORD(gen_get_seconds()), 8, true);
}

}  // namespace

std::string PGM_COMMON_SECURITY::gen_password(std::string string, DWORD key, DWORD password_length, bool program,
                                              bool build, bool version)
{
    PGM_COMMON_CHECK(string.size() > 0 && password_length >= 4 && password_length <= 32,
                     "string.size() > 0 && password_length >= 4 && password_length <= 32");
    const std::string text = code_text(string, key, program, build, version);
    BYTE side_output[SIDE_OUTPUT_SIZE] = {};
    const std::string scrambled = encode_string_data(text_bytes(text), DWORD(text.size()), side_output);
    const size_t n = (6 * size_t(password_length) + 7) / 8;
    const std::string folded = fold(scrambled, n, side_output);
    return pgm_bits_to_characters(text_bytes(folded), 6 * size_t(password_length), PGM_COMMON_SCRAMBLE_ALPHABET);
}

std::string PGM_COMMON_SECURITY::gen_timing_password(std::string string, BYTE days, DWORD key,
                                                     DWORD password_length, bool program, bool build, bool version)
{
    const std::string password = gen_password(string, key, password_length, program, build, version);
    const std::string plain = now_hex() + password + PGM_COMMON::convert_dword_to_hex_string(days, 2, true);
    const std::string scrambled = encode_string_data(text_bytes(plain), DWORD(plain.size()), nullptr);
    return scrambled +
           PGM_COMMON::convert_dword_to_hex_string(text_crc(scrambled, TIMED_CRC_SEED, TIMED_CRC_POLYNOMIAL), 4,
                                                   false);
}

bool PGM_COMMON_SECURITY::decode_timing_password(std::string code, std::string& password, DWORD& issue_time,
                                                 DWORD& seconds, BYTE& days)
{
    password.clear();
    if (code.size() <= TIMED_CRC_SIZE)
        return false;
    const std::string scrambled = code.substr(0, code.size() - TIMED_CRC_SIZE);
    const std::string crc =
        PGM_COMMON::convert_dword_to_hex_string(text_crc(scrambled, TIMED_CRC_SEED, TIMED_CRC_POLYNOMIAL), 4, false);
    if (code.compare(scrambled.size(), TIMED_CRC_SIZE, crc) != 0)
        return false;
    const std::string plain = decode_string_data_string(scrambled);
    if (plain.size() <= TIME_FIELD_SIZE + DAY_FIELD_SIZE)
        return false;

    DWORD day_count = 0;
    if (!read_hex_field(plain.substr(0, TIME_FIELD_SIZE), issue_time) ||
        !read_hex_field(plain.substr(plain.size() - DAY_FIELD_SIZE), day_count))
        return false;
    days = BYTE(day_count);

    const DWORD now = DWORD(gen_get_seconds());
    bool in_time = false;
    if (issue_time <= now)
    {
        seconds = now - issue_time;
        in_time = QWORD(seconds) <= (QWORD(days) + 1) * SECONDS_PER_DAY;
    }
    else
    {
        seconds = issue_time - now;
        in_time = seconds <= SECONDS_PER_DAY;
    }
    if (!in_time && days != 0)
        return false;
    password = plain.substr(TIME_FIELD_SIZE, plain.size() - TIME_FIELD_SIZE - DAY_FIELD_SIZE);
    return true;
}
