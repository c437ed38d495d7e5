// Bodies of the chain test window's message catalog.
#include "pgmtq_msgs.h"

#include <cstdarg>

#define PGMTQ_CALL_P0
#define PGMTQ_CALL_PI , a1
#define PGMTQ_CALL_PS , a1.c_str()
#define PGMTQ_CALL_PIS , a1, a2.c_str()
#define PGMTQ_CALL_PSS , a1.c_str(), a2.c_str()

#define PGMTQ_LITERAL(kind, name, text) text "/" #kind "PGMTQ_" #name

#define PGMTQ_DEFINE_O(name, id, params, text)                                      \
    MSG_O* MSG_PGMTQ::O::name(PGMTQ_DECL_##params)                                   \
    {                                                                                \
        return msg_new<MSG_O>(id, PGMTQ_LITERAL(O, name, text) PGMTQ_CALL_##params); \
    }
#define PGMTQ_DEFINE_E(name, id, params, text)                                      \
    MSG_E* MSG_PGMTQ::E::name(PGMTQ_DECL_##params)                                   \
    {                                                                                \
        return msg_new<MSG_E>(id, PGMTQ_LITERAL(E, name, text) PGMTQ_CALL_##params); \
    }
#define PGMTQ_DEFINE_I(name, id, params, text)                                      \
    MSG_I* MSG_PGMTQ::I::name(PGMTQ_DECL_##params)                                   \
    {                                                                                \
        if (MSG_INDEX::get_default_index().is_suppressed(id))                        \
            return new MSG_I_NULL(nullptr);                                          \
        return msg_new<MSG_I>(id, PGMTQ_LITERAL(I, name, text) PGMTQ_CALL_##params); \
    }

#define PGMTQ_X(kind, name, id, params, text) PGMTQ_DEFINE_##kind(name, id, params, text)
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
const unsigned int PGMTQ_REGISTERED_MSG_IDS[PGMTQ_REGISTERED_MSG_COUNT] = {
    211003, 211004, 211005, 211006, 211007, 211008, 211009, 211010, 211011, 211012, 211013,
    211014, 211015, 211016, 211017, 211018, 211019, 211020, 211021, 211022, 211023,
};
const MSG_POST_TYPE PGMTQ_REGISTERED_MSG_TYPES[PGMTQ_REGISTERED_MSG_COUNT] = {
    MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,
    MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,  MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,
    MSG_POST_TYPE_INFO,
};
