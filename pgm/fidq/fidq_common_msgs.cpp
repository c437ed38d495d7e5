// Bodies of the fault-injection message catalog, its id registration and
// its debug outlets.
#include "fidq_common_msgs.h"

#include "memtrack.h"

#include <cstdarg>

#define FIDQ_CALL_P0
#define FIDQ_CALL_PI , a1
#define FIDQ_CALL_PII , a1, a2
#define FIDQ_CALL_PIIS , a1, a2, a3.c_str()
#define FIDQ_CALL_PIII , a1, a2, a3
#define FIDQ_CALL_PIIII , a1, a2, a3, a4
#define FIDQ_CALL_PIIISI , a1, a2, a3, a4.c_str(), a5
#define FIDQ_CALL_PIS , a1, a2.c_str()
#define FIDQ_CALL_PISS , a1, a2.c_str(), a3.c_str()
#define FIDQ_CALL_PISSI , a1, a2.c_str(), a3.c_str(), a4
#define FIDQ_CALL_PISSS , a1, a2.c_str(), a3.c_str(), a4.c_str()
#define FIDQ_CALL_PISSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str()
#define FIDQ_CALL_PISSSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str()
#define FIDQ_CALL_PISSSSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str(), a7.c_str()
#define FIDQ_CALL_PISSSSSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str(), a7.c_str(), a8.c_str()
#define FIDQ_CALL_PS , a1.c_str()
#define FIDQ_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()

#define FIDQ_LITERAL(kind, name, text) text "/" #kind "FIDQ_COMMON_" #name

// Errors and acknowledged messages are never suppressed.
#define FIDQ_BODY_ALWAYS(kind, name, id, params, literal) \
    MSG_##kind* MSG_FIDQ_COMMON::kind::name(FIDQ_DECL_##params) \
    { \
        return msg_new<MSG_##kind>(id, literal FIDQ_CALL_##params); \
    }
// A suppressed information or warning id gives the null object.
#define FIDQ_BODY_OPTIONAL(kind, name, id, params, literal) \
    MSG_##kind* MSG_FIDQ_COMMON::kind::name(FIDQ_DECL_##params) \
    { \
        if (MSG_INDEX::get_default_index().is_suppressed(id)) \
            return new MSG_##kind##_NULL(nullptr); \
        return msg_new<MSG_##kind>(id, literal FIDQ_CALL_##params); \
    }
#define FIDQ_BODY_E FIDQ_BODY_ALWAYS
#define FIDQ_BODY_O FIDQ_BODY_ALWAYS
#define FIDQ_BODY_I FIDQ_BODY_OPTIONAL
#define FIDQ_BODY_W FIDQ_BODY_OPTIONAL

#define FIDQ_X(kind, name, id, params, text) FIDQ_BODY_##kind(kind, name, id, params, FIDQ_LITERAL(kind, name, text))
FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X

#define FIDQ_ID_E(id) id,
#define FIDQ_ID_I(id) id,
#define FIDQ_ID_W(id) id,
#define FIDQ_ID_O(id)
const unsigned fidq_common_msg_ids[FIDQ_COMMON_MSG_ID_COUNT] = {
#define FIDQ_X(kind, name, id, params, text) FIDQ_ID_##kind(id)
    FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
};

#define FIDQ_TYPE_E MSG_POST_TYPE_ERROR,
#define FIDQ_TYPE_I MSG_POST_TYPE_INFO,
#define FIDQ_TYPE_W MSG_POST_TYPE_WARNING,
#define FIDQ_TYPE_O
const MSG_POST_TYPE fidq_common_msg_id_types[FIDQ_COMMON_MSG_ID_COUNT] = {
#define FIDQ_X(kind, name, id, params, text) FIDQ_TYPE_##kind
    FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
};

namespace {

// Every E, I and W row of the table fills the id list exactly.
#define FIDQ_COUNT_E 1 +
#define FIDQ_COUNT_I 1 +
#define FIDQ_COUNT_W 1 +
#define FIDQ_COUNT_O
constexpr unsigned REGISTERED_ROWS =
#define FIDQ_X(kind, name, id, params, text) FIDQ_COUNT_##kind
    FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
    0;
static_assert(REGISTERED_ROWS == FIDQ_COMMON_MSG_ID_COUNT);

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
