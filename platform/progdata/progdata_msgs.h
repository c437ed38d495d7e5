// Messages of the programming-data layer (ids 210000 to 210099) and its
// internal-error report. Internal to the layer: callers see the messages as
// posted messages and, where a function offers it, as an error text.
#pragma once

#include <string>

// Ids of the posted messages; each function below names its id.
enum PROGDATA_MSG_ID : unsigned
{
    PROGDATA_MSG_FILE_OPEN_ERROR = 210001,
    PROGDATA_MSG_FILE_KIND_ERROR = 210002,
    PROGDATA_MSG_FILE_FORMAT_ERROR = 210003,
    PROGDATA_MSG_FILE_CRC_ERROR = 210004,
    PROGDATA_MSG_FILE_DEVICE_MISMATCH = 210005,
    PROGDATA_MSG_FILE_UNKNOWN_DEVICE = 210006,
    PROGDATA_MSG_FILE_SIZE_MISMATCH = 210007,
    PROGDATA_MSG_FILE_WRITE_ERROR = 210008,
    PROGDATA_MSG_FILE_NO_DEVICE = 210009,
    PROGDATA_MSG_CDF_SYNTAX_ERROR = 210010,
    PROGDATA_MSG_CDF_OPEN_ERROR = 210011,
    PROGDATA_MSG_CDF_WRITE_ERROR = 210012,
    PROGDATA_MSG_ZUD_SYNTAX_ERROR = 210013,
    PROGDATA_MSG_UNSUPPORTED = 210014,
    PROGDATA_MSG_BSDL_ERROR = 210015,
    PROGDATA_MSG_BSDL_DEVICE_DEFINED = 210016,  // information
};

// Reports a broken invariant; does not return.
[[noreturn]] void progdata_internal_error(const char* condition, const char* file, int line);
#define PROGDATA_INTERNAL_ERROR(condition) progdata_internal_error(condition, __FILE__, __LINE__)

// Where a failing operation's message goes: posted unless quiet, copied into
// *error_text when that is given. fail() always returns false so a caller
// can write "return status.fail(...)".
class PROGDATA_STATUS
{
public:
    PROGDATA_STATUS(std::string* error_text, bool quiet);
    bool fail(PROGDATA_MSG_ID id, const std::string& text) const;

private:
    std::string* m_error_text;
    bool m_quiet;
};
