// Bodies of the fault-injection window's message catalog, its registered
// ids and its debug outlets.
#include "fidq_msgs.h"

#include <cstdarg>

#define FIDQ_GUI_CALL_P0
#define FIDQ_GUI_CALL_PI , a1
#define FIDQ_GUI_CALL_PS , a1.c_str()
#define FIDQ_GUI_CALL_PSS , a1.c_str(), a2.c_str()

#define FIDQ_GUI_LITERAL(kind, name, text) text "/" #kind "FIDQ_" #name

#define FIDQ_GUI_X(kind, name, id, params, text) \
    MSG_##kind* MSG_FIDQ::kind::name(FIDQ_GUI_DECL_##params) \
    { \
        return msg_new<MSG_##kind>(id, FIDQ_GUI_LITERAL(kind, name, text) FIDQ_GUI_CALL_##params); \
    }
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

const unsigned int fidq_msg_ids[FIDQ_MSG_ID_COUNT] = {208900};
const MSG_POST_TYPE fidq_msg_id_types[FIDQ_MSG_ID_COUNT] = {MSG_POST_TYPE_ERROR};

namespace {
MSG_ID_REGISTRAR fidq_msg_id_registrar(fidq_msg_ids, fidq_msg_id_types, FIDQ_MSG_ID_COUNT);
}  // namespace
