// The message table and the posting of messages to the console and the report.

#include "sppv_msgs.h"

#include "sppv_banner.h"
#include "sppv_control.h"
#include "sppv_options.h"
#include "sppv_signal_context.h"
#include "sppv_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const k_source = "pgm/sppv/sppv_msgs";

constexpr SPPV_MESSAGE_TYPE E = SPPV_MESSAGE_TYPE_ERROR;
constexpr SPPV_MESSAGE_TYPE W = SPPV_MESSAGE_TYPE_WARNING;
constexpr SPPV_MESSAGE_TYPE I = SPPV_MESSAGE_TYPE_INFO;
constexpr SPPV_MESSAGE_TYPE N = SPPV_MESSAGE_TYPE_NONE;

SPPV_MESSAGE row(unsigned id, const char* format, SPPV_MESSAGE_TYPE type)
{
    return SPPV_MESSAGE(static_cast<SPPV_MESSAGE_ID>(id), format, type);
}

} // namespace

// Built before, and so destroyed after, every other static object of the
// library: the control still posts "Processing ended" from its destructor.
const SPPV_MESSAGE sppv_message_list[SPPV_MESSAGE_COUNT] __attribute__((init_priority(200))) = {
    row(0, "", N),
    row(1, "Internal Error %s:%d %s ", E),
    row(2, "Out of memory (\"%s\":%d)", E),
    row(3, "", N),
    row(4, "", N),
    row(5, "Family %s is not supported by current SPPV version", E),
    row(6, "Device %s is not supported by current SPPV version", E),
    row(7, "The ES device %s is not supported by current SPPV version", E),
    row(8, "Unexpected device name format %s. Please provide valid device name as specified in project file or Assembler report.", E),
    row(9, "SPPV Safety Certification Spec file \"%s\" cannot be found", E),
    row(10, "SPPV Safety Certification Spec file \"%s\" cannot be opened for %s", E),
    row(11, "%s \"%s\" version %d is not compatible with current SPPV version.", E),
    row(12, "Safety Certification Spec file \"%s\" version %s is not compatible with current SPPV version %s.", E),
    row(13, "Device %s database file \"%s\" cannot be found", E),
    row(14, "Device database file \"%s\" cannot be opened for %s", E),
    row(15, "File \"%s\" is not valid SPPV device database file", E),
    row(16, "Device database \"%s\" version %d is not compatible with current SPPV version. Please upgrade SPPV device database.", E),
    row(17, "Reference partial bitstream file \"%s\" does not exist", E),
    row(18, "Reference partial bitstream file \"%s\" cannot be opened with read access", E),
    row(19, "Partial bitstream file \"%s\" does not exist", E),
    row(20, "Partial bitstream file \"%s\" cannot be opened for %s", E),
    row(21, "The partial bitstream uses JTAG ID 0x%X instead of reference JTAG ID 0x%X", W),
    row(22, "The partial bitstream uses the compatible POF ID %X instead of reference POF ID %X", W),
    row(23, "Partial preserved bitstream file type %s is not supported in SPPV version %s", E),
    row(24, "Unexpected CB preamble 0x%X in \"%s\"", E),
    row(25, "Unexpected postamble byte: 0x%X in \"%s\"", E),
    row(26, "Unexpected %s filler bits: 0x%X in \"%s\"", E),
    row(27, "Unexpected %s frame start word: 0x%X in \"%s\"", E),
    row(28, "Found unexpected IOCSR word 0x%X where 0x%X is expected in \"%s\"", E),
    row(29, "Unexpected end of configuration file \"%s\"", E),
    row(30, "Can not compare partial bitstream \"%s\" for device %s and reference partial bitstream \"%s\" for device %s", E),
    row(31, "Partial bitstream %s data size %u bytes does not match reference %s data size %u bytes", E),
    row(32, "%s bit %u (%x) is different from the reference %s bit (%x)", E),
    row(33, "    %s check PASSED", I),
    row(34, "    %s check FAILED", E),
    row(35, "    Periphery bits check FAILED for %u bit(s)", E),
    row(36, "    Periphery bits check FAILED for %u bit(s). Only first %x failed bits were reported", E),
    row(37, "    Core bits check FAILED for %u bit(s)", E),
    row(38, "    Core bits check FAILED for %u bit(s). Only first %x failed bits were reported", E),
    row(39, "The partial bitstream postamble is different from partial bitstream postamble", W),
    row(40, "Partial bitstream option register size %u bits does not match reference option register size %u bits", E),
    row(41, "Option bit %u (%x) is different from the reference option bit (%x)", E),
    row(42, "Option bit %s %u (%x) is different from the reference option bit (%x)", E),
    row(43, "Option bits %s %u..%u (0x%X) are different from the reference option bits (0x%X)", E),
    row(44, "The partial bitstream uses the compatible POF ID 0x%X instead of reference POF ID 0x%X. Please specify in command line if such POF ID difference is acceptable.", E),
    row(45, "The partial bitstream uses the compatible POF ID 0x%X instead of reference POF ID 0x%X", W),
    row(46, "The partial bitstream POF ID 0x%X is not compatible with reference POF ID 0x%X", E),
    row(47, "Advisory %s option bit %u (ID %u, value %x) is different from the reference option bit (value %x). Refer to Zentrel Handbook to determine is this difference can be ignored.", E),
    row(48, "The advisory %s option bit %u (ID %u, value %x) difference from the reference option bit (value %x) is ignored by user", W),
    row(49, "Advisory %s option bits %u..%u (ID %u, value 0x%X) are different from the reference bits (value 0x%X). Refer to Zentrel Handbook to determine is this difference can be ignored.", E),
    row(50, "The advisory %s option bits %u..%u (ID %u, value 0x%X) difference from the reference (value 0x%X) is ignored by user.", W),
    row(51, "LoadLibrary(%s) failed with error '%s'.", E),
    row(52, "GetProcAddress(%s) failed with error '%s'.", E),
    row(53, "Strict Preservation flow is not supported for %s family", E),
    row(54, "The device option strict preservation attributes file \"%s\" does not exist or cannot be open with read access. All preserved device options will be identified as a safety requisite device option in generated device database.", W),
    row(55, "File \"%s\", line %d: Unexpected end of file while parsing", E),
    row(56, "File \"%s\", line %d: Unexpected data format while parsing, expected \"%s\"", E),
    row(57, "File \"%s\", line %d: Unexpected symbol \"%s\" while parsing, expected {%s}", E),
    row(58, "File \"%s\" is not valid %s file", E),
    row(59, "The required section %s was not found in Safety Certification Spec file \"%s\"", E),
    row(60, "File \"%s\", line %d: Unexpected end of file while parsing section %s", E),
    row(61, "Device DB file signature for file \"%s\" {%s} does not match expected signature {%s}", E),
    row(62, "Parser for configuration data type %d is not supported in SPPV version %s", E),
};

SPPV_STATE app_state = {SPPV_EXIT_OK, 0, 0, false};
volatile int sppv_signal_reported = 0;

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
    if (id < 1 || id > 62) {
        const std::string text = sppv_format("Undefined message id %d", static_cast<int>(id));
        sppv_internal_error(text.c_str(), k_source, __LINE__);
    }
    return sppv_message_list[id];
}

namespace {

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
    std::fflush(type == SPPV_MESSAGE_TYPE_ERROR ? stderr : stdout);
    const char* colour = type == SPPV_MESSAGE_TYPE_WARNING ? "\033[0;36m"
                         : type == SPPV_MESSAGE_TYPE_ERROR ? "\033[0;31m"
                                                           : "\033[0;32m";
    std::fputs(colour, stream);
    std::fputs(text.c_str(), stream);
    std::fputs("\033[0m", stream);
    // Flushed at once so that nothing is left in a buffer when a signal ends
    // the process without the normal exit processing.
    std::fflush(stream);
}

void report_message(const SPPV_MESSAGE& message, const char* format, va_list args)
{
    SPPV_CONTROL* control = get_sppv_control();
    const bool quiet = control->get_sppv_options()->m_quiet;
    std::FILE* report = control->get_report_stream();
    sppv_signal_context_set_quiet(quiet);

    // The row's own prefix and format make the printf format; the caller's
    // data only fills its placeholders.
    const std::string line = std::string(message.get_prefix_text()) + format + "\n";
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
    set_sppv_exit_code(SPPV_EXIT_FAILURE);
    report_message(message, format, args);
}

[[noreturn]] void report_fatal_error(const SPPV_MESSAGE& message, const char* format, va_list args)
{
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

} // namespace

// The numbered forms take their arguments after the message id, an enum of
// unsigned's size that the calling convention passes as an unsigned: clang's
// warning about va_start after a promotable type does not apply.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
void sppv_post_message(SPPV_MESSAGE_ID id, ...)
{
    const SPPV_MESSAGE& message = get_message(id);
    va_list args;
    va_start(args, id);
    report_message(message, message.m_format, args);
    va_end(args);
}

void sppv_post_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_message(k_free_info, format, args);
    va_end(args);
}

void sppv_post_error_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_message(k_free_error, format, args);
    va_end(args);
}

void sppv_fatal_error(SPPV_MESSAGE_ID id, ...)
{
    if (app_state.m_in_fatal)
        sppv_exit();
    const SPPV_MESSAGE& message = get_message(id);
    va_list args;
    va_start(args, id);
    report_fatal_error(message, message.m_format, args);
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

void sppv_internal_error(const char* text, const char* file, int line)
{
    sppv_fatal_error(SPPV_MSG_INTERNAL_ERROR, file, line, text);
}

void sppv_print_info(const char* format, ...)
{
    std::printf("%s : ", "sppv");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void set_sppv_exit_code(SPPV_EXIT_CODE code)
{
    if (app_state.m_exit_code != SPPV_EXIT_FAILURE)
        app_state.m_exit_code = code;
}

SPPV_EXIT_CODE get_sppv_exit_code()
{
    return app_state.m_exit_code;
}

void sppv_end()
{
    sppv_post_message("%s", "");
    sppv_post_message("Safe POF Part Verification %s. %d errors, %d warnings",
                      app_state.m_exit_code == SPPV_EXIT_OK ? "PASSED" : "FAILED",
                      static_cast<int>(app_state.m_error_count),
                      static_cast<int>(app_state.m_warning_count));
}

void sppv_exit()
{
    sppv_end();
    std::exit(static_cast<int>(app_state.m_exit_code) & 0xFF);
}
