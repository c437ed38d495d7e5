// MSG_CPFQ, the converter window's message catalog.
//
// Each function creates a message of its kind with its id and filled text
// and hands it to the caller, who shows it (O), asks it (YN, yes only for the
// answer 6) or posts it (E, I, W), then deletes it. The I and W functions
// give an MSG_I_NULL or MSG_W_NULL when their id is suppressed in the default
// message index; O, YN and E messages are never suppressed. The texts and
// ids live in cpfq_msgs_table.h.
#pragma once

#include <vector>

#include "cpfq_msgs_table.h"
#include "messaging.h"
#include "msg_catalog.h"

#include <string>

class MSG_CPFQ
{
public:
    MSG_CATALOG_CLASS(O, CPFQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(YN, CPFQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(E, CPFQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, CPFQ_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, CPFQ_MESSAGE_TABLE)

    // A debug message tagged "CPFQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// The catalog's E, I and W ids with their post types, in the order the
// module registers them at load.
constexpr unsigned int CPFQ_REGISTERED_MSG_COUNT = MSG_CATALOG_ID_COUNT(CPFQ_MESSAGE_TABLE);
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

// The ids of the messages cpfq_show shows while it lives (one at a time), so
// an automation command can tell its script what the window answered.
class CPFQ_SHOWN_MESSAGES
{
public:
    CPFQ_SHOWN_MESSAGES();
    ~CPFQ_SHOWN_MESSAGES();
    CPFQ_SHOWN_MESSAGES(const CPFQ_SHOWN_MESSAGES&) = delete;
    CPFQ_SHOWN_MESSAGES& operator=(const CPFQ_SHOWN_MESSAGES&) = delete;
    const std::vector<unsigned int>& ids() const { return m_ids; }

private:
    friend int cpfq_show(MSG_O* message, void* parent);
    std::vector<unsigned int> m_ids;
};
