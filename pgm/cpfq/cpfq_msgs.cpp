// Bodies of the converter window's message catalog.
#include "cpfq_msgs.h"

#include <cstdarg>
#include <memory>

#define CPFQ_CALL_P0
#define CPFQ_CALL_PS , a1.c_str()
#define CPFQ_CALL_PSS , a1.c_str(), a2.c_str()
#define CPFQ_CALL_PSSII , a1.c_str(), a2.c_str(), a3, a4
#define CPFQ_CALL_PI , a1
#define CPFQ_CALL_PII , a1, a2
#define CPFQ_CALL_PCS , static_cast<int>(a1), a2.c_str()
#define CPFQ_CALL_PSU , a1.c_str(), a2

#define CPFQ_LITERAL(kind, name, text) text "/" #kind "CPFQ_" #name

// O, YN and E messages are built as they stand.
#define CPFQ_DEFINE_PLAIN(kind, name, id, params, text)                                  \
    MSG_##kind* MSG_CPFQ::kind::name(CPFQ_DECL_##params)                                  \
    {                                                                                     \
        return msg_new<MSG_##kind>(id, CPFQ_LITERAL(kind, name, text) CPFQ_CALL_##params); \
    }
// I and W messages come out empty when their id is suppressed.
#define CPFQ_DEFINE_SUPPRESSIBLE(kind, name, id, params, text)                            \
    MSG_##kind* MSG_CPFQ::kind::name(CPFQ_DECL_##params)                                  \
    {                                                                                     \
        if (MSG_INDEX::get_default_index().is_suppressed(id))                             \
            return new MSG_##kind##_NULL(nullptr);                                        \
        return msg_new<MSG_##kind>(id, CPFQ_LITERAL(kind, name, text) CPFQ_CALL_##params); \
    }
#define CPFQ_DEFINE_O CPFQ_DEFINE_PLAIN
#define CPFQ_DEFINE_YN CPFQ_DEFINE_PLAIN
#define CPFQ_DEFINE_E CPFQ_DEFINE_PLAIN
#define CPFQ_DEFINE_I CPFQ_DEFINE_SUPPRESSIBLE
#define CPFQ_DEFINE_W CPFQ_DEFINE_SUPPRESSIBLE

#define CPFQ_X(kind, name, id, params, text) CPFQ_DEFINE_##kind(kind, name, id, params, text)
CPFQ_MESSAGE_TABLE(CPFQ_X)
#undef CPFQ_X

MSG_DEFINE_CATALOG_DEBUG(MSG_CPFQ, "CPFQ")

const unsigned int CPFQ_REGISTERED_MSG_IDS[CPFQ_REGISTERED_MSG_COUNT] = {11988, 14898, 14570, 14907, 14573};
const MSG_POST_TYPE CPFQ_REGISTERED_MSG_TYPES[CPFQ_REGISTERED_MSG_COUNT] = {
    MSG_POST_TYPE_INFO, MSG_POST_TYPE_WARNING, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR};

void cpfq_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("CPFQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

int cpfq_show(MSG_O* message, void* parent)
{
    std::unique_ptr<MSG_O> owner(message);
    return owner->show(parent);
}

int cpfq_ask(MSG_YN* question, void* parent)
{
    std::unique_ptr<MSG_YN> owner(question);
    return owner->ask(parent);
}
