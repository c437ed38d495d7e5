// Bodies of the fault-injection window's message catalog, its registered
// ids and its debug outlets.
#include "fidq_msgs.h"

#include <cstdarg>

#define FIDQ_GUI_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_FIDQ, "FIDQ_", kind, name, id, params, text)
FIDQ_GUI_MESSAGE_TABLE(FIDQ_GUI_X)
#undef FIDQ_GUI_X

MSG_DEFINE_CATALOG_DEBUG(MSG_FIDQ, "FIDQ")

void fidq_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("FIDQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

const unsigned int fidq_msg_ids[FIDQ_MSG_ID_COUNT] = {FIDQ_GUI_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE fidq_msg_id_types[FIDQ_MSG_ID_COUNT] = {FIDQ_GUI_MESSAGE_TABLE(MSG_CATALOG_TYPE)};

namespace {
MSG_ID_REGISTRAR fidq_msg_id_registrar(fidq_msg_ids, fidq_msg_id_types, FIDQ_MSG_ID_COUNT);
}  // namespace
