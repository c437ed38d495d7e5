// libFuzzer target of the import dialog's readers: the input is imported as
// a user-defined device file and as a BSDL file through the dialog's OK, on
// real widgets offscreen; every device it defines is taken back from the
// index and the JTAG client afterwards, so each run starts alike.
#include "pgmwq_ieudd_dlg.h"
#include "pgmwq_user_device_ids.h"

#include "progdata.h"
#include "zentrel_fuzz.h"

#include <appframe.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <cstdlib>
#include <string>

// What Qt's offscreen platform and the font library keep until exit, as
// in the tree's GUI tests.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The JTAG client keeps the user's devices in the user's folder: the run's own.
    const std::string folder = QDir::tempPath().toStdString() + "/prog_gui_ieudd_fuzz";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    static QApplication application(*argc, *argv);
    zui_set_test_mode(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* ending : {".zud", ".bsd"})
    {
        const std::string path = zentrel_fuzz::input_file(data, size, ending);
        zentrel_fuzz::guarded([&] {
            PGMWQ_IEUDD_DLG dialog(nullptr, false);
            dialog.m_file_name_edit->setText(QString::fromLocal8Bit(path.c_str()));
            dialog.accept();
        });
        for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_user_device_list())
            if (device->get_jtag_info())
                pgmwq_change_user_device_ids(device->get_name(), *device->get_jtag_info(), false);
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    return 0;
}
