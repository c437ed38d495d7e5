// MSG_PFG_CMD, the message catalog of zentrel_pfg: eight errors. It lives
// in libpfg_core, whose project check refuses a setting that shapes no
// output (19513) and a missing file (19509) with the command line's texts.
//
// Each function creates an error message with its id and filled text; the
// caller posts it and deletes it (pfg_cmd_post). The stored literal of each
// message is its text, "/E", "PFG_CMD_" and the function name.
#pragma once

#include "pfg_cmd_msgs_table.h"

#include "messaging.h"
#include "msg_catalog.h"

#include <string>

class MSG_PFG_CMD
{
public:
    MSG_CATALOG_CLASS(E, PFG_CMD_MESSAGE_TABLE)

    // A debug line of module "PFG_CMD" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// Every id of the catalog with its post type, in the table's order;
// registered while the program is loaded.
constexpr unsigned PFG_CMD_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(PFG_CMD_MESSAGE_TABLE);
extern const unsigned pfg_cmd_msg_ids[PFG_CMD_MSG_ID_COUNT];
extern const MSG_POST_TYPE pfg_cmd_msg_id_types[PFG_CMD_MSG_ID_COUNT];

// Posts a message of the catalog and deletes it.
inline void pfg_cmd_post(MSG_E* message)
{
    message->post();
    delete message;
}
