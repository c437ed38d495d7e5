// The settings and the output files of a project: set, remove and the
// output-file queries.
#include "pfg_project_test_support.h"

namespace
{

// Builds settings and output files through the generic set and remove calls, then reads them back
// with the assistant's queries or straight from the element tree. An output file is identified by
// its type, so a second set of the same type updates the first one. What a remove takes away
// depends on which keys its list holds: a type, a child id or both. Unlike a fixture with a
// prepared project, this one adds nothing up front, so tests create what they need, and some rely
// on the settings or the output file container being absent at the start.
typedef PFG_FILE_ASSISTANT FA;

class PfgAssistantOutput : public PFG_PROJECT_TEST
{
protected:
    // Puts the type in front of the other parameters. The list is taken by value, so the insertion
    // works on the helper's own copy; without a second argument the result holds the type alone,
    // which for a remove means the whole file.
    PFG_PARAM_LIST output(PGM_COMMON_XML_ENUM type, PFG_PARAM_LIST more = {})
    {
        more.insert(more.begin(), {PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(type)});
        return more;
    }
    // Takes the PFG_FILE_TYPE value, not the XML enumeration that output() takes. The result is
    // null when the project has no file of that type.
    PGM_COMMON_XML_PFG_OUTPUT_FILE* file(PFG_FILE_TYPE type) { return FA::get_output_file_element(root(), type); }
    // Copies the ids out in tree order, so comparing the result checks order and duplicates as
    // well as content.
    static std::vector<std::string> texts(const std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICE_ID*>& ids)
    {
        std::vector<std::string> values;
        for (const PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* id : ids)
            values.push_back(id->value);
        return values;
    }
};

// Here false does not mean that nothing happened. The foreign parameter stands between two valid
// ones, and both the mode before it and the directory after it are stored.
TEST_F(PfgAssistantOutput, SettingsWriteTheModeAndReportAForeignParameter)
{
    bool result = true;
    const std::vector<std::string> lines = debug_lines_of([&] {
        result = set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_MODE, num(PGM_COMMON_XML_ENUM_ASX4)},
                                            {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "a.hex"},
                                            {PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, "db"}});
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(lines, std::vector<std::string>{"Set settings - unrecognized param 1"});
    // Set to a scheme other than the expected one, so a query that left it untouched would be
    // noticed.
    PGMIO_CONFIG_SCHEME mode = PGMIO_PS_X1;
    std::string directory;
    EXPECT_TRUE(FA::get_config_mode(root(), mode));
    EXPECT_EQ(mode, PGMIO_AS_X4);
    EXPECT_TRUE(FA::get_custom_db_dir(root(), directory));
    EXPECT_EQ(directory, "db");
    // A second set replaces the mode in the same settings element instead of adding another, hence
    // the size of 1 below.
    EXPECT_TRUE(set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_MODE, num(PGM_COMMON_XML_ENUM_AVSTX32)}}));
    EXPECT_EQ(root()->settings.size(), 1u);
    EXPECT_TRUE(FA::get_config_mode(root(), mode));
    EXPECT_EQ(mode, PGMIO_AVST_X32);
}

// Without a settings element both queries return false and leave the caller's variables as they
// were, which the starting values PGMIO_AS and "kept" make visible.
TEST_F(PfgAssistantOutput, ConfigModeAndDatabaseFolderNeedSettings)
{
    PGMIO_CONFIG_SCHEME mode = PGMIO_AS;
    std::string directory = "kept";
    EXPECT_FALSE(FA::get_config_mode(root(), mode));
    EXPECT_FALSE(FA::get_custom_db_dir(root(), directory));
    EXPECT_EQ(mode, PGMIO_AS);
    EXPECT_EQ(directory, "kept");
    // A settings element without a mode: no scheme.
    ASSERT_TRUE(set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, ""}}));
    // True says that settings exist, not that a mode was chosen. A caller must still compare the
    // scheme with PGMIO_ILLEGAL_SCHEME.
    EXPECT_TRUE(FA::get_config_mode(root(), mode));
    EXPECT_EQ(mode, PGMIO_ILLEGAL_SCHEME);
    EXPECT_TRUE(FA::get_custom_db_dir(root(), directory));
    EXPECT_EQ(directory, "");
}

// The second JIC set finds the first by type, so the name goes from "first" to "second" and the
// count stays 1. Bit swap and voltage arrive as separate parameters but share one file options
// element.
TEST_F(PfgAssistantOutput, OneOutputFilePerTypeWithExactlyOneFileOptions)
{
    ASSERT_TRUE(
        set(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_JIC, {{PFG_CMD_PARAM_OUTPUT_FILE_NAME, "first"}})));
    ASSERT_TRUE(set(PFG_CMD_OPT_OUTPUT_FILE,
                    output(PGM_COMMON_XML_ENUM_JIC,
                           {{PFG_CMD_PARAM_OUTPUT_FILE_NAME, "second"},
                            {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, "1"},
                            {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, num(PGM_COMMON_XML_ENUM_1_8V)}})));
    ASSERT_EQ(FA::get_output_file_elements(root()).size(), 1u);
    PGM_COMMON_XML_PFG_OUTPUT_FILE* jic = file(PFG_JIC_FILE_TYPE);
    ASSERT_NE(jic, nullptr);
    EXPECT_EQ(jic->attribute.name, "second");
    ASSERT_EQ(jic->file_options.size(), 1u);
    EXPECT_TRUE(FA::get_file_options_element(jic)->attribute.bitswap);
    // The attribute holds the XML enumeration number, so it is cast back before being mapped; 1.8
    // V maps to 1.
    EXPECT_EQ(FA::map_enum_to_svfe_voltage_type(PGM_COMMON_XML_ENUM(jic->file_options[0]->attribute.voltage)), 1u);
    // Asking for a type that was not set gives null and does not create a file.
    EXPECT_EQ(file(PFG_RBF_FILE_TYPE), nullptr);
}

// The output file container is made before the missing type is noticed, so on a project without
// output files this refused set still changes the tree: one container with no files in it. Code
// that sees a container must not assume it holds a file.
TEST_F(PfgAssistantOutput, ASetWithoutTypeLeavesAnEmptyContainer)
{
    bool result = true;
    EXPECT_EQ(debug_lines_of([&] {
                  result = set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_NAME, "x"}});
              }),
              std::vector<std::string>{"Set output file - missing id in param list"});
    EXPECT_FALSE(result);
    ASSERT_EQ(root()->output_files.size(), 1u);
    EXPECT_TRUE(FA::get_output_file_elements(root()).empty());
}

// A single call keeps one flash device id, the last in its list: F1, F2, F3 leaves F3. Attaching
// several devices to a file takes several calls.
TEST_F(PfgAssistantOutput, FlashDeviceIdsOnePerCall)
{
    ASSERT_TRUE(set(PFG_CMD_OPT_OUTPUT_FILE,
                    output(PGM_COMMON_XML_ENUM_JIC, {{PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F1"},
                                                     {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F2"},
                                                     {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F3"}})));
    EXPECT_EQ(texts(file(PFG_JIC_FILE_TYPE)->flash_device_id), std::vector<std::string>{"F3"});
    // Starting from F3, the calls append F1 and then F2; the repeated F3 and F1 are already
    // present and add nothing. The result is F3, F1, F2, in order of first arrival.
    for (const char* id : {"F1", "F2", "F3", "F1"})
        set(PFG_CMD_OPT_OUTPUT_FILE,
            output(PGM_COMMON_XML_ENUM_JIC, {{PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, id}}));
    EXPECT_EQ(texts(file(PFG_JIC_FILE_TYPE)->flash_device_id), (std::vector<std::string>{"F3", "F1", "F2"}));
}

// The bitstream parameters come first in the list, yet the element order checked at the end puts
// the secondary file before the bitstream id, so the order follows the schema and not the caller.
// The output file also has file options of its own, although the call gives options just for the
// secondary file.
TEST_F(PfgAssistantOutput, BitstreamIdAndSecondaryFileOfAnOutputFile)
{
    ASSERT_TRUE(set(
        PFG_CMD_OPT_OUTPUT_FILE,
        output(PGM_COMMON_XML_ENUM_JIC,
               {{PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"},
                {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID_SECTION, num(PGM_COMMON_XML_ENUM_HPS)},
                {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, num(PGM_COMMON_XML_ENUM_MAP)},
                {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, "flash"},
                {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_DIRECTION, num(PGM_COMMON_XML_ENUM_DOWN)}})));
    // Naming the same secondary type, MAP, updates the existing secondary file. It takes the new
    // name and keeps its direction, which this call does not mention.
    ASSERT_TRUE(set(
        PFG_CMD_OPT_OUTPUT_FILE,
        output(PGM_COMMON_XML_ENUM_JIC, {{PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, num(PGM_COMMON_XML_ENUM_MAP)},
                                         {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, "renamed"}})));
    PGM_COMMON_XML_PFG_OUTPUT_FILE* jic = file(PFG_JIC_FILE_TYPE);
    const PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id = FA::get_bitstream_id_element(jic, "b1");
    ASSERT_NE(bitstream_id, nullptr);
    EXPECT_EQ(bitstream_id->attribute.section, DWORD(PGM_COMMON_XML_ENUM_HPS));
    const PFG_SECONDARY_FILE_LIST secondaries = FA::get_secondary_file_elements(jic);
    ASSERT_EQ(secondaries.size(), 1u);
    EXPECT_EQ(secondaries[0]->attribute.name, "renamed");
    ASSERT_NE(FA::get_file_options_element(secondaries[0]), nullptr);
    EXPECT_EQ(FA::get_file_options_element(secondaries[0])->attribute.direction, DWORD(PGM_COMMON_XML_ENUM_DOWN));
    // The schema's order of an output file's children.
    EXPECT_EQ(kinds(jic), (std::vector<std::string>{"FILE_OPTIONS", "SECONDARY_FILE", "BITSTREAM_ID"}));
}

// Walks through the remove forms on one shared project, so the steps depend on their order. JIC
// and POF both start with devices F1 and F2 and bitstream b1; F2 needs its own call because one
// call stores one device id.
TEST_F(PfgAssistantOutput, RemovingPartsOfOutputFilesOrWholeOnes)
{
    for (PGM_COMMON_XML_ENUM type : {PGM_COMMON_XML_ENUM_JIC, PGM_COMMON_XML_ENUM_POF})
    {
        set(PFG_CMD_OPT_OUTPUT_FILE, output(type, {{PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F1"},
                                                   {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"}}));
        set(PFG_CMD_OPT_OUTPUT_FILE, output(type, {{PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F2"}}));
    }
    // Only a flash device id: every output file loses it and stays.
    EXPECT_TRUE(remove(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F1"}}));
    ASSERT_EQ(FA::get_output_file_elements(root()).size(), 2u);
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file : FA::get_output_file_elements(root()))
        EXPECT_EQ(texts(output_file->flash_device_id), std::vector<std::string>{"F2"});
    // The type and a bitstream id: only that id of that file.
    EXPECT_TRUE(remove(PFG_CMD_OPT_OUTPUT_FILE,
                       output(PGM_COMMON_XML_ENUM_JIC, {{PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"}})));
    // POF holds the same b1 and must keep it, which shows that the type limits the remove to one
    // file.
    EXPECT_TRUE(file(PFG_JIC_FILE_TYPE)->bitstream_id.empty());
    EXPECT_EQ(file(PFG_POF_FILE_TYPE)->bitstream_id.size(), 1u);
    // Only a bitstream id: from every file.
    EXPECT_TRUE(remove(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"}}));
    EXPECT_TRUE(file(PFG_POF_FILE_TYPE)->bitstream_id.empty());
    // The type alone: the whole file, and the container with the last one.
    EXPECT_TRUE(remove(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_JIC)));
    EXPECT_EQ(file(PFG_JIC_FILE_TYPE), nullptr);
    // There is no RBF file, so this succeeds and POF remains as the one file left.
    EXPECT_TRUE(remove(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_RBF)));
    EXPECT_EQ(FA::get_output_file_elements(root()).size(), 1u);
    EXPECT_TRUE(remove(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_POF)));
    EXPECT_TRUE(root()->output_files.empty());
}

// A name does not select an output file, so the remove is refused. Unlike the set without a type,
// it leaves the tree exactly as it was.
TEST_F(PfgAssistantOutput, RemovingWithoutTypeOrIdReportsIt)
{
    set(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_RBF));
    const std::string before = written(root());
    bool result = true;
    EXPECT_EQ(debug_lines_of([&] {
                  result = remove(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_NAME, "x"}});
              }),
              std::vector<std::string>{"Remove output file - missing id in param list"});
    EXPECT_FALSE(result);
    EXPECT_EQ(written(root()), before);
}

// Without the flag all types are returned, here in the order they were set. With true the list
// holds just the types meant for a configuration device, JIC in this project, and with false just
// the others, RBF.
TEST_F(PfgAssistantOutput, OutputTypesAllOrByConfigurationDevice)
{
    for (PGM_COMMON_XML_ENUM type : {PGM_COMMON_XML_ENUM_RBF, PGM_COMMON_XML_ENUM_JIC})
        set(PFG_CMD_OPT_OUTPUT_FILE, output(type));
    EXPECT_EQ(FA::get_output_file_types(root()), (PFG_FILE_TYPE_LIST{PFG_RBF_FILE_TYPE, PFG_JIC_FILE_TYPE}));
    EXPECT_EQ(FA::get_output_file_types(root(), true), PFG_FILE_TYPE_LIST{PFG_JIC_FILE_TYPE});
    EXPECT_EQ(FA::get_output_file_types(root(), false), PFG_FILE_TYPE_LIST{PFG_RBF_FILE_TYPE});
}

TEST_F(PfgAssistantOutput, OutputPathsJoinDirectoryNameAndTheTypesExtension)
{
    set(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_JIC, {{PFG_CMD_PARAM_OUTPUT_FILE_NAME, "flash"},
                                                                  {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "out"}}));
    set(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_RPD, {{PFG_CMD_PARAM_OUTPUT_FILE_NAME, "raw"}}));
    set(PFG_CMD_OPT_OUTPUT_FILE, output(PGM_COMMON_XML_ENUM_RBF, {{PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "/tmp/o"}}));
    // The paths are converted to strings so that the comparison covers their exact text. RPD has
    // no directory and gets no leading separator, while RBF has no name and ends in the bare
    // extension, /tmp/o/.rbf.
    std::vector<std::string> paths;
    for (const FIO_PATH& path : FA::get_output_file_path(root()))
        paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::string>{"out/flash.jic", "raw.rpd", "/tmp/o/.rbf"}));
}

}  // namespace
