// Bodies of zentrel_pfg's message catalog, its id registration and its
// debug outlet.
#include "pfg_cmd_msgs.h"

#include "memtrack.h"

#define PFG_CMD_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_PFG_CMD, "PFG_CMD_", kind, name, id, params, text)
PFG_CMD_MESSAGE_TABLE(PFG_CMD_X)
#undef PFG_CMD_X

const unsigned pfg_cmd_msg_ids[PFG_CMD_MSG_ID_COUNT] = {PFG_CMD_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE pfg_cmd_msg_id_types[PFG_CMD_MSG_ID_COUNT] = {PFG_CMD_MESSAGE_TABLE(MSG_CATALOG_TYPE)};

namespace {

// In this order: the memory tag outlives the registrar, both go at exit.
MEM_INITIALIZER mem_initializer("PFG_CMD");
MSG_ID_REGISTRAR pfg_cmd_msg_id_registrar(pfg_cmd_msg_ids, pfg_cmd_msg_id_types, PFG_CMD_MSG_ID_COUNT);

}  // namespace

MSG_DEFINE_CATALOG_DEBUG(MSG_PFG_CMD, "PFG_CMD")
