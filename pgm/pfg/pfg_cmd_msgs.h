// MSG_PFG_CMD, the message catalog of zentrel_pfg: eight errors.
//
// Each function creates an error message with its id and filled text; the
// caller posts it and deletes it (pfg_cmd_post). The stored literal of each
// message is its text, "/E", "PFG_CMD_" and the function name.
#pragma once

#include "pfg_cmd_msgs_table.h"

#include "messaging.h"

#include <string>

#define PFG_CMD_DECL_P0
#define PFG_CMD_DECL_PS const std::string& a1
#define PFG_CMD_DECL_PSS const std::string& a1, const std::string& a2
#define PFG_CMD_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3

class MSG_PFG_CMD
{
public:
    class E
    {
    public:
#define PFG_CMD_X(kind, name, id, params, text) static MSG_##kind* name(PFG_CMD_DECL_##params);
        PFG_CMD_MESSAGE_TABLE(PFG_CMD_X)
#undef PFG_CMD_X
    };

    // A debug line of module "PFG_CMD" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// Every id of the catalog with its post type, in the table's order;
// registered while the program is loaded.
constexpr unsigned PFG_CMD_MSG_ID_COUNT = 8;
extern const unsigned pfg_cmd_msg_ids[PFG_CMD_MSG_ID_COUNT];
extern const MSG_POST_TYPE pfg_cmd_msg_id_types[PFG_CMD_MSG_ID_COUNT];

// Posts a message of the catalog and deletes it.
inline void pfg_cmd_post(MSG_E* message)
{
    message->post();
    delete message;
}
