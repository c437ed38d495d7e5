// CFI flash pages behind a parallel flash loader as an element's children.
#include "progdata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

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

// What an examine hands the element is laid out by merge_cfi_bitfield: the
// flashes' images each where the flashes before it end, the densities
// named; merge_flash_mapping keeps the examined flash and takes the others
// from the file. The written file's bytes hold exactly that.
TEST(ChainElementCfi, ExaminedPagesAreMergedOverTheFilesPages)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cfi_merge_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ASSERT_TRUE(element.setup_cfi_child_devices({"CFI_1Mb", "2*CFI_1Mb", "CFI_1Mb"}, PGM_OP_EXAMINE, 3));
    EXPECT_EQ(element.get_cfi_flash_start(2), 0x20000u + 0x40000u);
    EXPECT_FALSE(element.merge_cfi_bitfield()) << "nothing examined yet";

    const uint8_t read[] = {0xA1, 0xB2, 0xC3};
    element.init_sec_bitfield(read, sizeof(read), 1);
    EXPECT_EQ(element.get_bitfield(), nullptr) << "kept aside until merged";
    PGMIO_BITFIELD file;  // the element's file: a page in each flash
    const uint8_t old0[] = {1, 2}, old1[] = {3, 4}, old2[] = {5, 6};
    file.add_section(PGM_POF_BLOCK_FLASH, 0x10, PGM_BIT_ARRAY(old0, 16));
    file.add_section(PGM_POF_BLOCK_FLASH, 0x20000, PGM_BIT_ARRAY(old1, 16));
    file.add_section(PGM_POF_BLOCK_FLASH, 0x60000, PGM_BIT_ARRAY(old2, 16));
    ASSERT_TRUE(element.merge_cfi_bitfield());
    EXPECT_FALSE(element.merge_cfi_bitfield()) << "the images are merged once";
    ASSERT_TRUE(element.merge_flash_mapping(&file, 0));
    element.set_filename((dir / "flash_examine.pof").string());
    ASSERT_TRUE(element.write_pof(true, "", true));

    std::ifstream in(dir / "flash_examine.pof", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(std::string("CFI_1Mb,2*CFI_1Mb,CFI_1Mb\0", 26)), std::string::npos);
    // A memory block packet: kind 7, start, bit count (little-endian), data.
    const std::string examined("\x07\0\0\0\0\0\x02\0\x18\0\0\0\xA1\xB2\xC3", 15);
    EXPECT_NE(bytes.find(examined), std::string::npos) << "flash 1's examined image at its start";
    EXPECT_EQ(bytes.find(std::string("\x03\x04", 2)), std::string::npos) << "the file's page of flash 1 is replaced";

    PGMIO_BITFIELD back;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((dir / "flash_examine.pof").string(), back));
    ASSERT_EQ(back.get_n_sections(), 3u);
    EXPECT_EQ(back.get_section(1)->address, 0x10u);
    EXPECT_EQ(back.get_sec_base_address(1)[1], 2);
    EXPECT_EQ(back.get_section(2)->address, 0x60000u);
    EXPECT_EQ(back.get_sec_base_address(2)[0], 5);

    // With first 2 only the last flash's page is taken from the file.
    element.init_sec_bitfield(read, sizeof(read), 1);
    ASSERT_TRUE(element.merge_cfi_bitfield());
    ASSERT_TRUE(element.merge_flash_mapping(&file, 2));
    ASSERT_EQ(element.get_bitfield()->get_n_sections(), 2u);
    EXPECT_EQ(element.get_bitfield()->get_section(1)->address, 0x60000u);
    fs::remove_all(dir);
}

}  // namespace
