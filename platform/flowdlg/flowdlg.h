// The flash programming-flow dialog of the windows (module "flowdlg_gui"):
// a modal dialog that chooses a device family, a configuration scheme and a
// flash device. Callers load the module at run time and call its C export
// gfpq_dyn_dlg with a GFPQ_CONFIG_DEVICE record, which the dialog edits in
// place: accepted, the fields are valid and the scheme is one the caller's
// mode table maps; cancelled, the record stays as it was.
#pragma once

#include "pgm_device.h"
#include "pgm_programming_data.h"

#include <map>
#include <string>
#include <vector>

class QWidget;

struct GFPQ_CONFIG_DEVICE
{
    DEV_FAMILY_ENUM family = DEV_FAMILY_INVALID;
    PGMIO_CONFIG_SCHEME config_mode = PGMIO_ILLEGAL_SCHEME;
    std::string device_name;
    // The families to offer and the schemes of each; empty: the serial
    // configuration devices of the device index under their schemes.
    std::map<DEV_FAMILY_ENUM, std::vector<PGMIO_CONFIG_SCHEME>> supported_families;
};

// The export's type: the parent window, the record and three flags (show
// the family box, the scheme box, the device box). True when accepted.
typedef bool (*GFPQ_DYN_DLG)(QWidget* parent, GFPQ_CONFIG_DEVICE* config_device, bool show_family,
                             bool show_mode, bool show_device);

// Test hook: what the module's last gfpq_dyn_dlg call was given, taken
// before its dialog ran (the caller's record and its three flags); null
// before the first call. The dialog itself runs as always: a test answers
// it through the window framework's test mode.
struct GFPQ_DYN_DLG_CALL
{
    QWidget* parent = nullptr;
    GFPQ_CONFIG_DEVICE given;
    bool show_family = false;
    bool show_mode = false;
    bool show_device = false;
};
const GFPQ_DYN_DLG_CALL* gfpq_test_last_call();
void gfpq_test_forget_calls();
