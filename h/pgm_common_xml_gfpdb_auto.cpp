// The parse step of one document kind: its root class and element table,
// plugged into the dispatcher while the library is loaded. Written by
// tools/make_pgm_common_xml_auto.py from tools/gfpdb.schema.
#include "pgm_common_xml_gfpdb_auto_export.h"

namespace {

// Stored as a plain function pointer in the kind record, so a root is built when this is called
// and not at load time. The caller receives a raw pointer from new, which nothing in this file
// frees.
PGM_COMMON_XML_ELEMENT* new_root()
{
    // Spells out the constructor's default argument. The class type is fixed to the same value
    // inside the constructor, so class and subclass type are equal for the root.
    return new PGM_COMMON_XML_GFPDB_QSPI_FLASH(PGM_COMMON_XML_ENUM_QSPI_FLASH);
}

// Each row gives the parent names, the child name and the factory for that child. Names joined by
// | let one row serve several parents: programming_flow has one class under flash, user_template
// and the four children of golden_template. There are 42 rows, one for each element class but the
// root, which new_root builds. A pair listed here also needs a case in the parent's group_child
// and a count in its check_child_count; without the case, the child ends in the unsupported-child
// report.
const PGM_COMMON_XML_ELEMENT_RULE RULES[] = {
    {"qspi_flash", "golden_template", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_GOLDEN_TEMPLATE>},
    {"golden_template", "cypress", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_CYPRESS>},
    {"cypress|micron|macronix|winbond|flash|user_template", "programming_flow",
     pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW>},
    {"programming_flow", "sdm", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_SDM>},
    {"sdm|sfl", "termination", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_TERMINATION>},
    {"termination|initialization|program|erase|verify_blankcheck_examine", "action",
     pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ACTION>},
    {"action", "expected_data_mask", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_EXPECTED_DATA_MASK>},
    {"action", "expected_data", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_EXPECTED_DATA>},
    {"action", "name", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_NAME>},
    {"action", "data", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DATA>},
    {"action", "data_length", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DATA_LENGTH>},
    {"action", "direction", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DIRECTION>},
    {"action", "attempt_count", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ATTEMPT_COUNT>},
    {"action", "erase_size", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ERASE_SIZE>},
    {"action", "delay", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DELAY>},
    {"action", "command", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_COMMAND>},
    {"action", "page_size", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_PAGE_SIZE>},
    {"action", "address", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ADDRESS>},
    {"action", "addressing_mode", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ADDRESSING_MODE>},
    {"action", "act_dummy_clock_cycle", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ACT_DUMMY_CLOCK_CYCLE>},
    {"action", "bus_width", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_BUS_WIDTH>},
    {"action", "description", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DESCRIPTION>},
    {"sdm|sfl", "initialization", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_INITIALIZATION>},
    {"sdm|sfl", "program", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_PROGRAM>},
    {"sdm|sfl", "erase", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_ERASE>},
    {"sdm|sfl", "verify_blankcheck_examine",
     pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_VERIFY_BLANKCHECK_EXAMINE>},
    {"programming_flow", "sfl", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_SFL>},
    {"golden_template", "micron", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_MICRON>},
    {"golden_template", "macronix", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_MACRONIX>},
    {"golden_template", "winbond", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_WINBOND>},
    {"qspi_flash", "flash", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_FLASH>},
    {"flash", "device_info", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DEVICE_INFO>},
    {"device_info", "total_device_die", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_TOTAL_DEVICE_DIE>},
    {"device_info", "dummy_clock_cycle_x4", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE_X4>},
    {"device_info", "prog_flow_template", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_PROG_FLOW_TEMPLATE>},
    {"device_info", "device_name", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DEVICE_NAME>},
    {"device_info", "dummy_clock_cycle", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE>},
    {"device_info", "device_id", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DEVICE_ID>},
    {"device_info", "device_io_voltage", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DEVICE_IO_VOLTAGE>},
    {"device_info", "device_density", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_DEVICE_DENSITY>},
    {"qspi_flash", "user_template", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_USER_TEMPLATE>},
    {"user_template", "template_name", pgm_common_xml_new_element<PGM_COMMON_XML_GFPDB_TEMPLATE_NAME>},
};

}  // namespace

// A const at namespace scope is normally private to its file; the extern declaration in the header
// gives this one external linkage, so the include must stay. The row count is taken from the
// array, 42 at present, and follows when a row is added.
const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_GFPDB_KIND = {new_root, RULES, sizeof(RULES) / sizeof(RULES[0]),
                                                            "pgm_common_xml_gfpdb_auto.cpp", __LINE__};

// Its constructor does the registering during static initialisation. It stands after the kind
// record because objects in one file are initialised from top to bottom, so the record is ready
// when its address is handed over. Nothing refers to this object by name, so the kind is
// registered only where this object file is linked in.
static PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR s_registrar(PGM_COMMON_XML_FILE_GFPDB, &PGM_COMMON_XML_GFPDB_KIND);
