// Bodies of the fault-injection message catalog, its id registration and
// its debug outlets.
#include "fidq_common_msgs.h"

#include "memtrack.h"

#include <cstdarg>

#define FIDQ_COMMON_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_FIDQ_COMMON, "FIDQ_COMMON_", kind, name, id, params, text)
FIDQ_MESSAGE_TABLE(FIDQ_COMMON_X)
#undef FIDQ_COMMON_X

const unsigned fidq_common_msg_ids[FIDQ_COMMON_MSG_ID_COUNT] = {FIDQ_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE fidq_common_msg_id_types[FIDQ_COMMON_MSG_ID_COUNT] = {FIDQ_MESSAGE_TABLE(MSG_CATALOG_TYPE)};

namespace {

// In this order: the memory tag outlives the registrar, both go at exit.
MEM_INITIALIZER mem_initializer("FIDQ_COMMON");
MSG_ID_REGISTRAR fidq_common_msg_id_registrar(fidq_common_msg_ids, fidq_common_msg_id_types,
                                              FIDQ_COMMON_MSG_ID_COUNT);

}  // namespace

MSG_DEFINE_CATALOG_DEBUG(MSG_FIDQ_COMMON, "FIDQ_COMMON")

void fidq_common_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("FIDQ_COMMON", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
