// The message table and the posting of messages to the console and the report.

#include "sppv_msgs.h"

#include "sppv_banner.h"
#include "sppv_control.h"
#include "sppv_stoppable_thread.h"
#include "sppv_options.h"
#include "sppv_signal_context.h"
#include "sppv_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const k_source = "pgm/sppv/sppv_msgs";

constexpr SPPV_MESSAGE_TYPE E = SPPV_MESSAGE_TYPE_ERROR;
constexpr SPPV_MESSAGE_TYPE W = SPPV_MESSAGE_TYPE_WARNING;
constexpr SPPV_MESSAGE_TYPE I = SPPV_MESSAGE_TYPE_INFO;
constexpr SPPV_MESSAGE_TYPE N = SPPV_MESSAGE_TYPE_NONE;

// get_message uses the id as index into the table, so each row must stand at the position of its
// number; the cast checks nothing.
SPPV_MESSAGE row(unsigned id, const char* format, SPPV_MESSAGE_TYPE type)
{
    return SPPV_MESSAGE(static_cast<SPPV_MESSAGE_ID>(id), format, type);
}

} // namespace

// Built before, and so destroyed after, every other static object of the
// library: the control still posts "Processing ended" from its destructor.
const SPPV_MESSAGE sppv_message_list[SPPV_MESSAGE_COUNT] __attribute__((init_priority(200))) = {
    row(0, "", N),
    row(1, SPPV_MSG_INTERNAL_ERROR_TEXT, E),
    row(2, SPPV_MSG_OUT_OF_MEMORY_TEXT, E),
    row(3, "", N),
    row(4, "", N),
    row(5, SPPV_MSG_FAMILY_NOT_SUPPORTED_TEXT, E),
    row(6, SPPV_MSG_DEVICE_NOT_SUPPORTED_TEXT, E),
    row(7, SPPV_MSG_ES_DEVICE_NOT_SUPPORTED_TEXT, E),
    row(8, SPPV_MSG_BAD_DEVICE_NAME_FORMAT_TEXT, E),
    row(9, SPPV_MSG_SPEC_FILE_NOT_FOUND_TEXT, E),
    row(10, SPPV_MSG_SPEC_FILE_CANNOT_OPEN_TEXT, E),
    row(11, SPPV_MSG_FILE_VERSION_NOT_COMPATIBLE_TEXT, E),
    row(12, SPPV_MSG_SPEC_VERSION_NOT_COMPATIBLE_TEXT, E),
    row(13, SPPV_MSG_DDB_NOT_FOUND_TEXT, E),
    row(14, SPPV_MSG_DDB_CANNOT_OPEN_TEXT, E),
    row(15, SPPV_MSG_DDB_NOT_VALID_TEXT, E),
    row(16, SPPV_MSG_DDB_VERSION_NOT_COMPATIBLE_TEXT, E),
    row(17, SPPV_MSG_REFERENCE_NOT_FOUND_TEXT, E),
    row(18, SPPV_MSG_REFERENCE_CANNOT_OPEN_TEXT, E),
    row(19, SPPV_MSG_PARTIAL_NOT_FOUND_TEXT, E),
    row(20, SPPV_MSG_PARTIAL_CANNOT_OPEN_TEXT, E),
    row(21, SPPV_MSG_JTAG_ID_DIFFERS_TEXT, W),
    row(22, SPPV_MSG_COMPATIBLE_POF_ID_TEXT, W),
    row(23, SPPV_MSG_FILE_TYPE_NOT_SUPPORTED_TEXT, E),
    row(24, SPPV_MSG_UNEXPECTED_PREAMBLE_TEXT, E),
    row(25, SPPV_MSG_UNEXPECTED_POSTAMBLE_BYTE_TEXT, E),
    row(26, SPPV_MSG_UNEXPECTED_FILLER_BITS_TEXT, E),
    row(27, SPPV_MSG_UNEXPECTED_FRAME_START_TEXT, E),
    row(28, SPPV_MSG_UNEXPECTED_IOCSR_WORD_TEXT, E),
    row(29, SPPV_MSG_UNEXPECTED_END_OF_FILE_TEXT, E),
    row(30, SPPV_MSG_CANNOT_COMPARE_TEXT, E),
    row(31, SPPV_MSG_DATA_SIZE_DIFFERS_TEXT, E),
    row(32, SPPV_MSG_BIT_DIFFERS_TEXT, E),
    row(33, SPPV_MSG_CHECK_PASSED_TEXT, I),
    row(34, SPPV_MSG_CHECK_FAILED_TEXT, E),
    row(35, SPPV_MSG_PERIPHERY_FAILED_TEXT, E),
    row(36, SPPV_MSG_PERIPHERY_FAILED_LIMITED_TEXT, E),
    row(37, SPPV_MSG_CORE_FAILED_TEXT, E),
    row(38, SPPV_MSG_CORE_FAILED_LIMITED_TEXT, E),
    row(39, SPPV_MSG_POSTAMBLE_DIFFERS_TEXT, W),
    row(40, SPPV_MSG_OPTION_REG_SIZE_DIFFERS_TEXT, E),
    row(41, SPPV_MSG_OPTION_BIT_DIFFERS_TEXT, E),
    row(42, SPPV_MSG_NAMED_OPTION_BIT_DIFFERS_TEXT, E),
    row(43, SPPV_MSG_NAMED_OPTION_BITS_DIFFER_TEXT, E),
    row(44, SPPV_MSG_COMPATIBLE_POF_ID_REFUSED_TEXT, E),
    row(45, SPPV_MSG_COMPATIBLE_POF_ID_ACCEPTED_TEXT, W),
    row(46, SPPV_MSG_POF_ID_NOT_COMPATIBLE_TEXT, E),
    row(47, SPPV_MSG_ADVISORY_BIT_DIFFERS_TEXT, E),
    row(48, SPPV_MSG_ADVISORY_BIT_IGNORED_TEXT, W),
    row(49, SPPV_MSG_ADVISORY_BITS_DIFFER_TEXT, E),
    row(50, SPPV_MSG_ADVISORY_BITS_IGNORED_TEXT, W),
    row(51, SPPV_MSG_LOAD_LIBRARY_FAILED_TEXT, E),
    row(52, SPPV_MSG_GET_PROC_ADDRESS_FAILED_TEXT, E),
    row(53, SPPV_MSG_PRESERVATION_NOT_SUPPORTED_TEXT, E),
    row(54, SPPV_MSG_OPTION_LIST_MISSING_TEXT, W),
    row(55, SPPV_MSG_END_OF_FILE_WHILE_PARSING_TEXT, E),
    row(56, SPPV_MSG_UNEXPECTED_DATA_FORMAT_TEXT, E),
    row(57, SPPV_MSG_UNEXPECTED_SYMBOL_TEXT, E),
    row(58, SPPV_MSG_FILE_NOT_VALID_TEXT, E),
    row(59, SPPV_MSG_SECTION_NOT_FOUND_TEXT, E),
    row(60, SPPV_MSG_END_OF_FILE_IN_SECTION_TEXT, E),
    row(61, SPPV_MSG_DDB_SIGNATURE_MISMATCH_TEXT, E),
    row(62, SPPV_MSG_PARSER_NOT_SUPPORTED_TEXT, E),
};

SPPV_STATE app_state = {SPPV_EXIT_OK, 0, 0, false};
volatile int sppv_signal_reported = 0;

// Builds the prefix once per message: row 21 gets "Warning (21): ", row 33 "Info: " without its
// number, and a free-text error "Error: ". The prefix later becomes part of a printf format, so it
// must not contain a percent sign.
SPPV_MESSAGE::SPPV_MESSAGE(SPPV_MESSAGE_ID id, const char* format, SPPV_MESSAGE_TYPE type)
    : m_type(type), m_id(id), m_format(format), m_prefix{}
{
    const char* name = get_prefix_string(type);
    if (id == SPPV_MSG_FREE_TEXT) {
        if (type != SPPV_MESSAGE_TYPE_NONE)
            std::snprintf(m_prefix, sizeof m_prefix, "%s: ", name);
    } else if (id == SPPV_MSG_INTERNAL_ERROR) {
        // The internal-error row carries its own words.
    } else if (type == SPPV_MESSAGE_TYPE_INFO) {
        std::snprintf(m_prefix, sizeof m_prefix, "Info: ");
    } else {
        std::snprintf(m_prefix, sizeof m_prefix, "%s (%d): ", name, static_cast<int>(id));
    }
}

const char* SPPV_MESSAGE::get_prefix_text() const
{
    return m_prefix;
}

const char* SPPV_MESSAGE::get_prefix_string(SPPV_MESSAGE_TYPE type)
{
    switch (type) {
    case SPPV_MESSAGE_TYPE_INFO: return "Info";
    case SPPV_MESSAGE_TYPE_WARNING: return "Warning";
    case SPPV_MESSAGE_TYPE_ERROR: return "Error";
    default: return "";
    }
}

const SPPV_MESSAGE& get_message(SPPV_MESSAGE_ID id)
{
    // An id outside 1 to 62 ends the process through sppv_internal_error, which looks up its own
    // row by a valid id. If that call returned, the index below would leave the table.
    if (id < 1 || id > 62) {
        const std::string text = sppv_format("Undefined message id %d", static_cast<int>(id));
        sppv_internal_error(text.c_str(), k_source, __LINE__);
    }
    return sppv_message_list[id];
}

namespace {

// An error fails the run, a warning is only counted, and information leaves the state alone.
void count_message(SPPV_MESSAGE_TYPE type)
{
    if (type == SPPV_MESSAGE_TYPE_WARNING) {
        ++app_state.m_warning_count;
    } else if (type == SPPV_MESSAGE_TYPE_ERROR) {
        set_sppv_exit_code(SPPV_EXIT_FAILURE);
        ++app_state.m_error_count;
    }
}

// Console in colour: cyan warnings and red errors on standard error, green
// information on standard output.
void write_console(SPPV_MESSAGE_TYPE type, const std::string& text)
{
    const bool to_error = type == SPPV_MESSAGE_TYPE_WARNING || type == SPPV_MESSAGE_TYPE_ERROR;
    std::FILE* stream = to_error ? stderr : stdout;
    // Before a warning, which goes to standard error, waiting standard output is written out, so
    // that earlier information appears ahead of it.
    std::fflush(type == SPPV_MESSAGE_TYPE_ERROR ? stderr : stdout);
    const char* colour = type == SPPV_MESSAGE_TYPE_WARNING ? "\033[0;36m"
                         : type == SPPV_MESSAGE_TYPE_ERROR ? "\033[0;31m"
                                                           : "\033[0;32m";
    std::fputs(colour, stream);
    // The text is already formatted and may hold percent signs from the caller's data, so it must
    // not pass through a printf format again.
    std::fputs(text.c_str(), stream);
    std::fputs("\033[0m", stream);
    // Flushed at once so that nothing is left in a buffer when a signal ends
    // the process without the normal exit processing.
    std::fflush(stream);
}

// Lines held back for the next message, oldest first.
std::vector<std::function<void()>>& held_back()
{
    // Created on first use, so a call during static initialisation finds a constructed list.
    static std::vector<std::function<void()>> held;
    return held;
}

void post_held_back()
{
    // The list is emptied before its entries run. An entry that posts a message comes back here
    // through report_message and must not find itself again, or it would run without end. Entries
    // added meanwhile wait for the next message.
    std::vector<std::function<void()>> held;
    held.swap(held_back());
    for (const auto& post : held)
        post();
}

// Free and numbered messages, fatal ones included, are written here: held-back lines first, then
// the console, then the report, with the counting last. Both outputs work on copies of args,
// because a va_list cannot be read a second time once a formatting call has used it.
void report_message(const SPPV_MESSAGE& message, const char* format, va_list args)
{
    post_held_back();
    SPPV_CONTROL* control = get_sppv_control();
    const bool quiet = control->get_sppv_options()->m_quiet;
    std::FILE* report = control->get_report_stream();
    sppv_signal_context_set_quiet(quiet);

    // The row's own prefix and format make the printf format; the caller's
    // data only fills its placeholders.
    const std::string line = std::string(message.get_prefix_text()) + format + "\n";
    // Quiet silences the console only when a report takes the message; with quiet set and no
    // report the message still goes to the console.
    if (!(quiet && report != nullptr)) {
        va_list copy;
        va_copy(copy, args);
        write_console(message.m_type, sppv_vformat(line.c_str(), copy));
        va_end(copy);
    }
    if (report != nullptr) {
        va_list copy;
        va_copy(copy, args);
        std::vfprintf(report, line.c_str(), copy);
        va_end(copy);
        std::fflush(report);
    }
    count_message(message.m_type);
}

void report_error_message(const SPPV_MESSAGE& message, const char* format, va_list args)
{
    // Set here as well as in count_message, so that a fatal message fails the run even if its row
    // is only a warning or information.
    set_sppv_exit_code(SPPV_EXIT_FAILURE);
    report_message(message, format, args);
}

[[noreturn]] void report_fatal_error(const SPPV_MESSAGE& message, const char* format, va_list args)
{
    // If reporting a fatal error raises another one, the second entry goes straight to the exit
    // instead of reporting again.
    if (app_state.m_in_fatal)
        sppv_exit();
    app_state.m_in_fatal = true;
    if (get_sppv_control()->get_report_stream() == nullptr)
        sppv_print_banner();
    report_error_message(message, format, args);
    sppv_exit();
}

// Outlive the control, like the table.
const SPPV_MESSAGE k_free_info __attribute__((init_priority(200)))(SPPV_MSG_FREE_TEXT, "", SPPV_MESSAGE_TYPE_INFO);
const SPPV_MESSAGE k_free_error __attribute__((init_priority(200)))(SPPV_MSG_FREE_TEXT, "", SPPV_MESSAGE_TYPE_ERROR);

void post_row(SPPV_MESSAGE_ID id, va_list args)
{
    const SPPV_MESSAGE& message = get_message(id);
    report_message(message, message.m_format, args);
}

[[noreturn]] void fatal_row(SPPV_MESSAGE_ID id, va_list args)
{
    // Tested before the lookup, as get_message can itself end in a fatal error for an unknown id.
    if (app_state.m_in_fatal)
        sppv_exit();
    const SPPV_MESSAGE& message = get_message(id);
    report_fatal_error(message, message.m_format, args);
}

} // namespace

// The numbered forms take their arguments after the message id, an enum of
// unsigned's size that the calling convention passes as an unsigned: clang's
// warning about va_start after a promotable type does not apply.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
// The arguments after the id must fit the placeholders of that row's format in number, order and
// type, since the format is taken from the table at run time.
void sppv_post_message(SPPV_MESSAGE_ID id, ...)
{
    va_list args;
    va_start(args, id);
    post_row(id, args);
    va_end(args);
}

// text is not printed: it is the last named parameter, from which va_start finds the arguments,
// and these fill the row's own format.
void sppv_post_numbered(SPPV_MESSAGE_ID id, const char* text, ...)
{
    va_list args;
    va_start(args, text);
    post_row(id, args);
    va_end(args);
}

void sppv_fatal_numbered(SPPV_MESSAGE_ID id, const char* text, ...)
{
    va_list args;
    va_start(args, text);
    // No va_end follows, because fatal_row does not return.
    fatal_row(id, args);
}

// format is a printf format, so outside text belongs in an argument: a file name holding "%s",
// passed as the format, would read an argument that is not there.
void sppv_post_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_message(k_free_info, format, args);
    va_end(args);
}

// Returns to the caller, unlike sppv_fatal_error, but still counts as an error and sets the
// failure exit code.
void sppv_post_error_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_message(k_free_error, format, args);
    va_end(args);
}

void sppv_fatal_error(SPPV_MESSAGE_ID id, ...)
{
    va_list args;
    va_start(args, id);
    fatal_row(id, args);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void sppv_fatal_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_fatal_error(k_free_error, format, args);
}

// Does not return, and callers such as get_message and SPPV_HASH_MD5 rely on that: they go on as
// if the tested condition held.
void sppv_internal_error(const char* text, const char* file, int line)
{
    SPPV_FATAL(INTERNAL_ERROR, file, line, text);
}

// Goes straight to standard output: not coloured, not counted, not silenced by quiet, not copied
// to the report, and without an added newline.
void sppv_print_info(const char* format, ...)
{
    std::printf("%s : ", "sppv");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

// Failure is final: once it is set, a later SPPV_EXIT_OK changes nothing.
void set_sppv_exit_code(SPPV_EXIT_CODE code)
{
    if (app_state.m_exit_code != SPPV_EXIT_FAILURE)
        app_state.m_exit_code = code;
}

SPPV_EXIT_CODE get_sppv_exit_code()
{
    return app_state.m_exit_code;
}

// The callable runs when the next message is posted, ahead of that message's own text, so whatever
// it refers to must still be alive then. If no other message follows, the summary posted by
// sppv_exit sets it off.
void sppv_post_before_next_message(std::function<void()> post)
{
    held_back().push_back(std::move(post));
}

void sppv_end()
{
    // Posting this line also runs the held-back entries, so errors and warnings among them are
    // already counted when the arguments of the summary are read.
    sppv_post_message("%s", "");
    sppv_post_message("Safe POF Part Verification %s. %d errors, %d warnings",
                      app_state.m_exit_code == SPPV_EXIT_OK ? "PASSED" : "FAILED",
                      static_cast<int>(app_state.m_error_count),
                      static_cast<int>(app_state.m_warning_count));
}

void sppv_exit()
{
    sppv_end();
    // Helper threads are stopped before std::exit, which destroys static objects they might still
    // be using.
    sppv_stop_helper_threads();
    std::exit(static_cast<int>(app_state.m_exit_code) & 0xFF);
}
