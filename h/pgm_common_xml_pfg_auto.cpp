// The parse step of one document kind: its root class and element table,
// plugged into the dispatcher while the library is loaded. Written by
// tools/make_pgm_common_xml_auto.py from tools/pfg.schema.
#include "pgm_common_xml_pfg_auto_export.h"

namespace {

// Builds the top element, which has no parent and so no row in RULES; it is reached through the
// kind record below. The object comes from a plain new, so whoever calls this takes charge of it.
PGM_COMMON_XML_ELEMENT* new_root()
{
    return new PGM_COMMON_XML_PFG_PFG(PGM_COMMON_XML_ENUM_PFG);
}

// A row gives parent, child tag and factory, and a bar joins several parents: "flash_device|mbr"
// lets one row serve both. What a row can create also needs a case in the parent's group_child, or
// the child ends in the unsupported branch.
const PGM_COMMON_XML_ELEMENT_RULE RULES[] = {
    {"pfg", "settings", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_SETTINGS>},
    {"pfg", "raw_files", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_RAW_FILES>},
    {"raw_files", "raw_file", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_RAW_FILE>},
    {"pfg", "assignments", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_ASSIGNMENTS>},
    {"assignments", "assignment", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_ASSIGNMENT>},
    {"assignment", "raw_file_id", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_RAW_FILE_ID>},
    {"assignment|output_file", "bitstream_id", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_BITSTREAM_ID>},
    {"pfg", "bitstreams", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_BITSTREAMS>},
    {"bitstreams", "bitstream", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_BITSTREAM>},
    {"bitstream", "path", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_PATH>},
    {"pfg", "flash_devices", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_FLASH_DEVICES>},
    {"flash_devices", "flash_loader", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_FLASH_LOADER>},
    {"flash_devices", "flash_device", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_FLASH_DEVICE>},
    {"flash_device|mbr", "partition", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_PARTITION>},
    {"flash_device", "mbr", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_MBR>},
    {"pfg", "output_files", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_OUTPUT_FILES>},
    {"output_files", "output_file", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_OUTPUT_FILE>},
    {"output_file|secondary_file", "file_options", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_FILE_OPTIONS>},
    {"output_file", "secondary_file", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_SECONDARY_FILE>},
    {"output_file", "flash_device_id", pgm_common_xml_new_element<PGM_COMMON_XML_PFG_FLASH_DEVICE_ID>},
};

}  // namespace

// The header's extern declaration gives this const object external linkage, which it would
// otherwise lack. The row count, now 20, follows the array by itself.
const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_PFG_KIND = {new_root, RULES, sizeof(RULES) / sizeof(RULES[0]),
                                                            "pgm_common_xml_pfg_auto.cpp", __LINE__};

// Its constructor does the work; nothing here uses the name. The order against globals in other
// source files is not fixed, so code running that early cannot count on this kind being known.
static PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR s_registrar(PGM_COMMON_XML_FILE_PFG, &PGM_COMMON_XML_PFG_KIND);
