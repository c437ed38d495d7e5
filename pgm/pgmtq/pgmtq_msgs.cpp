// Bodies of the chain test window's message catalog.
#include "pgmtq_msgs.h"

#include <cstdarg>

#define PGMTQ_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_PGMTQ, "PGMTQ_", kind, name, id, params, text)
PGMTQ_MESSAGE_TABLE(PGMTQ_X)
#undef PGMTQ_X

MSG_DEFINE_CATALOG_DEBUG(MSG_PGMTQ, "PGMTQ")

void pgmtq_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGMTQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

// 211003 to 211009 information, 211010 to 211020 errors, 211021 to 211023
// information; the O messages are shown, not posted, and are not registered.
const unsigned int PGMTQ_REGISTERED_MSG_IDS[PGMTQ_REGISTERED_MSG_COUNT] = {PGMTQ_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE PGMTQ_REGISTERED_MSG_TYPES[PGMTQ_REGISTERED_MSG_COUNT] = {PGMTQ_MESSAGE_TABLE(MSG_CATALOG_TYPE)};
