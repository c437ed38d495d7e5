// CFI flash pages behind a parallel flash loader as an element's children.
#include "progdata.h"

#include <gtest/gtest.h>

namespace {

TEST(ChainElementCfi, PagesReplaceTheChildrenAllOrNone)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ASSERT_TRUE(element.setup_child_device("CFI_2Mb", 0, false));
    EXPECT_FALSE(element.is_pfl()) << "a plain child is no flash page";

    // A pair of x16 flashes names the density of both together.
    ASSERT_TRUE(element.setup_cfi_child_devices({"CFI_512Mb", "2*CFI_2Mb"}, PGM_OP_EXAMINE, 2));
    ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 2u);
    EXPECT_EQ(element.get_sec_device(1)->get_name(), "CFI_4Mb");
    EXPECT_EQ(element.get_child_user_display_name(1), "2*CFI_2Mb");
    EXPECT_EQ(element.get_child_operation_mask(0), PGM_OP_EXAMINE);
    EXPECT_EQ(element.find_cfi_device_page(), 0);
    EXPECT_TRUE(element.is_multiple_flash());
    EXPECT_TRUE(element.has_pfl_child);

    struct ROW
    {
        const char* what;
        std::vector<std::string> names;
        unsigned count;
    } refused[] = {
        {"an unknown name", {"CFI_1Gb", "CFI_3Mb"}, 2},
        {"fewer names than flashes", {"CFI_1Gb"}, 2},
        {"no flash", {}, 0},
        {"more than 16", std::vector<std::string>(17, "CFI_1Gb"), 17},
    };
    for (const ROW& row : refused)
    {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(element.setup_cfi_child_devices(row.names, PGM_OP_EXAMINE, row.count));
        ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 2u);
        EXPECT_EQ(element.get_sec_device(0)->get_name(), "CFI_512Mb");
    }

    ASSERT_TRUE(element.setup_cfi_child_devices({"CFI_1Gb", "CFI_2Gb"}, PGM_OP_EXAMINE, 1));
    EXPECT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 1u);
    EXPECT_FALSE(element.is_multiple_flash());
    EXPECT_TRUE(element.is_pfl());
}

}  // namespace
