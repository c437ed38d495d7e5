// The fuse database read into its typed tree, written back, and refused
// when it breaks the schema's rules.
#include "fuse_db_cases.h"
#include "pgm_common_xml_fuse_db_auto_export.h"

namespace {

class FuseDb : public SCHEMA_TEST_FILES
{
protected:
    // An unchecked cast, valid only for a tree loaded as PGM_COMMON_XML_FILE_FUSE_DB.
    static PGM_COMMON_XML_FUSE_DB_FUSE_DB* root(const SCHEMA_TREE& tree)
    {
        return static_cast<PGM_COMMON_XML_FUSE_DB_FUSE_DB*>(tree.get());
    }
};

TEST_F(FuseDb, EveryAttributeReadIntoItsMemberAndWrittenBackByteExact)
{
    const std::string file = fixture("fuse_db_full.xml");
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_FUSE_DB, file);
    PGM_COMMON_XML_FUSE_DB_FUSE_DB* db = root(tree);
    EXPECT_EQ(db->attribute.version, 3u);
    ASSERT_EQ(db->fuses.size(), 2u);
    EXPECT_EQ(db->fuses[1]->attribute.bank, 1u);
    ASSERT_EQ(db->fuses[0]->fuse.size(), 2u);
    const PGM_COMMON_XML_FUSE_DB_FUSE::_attribute_& first = db->fuses[0]->fuse[0]->attribute;
    // False is the telling value here, as it is for hidden: both default to true, so a reader that
    // skipped the attribute would be caught.
    EXPECT_FALSE(first.read_only);
    EXPECT_TRUE(first.accept_hex);
    EXPECT_TRUE(first.write_ini_ctrl);
    EXPECT_EQ(first.bit_size, 32u);
    EXPECT_EQ(first.internal_name, "usercode");
    EXPECT_FALSE(first.hidden);
    // Quote, ampersand and angle brackets arrive unescaped and have to be escaped again for the
    // byte comparison below.
    EXPECT_EQ(first.user_name, "User \"code\" & <id>");
    EXPECT_EQ(first.col, 4u);
    EXPECT_EQ(first.row, 2u);
    EXPECT_EQ(written(db), read(file));
}

TEST_F(FuseDb, TypeNamesAreStoredAsTheirEnumerationNumbers)
{
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_FUSE_DB, fixture("fuse_db_full.xml"));
    std::vector<DWORD> types;
    // Walks the banks in document order and the fuses within each, so the seven types of both
    // banks end up in one list. The numbers run from BOOL at 285 to QUAD_BOOL at 291.
    for (PGM_COMMON_XML_FUSE_DB_FUSES* bank : root(tree)->fuses)
        for (PGM_COMMON_XML_FUSE_DB_FUSE* fuse : bank->fuse)
            types.push_back(fuse->attribute.type);
    // DECIMAL, QUAD_BOOL, then BOOL, HEX, CANCEL_ID, STARTUP_DELAY, PUBKEY_SIZE.
    EXPECT_EQ(types, (std::vector<DWORD>{287, 291, 285, 286, 288, 289, 290}));
}

TEST_F(FuseDb, LeftOutAttributesKeepTheirDefaults)
{
    const std::string file = fixture("fuse_db_required.xml");
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_FUSE_DB, file);
    const PGM_COMMON_XML_FUSE_DB_FUSE::_attribute_& fuse = root(tree)->fuses.at(0)->fuse.at(0)->attribute;
    // An omitted flag is not always false: read_only and hidden start as true, accept_hex and
    // write_ini_ctrl as false.
    EXPECT_TRUE(fuse.read_only);
    EXPECT_TRUE(fuse.hidden);
    EXPECT_FALSE(fuse.accept_hex);
    EXPECT_FALSE(fuse.write_ini_ctrl);
    EXPECT_EQ(fuse.user_name, "");
    EXPECT_EQ(fuse.type, 286u);
    EXPECT_EQ(written(tree.get()), read(file));
}

TEST_F(FuseDb, FreshElementsHoldTheirDefaults)
{
    PGM_COMMON_XML_FUSE_DB_FUSE fuse;
    EXPECT_EQ(fuse.attribute_info.size(), 13u);
    // The positions are checked as well as the names, so an attribute inserted in the middle fails
    // here even if its own reading works.
    EXPECT_EQ(fuse.attribute_info[3].name, "read_only");
    EXPECT_EQ(fuse.attribute_info[12].name, "row");
    EXPECT_TRUE(fuse.attribute.read_only);
    EXPECT_EQ(fuse.attribute.type, 286u);
    EXPECT_EQ(fuse.info.class_type, DWORD(PGM_COMMON_XML_ENUM_FUSE));
    PGM_COMMON_XML_FUSE_DB_FUSE_DB db;
    // Zero only until a document is read: version is required there, so a loaded database always
    // has a stated one.
    EXPECT_EQ(db.attribute.version, 0u);
    EXPECT_TRUE(db.fuses.empty());
}

TEST_F(FuseDb, BanksAndFusesKeepDocumentOrderWithRepeatedNumbersAndNames)
{
    const std::string fuse = "<fuse type=\"HEX\" bit_size=\"1\" internal_name=\"same\" col=\"0\" row=\"0\"/>";
    // The same bank number and the same fuse name are used repeatedly, since neither has to be
    // unique. Nothing may be merged or dropped: the banks keep 2 and 1 fuses.
    const std::string document = "<fuse_db version=\"1\">\n    <fuses bank=\"5\">" + fuse + fuse + "</fuses>\n"
                                 "    <!-- a comment -->\n    <fuses bank=\"5\">\n        " + fuse + "\n    </fuses>\n</fuse_db>\n";
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_FUSE_DB, write("doc.xml", document));
    ASSERT_EQ(root(tree)->fuses.size(), 2u);
    EXPECT_EQ(root(tree)->fuses[0]->fuse.size(), 2u);
    EXPECT_EQ(root(tree)->fuses[1]->fuse.size(), 1u);
    // The XML comment between the banks does not become a child. If it did, the second bank would
    // stand at index 2 of childs.
    EXPECT_EQ(root(tree)->fuses[1], root(tree)->childs[1]);
}

TEST_F(FuseDb, BrokenDocumentsAreRefusedWithTheirError)
{
    // A failing case does not stop the loop, and its name is printed with the mismatch.
    for (const SCHEMA_BROKEN_CASE& c : fuse_db_broken_cases())
        EXPECT_EQ(load_error(PGM_COMMON_XML_FILE_FUSE_DB, c.document), c.error) << c.what;
}

TEST_F(FuseDb, FuseRefusesEveryChild)
{
    PGM_COMMON_XML_FUSE_DB_FUSE fuse;
    // A fuse is a leaf, so even another fuse is turned away when added by hand, just as the loader
    // refuses it in a document.
    EXPECT_EQ(internal_error_of([&] { fuse.add_child(new PGM_COMMON_XML_FUSE_DB_FUSE); }),
              "Element \"FUSE\" does not support child element \"FUSE\"");
}

}  // namespace
