#include "pgm_cfi_flash_list.h"
#include "pgm_device.h"
#include "pgm_device_table.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>

namespace {

struct USER_ENTRY
{
    std::unique_ptr<PGM_DEVICE> device;
    unsigned references;  // requesters of an unknown-device record; 1 for others
    bool unknown;
};

using USER_LIST = std::list<USER_ENTRY>;

struct INDEX
{
    std::vector<std::unique_ptr<PGM_DEVICE>> builtin;
    // Records beside the built-in table: the sample database
    // (pgm_sample_database.h) and a test's own records (add_test_records).
    std::vector<std::unique_ptr<PGM_DEVICE>> samples;
    USER_LIST users;
    // Every record by its exact name, kept in step with the lists above.
    // Records of one name keep the lists' order (built-in, samples, users),
    // so the first of a name is the one a search through the lists finds.
    std::unordered_map<std::string, std::vector<const PGM_DEVICE*>> by_name;
    // The names of by_name that more than one record holds.
    size_t shared_names = 0;
    // Where each user-defined record is, for removal and replacement.
    std::unordered_map<const PGM_DEVICE*, USER_LIST::iterator> user_places;
    std::mutex mutex;

    INDEX()
    {
        size_t count = 0;
        const PGM_DEVICE_TABLE_ROW* rows = pgm_device_table(&count);
        for (size_t i = 0; i < count; ++i)
            builtin.push_back(std::make_unique<PGM_DEVICE>(rows[i]));
        reindex_names();
    }

    template <typename MATCH>
    const PGM_DEVICE* find(MATCH match)
    {
        for (const auto* list : {&builtin, &samples})
            for (const auto& device : *list)
                if (match(*device))
                    return device.get();
        for (const auto& entry : users)
            if (match(*entry.device))
                return entry.device.get();
        return nullptr;
    }

    const PGM_DEVICE* named(const std::string& name) const
    {
        auto holders = by_name.find(name);
        return holders != by_name.end() ? holders->second.front() : nullptr;
    }

    // The first user-defined unknown-device record of this name.
    USER_ENTRY* unknown_named(const std::string& name)
    {
        auto holders = by_name.find(name);
        if (holders == by_name.end())
            return nullptr;
        for (const PGM_DEVICE* device : holders->second)
            if (auto place = user_places.find(device); place != user_places.end() && place->second->unknown)
                return &*place->second;
        return nullptr;
    }

    const PGM_DEVICE* add_user(std::unique_ptr<PGM_DEVICE> device, bool unknown)
    {
        const PGM_DEVICE* added = device.get();
        users.push_back({std::move(device), 1, unknown});
        user_places.emplace(added, std::prev(users.end()));
        hold_name(added);
        return added;
    }

    // Puts the replacement in the record's place in the list and, when it
    // keeps its name, among the records of that name.
    const PGM_DEVICE* replace_user(USER_LIST::iterator place, std::unique_ptr<PGM_DEVICE> replacement)
    {
        const PGM_DEVICE* old = place->device.get();
        const PGM_DEVICE* added = replacement.get();
        if (old->get_name() == added->get_name())
        {
            std::vector<const PGM_DEVICE*>& holders = by_name[old->get_name()];
            std::replace(holders.begin(), holders.end(), old, added);
        }
        else
        {
            forget_name(old);
            hold_name(added);
        }
        user_places.erase(old);
        user_places.emplace(added, place);
        place->device = std::move(replacement);
        return added;
    }

    void remove_user(USER_LIST::iterator place)
    {
        forget_name(place->device.get());
        user_places.erase(place->device.get());
        users.erase(place);
    }

    void clear_users()
    {
        for (const USER_ENTRY& entry : users)
            forget_name(entry.device.get());
        user_places.clear();
        users.clear();
    }

    // Builds the names anew from the lists, for a change of the samples
    // (they rank before the user-defined records).
    void reindex_names()
    {
        by_name.clear();
        shared_names = 0;
        for (const auto* list : {&builtin, &samples})
            for (const auto& device : *list)
                hold_name(device.get());
        for (const USER_ENTRY& entry : users)
            hold_name(entry.device.get());
    }

private:
    void hold_name(const PGM_DEVICE* device)
    {
        std::vector<const PGM_DEVICE*>& holders = by_name[device->get_name()];
        holders.push_back(device);
        if (holders.size() == 2)
            ++shared_names;
    }

    void forget_name(const PGM_DEVICE* device)
    {
        auto holders = by_name.find(device->get_name());
        if (holders == by_name.end())
            return;
        const size_t before = holders->second.size();
        std::erase(holders->second, device);
        if (before >= 2 && holders->second.size() < 2)
            --shared_names;
        if (holders->second.empty())
            by_name.erase(holders);
    }
};

// Never destroyed: records live as long as the process, and callers that
// end at exit (static objects removing their user-defined devices) still
// reach the index.
INDEX& index()
{
    static INDEX& instance = *new INDEX;
    return instance;
}

bool idcode_matches(const PGM_DEVICE& device, uint32_t idcode)
{
    const PGM_JTAG_INFO* info = device.get_jtag_info();
    // A record without ID codes of its own (mask 0) matches nothing.
    return info != nullptr && info->get_n_idcodes() > 0 && info->idcode_mask(0) != 0 &&
           info->compare_idcode(idcode);
}

}  // namespace

const PGM_DEVICE* PGM_DEVICE_INDEX::lookup_device(const std::string& name, bool* found)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    const PGM_DEVICE* device = ix.named(name);
    if (const char* alias = device == nullptr ? pgm_cfi_density_alias(name) : nullptr)
        device = ix.named(alias);
    if (found != nullptr)
        *found = device != nullptr;
    return device;
}

const PGM_DEVICE* PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM number)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    return ix.find([&](const PGM_DEVICE& d) { return !d.is_user_device() && d.get_die_type() == number; });
}

const PGM_DEVICE* PGM_DEVICE_INDEX::get_first_device_of_family(DEV_FAMILY_ENUM family)
{
    for (const PGM_DEVICE* device : get_device_list())
        if (device->get_family_type() == family)
            return device;
    return nullptr;
}

const PGM_DEVICE* PGM_DEVICE_INDEX::lookup_device(uint32_t idcode)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    return ix.find([&](const PGM_DEVICE& d) { return idcode_matches(d, idcode); });
}

const PGM_DEVICE* PGM_DEVICE_INDEX::lookup_unknown_device(uint32_t idcode, bool* is_user_defined, bool add_user,
                                                          unsigned ir_length)
{
    if (is_user_defined != nullptr)
        *is_user_defined = false;
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    char name[32];
    std::snprintf(name, sizeof name, "UNKNOWN_%08X", idcode);
    if (USER_ENTRY* entry = ix.unknown_named(name))
    {
        ++entry->references;
        if (is_user_defined != nullptr)
            *is_user_defined = true;
        return entry->device.get();
    }
    if (const PGM_DEVICE* known = ix.find([&](const PGM_DEVICE& d) { return idcode_matches(d, idcode); }))
        return known;
    if (!add_user)
        return ix.named("UNKNOWN_DEVICE");
    PGM_JTAG_INFO info(ir_length != 0 ? ir_length : 10, idcode, 0xFFFFFFFF, 0, 0, 0);
    if (is_user_defined != nullptr)
        *is_user_defined = true;
    return ix.add_user(std::make_unique<PGM_DEVICE>(name, info), true);
}

namespace {

// Adds the user-defined record made by make under name; false, with nothing
// made, for an empty name or one any record holds.
template <typename MAKE>
bool add_named_user(const std::string& name, MAKE make)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    if (name.empty() || ix.named(name) != nullptr)
        return false;
    ix.add_user(make(), false);
    return true;
}

}  // namespace

bool PGM_DEVICE_INDEX::add_user_device(const std::string& name, const PGM_JTAG_INFO& jtag_info)
{
    return add_named_user(name, [&] { return std::make_unique<PGM_DEVICE>(name, jtag_info); });
}

bool PGM_DEVICE_INDEX::add_user_device(const std::string& name, const PGM_JTAG_INFO& jtag_info,
                                       const PGM_BOUNDARY_SCAN_INFO& scan_info)
{
    return add_named_user(name, [&] { return std::make_unique<PGM_DEVICE>(name, jtag_info, scan_info); });
}

const PGM_DEVICE* PGM_DEVICE_INDEX::edit_user_device(const PGM_DEVICE* device, const std::string& name,
                                                     const PGM_JTAG_INFO& jtag_info)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    const PGM_DEVICE* named = ix.named(name);
    if (name.empty() || (named && named != device))
        return nullptr;
    auto place = ix.user_places.find(device);
    if (place == ix.user_places.end())
        return nullptr;
    return ix.replace_user(place->second, std::make_unique<PGM_DEVICE>(name, jtag_info));
}

bool PGM_DEVICE_INDEX::remove_user_device(const PGM_DEVICE* device)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    auto place = ix.user_places.find(device);
    if (place == ix.user_places.end())
        return false;
    if (--place->second->references == 0)
        ix.remove_user(place->second);
    return true;
}

std::vector<const PGM_DEVICE*> PGM_DEVICE_INDEX::get_user_device_list()
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    std::vector<const PGM_DEVICE*> list;
    for (const USER_ENTRY& entry : ix.users)
        list.push_back(entry.device.get());
    return list;
}

std::vector<const PGM_DEVICE*> PGM_DEVICE_INDEX::get_device_list()
{
    bool names_unique = false;
    return get_device_list(names_unique);
}

std::vector<const PGM_DEVICE*> PGM_DEVICE_INDEX::get_device_list(bool& names_unique)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    names_unique = ix.shared_names == 0;
    std::vector<const PGM_DEVICE*> list;
    list.reserve(ix.builtin.size() + ix.samples.size() + ix.users.size());
    for (const auto* records : {&ix.builtin, &ix.samples})
        for (const auto& device : *records)
            list.push_back(device.get());
    for (const USER_ENTRY& entry : ix.users)
        list.push_back(entry.device.get());
    return list;
}

bool PGM_DEVICE_INDEX::get_key_programming_kind(unsigned family, unsigned& kind, unsigned& state_bits)
{
    const std::optional<uint32_t> found = pgm_family_value(DEV_FAMILY_ENUM(family), PGM_FAMILY_FEATURE::KEY_PROGRAMMING);
    const std::optional<uint32_t> width = pgm_family_value(DEV_FAMILY_ENUM(family), PGM_FAMILY_FEATURE::KEY_STATE_WIDTH);
    if (!found || !width)
        return false;
    kind = *found;
    state_bits = *width;
    return true;
}

bool PGM_DEVICE_INDEX::is_soln_tallow_device(const std::string& name)
{
    const PGM_DEVICE* device = lookup_device(name);
    return device != nullptr && device->is_soln_tallow();
}

void PGM_DEVICE_INDEX::clear_user_devices()
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    ix.clear_users();
}

void PGM_DEVICE_INDEX::add_test_records(const std::vector<PGM_DEVICE_TABLE_ROW>& rows)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    for (const PGM_DEVICE_TABLE_ROW& row : rows)
        ix.samples.push_back(std::make_unique<PGM_DEVICE>(row));
    ix.reindex_names();
    pgm_pcf_container_add_test_rows(rows);
}

void PGM_DEVICE_INDEX::clear_test_records()
{
    pgm_device_index_set_samples({});
    pgm_pcf_container_clear_test_rows();
}

void pgm_device_index_set_samples(std::vector<std::unique_ptr<PGM_DEVICE>> samples)
{
    INDEX& ix = index();
    std::lock_guard<std::mutex> lock(ix.mutex);
    ix.samples = std::move(samples);
    ix.reindex_names();
}
