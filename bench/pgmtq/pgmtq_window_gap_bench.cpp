// The chain test window's thread during a session-log playback: the real
// frame, opened offscreen through the frame manager, plays the same 15 MB
// file as pgmtq_playback_bench into the simulated "sample" board, and a
// 1 ms timer on the window's thread stamps every event it is answered;
// gap_ms is the longest time between two answers from the start of the
// playback to the window given back (goal: within 50 ms throughout).
#include "bench_temp_folder.h"
#include "bench_sim_board.h"
#include "guisettings.h"
#include "pgmtq_bench_session_log.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_session_log.h"
#include "zui_gui_test.h"
#include "zui_gui_test_app.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr double k_goal_ms = 50;

// The framework's application in its test mode (answers for dialogs, the
// test window class), with settings of its own and the offscreen platform;
// never destroyed, as it would go after the board's cables at exit.
void prepare_application()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const BENCH_TEMP_FOLDER settings("pgmtq-gap");  // removed at exit
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.folder().string()));
    static int argc = 1;
    static char name[] = "pgmtq_window_gap_bench";
    static char* argv[] = {name, nullptr};
    static ZUI_APP* application = new ZUI_APP(argc, argv);
    vfcq_gui_test_init(*application, argc, argv);
    zui_set_test_mode(true);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(1u));
}

// The longest gap between two timer events of the window's thread while the
// frame plays the file; negative when the playback did not succeed.
double longest_gap_ms(PGMTQ_FRAME_WND* frame, const std::string& path)
{
    using CLOCK = std::chrono::steady_clock;
    CLOCK::time_point last = CLOCK::now();
    double longest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const CLOCK::time_point now = CLOCK::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    timer.start();
    const int mark = frame->get_session_log()->count();
    frame->execute_session_log(FIO_PATH(path));
    while (frame->is_playing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The answer that follows the window given back closes the last gap.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timer.stop();
    PGMTQ_SESSION_LOG* log = frame->get_session_log();
    for (int row = mark; row < log->count(); ++row)
        if (log->item(row)->text().startsWith("Info: Success to execute file: "))
            return longest;
    return -1;
}

void BM_WindowThreadDuringPlayback(benchmark::State& state)
{
    BENCH_SIM_BOARD board("pgmtq_gap", "sample");
    const std::string path = board.path("bench.svf");
    pgmtq_bench_write_session_log(path);
    prepare_application();
    auto* frame = qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
    if (frame == nullptr)
    {
        state.SkipWithError("the chain test window did not open");
        return;
    }
    frame->get_tab_widget()->setCurrentIndex(1);
    double worst = 0;
    for (auto _ : state)
    {
        const double gap = longest_gap_ms(frame, path);
        if (gap < 0)
        {
            state.SkipWithError("the playback did not succeed");
            break;
        }
        worst = std::max(worst, gap);
    }
    zui_test_reset();
    state.counters["gap_ms"] = worst;
    state.counters["goal_ms"] = k_goal_ms;
    std::printf("longest gap between answered events of the window's thread: %.1f ms (goal: under %.0f ms): %s\n",
                worst, k_goal_ms, worst < k_goal_ms ? "met" : "missed");
}
BENCHMARK(BM_WindowThreadDuringPlayback)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
