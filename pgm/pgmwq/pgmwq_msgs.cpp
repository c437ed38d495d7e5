// Bodies of the programmer window's message catalog.
#include "pgmwq_msgs.h"

#include <cstdarg>

#define PGMWQ_CALL_P0
#define PGMWQ_CALL_PI , a1
#define PGMWQ_CALL_PS , a1.c_str()
#define PGMWQ_CALL_PSS , a1.c_str(), a2.c_str()
#define PGMWQ_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()

#define PGMWQ_LITERAL(kind, name, text) text "/" #kind "PGMWQ_" #name

#define PGMWQ_DEFINE_O(name, id, params, text)                                              \
    MSG_O* MSG_PGMWQ::O::name(PGMWQ_DECL_##params)                                           \
    {                                                                                        \
        return msg_new<MSG_O>(id, PGMWQ_LITERAL(O, name, text) PGMWQ_CALL_##params);         \
    }
#define PGMWQ_DEFINE_YN(name, id, params, text)                                             \
    MSG_YN* MSG_PGMWQ::YN::name(PGMWQ_DECL_##params)                                         \
    {                                                                                        \
        return msg_new<MSG_YN>(id, PGMWQ_LITERAL(YN, name, text) PGMWQ_CALL_##params);       \
    }
#define PGMWQ_DEFINE_I(name, id, params, text)                                              \
    MSG_I* MSG_PGMWQ::I::name(PGMWQ_DECL_##params)                                           \
    {                                                                                        \
        /* Information messages come out empty when their id is suppressed. */              \
        if (MSG_INDEX::get_default_index().is_suppressed(id))                                \
            return new MSG_I_NULL(nullptr);                                                  \
        return msg_new<MSG_I>(id, PGMWQ_LITERAL(I, name, text) PGMWQ_CALL_##params);         \
    }

#define PGMWQ_X(kind, name, id, params, text) PGMWQ_DEFINE_##kind(name, id, params, text)
PGMWQ_MESSAGE_TABLE(PGMWQ_X)
#undef PGMWQ_X

MSG_DEFINE_CATALOG_DEBUG(MSG_PGMWQ, "PGMWQ")

const unsigned int PGMWQ_REGISTERED_MSG_IDS[1] = {20410};
const MSG_POST_TYPE PGMWQ_REGISTERED_MSG_TYPES[1] = {MSG_POST_TYPE_INFO};
