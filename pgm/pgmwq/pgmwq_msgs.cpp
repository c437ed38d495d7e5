// Bodies of the programmer window's message catalog.
#include "pgmwq_msgs.h"

#include <cstdarg>

// Turns each table row into its message function's body, so a new message needs only a new row.
#define PGMWQ_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_PGMWQ, "PGMWQ_", kind, name, id, params, text)
PGMWQ_MESSAGE_TABLE(PGMWQ_X)
#undef PGMWQ_X

MSG_DEFINE_CATALOG_DEBUG(MSG_PGMWQ, "PGMWQ")

const unsigned int PGMWQ_REGISTERED_MSG_IDS[PGMWQ_REGISTERED_MSG_COUNT] = {PGMWQ_MESSAGE_TABLE(MSG_CATALOG_ID)};
// Expanded from the same table as the ids, keeping both arrays in step.
const MSG_POST_TYPE PGMWQ_REGISTERED_MSG_TYPES[PGMWQ_REGISTERED_MSG_COUNT] = {PGMWQ_MESSAGE_TABLE(MSG_CATALOG_TYPE)};
