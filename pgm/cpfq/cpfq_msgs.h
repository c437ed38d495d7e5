// MSG_CPFQ, the converter window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows it (O), asks it (YN, yes only for the
// answer 6) or posts it (E, I, W), then deletes it. The I and W functions
// give an MSG_I_NULL or MSG_W_NULL when their id is suppressed in the default
// message index; O, YN and E messages are never suppressed. The texts and
// ids live in cpfq_msgs_table.h.
#pragma once

#include "cpfq_msgs_table.h"
#include "messaging.h"

#include <string>

#define CPFQ_DECL_P0
#define CPFQ_DECL_PS const std::string& a1
#define CPFQ_DECL_PSS const std::string& a1, const std::string& a2
#define CPFQ_DECL_PSSII const std::string& a1, const std::string& a2, int a3, int a4
#define CPFQ_DECL_PI int a1
#define CPFQ_DECL_PII int a1, int a2
#define CPFQ_DECL_PCS char a1, const std::string& a2
#define CPFQ_DECL_PSU const std::string& a1, unsigned int a2

// Declares the row's function in the kind class whose letters match.
#define CPFQ_DECLARE_O_O(name, params) static MSG_O* name(CPFQ_DECL_##params);
#define CPFQ_DECLARE_YN_YN(name, params) static MSG_YN* name(CPFQ_DECL_##params);
#define CPFQ_DECLARE_E_E(name, params) static MSG_E* name(CPFQ_DECL_##params);
#define CPFQ_DECLARE_I_I(name, params) static MSG_I* name(CPFQ_DECL_##params);
#define CPFQ_DECLARE_W_W(name, params) static MSG_W* name(CPFQ_DECL_##params);
#define CPFQ_DECLARE_O_YN(name, params)
#define CPFQ_DECLARE_O_E(name, params)
#define CPFQ_DECLARE_O_I(name, params)
#define CPFQ_DECLARE_O_W(name, params)
#define CPFQ_DECLARE_YN_O(name, params)
#define CPFQ_DECLARE_YN_E(name, params)
#define CPFQ_DECLARE_YN_I(name, params)
#define CPFQ_DECLARE_YN_W(name, params)
#define CPFQ_DECLARE_E_O(name, params)
#define CPFQ_DECLARE_E_YN(name, params)
#define CPFQ_DECLARE_E_I(name, params)
#define CPFQ_DECLARE_E_W(name, params)
#define CPFQ_DECLARE_I_O(name, params)
#define CPFQ_DECLARE_I_YN(name, params)
#define CPFQ_DECLARE_I_E(name, params)
#define CPFQ_DECLARE_I_W(name, params)
#define CPFQ_DECLARE_W_O(name, params)
#define CPFQ_DECLARE_W_YN(name, params)
#define CPFQ_DECLARE_W_E(name, params)
#define CPFQ_DECLARE_W_I(name, params)

#define CPFQ_KIND_CLASS(KIND)                                                          \
    class KIND                                                                         \
    {                                                                                  \
    public:                                                                            \
        CPFQ_MESSAGE_TABLE(CPFQ_X_##KIND)                                              \
    };

#define CPFQ_X_O(kind, name, id, params, text) CPFQ_DECLARE_O_##kind(name, params)
#define CPFQ_X_YN(kind, name, id, params, text) CPFQ_DECLARE_YN_##kind(name, params)
#define CPFQ_X_E(kind, name, id, params, text) CPFQ_DECLARE_E_##kind(name, params)
#define CPFQ_X_I(kind, name, id, params, text) CPFQ_DECLARE_I_##kind(name, params)
#define CPFQ_X_W(kind, name, id, params, text) CPFQ_DECLARE_W_##kind(name, params)

class MSG_CPFQ
{
public:
    CPFQ_KIND_CLASS(O)
    CPFQ_KIND_CLASS(YN)
    CPFQ_KIND_CLASS(E)
    CPFQ_KIND_CLASS(I)
    CPFQ_KIND_CLASS(W)

    // A debug message tagged "CPFQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// The catalog's E, I and W ids with their post types, in the order the
// module registers them at load.
constexpr unsigned int CPFQ_REGISTERED_MSG_COUNT = 5;
extern const unsigned int CPFQ_REGISTERED_MSG_IDS[CPFQ_REGISTERED_MSG_COUNT];
extern const MSG_POST_TYPE CPFQ_REGISTERED_MSG_TYPES[CPFQ_REGISTERED_MSG_COUNT];

// The module's debug line: level 2 of the local debug channel, tag "CPFQ".
void cpfq_msg_debug(const char* format, ...);

// Shows an O message of the catalog over the parent and deletes it; the
// answer (always 1) is returned.
int cpfq_show(MSG_O* message, void* parent);
// Asks a YN message of the catalog over the parent and deletes it; the
// answer (6 for yes) is returned.
int cpfq_ask(MSG_YN* question, void* parent);
