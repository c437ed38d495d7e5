// The part-name lookup over the device database: which part each device
// name finds, in how many filter passes, and that the device objects are
// released once per search.
#include "pgmd_common.h"

#include "dev_part_manager.h"
#include "dmgr_utility.h"
#include "messaging.h"
#include "pgm_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CASE
{
    const char* name;
    std::string device_name;
    DEV_FAMILY_ENUM family;
    uint32_t device;
    bool include_all_parts;
    std::string part;  // empty: the internal error below
    std::string internal_error;
    uint64_t filter_calls;
    uint64_t releases;
};

TEST(PgmdPartName, DevicesFindTheirParts)
{
    const std::string no_match = "PGM_COMMON::compare_string(device_name, part_short_name)";
    const std::string invalid =
        "dstr_is_valid_dev_device_enum(device_enum) && dstr_is_valid_dev_family_enum(family_enum)";
    const std::vector<CASE> cases = {
        {"letter case differs", "zt1a", DEV_FAMILY_NIMBREL, 879, false, "ZT1AF256C6", "", 1, 1},
        // The only part is neither production nor preferred: the third pass.
        {"third pass", "ZR5SX", DEV_FAMILY_SARNET, 747, false, "ZR5SXF1152C5", "", 3, 1},
        // The first listed part is for internal use: skipped unless asked for.
        {"internal part skipped", "ZT9B128", DEV_FAMILY_NIMBREL, 880, false, "ZT9B128F256C6", "", 1, 1},
        {"internal part first", "ZT9B128", DEV_FAMILY_NIMBREL, 880, true, "ZT9B128E144A7", "", 1, 1},
        {"no part matches", "ZT1B", DEV_FAMILY_NIMBREL, 879, false, "", no_match, 3, 1},
        {"a family the device is not of", "ZT1A", DEV_FAMILY_SARNET, 879, false, "", no_match, 3, 1},
        {"no family", "ZT1A", DEV_FAMILY_INVALID, 879, false, "", invalid, 0, 0},
        {"no device", "ZT1A", DEV_FAMILY_NIMBREL, 1, false, "", invalid, 0, 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint64_t filter_calls = DEV_PART_MANAGER::filter_call_count();
        const uint64_t releases = DMGR_UTILITY::destroy_count();
        std::string part = "unset";
        MSG_CAPTURE capture;
        const bool returned = msg_run_guarded([&] {
            part = PGMD_COMMON::get_part_name_from_device(c.device_name, c.family, DEV_DEVICE_ENUM(c.device),
                                                          c.include_all_parts);
        });
        EXPECT_EQ(returned, c.internal_error.empty());
        if (returned)
        {
            EXPECT_EQ(part, c.part);
        }
        else
        {
            EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.internal_error});
        }
        EXPECT_EQ(DEV_PART_MANAGER::filter_call_count() - filter_calls, c.filter_calls);
        EXPECT_EQ(DMGR_UTILITY::destroy_count() - releases, c.releases);
    }
}

}  // namespace
