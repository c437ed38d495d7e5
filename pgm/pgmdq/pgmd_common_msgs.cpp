// Bodies of MSG_PGMD_COMMON, the ids it registers and its debug outlets.
#include "pgmd_common_msgs.h"

#include <cstdarg>

#define PGMD_CALL_P0
#define PGMD_CALL_PI , a1
#define PGMD_CALL_PS , a1.c_str()
#define PGMD_CALL_PII , a1, a2
#define PGMD_CALL_PIS , a1, a2.c_str()
#define PGMD_CALL_PISI , a1, a2.c_str(), a3
#define PGMD_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()
#define PGMD_CALL_PSIIS , a1.c_str(), a2, a3, a4.c_str()
#define PGMD_CALL_PSIIIIS , a1.c_str(), a2, a3, a4, a5, a6.c_str()

#define PGMD_LITERAL(kind, name, text) text "/" #kind "PGMD_COMMON_" #name

#define PGMD_CLASS_E MSG_E
#define PGMD_CLASS_I MSG_I
#define PGMD_CLASS_W MSG_W
#define PGMD_CLASS_O MSG_O

namespace {

const char* const module_tag = "PGMD_COMMON";

bool pgmd_is_suppressed(unsigned id)
{
    return MSG_INDEX::get_default_index().is_suppressed(id);
}

}  // namespace

// Information and warning ids that are suppressed give the null object.
#define PGMD_NULL_OR_NEW_E(id, literal, args) msg_new<MSG_E>(id, literal args)
#define PGMD_NULL_OR_NEW_O(id, literal, args) msg_new<MSG_O>(id, literal args)
#define PGMD_NULL_OR_NEW_I(id, literal, args) \
    (pgmd_is_suppressed(id) ? new MSG_I_NULL(nullptr) : msg_new<MSG_I>(id, literal args))
#define PGMD_NULL_OR_NEW_W(id, literal, args) \
    (pgmd_is_suppressed(id) ? new MSG_W_NULL(nullptr) : msg_new<MSG_W>(id, literal args))

#define PGMD_BODY(kind, name, id, params, text) \
    PGMD_CLASS_##kind* MSG_PGMD_COMMON::kind::name(PGMD_DECL_##params) \
    { \
        return PGMD_NULL_OR_NEW_##kind(id, PGMD_LITERAL(kind, name, text), PGMD_CALL_##params); \
    }
PGMD_COMMON_MESSAGE_TABLE(PGMD_BODY)
#undef PGMD_BODY

MSG_D* MSG_PGMD_COMMON::DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MSG_D* message = msg_new_debug(module_tag, level, format, args);
    va_end(args);
    return message;
}

MSG_D* MSG_PGMD_COMMON::DEBUG_MSG(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MSG_D* message = msg_new_debug(module_tag, MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
    return message;
}

void pgmd_common_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug(module_tag, MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

const PGMD_COMMON_MSG_ENTRY pgmd_common_msg_catalog[] = {
#define PGMD_X(kind, name, id, params, text) {#kind[0], #name, id, PGMD_LITERAL(kind, name, text)},
    PGMD_COMMON_MESSAGE_TABLE(PGMD_X)
#undef PGMD_X
};
const unsigned pgmd_common_msg_catalog_count = sizeof(pgmd_common_msg_catalog) / sizeof(pgmd_common_msg_catalog[0]);

#define PGMD_ID_E(id) id,
#define PGMD_ID_I(id) id,
#define PGMD_ID_W(id) id,
#define PGMD_ID_O(id)
const unsigned pgmd_common_msg_ids[] = {
#define PGMD_X(kind, name, id, params, text) PGMD_ID_##kind(id)
    PGMD_COMMON_MESSAGE_TABLE(PGMD_X)
#undef PGMD_X
};

#define PGMD_TYPE_E MSG_POST_TYPE_ERROR,
#define PGMD_TYPE_I MSG_POST_TYPE_INFO,
#define PGMD_TYPE_W MSG_POST_TYPE_WARNING,
#define PGMD_TYPE_O
const MSG_POST_TYPE pgmd_common_msg_id_types[] = {
#define PGMD_X(kind, name, id, params, text) PGMD_TYPE_##kind
    PGMD_COMMON_MESSAGE_TABLE(PGMD_X)
#undef PGMD_X
};
const unsigned pgmd_common_msg_id_count = sizeof(pgmd_common_msg_ids) / sizeof(pgmd_common_msg_ids[0]);
static_assert(sizeof(pgmd_common_msg_ids) / sizeof(pgmd_common_msg_ids[0]) == 40, "40 registered ids");
static_assert(sizeof(pgmd_common_msg_id_types) / sizeof(pgmd_common_msg_id_types[0]) == 40, "40 post types");

static MSG_ID_REGISTRAR pgmd_common_msg_id_registrar(pgmd_common_msg_ids, pgmd_common_msg_id_types, 40);
