// The fatal-signal handlers.
//
// A handler may run while the interrupted code is inside stdio or the
// allocator, so it writes its lines with write() from text it composes
// itself, and ends with _exit(): normal exit processing (static destructors,
// stdio flushing) would run code that is not safe there. Every message line
// is flushed when it is posted, so the console and the report hold everything
// posted before the signal; the handler then adds the error line, the summary
// line and the report's closing lines, as a normal end would.

#include "sppv_msgs.h"
#include "sppv_signal_context.h"

#include "genutil.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

volatile int s_report_descriptor = -1;
char s_report_path[1024];
volatile int s_quiet = 0;
volatile long s_time_offset = 0;

// A small text buffer that only copies bytes.
struct SAFE_TEXT {
    char data[2048];
    unsigned length = 0;

    void add(const char* text)
    {
        while (*text != '\0' && length + 1 < sizeof data)
            data[length++] = *text++;
        data[length] = '\0';
    }
    void add_number(uint32_t value)
    {
        char digits[12];
        unsigned count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && length + 1 < sizeof data)
            data[length++] = digits[--count];
        data[length] = '\0';
    }
};

void write_all(int descriptor, const SAFE_TEXT& text)
{
    unsigned done = 0;
    while (done < text.length) {
        const ssize_t written = ::write(descriptor, text.data + done, text.length - done);
        if (written <= 0)
            return;
        done += static_cast<unsigned>(written);
    }
}

// The line as the console shows it (in colour) and as the report holds it.
void post_safely(const char* colour, int console, const SAFE_TEXT& line)
{
    const int report = s_report_descriptor;
    if (!(s_quiet && report >= 0)) {
        SAFE_TEXT coloured;
        coloured.add(colour);
        coloured.add(line.data);
        coloured.add("\033[0m");
        write_all(console, coloured);
    }
    if (report >= 0)
        write_all(report, line);
}

void put_two_digits(char* out, int value, char pad)
{
    out[0] = value >= 10 ? static_cast<char>('0' + value / 10) : pad;
    out[1] = static_cast<char>('0' + value % 10);
}

[[noreturn]] void process_signal(const char* text)
{
    app_state.m_exit_code = SPPV_EXIT_FAILURE;
    if (sppv_signal_reported)
        ::_exit(255);
    sppv_signal_reported = 1;

    SAFE_TEXT error;
    error.add("Error: ");
    error.add(text);
    error.add("\n");
    post_safely("\033[0;31m", STDERR_FILENO, error);

    SAFE_TEXT empty;
    empty.add("Info: \n");
    post_safely("\033[0;32m", STDOUT_FILENO, empty);

    SAFE_TEXT summary;
    summary.add("Info: Safe POF Part Verification FAILED. ");
    summary.add_number(app_state.m_error_count + 1);
    summary.add(" errors, ");
    summary.add_number(app_state.m_warning_count);
    summary.add(" warnings\n");
    post_safely("\033[0;32m", STDOUT_FILENO, summary);

    if (s_report_descriptor >= 0) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        char when[32];
        sppv_signal_safe_time_text(now.tv_sec, when);
        SAFE_TEXT ended;
        ended.add("Info:     Processing ended: ");
        ended.add(when);
        ended.add("\n");
        post_safely("\033[0;32m", STDOUT_FILENO, ended);
        s_report_descriptor = -1;
        if (!s_quiet) {
            SAFE_TEXT generated;
            generated.add("Info:     Generated report file: \"");
            generated.add(s_report_path);
            generated.add("\" \n\n");
            post_safely("\033[0;32m", STDOUT_FILENO, generated);
        }
    }
    ::_exit(255);
}

struct OFFSET_AT_LOAD {
    OFFSET_AT_LOAD() { sppv_signal_context_refresh_time_offset(); }
} s_offset_at_load;

} // namespace

void sppv_signal_context_set_report(int descriptor, const char* path)
{
    s_report_descriptor = -1;
    std::strncpy(s_report_path, path != nullptr ? path : "", sizeof s_report_path - 1);
    s_report_path[sizeof s_report_path - 1] = '\0';
    s_report_descriptor = descriptor;
}

void sppv_signal_context_set_quiet(bool quiet)
{
    s_quiet = quiet ? 1 : 0;
}

void sppv_signal_context_refresh_time_offset()
{
    const std::time_t now = gen_get_seconds();
    struct tm local {};
    if (::localtime_r(&now, &local) != nullptr)
        s_time_offset = local.tm_gmtoff;
}

void sppv_signal_safe_time_text(std::time_t when, char* buffer)
{
    static const char* const k_days[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const k_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long long local = static_cast<long long>(when) + s_time_offset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const int weekday = static_cast<int>(((days % 7) + 7) % 7);
    // Civil date from a day count (proleptic Gregorian calendar).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    // "Www Mmm dd hh:mm:ss yyyy"
    char* out = buffer;
    std::memcpy(out, k_days[weekday], 3);
    out[3] = ' ';
    std::memcpy(out + 4, k_months[month - 1], 3);
    out[7] = ' ';
    put_two_digits(out + 8, day, ' ');
    out[10] = ' ';
    put_two_digits(out + 11, static_cast<int>(seconds / 3600), '0');
    out[13] = ':';
    put_two_digits(out + 14, static_cast<int>(seconds / 60 % 60), '0');
    out[16] = ':';
    put_two_digits(out + 17, static_cast<int>(seconds % 60), '0');
    out[19] = ' ';
    long long y = year;
    char digits[8];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + y % 10);
        y /= 10;
    } while (y > 0 && count < 7);
    int at = 20;
    while (count > 0)
        out[at++] = digits[--count];
    out[at] = '\0';
}

void sppv_error_sigint(int)
{
    process_signal("\nCtrl-C Interrupt");
}

void sppv_error_sigsegv(int)
{
    process_signal("\nInternal Error: Segment Violation");
}

void sppv_error_sigbus(int)
{
    process_signal("\nBus Error: a file was cut short while it was read");
}

void sppv_error_sigquit(int)
{
    process_signal("\nProcess Termination Request");
}
