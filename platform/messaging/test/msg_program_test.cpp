// Internal-error reports, the guarded top levels and msg_exe_main.
#include "messaging.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <stdexcept>
#include <thread>

namespace {

// Checks what happens when a program reports an internal error: the unwinding to the nearest
// guard, the exit where there is none, and the status that msg_exe_main returns. broken_step is
// the common failing body, and g_after_report shows whether code ran on past the report. The last
// part measures the stack that a body gets after msg_set_stack_size.
bool g_after_report = false;

// Call it inside a guard only: with none on the calling thread, the report ends the process.
void broken_step()
{
    MSG_INTERNAL_ERROR::report("m_programmer != NULL", "ZPGM", "zpgm_cmd.cpp", 120);
    g_after_report = true;  // never reached
}

TEST(MsgInternalError, UnwindsToTheGuardAndIsCaptured)
{
    MSG_CAPTURE capture;
    // Cleared first, as the flag is global and the check below relies on it.
    g_after_report = false;
    EXPECT_FALSE(msg_run_guarded(broken_step));
    EXPECT_FALSE(g_after_report);
    std::vector<MSG_CAPTURED> seen = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "m_programmer != NULL");
    EXPECT_EQ(seen[0].module, "ZPGM");
    EXPECT_EQ(seen[0].file, "zpgm_cmd.cpp");
    EXPECT_EQ(seen[0].line, 120);
    // A guard must work normally after an earlier one has caught an unwinding.
    EXPECT_TRUE(msg_run_guarded([] {}));
}

TEST(MsgInternalError, ConsolePrintsConditionModuleFileAndLine)
{
    // No MSG_CAPTURE here, so the report reaches the console's error stream.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(msg_run_guarded(broken_step));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal Error: m_programmer != NULL\n"
              "Module: ZPGM, File: zpgm_cmd.cpp, Line: 120\n");
}

TEST(MsgInternalError, InnerGuardStopsTheUnwinding)
{
    MSG_CAPTURE capture;
    bool outer_went_on = false;
    // The inner guard has used up the exception, so the outer body completes and its guard returns
    // true.
    EXPECT_TRUE(msg_run_guarded([&] {
        EXPECT_FALSE(msg_run_guarded(broken_step));
        outer_went_on = true;
    }));
    EXPECT_TRUE(outer_went_on);
}

TEST(MsgInternalError, OtherExceptionsPassThrough)
{
    EXPECT_THROW(msg_run_guarded([] { throw std::runtime_error("not ours"); }),
                 std::runtime_error);
}

// The guard depth is kept per thread. A guard on the main thread would not cover the worker, whose
// report would then end the whole process.
TEST(MsgInternalError, WorkerThreadsGuardThemselves)
{
    MSG_CAPTURE capture;
    // Starts as true, so a false can come only from the worker.
    bool guarded_result = true;
    std::thread worker([&] { guarded_result = msg_run_guarded(broken_step); });
    worker.join();
    EXPECT_FALSE(guarded_result);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
}

// A window report that fails while it shows the first report.
struct FAILING_REPORT : MSG_REPORT
{
    int posts = 0;
    void post(const MSG_BASE&) override
    {
        ++posts;
        // Arrives while the first report is being delivered: it is not delivered again but throws
        // at once, and the exception leaves through this post.
        MSG_INTERNAL_ERROR::report("message box", "APP", "frame.cpp", 7);
    }
    int show(const MSG_BASE&, void*) override { return 1; }
    int ask(const MSG_YN&, void*) override { return MSG_ANSWER_NO; }
};

TEST(MsgInternalError, ReportFailingInsideItsTargetStillUnwindsOnce)
{
    FAILING_REPORT window;
    MSG_REPORT* before = msg_set_default_report(&window);
    EXPECT_FALSE(msg_run_guarded(broken_step));
    msg_set_default_report(before);
    // A second delivery would have raised this to 2.
    EXPECT_EQ(window.posts, 1);
}

TEST(MsgInternalErrorDeathTest, UnguardedReportEndsTheProcessWithStatus3)
{
    // Runs in a child process, as the report really exits; the pattern is matched against the
    // child's error output.
    EXPECT_EXIT(MSG_INTERNAL_ERROR::report("lost", "PGME", "pgme.cpp", 9),
                testing::ExitedWithCode(MSG_EXIT_INTERNAL_ERROR), "Internal Error: lost");
}

TEST(MsgExeMain, ReturnsTheBodyStatusOrThreeAfterAnInternalError)
{
    MSG_CAPTURE capture;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(msg_exe_main(1, argv, [](int argc, char** words) {
                  // 5 differs from the internal-error status and from the 1 of a wrong argument,
                  // so it must be the body's own result.
                  return argc == 1 && std::string(words[0]) == "prog" ? 5 : 1;
              }),
              5);
    EXPECT_EQ(msg_exe_main(1, argv, [](int, char**) {
                  broken_step();
                  return 0;
              }),
              MSG_EXIT_INTERNAL_ERROR);
    // A null body is reported from inside the guard, so it gives a status and not a crash.
    EXPECT_EQ(msg_exe_main(1, argv, nullptr), MSG_EXIT_INTERNAL_ERROR);
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"m_programmer != NULL", "body != NULL"}));
}

size_t current_stack_size()
{
    pthread_attr_t attributes;
    size_t size = 0;
    // A GNU extension that reads the running thread's real attributes; on failure the size stays
    // 0.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

// A global, because a lambda passed as a plain function pointer cannot capture a local variable.
size_t g_body_stack = 0;

TEST(MsgExeMain, StackSizeRunsTheBodyOnAStackOfThatSize)
{
    // 48 MiB is 768 times 64 KiB, so rounding up to that granule leaves it unchanged.
    const size_t wanted = 48u * 1024 * 1024;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    msg_set_stack_size(wanted);
    int status = msg_exe_main(1, argv, [](int, char**) {
        g_body_stack = current_stack_size();
        return 0;
    });
    // The size is kept for the process; 0 makes the next call run its body on the calling thread.
    msg_set_stack_size(0);
    EXPECT_EQ(status, 0);
    EXPECT_GE(g_body_stack, wanted);
    msg_exe_main(1, argv, [](int, char**) {
        g_body_stack = current_stack_size();
        return 0;
    });
    // Equal sizes fit a body that ran on this very thread.
    EXPECT_EQ(g_body_stack, current_stack_size());
}

}  // namespace
