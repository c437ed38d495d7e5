// Version numbers and clocks of PGM_COMMON.
#include "pgm_common_export.h"
#include "memtrack.h"
#include "pgm_common_report.h"

#include "genutil.h"
#include "version.h"

// Packs version numbers into one DWORD, turns that DWORD back into text, and reads the clock in
// four units. A version text goes through pack_version, which splits it at the dots and checks
// each part before shifting it into place. The full version adds service pack and build number in
// the low 16 bits, which pack_version leaves at zero. The string functions undo the same layout,
// so the shifts must change on both sides together.
static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

// Condition texts of one version-text parser; the suite's own version text
// names its parts year, release and update.
struct VERSION_TEXTS
{
    const char* empty;
    const char* no_dot;
    const char* major_prefix;
    const char* minor_prefix;
    const char* update_prefix;
};

const VERSION_TEXTS VERSION_STRING_TEXTS = {
    "version_string.size() != 0",
    "index < version_string.size()",
    "major.size() != 0 && major.find(\"0x\") != 0 && major.find(\"b\") != 0",
    "minor.size() != 0 && minor.find(\"0x\") != 0 && minor.find(\"b\") != 0",
    "update.find(\"0x\") != 0 && update.find(\"b\") != 0",
};

const VERSION_TEXTS SUITE_VERSION_TEXTS = {
    "ver_string.size() != 0",
    "index < ver_string.size()",
    "year.size() != 0 && year.find(\"0x\") != 0 && year.find(\"b\") != 0",
    "release.size() != 0 && release.find(\"0x\") != 0 && release.find(\"b\") != 0",
    "update.find(\"0x\") != 0 && update.find(\"b\") != 0",
};

// find gives 0 only for a match at the very start, so a 0x or b further in is not refused here.
bool has_no_radix_prefix(const std::string& number)
{
    return number.find("0x") != 0 && number.find('b') != 0;
}

// limit is exclusive and must fit the bit field the caller shifts into: 256 for eight bits, 16 for
// four.
DWORD read_number(const std::string& number, DWORD limit, const char* limit_condition)
{
    DWORD temp = PGM_COMMON::convert_string_to_dword(number, false, nullptr, nullptr, false);
    PGM_COMMON_CHECK(temp < limit, limit_condition);
    return temp;
}

// "a.b" or "a.b.c" packed: a in bits 24-31, b in 20-23, c in 16-19.
DWORD pack_version(const std::string& text, const VERSION_TEXTS& texts)
{
    PGM_COMMON_CHECK(!text.empty(), texts.empty);
    size_t index = text.find('.');
    // Without a dot find returns npos, which is never below the size, so the check fails.
    PGM_COMMON_CHECK(index < text.size(), texts.no_dot);
    std::string major = text.substr(0, index);
    std::string rest = text.substr(index + 1);
    size_t second = rest.find('.');
    std::string minor = rest.substr(0, second);
    std::string update = second == std::string::npos ? std::string() : rest.substr(second + 1);
    PGM_COMMON_CHECK(!major.empty() && has_no_radix_prefix(major), texts.major_prefix);
    PGM_COMMON_CHECK(!minor.empty() && has_no_radix_prefix(minor), texts.minor_prefix);
    // "12.3.1" packs as 0x0C000000 | 0x00300000 | 0x00010000 = 0x0C310000.
    DWORD version = read_number(major, 256, "temp < 256") << 24;
    version |= read_number(minor, 16, "temp < 16") << 20;
    // A missing update and an empty one both leave bits 16-19 at zero.
    if (!update.empty())
    {
        PGM_COMMON_CHECK(has_no_radix_prefix(update), texts.update_prefix);
        version |= read_number(update, 16, "temp < 16") << 16;
    }
    return version;
}

}  // namespace

DWORD PGM_COMMON::get_zentrel_version(std::string version_string)
{
    return pack_version(version_string, VERSION_STRING_TEXTS);
}

DWORD PGM_COMMON::get_zentrel_full_version()
{
    DWORD version = pack_version(ver_get_version(), SUITE_VERSION_TEXTS);
    DWORD index_number = ver_get_current_version_index_number();
    DWORD service_pack = index_number & 0xFF;
    DWORD build_version = (index_number >> 8) & 0xFFFF;
    PGM_COMMON_CHECK(service_pack < 16, "service_pack < 16");
    PGM_COMMON_CHECK(build_version < 4096, "build_version < 4096");
    // Version 0x0C310000 with index number 0x12302 has service pack 2 and build 0x123, which gives
    // 0x0C312123.
    return version | service_pack << 12 | build_version;
}

// Zero update, service pack and build are left out: 0x0C312123 gives "12.3.1 SP 2 Build 291",
// 0x0C300000 gives "12.3".
std::string PGM_COMMON::get_zentrel_full_version_string(DWORD full_version)
{
    std::string text = stl_sprintf("%d.%d", int(full_version >> 24), int((full_version >> 20) & 0xF));
    if ((full_version >> 16) & 0xF)
        text = stl_sprintf("%s.%d", text.c_str(), int((full_version >> 16) & 0xF));
    if ((full_version >> 12) & 0xF)
        text = stl_sprintf("%s SP %d", text.c_str(), int((full_version >> 12) & 0xF));
    if (full_version & 0xFFF)
        text = stl_sprintf("%s Build %d", text.c_str(), int(full_version & 0xFFF));
    return text;
}

std::string PGM_COMMON::get_zentrel_full_version_string()
{
    return get_zentrel_full_version_string(get_zentrel_full_version());
}

QWORD PGM_COMMON::get_nano_time()
{
    return gen_get_wall_time_ns();
}

QWORD PGM_COMMON::get_micro_time()
{
    // Whole division drops the remainder: 1999999 ns is 1999 here, 1 in get_mili_time and 0 in
    // get_time.
    return get_nano_time() / 1000;
}

QWORD PGM_COMMON::get_mili_time()
{
    return get_nano_time() / 1000000;
}

QWORD PGM_COMMON::get_time()
{
    return get_nano_time() / 1000000000;
}
