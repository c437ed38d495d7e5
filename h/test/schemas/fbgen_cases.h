// Broken firmware-assembler documents and the internal error that refuses
// each; the peer test hands the same documents to xmllint with the
// document's schema.
#pragma once

#include "schemas_test_files.h"

#include <vector>

inline std::string fbgen_with(const std::string& body)
{
    return "<fbgen>\n" + body + "</fbgen>\n";
}

// A firmware file with its one fixed action, then the given actions.
inline std::string fbgen_with_actions(const std::string& actions)
{
    return fbgen_with("    <fw_file type=\"IO\">\n        <fixed_action><firmware_id>1</firmware_id></fixed_action>\n" +
                      actions + "    </fw_file>\n");
}

// A bitstream of one main section of the given tag holding body.
inline std::string fbgen_with_section(const std::string& tag, const std::string& body)
{
    return fbgen_with("    <bitstream>\n        <" + tag + ">\n" + body + "        </" + tag + ">\n    </bitstream>\n");
}

inline std::vector<SCHEMA_BROKEN_CASE> fbgen_broken_cases()
{
    const std::string fw_file = "    <fw_file type=\"IO\"/>\n";
    const std::string section = "<fpga_main_section/>";
    return {
        // Count rules, with the rule tried first where two are broken.
        {"two settings", fbgen_with("    <settings/>\n    <settings/>\n"),
         schema_count_error("FBGEN", "SETTINGS", "0 - 1", 2)},
        {"two firmware files before two settings", fbgen_with(fw_file + fw_file + "    <settings/>\n    <settings/>\n"),
         schema_count_error("FBGEN", "FW_FILE", "0 - 1", 2)},
        {"third PMSF file",
         fbgen_with("    <input_file><pmsf_file>a</pmsf_file><pmsf_file>b</pmsf_file><pmsf_file>c</pmsf_file></input_file>\n"),
         schema_count_error("INPUT_FILE", "PMSF_FILE", "0 - 2", 3)},
        {"five main sections", fbgen_with("    <bitstream>" + section + section + section + section + section + "</bitstream>\n"),
         schema_count_error("BITSTREAM", "MAIN_SECTION", "1 - 4", 5)},
        {"empty bitstream", fbgen_with("    <bitstream/>\n"), schema_count_error("BITSTREAM", "MAIN_SECTION", "1 - 4", 0)},
        {"two CMF sections before no main section",
         fbgen_with("    <bitstream><cmf_section filepath=\"a\"/><cmf_section filepath=\"b\"/></bitstream>\n"),
         schema_count_error("BITSTREAM", "CMF_SECTION", "0 - 1", 2)},
        {"firmware file without fixed action", fbgen_with(fw_file), schema_count_error("FW_FILE", "FIXED_ACTION", "1", 0)},
        {"two index sizes but no fixed action",
         fbgen_with("    <fw_file type=\"IO\"><indexsize_action/><indexsize_action/></fw_file>\n"),
         schema_count_error("FW_FILE", "FIXED_ACTION", "1", 0)},
        {"two index sizes", fbgen_with_actions("        <indexsize_action/><indexsize_action/>\n"),
         schema_count_error("FW_FILE", "INDEXSIZE_ACTION", "0 - 1", 2)},
        {"generic action without data", fbgen_with_actions("        <generic_action/>\n"),
         schema_count_error("GENERIC_ACTION", "RAW_DATA", "infinity", 0)},
        {"pin action without state",
         fbgen_with_actions("        <config_pin_action><pin_role>NA</pin_role></config_pin_action>\n"),
         schema_count_error("CONFIG_PIN_ACTION", "PIN_STATE", "1", 0)},
        {"third morva firmware in a test section",
         fbgen_with_section("test_main_section", "<morva_firmware filepath=\"a\"/><morva_firmware filepath=\"b\"/>"
                                                 "<morva_firmware filepath=\"c\"/>\n"),
         schema_count_error("TEST_MAIN_SECTION", "MORVA_FIRMWARE", "0 - 2", 3)},
        {"two main descriptors apart",
         fbgen_with_section("fpga_main_section", "<main_descriptor/><nop/><cram/><main_descriptor/>\n"),
         schema_count_error("FPGA_MAIN_SECTION", "MAIN_DESCRIPTOR", "0 - 1", 2)},
        {"empty super block", fbgen_with("    <ssblock_info name=\"s\"/>\n"),
         schema_count_error("SSBLOCK_INFO", "SBLOCK_INFO", "infinity", 0)},
        // The tree the loader builds for a document element of another name
        // holds what its own tag allows, which the root refuses.
        {"header under another document element", "<cnoc_send_action><ipc_hdr2 address=\"1\"/></cnoc_send_action>\n",
         "Element \"FBGEN\" does not support child element \"IPC_HDR2\""},
        {"data word directly in a firmware file", fbgen_with_actions("        <ipc_data>1</ipc_data>\n"),
         "Parent element \"fw_file\" does not support \"ipc_data\" element"},
        {"main section directly under the root", fbgen_with("    " + section + "\n"),
         "Parent element \"fbgen\" does not support \"fpga_main_section\" element"},
        {"index size inside a conditional block",
         fbgen_with_actions("        <if_action condition=\"c\"><indexsize_action/></if_action>\n"),
         "Parent element \"if_action\" does not support \"indexsize_action\" element"},
        {"address in option bits", fbgen_with_section("io_main_section", "<option_bits><address/></option_bits>\n"),
         "Parent element \"option_bits\" does not support \"address\" element"},
        {"SOF file without label", fbgen_with("    <input_file><sof_file>a.sof</sof_file></input_file>\n"),
         "Element SOF_FILE attribute label must exist but not"},
        {"empty comment", fbgen_with_actions("        <comment_action></comment_action>\n"),
         "Element COMMENT_ACTION must have value"},
        {"linear index given", fbgen_with_actions("        <cnoc_send_action><ipc_hdr0 info=\"1\" message=\"JTAG\" "
                                                  "linear_index=\"3\"/></cnoc_send_action>\n"),
         "attribute_name != (* attribute).name"},
        {"text in the settings", fbgen_with("    <settings>fast</settings>\n"), "Element SETTINGS must not have value"},
        {"file path of an IOSSM firmware", fbgen_with_section("io_main_section", "<iossm_firmware filepath=\"a\"/>\n"),
         "Attribute filepath is not supported by element IOSSM_FIRMWARE"},
        {"unknown attribute of a main section", fbgen_with("    <bitstream><hps_main_section speed=\"1\"/></bitstream>\n"),
         "Attribute speed is not supported by element MAIN_SECTION"},
        {"header format outside its names",
         fbgen_with_actions("        <cnoc_send_action><ipc_hdr1 addr_reg=\"1\" tlen=\"1\" format=\"READ\"/></cnoc_send_action>\n"),
         "Supported string are \"WARMRST|RD|RDINC|WR|WRINC|WRINT|WRINCINT\", but the input is \"READ\""},
        {"pin role in another case",
         fbgen_with_actions("        <config_pin_action><pin_role>NCONF_DONE</pin_role><pin_state>ASSERT</pin_state>"
                            "</config_pin_action>\n"),
         "Supported string are \"NA|AVST|QSPI|SDMMC|NAND|PWRMGT_SCL|PWRMGT_SDA|PWRMGT_ALERT|PWRMGT_PWM|CONF_DONE|"
         "nCONF_DONE|INIT_DONE|nINIT_DONE|CVP_DONE|nCVP_DONE|SEU_ERROR|nSEU_ERROR|ZERO_FAIL|nZERO_FAIL|CATTRIP|"
         "nCATTRIP|PCIE_CALIB_START|nPCIE_CALIB_START|DATA_UNLOCK|nDATA_UNLOCK|TAMPERDETECTION|nTAMPERDETECTION|"
         "TAMPERZEROIZATIONSTATUS|nTAMPERZEROIZATIONSTATUS|FUNC28|FUNC29|FUNC30|FUNC31|HPS_COLD_RESET|"
         "nHPS_COLD_RESET|HPS_WARM_RESET|nHPS_WARM_RESET|LOADFACTORY|nLOADFACTORY\", but the input is \"NCONF_DONE\""},
        {"memory type on a send action", fbgen_with_actions("        <cnoc_send_action type=\"ESRAM\"/>\n"),
         "Supported string are \"SECTOR|LSM|AIB|IO|UIB|DIB\", but the input is \"ESRAM\""},
        {"firmware file of a memory type", fbgen_with("    <fw_file type=\"ESRAM\"/>\n"),
         "Supported string are \"SECTOR|LSM|AIB|IO|MORVA|MORVA_CAL|MORVA3_SPICO|MORVA3_SERDES|UIB|DIB\", "
         "but the input is \"ESRAM\""},
        {"broadcast option bits", fbgen_with_section("io_main_section", "<option_bits message=\"BROADCAST\"/>\n"),
         "Supported string are \"UNICAST|MULTICAST\", but the input is \"BROADCAST\""},
        {"unit with two L", fbgen_with_section("io_main_section", "<main_descriptor><power_table vout_unit=\"MILLIVOLT\"/>"
                                                                 "</main_descriptor>\n"),
         "Supported string are \"VOLT|MILIVOLT\", but the input is \"MILLIVOLT\""},
        {"header 1 without its register",
         fbgen_with_actions("        <cnoc_send_action><ipc_hdr1 tlen=\"1\" format=\"RD\"/></cnoc_send_action>\n"),
         "Element IPC_HDR1 attribute addr_reg must exist but not"},
        {"active range without its start", fbgen_with_section("io_main_section", "<eram><info><active end_frame=\"3\"/>"
                                                                                 "</info></eram>\n"),
         "Element ACTIVE attribute start_frame must exist but not"},
        {"cnoc of a left-out address", fbgen_with_actions("        <multicast_action><except_address cnoc=\"WEST\"/>"
                                                          "</multicast_action>\n"),
         "Attribute cnoc is not supported by element EXCEPT_ADDRESS"},
        {"download inside a conditional block",
         fbgen_with_actions("        <if_action condition=\"c\"><hps_download_action/></if_action>\n"),
         "Parent element \"if_action\" does not support \"hps_download_action\" element"},
        {"bool word", fbgen_with("    <settings compression=\"yes\"/>\n"),
         "string == \"OFF\" || string == \"0\" || string == \"false\""},
        {"dword that is not a number", fbgen_with("    <developer preroutes=\"1&lt;&lt;x\"/>\n"),
         "Invalid string \"x\" to qword conversion"},
        {"dword shifted past its bits", fbgen_with("    <developer preroutes=\"1&lt;&lt;32\"/>\n"),
         "Invalid string to special qword conversion"},
        {"label beginning with a digit", fbgen_with("    <input_file><sof_file label=\"1st\">a.sof</sof_file></input_file>\n"),
         "string.at(0) != '_' && !(string.at(0) >= '0' && string.at(0) <= '9')"},
        {"hex value with a non-hex digit",
         fbgen_with("    <sblock_info name=\"s\"><dyn_val name=\"d\"><ob_val hex_value=\"0G\" name=\"o\"/></dyn_val></sblock_info>\n"),
         "Invalid hex string to BYTE array conversion: 0G"},
        {"standard hex data of odd length",
         fbgen_with_section("io_main_section",
                            "<config_tnm_esram_action bitsize=\"8\" data=\"ABC\" cnoc_x=\"0\" cnoc_y=\"0\"/>\n"),
         "(hex_string.size() % 2) == 0"},
    };
}
