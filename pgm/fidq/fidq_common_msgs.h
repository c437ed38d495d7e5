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

#include <string>

#define FIDQ_DECL_P0
#define FIDQ_DECL_PI int a1
#define FIDQ_DECL_PII int a1, int a2
#define FIDQ_DECL_PIIS int a1, int a2, const std::string& a3
#define FIDQ_DECL_PIII int a1, int a2, int a3
#define FIDQ_DECL_PIIII int a1, int a2, int a3, int a4
#define FIDQ_DECL_PIIISI int a1, int a2, int a3, const std::string& a4, int a5
#define FIDQ_DECL_PIS int a1, const std::string& a2
#define FIDQ_DECL_PISS int a1, const std::string& a2, const std::string& a3
#define FIDQ_DECL_PISSI int a1, const std::string& a2, const std::string& a3, int a4
#define FIDQ_DECL_PISSS int a1, const std::string& a2, const std::string& a3, const std::string& a4
#define FIDQ_DECL_PISSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5
#define FIDQ_DECL_PISSSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6
#define FIDQ_DECL_PISSSSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6, const std::string& a7
#define FIDQ_DECL_PISSSSSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8
#define FIDQ_DECL_PS const std::string& a1
#define FIDQ_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3

class MSG_FIDQ_COMMON
{
public:
#define FIDQ_DECLARE(kind, name, params) static MSG_##kind* name(FIDQ_DECL_##params);
#define FIDQ_DECLARE_IF_E_E(name, params) FIDQ_DECLARE(E, name, params)
#define FIDQ_DECLARE_IF_I_I(name, params) FIDQ_DECLARE(I, name, params)
#define FIDQ_DECLARE_IF_W_W(name, params) FIDQ_DECLARE(W, name, params)
#define FIDQ_DECLARE_IF_O_O(name, params) FIDQ_DECLARE(O, name, params)
#define FIDQ_DECLARE_IF_E_I(name, params)
#define FIDQ_DECLARE_IF_E_W(name, params)
#define FIDQ_DECLARE_IF_E_O(name, params)
#define FIDQ_DECLARE_IF_I_E(name, params)
#define FIDQ_DECLARE_IF_I_W(name, params)
#define FIDQ_DECLARE_IF_I_O(name, params)
#define FIDQ_DECLARE_IF_W_E(name, params)
#define FIDQ_DECLARE_IF_W_I(name, params)
#define FIDQ_DECLARE_IF_W_O(name, params)
#define FIDQ_DECLARE_IF_O_E(name, params)
#define FIDQ_DECLARE_IF_O_I(name, params)
#define FIDQ_DECLARE_IF_O_W(name, params)
    class E
    {
    public:
#define FIDQ_X(kind, name, id, params, text) FIDQ_DECLARE_IF_E_##kind(name, params)
        FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
    };
    class I
    {
    public:
#define FIDQ_X(kind, name, id, params, text) FIDQ_DECLARE_IF_I_##kind(name, params)
        FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
    };
    class W
    {
    public:
#define FIDQ_X(kind, name, id, params, text) FIDQ_DECLARE_IF_W_##kind(name, params)
        FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
    };
    class O
    {
    public:
#define FIDQ_X(kind, name, id, params, text) FIDQ_DECLARE_IF_O_##kind(name, params)
        FIDQ_MESSAGE_TABLE(FIDQ_X)
#undef FIDQ_X
    };

    // A debug line of module "FIDQ_COMMON" (level 2 for the short form),
    // for the caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// The E, I and W ids with their post types, registered while the library
// is loaded; the O ids are shown, never posted, and stay unregistered.
constexpr unsigned FIDQ_COMMON_MSG_ID_COUNT = 80;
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
