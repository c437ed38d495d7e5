// Runs a call that may end in an internal error and gives the condition
// text that it reported, or a marker text when it ran to its end.
#pragma once

#include "messaging.h"

#include <string>
#include <utility>

constexpr const char* NO_INTERNAL_ERROR = "(no internal error)";

template <class CALL>
std::string internal_error_of(CALL&& call)
{
    MSG_CAPTURE capture;
    if (msg_run_guarded(std::forward<CALL>(call)))
        return NO_INTERNAL_ERROR;
    std::vector<std::string> texts = capture.texts(MSG_KIND_INTERNAL_ERROR);
    return texts.empty() ? std::string("(unwound without a report)") : texts.back();
}
