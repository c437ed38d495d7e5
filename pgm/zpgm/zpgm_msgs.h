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
#include "zpgm_msgs_table.h"

#include <string>

#define ZPGM_DECL_P0
#define ZPGM_DECL_PI int a1
#define ZPGM_DECL_PS const std::string& a1
#define ZPGM_DECL_PIS int a1, const std::string& a2
#define ZPGM_DECL_PSI const std::string& a1, int a2
#define ZPGM_DECL_PSS const std::string& a1, const std::string& a2
#define ZPGM_DECL_PUS unsigned a1, const std::string& a2
#define ZPGM_DECL_PISS int a1, const std::string& a2, const std::string& a3
#define ZPGM_DECL_PSSI const std::string& a1, const std::string& a2, int a3
#define ZPGM_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3
#define ZPGM_DECL_PSSSI const std::string& a1, const std::string& a2, const std::string& a3, int a4

// Declares the functions of one kind: ZPGM_DECLARE_KIND(E, MSG_E) and so on.
#define ZPGM_DECLARE_E_E(name, params) static MSG_E* name(ZPGM_DECL_##params);
#define ZPGM_DECLARE_I_I(name, params) static MSG_I* name(ZPGM_DECL_##params);
#define ZPGM_DECLARE_W_W(name, params) static MSG_W* name(ZPGM_DECL_##params);
#define ZPGM_DECLARE_O_O(name, params) static MSG_O* name(ZPGM_DECL_##params);
#define ZPGM_DECLARE_E_I(name, params)
#define ZPGM_DECLARE_E_W(name, params)
#define ZPGM_DECLARE_E_O(name, params)
#define ZPGM_DECLARE_I_E(name, params)
#define ZPGM_DECLARE_I_W(name, params)
#define ZPGM_DECLARE_I_O(name, params)
#define ZPGM_DECLARE_W_E(name, params)
#define ZPGM_DECLARE_W_I(name, params)
#define ZPGM_DECLARE_W_O(name, params)
#define ZPGM_DECLARE_O_E(name, params)
#define ZPGM_DECLARE_O_I(name, params)
#define ZPGM_DECLARE_O_W(name, params)

class MSG_ZPGM
{
public:
    class E
    {
    public:
#define ZPGM_X(kind, name, id, params, text) ZPGM_DECLARE_E_##kind(name, params)
        ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X
    };
    class I
    {
    public:
#define ZPGM_X(kind, name, id, params, text) ZPGM_DECLARE_I_##kind(name, params)
        ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X
    };
    class W
    {
    public:
#define ZPGM_X(kind, name, id, params, text) ZPGM_DECLARE_W_##kind(name, params)
        ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X
    };
    class O
    {
    public:
#define ZPGM_X(kind, name, id, params, text) ZPGM_DECLARE_O_##kind(name, params)
        ZPGM_MESSAGE_TABLE(ZPGM_X)
#undef ZPGM_X
    };

    // A debug line of module "ZPGM" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// The E, I and W ids in catalog order with their post types, registered
// while the catalog is loaded (the O message is not among them).
extern const unsigned zpgm_msg_ids[];
extern const MSG_POST_TYPE zpgm_msg_id_types[];
constexpr unsigned ZPGM_MSG_ID_COUNT = 105;

// The command line's routine debug trace: module "ZPGM", level 2.
void zpgm_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Posts a message of the catalog and deletes it.
template <class MESSAGE>
void zpgm_post(MESSAGE* message)
{
    message->post();
    delete message;
}
