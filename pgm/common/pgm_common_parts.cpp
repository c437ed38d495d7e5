// The programmer parts list, the device-information folders and the patch
// log, for PGM_COMMON.
//
// The signature line is a checksum that shows a list was not changed by
// accident or by hand; anyone with this library can sign a list, so it
// proves nothing about who made it.
#include "pgm_common_export.h"
#include "pgm_common_internal.h"
#include "pgm_common_report.h"

#include "filepaths.h"
#include "genutil.h"
#include "memtrack.h"
#include "settings.h"

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_ddb_struct_auto_export.h"

#include <cstring>
#include <memory>

namespace {

constexpr BYTE CHECK_REQUIRED = 0;
constexpr BYTE CHECK_OPTIONAL = 1;
constexpr BYTE PATCH_FILE_MODE = 1;
constexpr DWORD SIGNATURE_LINE_SIZE = 30;
constexpr DWORD SIGNATURE_SIZE = 16;
const char* const SIGNATURE_LABEL = "# Signature: ";
constexpr DWORD SIGNATURE_LABEL_SIZE = 13;
const char* const PARTS_LIST = "pgm_parts.txt";
const char* const PATCHED_PARTS_LIST = "pgm_parts.patch";
const char* const PATCH_LOG = "zentrel_patch_log.txt";
// The 32-bit CRC of the content: the reflected CRC-32 polynomial from a
// seed of our own.
constexpr DWORD SIGNATURE_CRC32_SEED = 0x5A3C96E1;
constexpr DWORD SIGNATURE_CRC32_POLYNOMIAL = 0xEDB88320;
const char* const HACKED_LIST = "current pgm_parts.txt had been hacked";

[[noreturn]] void missing(const std::string& path)
{
    PGM_COMMON_FAIL_FORMAT("%s does not exist", path.c_str());
}

std::string checked(const std::string& path, BYTE check_mode)
{
    if (check_mode > CHECK_OPTIONAL || FIO_FILE_SYSTEM::exists(path))
        return path;
    if (check_mode == CHECK_OPTIONAL)
        return std::string();
    missing(path);
}

std::string devinfo_folder()
{
    return gen_get_device_db_fullpath() + "/programmer/";
}

// The signature that stands in for a real one on a list changed on
// purpose: the setting PGM_PARTS_MARKER_SIGNATURE when it holds 16
// characters, else the built-in one.
std::string marker_signature()
{
    std::string configured = cfg_get_value("PGM_PARTS_MARKER_SIGNATURE");
    return configured.size() == SIGNATURE_SIZE ? configured : std::string("ZENTREL-UNSIGNED");
}

void check_signature(const BYTE* data, DWORD size)
{
    PGM_COMMON_CHECK(size > SIGNATURE_LINE_SIZE, HACKED_LIST);
    const DWORD content_size = size - SIGNATURE_LINE_SIZE;
    const char* line = reinterpret_cast<const char*>(data + content_size);
    PGM_COMMON_CHECK(std::strncmp(line, SIGNATURE_LABEL, SIGNATURE_LABEL_SIZE) == 0, HACKED_LIST);
    const std::string signature(line + SIGNATURE_LABEL_SIZE, SIGNATURE_SIZE);
    if (signature == marker_signature())
        std::fputs("PGM parts had been hacked\n", stdout);
    else
        PGM_COMMON_CHECK(signature == PGM_COMMON::pgm_parts_signature(data, content_size), HACKED_LIST);
    PGM_COMMON_CHECK(data[size - 1] == '\n', HACKED_LIST);
}

BYTE* read_patched_list(const std::string& patch, DWORD& size)
{
    BYTE fail_reason = 0;
    const std::string output_string =
        PGM_COMMON_SECURITY::decode_data_from_file(patch, PGM_COMMON_DATA_FILE_KEYWORD, fail_reason, PATCH_FILE_MODE);
    PGM_COMMON_CHECK(output_string.size() > 0 && fail_reason == 0, "output_string.size() > 0 && fail_reason == 0");
    std::unique_ptr<BYTE[]> data(new BYTE[output_string.size() + 1]());
    std::memcpy(data.get(), output_string.data(), output_string.size());
    size = DWORD(output_string.size());
    return data.release();
}

bool answers(const std::string& line, const std::string& keyword, int index, std::string* value,
             DWORD match_number, DWORD& matches, bool& done)
{
    if (index == -3 || index == -2)
    {
        done = PGM_COMMON::compare_string(line, keyword, index == -3);
        return done;
    }
    const size_t at = line.find(keyword);
    if (index == -1)
    {
        done = at != std::string::npos;
        return !done;
    }
    if (at != size_t(index))
        return false;
    if (!value)
        return done = true;
    if (matches++ != match_number)
        return false;
    *value = line.substr(at + keyword.size());
    return done = true;
}

}  // namespace

std::string PGM_COMMON::pgm_get_bin_pgm_parts(BYTE check_mode, std::string file_name)
{
    return checked(pgm_common_program_folder() + "/" + file_name, check_mode);
}

std::string PGM_COMMON::pgm_get_common_programmer()
{
    const std::string folder = devinfo_folder();
    if (!FIO_FILE_SYSTEM::exists(folder))
        missing(folder);
    return folder;
}

std::string PGM_COMMON::pgm_get_devinfo_prog_pgm_parts(BYTE check_mode)
{
    return checked(pgm_get_common_programmer() + PARTS_LIST, check_mode);
}

std::string PGM_COMMON::pgm_try_get_pgm_parts(bool devinfo_first)
{
    std::string path = devinfo_first ? pgm_get_devinfo_prog_pgm_parts(CHECK_OPTIONAL)
                                     : pgm_get_bin_pgm_parts(CHECK_OPTIONAL, PARTS_LIST);
    if (!path.empty())
        return path;
    return devinfo_first ? pgm_get_bin_pgm_parts(CHECK_REQUIRED, PARTS_LIST)
                         : pgm_get_devinfo_prog_pgm_parts(CHECK_REQUIRED);
}

std::string PGM_COMMON::pgm_get_unshipped_programmer(bool check)
{
    const std::string folder = gen_get_unshipped_data_fullpath() + "/devinfo/programmer/";
    if (check && !FIO_FILE_SYSTEM::exists(folder))
        missing(folder);
    return folder;
}

std::string PGM_COMMON::pgm_parts_signature(const BYTE* content, DWORD size)
{
    const DWORD crc32 = lsb_calculate_crc32(content, 0, size * 8, SIGNATURE_CRC32_SEED, SIGNATURE_CRC32_POLYNOMIAL,
                                            false, true);
    const DWORD half = size / 2;
    const auto low = static_cast<unsigned short>(crc32);
    const auto high = static_cast<unsigned short>(crc32 >> 16);
    const unsigned short first = calculate_sof_crc16(content, half, low, true);
    const unsigned short second = calculate_sof_crc16(content + half, size - half, high, true);
    return stl_sprintf("%08X%04X%04X", crc32, first, second);
}

BYTE* PGM_COMMON::read_pgm_parts(std::string filepath, DWORD& size)
{
    size = 0;
    const std::string patch = pgm_get_bin_pgm_parts(CHECK_OPTIONAL, PATCHED_PARTS_LIST);
    if (!patch.empty())
        return read_patched_list(patch, size);

    std::unique_ptr<BYTE[]> data(pgm_open_input_bin_file(filepath, size));
    if (!PGM_COMMON_INI::get_encrypted_timing_boolean(
            PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_PGMIO_UNCHECKED_PARTS_LIST, false, true, true, nullptr, nullptr))
        check_signature(data.get(), size);
    PGM_COMMON_CHECK(data != nullptr && size > 0, "data != NULL && size > 0");
    return data.release();
}

bool PGM_COMMON::check_patch_log(std::string keyword, QWORD index, bool dot, std::string* value, DWORD match_number)
{
    PGM_COMMON_CHECK(keyword.size(), "keyword.size()");
    const int signed_index = int(index);
    PGM_COMMON_CHECK(signed_index >= -3, "int(index) >= -3");
    PGM_STRING_LIST lines;
    if (!pgm_open_input_file(pgm_common_program_folder() + "/" + PATCH_LOG, lines, 0, false, false) || lines.empty())
        return false;
    if (dot)
        keyword = "." + keyword;
    bool answer = false;
    bool done = false;
    DWORD matches = 0;
    for (size_t i = 0; i < lines.size() && !done; ++i)
        answer = answers(lines[i], keyword, signed_index, value, match_number, matches, done);
    return answer;
}
