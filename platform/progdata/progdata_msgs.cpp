// The layer's messages go through the message service: errors as E messages
// with their ids, broken invariants as internal errors of module "PGMIO".
#include "progdata_msgs.h"

#include "messaging.h"

namespace {

// error_types() builds its array in step with this one, so entry i here gets type i there; an id
// left out is not registered by REGISTRAR.
const unsigned int IDS[] = {
    PROGDATA_MSG_FILE_OPEN_ERROR,    PROGDATA_MSG_FILE_KIND_ERROR,      PROGDATA_MSG_FILE_FORMAT_ERROR,
    PROGDATA_MSG_FILE_CRC_ERROR,     PROGDATA_MSG_FILE_DEVICE_MISMATCH, PROGDATA_MSG_FILE_UNKNOWN_DEVICE,
    PROGDATA_MSG_FILE_SIZE_MISMATCH, PROGDATA_MSG_FILE_WRITE_ERROR,     PROGDATA_MSG_FILE_NO_DEVICE,
    PROGDATA_MSG_CDF_SYNTAX_ERROR,   PROGDATA_MSG_CDF_OPEN_ERROR,       PROGDATA_MSG_CDF_WRITE_ERROR,
    PROGDATA_MSG_ZUD_SYNTAX_ERROR,   PROGDATA_MSG_UNSUPPORTED,
    PROGDATA_MSG_BSDL_ERROR,         PROGDATA_MSG_BSDL_DEVICE_DEFINED,
};
constexpr unsigned int ID_COUNT = sizeof(IDS) / sizeof(IDS[0]);

const MSG_POST_TYPE* error_types()
{
    // Static, so the pointer returned stays valid after the call.
    static MSG_POST_TYPE types[ID_COUNT];
    for (unsigned int i = 0; i < ID_COUNT; ++i)
        types[i] = IDS[i] == PROGDATA_MSG_BSDL_DEVICE_DEFINED ? MSG_POST_TYPE_INFO : MSG_POST_TYPE_ERROR;
    return types;
}

// Built during static initialisation; calling a function for the types ensures they are filled in
// before the constructor receives them.
const MSG_ID_REGISTRAR REGISTRAR(IDS, error_types(), ID_COUNT);

}  // namespace

void progdata_internal_error(const char* condition, const char* file, int line)
{
    // The declaration is [[noreturn]], so coming back from this call would be undefined behaviour.
    MSG_INTERNAL_ERROR::report(condition, "PGMIO", file, line);
}

// Keeps the pointer, not a copy: a string given here must outlive every fail() call.
PROGDATA_STATUS::PROGDATA_STATUS(std::string* error_text, bool quiet)
    : m_error_text(error_text), m_quiet(quiet)
{
}

bool PROGDATA_STATUS::fail(PROGDATA_MSG_ID id, const std::string& text) const
{
    // Set even when quiet, which suppresses only the post; a later failure overwrites the earlier
    // text.
    if (m_error_text != nullptr)
        *m_error_text = text;
    if (!m_quiet)
    {
        MSG_E message;
        message.set_id(id);
        message.set_text(text);
        message.post();
    }
    return false;
}
