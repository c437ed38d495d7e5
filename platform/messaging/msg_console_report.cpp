// The console report and the delivery of messages to their targets.
#include "msg_detail.h"

#include <atomic>
#include <cctype>
#include <mutex>

namespace {

// Routes each message to a capture or a report object, and implements the report that talks to the
// console streams. The deliver functions offer a message to the capture stack first; if it is to
// go further, target_of picks the message's own report, then the process-wide default, then a
// console report made on first use. The console report's methods hold one shared lock for a whole
// message, or for a whole question and its reply.
std::atomic<MSG_REPORT*> g_default_report{nullptr};
// Thread-local, so it needs no lock, and msg_get_error_count reports only the errors counted on
// the calling thread.
thread_local unsigned int t_error_count = 0;

// Console lines of several threads and report objects must not interleave.
std::mutex& console_mutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

MSG_REPORT& console_report()
{
    static MSG_CONSOLE_REPORT* report = new MSG_CONSOLE_REPORT;
    return *report;
}

MSG_REPORT& target_of(const MSG_BASE& message)
{
    if (message.get_report())
        return *message.get_report();
    // Loaded once into a local, so the null test and the use see the same pointer even if another
    // thread swaps the default in between.
    MSG_REPORT* report = g_default_report.load();
    return report ? *report : console_report();
}

std::string head(const char* word, unsigned int id)
{
    std::string text = word;
    // Id 0 means unnumbered: head("Error", 12) gives "Error (12): " and head("Error", 0) gives
    // "Error: ".
    if (id != 0)
        text += " (" + std::to_string(id) + ")";
    return text + ": ";
}

void write_line(FILE* stream, const std::string& line)
{
    // A null stream silences that output instead of failing.
    if (!stream)
        return;
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// One line of input without its line end; false at the end of the input.
bool read_line(FILE* stream, std::string& line)
{
    line.clear();
    if (!stream)
        return false;
    // An int, because a char could not tell EOF from a byte of value 255.
    int c;
    while ((c = std::getc(stream)) != EOF && c != '\n')
        line += static_cast<char>(c);
    // A last line without a newline still counts: input "y" and then the end returns true with
    // "y", and the next call returns false.
    return c != EOF || !line.empty();
}

std::string trimmed_lower(const std::string& text)
{
    std::string out;
    // Inner blanks go too, so " Y es " becomes "yes". The casts matter because isspace and tolower
    // are undefined for negative char values other than EOF.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

MSG_REPORT::~MSG_REPORT() = default;

MSG_CONSOLE_REPORT::MSG_CONSOLE_REPORT(FILE* out, FILE* err, FILE* in)
    : m_out(out), m_err(err), m_in(in)
{
}

void MSG_CONSOLE_REPORT::post(const MSG_BASE& message)
{
    std::lock_guard<std::mutex> lock(console_mutex());
    switch (message.get_kind())
    {
    case MSG_KIND_ERROR:
        write_line(m_err, head("Error", message.get_id()) + message.get_text());
        break;
    case MSG_KIND_WARNING:
        write_line(m_err, head("Warning", message.get_id()) + message.get_text());
        break;
    case MSG_KIND_INTERNAL_ERROR:
    {
        const auto& report = static_cast<const MSG_INTERNAL_ERROR&>(message);
        // Internal errors print their condition in place of the message text; the lock keeps the
        // two lines together.
        write_line(m_err, "Internal Error: " + report.get_condition());
        write_line(m_err, "Module: " + report.get_module() + ", File: " + report.get_file() +
                              ", Line: " + std::to_string(report.get_line()));
        break;
    }
    default:
        write_line(m_out, head("Info", message.get_id()) + message.get_text());
        break;
    }
}

int MSG_CONSOLE_REPORT::show(const MSG_BASE& message, void*)
{
    std::lock_guard<std::mutex> lock(console_mutex());
    write_line(m_out, head("Message", message.get_id()) + message.get_text());
    return 1;
}

int MSG_CONSOLE_REPORT::ask(const MSG_YN& question, void*)
{
    // Held until the question is settled, so no other thread's console line lands between prompt
    // and reply; those threads wait meanwhile.
    std::lock_guard<std::mutex> lock(console_mutex());
    const char* choices = question.get_default_answer() == MSG_ANSWER_YES ? " [Y/n] " : " [y/N] ";
    for (;;)
    {
        if (m_out)
        {
            std::fputs((head("Question", question.get_id()) + question.get_text() + choices).c_str(),
                       m_out);
            // The prompt has no newline, so without the flush it could stay buffered while the
            // read below waits.
            std::fflush(m_out);
        }
        std::string line;
        if (!read_line(m_in, line))
        {
            // At the end of input, or with a null m_in, the prompt's line is ended and the default
            // taken, as asking again would loop forever.
            write_line(m_out, "");
            return question.get_default_answer();
        }
        std::string answer = trimmed_lower(line);
        if (answer.empty())
            return question.get_default_answer();
        if (answer == "y" || answer == "yes")
            return MSG_ANSWER_YES;
        if (answer == "n" || answer == "no")
            return MSG_ANSWER_NO;
        write_line(m_out, "Please answer y or n.");
    }
}

MSG_REPORT* msg_set_default_report(MSG_REPORT* report)
{
    // Hands back the previous report so that the caller can restore it; null selects the built-in
    // console report. Nothing here deletes a report.
    return g_default_report.exchange(report);
}

unsigned int msg_get_error_count()
{
    return t_error_count;
}

namespace msg_detail {

void count_error()
{
    ++t_error_count;
}

void deliver_post(const MSG_BASE& message)
{
    // Counted before the capture is consulted, so captured errors count as well.
    if (message.get_kind() == MSG_KIND_ERROR || message.get_kind() == MSG_KIND_INTERNAL_ERROR)
        count_error();
    bool echo = false;
    if (capture_message(message, echo) && !echo)
        return;
    target_of(message).post(message);
}

int deliver_show(const MSG_BASE& message, void* parent)
{
    bool echo = false;
    // A consumed message returns 1, the same value MSG_CONSOLE_REPORT::show gives.
    if (capture_message(message, echo) && !echo)
        return 1;
    return target_of(message).show(message, parent);
}

int deliver_ask(const MSG_YN& question, void* parent)
{
    bool echo = false;
    // A capture answers by itself, so echo is ignored and nobody is prompted. The lock is released
    // between the two capture calls; if the capture ends in that gap, capture_answer still
    // supplies the default.
    if (capture_message(question, echo))
    {
        int answer = question.get_default_answer();
        capture_answer(question.get_default_answer(), answer);
        return answer;
    }
    return target_of(question).ask(question, parent);
}

}  // namespace msg_detail
