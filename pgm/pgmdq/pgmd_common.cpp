/*
 * Serves two independent lookups that share no state. The first turns a programmer's device name
 * into a database display name by trying ever wider part lists until a name matches. The second
 * decides whether a path holds a programming file, running the quick file tests before the full
 * read. In that check an empty reason string means success, and only then is the device pointer
 * set and the IDCODE taken from it.
 */
#include "pgmd_common.h"

#include "dev_part_manager.h"
#include "devicenames.h"
#include "dmgr_utility.h"
#include "filepaths.h"
#include "flashdb.h"
#include "pgm_chain_element.h"
#include "pgm_common_export.h"

#include <memory>
#include <vector>

namespace {

// The filter passes, narrowest first: production parts of the preferred
// package, production parts, every part.
struct FILTER_PASS
{
    bool production_only;
    bool preferred_only;
    // False in all three passes, so no pass restricts the list to obsolete parts.
    bool obsolete_only;
};
// The search stops at the first match, so this order decides which part wins when several share a
// programmer name: a preferred production part beats one that only the last pass lists.
const FILTER_PASS FILTER_PASSES[] = {{true, true, false}, {true, false, false}, {false, false, false}};

const DWORD PART_TRAIT_INTERNAL = 4;

#define PGMD_COMMON_ASSERT(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_common", __LINE__); \
    } while (0)

}  // namespace

std::string PGMD_COMMON::get_part_name_from_device(std::string device_name, DEV_FAMILY_ENUM family_enum,
                                                   DEV_DEVICE_ENUM device_enum, bool include_all_parts)
{
    std::string candidate;
    std::string part_short_name;
    DEV_PART_MANAGER part_manager;
    PGMD_COMMON_ASSERT(dstr_is_valid_dev_device_enum(device_enum) && dstr_is_valid_dev_family_enum(family_enum),
                       "dstr_is_valid_dev_device_enum(device_enum) && dstr_is_valid_dev_family_enum(family_enum)");
    std::vector<DEV_PART_ENUM> parts;
    bool found = false;
    for (const FILTER_PASS& pass : FILTER_PASSES)
    {
        if (!part_manager.filter_part_list(parts, dstr_get_user_string(family_enum), dstr_get_user_string(device_enum),
                                           "ANY", "ANY", "ANY", pass.production_only, pass.preferred_only,
                                           pass.obsolete_only, "any"))
            continue;
        for (DEV_PART_ENUM part_enum : parts)
        {
            if (!include_all_parts && part_manager.test_part_trait_of(part_enum, PART_TRAIT_INTERNAL))
                continue;
            PGMD_COMMON_ASSERT(dstr_is_valid_dev_part_enum(part_enum), "dstr_is_valid_dev_part_enum(part_enum)");
            // Overwritten for every part tried, so after the loops it may hold a part that did not
            // match; only found tells the two apart.
            candidate = dstr_get_user_string(part_enum);
            part_short_name = PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(candidate, false, false);
            found = PGM_COMMON::compare_string(device_name, part_short_name, false);
            if (found)
                break;
        }
        // The break above leaves the part loop only; this one keeps a wider pass from replacing
        // the match.
        if (found)
            break;
    }
    // Placed before the check on found, so a failed search goes through it as well.
    DMGR_UTILITY::destroy_device();
    PGMD_COMMON_ASSERT(found, "PGM_COMMON::compare_string(device_name, part_short_name)");
    return candidate;
}

namespace {

// Why the file at path is no programming file of the database, or "" when it is one.
std::string why_no_programming_file(const std::string& path, const PGM_DEVICE*& device)
{
    // The file-path layer's reader tells the kind; a file it cannot open
    // goes on to the programming-data reader, which names why.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    // size starts at 0, so 0 means an empty file only once the check has accepted the path; a
    // refused path goes on to the tests below.
    if (fio_check_input_file(path, size, refused) && size == 0)
        return "empty";
    if (refused.fault == FIO_READ_FAULT::KIND)
        return "no regular file";
    if (!FIO_FILE_SYSTEM::exists(path))
        return "missing";
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
    std::string refusal;
    // A read that succeeds but yields no device is refused too. refusal may then be empty, and the
    // parentheses are left out.
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, &path, false, PGMIO_CONFIG_SCHEME(0), true,
                                                 false, &refusal) ||
        element->get_device() == nullptr)
        return "no programming file" + (refusal.empty() ? std::string() : " (" + refusal + ")");
    device = element->get_device();
    return "";
}

}  // namespace

bool PGMD_COMMON::reads_as_programming_file(const std::string& path, std::string& reason, uint32_t* idcode)
{
    const PGM_DEVICE* device = nullptr;
    reason = why_no_programming_file(path, device);
    // device is still null here, so the code below must not run.
    if (!reason.empty())
        return false;
    if (idcode != nullptr)
    {
        // A device without JTAG data or without any IDCODE gives 0 and still counts as a
        // programming file. On failure *idcode is left untouched.
        const PGM_JTAG_INFO* jtag = device->get_jtag_info();
        *idcode = jtag != nullptr && jtag->get_n_idcodes() > 0 ? jtag->idcode(0) : 0;
    }
    return true;
}
