// Element queries and derived values of a project tree.
#include "pfg_project_test_support.h"

namespace
{

// Checks what the assistant works out from a project tree: matching ids, file types and paths,
// element lookups, device options and a dump of counts. A test fills the fixture's tree through
// set calls and then queries it without saving or parsing. Many of the checks run from tables that
// put ordinary cases beside absent, empty and unknown ids, so the answer for a miss is pinned down
// as firmly as the answer for a hit.
typedef PFG_FILE_ASSISTANT FA;

// Holds the two helpers the tests share; the tree and the set call come from the base fixture.
class PfgAssistantQuery : public PFG_PROJECT_TEST
{
protected:
    // The item parameter decides whether the id is stored as a bitstream or as a raw file. A
    // second call with the same partition adds to the existing assignment, which is how a test
    // gets one with both. The id need not exist in the project. A failed assertion here leaves the
    // helper but not the calling test.
    void assign(const char* partition, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM item, const char* id)
    {
        ASSERT_TRUE(set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition}, {item, id}}));
    }
    // Converts the paths to plain strings so that they can be compared with literals and printed
    // readably on a mismatch.
    static std::vector<std::string> texts(const PFG_PATH_LIST& paths)
    {
        return std::vector<std::string>(paths.begin(), paths.end());
    }
};

TEST_F(PfgAssistantQuery, PartitionIdsNameAnAssignmentOnceForEachMatchingItem)
{
    assign("P1", PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b1");
    // P1 now holds both a bitstream and a raw file, which makes it match twice below.
    assign("P1", PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1");
    assign("P2", PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1");
    assign("P3", PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b2");
    set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P4"}});
    // For b1 and r1 the walk gives P1 for its bitstream, P1 again for its raw file and P2 for its
    // raw file, so the result has a duplicate that callers must expect. An empty id switches its
    // side off, so two empty ids give an empty list and P4, which has no items, is not matched by
    // them. "B1" finds nothing because ids are compared with case.
    const struct
    {
        const char* bitstream;
        const char* raw_file;
        PFG_ID_LIST expected;
    } cases[] = {
        {"b1", "r1", {"P1", "P1", "P2"}}, {"b2", "", {"P3"}}, {"", "r1", {"P1", "P2"}}, {"", "", {}}, {"B1", "x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FA::get_partition_ids(root(), c.bitstream, c.raw_file), c.expected)
            << c.bitstream << "/" << c.raw_file;
}

TEST_F(PfgAssistantQuery, InputFileTypeOfAnIdPrefersTheBitstream)
{
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "both"}});
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "raw"}});
    // An empty project, separate from the fixture's tree; the temporary lives until the end of
    // this statement.
    EXPECT_FALSE(FA::get_input_file_exists(new_project().get()));
    // Has to run before the bitstream is added, to show that raw files alone are enough. Neither
    // raw file names a data file, so the ids by themselves count as input.
    EXPECT_TRUE(FA::get_input_file_exists(root()));
    set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "both"}});
    // "both" is a raw file id and a bitstream id at once and resolves to the bitstream, although
    // the raw file was added first. Unknown and empty ids give the invalid value instead of an
    // error.
    const struct
    {
        const char* id;
        PGM_COMMON_XML_ENUM expected;
    } cases[] = {{"both", PGM_COMMON_XML_ENUM_BITSTREAM},
                 {"raw", PGM_COMMON_XML_ENUM_RAW_FILE},
                 {"none", PGM_COMMON_XML_ENUM__INVALID__},
                 {"", PGM_COMMON_XML_ENUM__INVALID__}};
    for (const auto& c : cases)
        EXPECT_EQ(FA::get_input_file_type(root(), c.id), c.expected) << c.id;
}

TEST_F(PfgAssistantQuery, InputFilePathOfAnAssignment)
{
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "data.hex"}});
    set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "one.sof"}});
    set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "two.sof"}});
    set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "empty"}});
    assign("bit", PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b1");
    assign("raw", PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1");
    // The raw file goes in before the bitstream on purpose: the expected "one.sof" then shows that
    // the bitstream is preferred by kind and not by the order of the calls.
    assign("both", PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1");
    assign("both", PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b1");
    assign("pathless", PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "empty");
    assign("missing bitstream", PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b9");
    assign("missing raw file", PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r9");
    set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "nothing"}});
    // An assignment resolves to the first path of its bitstream, so b1 gives "one.sof" and not
    // "two.sof". A bitstream without paths, an id that no item has and an assignment without items
    // each give an empty path, so a caller cannot tell these cases apart by the result.
    const struct
    {
        const char* partition;
        const char* expected;
    } cases[] = {{"bit", "one.sof"},        {"raw", "data.hex"},      {"both", "one.sof"}, {"pathless", ""},
                 {"missing bitstream", ""}, {"missing raw file", ""}, {"nothing", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FA::get_input_file_path(root(), FA::get_assignment_element(root(), c.partition))),
                  c.expected)
            << c.partition;
    // Without an assignment the query lists the paths of the whole project, so the second path of
    // b1 appears here too, while data.hex does not.
    EXPECT_EQ(texts(FA::get_input_file_path(root())), (std::vector<std::string>{"one.sof", "two.sof"}));
}

TEST_F(PfgAssistantQuery, InputFilePathsLeaveRawFilesOut)
{
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "data.hex"}});
    // The project does have an input file, yet the list is empty; whether input exists is a
    // separate question with its own query.
    EXPECT_TRUE(FA::get_input_file_path(root()).empty());
    EXPECT_TRUE(FA::get_path_elements(root()).empty());
}

TEST_F(PfgAssistantQuery, ItemsIdsAndChildrenInTreeOrder)
{
    // Ids are added in descending order so that a sorted result would differ from tree order. Both
    // devices get a partition with the same id, which the lookup by partition alone needs further
    // down.
    for (const char* id : {"F2", "F1"})
        set(PFG_CMD_OPT_FLASH_DEVICE,
            {{PFG_CMD_PARAM_FLASH_DEVICE_ID, id}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P"}});
    for (const char* id : {"b2", "b1"})
        set(PFG_CMD_OPT_BITSTREAM,
            {{PFG_CMD_PARAM_BITSTREAM_ID, id}, {PFG_CMD_PARAM_BITSTREAM_PATH, std::string(id) + ".sof"}});
    EXPECT_EQ(FA::get_flash_device_ids(root()), (PFG_ID_LIST{"F2", "F1"}));
    EXPECT_EQ(FA::get_bitstream_ids(root()), (PFG_ID_LIST{"b2", "b1"}));
    EXPECT_TRUE(FA::get_raw_file_ids(root()).empty());
    // The first device with a partition of that id wins.
    EXPECT_EQ(FA::get_partition_element(root(), "P"), FA::get_partition_element(root(), "F2", "P"));
    // An unknown device gives a null pointer when one element is asked for and an empty list when
    // several are, so callers must test the former but can loop over the latter.
    EXPECT_EQ(FA::get_partition_element(root(), "F3", "P"), nullptr);
    EXPECT_TRUE(FA::get_partition_elements(root(), "F3").empty());
    EXPECT_TRUE(FA::get_mbr_elements(root(), "F3").empty());
    EXPECT_TRUE(FA::get_path_elements(root(), "b3").empty());
    // Fatal, because the next check reads the first entry.
    ASSERT_EQ(FA::get_path_elements(root()).size(), 2u);
    EXPECT_EQ(FA::get_path_elements(root())[0]->value, "b2.sof");
    EXPECT_EQ(FA::get_raw_file_id_element(root(), "none"), nullptr);
    EXPECT_EQ(FA::get_bitstream_id_element(root(), "none"), nullptr);
}

TEST_F(PfgAssistantQuery, InternalConfigurationOptionsOfAFlashDevice)
{
    DSET_QNBY_DEV_OPTIONS_INFO untouched;
    // A marker that differs from the default, used to tell whether the query wrote to the struct.
    untouched.m_power_on_scheme = 7;
    DSET_QNBY_DEV_OPTIONS_INFO options = untouched;
    // For an unknown device the query returns false and leaves the caller's struct as it was.
    EXPECT_FALSE(FA::get_internal_configuration_options(root(), options, "F1"));
    EXPECT_EQ(options, untouched);

    // Device defaults: weak pull-ups, SSMCLK forced and test disabled on.
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "defaults"}});
    // A default-constructed struct is the expected answer for a device with nothing set. The
    // options passed in still hold the marker 7, so equality also shows that the query resets old
    // values.
    DSET_QNBY_DEV_OPTIONS_INFO defaults;
    EXPECT_TRUE(FA::get_internal_configuration_options(root(), options, "defaults"));
    EXPECT_EQ(options, defaults);

    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME, "2"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP, "0"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ISP_SOURCE, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_WATCHDOG_VALUE, "300"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS, "4096"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK, "0"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST, "0"}});
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "ufm file"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, "1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE, "ufm.hex"}});
    // The expected reading of F1, field by field. Several fields do not mirror one parameter each:
    // some are derived, inverted or paired.
    DSET_QNBY_DEV_OPTIONS_INFO everything;
    everything.m_power_on_scheme = 2;
    everything.m_user_io_weak_pullup = false;
    // No parameter of its own was set: turning off the weak pull-ups of the user IOs clears this
    // one as well.
    everything.m_spi_io_weak_pullup = false;
    // Inverted: CONFIG_FROM_CFM0_ONLY set to "1" turns automatic reconfiguration off.
    everything.m_auto_reconfig = false;
    everything.m_isp_source = true;
    everything.m_jtag_security = true;
    everything.m_verify_protect = true;
    everything.m_encrypted_pof_only = true;
    // The watchdog has no switch in the call; giving it the value 300 is what enables it. The
    // fallback address below gets its given flag in the same way.
    everything.m_watchdog_enabled = true;
    everything.m_watchdog_value = 300;
    everything.m_spi_mode = true;
    everything.m_fallback_address_given = true;
    everything.m_fallback_address = 4096;
    everything.m_force_ssmclk_to_ismclk = false;
    everything.m_ufm_source = 1;
    everything.m_test_enable = true;
    everything.m_test_disable = false;
    DSET_QNBY_DEV_OPTIONS_INFO ufm_file;
    // Both devices set UFM_SOURCE to "1", but this one also names a file, which turns the source
    // into 2. F1 names none and stays at 1.
    ufm_file.m_ufm_source = 2;
    ufm_file.m_ufm_source_file = "ufm.hex";
    const struct
    {
        const char* id;
        // A reference to the structs above, which outlive the table, so they are not copied into
        // it.
        const DSET_QNBY_DEV_OPTIONS_INFO& expected;
    } cases[] = {{"F1", everything}, {"ufm file", ufm_file}, {"defaults", defaults}};
    for (const auto& c : cases)
    {
        // Starts from the marker in each round, so a power-on scheme the query failed to write
        // would show up as 7.
        DSET_QNBY_DEV_OPTIONS_INFO read = untouched;
        EXPECT_TRUE(FA::get_internal_configuration_options(root(), read, c.id));
        EXPECT_EQ(read, c.expected) << c.id;
    }
}

TEST_F(PfgAssistantQuery, DumpWritesTheElementCounts)
{
    // Runs before anything is set: all the top-level counts are zero and the two nested flash
    // lines are absent.
    const std::vector<std::string> empty = debug_lines_of([&] { FA::dump(root()); });
    EXPECT_EQ(empty, (std::vector<std::string>{"PFG element count", "\tsettings        = 0", "\traw_files       = 0",
                                               "\tassignments     = 0", "\tbitstreams      = 0",
                                               "\tflash_devices   = 0", "\toutput_files    = 0"}));
    set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_MODE, num(PGM_COMMON_XML_ENUM_PS)}});
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}});
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F2"}});
    set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_JIC)}});
    const std::vector<std::string> filled = debug_lines_of([&] { FA::dump(root()); });
    // With a device present, flash_devices counts the one container and the indented lines count
    // its children, here no loader and two devices. The lines are compared exactly, so spacing and
    // order are part of the expected output.
    EXPECT_EQ(filled, (std::vector<std::string>{"PFG element count", "\tsettings        = 1", "\traw_files       = 0",
                                                "\tassignments     = 0", "\tbitstreams      = 0",
                                                "\tflash_devices   = 1", "\t\tflash_loader    = 0",
                                                "\t\tflash_device    = 2", "\toutput_files    = 1"}));
}

}  // namespace
