// Reserved partitions per configuration scheme and device, and the editable
// and page queries over them.
#include "pfg_util_test_support.h"

#include "pgmdev_dev_info_manager.h"

namespace {

// One record as a line: name, start, end, size, extra space, then the flags
// (r reserved, s fixed start, e fixed end, f factory image, E editable, P
// has a page) and the page number.
std::string line_of(const PFG_UTIL_PARTITION_INFO& p)
{
    // Each flag keeps its place and an unset one becomes a dash. A reserved factory image with a
    // fixed start, a free end, editing and a page therefore reads rs-fEP.
    std::string flags;
    flags += p.reserved ? "r" : "-";
    flags += p.fixed_s_addr ? "s" : "-";
    flags += p.fixed_e_addr ? "e" : "-";
    flags += p.factory_image ? "f" : "-";
    flags += p.editable ? "E" : "-";
    flags += p.has_page ? "P" : "-";
    return p.name + " " + p.s_addr + " " + p.e_addr + " " + std::to_string(p.size) + " " +
           std::to_string(p.extra_space) + " " + flags + " " + std::to_string(p.page);
}

std::vector<std::string> lines_of(const PFG_UTIL_PARTITION_INFO_LIST& list)
{
    std::vector<std::string> lines;
    for (const PFG_UTIL_PARTITION_INFO& p : list)
        lines.push_back(line_of(p));
    return lines;
}

// Only for names the device index knows, because the pointer it returns is used at once.
DEV_DEVICE_ENUM device_number(const char* name)
{
    return PGM_DEVICE_INDEX::lookup_device(name)->get_die_type();
}

TEST(PfgUtilPartitions, TheDeviceInformationRecordsTheLayoutsRead)
{
    struct CASE
    {
        const char* device;
        DEV_FAMILY_ENUM family;
        bool use_sdm;
    };
    // Two devices with the secure device manager and two without, so both values of the flag and
    // both block sizes below are covered.
    for (const CASE& c : {CASE{"ZE7H50", DEV_FAMILY_EBBERLY, true}, CASE{"ZC10A", DEV_FAMILY_CORVANE, true},
                          CASE{"ZD10SX", DEV_FAMILY_DRAVEL10GX, false}, CASE{"ZR5SX", DEV_FAMILY_SARNET, false}})
    {
        SCOPED_TRACE(c.device);
        const std::optional<PGMDEV_DEV_INFO> info = PGMDEV_DEV_INFO_MANAGER::get_db_by_device(device_number(c.device));
        // The optional is dereferenced from here on, so a missing record has to end the test.
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->family, c.family);
        EXPECT_EQ(info->use_sdm, c.use_sdm);
        // The flash block size goes with the secure device manager: 0x4000, that is 16384 bytes,
        // with it and 0 without it.
        EXPECT_EQ(info->cmf_flash_block_size, c.use_sdm ? 0x4000u : 0u);
        // Starts at 1, which is neither 0 nor 0x4000, so a lookup that reports success without
        // filling in the value fails the comparison.
        uint32_t column = 1;
        EXPECT_TRUE(PGM_DEVICE_INDEX::lookup_device(c.device)->get_info_value("cmf_flash_block_size", column));
        EXPECT_EQ(column, info->cmf_flash_block_size);
    }
    // A device or family without a record gives an empty optional, not a default record.
    EXPECT_FALSE(PGMDEV_DEV_INFO_MANAGER::get_db_by_device(DEV_DEVICE_ENUM(0)).has_value());
    EXPECT_FALSE(PGMDEV_DEV_INFO_MANAGER::get_db_by_family(DEV_FAMILY_INVALID).has_value());
    EXPECT_EQ(PGMDEV_DEV_INFO_MANAGER::get_db_by_family(DEV_FAMILY_EBBERLY)->family, DEV_FAMILY_EBBERLY);
}

TEST(PfgUtilPartitions, ReservedPartitionsPerSchemeAndDevice)
{
    const DEV_DEVICE_ENUM ze7h50 = device_number("ZE7H50");
    const DEV_DEVICE_ENUM zd10sx = device_number("ZD10SX");
    struct CASE
    {
        const char* name;
        PGMIO_CONFIG_SCHEME scheme;
        DEV_FAMILY_ENUM family;
        DEV_DEVICE_ENUM device;
        bool multi_image;
        // Stays 0 in the rows that name no input type.
        FIO_FILE_TYPE input_type;
        // Expected records in the form of line_of; their order counts as well.
        std::vector<std::string> lines;
    };
    // In the remote update rows BOOT_INFO ends at 0x0001FFFF and FACTORY_IMAGE starts right behind
    // it at 0x00020000. With a single image BOOT_INFO ends at 0x0000FFFF and nothing follows. Raw
    // binary input changes one flag against SOF input: BOOT_INFO becomes editable. An unknown
    // device number such as 867 still gets a layout from its family, while the generic family gets
    // none.
    const CASE cases[] = {
        {"secure_device_manager_with_remote_update", PGMIO_AS_X4, DEV_FAMILY_EBBERLY, ze7h50, true, FIO_FILE_TYPE_SOF,
         {"BOOT_INFO 0x00000000 0x0001FFFF 0 0 rse--- 0", "FACTORY_IMAGE 0x00020000 auto 0 262144 rs-fEP 0",
          "SPT0 auto auto 32768 0 rse--- 0", "SPT1 auto auto 32768 0 rse--- 0", "CPB0 auto auto 32768 0 rse--- 0",
          "CPB1 auto auto 32768 0 rse--- 0"}},
        {"remote_update_of_raw_binary_images", PGMIO_AS, DEV_FAMILY_EBBERLY, ze7h50, true, FIO_FILE_TYPE_RBF,
         {"BOOT_INFO 0x00000000 0x0001FFFF 0 0 rse-E- 0", "FACTORY_IMAGE 0x00020000 auto 0 262144 rs-fEP 0",
          "SPT0 auto auto 32768 0 rse--- 0", "SPT1 auto auto 32768 0 rse--- 0", "CPB0 auto auto 32768 0 rse--- 0",
          "CPB1 auto auto 32768 0 rse--- 0"}},
        {"secure_device_manager_alone", PGMIO_AS_X4, DEV_FAMILY_EBBERLY, ze7h50, false, FIO_FILE_TYPE_SOF,
         {"BOOT_INFO 0x00000000 0x0000FFFF 0 0 rse--- 0"}},
        {"family_alone_of_867", PGMIO_AS_X4, DEV_FAMILY_CORVANE, DEV_DEVICE_ENUM(867), false, 0,
         {"BOOT_INFO 0x00000000 0x0000FFFF 0 0 rse--- 0"}},
        {"without_secure_device_manager", PGMIO_AS, DEV_FAMILY_DRAVEL10GX, zd10sx, true, 0,
         {"BOOT_INFO 0x00000000 0x00000020 0 0 rse--- 0"}},
        {"without_family", PGMIO_AS, DEV_FAMILY_GENERIC, DEV_DEVICE_ENUM(0), true, 0, {}},
        {"avst", PGMIO_AVST_X8, DEV_FAMILY_EBBERLY, ze7h50, true, 0, {"OPTIONS auto auto 0 0 r---E- 0"}},
        {"dual_images", PGMIO_DUAL_COMPRESSED, DEV_FAMILY_QUENBY, DEV_DEVICE_ENUM(0), false, 0,
         {"UFM auto auto 0 0 rse-E- 0", "CFM1 auto auto 0 0 rse-EP 1", "CFM0 auto auto 0 0 rse-EP 0"}},
        {"single_image", PGMIO_SINGLE_IMAGE, DEV_FAMILY_QUENBY, DEV_DEVICE_ENUM(0), false, 0,
         {"UFM auto auto 0 0 rse-E- 0", "CFM0 auto auto 0 0 rse-EP 0"}},
        {"scheme_without_reserved_areas", PGMIO_SDMMC_X4, DEV_FAMILY_EBBERLY, ze7h50, true, 0, {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so an extra, missing or reordered partition fails just like a
        // wrong field. CFM1 with page 1, for example, must come before CFM0 with page 0.
        EXPECT_EQ(lines_of(PFG_UTIL::get_reserved_partitions(c.scheme, c.family, c.device, c.multi_image,
                                                             c.input_type)),
                  c.lines);
    }
}

TEST(PfgUtilPartitions, EditableAndPageQueries)
{
    const DEV_DEVICE_ENUM ze7h50 = device_number("ZE7H50");
    // Scheme, family and device stay fixed, so the answers below differ only by name, number of
    // images and input type.
    auto editable = [&](const char* name, bool multi_image, FIO_FILE_TYPE input) {
        return PFG_UTIL::partition_is_editable(name, PGMIO_AS_X4, DEV_FAMILY_EBBERLY, ze7h50, multi_image, input);
    };
    auto has_page = [&](const char* name, PGMIO_CONFIG_SCHEME scheme) {
        return PFG_UTIL::partition_has_page(name, scheme, DEV_FAMILY_QUENBY, DEV_DEVICE_ENUM(0), false, 0);
    };
    // USER_DATA is not in the reserved layout, and a name outside it counts as editable.
    EXPECT_TRUE(editable("USER_DATA", true, FIO_FILE_TYPE_SOF));
    EXPECT_FALSE(editable("SPT0", true, FIO_FILE_TYPE_SOF));
    // BOOT_INFO opens up only when both conditions meet: several images and raw binary input. The
    // two lines after this one each drop one of them.
    EXPECT_TRUE(editable("BOOT_INFO", true, FIO_FILE_TYPE_RBF));
    EXPECT_FALSE(editable("BOOT_INFO", true, FIO_FILE_TYPE_SOF));
    EXPECT_FALSE(editable("BOOT_INFO", false, FIO_FILE_TYPE_RBF));
    EXPECT_TRUE(editable("boot_info", false, FIO_FILE_TYPE_SOF));  // names compare exactly
    EXPECT_TRUE(has_page("CFM1", PGMIO_DUAL_COMPRESSED));
    EXPECT_FALSE(has_page("UFM", PGMIO_DUAL_COMPRESSED));
    // A name outside the reserved layout counts as having a page, so only a listed partition
    // without one, such as UFM, answers no.
    EXPECT_TRUE(has_page("UNKNOWN", PGMIO_DUAL_COMPRESSED));
}

// Needs a suite name of its own, because GoogleTest does not allow TEST and TEST_F in the same
// suite.
class PfgUtilProjectPartitions : public PFG_UTIL_TEST
{
};

TEST_F(PfgUtilProjectPartitions, AProjectsLayoutFollowsItsModeImagesAndFamily)
{
    struct CASE
    {
        const char* name;
        std::string body;
        // Handed to the query directly and not derived from the project: the one-image row asks
        // for DEV_FAMILY_CORVANE although its SOF input is for a device of another family.
        DEV_FAMILY_ENUM family;
        std::vector<std::string> names;
    };
    const std::string two_sofs = "<bitstreams><bitstream id=\"b1\"><path>@SOF@</path></bitstream>"
                                 "<bitstream id=\"b2\"><path>@SOF2@</path></bitstream></bitstreams>";
    // The first two rows share one body with two images, so only the family can account for the
    // longer layout of the first. The internal configuration row expects an empty list.
    const CASE cases[] = {
        {"two_images_of_a_remote_update_family", "<settings mode=\"ASX4\"/>" + two_sofs, DEV_FAMILY_EBBERLY,
         {"BOOT_INFO", "FACTORY_IMAGE", "SPT0", "SPT1", "CPB0", "CPB1"}},
        {"two_images_of_another_family", "<settings mode=\"ASX4\"/>" + two_sofs, DEV_FAMILY_DRAVEL10GX, {"BOOT_INFO"}},
        {"one_image", "<settings mode=\"ASX4\"/><bitstreams><bitstream id=\"b1\"><path>@SOF@</path></bitstream>"
                      "</bitstreams>",
         DEV_FAMILY_CORVANE, {"BOOT_INFO"}},
        {"internal_configuration", "<settings mode=\"INTERNAL\"/>", DEV_FAMILY_QUENBY, {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        PFG_PROJECT project = load(project_file(c.name, c.body));
        ASSERT_NE(project, nullptr);
        std::vector<std::string> names;
        // Only names and their order are compared here; addresses, sizes and flags are covered by
        // the table of ReservedPartitionsPerSchemeAndDevice.
        for (const PFG_UTIL_PARTITION_INFO& p : PFG_UTIL::get_reserved_partitions(project.get(), c.family))
            names.push_back(p.name);
        EXPECT_EQ(names, c.names);
    }
}

}  // namespace
