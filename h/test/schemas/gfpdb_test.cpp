// The flash programming database read into its typed tree, written back,
// and refused when it breaks the schema's rules.
#include "gfpdb_cases.h"
#include "pgm_common_xml_gfpdb_auto_export.h"

namespace {

// Loads flash programming databases through the schema reader and checks the typed tree, the text
// written back and the errors for bad input. Each test parses a fixture or a document built by the
// case helpers, then walks the typed lists from the root, which the fixture class casts to its
// concrete type. Elements made without a parse show the constructor defaults. The broken documents
// run through one loop that compares whole error messages.
class Gfpdb : public SCHEMA_TEST_FILES
{
protected:
    // The cast is unchecked, so the tree must come from a parse with the GFPDB file kind. The
    // pointer is borrowed from the tree, which has to stay in scope while it is used.
    static PGM_COMMON_XML_GFPDB_QSPI_FLASH* root(const SCHEMA_TREE& tree)
    {
        return static_cast<PGM_COMMON_XML_GFPDB_QSPI_FLASH*>(tree.get());
    }
};

TEST_F(Gfpdb, EveryElementReadIntoItsListsAndWrittenBackByteExact)
{
    const std::string file = fixture("gfpdb_full.xml");
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_GFPDB, file);
    PGM_COMMON_XML_GFPDB_QSPI_FLASH* db = root(tree);
    EXPECT_EQ(db->attribute.version, 2u);
    const PGM_COMMON_XML_GFPDB_GOLDEN_TEMPLATE* golden = db->golden_template.at(0);
    EXPECT_EQ(golden->winbond.at(0)->programming_flow.at(0)->sfl.at(0)->termination.at(0)->action.size(), 1u);
    const PGM_COMMON_XML_GFPDB_FLASH* flash = db->flash.at(0);
    const PGM_COMMON_XML_GFPDB_DEVICE_INFO* info = flash->device_info.at(0);
    EXPECT_EQ(info->total_device_die.at(0)->value, 2u);
    EXPECT_EQ(info->dummy_clock_cycle_x4.at(0)->value, 6u);
    EXPECT_EQ(info->device_name.at(0)->value, "MT25QU02G");
    EXPECT_EQ(info->device_density.at(0)->value, "2048Mb");
    const PGM_COMMON_XML_GFPDB_PROGRAM* program = flash->programming_flow.at(0)->sdm.at(0)->program.at(0);
    // An assertion that stops the test, because the next line indexes the list without a bounds
    // check.
    ASSERT_EQ(program->action.size(), 6u);
    const PGM_COMMON_XML_GFPDB_ACTION* action = program->action[0];
    // An empty expected_data is accepted and still gets its list entry, whereas an empty command
    // is refused.
    EXPECT_EQ(action->expected_data.at(0)->value, "");
    // A bare ampersand cannot stand in XML text, so this value shows that the reader unescapes it;
    // the byte comparison at the end shows that the writer escapes it again.
    EXPECT_EQ(action->data.at(0)->value, "0x01 & 0x02");
    EXPECT_EQ(action->attempt_count.at(0)->value, 3u);
    EXPECT_EQ(action->delay.at(0)->value, 10u);
    // Differs from the default "us", so the unit must have come from the file.
    EXPECT_EQ(action->delay.at(0)->attribute.unit, "ms");
    EXPECT_EQ(action->bus_width.at(0)->value, "x4");
    EXPECT_EQ(db->user_template.at(0)->template_name.at(0)->value, "my template");
    EXPECT_EQ(written(db), read(file));
}

TEST_F(Gfpdb, ActionTypesAreStoredAsTheirEnumerationNumbers)
{
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_GFPDB, fixture("gfpdb_full.xml"));
    std::vector<DWORD> types;
    // The list keeps document order, so the numbers below can be compared by position.
    for (const PGM_COMMON_XML_GFPDB_ACTION* action : root(tree)->flash[0]->programming_flow[0]->sdm[0]->program[0]->action)
        types.push_back(action->attribute.type);
    // WRITE_DATA, then WRITE_REG, READ_REG, READ_DATA, ERASE, CUSTOM.
    EXPECT_EQ(types, (std::vector<DWORD>{297, 295, 296, 298, 299, 300}));
}

TEST_F(Gfpdb, RequiredOnlyDatabaseKeepsItsDefaultsAndWritesBack)
{
    const std::string file = fixture("gfpdb_required.xml");
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_GFPDB, file);
    PGM_COMMON_XML_GFPDB_QSPI_FLASH* db = root(tree);
    EXPECT_TRUE(db->golden_template.empty());
    EXPECT_TRUE(db->user_template.empty());
    const PGM_COMMON_XML_GFPDB_ACTION* action =
        db->flash.at(0)->programming_flow.at(0)->sfl.at(0)->verify_blankcheck_examine.at(0)->action.at(0);
    // This is READ_REG. An action needs its type but no children.
    EXPECT_EQ(action->attribute.type, 296u);
    EXPECT_TRUE(action->childs.empty());
    EXPECT_EQ(written(db), read(file));
}

TEST_F(Gfpdb, FreshElementsHoldTheirDefaults)
{
    // Built without a parse, so the version is 1 even though a document must state it. The action
    // type starts at 0, which is none of the six stored numbers.
    PGM_COMMON_XML_GFPDB_QSPI_FLASH db;
    EXPECT_EQ(db.attribute.version, 1u);
    PGM_COMMON_XML_GFPDB_ACTION action;
    EXPECT_EQ(action.attribute.type, 0u);
    EXPECT_EQ(action.attribute_info.size(), 4u);
    PGM_COMMON_XML_GFPDB_DELAY delay;
    EXPECT_EQ(delay.attribute.unit, "us");
    EXPECT_EQ(delay.value, 0u);
}

TEST_F(Gfpdb, SectionsAndLeavesStandInAnyOrder)
{
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_GFPDB, write("d.xml", gfpdb_any_order()));
    EXPECT_EQ(root(tree)->flash.size(), 2u);
    EXPECT_EQ(root(tree)->golden_template.at(0)->micron.size(), 1u);
    ASSERT_EQ(root(tree)->user_template.size(), 2u);
    // Compares pointers: the typed list and the general child list refer to the same object. Child
    // 3 follows a user template, a flash and the golden template.
    EXPECT_EQ(root(tree)->user_template[1], root(tree)->childs[3]);
}

// The root's own tag is not compared; only its children need a "qspi_flash" parent.
TEST_F(Gfpdb, RootOfAnotherTagWithoutChildrenIsAnEmptyDatabase)
{
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_GFPDB, write("d.xml", "<flash_db version=\"4\"/>\n"));
    EXPECT_EQ(tree->info.class_type, DWORD(PGM_COMMON_XML_ENUM_QSPI_FLASH));
    EXPECT_EQ(root(tree)->attribute.version, 4u);
    // The same root is refused once it has a child, as the child looks for its parent's tag.
    EXPECT_EQ(load_error(PGM_COMMON_XML_FILE_GFPDB, "<flash_db version=\"4\"><flash/></flash_db>\n"),
              "Parent element \"flash_db\" does not support \"flash\" element");
}

TEST_F(Gfpdb, BrokenDocumentsAreRefusedWithTheirError)
{
    // The label is printed on a mismatch, and the loop goes on to the remaining cases.
    for (const SCHEMA_BROKEN_CASE& c : gfpdb_broken_cases())
        EXPECT_EQ(load_error(PGM_COMMON_XML_FILE_GFPDB, c.document), c.error) << c.what;
}

}  // namespace
