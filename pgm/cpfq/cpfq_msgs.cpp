// Bodies of the converter window's message catalog.
#include "cpfq_msgs.h"

#include <cstdarg>
#include <memory>

// Turns each table row into the body of its catalog function, so a new message needs only a new
// row.
#define CPFQ_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_CPFQ, "CPFQ_", kind, name, id, params, text)
CPFQ_MESSAGE_TABLE(CPFQ_X)
#undef CPFQ_X

MSG_DEFINE_CATALOG_DEBUG(MSG_CPFQ, "CPFQ")

const unsigned int CPFQ_REGISTERED_MSG_IDS[CPFQ_REGISTERED_MSG_COUNT] = {CPFQ_MESSAGE_TABLE(MSG_CATALOG_ID)};
// Built from the same table as the ids, so equal indexes in the two arrays mean the same message.
const MSG_POST_TYPE CPFQ_REGISTERED_MSG_TYPES[CPFQ_REGISTERED_MSG_COUNT] = {CPFQ_MESSAGE_TABLE(MSG_CATALOG_TYPE)};

void cpfq_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("CPFQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

namespace {
// Null while nothing records.
CPFQ_SHOWN_MESSAGES* g_shown_messages = nullptr;
}  // namespace

CPFQ_SHOWN_MESSAGES::CPFQ_SHOWN_MESSAGES()
{
    // A second recorder would take over from the first, and its end would stop recording for both.
    g_shown_messages = this;
}

CPFQ_SHOWN_MESSAGES::~CPFQ_SHOWN_MESSAGES()
{
    g_shown_messages = nullptr;
}

int cpfq_show(MSG_O* message, void* parent)
{
    std::unique_ptr<MSG_O> owner(message);
    // The id is recorded before show(), so it is already listed while the message is up.
    if (g_shown_messages)
        g_shown_messages->m_ids.push_back(owner->get_id());
    return owner->show(parent);
}

// Questions are not recorded in CPFQ_SHOWN_MESSAGES.
int cpfq_ask(MSG_YN* question, void* parent)
{
    std::unique_ptr<MSG_YN> owner(question);
    return owner->ask(parent);
}
