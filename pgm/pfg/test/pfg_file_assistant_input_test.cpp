// Raw files, bitstreams with their paths, and assignments, set, removed and
// read back through the option groups.
#include "pfg_project_test_support.h"

namespace
{

typedef PFG_FILE_ASSISTANT FA;

// Gives the tests for input files and assignments their own suite name; all behaviour comes from
// the base fixture.
class PfgAssistantInput : public PFG_PROJECT_TEST
{
};

TEST_F(PfgAssistantInput, RawFileKeyAndAttributesNamedTwiceEndWithTheirLastValues)
{
    ASSERT_TRUE(
        set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "a.hex"}}));
    // The key is the last id ("r1"); every pair is written in order, so the
    // id first becomes "r2" and then "r1" again.
    ASSERT_TRUE(set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r2"},
                                           {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "b.hex"},
                                           {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "ON"},
                                           {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "On"},
                                           {PFG_CMD_PARAM_RAW_FILE_TYPE, num(PGM_COMMON_XML_ENUM_HEX)},
                                           {PFG_CMD_PARAM_RAW_FILE_ID, "r1"}}));
    // One id means that the second call found the existing r1 by its last id pair. Had it gone by
    // the first, a second file would have appeared under r2.
    EXPECT_EQ(FA::get_raw_file_ids(root()), PFG_ID_LIST{"r1"});
    const PGM_COMMON_XML_PFG_RAW_FILE* raw_file = FA::get_raw_file_element(root(), "r1");
    ASSERT_NE(raw_file, nullptr);
    EXPECT_EQ(raw_file->value, "b.hex");
    // "ON" sets the flag and the later "On" clears it, because the mixed-case spelling counts as
    // false.
    EXPECT_FALSE(raw_file->attribute.bitswap);
    EXPECT_EQ(raw_file->attribute.type, DWORD(PGM_COMMON_XML_ENUM_HEX));
}

TEST_F(PfgAssistantInput, RawFileWithOnlyAnIdHasAnEmptyPath)
{
    ASSERT_TRUE(set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}}));
    ASSERT_EQ(FA::get_raw_file_elements(root()).size(), 1u);
    // The element is created from the id alone; its path is empty text until a RAW_FILE pair
    // supplies one.
    EXPECT_EQ(FA::get_raw_file_element(root(), "r1")->value, "");
}

TEST_F(PfgAssistantInput, RawFileOfAnotherGroupsParameterIsReportedAndTheRestApplied)
{
    // Set to true first so that the false below has to come from the call inside the lambda.
    bool result = true;
    const std::vector<std::string> lines = debug_lines_of([&] {
        result = set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"},
                                            {PFG_CMD_PARAM_SETTINGS_MODE, "343"},
                                            {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "a.hex"}});
    });
    // A false result does not mean that nothing was written: the path pair comes after the foreign
    // one and is applied all the same.
    EXPECT_FALSE(result);
    // The 13 is the numeric value of the foreign parameter, so renumbering the parameters changes
    // this text.
    EXPECT_EQ(lines, std::vector<std::string>{"Set raw file - unrecogized param enum 13"});
    EXPECT_EQ(FA::get_raw_file_element(root(), "r1")->value, "a.hex");
    // The mode pair is not passed on to its own group, so no settings element appears.
    EXPECT_TRUE(root()->settings.empty());
}

TEST_F(PfgAssistantInput, RawFileGetAnswersTheIdAndEachWantedValue)
{
    ASSERT_TRUE(set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"},
                                           {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "a.hex"},
                                           {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1"},
                                           {PFG_CMD_PARAM_RAW_FILE_TYPE, num(PGM_COMMON_XML_ENUM_HEX)}}));
    // A query names the values wanted, and apart from the id its texts are not read, as "x" and
    // "y" show. The answer puts the id first and then follows the order of the query, so type,
    // path, id comes back as id, type, path. An unknown id, a missing id and an empty query all
    // give an empty list, without an error.
    const struct
    {
        const char* what;
        PFG_PARAM_LIST query;
        PFG_PARAM_LIST expected;
    } cases[] = {
        {"id and bitswap",
         {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_BITSWAP, ""}},
         {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1"}}},
        {"every value, query values not read",
         {{PFG_CMD_PARAM_RAW_FILE_TYPE, "x"},
          {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "y"},
          {PFG_CMD_PARAM_RAW_FILE_ID, "r1"}},
         {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"},
          {PFG_CMD_PARAM_RAW_FILE_TYPE, num(PGM_COMMON_XML_ENUM_HEX)},
          {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "a.hex"}}},
        {"unknown id", {{PFG_CMD_PARAM_RAW_FILE_ID, "r2"}, {PFG_CMD_PARAM_RAW_FILE_BITSWAP, ""}}, {}},
        {"no id", {{PFG_CMD_PARAM_RAW_FILE_BITSWAP, ""}}, {}},
        {"empty query", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FA::get(root(), PFG_CMD_OPT_RAW_FILE, c.query), c.expected) << c.what;
    // A foreign parameter is treated more strictly here than in set: get raises an internal error
    // whose condition is the text of the failed check.
    EXPECT_EQ(internal_error_of([&] {
                  FA::get(root(), PFG_CMD_OPT_RAW_FILE,
                          {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, ""}});
              }).condition,
              "pair_local.first == PFG_CMD_PARAM_RAW_FILE_ID");
}

TEST_F(PfgAssistantInput, RemovingTheLastRawFileRemovesItsContainer)
{
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}});
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r2"}});
    // Ids are compared with case, so "R1" matches neither file; the call still succeeds.
    EXPECT_TRUE(remove(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "R1"}}));
    EXPECT_EQ(FA::get_raw_file_ids(root()), (PFG_ID_LIST{"r1", "r2"}));
    EXPECT_TRUE(remove(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r1"}}));
    // One container still holds r2; it goes with the last file, not the first.
    EXPECT_EQ(root()->raw_files.size(), 1u);
    EXPECT_TRUE(remove(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r2"}}));
    EXPECT_TRUE(root()->raw_files.empty());
    // Checks the written text as well as the object tree, so an empty container element would be
    // noticed.
    EXPECT_EQ(written(root()).find("raw_files"), std::string::npos);
    // Removing from a project that no longer has the container is also a success.
    EXPECT_TRUE(remove(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "r2"}}));
}

TEST_F(PfgAssistantInput, ARelativePathAndItsAbsoluteFormAreOnePathElement)
{
    // "sub/../design.sof" and "design.sof" lead to the same file once made absolute. That is the
    // form the bitstream group compares, so this spelling and the one set below have to meet in
    // one element.
    ASSERT_TRUE(set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH, "sub/../design.sof"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "1"}}));
    ASSERT_NE(FA::get_path_element(root(), "b1", "sub/../design.sof"), nullptr);
    // The exact-text lookup does not see the absolute form; the bitstream group does.
    EXPECT_EQ(FA::get_path_element(root(), "b1", absolute("design.sof")), nullptr);
    // Finds the element from the first call and updates it. The stored text becomes the spelling
    // given last, and compression stays on because this call does not name it.
    ASSERT_TRUE(set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH, absolute("design.sof")},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "1"}}));
    const PFG_XML_PATH_LIST paths = FA::get_path_elements(root(), "b1");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->value, absolute("design.sof"));
    EXPECT_TRUE(paths[0]->attribute.compression);
    EXPECT_TRUE(paths[0]->attribute.encryption);
    // A path to a different file matches no element, so it is added as a second one.
    ASSERT_TRUE(
        set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "other.sof"}}));
    EXPECT_EQ(FA::get_path_elements(root(), "b1").size(), 2u);
}

TEST_F(PfgAssistantInput, ABitstreamSetWithoutAPathHasNone)
{
    // The key is an attribute of a path. With no path in the call there is nowhere to put it, so
    // it is dropped and the call still returns true.
    EXPECT_TRUE(
        set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "k"}}));
    ASSERT_NE(FA::get_bitstream_element(root(), "b1"), nullptr);
    EXPECT_TRUE(FA::get_path_elements(root(), "b1").empty());
}

TEST_F(PfgAssistantInput, RemovingABitstreamPathOrItsHpsPath)
{
    // The base pair of ids shared by the calls below; on its own it addresses the whole path
    // element, and with an HPS path added it addresses just that attribute.
    const PFG_PARAM_LIST path = {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "design.sof"}};
    PFG_PARAM_LIST with_hps = path;
    with_hps.push_back({PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, "hps/boot.hex"});
    ASSERT_TRUE(set(PFG_CMD_OPT_BITSTREAM, with_hps));
    const std::string before = written(root());

    // The HPS path given differs from the stored one, so nothing is removed, neither the attribute
    // nor the path element that carries it.
    PFG_PARAM_LIST other_hps = path;
    other_hps.push_back({PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, "hps/other.hex"});
    EXPECT_TRUE(remove(PFG_CMD_OPT_BITSTREAM, other_hps));
    EXPECT_EQ(written(root()), before);

    PFG_PARAM_LIST same_hps = path;
    // The stored value is relative and this one absolute, yet they match, as HPS paths are also
    // compared in their absolute form.
    same_hps.push_back({PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, absolute("hps/boot.hex")});
    EXPECT_TRUE(remove(PFG_CMD_OPT_BITSTREAM, same_hps));
    ASSERT_EQ(FA::get_path_elements(root(), "b1").size(), 1u);
    // The attribute is emptied and its path element remains.
    EXPECT_EQ(FA::get_path_elements(root(), "b1")[0]->attribute.hps_path, "");

    EXPECT_TRUE(
        remove(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "x.sof"}}));
    // An x.sof that was not there is no error, and design.sof is left alone.
    EXPECT_EQ(FA::get_path_elements(root(), "b1").size(), 1u);
    // A bitstream whose last path goes stays.
    EXPECT_TRUE(remove(PFG_CMD_OPT_BITSTREAM, path));
    ASSERT_NE(FA::get_bitstream_element(root(), "b1"), nullptr);
    EXPECT_TRUE(FA::get_path_elements(root(), "b1").empty());
    // With no path in the call the bitstream itself goes, and being the last one it takes the
    // container with it.
    EXPECT_TRUE(remove(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}}));
    EXPECT_TRUE(root()->bitstreams.empty());
}

TEST_F(PfgAssistantInput, BitstreamGetAnswersThePathAsAskedAndTheHpsPathMadeAbsolute)
{
    // The values go in as a caller might spell them, with relative paths and "on", so that the
    // answer below shows which are normalised.
    ASSERT_TRUE(set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH, "design.sof"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, "boot.hex"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, num(PGM_COMMON_XML_ENUM_PEM)},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER, "on"},
                                            {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "key one"}}));
    // The path is asked for in its absolute form although the stored text is relative; the lookup
    // still finds it. Compression and the secure option were not set, so they show what is
    // answered for attributes left at their defaults.
    const PFG_PARAM_LIST answer = FA::get(root(), PFG_CMD_OPT_BITSTREAM,
                                          {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH, absolute("design.sof")},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, ""},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, ""},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER, ""},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, ""},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, ""},
                                           {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, ""}});
    // The path comes back as the query spelled it, while the stored "boot.hex" is made absolute
    // and "on" has become "1". The unset options answer "0" and the number of
    // PGM_COMMON_XML_ENUM_2.
    EXPECT_EQ(answer, (PFG_PARAM_LIST{{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH, absolute("design.sof")},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, absolute("boot.hex")},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, num(PGM_COMMON_XML_ENUM_PEM)},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER, "1"},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "0"},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, num(PGM_COMMON_XML_ENUM_2)},
                                      {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "key one"}}));
    // Without a path in the query the answer stops at the bitstream id.
    EXPECT_EQ(FA::get(root(), PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}}),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}}));
    // An unknown path gives the same short answer, so a caller tells a missing path from a found
    // one by the absent path pair.
    EXPECT_EQ(FA::get(root(), PFG_CMD_OPT_BITSTREAM,
                      {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "none.sof"}}),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_BITSTREAM_ID, "b1"}}));
    // An unknown bitstream gives an empty list, without even the id.
    EXPECT_TRUE(FA::get(root(), PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "b2"}}).empty());
    // The path has to exist for this case: the foreign parameter is met while the values of
    // design.sof are being collected.
    EXPECT_EQ(internal_error_of([&] {
                  FA::get(root(), PFG_CMD_OPT_BITSTREAM,
                          {{PFG_CMD_PARAM_BITSTREAM_ID, "b1"},
                           {PFG_CMD_PARAM_BITSTREAM_PATH, "design.sof"},
                           {PFG_CMD_PARAM_RAW_FILE_ID, ""}});
              }).condition,
              "pair_local.first == PFG_CMD_PARAM_BITSTREAM_ID || pair_local.first == PFG_CMD_PARAM_BITSTREAM_PATH");
}

TEST_F(PfgAssistantInput, AssignmentChildrenAreWrittenOnlyWithTheirIds)
{
    // The address mode and the section describe children that come into being through their id
    // pairs. Neither id is given, so the assignment is created without children and the call
    // succeeds.
    ASSERT_TRUE(
        set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_MODE, num(PGM_COMMON_XML_ENUM_ABS)},
                                     {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID_SECTION, num(PGM_COMMON_XML_ENUM_HPS)}}));
    // This pointer is used again after the later calls, which works because they update the P1
    // element and do not replace it.
    PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = FA::get_assignment_element(root(), "P1");
    ASSERT_NE(assignment, nullptr);
    EXPECT_TRUE(assignment->childs.empty());

    // The page is an attribute of the assignment and is given twice, so 7 replaces 3. The raw file
    // id creates the child that the mode and the offset are then written to.
    ASSERT_TRUE(
        set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_PAGE, "3"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_PAGE, "7"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r1"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_MODE, num(PGM_COMMON_XML_ENUM_REL)},
                                     {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_OFFSET, "0x100"}}));
    // Adds the bitstream child beside the raw file child; the checks below find both under P1, so
    // setting one does not replace the other.
    ASSERT_TRUE(
        set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, "b1"},
                                     {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID_SECTION, num(PGM_COMMON_XML_ENUM_HPS)}}));
    // Three calls named P1 and there is still one assignment, as the partition id is its key.
    EXPECT_EQ(FA::get_assignment_elements(root()).size(), 1u);
    EXPECT_EQ(assignment->attribute.page, 7u);
    const PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id = FA::get_raw_file_id_element(root(), "P1");
    ASSERT_NE(raw_file_id, nullptr);
    EXPECT_EQ(raw_file_id->value, "r1");
    EXPECT_EQ(raw_file_id->attribute.addr_mode, DWORD(PGM_COMMON_XML_ENUM_REL));
    // The offset is kept as the text given and not converted to a number.
    EXPECT_EQ(raw_file_id->attribute.addr_offset, "0x100");
    const PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id = FA::get_bitstream_id_element(root(), "P1");
    ASSERT_NE(bitstream_id, nullptr);
    EXPECT_EQ(bitstream_id->value, "b1");
    EXPECT_EQ(bitstream_id->attribute.section, DWORD(PGM_COMMON_XML_ENUM_HPS));
    // A second raw file id renames the one child.
    ASSERT_TRUE(set(PFG_CMD_OPT_ASSIGNMENT,
                    {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"}, {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, "r2"}}));
    EXPECT_EQ(assignment->raw_file_id.size(), 1u);
    EXPECT_EQ(FA::get_raw_file_id_element(root(), "P1")->value, "r2");
}

TEST_F(PfgAssistantInput, RemovingAssignmentsAndTheirContainer)
{
    set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"}});
    set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P2"}});
    // P2 remains, so the container has to stay; the last removal below takes it away.
    EXPECT_TRUE(remove(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"}}));
    ASSERT_EQ(FA::get_assignment_elements(root()).size(), 1u);
    EXPECT_EQ(FA::get_assignment_elements(root())[0]->attribute.partition_id, "P2");
    EXPECT_TRUE(remove(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P2"}}));
    EXPECT_TRUE(root()->assignments.empty());
}

}  // namespace
