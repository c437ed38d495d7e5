// Ordinary misuse of the option groups (an empty list, a missing key): one
// debug line of the generator core, false, and the tree as it was.
#include "pfg_project_test_support.h"

namespace
{

// Runs bad or pointless parameter lists through the set and remove calls of the project's option
// groups and checks what comes back. The fixture first builds a small project with known ids, and
// the tests then aim at those ids. Refusals are judged on three things together: the returned
// flag, the exact list of debug lines, and the project text from before and after the call. The
// enumeration test is the exception, since there the call ends in an internal error whose
// condition and module are compared instead. Removing something that is absent counts as success,
// not as misuse.
typedef PFG_FILE_ASSISTANT FA;

class PfgAssistantMisuse : public PFG_PROJECT_TEST
{
protected:
    // Seeds one item in each group the tests below misuse, apart from the settings. The ids matter
    // later: r1, b1, P1, LOADER_A, F1 and the RBF output file give a faulty call something real to
    // damage, so an unwanted change shows in the written text. Changing an id here means changing
    // the cases that name it.
    void SetUp() override
    {
        set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}});
        set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "a.sof"}});
        set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"}});
        set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}});
        set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}});
        set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)}});
    }
};

TEST_F(PfgAssistantMisuse, EachMisuseWritesItsDebugLineAndChangesNothing)
{
    // A well-formed parameter that belongs to the settings group, so the other groups find no key
    // of their own in it. That is why the settings have just the empty-list case in the table: for
    // them this list would be valid.
    const PFG_PARAM_LIST foreign = {{PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, "x"}};
    // Several cases pair a bad value with a good one on purpose. The last case names the existing
    // RBF file, gives it the new name "renamed" and then a secondary type of 0; a set that wrote
    // the name before checking the type would return the right line but fail the tree comparison.
    // With the ids "r1" and then "", the last value decides, so the call is refused although r1
    // exists.
    const struct
    {
        bool is_set;
        PGM_COMMON_XML_PFG_CMD_OPT_ENUM option;
        PFG_PARAM_LIST params;
        // The complete expected text, compared exactly; it also labels a failing case in the test
        // output.
        const char* line;
    } cases[] = {
        {true, PFG_CMD_OPT_RAW_FILE, {}, "Set raw file - param list is empty"},
        {true, PFG_CMD_OPT_RAW_FILE, foreign, "Set raw file - missing id in param list"},
        {false, PFG_CMD_OPT_RAW_FILE, {}, "Remove raw file - param list is empty"},
        {false, PFG_CMD_OPT_RAW_FILE, foreign, "Remove raw file - missing id in param list"},
        {true, PFG_CMD_OPT_BITSTREAM, {}, "Set bitstream - param list is empty"},
        {true,
         PFG_CMD_OPT_BITSTREAM,
         {{PFG_CMD_PARAM_BITSTREAM_PATH, "a.sof"}},
         "Set bitstream - missing id in param list"},
        {false, PFG_CMD_OPT_BITSTREAM, {}, "Remove bitstream - param list is empty"},
        {false, PFG_CMD_OPT_BITSTREAM, foreign, "Remove bitstream - missing id in param list"},
        {true, PFG_CMD_OPT_ASSIGNMENT, {}, "Set assignments - param list is empty"},
        {true,
         PFG_CMD_OPT_ASSIGNMENT,
         {{PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1"}},
         "Set assignments - missing partition id"},
        {false, PFG_CMD_OPT_ASSIGNMENT, {}, "Remove assignments - param list is empty"},
        {false, PFG_CMD_OPT_ASSIGNMENT, foreign, "Remove assignments - missing partition id"},
        {true, PFG_CMD_OPT_SETTINGS, {}, "Set settings - param list is empty"},
        {true, PFG_CMD_OPT_OUTPUT_FILE, {}, "Set output file - param list is empty"},
        {true, PFG_CMD_OPT_OUTPUT_FILE, foreign, "Set output file - missing id in param list"},
        {false, PFG_CMD_OPT_OUTPUT_FILE, {}, "Remove output file - param list is empty"},
        {false, PFG_CMD_OPT_OUTPUT_FILE, foreign, "Remove output file - missing id in param list"},
        {true, PFG_CMD_OPT_FLASH_LOADER, {}, "Set flash loader - param list is empty"},
        {true, PFG_CMD_OPT_FLASH_LOADER, foreign, "Set flash loader - missing flash loader param"},
        {false, PFG_CMD_OPT_FLASH_LOADER, {}, "Remove flash loader - param list is empty"},
        {false, PFG_CMD_OPT_FLASH_LOADER, foreign, "Remove flash loader - missing id in param list"},
        {true, PFG_CMD_OPT_FLASH_DEVICE, {}, "Set flash device - param list is empty"},
        {true,
         PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"}},
         "Set flash device - missing id in param list"},
        {false, PFG_CMD_OPT_FLASH_DEVICE, {}, "Remove flash device - param list is empty"},
        {false, PFG_CMD_OPT_FLASH_DEVICE, foreign, "Remove flash device - missing id in param list"},
        // An empty key (or an empty last one) names nothing: what it made
        // would be saved into a project that no load accepts.
        {true, PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, ""}}, "Set raw file - missing id in param list"},
        {true,
         PFG_CMD_OPT_RAW_FILE,
         {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_ID, ""}},
         "Set raw file - missing id in param list"},
        {true,
         PFG_CMD_OPT_BITSTREAM,
         {{PFG_CMD_PARAM_BITSTREAM_ID, ""}, {PFG_CMD_PARAM_BITSTREAM_PATH, "a.sof"}},
         "Set bitstream - missing id in param list"},
        {true,
         PFG_CMD_OPT_BITSTREAM,
         {{PFG_CMD_PARAM_BITSTREAM_ID, "b2"}, {PFG_CMD_PARAM_BITSTREAM_PATH, ""}},
         "Set bitstream - empty path in param list"},
        {true,
         PFG_CMD_OPT_ASSIGNMENT,
         {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, ""}},
         "Set assignments - missing partition id"},
        {true,
         PFG_CMD_OPT_FLASH_LOADER,
         {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, ""}},
         "Set flash loader - missing flash loader param"},
        {true, PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, ""}}, "Set flash device - missing id in param list"},
        {true,
         PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, ""}},
         "Set flash device - empty partition or mbr id in param list"},
        {true,
         PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F2"}, {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, ""}},
         "Set flash device - empty partition or mbr id in param list"},
        {true,
         PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, ""}},
         "Set flash device - empty partition or mbr id in param list"},
        // A type that names no output file type: the output file made for it
        // would have no type, so no later set or remove would find it.
        {true, PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, "0"}}, "Set output file - invalid type 0 in param list"},
        {true,
         PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, "abc"}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "n"}},
         "Set output file - invalid type abc in param list"},
        {true,
         PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_ON)}},
         "Set output file - invalid type 148 in param list"},
        {true,
         PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, "99999"}},
         "Set output file - invalid type 99999 in param list"},
        {true,
         PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)},
          {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "renamed"},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, "0"}},
         "Set output file - invalid secondary file type 0 in param list"},
    };
    // Taken once for the whole table, because no case may alter the project. The tree is not
    // rebuilt between cases, so a case that does change it makes the later ones fail too; look at
    // the first failure.
    const std::string before = written(root());
    for (const auto& c : cases)
    {
        // Starts as true so that the check for false can pass only if the call really ran and
        // returned false.
        bool result = true;
        const std::vector<std::string> lines =
            debug_lines_of([&] { result = c.is_set ? set(c.option, c.params) : remove(c.option, c.params); });
        EXPECT_FALSE(result) << c.line;
        // Comparing the whole list also catches a second line, not just a missing or different
        // one.
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_EQ(written(root()), before) << c.line;
    }
}

// A raw file type outside the allowed names is not answered with false and a debug line, as a bad
// output file type is, but with an internal error. The input is shown by name where the
// enumeration has one: the number 148 is reported as ON, which exists but is not an allowed raw
// file type.
TEST_F(PfgAssistantMisuse, EnumerationNumbersWithoutAnAllowedNameEndInTheFrameworksError)
{
    // Part of the compared message, so the order of the names counts as well as the set of them.
    const std::string allowed = "RBF|HEX|TTF|JIC|POF|RPD|PRRBF|CVP_CORE_RBF|HPS_CORE_RBF|PERIPH_RBF|PERIPH_JIC|"
                                "PERIPH_POF|PERIPH_RPD|MAP|SEC_RPD|JAM|JBC|SVF|EKP|QSPI_HELPER_RBF|HELPER_RBF|"
                                "HELPER_RBF_CMD|SOF";
    // Numbers past the enumeration's names travel as their text, never as a
    // value the enumeration cannot hold.
    const struct
    {
        // The parameter text as passed in, next to the text the message must quote. "-1" comes
        // back as 4294967295, which is 2^32 - 1, the same bits read as an unsigned 32-bit number;
        // 99999 has no name and stays as it is.
        std::string number;
        std::string input;
    } cases[] = {
        {num(PGM_COMMON_XML_ENUM_ON), "ON"},
        {"99999", "99999"},
        {"-1", "4294967295"},
    };
    for (const auto& c : cases)
    {
        // r1 already exists from the fixture, so this is an update of a known raw file and the
        // type is the one thing wrong with it.
        const PFG_INTERNAL_ERROR error = internal_error_of([&] {
            set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_TYPE, c.number}});
        });
        EXPECT_EQ(error.condition, "Supported string are \"" + allowed + "\", but the input is \"" + c.input + "\"");
        EXPECT_EQ(error.module, "PGM_COMMON");
    }
}

// Fills an output file and a flash device up to their limits, then asks for one child more. The
// filling steps use ASSERT because the refusals mean nothing unless the parents are really full.
TEST_F(PfgAssistantMisuse, ChildrenPastTheirSchemaCountAreRefused)
{
    // An output file draws on one bitstream; a device holds four MBR entries.
    ASSERT_TRUE(set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)},
                                              {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"}}));
    // One call per MBR id, all on F1, which brings it to exactly four entries.
    for (const char* mbr : {"M1", "M2", "M3", "M4"})
        ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE,
                        {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, mbr}}));
    // Both cases also carry a change that would be fine alone, a new name or a new device type.
    // The refusal has to cover the whole call, so the count must be checked before anything is
    // written.
    const struct
    {
        PGM_COMMON_XML_PFG_CMD_OPT_ENUM option;
        PFG_PARAM_LIST params;
        const char* line;
    } cases[] = {
        {PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)},
          {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "renamed"},
          {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b2"}},
         "Set output file - output file already has bitstream id b1"},
        {PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "changed"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M5"}},
         "Set flash device - flash device already has 4 mbr"},
    };
    // Taken after the filling, so it includes bitstream id b1 and the entries M1 to M4 that the
    // refused calls must leave alone.
    const std::string before = written(root());
    for (const auto& c : cases)
    {
        bool result = true;
        EXPECT_EQ(debug_lines_of([&] { result = set(c.option, c.params); }), std::vector<std::string>{c.line});
        EXPECT_FALSE(result) << c.line;
        EXPECT_EQ(written(root()), before) << c.line;
    }
    // The ones it holds are still updated.
    EXPECT_TRUE(set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)},
                                              {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"},
                                              {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID_SECTION, num(PGM_COMMON_XML_ENUM_HPS)}}));
    // F1 still has four entries, yet this call succeeds because M4 is one of them. The limit
    // applies to adding an id, not to updating one that is present, so an existing entry has to be
    // looked up before the count is judged.
    EXPECT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M4"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_TYPE, "t"}}));
}

// The partition P1 is created first, so the refusal is about the empty new id and not about a
// partition that cannot be found.
TEST_F(PfgAssistantMisuse, APartitionIsNotRenamedToTheEmptyId)
{
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE,
                    {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"}}));
    const std::string before = written(root());
    bool result = true;
    // The new id comes before the device id and the current partition id. All three are strings,
    // so swapped arguments would still compile.
    EXPECT_EQ(debug_lines_of([&] { result = FA::modify_partition_id(root(), "", "F1", "P1"); }),
              std::vector<std::string>{"Modify partition id - new id is empty"});
    EXPECT_FALSE(result);
    EXPECT_EQ(written(root()), before);
}

// A remove whose key is given but matches nothing returns true and writes no debug line, whereas a
// remove without its key returns false and writes one. Callers can therefore repeat a remove
// without checking first whether the item is still there.
TEST_F(PfgAssistantMisuse, RemovesOfItemsThatAreNotThereSucceedQuietly)
{
    // Two kinds of miss are covered: an absent item, such as raw file "none", and an absent child
    // of an item that exists, such as path none.sof of b1 or MBR "none" of F1. In the second kind
    // the parent must survive; falling back to removing b1 or F1 itself would show in the tree
    // comparison. JIC is absent because the fixture makes just an RBF file.
    const struct
    {
        PGM_COMMON_XML_PFG_CMD_OPT_ENUM option;
        PFG_PARAM_LIST params;
    } cases[] = {
        {PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "none"}}},
        {PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "none"}}},
        {PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "none.sof"}}},
        {PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "none"}}},
        {PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "none"}}},
        {PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "none"}}},
        {PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "none"}}},
        {PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_JIC)}}},
    };
    const std::string before = written(root());
    for (const auto& c : cases)
    {
        // Starts as false, the opposite of the expected result, so an untouched flag cannot pass.
        bool result = false;
        EXPECT_TRUE(debug_lines_of([&] { result = remove(c.option, c.params); }).empty());
        EXPECT_TRUE(result);
        EXPECT_EQ(written(root()), before);
    }
}

}  // namespace
