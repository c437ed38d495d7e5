// Bodies of zentrel_fid's message catalog, its id registration and its
// debug outlet.
#include "fidq_cmd_msgs.h"

#include "memtrack.h"

#define FIDQ_CMD_CALL_P0
#define FIDQ_CMD_CALL_PI , a1
#define FIDQ_CMD_CALL_PS , a1.c_str()
#define FIDQ_CMD_CALL_PSS , a1.c_str(), a2.c_str()
#define FIDQ_CMD_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()

#define FIDQ_CMD_LITERAL(kind, name, text) text "/" #kind "FIDQ_CMD_" #name

// Errors are never suppressed.
#define FIDQ_CMD_BODY_E(kind, name, id, params, literal) \
    MSG_##kind* MSG_FIDQ_CMD::kind::name(FIDQ_CMD_DECL_##params) \
    { \
        return msg_new<MSG_##kind>(id, literal FIDQ_CMD_CALL_##params); \
    }
// A suppressed information or warning id gives the null object.
#define FIDQ_CMD_BODY_OPTIONAL(kind, name, id, params, literal) \
    MSG_##kind* MSG_FIDQ_CMD::kind::name(FIDQ_CMD_DECL_##params) \
    { \
        if (MSG_INDEX::get_default_index().is_suppressed(id)) \
            return new MSG_##kind##_NULL(nullptr); \
        return msg_new<MSG_##kind>(id, literal FIDQ_CMD_CALL_##params); \
    }
#define FIDQ_CMD_BODY_I FIDQ_CMD_BODY_OPTIONAL
#define FIDQ_CMD_BODY_W FIDQ_CMD_BODY_OPTIONAL

#define FIDQ_CMD_X(kind, name, id, params, text) \
    FIDQ_CMD_BODY_##kind(kind, name, id, params, FIDQ_CMD_LITERAL(kind, name, text))
FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X

const unsigned fidq_cmd_msg_ids[FIDQ_CMD_MSG_ID_COUNT] = {
#define FIDQ_CMD_X(kind, name, id, params, text) id,
    FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X
};

#define FIDQ_CMD_TYPE_E MSG_POST_TYPE_ERROR
#define FIDQ_CMD_TYPE_I MSG_POST_TYPE_INFO
#define FIDQ_CMD_TYPE_W MSG_POST_TYPE_WARNING
const MSG_POST_TYPE fidq_cmd_msg_id_types[FIDQ_CMD_MSG_ID_COUNT] = {
#define FIDQ_CMD_X(kind, name, id, params, text) FIDQ_CMD_TYPE_##kind,
    FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X
};

namespace {

// In this order: the memory tag outlives the registrar, both go at exit.
MEM_INITIALIZER mem_initializer("FIDQ");
MSG_ID_REGISTRAR fidq_cmd_msg_id_registrar(fidq_cmd_msg_ids, fidq_cmd_msg_id_types, FIDQ_CMD_MSG_ID_COUNT);

}  // namespace

MSG_DEFINE_CATALOG_DEBUG(MSG_FIDQ_CMD, "FIDQ")
