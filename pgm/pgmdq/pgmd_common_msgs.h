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
#include "pgmd_common_msgs_table.h"

#include <string>

#define PGMD_DECL_P0
#define PGMD_DECL_PI int a1
#define PGMD_DECL_PS const std::string& a1
#define PGMD_DECL_PII int a1, int a2
#define PGMD_DECL_PIS int a1, const std::string& a2
#define PGMD_DECL_PISI int a1, const std::string& a2, int a3
#define PGMD_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3
#define PGMD_DECL_PSIIS const std::string& a1, int a2, int a3, const std::string& a4
#define PGMD_DECL_PSIIIIS const std::string& a1, int a2, int a3, int a4, int a5, const std::string& a6

#define PGMD_DECLARE_IN(wanted, kind, name, params) PGMD_DECLARE_##wanted##_##kind(name, params)
#define PGMD_DECLARE_E_E(name, params) static MSG_E* name(PGMD_DECL_##params);
#define PGMD_DECLARE_I_I(name, params) static MSG_I* name(PGMD_DECL_##params);
#define PGMD_DECLARE_W_W(name, params) static MSG_W* name(PGMD_DECL_##params);
#define PGMD_DECLARE_O_O(name, params) static MSG_O* name(PGMD_DECL_##params);
#define PGMD_DECLARE_E_I(name, params)
#define PGMD_DECLARE_E_W(name, params)
#define PGMD_DECLARE_E_O(name, params)
#define PGMD_DECLARE_I_E(name, params)
#define PGMD_DECLARE_I_W(name, params)
#define PGMD_DECLARE_I_O(name, params)
#define PGMD_DECLARE_W_E(name, params)
#define PGMD_DECLARE_W_I(name, params)
#define PGMD_DECLARE_W_O(name, params)
#define PGMD_DECLARE_O_E(name, params)
#define PGMD_DECLARE_O_I(name, params)
#define PGMD_DECLARE_O_W(name, params)

class MSG_PGMD_COMMON
{
public:
#define PGMD_X_E(kind, name, id, params, text) PGMD_DECLARE_IN(E, kind, name, params)
#define PGMD_X_I(kind, name, id, params, text) PGMD_DECLARE_IN(I, kind, name, params)
#define PGMD_X_W(kind, name, id, params, text) PGMD_DECLARE_IN(W, kind, name, params)
#define PGMD_X_O(kind, name, id, params, text) PGMD_DECLARE_IN(O, kind, name, params)
    class E
    {
    public:
        PGMD_COMMON_MESSAGE_TABLE(PGMD_X_E)
    };
    class I
    {
    public:
        PGMD_COMMON_MESSAGE_TABLE(PGMD_X_I)
    };
    class W
    {
    public:
        PGMD_COMMON_MESSAGE_TABLE(PGMD_X_W)
    };
    class O
    {
    public:
        PGMD_COMMON_MESSAGE_TABLE(PGMD_X_O)
    };
#undef PGMD_X_E
#undef PGMD_X_I
#undef PGMD_X_W
#undef PGMD_X_O

    // A debug message of the module (tag "PGMD_COMMON") from a printf-style
    // format, at the level given or at 2; returned unposted.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// One line of the module's debug channel, what the board-test code writes.
void pgmd_common_msg_debug(const char* format, ...);

// The catalog as data, for the tests: kind letter, name, id and stored literal.
struct PGMD_COMMON_MSG_ENTRY
{
    char kind;
    const char* name;
    unsigned id;
    const char* literal;
};
extern const PGMD_COMMON_MSG_ENTRY pgmd_common_msg_catalog[];
extern const unsigned pgmd_common_msg_catalog_count;

// The registration tables (40 ids and their post types).
extern const unsigned pgmd_common_msg_ids[];
extern const MSG_POST_TYPE pgmd_common_msg_id_types[];
extern const unsigned pgmd_common_msg_id_count;
