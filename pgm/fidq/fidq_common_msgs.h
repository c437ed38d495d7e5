// The fault-injection core's message catalog MSG_FIDQ_COMMON.
//
// Each function creates a message of its kind (MSG_E, MSG_I, MSG_W, MSG_O)
// with its id and filled text; the caller posts (or shows) it and deletes
// it. Information and warning functions give a MSG_I_NULL or MSG_W_NULL
// object when the id is suppressed in the default message index. The stored
// literal of each message is its text, "/", the kind letter, "FIDQ_COMMON_"
// and the function name.
#pragma once

#include "fidq_common_msgs_table.h"
#include "messaging.h"
#include "msg_catalog.h"

#include <string>

class MSG_FIDQ_COMMON
{
public:
    MSG_CATALOG_CLASS(E, FIDQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, FIDQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, FIDQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(O, FIDQ_MESSAGE_TABLE)

    // A debug line of module "FIDQ_COMMON" (level 2 for the short form),
    // for the caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// The E, I and W ids with their post types, registered while the library
// is loaded; the O ids are shown, never posted, and stay unregistered.
constexpr unsigned FIDQ_COMMON_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(FIDQ_MESSAGE_TABLE);
extern const unsigned fidq_common_msg_ids[FIDQ_COMMON_MSG_ID_COUNT];
extern const MSG_POST_TYPE fidq_common_msg_id_types[FIDQ_COMMON_MSG_ID_COUNT];

// The core's routine debug trace: module "FIDQ_COMMON", level 2.
void fidq_common_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Posts a message of the catalog and deletes it.
template <class MESSAGE>
void fidq_post(MESSAGE* message)
{
    message->post();
    delete message;
}

// Shows an acknowledged message of the catalog and deletes it.
inline void fidq_show(MSG_O* message)
{
    message->show();
    delete message;
}

// A broken invariant of the core: reported with the condition as written
// (each macro stringifies its own argument, so NULL stays "NULL"), the
// module tag and the source file's name; the report does not return.
#define FIDQ_ASSERT_TEXT_IN(source, condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, "FIDQ_COMMON", source, __LINE__); \
    } while (0)
#define FIDQ_MANAGER_ASSERT(condition) FIDQ_ASSERT_TEXT_IN("fidq_manager", condition, #condition)
#define FIDQ_MANAGER_ASSERT_TEXT(condition, text) FIDQ_ASSERT_TEXT_IN("fidq_manager", condition, text)
#define FIDQ_ENGINE_ASSERT(condition) FIDQ_ASSERT_TEXT_IN("fidq_engine", condition, #condition)
#define FIDQ_ENGINE_ASSERT_TEXT(condition, text) FIDQ_ASSERT_TEXT_IN("fidq_engine", condition, text)
