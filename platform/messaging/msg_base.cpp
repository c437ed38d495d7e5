// Message objects of every kind.
#include "msg_detail.h"

namespace {

// The id is looked up when the message is posted, so set_id must come before post for suppression
// to work.
void post_unless_suppressed(const MSG_BASE& message)
{
    if (!MSG_INDEX::get_default_index().is_suppressed(message.get_id()))
        msg_detail::deliver_post(message);
}

}  // namespace

MSG_BASE::MSG_BASE(MSG_REPORT* report) : m_report(report) {}

MSG_BASE::~MSG_BASE() = default;

void MSG_BASE::fill_args(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Picks the va_list overload, since an exact match beats the ellipsis; otherwise this would
    // call itself.
    fill_args(format, args);
    va_end(args);
}

// Reads args once; the caller keeps va_start and va_end. The printf branch returns before the key
// is split, so m_key stays as it was.
void MSG_BASE::fill_args(const char* format, va_list args)
{
    if (uses_printf_format())
    {
        m_text = msg_detail::format_printf(format, args);
        return;
    }
    msg_detail::SPLIT_LITERAL literal = msg_detail::split_key(format);
    m_key = literal.key;
    m_text = msg_detail::format_positional(literal.format, args);
}

bool MSG_BASE::uses_printf_format() const
{
    return false;
}

void MSG_BASE::set_id(unsigned int id)
{
    m_id = id;
}

unsigned int MSG_BASE::get_id() const
{
    return m_id;
}

// Replaces the text only; a key kept by an earlier fill_args stays.
void MSG_BASE::set_text(const std::string& text)
{
    m_text = text;
}

const std::string& MSG_BASE::get_text() const
{
    return m_text;
}

const std::string& MSG_BASE::get_key() const
{
    return m_key;
}

void MSG_BASE::set_flag(int flag)
{
    m_flag = flag;
}

int MSG_BASE::get_flag() const
{
    return m_flag;
}

MSG_REPORT* MSG_BASE::get_report() const
{
    return m_report;
}

// MSG_E inherits this unchanged, so errors are delivered without asking the suppression index.
void MSG_POST::post()
{
    msg_detail::deliver_post(*this);
}

MSG_E::MSG_E(MSG_REPORT* report) : MSG_POST(report) {}

MSG_KIND MSG_E::get_kind() const
{
    return MSG_KIND_ERROR;
}

MSG_W::MSG_W(MSG_REPORT* report) : MSG_POST(report) {}

MSG_KIND MSG_W::get_kind() const
{
    return MSG_KIND_WARNING;
}

void MSG_W::post()
{
    post_unless_suppressed(*this);
}

MSG_I::MSG_I(MSG_REPORT* report) : MSG_POST(report) {}

MSG_KIND MSG_I::get_kind() const
{
    return MSG_KIND_INFO;
}

void MSG_I::post()
{
    post_unless_suppressed(*this);
}

MSG_W_NULL::MSG_W_NULL(MSG_REPORT* report) : MSG_W(report) {}

// Does nothing whatever the id, so a caller can post and delete the object like a real warning.
void MSG_W_NULL::post() {}

MSG_I_NULL::MSG_I_NULL(MSG_REPORT* report) : MSG_I(report) {}

void MSG_I_NULL::post() {}

MSG_O::MSG_O(MSG_REPORT* report) : MSG_BASE(report) {}

MSG_KIND MSG_O::get_kind() const
{
    return MSG_KIND_OUTPUT;
}

int MSG_O::show(void* parent)
{
    return msg_detail::deliver_show(*this, parent);
}

MSG_YN::MSG_YN(MSG_REPORT* report) : MSG_BASE(report) {}

MSG_KIND MSG_YN::get_kind() const
{
    return MSG_KIND_YES_NO;
}

int MSG_YN::ask(void* parent)
{
    return msg_detail::deliver_ask(*this, parent);
}

// Anything but MSG_ANSWER_YES becomes MSG_ANSWER_NO: 6 stays 6, while 0 or 1 gives 7.
void MSG_YN::set_default_answer(int answer)
{
    m_default_answer = answer == MSG_ANSWER_YES ? MSG_ANSWER_YES : MSG_ANSWER_NO;
}

int MSG_YN::get_default_answer() const
{
    return m_default_answer;
}

MSG_D::MSG_D(MSG_REPORT* report) : MSG_POST(report) {}

MSG_KIND MSG_D::get_kind() const
{
    return MSG_KIND_DEBUG;
}

void MSG_D::set_module(const char* module)
{
    // A std::string cannot be assigned from a null pointer, so null becomes an empty name.
    m_module = module ? module : "";
}

const std::string& MSG_D::get_module() const
{
    return m_module;
}

void MSG_D::set_level(MSG_D_LEVEL level)
{
    m_level = level;
}

MSG_D_LEVEL MSG_D::get_level() const
{
    return m_level;
}

// Passes on module, level and text rather than the message itself, and skips the suppression
// check.
void MSG_D::post()
{
    msg_detail::deliver_debug(m_module, m_level, get_text());
}

// Sends fill_args down its printf branch, so a slash in a debug format is never taken for the
// start of a key.
bool MSG_D::uses_printf_format() const
{
    return true;
}
