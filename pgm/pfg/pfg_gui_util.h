// Paths of the generator window against the directory of the suite's
// current project (the application's project UI manager; empty when no
// project is open): relative in saved files, absolute in the window.
#pragma once

#include "filepaths.h"

class PGM_COMMON_XML_PFG_PFG;
class QWidget;

class PFG_GUI_UTIL
{
public:
    PFG_GUI_UTIL() = delete;

    // The suite's current project directory, empty when none is open.
    static std::string get_project_directory();
    // The path relative to the project directory; unchanged without one.
    static FIO_PATH format_path(const FIO_PATH& path);
    // The path made absolute against the project directory; unchanged
    // without one.
    static FIO_PATH make_path_absolute(const FIO_PATH& path);
    // Every path the project holds (output directories, bitstream files and
    // their key and helper files, raw files, flash-device memory files),
    // in full form after make_path_absolute, or after format_path.
    static void make_paths_absolute(PGM_COMMON_XML_PFG_PFG* project);
    static void make_paths_relative(PGM_COMMON_XML_PFG_PFG* project);
    // The line edits of the widget (itself, or those within it) that have no
    // rule of their own take only text a project can hold: no control
    // character can be typed or pasted into them.
    static void accept_storable_text_only(QWidget* widget);
};
