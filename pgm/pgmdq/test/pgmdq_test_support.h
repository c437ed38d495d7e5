// Helpers of the diagnostics window's tests.
#pragma once

#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The condition of the internal error the body reports, with its module
// ("condition @PGMDQ"); empty when it reports none.
inline std::string internal_error_of(const std::function<void()>& body)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded(body));
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? std::string() : errors[0].text + " @" + errors[0].module;
}
