// Bodies of zentrel_pfg's message catalog, its id registration and its
// debug outlet.
#include "pfg_cmd_msgs.h"

#include "memtrack.h"

#define PFG_CMD_CALL_P0
#define PFG_CMD_CALL_PS , a1.c_str()
#define PFG_CMD_CALL_PSS , a1.c_str(), a2.c_str()
#define PFG_CMD_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()

#define PFG_CMD_X(kind, name, id, params, text) \
    MSG_##kind* MSG_PFG_CMD::kind::name(PFG_CMD_DECL_##params) \
    { \
        return msg_new<MSG_##kind>(id, text "/" #kind "PFG_CMD_" #name PFG_CMD_CALL_##params); \
    }
PFG_CMD_MESSAGE_TABLE(PFG_CMD_X)
#undef PFG_CMD_X

const unsigned pfg_cmd_msg_ids[PFG_CMD_MSG_ID_COUNT] = {
#define PFG_CMD_X(kind, name, id, params, text) id,
    PFG_CMD_MESSAGE_TABLE(PFG_CMD_X)
#undef PFG_CMD_X
};

const MSG_POST_TYPE pfg_cmd_msg_id_types[PFG_CMD_MSG_ID_COUNT] = {
#define PFG_CMD_X(kind, name, id, params, text) MSG_POST_TYPE_ERROR,
    PFG_CMD_MESSAGE_TABLE(PFG_CMD_X)
#undef PFG_CMD_X
};

namespace {

// In this order: the memory tag outlives the registrar, both go at exit.
MEM_INITIALIZER mem_initializer("PFG_CMD");
MSG_ID_REGISTRAR pfg_cmd_msg_id_registrar(pfg_cmd_msg_ids, pfg_cmd_msg_id_types, PFG_CMD_MSG_ID_COUNT);

}  // namespace

MSG_DEFINE_CATALOG_DEBUG(MSG_PFG_CMD, "PFG_CMD")
