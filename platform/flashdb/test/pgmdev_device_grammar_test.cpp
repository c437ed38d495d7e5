// Which form of the device-name grammar a name is written in.
#include "flashdb.h"

#include <gtest/gtest.h>

namespace {

TEST(PgmdevDeviceGrammar, NamesInPackageAndFullForm)
{
    struct CASE
    {
        const char* name;
        bool package;
        bool full;
    };
    const CASE cases[] = {
        {"ZT4A016F256", true, false},
        {"ZT4A016U1152", true, false},
        {"ZX6AF256", true, false},
        {"ZT4A016F256C6", false, true},
        {"ZX7AF256C6", false, true},
        {"ZT4A016Q100I1", false, true},
        // Device names and the names of the built-in table.
        {"ZT4A016", false, false},
        {"ZT1A", false, false},
        {"ZTM16", false, false},
        {"ZN1F40", false, false},
        {"ZT9B128", false, false},
        // Near misses of each part of the grammar.
        {"ZT4A016F056", false, false},    // a pin count starting with 0
        {"ZT4A016F25", false, false},     // two digits
        {"ZT4A016F25600", false, false},  // five digits
        {"ZT4A016B256", false, false},    // no package letter
        {"ZF256", false, false},          // no device name before it
        {"zt4a016f256", false, false},    // lower case
        {"ZT4A016F256C0", false, false},  // speed grade 0
        {"ZT4A016F256X6", false, false},  // no operating range
        {"ZT4A016F256C6ES", false, false},
        {"ZT4A016F256 ", false, false},
        {"", false, false},
        {"F256", false, false},
        {"C6", false, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(c.name), c.package);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(c.name), c.full);
    }
}

// Names come from users' files too: a very long one is answered, not a
// crash, and a zero byte is no package letter.
TEST(PgmdevDeviceGrammar, LongAndOddNamesAreAnswered)
{
    EXPECT_FALSE(PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(std::string("ZT4A016\0" "256", 11)));
    EXPECT_FALSE(PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(std::string("ZT4A016F256\0" "6", 13)));
    const std::string device = "ZT" + std::string(1000000, 'A');
    EXPECT_TRUE(PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(device + "F256"));
    EXPECT_TRUE(PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(device + "F256C6"));
    EXPECT_FALSE(PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(device + "f256"));
}

// The programmer's and package names taken apart from a part's name.
TEST(PgmdevDeviceGrammar, PartNamesGiveTheirProgrammerAndPackageNames)
{
    struct CASE
    {
        const char* name;
        const char* pgm_name;
        const char* with_package;
        const char* package_form;
        const char* package;
    };
    const CASE cases[] = {
        {"ZT4A016F256C6", "ZT4A016", "ZT4A016F256", "ZT4A016F256", "F256"},
        {"ZT9B128E144A7", "ZT9B128", "ZT9B128E144", "ZT9B128E144", "E144"},
        {"ZT4A016U1152", "ZT4A016", "ZT4A016U1152", "ZT4A016U1152", "U1152"},
        // A part of another vendor's grammar is taken apart the same way.
        {"KVZN1F40F256C8", "KVZN1F40", "KVZN1F40F256", "KVZN1F40F256", "F256"},
        {"zt4a016f256c6", "zt4a016f256c6", "zt4a016f256c6", "", ""},
        // No package: the name is its own programmer name.
        {"ZT9B128", "ZT9B128", "ZT9B128", "", ""},
        {"HLCVD410X2", "HLCVD410X2", "HLCVD410X2", "", ""},
        {"", "", "", "", ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(c.name, false, false), c.pgm_name);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(c.name, true, false), c.with_package);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(c.name, false, true), c.name);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_package_name(c.name, true), c.package_form);
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_package_name(c.name, false), c.package);
    }
}

}  // namespace
