// Numbered messages of the part verification, their posting, the run's exit
// code and counts, the fatal path and the signal handlers.
//
// The library does not use the suite's message service: it prints to the
// standard streams in colour and copies every line into the open report.
// Only the message rows' own formats and literal formats of this library are
// ever used as printf formats; data (file names, device names) always travels
// as arguments.
#pragma once

#include <functional>

#include "sppv_msg_texts.h"

#include <cstdint>

enum SPPV_MESSAGE_TYPE : int {
    SPPV_MESSAGE_TYPE_NONE = 0,
    SPPV_MESSAGE_TYPE_INFO = 1,
    SPPV_MESSAGE_TYPE_WARNING = 2,
    SPPV_MESSAGE_TYPE_ERROR = 3,
};

// Row numbers of the message table; 0 is a free text, 3 and 4 are unassigned.
enum SPPV_MESSAGE_ID : unsigned {
    SPPV_MSG_FREE_TEXT = 0,
    SPPV_MSG_INTERNAL_ERROR = 1,
    SPPV_MSG_OUT_OF_MEMORY = 2,
    SPPV_MSG_FAMILY_NOT_SUPPORTED = 5,
    SPPV_MSG_DEVICE_NOT_SUPPORTED = 6,
    SPPV_MSG_ES_DEVICE_NOT_SUPPORTED = 7,
    SPPV_MSG_BAD_DEVICE_NAME_FORMAT = 8,
    SPPV_MSG_SPEC_FILE_NOT_FOUND = 9,
    SPPV_MSG_SPEC_FILE_CANNOT_OPEN = 10,
    SPPV_MSG_FILE_VERSION_NOT_COMPATIBLE = 11,
    SPPV_MSG_SPEC_VERSION_NOT_COMPATIBLE = 12,
    SPPV_MSG_DDB_NOT_FOUND = 13,
    SPPV_MSG_DDB_CANNOT_OPEN = 14,
    SPPV_MSG_DDB_NOT_VALID = 15,
    SPPV_MSG_DDB_VERSION_NOT_COMPATIBLE = 16,
    SPPV_MSG_REFERENCE_NOT_FOUND = 17,
    SPPV_MSG_REFERENCE_CANNOT_OPEN = 18,
    SPPV_MSG_PARTIAL_NOT_FOUND = 19,
    SPPV_MSG_PARTIAL_CANNOT_OPEN = 20,
    SPPV_MSG_JTAG_ID_DIFFERS = 21,
    SPPV_MSG_COMPATIBLE_POF_ID = 22,
    SPPV_MSG_FILE_TYPE_NOT_SUPPORTED = 23,
    SPPV_MSG_UNEXPECTED_PREAMBLE = 24,
    SPPV_MSG_UNEXPECTED_POSTAMBLE_BYTE = 25,
    SPPV_MSG_UNEXPECTED_FILLER_BITS = 26,
    SPPV_MSG_UNEXPECTED_FRAME_START = 27,
    SPPV_MSG_UNEXPECTED_IOCSR_WORD = 28,
    SPPV_MSG_UNEXPECTED_END_OF_FILE = 29,
    SPPV_MSG_CANNOT_COMPARE = 30,
    SPPV_MSG_DATA_SIZE_DIFFERS = 31,
    SPPV_MSG_BIT_DIFFERS = 32,
    SPPV_MSG_CHECK_PASSED = 33,
    SPPV_MSG_CHECK_FAILED = 34,
    SPPV_MSG_PERIPHERY_FAILED = 35,
    SPPV_MSG_PERIPHERY_FAILED_LIMITED = 36,
    SPPV_MSG_CORE_FAILED = 37,
    SPPV_MSG_CORE_FAILED_LIMITED = 38,
    SPPV_MSG_POSTAMBLE_DIFFERS = 39,
    SPPV_MSG_OPTION_REG_SIZE_DIFFERS = 40,
    SPPV_MSG_OPTION_BIT_DIFFERS = 41,
    SPPV_MSG_NAMED_OPTION_BIT_DIFFERS = 42,
    SPPV_MSG_NAMED_OPTION_BITS_DIFFER = 43,
    SPPV_MSG_COMPATIBLE_POF_ID_REFUSED = 44,
    SPPV_MSG_COMPATIBLE_POF_ID_ACCEPTED = 45,
    SPPV_MSG_POF_ID_NOT_COMPATIBLE = 46,
    SPPV_MSG_ADVISORY_BIT_DIFFERS = 47,
    SPPV_MSG_ADVISORY_BIT_IGNORED = 48,
    SPPV_MSG_ADVISORY_BITS_DIFFER = 49,
    SPPV_MSG_ADVISORY_BITS_IGNORED = 50,
    SPPV_MSG_LOAD_LIBRARY_FAILED = 51,
    SPPV_MSG_GET_PROC_ADDRESS_FAILED = 52,
    SPPV_MSG_PRESERVATION_NOT_SUPPORTED = 53,
    SPPV_MSG_OPTION_LIST_MISSING = 54,
    SPPV_MSG_END_OF_FILE_WHILE_PARSING = 55,
    SPPV_MSG_UNEXPECTED_DATA_FORMAT = 56,
    SPPV_MSG_UNEXPECTED_SYMBOL = 57,
    SPPV_MSG_FILE_NOT_VALID = 58,
    SPPV_MSG_SECTION_NOT_FOUND = 59,
    SPPV_MSG_END_OF_FILE_IN_SECTION = 60,
    SPPV_MSG_DDB_SIGNATURE_MISMATCH = 61,
    SPPV_MSG_PARSER_NOT_SUPPORTED = 62,
};

enum SPPV_EXIT_CODE : int {
    SPPV_EXIT_OK = 0,
    SPPV_EXIT_FAILURE = -1,
};

class SPPV_MESSAGE {
public:
    SPPV_MESSAGE(SPPV_MESSAGE_ID id, const char* format, SPPV_MESSAGE_TYPE type);
    virtual ~SPPV_MESSAGE() = default;

    // The text put before the filled format: "Info: ", "Error (9): ", ...
    virtual const char* get_prefix_text() const;
    static const char* get_prefix_string(SPPV_MESSAGE_TYPE type);

    SPPV_MESSAGE_TYPE m_type;
    SPPV_MESSAGE_ID m_id;
    const char* m_format;

private:
    char m_prefix[32];
};

// Number of rows of the table, row i having id i.
constexpr unsigned SPPV_MESSAGE_COUNT = 63;
extern const SPPV_MESSAGE sppv_message_list[SPPV_MESSAGE_COUNT];

struct SPPV_STATE {
    SPPV_EXIT_CODE m_exit_code;
    uint32_t m_error_count;
    uint32_t m_warning_count;
    bool m_in_fatal;
};
extern SPPV_STATE app_state;
extern volatile int sppv_signal_reported;

// The row of an id; an id outside 1..62 is an internal error.
const SPPV_MESSAGE& get_message(SPPV_MESSAGE_ID id);

// Posts a table row; never ends the process, also for error rows.
void sppv_post_message(SPPV_MESSAGE_ID id, ...);
// Posts a free information text; the first argument is a format.
void sppv_post_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Posts a free error text; the first argument is a format.
void sppv_post_error_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A table row with its own text (the row's SPPV_MSG_..._TEXT), so that the
// compiler checks the arguments of each call against the row's format:
// write SPPV_POST(JTAG_ID_DIFFERS, partial, reference), SPPV_FATAL(...).
void sppv_post_numbered(SPPV_MESSAGE_ID id, const char* text, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void sppv_fatal_numbered(SPPV_MESSAGE_ID id, const char* text, ...)
    __attribute__((format(printf, 2, 3)));
#define SPPV_POST(NAME, ...) sppv_post_numbered(SPPV_MSG_##NAME, SPPV_MSG_##NAME##_TEXT __VA_OPT__(, ) __VA_ARGS__)
#define SPPV_FATAL(NAME, ...) sppv_fatal_numbered(SPPV_MSG_##NAME, SPPV_MSG_##NAME##_TEXT __VA_OPT__(, ) __VA_ARGS__)

// Report on the fatal path and end the process.
[[noreturn]] void sppv_fatal_error(SPPV_MESSAGE_ID id, ...);
[[noreturn]] void sppv_fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void sppv_internal_error(const char* text, const char* file, int line);

// "sppv : " and the formatted text on standard output; not counted, not copied.
void sppv_print_info(const char* format, ...) __attribute__((format(printf, 1, 2)));

void set_sppv_exit_code(SPPV_EXIT_CODE code);
SPPV_EXIT_CODE get_sppv_exit_code();

// Holds post back until just before the next message is posted (by anyone,
// the summary line included), so lines whose data is still being computed
// keep their place; a later hold replaces nothing, it is posted first.
void sppv_post_before_next_message(std::function<void()> post);

// Posts the summary line.
void sppv_end();
// The summary line, then the end of the process with the exit code as status.
[[noreturn]] void sppv_exit();

// Handlers for SIGINT, SIGSEGV and SIGQUIT; the driver installs them.
[[noreturn]] void sppv_error_sigint(int signal_number);
[[noreturn]] void sppv_error_sigsegv(int signal_number);
// A mapped bitstream file cut short while it was read.
[[noreturn]] void sppv_error_sigbus(int signal_number);
[[noreturn]] void sppv_error_sigquit(int signal_number);

