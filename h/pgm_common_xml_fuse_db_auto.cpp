// The parse step of one document kind: its root class and element table,
// plugged into the dispatcher while the library is loaded. Written by
// tools/make_pgm_common_xml_auto.py from tools/fuse_db.schema.
#include "pgm_common_xml_fuse_db_auto_export.h"

namespace {

PGM_COMMON_XML_ELEMENT* new_root()
{
    return new PGM_COMMON_XML_FUSE_DB_FUSE_DB(PGM_COMMON_XML_ENUM_FUSE_DB);
}

const PGM_COMMON_XML_ELEMENT_RULE RULES[] = {
    {"fuse_db", "fuses", pgm_common_xml_new_element<PGM_COMMON_XML_FUSE_DB_FUSES>},
    {"fuses", "fuse", pgm_common_xml_new_element<PGM_COMMON_XML_FUSE_DB_FUSE>},
};

}  // namespace

const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_FUSE_DB_KIND = {new_root, RULES, sizeof(RULES) / sizeof(RULES[0]),
                                                            "pgm_common_xml_fuse_db_auto.cpp", __LINE__};

static PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR s_registrar(PGM_COMMON_XML_FILE_FUSE_DB, &PGM_COMMON_XML_FUSE_DB_KIND);
