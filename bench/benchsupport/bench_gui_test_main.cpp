// The main of the window benchmarks that need the framework's application in
// its test mode (not the plain one of bench_gui_main), with settings and
// board state in folders of the run's own.
#include "zui_gui_test.h"
#include "zui_gui_test_app.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir settings;
    QTemporaryDir board_state;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    setenv("ZENTREL_SIM_STATE", board_state.path().toLocal8Bit().constData(), 1);
    benchmark::Initialize(&argc, argv);
    char** qt_argv = VFCQ_APP::copy_argv_for_qt(argc, argv);
    ZUI_APP app(argc, qt_argv);
    if (!vfcq_gui_test_init(app, argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
