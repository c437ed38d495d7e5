// Bodies of the engine's message catalog, the ids to register, the JTAG
// error decoding and the debug outlets.
#include "pgme_msgs.h"

#include "debughub.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#define PGME_CALL_P0
#define PGME_CALL_PI , a1
#define PGME_CALL_PS , a1.c_str()
#define PGME_CALL_PII , a1, a2
#define PGME_CALL_PIS , a1, a2.c_str()
#define PGME_CALL_PSI , a1.c_str(), a2
#define PGME_CALL_PSS , a1.c_str(), a2.c_str()
#define PGME_CALL_PIII , a1, a2, a3
#define PGME_CALL_PISS , a1, a2.c_str(), a3.c_str()
#define PGME_CALL_PSII , a1.c_str(), a2, a3
#define PGME_CALL_PIIIII , a1, a2, a3, a4, a5

#define PGME_LITERAL(kind, name, text) text "/" #kind "PGME_" #name

#define PGME_CLASS_E MSG_E
#define PGME_CLASS_I MSG_I
#define PGME_CLASS_W MSG_W
#define PGME_CLASS_O MSG_O
#define PGME_CREATE_E pgme_create<MSG_E>
#define PGME_CREATE_I pgme_create_optional<MSG_I, MSG_I_NULL>
#define PGME_CREATE_W pgme_create_optional<MSG_W, MSG_W_NULL>
#define PGME_CREATE_O pgme_create<MSG_O>

namespace {

template <class MESSAGE>
MESSAGE* pgme_create(unsigned id)
{
    MESSAGE* message = new MESSAGE(nullptr);
    message->set_id(id);
    return message;
}

// Information and warning ids that are suppressed give the null object.
template <class MESSAGE, class NULL_MESSAGE>
MESSAGE* pgme_create_optional(unsigned id)
{
    if (MSG_INDEX::get_default_index().is_suppressed(id))
        return new NULL_MESSAGE(nullptr);
    return pgme_create<MESSAGE>(id);
}

}  // namespace

// A null message (id 0) keeps no text.
#define PGME_BODY(kind, name, id, params, literal) \
    PGME_CLASS_##kind* MSG_PGME::kind::name(PGME_DECL_##params) \
    { \
        PGME_CLASS_##kind* message = PGME_CREATE_##kind(id); \
        if (message->get_id() == id) \
            message->fill_args(literal PGME_CALL_##params); \
        return message; \
    }

#define PGME_X(kind, name, id, params, text) PGME_BODY(kind, name, id, params, PGME_LITERAL(kind, name, text))
PGME_MESSAGE_TABLE(PGME_X)
#undef PGME_X

const PGME_MSG_ENTRY pgme_msg_catalog[] = {
#define PGME_X(kind, name, id, params, text) {#kind[0], #name, id, PGME_LITERAL(kind, name, text)},
    PGME_MESSAGE_TABLE(PGME_X)
#undef PGME_X
};
const unsigned pgme_msg_catalog_count = sizeof(pgme_msg_catalog) / sizeof(pgme_msg_catalog[0]);

#define PGME_ID_E(id) id,
#define PGME_ID_I(id) id,
#define PGME_ID_W(id) id,
#define PGME_ID_O(id)
const unsigned pgme_msg_ids[] = {
#define PGME_X(kind, name, id, params, text) PGME_ID_##kind(id)
    PGME_MESSAGE_TABLE(PGME_X)
#undef PGME_X
};

#define PGME_TYPE_E MSG_POST_TYPE_ERROR,
#define PGME_TYPE_I MSG_POST_TYPE_INFO,
#define PGME_TYPE_W MSG_POST_TYPE_WARNING,
#define PGME_TYPE_O
const MSG_POST_TYPE pgme_msg_id_types[] = {
#define PGME_X(kind, name, id, params, text) PGME_TYPE_##kind
    PGME_MESSAGE_TABLE(PGME_X)
#undef PGME_X
};

static_assert(sizeof(pgme_msg_ids) / sizeof(pgme_msg_ids[0]) == PGME_MSG_ID_COUNT);
static_assert(sizeof(pgme_msg_id_types) / sizeof(pgme_msg_id_types[0]) == PGME_MSG_ID_COUNT);

// The registrar that hands these ids to the message service is built last
// of the library's static objects (pgme_startup_tables.cpp).

MSG_DEFINE_CATALOG_DEBUG(MSG_PGME, "PGME")

void pgme_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGME", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

void decode_error(VJI_ERROR code)
{
    switch (code)
    {
    case VJI_NO_ERROR:
    case 80:
        return;
    case 2:
        return pgme_post(MSG_PGME::E::NOT_RESPONDING());
    case 32:
        return pgme_post(MSG_PGME::E::UNKNOWN_HARDWARE());
    case 36:
    case 88:
        return pgme_post(MSG_PGME::E::CHAIN_IN_USE());
    case 43:
    case 50:
    {
        const char* txt = vji_get_error_info();
        if (txt == nullptr)
            MSG_INTERNAL_ERROR::report("txt != NULL", "PGME", "pgme_algorithm", __LINE__);
        return pgme_post(MSG_PGME::E::DEVICE_IN_USE(txt));
    }
    case 81:
        return pgme_post(MSG_PGME::E::NET_DOWN());
    case 82:
        return pgme_post(MSG_PGME::I::SERVER_ERROR());
    case 83:
        return pgme_post(MSG_PGME::E::OUT_OF_MEMORY());
    case 85:
        return pgme_post(MSG_PGME::E::PORT_IN_USE());
    case 86:
        return pgme_post(MSG_PGME::E::SERVER_HARDWARE_UNAVAILABLE());
    case 87:
        return pgme_post(MSG_PGME::E::BAD_JTAG_CHAIN());
    case 90:
        return pgme_post(MSG_PGME::E::HARDWARE_IS_DISABLED());
    default:
        return pgme_post(MSG_PGME::E::UNEXPECTED_ERROR(int(code)));
    }
}

void pgme_copy_str(char* destination, const char* source, char stop, int size)
{
    if (size <= 0)
        return;
    int n = 0;
    while (n < size - 1 && source[n] != '\0' && source[n] != stop)
    {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
}

std::string pgme_idcode_text(uint32_t idcode)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", idcode);
    return text;
}

void pgme_post_status_failure(int position, bool busy, uint32_t status, const std::string& step)
{
    if (busy)
    {
        pgme_post(MSG_PGME::E::DEVICE_OPERATION_TIMEOUT(position, step));
        return;
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%X", status);
    pgme_post(MSG_PGME::E::DEVICE_STATUS_FAILURE(position, text, step));
}

void pgme_decode_sld_error(unsigned code)
{
    switch (code)
    {
    case SLD_NO_ERROR: return;
    case SLD_UNKNOWN_HARDWARE: pgme_post(MSG_PGME::E::UNKNOWN_HARDWARE()); return;
    case SLD_CHAIN_IN_USE: pgme_post(MSG_PGME::E::CHAIN_IN_USE()); return;
    default: pgme_post(MSG_PGME::E::UNEXPECTED_ERROR(int(code))); return;
    }
}
