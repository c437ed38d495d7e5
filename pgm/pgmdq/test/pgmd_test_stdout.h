// What a piece of test code printed on standard output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

template <class BODY>
std::string pgmd_test_printed(BODY&& body)
{
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}
