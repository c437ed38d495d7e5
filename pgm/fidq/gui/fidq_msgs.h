// MSG_FIDQ, the fault-injection window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows (O), asks (YN) or posts (E) it and
// deletes it. The texts and ids live in fidq_msgs_table.h. Only the E ids
// are registered; none of the catalog is information or warning, so none
// is ever suppressed.
#pragma once

#include "fidq_msgs_table.h"
#include "messaging.h"
#include "msg_catalog.h"

#include <string>

class MSG_FIDQ
{
public:
    MSG_CATALOG_CLASS(O, FIDQ_GUI_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(YN, FIDQ_GUI_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(E, FIDQ_GUI_MESSAGE_TABLE)

    // A debug message tagged "FIDQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// A line on the local debug channel, tag "FIDQ", level 2.
void fidq_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The catalog's E ids with their post types, registered at module load.
constexpr unsigned int FIDQ_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(FIDQ_GUI_MESSAGE_TABLE);
extern const unsigned int fidq_msg_ids[FIDQ_MSG_ID_COUNT];
extern const MSG_POST_TYPE fidq_msg_id_types[FIDQ_MSG_ID_COUNT];

// The window's broken invariants: the condition's text, module tag "FIDQ"
// and the reporting unit's source; the report does not return. Each unit's
// own macro stringifies its condition, so that NULL stays "NULL".
#define FIDQ_GUI_ASSERT_TEXT(source, condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, "FIDQ", source, __LINE__); \
    } while (0)
