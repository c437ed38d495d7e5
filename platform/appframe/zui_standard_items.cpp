// The standard items of the framework's menus, in the order that the
// windows count them by (from 1). A text ending in ">" is a submenu.
#include "appframe.h"

namespace {

const char* const k_titles[ZUI_MENU_COUNT] = {"&File", "&Edit", "&View", "Pro&ject", "&Assignments",
                                              "&Processing", "&Tools", "&Help"};

const std::vector<const char*> k_items[ZUI_MENU_COUNT] = {
    // 1 File: 2 Open, 8 Save, 9 Save As; 12 and 22 submenus.
    {"&New...", "&Open...", "&Close", "New Project Wizard...", "Open Project...", "Save Project",
     "Close Project", "&Save", "Save &As...", "Save All", "File Properties...", "Create / Update>",
     "Export...", "Convert Programming Files...", "Page Setup...", "Print Preview", "&Print...",
     "Archive...", "Restore Archived Project...", "Recent Files...", "Recent Projects...", "Recent>",
     "E&xit"},
    // 2 Edit: 7 Delete, 8 Select All, 9 Properties (with its icon).
    {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "&Find...", "&Delete", "Select &All", "Properties"},
    // 3 View: 5 the Tcl console.
    {"&Full Screen", "Toolbars...", "Project Navigator", "Tasks", "Tcl Console", "Properties Window",
     "Status Bar", "&Messages", "Node Finder", "Refresh"},
    // 4 Project
    {"Add/Remove Files in Project...", "Revisions...", "Copy Project...", "Archive Project..."},
    // 5 Assignments
    {"&Device...", "&Settings...", "Pin Planner", "Assignment Editor"},
    // 6 Processing
    {"Start Compilation", "Stop Processing", "Compilation Report", "Start"},
    // 7 Tools: 40 and 41 (the programmer and the chain test, the tools of this
    // family) and 50 to 52 are the ones the tool windows keep.
    {"Run Simulation>", "Design Explorer", "Timing Analysis", "Advisors>", "Floor Planner",
     "Partition Planner", "Netlist Views>", "Probe Pins...", "Logic Analysis",
     "Logic Analysis Interface", "Sources and Probes", "Embedded Analyzer",
     "Memory Content Editor", "Power Analysis", "Noise Analysis", "Pin Advice", "Resource Advice",
     "Incremental Advice", "Timing Advice", "Area Advice", "Power Advice", "Compilation Advice",
     "Function Wizard", "IP Catalog", "System Integration", "System Integration (Classic)",
     "Soft CPU Build Tools", "Board Update", "Transceiver Tools", "Memory Interface Tools",
     "System Debugging>", "Bus Analysis", "Debug Console", "Trace Viewer", "License Setup...",
     "Install Devices...", "Update Device Database...", "Reporting>", "Export Tools", "Programmer",
     "Chain Test", "Fault Injection", "Pin State Editor", "Programming File Converter",
     "Programming File Generator", "Diagnostics", "Help Viewer", "Customize...", "Options...",
     "Tcl Scripts...", "Run Script...", "Customize Toolbars..."},
    // 8 last: the help menu.
    {"&Help Topics", "&What's New", "&About"},
};

}  // namespace

const char* zui_get_menu_title(int menu)
{
    return menu >= 1 && menu <= ZUI_MENU_COUNT ? k_titles[menu - 1] : nullptr;
}

const std::vector<const char*>& zui_get_standard_items(int menu)
{
    static const std::vector<const char*> none;
    return menu >= 1 && menu <= ZUI_MENU_COUNT ? k_items[menu - 1] : none;
}
