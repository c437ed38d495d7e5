// The generator project read into its typed tree, written back, and refused
// when it breaks the schema's rules.
#include "pfg_cases.h"
#include "pgm_common_xml_pfg_auto_export.h"

namespace {

// Reads generator projects into typed lists and checks values, enumeration numbers, defaults, the
// text written back and the refusal of broken documents. Most tests parse a fixture or a short
// document and follow the lists down from the root, which the fixture class casts to its concrete
// type. The last two work on elements without any file: they add, remove and regroup children by
// hand to check that the typed lists stay in step with the general child list.
class Pfg : public SCHEMA_TEST_FILES
{
protected:
    // The cast is unchecked and holds only for trees parsed with the PFG file kind. The tree must
    // outlive the pointer.
    static PGM_COMMON_XML_PFG_PFG* root(const SCHEMA_TREE& tree) { return static_cast<PGM_COMMON_XML_PFG_PFG*>(tree.get()); }
};

TEST_F(Pfg, EveryElementAndAttributeReadAndWrittenBackByteExact)
{
    const std::string file = fixture("pfg_full.xml");
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_PFG, file);
    PGM_COMMON_XML_PFG_PFG* pfg = root(tree);
    EXPECT_EQ(pfg->attribute.version, 1u);
    // An ampersand in an attribute has to be escaped in XML, so this checks unescaping for
    // attributes as the raw file's path below does for element text.
    EXPECT_EQ(pfg->settings.at(0)->attribute.custom_db_dir, "db & more");
    // Guards the plain indexing that follows, which has no bounds check of its own.
    ASSERT_EQ(pfg->raw_files.at(0)->raw_file.size(), 2u);
    const PGM_COMMON_XML_PFG_RAW_FILE* raw = pfg->raw_files[0]->raw_file[0];
    EXPECT_EQ(raw->value, "data/a <1>.hex");
    EXPECT_TRUE(raw->attribute.bitswap);
    EXPECT_EQ(raw->attribute.id, "Raw_File_1");
    const PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = pfg->assignments.at(0)->assignment.at(0);
    EXPECT_EQ(assignment->attribute.page, 160u);
    // Offsets and addresses are kept as text, in the spelling of the file, while the page above is
    // a number. "0x100" can thus be written back unchanged.
    EXPECT_EQ(assignment->raw_file_id.at(0)->attribute.addr_offset, "0x100");
    EXPECT_EQ(assignment->bitstream_id.at(0)->value, "Bitstream_1");
    const PGM_COMMON_XML_PFG_PATH* path = pfg->bitstreams.at(0)->bitstream.at(0)->path.at(0);
    EXPECT_EQ(path->value, "design.sof");
    EXPECT_EQ(path->attribute.key1, "key1 20");
    EXPECT_TRUE(path->attribute.finalize_encryption_later);
    EXPECT_FALSE(path->attribute.enhanced_compression);
    const PGM_COMMON_XML_PFG_FLASH_DEVICE* device = pfg->flash_devices.at(0)->flash_device.at(0);
    EXPECT_EQ(pfg->flash_devices[0]->flash_loader.at(0)->value, "loader_device");
    // The partitions of a master boot record are its own, not the device's.
    ASSERT_EQ(device->partition.size(), 1u);
    EXPECT_EQ(device->partition[0]->attribute.e_addr, "0xFFFF");
    ASSERT_EQ(device->mbr.size(), 1u);
    EXPECT_EQ(device->mbr[0]->partition.at(0)->attribute.id, "P2");
    const PGM_COMMON_XML_PFG_OUTPUT_FILE* output = pfg->output_files.at(0)->output_file.at(0);
    EXPECT_EQ(output->attribute.directory, "build/out");
    EXPECT_EQ(output->file_options.at(0)->attribute.frequency, "10MHz");
    // A secondary file has its own file_options list, separate from that of the output file around
    // it.
    EXPECT_EQ(output->secondary_file.at(0)->file_options.size(), 1u);
    EXPECT_EQ(output->flash_device_id.at(0)->value, "Flash_Device_1");
    // Equality of the bytes covers what the checks above do not name, such as attribute order,
    // escaping and indentation.
    EXPECT_EQ(written(pfg), read(file));
}

TEST_F(Pfg, EnumerationNamesAreStoredAsTheirNumbersAlsoWhereTheNameIsADigit)
{
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_PFG, fixture("pfg_full.xml"));
    PGM_COMMON_XML_PFG_PFG* pfg = root(tree);
    const PGM_COMMON_XML_PFG_BITSTREAM* bitstream = pfg->bitstreams[0]->bitstream[0];
    const PGM_COMMON_XML_PFG_OUTPUT_FILE* output = pfg->output_files[0]->output_file[0];
    // Each row copies the stored number beside the expected one, with a label to print on a
    // mismatch. The security options are the tricky rows: their names are the digits "3" and "2",
    // but what is stored is 107 and 106, the numbers of those names and not the digits' own
    // values.
    const struct
    {
        const char* what;
        DWORD stored;
        DWORD expected;
    } cases[] = {
        {"mode AVSTX16", pfg->settings[0]->attribute.mode, 345},
        {"raw file HEX", pfg->raw_files[0]->raw_file[0]->attribute.type, 286},
        {"raw file SOF", pfg->raw_files[0]->raw_file[1]->attribute.type, 369},
        {"addr_mode REL", pfg->assignments[0]->assignment[0]->raw_file_id[0]->attribute.addr_mode, 371},
        {"section HPS", pfg->assignments[0]->assignment[0]->bitstream_id[0]->attribute.section, 372},
        {"signing PEM", bitstream->path[0]->attribute.signing, 374},
        {"security option \"3\"", bitstream->path[0]->attribute.security_opt_no_otp_key, 107},
        {"security option \"2\"", bitstream->path[1]->attribute.security_opt_no_jtag, 106},
        {"output JIC", output->attribute.type, 350},
        {"subtype SDMMC", output->attribute.subtype, 37},
        {"voltage 1_8V", output->file_options[0]->attribute.voltage, 378},
        {"operation PB", output->file_options[0]->attribute.operation, 384},
        {"direction DOWN", output->secondary_file[0]->file_options[0]->attribute.direction, 376},
        {"secondary MAP", output->secondary_file[0]->attribute.type, 360},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stored, c.expected) << c.what;
}

TEST_F(Pfg, LeftOutAttributesKeepTheirDefaults)
{
    const std::string file = fixture("pfg_required.xml");
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_PFG, file);
    PGM_COMMON_XML_PFG_PFG* pfg = root(tree);
    // A reference into the tree, used to check many attributes without copying them; it is valid
    // as long as the tree is.
    const PGM_COMMON_XML_PFG_PATH::_attribute_& path = pfg->bitstreams[0]->bitstream[0]->path.at(0)->attribute;
    EXPECT_FALSE(path.compression || path.encryption || path.sign_later || path.seu_recovery);
    EXPECT_EQ(path.signing, 147u);
    EXPECT_EQ(path.security_opt_no_jtag, 104u);
    EXPECT_EQ(path.security_opt_no_hps_jtag, 104u);
    // This option starts at 106, the number stored for the name "2", and not at 104 like the two
    // before it. Its accepted names are just "2" and "3".
    EXPECT_EQ(path.security_opt_secure, 106u);
    EXPECT_EQ(pfg->assignments[0]->assignment[0]->attribute.page, 0u);
    EXPECT_EQ(pfg->assignments[0]->assignment[0]->raw_file_id.at(0)->attribute.addr_mode, 93u);
    EXPECT_EQ(pfg->assignments[0]->assignment[0]->bitstream_id.at(0)->attribute.section, 373u);
    const PGM_COMMON_XML_PFG_FLASH_DEVICE::_attribute_& device = pfg->flash_devices[0]->flash_device[0]->attribute;
    // These three flags start as true, unlike those on the next line, so an element that leaves
    // them out must not be read as having them off.
    EXPECT_TRUE(device.force_ssmclk_to_use_ismclk && device.enable_user_ios_weak_pullup && device.disable_test);
    EXPECT_FALSE(device.enable_test || device.isp_source || device.enable_spi_mode);
    EXPECT_EQ(device.chip_select, 0u);
    const PGM_COMMON_XML_PFG_OUTPUT_FILE* output = pfg->output_files[0]->output_file[0];
    EXPECT_EQ(output->attribute.subtype, 385u);
    const PGM_COMMON_XML_PFG_FILE_OPTIONS::_attribute_& options = output->file_options.at(0)->attribute;
    // The other enumeration test stores 376 for DOWN, 378 for 1_8V and 384 for PB; the three
    // defaults here are different numbers, so the two tests together tell a read value from a
    // default.
    EXPECT_EQ(options.direction, 375u);
    EXPECT_EQ(options.voltage, 380u);
    EXPECT_EQ(options.operation, 382u);
    EXPECT_EQ(options.s_addr, "0");
    EXPECT_EQ(options.frequency, "6MHz");
    EXPECT_TRUE(output->bitstream_id.empty());
    // The text comes back byte for byte, so the writer must not add attributes that were left out
    // and merely hold their defaults.
    EXPECT_EQ(written(pfg), read(file));
}

TEST_F(Pfg, FreshElementsHoldTheirDefaults)
{
    PGM_COMMON_XML_PFG_SETTINGS settings;
    // The mode is required in a document, and 0 stands until one is read.
    EXPECT_EQ(settings.attribute.mode, 0u);
    PGM_COMMON_XML_PFG_OUTPUT_FILE output;
    EXPECT_EQ(output.attribute.type, 348u);
    EXPECT_EQ(output.attribute.subtype, 385u);
    PGM_COMMON_XML_PFG_SECONDARY_FILE secondary;
    // The same number as for a secondary file of type MAP in the full project.
    EXPECT_EQ(secondary.attribute.type, 360u);
    PGM_COMMON_XML_PFG_PATH path;
    // The size together with the name at index 41 pins both the number of attributes and which one
    // is last. Adding an attribute to the path means updating both lines.
    EXPECT_EQ(path.attribute_info.size(), 42u);
    EXPECT_EQ(path.attribute_info[41].name, "seu_recovery");
    EXPECT_EQ(path.attribute.security_opt_secure, 106u);
    EXPECT_EQ(path.attribute.security_opt_no_config, 104u);
    PGM_COMMON_XML_PFG_FLASH_DEVICE device;
    // The same check for the flash device: 21 entries, so index 20 is the last.
    EXPECT_EQ(device.attribute_info.size(), 21u);
    EXPECT_EQ(device.attribute_info[20].name, "id");
}

TEST_F(Pfg, RootWithOnlyItsVersionHasSixEmptySections)
{
    // None of the sections is required; the version alone makes a valid project.
    SCHEMA_TREE tree = parse(PGM_COMMON_XML_FILE_PFG, write("p.xml", "<pfg version=\"1\"/>\n"));
    PGM_COMMON_XML_PFG_PFG* pfg = root(tree);
    EXPECT_TRUE(pfg->settings.empty() && pfg->raw_files.empty() && pfg->assignments.empty() &&
                pfg->bitstreams.empty() && pfg->flash_devices.empty() && pfg->output_files.empty());
}

TEST_F(Pfg, AssignmentWithNeitherOrBothReferencesAndEmptyRawFilesPass)
{
    // An empty raw_files section passes, although an empty assignments section is refused. The
    // second body has an assignment with neither reference; one that carries both is read from the
    // full project in the first test.
    for (const std::string& body : {std::string("    <raw_files/>\n"),
                                    std::string("    <assignments>\n        <assignment partition_id=\"p\"/>\n"
                                                "    </assignments>\n")})
        EXPECT_EQ(load_error(PGM_COMMON_XML_FILE_PFG, pfg_with(body)), NO_INTERNAL_ERROR) << body;
}

TEST_F(Pfg, BrokenDocumentsAreRefusedWithTheirError)
{
    // Messages are compared whole, and the label tells which document failed.
    for (const SCHEMA_BROKEN_CASE& c : pfg_broken_cases())
        EXPECT_EQ(load_error(PGM_COMMON_XML_FILE_PFG, c.document), c.error) << c.what;
}

TEST_F(Pfg, TypedListsFollowInsertionsAndRemovals)
{
    PGM_COMMON_XML_PFG_OUTPUT_FILE output;
    auto* first = new PGM_COMMON_XML_PFG_FLASH_DEVICE_ID;
    auto* options = new PGM_COMMON_XML_PFG_FILE_OPTIONS;
    auto* front = new PGM_COMMON_XML_PFG_FLASH_DEVICE_ID;
    auto* middle = new PGM_COMMON_XML_PFG_FLASH_DEVICE_ID;
    output.add_child(first);
    output.add_child(options);
    output.add_child(front, first);    // before the first child: front of its list
    output.add_child(middle, options);  // before another child: regrouped
    // The order is that of the children and not of the insertions. After the four calls the
    // children are front, first, middle, options; leaving out options, which belongs to another
    // list, gives front, first, middle.
    EXPECT_EQ(output.flash_device_id, (std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICE_ID*>{front, first, middle}));
    output.remove_child(first, true);
    EXPECT_EQ(output.flash_device_id, (std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICE_ID*>{front, middle}));
    // Removing a child of one type leaves the list of another type as it was.
    EXPECT_EQ(output.file_options, (std::vector<PGM_COMMON_XML_PFG_FILE_OPTIONS*>{options}));
    // A partition has no list in an output file, so adding one by hand is refused, with upper case
    // element names unlike the parent error of a parse.
    EXPECT_EQ(internal_error_of([&] { output.add_child(new PGM_COMMON_XML_PFG_PARTITION); }),
              "Element \"OUTPUT_FILE\" does not support child element \"PARTITION\"");
}

TEST_F(Pfg, GroupingErrorsNameTheListAndClearedListsComeBackByRegrouping)
{
    PGM_COMMON_XML_PFG_RAW_FILES files;
    PGM_COMMON_XML_PFG_RAW_FILE loose;
    // The element was never added and the list is still empty, so grouping fails with an error
    // whose text is the list's size expression.
    EXPECT_EQ(internal_error_of([&] { files.group_child(&loose, true, true); }), "raw_file.size()");
    auto* raw = new PGM_COMMON_XML_PFG_RAW_FILE;
    files.add_child(raw);
    // Despite its name, this call empties only the typed list. The general child list still holds
    // its one element.
    files.clear_childs();
    EXPECT_TRUE(files.raw_file.empty());
    EXPECT_EQ(files.childs.size(), 1u);
    // Rebuilds the typed list from the general one, and the entry is the same pointer as before,
    // not a new element.
    files.grouping();
    EXPECT_EQ(files.raw_file, (std::vector<PGM_COMMON_XML_PFG_RAW_FILE*>{raw}));
}

}  // namespace
