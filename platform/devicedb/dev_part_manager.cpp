#include "dev_part_manager.h"

#include "devicenames.h"

#include <atomic>
#include <strings.h>

namespace {

std::atomic<uint64_t> g_filter_calls{0};

const PGM_PART_ROW* row_of(DEV_PART_ENUM part)
{
    size_t count = 0;
    const PGM_PART_ROW* rows = pgm_part_rows(&count);
    return part >= 1 && part <= count ? &rows[part - 1] : nullptr;
}

bool is_any(const std::string& value)
{
    return ::strcasecmp(value.c_str(), "ANY") == 0;
}

bool has(const PGM_PART_ROW& row, DEV_PART_TRAIT_ENUM trait)
{
    return (row.traits >> trait) & 1;
}

// The last two characters of a full part name: operating range and speed.
bool fits_grade(const PGM_PART_ROW& row, const std::string& speed, const std::string& temperature)
{
    const std::string name = row.name;
    if (name.size() < 2)
        return false;
    const bool speed_fits = is_any(speed) || speed == name.substr(name.size() - 1);
    const bool range_fits = is_any(temperature) || ::strncasecmp(temperature.c_str(), &name[name.size() - 2], 1) == 0;
    return speed_fits && range_fits;
}

bool fits_package(const PGM_PART_ROW& row, const std::string& package, const std::string& pin_count)
{
    return (is_any(package) || ::strcasecmp(package.c_str(), row.package_name) == 0) &&
           (is_any(pin_count) || pin_count == std::to_string(row.package_number));
}

// The device record of a display name within the family, or null.
const PGM_DEVICE* device_of(const std::string& family, const std::string& device)
{
    const DEV_FAMILY_ENUM family_enum = dstr_get_dev_family_enum_by_string(family.c_str());
    if (::strcasecmp(dstr_get_user_string(family_enum), family.c_str()) != 0)
        return nullptr;
    size_t count = 0;
    const PGM_PART_ROW* rows = pgm_part_rows(&count);
    for (size_t i = 0; i < count; ++i)
    {
        const PGM_DEVICE* record = PGM_DEVICE_INDEX::lookup_device(rows[i].device);
        if (record && record->get_family_type() == family_enum &&
            ::strcasecmp(record->get_name().c_str(), device.c_str()) == 0)
            return record;
    }
    return nullptr;
}

}  // namespace

DEV_PART_MANAGER::DEV_PART_MANAGER() = default;
DEV_PART_MANAGER::~DEV_PART_MANAGER() = default;

bool DEV_PART_MANAGER::filter_part_list(std::vector<DEV_PART_ENUM>& parts, const std::string& family,
                                        const std::string& device, const std::string& package,
                                        const std::string& pin_count, const std::string& speed, bool production_only,
                                        bool preferred_only, bool obsolete_only, const std::string& temperature) const
{
    ++g_filter_calls;
    parts.clear();
    const PGM_DEVICE* record = device_of(family, device);
    if (record == nullptr)
        return false;
    size_t count = 0;
    const PGM_PART_ROW* rows = pgm_part_rows(&count);
    for (size_t i = 0; i < count; ++i)
    {
        const PGM_PART_ROW& row = rows[i];
        if (row.device != record->get_die_type() || (production_only && !has(row, DEV_PART_TRAIT_PRODUCTION)) ||
            (preferred_only && !has(row, DEV_PART_TRAIT_PREFERRED)) ||
            (obsolete_only && !has(row, DEV_PART_TRAIT_OBSOLETE)) || !fits_package(row, package, pin_count) ||
            !fits_grade(row, speed, temperature))
            continue;
        parts.push_back(row.part);
    }
    return true;
}

bool DEV_PART_MANAGER::test_part_trait_of(DEV_PART_ENUM part, uint32_t trait) const
{
    const PGM_PART_ROW* row = row_of(part);
    return row != nullptr && trait < 32 && ((row->traits >> trait) & 1);
}

DEV_PART_ENUM DEV_PART_MANAGER::get_part_enum_by_string(const std::string& name) const
{
    size_t count = 0;
    const PGM_PART_ROW* rows = pgm_part_rows(&count);
    for (size_t i = 0; i < count; ++i)
        if (name == rows[i].name)
            return rows[i].part;
    return DEV_PART_INVALID;
}

uint32_t DEV_PART_MANAGER::get_pof_id_of(DEV_PART_ENUM part) const
{
    const PGM_PART_ROW* row = row_of(part);
    return row != nullptr ? row->pof_id : 0;
}

DEV_FAMILY_ENUM DEV_PART_MANAGER::get_family_of(DEV_PART_ENUM part) const
{
    const PGM_PART_ROW* row = row_of(part);
    const PGM_DEVICE* record = row != nullptr ? PGM_DEVICE_INDEX::lookup_device(row->device) : nullptr;
    return record != nullptr ? record->get_family_type() : DEV_FAMILY_INVALID;
}

uint64_t DEV_PART_MANAGER::filter_call_count()
{
    return g_filter_calls;
}
