// The expansions every message catalog shares.
//
// A catalog is a table macro, <NAME>_MESSAGE_TABLE(X), one row per message:
//     X(kind, FUNCTION, id, params, "text")
// kind is E, I, W, O or YN; params is P0 (none) or P and one letter per
// parameter in order: I int, U unsigned, C char, S text (const std::string&).
//
// The catalog's header declares a class per kind it has:
//     class MSG_NAME { public: MSG_CATALOG_CLASS(E, NAME_MESSAGE_TABLE) ... };
// and the count of its E, I and W rows, the ids it registers:
//     constexpr unsigned NAME_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(NAME_MESSAGE_TABLE);
// Its source defines the functions, each a new message of its kind filled
// from the stored literal (text "/" kind prefix FUNCTION); information and
// warnings whose id is suppressed come out as the null object:
//     #define NAME_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_NAME, "NAME_", kind, name, id, params, text)
//     NAME_MESSAGE_TABLE(NAME_X)
// and, where it registers every E, I and W id of its table,
//     const unsigned name_ids[] = {NAME_MESSAGE_TABLE(MSG_CATALOG_ID)};
//     const MSG_POST_TYPE name_types[] = {NAME_MESSAGE_TABLE(MSG_CATALOG_TYPE)};
// A catalog listed as data (for tests that check every row) is an array of
// MSG_CATALOG_ENTRY, one MSG_CATALOG_ENTRY_ROW a row:
//     #define NAME_ROW(kind, name, id, params, text) MSG_CATALOG_ENTRY_ROW("NAME_", kind, name, id, text)
//     const MSG_CATALOG_ENTRY name_catalog[] = {NAME_MESSAGE_TABLE(NAME_ROW)};
#pragma once

#include "messaging.h"

#include <string>

// Parameter lists, as declared and as passed to the literal.
#define MSG_CATALOG_DECL_P0
#define MSG_CATALOG_DECL_PCS char a1, const std::string& a2
#define MSG_CATALOG_DECL_PI int a1
#define MSG_CATALOG_DECL_PII int a1, int a2
#define MSG_CATALOG_DECL_PIII int a1, int a2, int a3
#define MSG_CATALOG_DECL_PIIII int a1, int a2, int a3, int a4
#define MSG_CATALOG_DECL_PIIIII int a1, int a2, int a3, int a4, int a5
#define MSG_CATALOG_DECL_PIIISI int a1, int a2, int a3, const std::string& a4, int a5
#define MSG_CATALOG_DECL_PIIS int a1, int a2, const std::string& a3
#define MSG_CATALOG_DECL_PIS int a1, const std::string& a2
#define MSG_CATALOG_DECL_PISI int a1, const std::string& a2, int a3
#define MSG_CATALOG_DECL_PISS int a1, const std::string& a2, const std::string& a3
#define MSG_CATALOG_DECL_PISSI int a1, const std::string& a2, const std::string& a3, int a4
#define MSG_CATALOG_DECL_PISSS int a1, const std::string& a2, const std::string& a3, const std::string& a4
#define MSG_CATALOG_DECL_PISSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5
#define MSG_CATALOG_DECL_PISSSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6
#define MSG_CATALOG_DECL_PISSSSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6, const std::string& a7
#define MSG_CATALOG_DECL_PISSSSSSS int a1, const std::string& a2, const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8
#define MSG_CATALOG_DECL_PS const std::string& a1
#define MSG_CATALOG_DECL_PSI const std::string& a1, int a2
#define MSG_CATALOG_DECL_PSII const std::string& a1, int a2, int a3
#define MSG_CATALOG_DECL_PSIIIIS const std::string& a1, int a2, int a3, int a4, int a5, const std::string& a6
#define MSG_CATALOG_DECL_PSIIS const std::string& a1, int a2, int a3, const std::string& a4
#define MSG_CATALOG_DECL_PSS const std::string& a1, const std::string& a2
#define MSG_CATALOG_DECL_PSSI const std::string& a1, const std::string& a2, int a3
#define MSG_CATALOG_DECL_PSSII const std::string& a1, const std::string& a2, int a3, int a4
#define MSG_CATALOG_DECL_PSSS const std::string& a1, const std::string& a2, const std::string& a3
#define MSG_CATALOG_DECL_PSSSI const std::string& a1, const std::string& a2, const std::string& a3, int a4
#define MSG_CATALOG_DECL_PSU const std::string& a1, unsigned a2
#define MSG_CATALOG_DECL_PUS unsigned a1, const std::string& a2
#define MSG_CATALOG_CALL_P0
#define MSG_CATALOG_CALL_PCS , static_cast<int>(a1), a2.c_str()
#define MSG_CATALOG_CALL_PI , a1
#define MSG_CATALOG_CALL_PII , a1, a2
#define MSG_CATALOG_CALL_PIII , a1, a2, a3
#define MSG_CATALOG_CALL_PIIII , a1, a2, a3, a4
#define MSG_CATALOG_CALL_PIIIII , a1, a2, a3, a4, a5
#define MSG_CATALOG_CALL_PIIISI , a1, a2, a3, a4.c_str(), a5
#define MSG_CATALOG_CALL_PIIS , a1, a2, a3.c_str()
#define MSG_CATALOG_CALL_PIS , a1, a2.c_str()
#define MSG_CATALOG_CALL_PISI , a1, a2.c_str(), a3
#define MSG_CATALOG_CALL_PISS , a1, a2.c_str(), a3.c_str()
#define MSG_CATALOG_CALL_PISSI , a1, a2.c_str(), a3.c_str(), a4
#define MSG_CATALOG_CALL_PISSS , a1, a2.c_str(), a3.c_str(), a4.c_str()
#define MSG_CATALOG_CALL_PISSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str()
#define MSG_CATALOG_CALL_PISSSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str()
#define MSG_CATALOG_CALL_PISSSSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str(), a7.c_str()
#define MSG_CATALOG_CALL_PISSSSSSS , a1, a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str(), a7.c_str(), a8.c_str()
#define MSG_CATALOG_CALL_PS , a1.c_str()
#define MSG_CATALOG_CALL_PSI , a1.c_str(), a2
#define MSG_CATALOG_CALL_PSII , a1.c_str(), a2, a3
#define MSG_CATALOG_CALL_PSIIIIS , a1.c_str(), a2, a3, a4, a5, a6.c_str()
#define MSG_CATALOG_CALL_PSIIS , a1.c_str(), a2, a3, a4.c_str()
#define MSG_CATALOG_CALL_PSS , a1.c_str(), a2.c_str()
#define MSG_CATALOG_CALL_PSSI , a1.c_str(), a2.c_str(), a3
#define MSG_CATALOG_CALL_PSSII , a1.c_str(), a2.c_str(), a3, a4
#define MSG_CATALOG_CALL_PSSS , a1.c_str(), a2.c_str(), a3.c_str()
#define MSG_CATALOG_CALL_PSSSI , a1.c_str(), a2.c_str(), a3.c_str(), a4
#define MSG_CATALOG_CALL_PSU , a1.c_str(), a2
#define MSG_CATALOG_CALL_PUS , a1, a2.c_str()

// The class of one kind declares the functions of that kind's rows.
#define MSG_CATALOG_CLASS(kind, TABLE) \
    class kind \
    { \
    public: \
        TABLE(MSG_CATALOG_DECLARE_IN_##kind) \
    };
#define MSG_CATALOG_DECLARATION(kind, name, params) static MSG_##kind* name(MSG_CATALOG_DECL_##params);
#define MSG_CATALOG_DECLARE_IN_E(kind, name, id, params, text) MSG_CATALOG_DECLARE_##kind##_IN_E(name, params)
#define MSG_CATALOG_DECLARE_IN_I(kind, name, id, params, text) MSG_CATALOG_DECLARE_##kind##_IN_I(name, params)
#define MSG_CATALOG_DECLARE_IN_W(kind, name, id, params, text) MSG_CATALOG_DECLARE_##kind##_IN_W(name, params)
#define MSG_CATALOG_DECLARE_IN_O(kind, name, id, params, text) MSG_CATALOG_DECLARE_##kind##_IN_O(name, params)
#define MSG_CATALOG_DECLARE_IN_YN(kind, name, id, params, text) MSG_CATALOG_DECLARE_##kind##_IN_YN(name, params)
#define MSG_CATALOG_DECLARE_E_IN_E(name, params) MSG_CATALOG_DECLARATION(E, name, params)
#define MSG_CATALOG_DECLARE_I_IN_E(name, params)
#define MSG_CATALOG_DECLARE_W_IN_E(name, params)
#define MSG_CATALOG_DECLARE_O_IN_E(name, params)
#define MSG_CATALOG_DECLARE_YN_IN_E(name, params)
#define MSG_CATALOG_DECLARE_E_IN_I(name, params)
#define MSG_CATALOG_DECLARE_I_IN_I(name, params) MSG_CATALOG_DECLARATION(I, name, params)
#define MSG_CATALOG_DECLARE_W_IN_I(name, params)
#define MSG_CATALOG_DECLARE_O_IN_I(name, params)
#define MSG_CATALOG_DECLARE_YN_IN_I(name, params)
#define MSG_CATALOG_DECLARE_E_IN_W(name, params)
#define MSG_CATALOG_DECLARE_I_IN_W(name, params)
#define MSG_CATALOG_DECLARE_W_IN_W(name, params) MSG_CATALOG_DECLARATION(W, name, params)
#define MSG_CATALOG_DECLARE_O_IN_W(name, params)
#define MSG_CATALOG_DECLARE_YN_IN_W(name, params)
#define MSG_CATALOG_DECLARE_E_IN_O(name, params)
#define MSG_CATALOG_DECLARE_I_IN_O(name, params)
#define MSG_CATALOG_DECLARE_W_IN_O(name, params)
#define MSG_CATALOG_DECLARE_O_IN_O(name, params) MSG_CATALOG_DECLARATION(O, name, params)
#define MSG_CATALOG_DECLARE_YN_IN_O(name, params)
#define MSG_CATALOG_DECLARE_E_IN_YN(name, params)
#define MSG_CATALOG_DECLARE_I_IN_YN(name, params)
#define MSG_CATALOG_DECLARE_W_IN_YN(name, params)
#define MSG_CATALOG_DECLARE_O_IN_YN(name, params)
#define MSG_CATALOG_DECLARE_YN_IN_YN(name, params) MSG_CATALOG_DECLARATION(YN, name, params)

// One function's body, and the literal it stores.
#define MSG_CATALOG_BODY(CATALOG, PREFIX, kind, name, id, params, text) \
    MSG_##kind* CATALOG::kind::name(MSG_CATALOG_DECL_##params) \
    { \
        return MSG_CATALOG_NEW_##kind(id, MSG_CATALOG_LITERAL(PREFIX, kind, name, text) MSG_CATALOG_CALL_##params); \
    }
#define MSG_CATALOG_LITERAL(PREFIX, kind, name, text) text "/" #kind PREFIX #name
#define MSG_CATALOG_NEW_E(id, ...) msg_new<MSG_E>(id, __VA_ARGS__)
#define MSG_CATALOG_NEW_O(id, ...) msg_new<MSG_O>(id, __VA_ARGS__)
#define MSG_CATALOG_NEW_YN(id, ...) msg_new<MSG_YN>(id, __VA_ARGS__)
#define MSG_CATALOG_NEW_I(id, ...) \
    (MSG_INDEX::get_default_index().is_suppressed(id) ? new MSG_I_NULL(nullptr) : msg_new<MSG_I>(id, __VA_ARGS__))
#define MSG_CATALOG_NEW_W(id, ...) \
    (MSG_INDEX::get_default_index().is_suppressed(id) ? new MSG_W_NULL(nullptr) : msg_new<MSG_W>(id, __VA_ARGS__))

// The registered ids: those of E, I and W rows, with their post types.
#define MSG_CATALOG_ID(kind, name, id, params, text) MSG_CATALOG_ID_##kind(id)
#define MSG_CATALOG_ID_E(id) id,
#define MSG_CATALOG_ID_I(id) id,
#define MSG_CATALOG_ID_W(id) id,
#define MSG_CATALOG_ID_O(id)
#define MSG_CATALOG_ID_YN(id)
#define MSG_CATALOG_TYPE(kind, name, id, params, text) MSG_CATALOG_TYPE_##kind
#define MSG_CATALOG_TYPE_E MSG_POST_TYPE_ERROR,
#define MSG_CATALOG_TYPE_I MSG_POST_TYPE_INFO,
#define MSG_CATALOG_TYPE_W MSG_POST_TYPE_WARNING,
#define MSG_CATALOG_TYPE_O
#define MSG_CATALOG_TYPE_YN
#define MSG_CATALOG_ID_COUNT(TABLE) (0u TABLE(MSG_CATALOG_COUNT_ROW))
#define MSG_CATALOG_COUNT_ROW(kind, name, id, params, text) MSG_CATALOG_COUNT_##kind
#define MSG_CATALOG_COUNT_E +1u
#define MSG_CATALOG_COUNT_I +1u
#define MSG_CATALOG_COUNT_W +1u
#define MSG_CATALOG_COUNT_O
#define MSG_CATALOG_COUNT_YN

// One row of a catalog as data: the kind letter ('E', 'I', 'W', 'O' or 'Y'),
// the function name, the id and the stored literal.
struct MSG_CATALOG_ENTRY
{
    char kind;
    const char* name;
    unsigned id;
    const char* literal;
};
#define MSG_CATALOG_ENTRY_ROW(PREFIX, kind, name, id, text) \
    {#kind[0], #name, id, MSG_CATALOG_LITERAL(PREFIX, kind, name, text)},
