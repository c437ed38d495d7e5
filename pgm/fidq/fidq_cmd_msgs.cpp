// Bodies of zentrel_fid's message catalog, its id registration and its
// debug outlet.
#include "fidq_cmd_msgs.h"

#include "memtrack.h"

#define FIDQ_CMD_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_FIDQ_CMD, "FIDQ_CMD_", kind, name, id, params, text)
FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X

const unsigned fidq_cmd_msg_ids[FIDQ_CMD_MSG_ID_COUNT] = {FIDQ_CMD_MESSAGE_TABLE(MSG_CATALOG_ID)};
const MSG_POST_TYPE fidq_cmd_msg_id_types[FIDQ_CMD_MSG_ID_COUNT] = {FIDQ_CMD_MESSAGE_TABLE(MSG_CATALOG_TYPE)};

namespace {

// In this order: the memory tag outlives the registrar, both go at exit.
MEM_INITIALIZER mem_initializer("FIDQ");
MSG_ID_REGISTRAR fidq_cmd_msg_id_registrar(fidq_cmd_msg_ids, fidq_cmd_msg_id_types, FIDQ_CMD_MSG_ID_COUNT);

}  // namespace

MSG_DEFINE_CATALOG_DEBUG(MSG_FIDQ_CMD, "FIDQ")
