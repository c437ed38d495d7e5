// The programmer command line's message catalog MSG_ZPGM and its debug
// outlet.
//
// Each catalog function creates a message of its kind (MSG_E, MSG_I,
// MSG_W, MSG_O) with its id and filled text; the caller posts (or shows)
// it and deletes it (zpgm_post). Information and warning functions give a
// MSG_I_NULL or MSG_W_NULL object, which posts nothing, when the id is
// suppressed in the default message index; errors and acknowledged
// messages are never suppressed. The stored literal of each message is its
// text, "/", the kind letter, "ZPGM_" and the function name.
#pragma once

#include "messaging.h"
#include "msg_catalog.h"
#include "zpgm_msgs_table.h"

#include <string>

// Declares the functions of one kind: ZPGM_DECLARE_KIND(E, MSG_E) and so on.

class MSG_ZPGM
{
public:
    MSG_CATALOG_CLASS(E, ZPGM_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, ZPGM_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, ZPGM_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(O, ZPGM_MESSAGE_TABLE)

    // A debug line of module "ZPGM" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// The E, I and W ids in catalog order with their post types, registered
// while the catalog is loaded (the O message is not among them).
extern const unsigned zpgm_msg_ids[];
extern const MSG_POST_TYPE zpgm_msg_id_types[];
constexpr unsigned ZPGM_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(ZPGM_MESSAGE_TABLE);

// The command line's routine debug trace: module "ZPGM", level 2.
void zpgm_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Posts a message of the catalog and deletes it.
template <class MESSAGE>
void zpgm_post(MESSAGE* message)
{
    message->post();
    delete message;
}

// The same with what the catalog's text cannot say after it ("...: it is a
// FIFO, not a regular file"); an empty cause adds nothing.
template <class MESSAGE>
void zpgm_post(MESSAGE* message, const std::string& cause)
{
    if (!cause.empty())
        message->set_text(message->get_text() + ": " + cause);
    zpgm_post(message);
}
