#include "devicenames.h"

#include "pgm_ddb_device_db_names.h"

#include <array>
#include <strings.h>

namespace {

// Display names by family number, from DEV_FAMILY_INVALID (no name) to
// DEV_FAMILY_GENERIC.
constexpr std::array<const char*, DEV_FAMILY_GENERIC + 1> FAMILY_NAMES = {
    /*  0 */ "",
    /*  1 */ "Pendrow 1K", "Wirrel 20K", "Wirrel 20KC", "Wirrel 20KE", "Wirrel II",
    /*  6 */ "Nimbrel", "Ombrel II GZ", "Ombrel V", "Ombrel V GZ", "Serial Configuration Device",
    /* 11 */ "Calvet", "Dorsk", "Boundary Scan", "Gismar", "Dravel 10 GX",
    /* 16 */ "Dravel 10 LP", "Dravel II", "Dravel IV E", "Dravel V", "Holvet",
    /* 21 */ "Embedded Processor", "Marrel 1", "Marrel 2", "Yarrick ARM", "Ebberly",
    /* 26 */ "Ebberly Emulator", "Brimset", "Ruvena 10K", "Ruvena 10KA", "Ruvena 10KB",
    /* 31 */ "Ruvena 10KE", "Ruvena 6K", "Ruvena 8000", "Ambrel", "Kavix",
    /* 36 */ "Kavix IV", "Flash Memory", "Brelk 3000A", "Brelk 7000A", "Brelk 7000AE",
    /* 41 */ "Brelk 7000B", "Brelk 7000S", "Brelk 9000", "Brelk V", "Corvane",
    /* 46 */ "Corvane Emulator", "Sarnet", "Dummy Part", "End of Life", "Gorsel",
    /* 51 */ "SD/MMC", "SoC HPS", "Jarvel", "Halcor HC", "Halcor II GX",
    /* 56 */ "Halcor II GX Lite", "Halcor V", "Syn", "Kirrow", "Vexlo",
    /* 61 */ "Lunster", "Norvale", "Sollen", "Tallow", "Virtual JTAG TAP",
    /* 66 */ "Ulvern", "Quenby", "Generic",
};

}  // namespace

DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name)
{
    if (name != nullptr && *name != '\0')
        for (size_t family = 1; family < FAMILY_NAMES.size(); ++family)
            if (::strcasecmp(FAMILY_NAMES[family], name) == 0)
                return static_cast<DEV_FAMILY_ENUM>(family);
    return DEV_FAMILY_GENERIC;
}

const char* dstr_get_user_string(DEV_FAMILY_ENUM family)
{
    return family < FAMILY_NAMES.size() ? FAMILY_NAMES[family] : "";
}

const char* dstr_get_user_string(DEV_DEVICE_ENUM device)
{
    const PGM_DEVICE* record = device != DEV_DEVICE_INVALID ? PGM_DEVICE_INDEX::lookup_device(device) : nullptr;
    return record != nullptr ? record->get_name().c_str() : "";
}

const char* dstr_get_debug_string(DEV_FAMILY_ENUM family)
{
    for (const DDB_NAME_VALUE& entry : m_supported_family_list)
        if (entry.value == int32_t(family) && family != DEV_FAMILY_INVALID)
            return entry.name.c_str();
    return "";
}

namespace {

const PGM_PART_ROW* part_row(DEV_PART_ENUM part)
{
    size_t count = 0;
    const PGM_PART_ROW* rows = pgm_part_rows(&count);
    return part >= 1 && part <= count ? &rows[part - 1] : nullptr;
}

}  // namespace

const char* dstr_get_user_string(DEV_PART_ENUM part)
{
    const PGM_PART_ROW* row = part_row(part);
    return row != nullptr ? row->name : "";
}

bool dstr_is_valid_dev_family_enum(DEV_FAMILY_ENUM family)
{
    return family > DEV_FAMILY_INVALID && family <= DEV_FAMILY_GENERIC;
}

bool dstr_is_valid_dev_device_enum(DEV_DEVICE_ENUM device)
{
    return device != DEV_DEVICE_INVALID && PGM_DEVICE_INDEX::lookup_device(device) != nullptr;
}

bool dstr_is_valid_dev_part_enum(DEV_PART_ENUM part)
{
    return part_row(part) != nullptr;
}
