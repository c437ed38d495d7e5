// The parse step of one document kind: its root class and element table,
// plugged into the dispatcher while the library is loaded. Written by
// tools/make_pgm_common_xml_auto.py from tools/fbgen_assembler.schema.
#include "pgm_common_xml_fbgen_assembler_auto_export.h"

namespace {

// Makes the element at the top of the tree, which is where a parse of this kind starts. The
// function goes into the kind description below as a pointer, so nothing in this unit calls it
// directly. It hands back a plain new object and keeps no pointer to it, so ownership passes to
// the caller with the return value.
PGM_COMMON_XML_ELEMENT* new_root()
{
    // The root is built here and not through a row of the table: fbgen stands in the rules only as
    // a parent, never as an element that may appear under another. For that reason the constructor
    // gets its element identifier spelled out, where the rows name just a class and leave the rest
    // to pgm_common_xml_new_element.
    return new PGM_COMMON_XML_FBGEN_ASSEMBLER_FBGEN(PGM_COMMON_XML_ENUM_FBGEN);
}

// Each row gives the allowed parents, the element names and the function that makes the element; a
// bar separates alternatives in the first two. For example, fbgen, bitstream, fpga_main_section,
// cram, info, active is a valid path, one row for each step below the root. Several names may
// share a class: cram and eram both become DATA. Each element name stands in one row only, so a
// new parent joins that row's list. Long lists are adjacent literals that the language joins, so
// the bar opening the second piece is needed, or two names would run together. Some names begin
// others, as cram does cram_hipi, so only whole names tell them apart.
const PGM_COMMON_XML_ELEMENT_RULE RULES[] = {
    {"info", "active", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_ACTIVE>},
    {"fbgen", "fw_file", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FW_FILE>},
    {"fw_file|if_action", "hex_firmware", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_HEX_FIRMWARE>},
    {"fw_file", "if_action_end", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION_END>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "cnoc_send_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION>},
    {"cnoc_send_action", "ipc_hdr3", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR3>},
    {"cnoc_send_action", "ipc_hdr2", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR2>},
    {"cnoc_send_action", "ipc_hdr1", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR1>},
    {"cnoc_send_action", "command_header", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMAND_HEADER>},
    {"cnoc_send_action", "ipc_hdr0", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR0>},
    {"cnoc_send_action", "ipc_data", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_DATA>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "key_challenge_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "config_pin_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION>},
    {"config_pin_action", "pin_role", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_ROLE>},
    {"config_pin_action", "pin_state", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_STATE>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "timing_sync_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "nop",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "eram_abort",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT>},
    {"fw_file", "fixed_action", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIXED_ACTION>},
    {"fixed_action", "firmware_version", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_VERSION>},
    {"fixed_action", "flags", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FLAGS>},
    {"fixed_action", "firmware_id", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_ID>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "operation_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION>},
    {"operation_action", "operation", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "comment_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "cnoc_delay_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION>},
    {"cnoc_delay_action", "delay_cycles", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DELAY_CYCLES>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "check_cnt_status_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION>},
    {"fw_file", "indexsize_action", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_INDEXSIZE_ACTION>},
    {"fw_file|if_action", "fuse_filter_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FUSE_FILTER_ACTION>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "interrupt_wait_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION>},
    {"interrupt_wait_action", "max_wait_time_ms",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_MAX_WAIT_TIME_MS>},
    {"fw_file|if_action|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "generic_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION>},
    {"generic_action", "raw_data", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_RAW_DATA>},
    {"fw_file", "if_action", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION>},
    {"if_action|fw_file|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "multicast_action|mcast_filter_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION>},
    {"multicast_action|mcast_filter_action|option_bits", "except_address",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_EXCEPT_ADDRESS>},
    {"multicast_action|mcast_filter_action", "address",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_ADDRESS>},
    {"if_action|fw_file|io_main_section|fpga_main_section|pr_main_section|asic_main_section"
     "|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     "send_redundancy_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION>},
    {"send_redundancy_action", "info_type", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO_TYPE>},
    {"fw_file|io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "hps_download_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DOWNLOAD_ACTION>},
    {"hps_download_action", "hps_data", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DATA>},
    {"fbgen|ssblock_info", "sblock_info", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_SBLOCK_INFO>},
    {"sblock_info", "dyn_val", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DYN_VAL>},
    {"dyn_val", "ob_val", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_OB_VAL>},
    {"fbgen", "input_file", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_INPUT_FILE>},
    {"input_file", "pmsf_file", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PMSF_FILE>},
    {"input_file", "sof_operation", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_OPERATION>},
    {"input_file", "sof_file", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_FILE>},
    {"input_file", "dat_directory", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DAT_DIRECTORY>},
    {"input_file", "writeback_file", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_WRITEBACK_FILE>},
    {"fbgen", "bitstream", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_BITSTREAM>},
    {"bitstream", "cmf_section", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CMF_SECTION>},
    {"bitstream",
     "io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section|dcio_main_section|hps_main_section|test_main_section",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_SECTION>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "test_jtag_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_JTAG_ACTION>},
    {"test_jtag_action", "argument", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_ARGUMENT>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "test_burnin",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_BURNIN>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "new_cnt_mcast_filter",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_NEW_CNT_MCAST_FILTER>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "flush",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FLUSH>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "dummy_padding_block",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DUMMY_PADDING_BLOCK>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "iossm_param_table|uibssm_param_table|dibssm_param_table",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PARAM_TABLE>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "iossm_firmware",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_IOSSM_FIRMWARE>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "main_descriptor",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_DESCRIPTOR>},
    {"main_descriptor", "power_table", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_POWER_TABLE>},
    {"main_descriptor", "qspi_table", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_QSPI_TABLE>},
    {"qspi_table", "device_settings", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVICE_SETTINGS>},
    {"main_descriptor", "pin_table", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_TABLE>},
    {"pin_table", "pin", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "firmware",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "config_tnm_esram_action",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_TNM_ESRAM_ACTION>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "pr_firmware",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_FIRMWARE>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "gpo_setup",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_GPO_SETUP>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "morva_firmware",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_MORVA_FIRMWARE>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "pr_cram_workaround",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_CRAM_WORKAROUND>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "cram|eram|cram_hipi|bbus|io_csr|aib_csr|morva_csr|hip_avmm|ehip_avmm|avmm2|aibaux_refclk|regscan|uib_csr|uib_bbus|dib_bbus|esram_bbus",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DATA>},
    {"cram|eram|cram_hipi|bbus|io_csr|aib_csr|morva_csr|hip_avmm|ehip_avmm|avmm2|aibaux_refclk|regscan"
     "|uib_csr|uib_bbus|dib_bbus|esram_bbus",
     "info",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "option_bits",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPTION_BITS>},
    {"io_main_section|fpga_main_section|pr_main_section|asic_main_section|hpio_main_section"
     "|dcio_main_section|hps_main_section|test_main_section",
     "aib_ignore_morva_fwd_data",
     pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_AIB_IGNORE_MORVA_FWD_DATA>},
    {"fbgen", "settings", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_SETTINGS>},
    {"fbgen", "ssblock_info", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_SSBLOCK_INFO>},
    {"fbgen", "developer", pgm_common_xml_new_element<PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVELOPER>},
};

}  // namespace

// Ties the root function and the table into the one description that stands for this document
// kind. The row count comes from the array's size divided by the size of one row, so it follows
// the table when rows are added or removed; this works only while RULES is a true array here and
// not a pointer. The description holds pointers to the table and the function, not copies, and
// both last as long as the library is loaded. The file name and line give this place in the
// source, and the line shifts whenever text above it grows or shrinks.
const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_FBGEN_ASSEMBLER_KIND = {new_root, RULES, sizeof(RULES) / sizeof(RULES[0]),
                                                            "pgm_common_xml_fbgen_assembler_auto.cpp", __LINE__};

// This object exists for what its constructor does at load time; nothing refers to it by name
// afterwards. It pairs the kind's number, the same constant a caller passes to parse_xml to choose
// this document, with the address of the description above. Objects of one unit are initialized
// from top to bottom, so it must stay below the description whose address it takes. The order
// between units is not fixed by the language, so code that runs in another unit's static
// initialization can't count on this kind being registered yet.
static PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR s_registrar(PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER, &PGM_COMMON_XML_FBGEN_ASSEMBLER_KIND);
