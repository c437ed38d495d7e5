// Test hook that collects every message instead of printing it.
#include "msg_detail.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

// Keeps a stack of live captures and records a message into the top one or, for debug lines, into
// the nearest one that asked for them. Constructing a capture pushes it and destroying it takes it
// off, so an inner capture shadows the outer ones. The delivery code calls the msg_detail
// functions; posts, shows and debug lines go on towards printing only when these return false or
// set echo. One mutex covers the stack, the records and the queued answers.
struct MSG_CAPTURE::STATE
{
    std::vector<MSG_CAPTURED> messages;
    std::deque<int> answers;
};

struct MSG_CAPTURE_ACCESS
{
    static MSG_CAPTURE::STATE& state(MSG_CAPTURE& capture) { return *capture.m_state; }
    static unsigned int options(const MSG_CAPTURE& capture) { return capture.m_options; }
};

namespace {

// One lock for the stack of live captures and their contents: posting
// threads record while a test reads or a capture goes away.
std::mutex& capture_mutex()
{
    // Not deleted, so captures and posts that run during program exit still find a live mutex.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::vector<MSG_CAPTURE*>& capture_stack()
{
    static auto* stack = new std::vector<MSG_CAPTURE*>;
    return *stack;
}

std::atomic<int> g_debug_captures{0};

MSG_CAPTURED record_of(const MSG_BASE& message)
{
    MSG_CAPTURED entry;
    entry.kind = message.get_kind();
    entry.id = message.get_id();
    entry.text = message.get_text();
    entry.key = message.get_key();
    entry.flag = message.get_flag();
    // The kind tag is what makes the cast valid; for other kinds module, file and line stay as
    // MSG_CAPTURED initialises them.
    if (message.get_kind() == MSG_KIND_INTERNAL_ERROR)
    {
        const auto& report = static_cast<const MSG_INTERNAL_ERROR&>(message);
        entry.module = report.get_module();
        entry.file = report.get_file();
        entry.line = report.get_line();
    }
    return entry;
}

}  // namespace

MSG_CAPTURE::MSG_CAPTURE(unsigned int options) : m_options(options), m_state(new STATE)
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    capture_stack().push_back(this);
    if (m_options & WITH_DEBUG)
        ++g_debug_captures;
}

MSG_CAPTURE::~MSG_CAPTURE()
{
    {
        std::lock_guard<std::mutex> lock(capture_mutex());
        auto& stack = capture_stack();
        // Removed by address rather than popped, so captures may end in any order: with A, B and C
        // live, destroying B leaves A and C, and C stays innermost.
        stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
        if (m_options & WITH_DEBUG)
            --g_debug_captures;
    }
    // Recorders reach the state only through the stack and under the lock, so once the capture is
    // off the stack none of them can still be using it.
    delete m_state;
}

std::vector<MSG_CAPTURED> MSG_CAPTURE::messages() const
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    return m_state->messages;
}

std::vector<MSG_CAPTURED> MSG_CAPTURE::of_kind(MSG_KIND kind) const
{
    std::vector<MSG_CAPTURED> selected;
    // messages() returns a copy made under the lock, so the loop runs unlocked and moving entries
    // out leaves the stored records intact.
    for (MSG_CAPTURED& entry : messages())
        if (entry.kind == kind)
            selected.push_back(std::move(entry));
    return selected;
}

bool MSG_CAPTURE::contains(MSG_KIND kind, unsigned int id) const
{
    for (const MSG_CAPTURED& entry : messages())
        if (entry.kind == kind && entry.id == id)
            return true;
    return false;
}

std::vector<std::string> MSG_CAPTURE::texts(MSG_KIND kind) const
{
    std::vector<std::string> selected;
    for (MSG_CAPTURED& entry : of_kind(kind))
        selected.push_back(std::move(entry.text));
    return selected;
}

void MSG_CAPTURE::clear()
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    // Queued answers stay; only the records go.
    m_state->messages.clear();
}

void MSG_CAPTURE::push_answer(int answer)
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    m_state->answers.push_back(answer);
}

namespace msg_detail {

bool capture_message(const MSG_BASE& message, bool& echo)
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    if (capture_stack().empty())
        return false;
    MSG_CAPTURE& capture = *capture_stack().back();
    MSG_CAPTURE_ACCESS::state(capture).messages.push_back(record_of(message));
    echo = MSG_CAPTURE_ACCESS::options(capture) & MSG_CAPTURE::ALSO_PRINT;
    return true;
}

bool capture_debug(const std::string& module, MSG_D_LEVEL level, const std::string& text,
                   bool& echo)
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    auto& stack = capture_stack();
    // The innermost capture that asked for debug lines receives them.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    {
        unsigned int options = MSG_CAPTURE_ACCESS::options(**it);
        // A plain inner capture does not hide debug lines from an outer one with WITH_DEBUG; the
        // receiver's own ALSO_PRINT then decides echo.
        if (!(options & MSG_CAPTURE::WITH_DEBUG))
            continue;
        MSG_CAPTURED entry;
        entry.kind = MSG_KIND_DEBUG;
        entry.text = text;
        entry.module = module;
        entry.level = level;
        MSG_CAPTURE_ACCESS::state(**it).messages.push_back(std::move(entry));
        echo = options & MSG_CAPTURE::ALSO_PRINT;
        return true;
    }
    return false;
}

bool capture_answer(int default_answer, int& answer)
{
    std::lock_guard<std::mutex> lock(capture_mutex());
    // Set before the early return, so the caller has a usable answer even when the result is
    // false.
    answer = default_answer;
    if (capture_stack().empty())
        return false;
    auto& answers = MSG_CAPTURE_ACCESS::state(*capture_stack().back()).answers;
    if (!answers.empty())
    {
        // Answers leave in the order pushed, and a value other than MSG_ANSWER_YES counts as no.
        // Once the queue is empty the default applies again.
        answer = answers.front() == MSG_ANSWER_YES ? MSG_ANSWER_YES : MSG_ANSWER_NO;
        answers.pop_front();
    }
    return true;
}

bool any_debug_capture()
{
    // Read without the lock, so the result is only a hint; capture_debug searches the stack again
    // under the lock.
    return g_debug_captures.load() > 0;
}

}  // namespace msg_detail
