// The hardware setup dialog as other tool windows reach it, by name at run
// time (thr_drl_load of "prog_gui.dll", then thr_drl_find_function), and the
// test hook that chooses in it and closes it.
#pragma once

#include <QString>

#include <string>

// Runs the dialog with the caller's hardware id; after Close writes the
// chosen id back (0xFFFFFFFF for "No Hardware"). True when it was closed.
extern "C" bool pgmwq_export_hardware_dlg(unsigned* hardware_id);
// The same, starting from no hardware; after Close the chosen hardware's
// printed name (empty for none).
extern "C" bool pgmwq_export_hardware_dlg_get_hw_name(std::string* hw_name);
// In the dialog an export is running: chooses the table item of that text
// (or none for "No Hardware") and closes the dialog. False when no export
// runs the dialog.
extern "C" bool pgmwq_select_hardware_and_close(QString name);

using PGMWQ_EXPORT_HARDWARE_DLG = bool (*)(unsigned*);
using PGMWQ_EXPORT_HARDWARE_DLG_GET_HW_NAME = bool (*)(std::string*);
using PGMWQ_SELECT_HARDWARE_AND_CLOSE = bool (*)(QString);
