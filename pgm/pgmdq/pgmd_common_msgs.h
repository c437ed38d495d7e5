// MSG_PGMD_COMMON, the message catalog of the board-test core, and its
// debug outlets.
//
// Each catalog function creates a message of its kind (MSG_E, MSG_I, MSG_W,
// MSG_O) with its id and filled text; the caller posts (or shows) it and
// deletes it. Information and warning functions give a MSG_I_NULL or
// MSG_W_NULL object when the id is suppressed in the default message index.
// The stored literal of each message is its text, "/", the kind letter,
// "PGMD_COMMON_" and the function name. The E, I and W ids are registered
// with the message service while the library is loaded.
#pragma once

#include "messaging.h"
#include "msg_catalog.h"
#include "pgmd_common_msgs_table.h"

#include <string>

class MSG_PGMD_COMMON
{
public:
    MSG_CATALOG_CLASS(E, PGMD_COMMON_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, PGMD_COMMON_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, PGMD_COMMON_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(O, PGMD_COMMON_MESSAGE_TABLE)

    // A debug message of the module (tag "PGMD_COMMON") from a printf-style
    // format, at the level given or at 2; returned unposted.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// One line of the module's debug channel, what the board-test code writes.
void pgmd_common_msg_debug(const char* format, ...);

// The catalog as data, for the tests.
extern const MSG_CATALOG_ENTRY pgmd_common_msg_catalog[];
extern const unsigned pgmd_common_msg_catalog_count;

// The registration tables (40 ids and their post types).
extern const unsigned pgmd_common_msg_ids[];
extern const MSG_POST_TYPE pgmd_common_msg_id_types[];
extern const unsigned pgmd_common_msg_id_count;
