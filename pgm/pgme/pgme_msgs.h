// The engine's message catalog MSG_PGME, its JTAG-error decoding and its
// debug outlets.
//
// Each catalog function creates a message of its kind (MSG_E, MSG_I, MSG_W,
// MSG_O) with its id and filled text; the caller posts (or shows) it and
// deletes it. Information and warning functions give a MSG_I_NULL or
// MSG_W_NULL object when the id is suppressed in the default message index.
// The stored literal of each message is its text, "/", the kind letter,
// "PGME_" and the function name. Not exported for other modules: every
// deliverable has a catalog of its own.
#pragma once

#include "jtaglink.h"
#include "messaging.h"
#include "msg_catalog.h"
#include "pgme_msgs_table.h"

#include <cstdint>
#include <string>

class MSG_PGME
{
public:
    MSG_CATALOG_CLASS(E, PGME_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(I, PGME_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(W, PGME_MESSAGE_TABLE)
    MSG_CATALOG_CLASS(O, PGME_MESSAGE_TABLE)

    // A debug line of module "PGME" (level 2 for the short form), for the
    // caller to post and delete.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// The catalog's entries, for the id registration and the tests.
extern const MSG_CATALOG_ENTRY pgme_msg_catalog[];
extern const unsigned pgme_msg_catalog_count;

// The E, I and W ids with their post types, registered while the library
// is loaded.
extern const unsigned pgme_msg_ids[];
extern const MSG_POST_TYPE pgme_msg_id_types[];
constexpr unsigned PGME_MSG_ID_COUNT = MSG_CATALOG_ID_COUNT(PGME_MESSAGE_TABLE);

// Posts the message that matches a JTAG client error code (nothing for 0
// and 80).
void decode_error(VJI_ERROR code);
// The same for a debug-hub error (SLD_ERROR of debughub.h): 0 posts nothing,
// 1 the unknown hardware, 11 the chain in use, any other the unexpected error.
void pgme_decode_sld_error(unsigned code);

// The engine's routine debug trace: module "PGME", level 2.
void pgme_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies source up to the stop character (not copied) or its end, at most
// size - 1 characters, and always ends destination with a NUL (empty for a
// size of 1 or less).
void pgme_copy_str(char* destination, const char* source, char stop, int size);

// Internal-error report of the engine (module "PGME"); never returns.
#define PGME_INTERNAL_ERROR(condition) MSG_INTERNAL_ERROR::report(condition, "PGME", __FILE__, __LINE__)
#define PGME_ASSERT(condition) \
    do \
    { \
        if (!(condition)) \
            PGME_INTERNAL_ERROR(#condition); \
    } while (0)

// Posts a message of the catalog and deletes it.
template <class MESSAGE>
void pgme_post(MESSAGE* message)
{
    message->post();
    delete message;
}

// An ID code as the messages show it: eight upper-case hexadecimal digits.
std::string pgme_idcode_text(uint32_t idcode);
// A device's status poll that ended without ready: still busy (a time-out of
// the step waited for) or an error status with its value.
void pgme_post_status_failure(int position, bool busy, uint32_t status, const std::string& step);
// A read-protected device (its `protection` bits or cells programmed)
// whose design an examine or a verify can't read.
enum class PGME_PROTECTED_READ
{
    EXAMINE,
    VERIFY
};
void pgme_post_read_protected(int position, const char* protection, PGME_PROTECTED_READ read);
// Why a loader family found no node of the loader it needs (its node id)
// in the hub of the device at the position (counted from 1): a chain or hub
// that does not answer (a chain that no longer scans as it did, a stuck
// TDO among them, is a broken chain whatever the hub showed), a loader of
// another kind, or no loader at all. True only in that last case.
bool pgme_post_loader_not_found(const char* hardware, const char* hub_device, int position, unsigned wanted_node);
