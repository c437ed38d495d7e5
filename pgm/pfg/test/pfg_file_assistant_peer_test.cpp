// A whole project built only through the option groups, written as the
// project file holds it, must pass libxml2's xmllint against the project
// schema and read back through the XML framework into a tree that answers
// every get and query the same way.
#include "pfg_project_test_support.h"

#include "pfg_xmllint.h"

#include <cstdio>
#include <fstream>

namespace
{

// Builds one large project through the option groups, saves it, has it checked against the schema,
// parses it back and compares the two trees. The calls go through static members of the aliased
// class and take the project tree as an argument, so the same query code runs on a built tree and
// on a loaded one. A test first changes the fixture's tree, then save() stamps and writes it, and
// only then do xmllint and the parser see the file. The other tests cover a loaded tree that is
// edited further, a project the schema refuses, and the two copies of the element classes.
typedef PFG_FILE_ASSISTANT FA;

// One set call as data: the option group and the parameters handed over together. Keeping the
// calls in a table lets the test name the group of a call that fails.
struct GROUP_CALL
{
    // Also serves as an index into PGM_COMMON_XML_PFG_CMD_OPT when a failure message needs the
    // group's name.
    PGM_COMMON_XML_PFG_CMD_OPT_ENUM option;
    PFG_PARAM_LIST params;
};

// Every group, every parameter, in an order of calls that appends children
// against the schema's order (an MBR before a partition, the devices before
// the loader, one output-file call naming a flash device, a bitstream and a
// secondary file), as a caller may well do.
std::vector<GROUP_CALL> whole_project()
{
    // The text of a switched-on flag. Flags that a flash device has on by default, such as
    // DISABLE_TEST or the weak pull-ups, are given as "0" in the table instead, so that they too
    // differ from what an unset flag would answer.
    const std::string on = "1";
    // Order matters where calls build on each other. The second b1 call adds a path to the same
    // bitstream, and the second F1 call adds partition P1 to a device that already has an MBR. The
    // second JIC call gives no name or directory, which the schema demands of an output file, so
    // it must join the first JIC file rather than start another. The values "db & co" and
    // "data/<a>.hex" hold characters that XML must escape, so they also carry escaping through the
    // round trip.
    return {
        {PFG_CMD_OPT_SETTINGS,
         {{PFG_CMD_PARAM_SETTINGS_MODE, num(PGM_COMMON_XML_ENUM_AVSTX16)},
          {PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, "db & co"}}},
        {PFG_CMD_OPT_RAW_FILE,
         {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"},
          {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "data/<a>.hex"},
          {PFG_CMD_PARAM_RAW_FILE_BITSWAP, on},
          {PFG_CMD_PARAM_RAW_FILE_TYPE, num(PGM_COMMON_XML_ENUM_HEX)}}},
        {PFG_CMD_OPT_RAW_FILE,
         {{PFG_CMD_PARAM_RAW_FILE_ID, "r2"},
          {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "data/b.rbf"},
          {PFG_CMD_PARAM_RAW_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)}}},
        {PFG_CMD_OPT_BITSTREAM,
         {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
          {PFG_CMD_PARAM_BITSTREAM_PATH, "design.sof"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_STORAGE, "BBRAM"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, num(PGM_COMMON_XML_ENUM_PEM)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_EKP_FILE, "k.ekp"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_OTP_KEY, num(PGM_COMMON_XML_ENUM_1)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_KEY2, "key2"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "key1"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE2, "k2.key"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION_LATER, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_NON_VOLATILE_KEY, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_LOCK_BATTERY_KEY, num(PGM_COMMON_XML_ENUM_2)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_KEY, num(PGM_COMMON_XML_ENUM_3)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_BATTERY_KEY, num(PGM_COMMON_XML_ENUM_1)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_PASSWORD, "pass.txt"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG, num(PGM_COMMON_XML_ENUM_2)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_ZLK_FILE, "a.zlk"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_RSU_UPGRADE, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_CONFIG, num(PGM_COMMON_XML_ENUM_3)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_HPS_PATH, "app_hps.hex"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_PR, num(PGM_COMMON_XML_ENUM_1)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_EPOF_ONLY, num(PGM_COMMON_XML_ENUM_2)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, num(PGM_COMMON_XML_ENUM_3)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_ONLY, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE, "a.zek"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE, "app.sof"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_EXT, num(PGM_COMMON_XML_ENUM_1)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_DECOMPRESSION_DURING_PR, on},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE, "sign.pem"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, "hps.hex"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_HPS_JTAG, num(PGM_COMMON_XML_ENUM_2)},
          {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, "k1.key"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE, "fw.bin"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_ZKY_FILE, "a.zky"},
          {PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY, on}}},
        {PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "second.sof"}}},
        {PFG_CMD_OPT_ASSIGNMENT,
         {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"},
          {PFG_CMD_PARAM_ASSIGNMENT_PAGE, "2"},
          {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b1"},
          {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID_SECTION, num(PGM_COMMON_XML_ENUM_HPS)}}},
        {PFG_CMD_OPT_ASSIGNMENT,
         {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P2"},
          {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1"},
          {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_MODE, num(PGM_COMMON_XML_ENUM_ABS)},
          {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_OFFSET, "0x100"}}},
        {PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "QSPI_512MB"},
          {PFG_CMD_PARAM_FLASH_DEVICE_WATCHDOG_VALUE, "300"},
          {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE, "ufm.hex"},
          {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, "1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_CHIP_SELECT, "1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK, "0"},
          {PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_ISP_SOURCE, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP, "0"},
          {PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME, "2"},
          {PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST, "0"},
          {PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS, "65536"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_E_ADDR, "0xFFFF"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_TYPE, "0x0C"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR, "0x1000"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "P1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_RESERVED, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_EXTRA_SPACE, "16"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_S_ADDR, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_S_ADDR, "0x2000"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_E_ADDR, "auto"},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_E_ADDR, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_SIZE, "4096"}}},
        {PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_EXTRA_SPACE, "8"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "0x0"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, "0xFFF"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, on},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE, "4096"}}},
        {PFG_CMD_OPT_FLASH_DEVICE,
         {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "P2F"},
          {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "QSPI_1GB"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P2"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "auto"},
          {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, "auto"}}},
        {PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}}},
        {PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_JIC)},
          {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "flash"},
          {PFG_CMD_PARAM_OUTPUT_FILE_SUBTYPE, num(PGM_COMMON_XML_ENUM_QSPI)},
          {PFG_CMD_PARAM_OUTPUT_FILE_HPS, on},
          {PFG_CMD_PARAM_OUTPUT_FILE_RSU_BOOT, on},
          {PFG_CMD_PARAM_OUTPUT_FILE_CVP, on},
          {PFG_CMD_PARAM_OUTPUT_FILE_DEVICE, "HELPER_1"},
          {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "out"},
          {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION, num(PGM_COMMON_XML_ENUM_DOWN)},
          {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, on},
          {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, "0x10"},
          {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, "10MHz"},
          {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, num(PGM_COMMON_XML_ENUM_1_8V)},
          {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, num(PGM_COMMON_XML_ENUM_PB)},
          {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F1"},
          {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, "b1"},
          {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID_SECTION, num(PGM_COMMON_XML_ENUM_ALL)},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, num(PGM_COMMON_XML_ENUM_MAP)},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, "flash_map"},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_DIRECTION, num(PGM_COMMON_XML_ENUM_UP)},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, on},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_S_ADDR, "0x20"},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_FREQUENCY, "20MHz"},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_VOLTAGE, num(PGM_COMMON_XML_ENUM_3_3V)},
          {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_OPERATION, num(PGM_COMMON_XML_ENUM_V)}}},
        {PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_JIC)},
          {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "P2F"}}},
        {PFG_CMD_OPT_OUTPUT_FILE,
         {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)},
          {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "image"},
          {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "out/rbf"}}},
    };
}

// Every parameter of a group that a get of that group can ask for.
PFG_PARAM_LIST query_of(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM first, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM last,
                        PFG_PARAM_LIST keys)
{
    // Counts in int because an enum has no increment of its own, and casts back inside the loop,
    // so both ends are included and no value past last is made. The range relies on the group's
    // parameters being neighbours in the enum; one added between the two ends joins the query
    // without a change here. The keys stay in front with their values, and the appended pairs
    // carry an empty value, which the get fills in. If first were greater than last, the keys
    // alone would come back.
    for (int param = first; param <= last; ++param)
        keys.emplace_back(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(param), "");
    return keys;
}

// What the gets and queries tell of a project, one line each.
std::vector<std::string> answers(PGM_COMMON_XML_PFG_PFG* project)
{
    // The order of the lines is part of the answer: two trees agree only if they hold the same
    // items in the same sequence. An item lost on the way through the file shortens the list and
    // shows up as a difference.
    std::vector<std::string> lines;
    // Turns the result of a get into name=value lines, using the parameter's enum value as the
    // index of its name, so that a mismatch can be read without looking up numbers.
    auto add_list = [&](const PFG_PARAM_LIST& list) {
        for (const PFG_PARAM_PAIR& pair : list)
            lines.push_back(PGM_COMMON_XML_PFG_CMD_PARAM[pair.first] + "=" + pair.second);
    };
    // The ids come from the tree under test and not from the table, so r1 and r2 are asked for
    // only if the tree holds them. Each id goes in as the key of its own get.
    for (const std::string& id : FA::get_raw_file_ids(project))
        add_list(FA::get_raw_file(project, query_of(PFG_CMD_PARAM_RAW_FILE_RAW_FILE, PFG_CMD_PARAM_RAW_FILE_TYPE,
                                                    {{PFG_CMD_PARAM_RAW_FILE_ID, id}})));
    // The path's own text is the second key of the get, since b1 holds two paths with separate
    // settings. The id is fixed to b1, the one bitstream in whole_project(); the path list covers
    // the whole project, so a second bitstream there would need its own id here.
    for (const PGM_COMMON_XML_PFG_PATH* path : FA::get_path_elements(project))
        add_list(FA::get_bitstream(
            project, query_of(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_STORAGE, PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY,
                              {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, path->value}})));
    // The two partitions take different routes to a file: P1 is assigned bitstream b1 and resolves
    // to that bitstream's first path, while P2 is assigned raw file r1 and resolves to its data
    // file.
    for (const char* partition : {"P1", "P2"})
    {
        lines.push_back(std::string(FA::get_input_file_path(project, FA::get_assignment_element(project, partition))));
        // P1 matches through its bitstream and P2 through its raw file, so this query answers with
        // both ids.
        for (const std::string& id : FA::get_partition_ids(project, "b1", "r1"))
            lines.push_back(id);
    }
    for (const std::string& id : FA::get_flash_device_ids(project))
    {
        // Made anew for each device, so values read for F1 cannot show up in the line of P2F.
        DSET_QNBY_DEV_OPTIONS_INFO options;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a vector. A failure is recorded and the line is still
        // built.
        EXPECT_TRUE(FA::get_internal_configuration_options(project, options, id));
        // Picks values that the query derives or converts. For F1 the line starts with "F1 2 2
        // ufm.hex 65536": the power-on scheme was set to 2, the UFM source was set to 1 but reads
        // 2 because a source file is named, and the fallback address is a number by now.
        lines.push_back(id + " " + std::to_string(options.m_power_on_scheme) + " " +
                        std::to_string(options.m_ufm_source) + " " + options.m_ufm_source_file + " " +
                        std::to_string(options.m_fallback_address) + " " + std::to_string(options.m_auto_reconfig));
    }
    for (const FIO_PATH& path : FA::get_output_file_path(project))
        lines.push_back(path);
    // The types are compared as numbers, since std::to_string takes the enum through its
    // conversion to an integer.
    for (PFG_FILE_TYPE type : FA::get_output_file_types(project, true))
        lines.push_back(std::to_string(type));
    // Given a value before the call so that the line added below is well defined even when the
    // query fails and leaves it alone.
    PGMIO_CONFIG_SCHEME mode = PGMIO_PS_X1;
    EXPECT_TRUE(FA::get_config_mode(project, mode));
    lines.push_back(std::to_string(mode));
    return lines;
}

// Adds the step from tree to file to the shared project fixture, which supplies the tree, the set
// and remove calls and the written form.
class PfgAssistantPeer : public PFG_PROJECT_TEST
{
protected:
    // Writes the fixture's current tree to the test's temporary directory and returns the path for
    // xmllint or the parser. It changes the tree: the version attribute stays on the root
    // afterwards, which is why a comparison with the written form of a parsed file has to come
    // after the save. A file of the same name is overwritten, so each test uses names of its own.
    std::string save(const std::string& name)
    {
        // The version stamp of a saved project.
        root()->write_attribute_value("version", 1);
        const std::string file = std::string(::testing::TempDir()) + name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the path is returned, so a reader opening it next sees the
        // complete text.
        std::ofstream(file) << written(root()) << "\n";
        return file;
    }
};

// Works in one fixed order: build, save, check against the schema, parse, compare. The comparison
// is made twice, through the assistant's answers and through the written text.
TEST_F(PfgAssistantPeer, AProjectBuiltBySetPassesTheSchemaAndReadsBackTheSame)
{
    // Stops at the first refused call, because later calls add to elements that earlier ones made
    // and would only bury the first failure under others.
    for (const GROUP_CALL& call : whole_project())
        ASSERT_TRUE(set(call.option, call.params)) << PGM_COMMON_XML_PFG_CMD_OPT[call.option];
    // Must come before the comparisons below, since it puts the version attribute on the built
    // tree that the parsed tree gets from the file.
    const std::string file = save("whole_project.pfg");
    std::string report;
    // A refusal does not end the test: the parse and both comparisons still run and can narrow
    // down the cause. The message shows the project text next to xmllint's own report.
    EXPECT_TRUE(xmllint_accepts(file, report)) << written(root()) << "\n" << report;

    // Declared outside the lambda so that the parsed tree outlives it; read_back below points into
    // this tree without owning it.
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> parsed;
    // An internal error raised while parsing is caught and turned into a value; an empty condition
    // means none was raised. This has to be fatal, because after an error parsed would still be
    // null and the lines below go through it.
    ASSERT_EQ(internal_error_of([&] {
                  parsed.reset(PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, file, "", false, "", "", ""));
              }).condition,
              "");
    // An unchecked cast that rests on the file kind passed to the parser: a project file has this
    // class as its root element.
    PGM_COMMON_XML_PFG_PFG* read_back = static_cast<PGM_COMMON_XML_PFG_PFG*>(parsed.get());
    const std::vector<std::string> built = answers(root());
    EXPECT_EQ(answers(read_back), built);
    // Covers what answers() does not ask for, such as MBRs, partition addresses and the file
    // options of the outputs. It also shows that parsing keeps the children in the order in which
    // they were written.
    EXPECT_EQ(written(read_back), written(root()));
}

// Starts from a tree made by the parser instead of by set calls, then queries, extends and prunes
// it through the same interface before the schema sees the result.
TEST_F(PfgAssistantPeer, ALoadedProjectIsEditedLikeABuiltOne)
{
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> loaded(
        PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, ZENTREL_TEST_DATA_DIR "/loaded.pfg", "", false, "", "", ""));
    // Checked before the release below, so a failed load ends the test here instead of leaving the
    // fixture without a tree.
    ASSERT_NE(loaded, nullptr);
    // Hands ownership to the fixture, which drops its own empty project. From here on root(),
    // set(), remove() and save() work on the loaded tree.
    m_project.reset(static_cast<PGM_COMMON_XML_PFG_PFG*>(loaded.release()));
    // Shows the contract of a get: the id and the path select the element and come back as given,
    // while the parameter with the empty value is the question and comes back as "1". In this
    // loaded tree the path is looked up in its absolute form.
    EXPECT_EQ(FA::get(root(), PFG_CMD_OPT_BITSTREAM,
                      {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                       {PFG_CMD_PARAM_BITSTREAM_PATH, absolute("design.sof")},
                       {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, ""}}),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                              {PFG_CMD_PARAM_BITSTREAM_PATH, absolute("design.sof")},
                              {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "1"}}));
    // Fatal, because the output file set further down names F1 and is meant to refer to a device
    // that has a partition.
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "0x0"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, "auto"}}));
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}}));
    ASSERT_TRUE(set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_JIC)},
                                              {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, "F1"}}));
    // The loaded empty container stays until a remove of its group.
    EXPECT_EQ(root()->raw_files.size(), 1u);
    // Removing an id that matches nothing still reports success, and its side effect is the point
    // here: the container without children goes away. The size check above has to run before this
    // call.
    EXPECT_TRUE(remove(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "none"}}));
    EXPECT_TRUE(root()->raw_files.empty());
    std::string report;
    // The schema check comes last so that it covers the loaded parts, the added parts and the
    // removal together.
    EXPECT_TRUE(xmllint_accepts(save("edited.pfg"), report)) << written(root()) << "\n" << report;
}

TEST_F(PfgAssistantPeer, TheSchemaRefusesWhatTheAssistantLeavesOpen)
{
    // An output file set with its type alone has no name and no folder: the
    // assistant makes none up, and the schema refuses the file.
    ASSERT_TRUE(set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_MODE, num(PGM_COMMON_XML_ENUM_PS)}}));
    // The set itself succeeds with the type alone; the gap comes to light only when the saved file
    // is checked.
    ASSERT_TRUE(set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, num(PGM_COMMON_XML_ENUM_RBF)}}));
    std::string report;
    // Saving an incomplete project works like any other save, so the refusal expected here comes
    // from the check and not from the writing.
    EXPECT_FALSE(xmllint_accepts(save("incomplete.pfg"), report));
    // A refusal alone could have another cause, so the report must also mention the name.
    EXPECT_NE(report.find("name"), std::string::npos) << report;
}

// Compares a container made by set calls with one made by the parser. The difference shows only in
// the module that an internal error is reported under.
TEST_F(PfgAssistantPeer, TheAssistantsElementsAreItsOwnCopyOfTheProjectClasses)
{
    // Makes the raw file container on the assistant's side; saving and parsing the project then
    // yields its counterpart on the framework's side.
    ASSERT_TRUE(set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"},
                                           {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "a.hex"},
                                           {PFG_CMD_PARAM_RAW_FILE_TYPE, num(PGM_COMMON_XML_ENUM_HEX)}}));
    ASSERT_TRUE(set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_MODE, num(PGM_COMMON_XML_ENUM_PS)}}));
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> parsed(
        PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, save("copies.pfg"), "", false, "", "", ""));
    // Needed because the container is fetched through parsed further down.
    ASSERT_NE(parsed, nullptr);
    // Borrowed from the tree, which keeps ownership. at() throws if the container is absent, where
    // an index would be undefined.
    PGM_COMMON_XML_PFG_RAW_FILES* made = root()->raw_files.at(0);
    PGM_COMMON_XML_PFG_RAW_FILES* loaded = static_cast<PGM_COMMON_XML_PFG_PFG*>(parsed.get())->raw_files.at(0);
    // A child the container does not take: each copy reports under its own module.
    PGM_COMMON_XML_PFG_PATH stray;
    // A path element belongs under a bitstream, so the raw file container refuses it. Both
    // pointers have the same declared type, so the module in the error depends on the object that
    // was called and not on the type named here. Each error is caught on its own, which lets the
    // second call run after the first.
    EXPECT_EQ(internal_error_of([&] { made->group_child(&stray, false, true); }).module, "PFG_COMMON");
    EXPECT_EQ(internal_error_of([&] { loaded->group_child(&stray, false, true); }).module, "PGM_COMMON");
}

}  // namespace
