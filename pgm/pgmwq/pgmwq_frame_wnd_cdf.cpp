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
        std::string written;
        ok = m_manager->save_cdf_file(FIO_PATH(path.toLocal8Bit().toStdString()), false, &written);
        if (ok)
            ZUI_FRAME_WND::save_file(QString::fromLocal8Bit(written.c_str()));
    });
    return ok;
}

// The document's own type first, then every file: Open also takes the
// programming files a chain is made from.
QString PGMWQ_FRAME_WND::get_filters() const
{
    return QString::fromStdString(fio_get_extension_type_filter(FIO_EXTENSION_TYPE(83), true)) +
           QStringLiteral(";;") + ZUI_FRAME_WND::get_filters();
}

std::string PGMWQ_FRAME_WND::take_save_failure()
{
    const std::string refusal = m_manager->take_save_refusal();
    return refusal.empty() ? "the chain description was not saved" : refusal;
}

bool PGMWQ_FRAME_WND::open_file(const QString& path)
{
    bool ok = false;
    zui_run_guarded([&] {
        if (!m_manager->open_cdf_file(path, false))
            return;
        // The document is a chain description. A chain made from a
        // programming file has none yet: it stays untitled, so Save asks
        // for a name instead of writing over a .cdf of the user's that
        // happens to share the programming file's name.
        const FIO_PATH opened(path.toLocal8Bit().toStdString());
        const bool chain_file =
            QString::fromStdString("." + opened.extension())
                .compare(QString::fromStdString(fio_get_extension_string(FIO_EXTENSION_TYPE(83))), Qt::CaseInsensitive) == 0;
        ZUI_FRAME_WND::open_file(chain_file ? QString::fromLocal8Bit(opened.fullpath().c_str()) : QString());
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
