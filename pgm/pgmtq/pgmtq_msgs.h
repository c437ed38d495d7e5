// MSG_PGMTQ, the chain test window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows it (O), or adds it to the session
// log (E and I), and deletes it. An I function gives an MSG_I_NULL when its
// id is suppressed. The texts and ids live in pgmtq_msgs_table.h.
#pragma once

#include "messaging.h"
#include "pgmtq_msgs_table.h"

#include <string>

#define PGMTQ_DECL_P0
#define PGMTQ_DECL_PI int a1
#define PGMTQ_DECL_PS const std::string& a1
#define PGMTQ_DECL_PIS int a1, const std::string& a2
#define PGMTQ_DECL_PSS const std::string& a1, const std::string& a2

#define PGMTQ_DECLARE_IF_O_O(name, params) static MSG_O* name(PGMTQ_DECL_##params);
#define PGMTQ_DECLARE_IF_O_E(name, params)
#define PGMTQ_DECLARE_IF_O_I(name, params)
#define PGMTQ_DECLARE_IF_E_O(name, params)
#define PGMTQ_DECLARE_IF_E_E(name, params) static MSG_E* name(PGMTQ_DECL_##params);
#define PGMTQ_DECLARE_IF_E_I(name, params)
#define PGMTQ_DECLARE_IF_I_O(name, params)
#define PGMTQ_DECLARE_IF_I_E(name, params)
#define PGMTQ_DECLARE_IF_I_I(name, params) static MSG_I* name(PGMTQ_DECL_##params);

class MSG_PGMTQ
{
public:
    class O
    {
    public:
#define PGMTQ_X(kind, name, id, params, text) PGMTQ_DECLARE_IF_O_##kind(name, params)
        PGMTQ_MESSAGE_TABLE(PGMTQ_X)
#undef PGMTQ_X
    };
    class E
    {
    public:
#define PGMTQ_X(kind, name, id, params, text) PGMTQ_DECLARE_IF_E_##kind(name, params)
        PGMTQ_MESSAGE_TABLE(PGMTQ_X)
#undef PGMTQ_X
    };
    class I
    {
    public:
#define PGMTQ_X(kind, name, id, params, text) PGMTQ_DECLARE_IF_I_##kind(name, params)
        PGMTQ_MESSAGE_TABLE(PGMTQ_X)
#undef PGMTQ_X
    };

    // A debug message tagged "PGMTQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// A line on the local debug channel, tag "PGMTQ", level 2.
void pgmtq_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The catalog's E and I ids with their post types, registered at module load.
constexpr unsigned int PGMTQ_REGISTERED_MSG_COUNT = 21;
extern const unsigned int PGMTQ_REGISTERED_MSG_IDS[PGMTQ_REGISTERED_MSG_COUNT];
extern const MSG_POST_TYPE PGMTQ_REGISTERED_MSG_TYPES[PGMTQ_REGISTERED_MSG_COUNT];
