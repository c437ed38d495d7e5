// MSG_PGMTQ, the chain test window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows it (O), or adds it to the session
// log (E and I), and deletes it. An I function gives an MSG_I_NULL when its
// id is suppressed. The texts and ids live in pgmtq_msgs_table.h.
#pragma once

#include "messaging.h"
#include "msg_catalog.h"
#include "pgmtq_msgs_table.h"

#include <string>

class MSG_PGMTQ
{
public:
    MSG_CATALOG_CLASS(O, PGMTQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(E, PGMTQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, PGMTQ_MESSAGE_TABLE)

    // A debug message tagged "PGMTQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// A line on the local debug channel, tag "PGMTQ", level 2.
void pgmtq_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The catalog's E and I ids with their post types, registered at module load.
constexpr unsigned int PGMTQ_REGISTERED_MSG_COUNT = MSG_CATALOG_ID_COUNT(PGMTQ_MESSAGE_TABLE);
extern const unsigned int PGMTQ_REGISTERED_MSG_IDS[PGMTQ_REGISTERED_MSG_COUNT];
extern const MSG_POST_TYPE PGMTQ_REGISTERED_MSG_TYPES[PGMTQ_REGISTERED_MSG_COUNT];
