// The window's document: the framework's save and open hooks over the
// manager's chain description files.
#include "pgmwq_frame_wnd.h"

#include "pgmwq_device_tree.h"
#include "pgmwq_manager.h"
#include "widgets.h"

bool PGMWQ_FRAME_WND::save_file(const QString& path)
{
    // No name is no file: the chain would land in a hidden ".cdf" here.
    if (path.isEmpty())
        return save_document();
    VFCQ_WAIT_CURSOR wait;
    bool ok = false;
    zui_run_guarded([&] {
        ok = m_manager->save_cdf_file(FIO_PATH(path.toLocal8Bit().toStdString()), false);
        if (ok)
            ZUI_FRAME_WND::save_file(path);
    });
    return ok;
}

bool PGMWQ_FRAME_WND::open_file(const QString& path)
{
    bool ok = false;
    zui_run_guarded([&] {
        if (!m_manager->open_cdf_file(path, false))
            return;
        // The document is a chain description, also when a programming
        // file was opened.
        FIO_PATH document(path.toLocal8Bit().toStdString());
        document.extension(FIO_EXTENSION_TYPE(83));
        ZUI_FRAME_WND::open_file(QString::fromLocal8Bit(document.fullpath().c_str()));
        m_device_tree->update(QModelIndex());
        for (PGM_CHAIN_ELEMENT* element : m_manager->m_device_chain)
            if (element && element->modified != 0)
            {
                set_window_modified();
                element->modified = 0;
            }
        ok = true;
    });
    return ok;
}
