// The firmware-assembler document read into its typed tree, written back,
// thinned by its condition attributes and refused when it breaks the
// schema's rules.
#include "fbgen_cases.h"
#include "pgm_common_xml_fbgen_assembler_auto_export.h"

#include <memory>

// The argument is pasted onto the prefix unexpanded, so FBGEN(FBGEN) names the root class
// PGM_COMMON_XML_FBGEN_ASSEMBLER_FBGEN even though the argument is also the macro's name. A class
// that takes its tag in the constructor is written with two pairs of parentheses, as in
// FBGEN(MAIN_SECTION)(tag).
#define FBGEN(name) PGM_COMMON_XML_FBGEN_ASSEMBLER_##name

namespace {

const PGM_COMMON_XML_FILE_ENUM KIND = PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER;
// What -1 becomes in a DWORD: the super block's cnoc_x of -1 is compared with this value, and so
// is a linear_index that was left out.
const DWORD ALL_ONES = 0xFFFFFFFF;

// Copies the bytes out, so that a test compares contents and not the address of the array. An
// element without bytes has a null pointer and size 0, which gives an empty vector.
std::vector<BYTE> bytes_of(const PGM_COMMON_XML_HEX_DATA& data)
{
    return std::vector<BYTE>(data.data, data.data + data.size);
}

// Keeps the order of the list, so one comparison checks both which tags were read and where they
// stood.
std::vector<DWORD> sub_class_types(const PGM_COMMON_XML_ELEMENT_LIST& elements)
{
    std::vector<DWORD> types;
    for (const PGM_COMMON_XML_ELEMENT* element : elements)
        types.push_back(element->info.subclass_type);
    return types;
}

// A vector of derived pointers does not convert to a list of base pointers, so the list is rebuilt
// pointer by pointer. The elements themselves are not copied: the result points into the same tree
// and is of use only while that tree lives.
template <class T>
PGM_COMMON_XML_ELEMENT_LIST as_elements(const std::vector<T*>& list)
{
    return PGM_COMMON_XML_ELEMENT_LIST(list.begin(), list.end());
}

// A typed field read from a loaded tree and the value it must hold.
struct FIELD_CASE
{
    // Printed when the row fails, since the two numbers alone would not tell which of the many
    // rows it was.
    const char* what;
    // Copied when the table is built. Every kind of field is widened to DWORD here: a true boolean
    // becomes 1, an enumerated word is its number and -1 is 0xFFFFFFFF.
    DWORD stored;
    DWORD expected;
};

class Fbgen : public SCHEMA_TEST_FILES
{
protected:
    // The cast is not checked at run time. It holds only for a tree that was loaded as KIND, whose
    // root is the FBGEN element.
    static FBGEN(FBGEN) * root(const SCHEMA_TREE& tree) { return static_cast<FBGEN(FBGEN)*>(tree.get()); }

    // Goes through a file because the parser takes a path. Both condition arguments are lists of
    // names joined by "|", such as "SECOND|OTHER"; left empty, they name no condition.
    SCHEMA_TREE parse_text(const std::string& document, const std::string& continue_conditions = "",
                           const std::string& skip_conditions = "")
    {
        return SCHEMA_TREE(PGM_COMMON_XML::parse_xml(KIND, write("doc.xml", document), "", false, continue_conditions,
                                                     skip_conditions, ""));
    }

    // The tree is dropped at once, as only the outcome counts. A document that loads gives
    // NO_INTERNAL_ERROR, so the same helper serves for documents that must pass and for those that
    // must fail.
    std::string conditions_error(const std::string& document, const std::string& continue_conditions,
                                 const std::string& skip_conditions)
    {
        return internal_error_of([&] { parse_text(document, continue_conditions, skip_conditions); });
    }

    // Uses EXPECT and not ASSERT, so a wrong row does not hide the rows after it.
    static void expect_fields(const std::vector<FIELD_CASE>& cases)
    {
        for (const FIELD_CASE& c : cases)
            EXPECT_EQ(c.stored, c.expected) << c.what;
    }
};

TEST_F(Fbgen, EveryElementAndAttributeReadIntoItsFieldsAndWrittenBackByteExact)
{
    const std::string file = fixture("fbgen_full.xml");
    SCHEMA_TREE tree = parse(KIND, file);
    FBGEN(FBGEN)* fbgen = root(tree);
    // The size is asserted before the list is indexed with [0], since an empty list would be read
    // out of bounds. Elsewhere at() does that work: it throws, and the test fails instead of
    // reading stray memory.
    ASSERT_EQ(fbgen->input_file.size(), 1u);
    FBGEN(INPUT_FILE)* inputs = fbgen->input_file[0];
    ASSERT_EQ(inputs->pmsf_file.size(), 2u);
    EXPECT_EQ(inputs->pmsf_file[0]->attribute.label, "pmsf_1");
    EXPECT_EQ(inputs->pmsf_file[0]->value, "files/pmsf_file.bin");
    EXPECT_EQ(inputs->sof_file.at(1)->attribute.label, "second");
    EXPECT_EQ(inputs->sof_operation.at(0)->attribute.output, "output_text");
    EXPECT_TRUE(inputs->sof_operation.at(0)->attribute.delete_after_used);

    // A reference into the loaded element, not a copy, so the tree has to outlive it.
    const FBGEN(SETTINGS)::_attribute_& settings = fbgen->settings.at(0)->attribute;
    EXPECT_EQ(settings.dump_golden, "dump_golden_text");
    FBGEN(SSBLOCK_INFO)* super_block = fbgen->ssblock_info.at(0);
    FBGEN(DYN_VAL)* inner = super_block->sblock_info.at(0)->dyn_val.at(0);
    ASSERT_EQ(inner->ob_val.size(), 2u);
    // A hex_value is stored with its last pair of digits first, as the deletion test shows when
    // "A0B0" becomes B0, A0. The bytes 0C 0B 0A are therefore the number 0A0B0C, and BC 0A is the
    // number ABC with its odd leading digit in a byte of its own.
    EXPECT_EQ(bytes_of(inner->ob_val[0]->attribute.hex_value), (std::vector<BYTE>{0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(bytes_of(inner->ob_val[1]->attribute.hex_value), (std::vector<BYTE>{0xBC, 0x0A}));
    // The block inside the super block is its own parent's, not the root's.
    ASSERT_EQ(fbgen->sblock_info.size(), 1u);
    EXPECT_EQ(fbgen->sblock_info[0]->attribute.name, "top_block");
    EXPECT_EQ(super_block->sblock_info.at(0)->attribute.name, "inner_block");

    FBGEN(FW_FILE)* fw = fbgen->fw_file.at(0);
    FBGEN(FIXED_ACTION)* fixed = fw->fixed_action.at(0);
    FBGEN(IF_ACTION)* block = fw->if_action.at(0);
    FBGEN(COMMAND_HEADER)* header = fw->cnoc_send_action.at(0)->command_header.at(0);
    // The expected text has the plain quote, ampersand and angle brackets. Reading must resolve
    // the XML escapes, and the comparison at the end of the test needs them written again as they
    // stood in the file.
    EXPECT_EQ(fw->comment_action.at(0)->value, "say \"hi\" & <bye>");
    EXPECT_EQ(block->attribute.condition, "condition_text");

    const std::vector<FBGEN(MAIN_SECTION)*>& sections = fbgen->bitstream.at(0)->main_section;
    ASSERT_EQ(sections.size(), 4u);
    FBGEN(CONFIG_TNM_ESRAM_ACTION)* esram = sections[0]->config_tnm_esram_action.at(0);
    // Unlike hex_value, this array keeps the order of the digits in the text: the deletion test
    // writes "0A0B" and gets 0A, 0B.
    EXPECT_EQ(bytes_of(esram->attribute.data), (std::vector<BYTE>{0xA1, 0xB2, 0xC3}));
    FBGEN(DATA)* cram = sections[0]->data.at(0);
    FBGEN(QSPI_TABLE)* qspi = sections[0]->main_descriptor.at(0)->qspi_table.at(0);
    // Words are compared by the enumeration number they are stored as, and numbers by their value
    // after conversion. Binary and shift notations are worked out on reading: b101 is 4 + 1 = 5,
    // and 1<<4|1 is 16 + 1 = 17. List sizes are cast to DWORD because a braced list does not
    // accept a narrowing conversion from size_t.
    expect_fields({
        {"settings hash SHA_384", settings.hash, 172},
        {"settings tristate OFF", settings.gzip_velmont_mode, 0},
        {"settings ratio 0x1F", settings.encryption_update_ratio, 0x1F},
        {"settings compression 1", settings.compression, 1},
        {"settings two-d OFF", settings.two_d_compression, 147},
        {"settings hlc4 FRAGMENTED", settings.enable_hlc4, 165},
        {"settings format LSM", settings.bitstream_format, 9},
        {"developer preroutes b101", fbgen->developer.at(0)->attribute.preroutes, 5},
        {"developer buffers 1<<4|1", fbgen->developer.at(0)->attribute.route_buffer_count, 17},
        {"super block cnoc_x -1", super_block->attribute.cnoc_x, ALL_ONES},
        {"super block x 0x10", super_block->attribute.x, 16},
        {"super block type ESRAM", super_block->attribute.type, 21},
        {"firmware file MORVA3_SERDES", fw->attribute.type, 82},
        {"firmware id 0x10", fixed->firmware_id.at(0)->value, 16},
        {"firmware version", fixed->firmware_version.at(0)->value, 2},
        {"flags atomic", fixed->flags.at(0)->attribute.atomic, 1},
        {"flags permission", fixed->flags.at(0)->attribute.security_permission, 17},
        {"header source USER", header->attribute.source, 15},
        {"header message SEQ_MODE", header->attribute.message, 33},
        {"header linear index", header->attribute.linear_index, ALL_ONES},
        {"index size areg1", fw->indexsize_action.at(0)->attribute.areg1, 7},
        {"pin role nCONF_DONE", fw->config_pin_action.at(0)->pin_role.at(0)->value, 44},
        {"pin state ASSERT", fw->config_pin_action.at(0)->pin_state.at(0)->value, 74},
        {"wait in milliseconds", fw->interrupt_wait_action.at(0)->max_wait_time_ms.at(0)->value, 7},
        {"raw data words", DWORD(fw->generic_action.at(0)->raw_data.size()), 3},
        {"redundancy info", fw->send_redundancy_action.at(0)->info_type.at(0)->value, 3},
        {"block pin role", block->config_pin_action.at(0)->pin_role.at(0)->value, 44},
        {"address cnoc TEST_EAST", fw->casting_action.at(0)->address.at(0)->attribute.cnoc, 78},
        {"section hash", sections[0]->attribute.hash, 172},
        {"data tristate OFF", cram->attribute.interleave, 0},
        {"data pattern RANDOM", cram->attribute.data_pattern, 135},
        {"info morva die", cram->info.at(0)->attribute.morva_type, 143},
        {"active frames", DWORD(cram->info.at(0)->active.size()), 2},
        {"qspi map \"3\"", qspi->attribute.flash7_map, 107},
        {"qspi devices", DWORD(qspi->device_settings.size()), 2},
        {"pins", DWORD(sections[0]->main_descriptor.at(0)->pin_table.at(0)->pin.size()), 2},
        {"power mode", sections[0]->main_descriptor.at(0)->power_table.at(0)->attribute.mode, 100},
        {"morva firmwares", DWORD(sections[0]->morva_firmware.size()), 2},
    });
    // Covers what the table leaves out: an attribute, child or value that was lost, moved or
    // spelled differently on the way through the tree changes the text.
    EXPECT_EQ(written(fbgen), read(file));
}

// A bitstream holds at most four main sections: the other four tags stand
// in a second document.
TEST_F(Fbgen, TheOtherMainSectionTagsReadAndWrittenBackByteExact)
{
    const std::string file = fixture("fbgen_full_sections.xml");
    SCHEMA_TREE tree = parse(KIND, file);
    const std::vector<FBGEN(MAIN_SECTION)*>& sections = root(tree)->bitstream.at(0)->main_section;
    // The four tags share one class and one list, so only the subclass type tells them apart. The
    // numbers must come in the order of the document.
    EXPECT_EQ(sub_class_types(as_elements(sections)), (std::vector<DWORD>{233, 234, 235, 236}));
    // The class type is the same for every section whatever its tag, so code that looks for main
    // sections in general can test this one value.
    for (FBGEN(MAIN_SECTION)* section : sections)
        EXPECT_EQ(section->info.class_type, DWORD(PGM_COMMON_XML_ENUM_MAIN_SECTION));
    EXPECT_EQ(written(tree.get()), read(file));
}

TEST_F(Fbgen, LeftOutAttributesKeepTheirDefaults)
{
    const std::string file = fixture("fbgen_required.xml");
    SCHEMA_TREE tree = parse(KIND, file);
    FBGEN(FBGEN)* fbgen = root(tree);
    const FBGEN(SETTINGS)::_attribute_& settings = fbgen->settings.at(0)->attribute;
    // The same attribute name has different defaults by element: "OFF" in the settings, but an
    // empty string in a main section, as checked further down.
    EXPECT_EQ(settings.dump_golden, "OFF");
    EXPECT_EQ(bytes_of(fbgen->sblock_info.at(0)->dyn_val.at(0)->ob_val.at(0)->attribute.hex_value),
              (std::vector<BYTE>{0xBC, 0x0A}));
    FBGEN(FW_FILE)* fw = fbgen->fw_file.at(0);
    FBGEN(CNOC_SEND_ACTION)* send = fw->cnoc_send_action.at(0);
    FBGEN(BITSTREAM)* bitstream = fbgen->bitstream.at(0);
    FBGEN(MAIN_SECTION)* section = bitstream->main_section.at(0);
    FBGEN(MAIN_DESCRIPTOR)* descriptor = section->main_descriptor.at(0);
    const FBGEN(POWER_TABLE)::_attribute_& power = descriptor->power_table.at(0)->attribute;
    const FBGEN(DATA)::_attribute_& cram = section->data.at(0)->attribute;
    const FBGEN(INFO)::_attribute_& info = section->data.at(0)->info.at(0)->attribute;
    const FBGEN(PARAM_TABLE)::_attribute_& param = section->param_table.at(0)->attribute;
    const FBGEN(OPTION_BITS)::_attribute_& option = section->option_bits.at(0)->attribute;
    EXPECT_EQ(section->attribute.dump_golden, "");
    EXPECT_EQ(bitstream->cmf_section.at(0)->attribute.source, "USER");
    EXPECT_EQ(section->firmware.at(0)->attribute.source, "USER");
    EXPECT_EQ(bytes_of(section->config_tnm_esram_action.at(0)->attribute.data), (std::vector<BYTE>{0x00, 0xFF}));
    EXPECT_EQ(section->iossm_firmware.at(0)->attribute.filepath_if_fail, "");
    // A default is not always zero. A tristate that was left out reads 2, which differs from the 0
    // of a stated OFF, and a linear_index reads 0xFFFFFFFF, which keeps it apart from a stated
    // index 0. Enumerated fields start at the number of a word, such as 171 for SHA_256. When a
    // default changes, its row here has to change with it.
    expect_fields({
        {"settings hash SHA_256", settings.hash, 171},
        {"settings compression", settings.compression, 1},
        {"settings ratio", settings.encryption_update_ratio, 128},
        {"settings format SDM", settings.bitstream_format, 8},
        {"settings tristate", settings.gzip_velmont_mode, 2},
        {"settings swizzle ON", settings.swizzle_sof, 148},
        {"settings feature AUTO", settings.sdm_feature, 93},
        {"developer preroutes", fbgen->developer.at(0)->attribute.preroutes, 15},
        {"developer buffers", fbgen->developer.at(0)->attribute.route_buffer_count, 240},
        {"developer optimize", fbgen->developer.at(0)->attribute.optimize_bitstream_action, 1},
        {"sof operation delete", fbgen->input_file.at(0)->sof_operation.at(0)->attribute.delete_after_used, 0},
        {"super block type", fbgen->ssblock_info.at(0)->attribute.type, 0},
        {"super block linear index", fbgen->ssblock_info.at(0)->attribute.linear_index, ALL_ONES},
        {"firmware file MORVA3_SERDES", fw->attribute.type, 82},
        {"send type _INVALID__", send->attribute.type, 0},
        {"header addr_reg", send->command_header.at(0)->attribute.addr_reg, 1},
        {"header source SDM", send->command_header.at(0)->attribute.source, 8},
        {"header linear index", send->command_header.at(0)->attribute.linear_index, ALL_ONES},
        {"hdr0 source SDM", send->ipc_hdr0.at(0)->attribute.source, 8},
        {"nop count", fw->nop.at(0)->attribute.count, 1},
        {"eram abort flush", fw->eram_abort.at(0)->attribute.flush_count, 40},
        {"eram abort delay", fw->eram_abort.at(0)->attribute.delay_cycles, 106},
        {"hex firmware size", fw->hex_firmware.at(0)->attribute.size, 0},
        {"flags hash check", fw->fixed_action.at(0)->flags.at(0)->attribute.disable_hash_check, 0},
        {"flags permission", fw->fixed_action.at(0)->flags.at(0)->attribute.security_permission, 0},
        {"download size", fw->hps_download_action.at(0)->hps_data.at(0)->attribute.size, 0},
        {"download offset", fw->hps_download_action.at(0)->hps_data.at(0)->attribute.offset, 0},
        {"address cnoc", fw->casting_action.at(0)->address.at(0)->attribute.cnoc, 0},
        {"address linear index", fw->casting_action.at(0)->address.at(0)->attribute.linear_index, ALL_ONES},
        {"except address type", fw->casting_action.at(0)->except_address.at(0)->attribute.type, 0},
        {"cmf include", bitstream->cmf_section.at(0)->attribute.include_in_bitstream, 1},
        {"section hash", section->attribute.hash, 171},
        {"section two-d ON", section->attribute.two_d_compression, 148},
        {"section hlc4 ON", section->attribute.enable_hlc4, 148},
        {"section format SDM", section->attribute.bitstream_format, 8},
        {"descriptor signature", descriptor->attribute.signature, 1},
        {"power device OTHER", power.slave_device_type, 90},
        {"power unit VOLT", power.vout_unit, 91},
        {"power format AUTO", power.vout_format, 93},
        {"power speed 100KHZ", power.bus_speed_mode, 96},
        {"power mode", power.mode, 98},
        {"power version", power.version, 1},
        {"power release delay", power.fpga_release_delay, 10},
        {"qspi optional map \"0\"", descriptor->qspi_table.at(0)->attribute.flash1_map, 104},
        {"device erase size 1", descriptor->qspi_table.at(0)->device_settings.at(0)->attribute.erase_size1, 0},
        {"pr firmware mode", section->pr_firmware.at(0)->attribute.mode, 114},
        {"param package size", param.package_size, 2048},
        {"param wait", param.interrupt_wait_time, 1000},
        {"param linear index", param.linear_index, ALL_ONES},
        {"param type", param.type, 0},
        {"data start-up", cram.startup, 144},
        {"data two-d", cram.two_d_compression, 148},
        {"data interleave tristate", cram.interleave, 2},
        {"data cnoc4 tristate", cram.cnoc4, 2},
        {"data compression", cram.compression, 1},
        {"data pattern", cram.data_pattern, 0},
        {"info start frame", info.gen_start_frame, ALL_ONES},
        {"info group sequence", info.group_sector_sequence, ALL_ONES},
        {"info cnoc direction", info.cnoc_dir, 0},
        {"option bits data", option.data, 0xCAFEB1C0},
        {"option bits message UNICAST", option.message, 22},
        {"option bits linear index", option.linear_index, ALL_ONES},
        {"padding count", section->dummy_padding_block.at(0)->attribute.count, 1},
        {"padding renumbers", section->dummy_padding_block.at(0)->attribute.auto_update_comment_index, 1},
        {"burn-in command", section->test_burnin.at(0)->attribute.command, 0},
        {"esram reserved", section->config_tnm_esram_action.at(0)->attribute.reserved, 0},
    });
    // Defaults fill the fields but must not turn up in the output. If they were written out as
    // attributes, the text would no longer equal the file.
    EXPECT_EQ(written(fbgen), read(file));
}

TEST_F(Fbgen, ChildListsKeepDocumentOrderByClassTypeAndElementsTheirTags)
{
    // Elements of different classes are interleaved on purpose: three nop elements with two
    // hex_firmware and a fixed_action between them. A reader that grouped children by class would
    // still fill the typed lists correctly but would fail the checks on childs and on the written
    // text.
    const std::string document = fbgen_with(
        "    <fw_file type=\"IO\">\n"
        "        <nop count=\"1\"/>\n"
        "        <hex_firmware filepath=\"a.hex\"/>\n"
        "        <nop count=\"2\"/>\n"
        "        <fixed_action>\n"
        "            <firmware_id>1</firmware_id>\n"
        "        </fixed_action>\n"
        "        <hex_firmware filepath=\"b.hex\"/>\n"
        "        <nop count=\"3\"/>\n"
        "        <mcast_filter_action/>\n"
        "        <multicast_action/>\n"
        "    </fw_file>\n"
        "    <bitstream>\n"
        "        <hps_main_section>\n"
        "            <eram/>\n"
        "            <dibssm_param_table/>\n"
        "            <cram/>\n"
        "            <iossm_param_table/>\n"
        "            <esram_bbus/>\n"
        "        </hps_main_section>\n"
        "    </bitstream>\n");
    SCHEMA_TREE tree = parse_text(document);
    FBGEN(FW_FILE)* fw = root(tree)->fw_file.at(0);
    ASSERT_EQ(fw->nop.size(), 3u);
    // The counts 1, 2 and 3 mark the positions, so index 2 has to be the third nop of the document
    // although other elements stand in between.
    EXPECT_EQ(fw->nop[2]->attribute.count, 3u);
    EXPECT_EQ(fw->hex_firmware.at(1)->attribute.filepath, "b.hex");
    // The typed lists and childs point at the same objects. The second child overall is the first
    // hex_firmware, so a change made through one list is seen through the other.
    EXPECT_EQ(fw->childs.at(1), fw->hex_firmware.at(0));
    // Two tags land in one list because both belong to the casting action class. The expected 210
    // before 209 shows that the list follows the document, where mcast_filter_action comes first,
    // and is not sorted by number.
    EXPECT_EQ(sub_class_types(as_elements(fw->casting_action)), (std::vector<DWORD>{210, 209}));
    FBGEN(MAIN_SECTION)* section = root(tree)->bitstream.at(0)->main_section.at(0);
    EXPECT_EQ(sub_class_types(as_elements(section->data)), (std::vector<DWORD>{262, 261, 276}));
    EXPECT_EQ(sub_class_types(as_elements(section->param_table)), (std::vector<DWORD>{246, 244}));
    // The data blocks and parameter tables, apart in their typed lists, stand here alternating as
    // in the document: 262, 246, 261, 244, 276. Writing back depends on this order.
    EXPECT_EQ(sub_class_types(section->childs), (std::vector<DWORD>{262, 246, 261, 244, 276}));
    // A data block's list of "info" records hides the base's descriptor of the same name.
    const PGM_COMMON_XML_ELEMENT* block = section->data.at(0);
    EXPECT_EQ(block->info.class_type, DWORD(PGM_COMMON_XML_ENUM_DATA));
    // The first nop states count="1", the value the defaults test expects for an omitted count,
    // and it must still be written. Whether an attribute is written thus depends on its having
    // been set, not on its differing from the default.
    EXPECT_EQ(written(tree.get()), document);
}

TEST_F(Fbgen, BrokenDocumentsEndAtTheirFirstFailure)
{
    // Each case is loaded by itself and compared with the full error text, so a document that
    // fails for another reason than the intended one is noticed too.
    for (const SCHEMA_BROKEN_CASE& c : fbgen_broken_cases())
        EXPECT_EQ(load_error(KIND, c.document), c.error) << c.what;
}

TEST_F(Fbgen, ConditionsRemoveWholeSubtreesBeforeTheCounts)
{
    // Holds one element to skip, one to keep under either of two names and one to keep under a
    // single name, next to unconditional ones. The two fixed_action elements break the limit of
    // one unless the second is removed.
    const std::string document = fbgen_with(
        "    <fw_file type=\"IO\">\n"
        "        <fixed_action><firmware_id>1</firmware_id></fixed_action>\n"
        "        <fixed_action __if_skip__=\"SECOND\"><firmware_id>2</firmware_id></fixed_action>\n"
        "        <nop __if_continue__=\"A|B\"/>\n"
        "        <cnoc_send_action __if_continue__=\"C\"><ipc_data>1</ipc_data><ipc_data>2</ipc_data></cnoc_send_action>\n"
        "        <nop count=\"5\"/>\n"
        "    </fw_file>\n");
    // With no names given, the __if_skip__ element stays. Both fixed_action elements are counted,
    // and 2 exceeds the limit of 1.
    EXPECT_EQ(conditions_error(document, "", ""), schema_count_error("FW_FILE", "FIXED_ACTION", "1", 2));

    // B is one of the names in "A|B", so a single match keeps that nop. The cnoc_send_action asks
    // for C and goes, and SECOND removes the second fixed_action. That leaves one fixed_action and
    // two nop elements, three children in all.
    SCHEMA_TREE kept_b = parse_text(document, "B", "SECOND");
    FBGEN(FW_FILE)* fw = root(kept_b)->fw_file.at(0);
    EXPECT_EQ(fw->fixed_action.size(), 1u);
    EXPECT_EQ(fw->fixed_action[0]->firmware_id.at(0)->value, 1u);
    EXPECT_EQ(fw->nop.size(), 2u);
    EXPECT_TRUE(fw->cnoc_send_action.empty());
    EXPECT_EQ(fw->childs.size(), 3u);

    // Now C keeps the cnoc_send_action with both of its ipc_data children, while the nop that
    // wants A or B is removed. SECOND matches although it is only one of two names in the skip
    // list.
    SCHEMA_TREE kept_c = parse_text(document, "C", "SECOND|OTHER");
    // Pointed at the second tree from here on. The first tree is still alive, so going on with the
    // old pointer would not crash but would check the wrong tree.
    fw = root(kept_c)->fw_file.at(0);
    ASSERT_EQ(fw->nop.size(), 1u);
    // The count of 5 proves that the unconditional nop is the one left; the removed one had no
    // count of its own.
    EXPECT_EQ(fw->nop[0]->attribute.count, 5u);
    EXPECT_EQ(fw->cnoc_send_action.at(0)->ipc_data.size(), 2u);
}

TEST_F(Fbgen, ValueWhoseOnlyBytesWereRemovedFailsItsCount)
{
    const std::string document = fbgen_with(
        "    <sblock_info name=\"s\">\n"
        "        <dyn_val name=\"d\"><ob_val hex_value=\"01\" name=\"o\" __if_skip__=\"DROP\"/></dyn_val>\n"
        "    </sblock_info>\n");
    // KEEP does not match DROP, so the ob_val stays and the document loads. This shows that the
    // error below comes from the removal and not from the document itself.
    EXPECT_EQ(conditions_error(document, "", "KEEP"), NO_INTERNAL_ERROR);
    // The removed ob_val was the only one, and the count runs after the removal, so it finds 0.
    // The list has no upper limit, hence "infinity" in the message, but it needs at least one
    // entry.
    EXPECT_EQ(conditions_error(document, "", "DROP"), schema_count_error("DYN_VAL", "OB_VAL", "infinity", 0));
}

TEST_F(Fbgen, ElementsBuiltByHandHoldTheirTypesAndDefaults)
{
    FBGEN(FBGEN) fbgen;
    EXPECT_EQ(fbgen.info.class_type, DWORD(PGM_COMMON_XML_ENUM_FBGEN));
    // A class with a single tag has the same number for both types. The main section below, which
    // stands for several tags, has two different ones.
    EXPECT_EQ(fbgen.info.subclass_type, DWORD(PGM_COMMON_XML_ENUM_FBGEN));
    EXPECT_EQ(fbgen.attribute_info.size(), 3u);
    // The tag is given to the constructor because the class alone does not settle it.
    FBGEN(MAIN_SECTION) section(PGM_COMMON_XML_ENUM_HPS_MAIN_SECTION);
    EXPECT_EQ(section.info.class_type, DWORD(PGM_COMMON_XML_ENUM_MAIN_SECTION));
    EXPECT_EQ(section.get_sub_class_type(), PGM_COMMON_XML_ENUM_HPS_MAIN_SECTION);
    EXPECT_EQ(section.attribute_info.size(), 13u);
    // Attributes are described in a fixed order, and the index is part of what is checked:
    // inserting one before dump_golden moves it away from 3.
    EXPECT_EQ(section.attribute_info[3].name, "dump_golden");
    EXPECT_EQ(section.attribute.hash, 171u);
    FBGEN(CASTING_ACTION) cast(PGM_COMMON_XML_ENUM_MCAST_FILTER_ACTION);
    EXPECT_EQ(cast.info.class_type, DWORD(PGM_COMMON_XML_ENUM_CASTING_ACTION));
    FBGEN(OB_VAL) value;
    // A fresh element has no array at all, so size and pointer have to agree: 0 and null.
    EXPECT_EQ(value.attribute.hex_value.size, 0u);
    EXPECT_EQ(value.attribute.hex_value.data, nullptr);
}

TEST_F(Fbgen, ChildOperationsRefuseWhatAnElementDoesNotHold)
{
    FBGEN(MAIN_SECTION) section(PGM_COMMON_XML_ENUM_TEST_MAIN_SECTION);
    // The message names the section by its tag, TEST_MAIN_SECTION, and not by the class it shares
    // with other sections.
    EXPECT_EQ(internal_error_of([&] { section.add_child(new FBGEN(FIXED_ACTION)); }),
              "Element \"TEST_MAIN_SECTION\" does not support child element \"FIXED_ACTION\"");
    FBGEN(DYN_VAL) dyn_val;
    FBGEN(OB_VAL) ob_val;
    // The ob_val was never added to the parent, so the parent's list is empty. The error text is
    // the condition that failed, and it names that list.
    EXPECT_EQ(internal_error_of([&] { dyn_val.group_child(&ob_val, true, true); }), "ob_val.size()");
    FBGEN(FW_FILE) fw;
    FBGEN(CASTING_ACTION) cast(PGM_COMMON_XML_ENUM_MULTICAST_ACTION);
    // Here the condition names casting_action, the list of the class, although the element passed
    // in has the tag MULTICAST_ACTION.
    EXPECT_EQ(internal_error_of([&] { fw.group_child(&cast, true, false); }), "casting_action.size()");
    FBGEN(PIN) pin;
    // Not even an element of the same class is accepted: a pin holds no children.
    EXPECT_EQ(internal_error_of([&] { pin.add_child(new FBGEN(PIN)); }),
              "Element \"PIN\" does not support child element \"PIN\"");
}

// Run under the sanitizer preset: the arrays of both hex types and every
// element below the root go with the root.
TEST_F(Fbgen, DeletingARootFreesTheWholeTreeWithItsByteArrays)
{
    // Only the root is held by a smart pointer. Every element below it is made with plain new and
    // belongs to its parent once it has been added, so none of them may be deleted separately or
    // put on the stack.
    std::unique_ptr<FBGEN(FBGEN)> fbgen(new FBGEN(FBGEN));
    FBGEN(SBLOCK_INFO)* block = new FBGEN(SBLOCK_INFO);
    fbgen->add_child(block);
    FBGEN(DYN_VAL)* dyn_val = new FBGEN(DYN_VAL);
    block->add_child(dyn_val);
    FBGEN(OB_VAL)* ob_val = new FBGEN(OB_VAL);
    dyn_val->add_child(ob_val);
    ob_val->write_attribute_string("hex_value", "0102030405");
    // Written a second time on purpose: the two new bytes replace the five of the first call,
    // whose array must be released at that point and not only along with the element.
    ob_val->write_attribute_string("hex_value", "A0B0");
    EXPECT_EQ(bytes_of(ob_val->attribute.hex_value), (std::vector<BYTE>{0xB0, 0xA0}));
    FBGEN(BITSTREAM)* bitstream = new FBGEN(BITSTREAM);
    fbgen->add_child(bitstream);
    FBGEN(MAIN_SECTION)* section = new FBGEN(MAIN_SECTION)(PGM_COMMON_XML_ENUM_IO_MAIN_SECTION);
    bitstream->add_child(section);
    FBGEN(CONFIG_TNM_ESRAM_ACTION)* esram = new FBGEN(CONFIG_TNM_ESRAM_ACTION);
    section->add_child(esram);
    // The second hex type, which keeps the digit pairs in the order of the text, has an array of
    // its own to release.
    esram->write_attribute_string("data", "0A0B");
    EXPECT_EQ(bytes_of(esram->attribute.data), (std::vector<BYTE>{0x0A, 0x0B}));
    // The tree was put together by hand and not by the loader, so the counts are checked by an
    // explicit call. One entry in each list that was filled is enough to pass.
    EXPECT_EQ(internal_error_of([&] { fbgen->check_child_count(); }), NO_INTERNAL_ERROR);
    // Deletes the tree inside the test body. The pointers block, dyn_val, ob_val, bitstream,
    // section and esram dangle from here on.
    fbgen.reset();

    // The same again for a tree made by the parser, which holds far more kinds of elements than
    // the one built above.
    SCHEMA_TREE loaded = parse(KIND, fixture("fbgen_full.xml"));
    loaded.reset();
}

}  // namespace
