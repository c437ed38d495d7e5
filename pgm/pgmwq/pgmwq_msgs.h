// MSG_PGMWQ, the programmer window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows it (O, a modal box without parent),
// asks it (YN, yes only for the answer 6) or posts it (I, W), then deletes it.
// I::HARDWARE_FREQUENCY_AUTO_ADJUSTED gives an MSG_I_NULL when its id is
// suppressed. The texts and ids live in pgmwq_msgs_table.h.
#pragma once

#include "messaging.h"
#include "msg_catalog.h"
#include "pgmwq_msgs_table.h"

#include <string>

class MSG_PGMWQ
{
public:
    MSG_CATALOG_CLASS(O, PGMWQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(YN, PGMWQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, PGMWQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, PGMWQ_MESSAGE_TABLE)

    // A debug message tagged "PGMWQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// The catalog's ids registered at module load: 20410 with post type 1.
constexpr unsigned int PGMWQ_REGISTERED_MSG_COUNT = MSG_CATALOG_ID_COUNT(PGMWQ_MESSAGE_TABLE);
extern const unsigned int PGMWQ_REGISTERED_MSG_IDS[PGMWQ_REGISTERED_MSG_COUNT];
extern const MSG_POST_TYPE PGMWQ_REGISTERED_MSG_TYPES[PGMWQ_REGISTERED_MSG_COUNT];
