// First unit of the lifetime probe module.
#include "pgm_ddb_struct_auto_export.h"

extern "C" __attribute__((visibility("default"))) const std::string* pgm_ddb_probe_names_a()
{
    return PGM_COMMON_XML_ENUM_STRING.data();
}
