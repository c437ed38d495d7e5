// MSG_PGMWQ, the programmer window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows it (O, a modal box without parent),
// asks it (YN, yes only for the answer 6) or posts it (I), then deletes it.
// I::HARDWARE_FREQUENCY_AUTO_ADJUSTED gives an MSG_I_NULL when its id is
// suppressed. The texts and ids live in pgmwq_msgs_table.h.
#pragma once

#include "messaging.h"
#include "pgmwq_msgs_table.h"

#include <string>

#define PGMWQ_DECL_P0
#define PGMWQ_DECL_PI int a1
#define PGMWQ_DECL_PS const std::string& a1
#define PGMWQ_DECL_PSS const std::string& a1, const std::string& a2
#define PGMWQ_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3

#define PGMWQ_DECLARE_IF_O_O(name, params) static MSG_O* name(PGMWQ_DECL_##params);
#define PGMWQ_DECLARE_IF_O_YN(name, params)
#define PGMWQ_DECLARE_IF_O_I(name, params)
#define PGMWQ_DECLARE_IF_YN_O(name, params)
#define PGMWQ_DECLARE_IF_YN_YN(name, params) static MSG_YN* name(PGMWQ_DECL_##params);
#define PGMWQ_DECLARE_IF_YN_I(name, params)
#define PGMWQ_DECLARE_IF_I_O(name, params)
#define PGMWQ_DECLARE_IF_I_YN(name, params)
#define PGMWQ_DECLARE_IF_I_I(name, params) static MSG_I* name(PGMWQ_DECL_##params);

class MSG_PGMWQ
{
public:
    class O
    {
    public:
#define PGMWQ_X(kind, name, id, params, text) PGMWQ_DECLARE_IF_O_##kind(name, params)
        PGMWQ_MESSAGE_TABLE(PGMWQ_X)
#undef PGMWQ_X
    };
    class YN
    {
    public:
#define PGMWQ_X(kind, name, id, params, text) PGMWQ_DECLARE_IF_YN_##kind(name, params)
        PGMWQ_MESSAGE_TABLE(PGMWQ_X)
#undef PGMWQ_X
    };
    class I
    {
    public:
#define PGMWQ_X(kind, name, id, params, text) PGMWQ_DECLARE_IF_I_##kind(name, params)
        PGMWQ_MESSAGE_TABLE(PGMWQ_X)
#undef PGMWQ_X
    };

    // A debug message tagged "PGMWQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// The catalog's ids registered at module load: 20410 with post type 1.
extern const unsigned int PGMWQ_REGISTERED_MSG_IDS[1];
extern const MSG_POST_TYPE PGMWQ_REGISTERED_MSG_TYPES[1];
