// MSG_FIDQ_CMD, the message catalog of zentrel_fid.
//
// Each function creates a message of its kind (MSG_E, MSG_I, MSG_W) with
// its id and filled text; the caller posts it and deletes it. Information
// and warning functions give a MSG_I_NULL or MSG_W_NULL object when the id
// is suppressed in the default message index. The stored literal of each
// message is its text, "/", the kind letter, "FIDQ_CMD_" and the function
// name.
#pragma once

#include "fidq_cmd_msgs_table.h"
#include "messaging.h"
#include "msg_catalog.h"

#include <string>

class MSG_FIDQ_CMD
{
public:
    MSG_CATALOG_CLASS(E, FIDQ_CMD_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, FIDQ_CMD_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, FIDQ_CMD_MESSAGE_TABLE)

    // A debug line of module "FIDQ" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// Every id of the catalog with its post type, in the table's order;
// registered while the program is loaded.
constexpr unsigned FIDQ_CMD_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(FIDQ_CMD_MESSAGE_TABLE);
extern const unsigned fidq_cmd_msg_ids[FIDQ_CMD_MSG_ID_COUNT];
extern const MSG_POST_TYPE fidq_cmd_msg_id_types[FIDQ_CMD_MSG_ID_COUNT];

// Posts a message of the catalog and deletes it.
template <class MESSAGE>
void fidq_cmd_post(MESSAGE* message)
{
    message->post();
    delete message;
}
