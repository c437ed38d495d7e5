// Helpers of the generator's tests.
#pragma once

#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Runs body and expects it to end in the internal error with the condition.
inline void expect_internal_error(const std::function<void()>& body, const std::string& condition)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded(body)) << condition;
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{condition});
}
