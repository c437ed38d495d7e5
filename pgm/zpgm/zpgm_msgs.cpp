// Bodies of the programmer command line's message catalog, its id
// registration and its debug outlet.
#include "zpgm_msgs.h"

#include "memtrack.h"

#include <cstdarg>

// Registered first, so the tag outlives every other static object here.
static MEM_INITIALIZER s_memory_tag("ZPGM");

#define ZPGM_CALL_P0
#define ZPGM_CALL_PI , a1
#define ZPGM_CALL_PS , a1.c_str()
#define ZPGM_CALL_PIS , a1, a2.c_str()
#define ZPGM_CALL_PSI , a1.c_str(), a2
#define ZPGM_CALL_PSS , a1.c_str(), a2.c_str()
#define ZPGM_CALL_PUS , a1, a2.c_str()
#define ZPGM_CALL_PISS , a1, a2.c_str(), a3.c_str()
#define ZPGM_CALL_PSSI , a1.c_str(), a2.c_str(), a3
#define ZPGM_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()
#define ZPGM_CALL_PSSSI , a1.c_str(), a2.c_str(), a3.c_str(), a4

#define ZPGM_LITERAL(kind, name, text) text "/" #kind "ZPGM_" #name

#define ZPGM_CLASS_E MSG_E
#define ZPGM_CLASS_I MSG_I
#define ZPGM_CLASS_W MSG_W
#define ZPGM_CLASS_O MSG_O
#define ZPGM_NULL_I MSG_I_NULL
#define ZPGM_NULL_W MSG_W_NULL

// Errors and acknowledged messages are never suppressed.
#define ZPGM_BODY_E(name, id, params, literal) \
    MSG_E* MSG_ZPGM::E::name(ZPGM_DECL_##params) { return msg_new<MSG_E>(id, literal ZPGM_CALL_##params); }
#define ZPGM_BODY_O(name, id, params, literal) \
    MSG_O* MSG_ZPGM::O::name(ZPGM_DECL_##params) { return msg_new<MSG_O>(id, literal ZPGM_CALL_##params); }
// A suppressed information or warning id gives the null object.
#define ZPGM_BODY_OPTIONAL(kind, name, id, params, literal) \
    ZPGM_CLASS_##kind* MSG_ZPGM::kind::name(ZPGM_DECL_##params) \
    { \
        if (MSG_INDEX::get_default_index().is_suppressed(id)) \
            return new ZPGM_NULL_##kind(nullptr); \
        return msg_new<ZPGM_CLASS_##kind>(id, literal ZPGM_CALL_##params); \
    }
#define ZPGM_BODY_I(name, id, params, literal) ZPGM_BODY_OPTIONAL(I, name, id, params, literal)
#define ZPGM_BODY_W(name, id, params, literal) ZPGM_BODY_OPTIONAL(W, name, id, params, literal)
#define ZPGM_BODY(kind, name, id, params, literal) ZPGM_BODY_##kind(name, id, params, literal)

#define ZPGM_X(kind, name, id, params, text) ZPGM_BODY(kind, name, id, params, ZPGM_LITERAL(kind, name, text))
ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X

#define ZPGM_ID_E(id) id,
#define ZPGM_ID_I(id) id,
#define ZPGM_ID_W(id) id,
#define ZPGM_ID_O(id)
const unsigned zpgm_msg_ids[] = {
#define ZPGM_X(kind, name, id, params, text) ZPGM_ID_##kind(id)
    ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X
};

#define ZPGM_TYPE_E MSG_POST_TYPE_ERROR,
#define ZPGM_TYPE_I MSG_POST_TYPE_INFO,
#define ZPGM_TYPE_W MSG_POST_TYPE_WARNING,
#define ZPGM_TYPE_O
const MSG_POST_TYPE zpgm_msg_id_types[] = {
#define ZPGM_X(kind, name, id, params, text) ZPGM_TYPE_##kind
    ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X
};

static_assert(sizeof(zpgm_msg_ids) / sizeof(zpgm_msg_ids[0]) == ZPGM_MSG_ID_COUNT);
static_assert(sizeof(zpgm_msg_id_types) / sizeof(zpgm_msg_id_types[0]) == ZPGM_MSG_ID_COUNT);

static MSG_ID_REGISTRAR s_id_registrar(zpgm_msg_ids, zpgm_msg_id_types, ZPGM_MSG_ID_COUNT);

MSG_DEFINE_CATALOG_DEBUG(MSG_ZPGM, "ZPGM")

void zpgm_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("ZPGM", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
