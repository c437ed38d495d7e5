// The converter's text helpers: names taken by the maker's devices or by
// reserved page names, and the trim of typed names.
#include "cpfq_text.h"

#include "pgm_device.h"

#include <gtest/gtest.h>

namespace {

TEST(CpfqText, DeviceAndReservedPageNamesAreTaken)
{
    // Another vendor's part, known to the index as a user-defined device.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("OTHERPART", PGM_JTAG_INFO(10, 0x0ABCD123, 0xFFFFFFFF, 0, 0, 0)));
    const struct
    {
        const char* name;
        bool taken;
    } cases[] = {
        {"ZT1A", true},       {"UFM", true},       {"ufm", true},   {"Ufm", true},  {"CFM", true},
        {"cfm", true},        {"UFM0", false},     {" UFM", false}, {"", false},    {"NO_SUCH_PART", false},
        {"OTHERPART", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cpfq_is_velmont_device_name(c.name), c.taken) << '"' << c.name << '"';
    EXPECT_TRUE(PGM_DEVICE_INDEX::remove_user_device(PGM_DEVICE_INDEX::lookup_device("OTHERPART")));
}

TEST(CpfqText, OnlySpacesAndTabsAreTrimmedFromBothEnds)
{
    const struct
    {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  data.hex\t", "data.hex"}, {"a b", "a b"},   {" \t \t", ""},   {"", ""},
        {"x\n", "x\n"},               {"\vx\r", "\vx\r"}, {"\t a\tb  ", "a\tb"},
    };
    for (const auto& c : cases)
    {
        const QString text = c.text;
        EXPECT_EQ(get_rid_white_space(text).toStdString(), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(text.toStdString(), c.text);
    }
}

}  // namespace
