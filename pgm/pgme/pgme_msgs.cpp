// Bodies of the engine's message catalog, the ids to register, the JTAG
// error decoding and the debug outlets.
#include "pgme_msgs.h"

#include "debughub.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// One table is expanded with several row macros, so the bodies, the catalog rows, the ids and the
// post types all come from the same list and a new message is added in one place.
#define PGME_X(kind, name, id, params, text) MSG_CATALOG_BODY(MSG_PGME, "PGME_", kind, name, id, params, text)
PGME_MESSAGE_TABLE(PGME_X)
#undef PGME_X

#define PGME_ROW(kind, name, id, params, text) MSG_CATALOG_ENTRY_ROW("PGME_", kind, name, id, text)
const MSG_CATALOG_ENTRY pgme_msg_catalog[] = {PGME_MESSAGE_TABLE(PGME_ROW)};
#undef PGME_ROW
const unsigned pgme_msg_catalog_count = sizeof(pgme_msg_catalog) / sizeof(pgme_msg_catalog[0]);

const unsigned pgme_msg_ids[] = {PGME_MESSAGE_TABLE(MSG_CATALOG_ID)};
// Runs parallel to pgme_msg_ids: both expand the same table, so an index means the same message in
// each.
const MSG_POST_TYPE pgme_msg_id_types[] = {PGME_MESSAGE_TABLE(MSG_CATALOG_TYPE)};
// Ties the array to the count that the header offers to other code, which can't take the size of
// an array declared without bounds.
static_assert(sizeof(pgme_msg_ids) / sizeof(pgme_msg_ids[0]) == PGME_MSG_ID_COUNT);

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
        // These two codes need a text from the client for their message; a null text is reported
        // as an internal error before it could reach the message.
        const char* txt = vji_get_error_info();
        if (txt == nullptr)
            MSG_INTERNAL_ERROR::report("txt != NULL", "PGME", "pgme_algorithm", __LINE__);
        return pgme_post(MSG_PGME::E::DEVICE_IN_USE(txt));
    }
    case 81:
        return pgme_post(MSG_PGME::E::NET_DOWN());
    // The one code here that posts an information message and not an error.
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
        // A code without a case of its own is still reported, with its number.
        return pgme_post(MSG_PGME::E::UNEXPECTED_ERROR(int(code)));
    }
}

void pgme_copy_str(char* destination, const char* source, char stop, int size)
{
    // With no room at all nothing is written, not even the NUL.
    if (size <= 0)
        return;
    int n = 0;
    // The room is tested first, so source isn't read past what fits. Size 3 turns "ABCD" into
    // "AB"; with stop ':' and size 8, "AB:C" gives "AB" as well.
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
    // Leading zeros are kept, so 0x20F30DD reads 020F30DD; eight digits and the NUL fit the
    // buffer.
    std::snprintf(text, sizeof(text), "%08X", idcode);
    return text;
}

void pgme_post_status_failure(int position, bool busy, uint32_t status, const std::string& step)
{
    // Busy takes precedence: the time-out message leaves the status value out.
    if (busy)
    {
        pgme_post(MSG_PGME::E::DEVICE_OPERATION_TIMEOUT(position, step));
        return;
    }
    char text[16];
    // Unlike an ID code, the status is shown without leading zeros: 0x1C reads 1C.
    std::snprintf(text, sizeof(text), "%X", status);
    pgme_post(MSG_PGME::E::DEVICE_STATUS_FAILURE(position, text, step));
}

void pgme_post_read_protected(int position, const char* protection, PGME_PROTECTED_READ read)
{
    // The kind of read changes only the end of the sentence. protection is set between "its" and
    // "are programmed", so it must be a plural phrase and not null.
    const char* const consequence = read == PGME_PROTECTED_READ::EXAMINE
                                        ? "it can't be examined and no file is written"
                                        : "it can't be verified against a file";
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(position, std::string("the device is read-protected (its ") +
                                                               protection + " are programmed): it reads its design "
                                                               "as ones, so " + consequence));
}

void pgme_decode_sld_error(unsigned code)
{
    switch (code)
    {
    // Shares the JTAG client's messages, but the two sets of codes are numbered separately, so a
    // hub error must not go to decode_error.
    case SLD_NO_ERROR: return;
    case SLD_UNKNOWN_HARDWARE: pgme_post(MSG_PGME::E::UNKNOWN_HARDWARE()); return;
    case SLD_CHAIN_IN_USE: pgme_post(MSG_PGME::E::CHAIN_IN_USE()); return;
    default: pgme_post(MSG_PGME::E::UNEXPECTED_ERROR(int(code))); return;
    }
}
