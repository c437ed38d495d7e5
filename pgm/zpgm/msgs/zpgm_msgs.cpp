// Bodies of the programmer command line's message catalog, its id
// registration and its debug outlet.
#include "zpgm_msgs.h"

#include "memtrack.h"

#include <cstdarg>

// Registered first, so the tag outlives every other static object here.
static MEM_INITIALIZER s_memory_tag("ZPGM");

#define ZPGM_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_ZPGM, "ZPGM_", kind, name, id, params, text)
ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X

const unsigned zpgm_msg_ids[] = {ZPGM_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE zpgm_msg_id_types[] = {ZPGM_MESSAGE_TABLE(MSG_CATALOG_TYPE)};
static_assert(sizeof(zpgm_msg_ids) / sizeof(zpgm_msg_ids[0]) == ZPGM_MSG_ID_COUNT);

static MSG_ID_REGISTRAR s_id_registrar(zpgm_msg_ids, zpgm_msg_id_types, ZPGM_MSG_ID_COUNT);

MSG_DEFINE_CATALOG_DEBUG(MSG_ZPGM, "ZPGM")

void zpgm_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("ZPGM", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
