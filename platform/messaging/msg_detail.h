// Internals shared by the source files of the message service.
#pragma once

#include "messaging.h"

#include <cstdarg>
#include <string>

namespace msg_detail {

// ---- text filling (msg_format.cpp)

struct SPLIT_LITERAL
{
    std::string format;
    std::string key;
};
// Splits a trailing "/KEY" off a stored literal.
SPLIT_LITERAL split_key(const char* literal);
// Fills "%n!conv!" placeholders from the arguments (see messaging.h).
std::string format_positional(const std::string& format, va_list args);
std::string format_printf(const char* format, va_list args);

// ---- delivery (msg_console_report.cpp)

void deliver_post(const MSG_BASE& message);
int deliver_show(const MSG_BASE& message, void* parent);
int deliver_ask(const MSG_YN& question, void* parent);
void count_error();

// ---- capture (msg_capture.cpp)

// Record into the innermost capture; false when none is active. echo tells
// whether the message should still be printed.
bool capture_message(const MSG_BASE& message, bool& echo);
bool capture_debug(const std::string& module, MSG_D_LEVEL level, const std::string& text,
                   bool& echo);
// The next queued answer of the innermost capture, else the default.
bool capture_answer(int default_answer, int& answer);
bool any_debug_capture();

// ---- debug channel (msg_debug.cpp)

void deliver_debug(const std::string& module, MSG_D_LEVEL level, const std::string& text);
bool debug_wanted();

}  // namespace msg_detail
