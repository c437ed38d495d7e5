// Bodies of MSG_PGMD_COMMON, the ids it registers and its debug outlets.
#include "pgmd_common_msgs.h"

#include <cstdarg>

namespace {

const char* const module_tag = "PGMD_COMMON";

}  // namespace

#define PGMD_COMMON_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_PGMD_COMMON, "PGMD_COMMON_", kind, name, id, params, text)
// Expands to one body per table row, so a new row needs no edit here.
PGMD_COMMON_MESSAGE_TABLE(PGMD_COMMON_X)
#undef PGMD_COMMON_X

MSG_DEFINE_CATALOG_DEBUG(MSG_PGMD_COMMON, module_tag)

void pgmd_common_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The arguments go on as a va_list, so va_start and va_end must both stay in this function.
    msg_local_vdebug(module_tag, MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

#define PGMD_ROW(kind, name, id, params, text) MSG_CATALOG_ENTRY_ROW("PGMD_COMMON_", kind, name, id, text)
const MSG_CATALOG_ENTRY pgmd_common_msg_catalog[] = {PGMD_COMMON_MESSAGE_TABLE(PGMD_ROW)};
#undef PGMD_ROW
const unsigned pgmd_common_msg_catalog_count = sizeof(pgmd_common_msg_catalog) / sizeof(pgmd_common_msg_catalog[0]);

// Ids and types expand the same table in the same order, so one index names the same message in
// both arrays.
const unsigned pgmd_common_msg_ids[] = {PGMD_COMMON_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE pgmd_common_msg_id_types[] = {PGMD_COMMON_MESSAGE_TABLE(MSG_CATALOG_TYPE)};
const unsigned pgmd_common_msg_id_count = MSG_CATALOG_ID_COUNT(PGMD_COMMON_MESSAGE_TABLE);

// Constructed during static initialization, before any code can post through the loaded library;
// it takes both arrays with one shared count.
static MSG_ID_REGISTRAR pgmd_common_msg_id_registrar(pgmd_common_msg_ids, pgmd_common_msg_id_types,
                                                     pgmd_common_msg_id_count);
