// What the tests that run the window programs as child processes share: the
// windows drawn off screen, the test's folder as the home, and the leaks that
// Qt's offscreen plug-in and the font library keep until unload left out of
// the sanitizer's report.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline void zentrel_use_offscreen_windows(const std::filesystem::path& folder)
{
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
    ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
}
