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

#include <string>

#define FIDQ_CMD_DECL_P0
#define FIDQ_CMD_DECL_PI int a1
#define FIDQ_CMD_DECL_PS const std::string& a1
#define FIDQ_CMD_DECL_PSS const std::string& a1, const std::string& a2
#define FIDQ_CMD_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3

#define FIDQ_CMD_DECLARE(kind, name, params) static MSG_##kind* name(FIDQ_CMD_DECL_##params);
#define FIDQ_CMD_DECLARE_IF_E_E(name, params) FIDQ_CMD_DECLARE(E, name, params)
#define FIDQ_CMD_DECLARE_IF_I_I(name, params) FIDQ_CMD_DECLARE(I, name, params)
#define FIDQ_CMD_DECLARE_IF_W_W(name, params) FIDQ_CMD_DECLARE(W, name, params)
#define FIDQ_CMD_DECLARE_IF_E_I(name, params)
#define FIDQ_CMD_DECLARE_IF_E_W(name, params)
#define FIDQ_CMD_DECLARE_IF_I_E(name, params)
#define FIDQ_CMD_DECLARE_IF_I_W(name, params)
#define FIDQ_CMD_DECLARE_IF_W_E(name, params)
#define FIDQ_CMD_DECLARE_IF_W_I(name, params)

class MSG_FIDQ_CMD
{
public:
    class E
    {
    public:
#define FIDQ_CMD_X(kind, name, id, params, text) FIDQ_CMD_DECLARE_IF_E_##kind(name, params)
        FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X
    };
    class I
    {
    public:
#define FIDQ_CMD_X(kind, name, id, params, text) FIDQ_CMD_DECLARE_IF_I_##kind(name, params)
        FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X
    };
    class W
    {
    public:
#define FIDQ_CMD_X(kind, name, id, params, text) FIDQ_CMD_DECLARE_IF_W_##kind(name, params)
        FIDQ_CMD_MESSAGE_TABLE(FIDQ_CMD_X)
#undef FIDQ_CMD_X
    };

    // A debug line of module "FIDQ" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// Every id of the catalog with its post type, in the table's order;
// registered while the program is loaded.
constexpr unsigned FIDQ_CMD_MSG_ID_COUNT = 21;
extern const unsigned fidq_cmd_msg_ids[FIDQ_CMD_MSG_ID_COUNT];
extern const MSG_POST_TYPE fidq_cmd_msg_id_types[FIDQ_CMD_MSG_ID_COUNT];

// Posts a message of the catalog and deletes it.
template <class MESSAGE>
void fidq_cmd_post(MESSAGE* message)
{
    message->post();
    delete message;
}
