// BOOL_MAP::get_value: present and missing names, the found flag, and the
// internal errors for bad names and for a missing name that is not
// tolerated.
#include <gtest/gtest.h>

#include <string>

#include "messaging.h"
#include "pgm_ddb_struct_auto_export.h"

namespace {

BOOL_MAP sof_options()
{
    BOOL_MAP map;
    map["sof_option_encryption"] = true;
    map["skip_conf_done_check"] = false;
    map[std::string(255, 'n')] = true;
    return map;
}

TEST(BoolMap, PresentNamesGiveTheirValueAndSetFound)
{
    const BOOL_MAP map = sof_options();
    struct CASE
    {
        std::string name;
        bool default_value;
        bool value;
    };
    for (const CASE& c : {CASE{"sof_option_encryption", false, true},
                          CASE{"skip_conf_done_check", true, false},
                          CASE{std::string(255, 'n'), false, true}})
    {
        MSG_CAPTURE capture;
        for (bool tolerate : {false, true})
        {
            bool found = false;
            EXPECT_EQ(map.get_value(c.name, &found, tolerate, c.default_value), c.value);
            EXPECT_TRUE(found) << c.name.substr(0, 30);
            EXPECT_EQ(map.get_value(c.name, nullptr, tolerate, c.default_value), c.value);
        }
        EXPECT_TRUE(capture.messages().empty());
    }
}

TEST(BoolMap, ToleratedMissingNameGivesTheDefaultAndClearsFound)
{
    const BOOL_MAP map = sof_options();
    MSG_CAPTURE capture;
    for (const std::string name : {"SOF_OPTION_ENCRYPTION", "sof_option_encryption ", "other"})
        for (bool default_value : {false, true})
        {
            bool found = true;  // a caller's earlier value never survives
            EXPECT_EQ(map.get_value(name, &found, true, default_value), default_value) << name;
            EXPECT_FALSE(found) << name;
            EXPECT_EQ(map.get_value(name, nullptr, true, default_value), default_value);
        }
    EXPECT_TRUE(capture.messages().empty());
}

TEST(BoolMap, FailuresAreInternalErrors)
{
    const BOOL_MAP map = sof_options();
    struct CASE
    {
        std::string name;
        bool tolerate;
        std::string condition;
    };
    for (const CASE& c : {CASE{"missing_option", false, "Cannot locate name missing_option"},
                          CASE{"", true, "name.size() > 0 && name.size() < 256"},
                          CASE{std::string(256, 'n'), true, "name.size() > 0 && name.size() < 256"},
                          CASE{std::string(300, 'x'), false, "name.size() > 0 && name.size() < 256"}})
    {
        MSG_CAPTURE capture;
        bool found = true;
        bool returned = false;
        EXPECT_FALSE(msg_run_guarded([&] {
            map.get_value(c.name, &found, c.tolerate, true);
            returned = true;
        }));
        EXPECT_FALSE(returned) << "the report does not return";
        const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, c.condition);
        EXPECT_EQ(errors[0].module, "PGM_DDB_TEST");
        EXPECT_EQ(errors[0].file, "pgm_ddb_struct_auto_export.h");
    }
}

}  // namespace
