// The folder of the running test, shared by the tests that run programs
// and the tests that drive a simulated board in process.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// An empty folder of the running test under TMPDIR. The process id is in
// its name, so two test runs of one build at once never remove each other's
// files.
inline std::filesystem::path zentrel_test_folder(const std::string& prefix)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") /
                                      (prefix + test->test_suite_name() + "_" + test->name() + "_" +
                                       std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
