// The device selection dialog as other tool windows reach it, by name at run
// time (thr_drl_load of "prog_gui.dll", then thr_drl_find_function), and the
// test hook that chooses in it and presses OK.
#pragma once

#include <QString>

class PGM_DEVICE;

// Runs the dialog in single choice, with device_name preselected when not
// empty; trait_families lists the families of trait 20, else families 41,
// 44, 63 and 67. On acceptance *device is the chosen record (the device
// index's). The result, also stored through ok: accepted.
extern "C" bool pgmwq_export_device_dlg(const QString& device_name, const PGM_DEVICE** device, bool trait_families,
                                        bool* ok);
// In the dialog the export is running: chooses the device row of that text
// under the family row of that text and presses OK when it is enabled. False
// (also through ok) when no export runs the dialog, or the family or the
// device is not listed (then nothing is chosen and OK is not pressed).
extern "C" bool pgmwq_select_device_and_close(const QString& family, const QString& device, bool* ok);

using PGMWQ_EXPORT_DEVICE_DLG = bool (*)(const QString&, const PGM_DEVICE**, bool, bool*);
using PGMWQ_SELECT_DEVICE_AND_CLOSE = bool (*)(const QString&, const QString&, bool*);
