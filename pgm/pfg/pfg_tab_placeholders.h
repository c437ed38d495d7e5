// Stand-in for the generator window's configuration-device page until that
// page is built: it has the interface the frame is wired to (constructor
// with the shared project and cache, set_pfg, refresh, the slots of the
// frame's wiring table) and shows only a label. It goes when the real page
// comes; the frame's wiring and its tests stay.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_tab_output_files.h"
#include "pfg_xml_classes.h"

#include <QWidget>

#include <memory>

class PFG_TAB_CONFIG_DEVICE : public QWidget
{
    Q_OBJECT
public:
    PFG_TAB_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                          QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void refresh();
    // Removes every flash device and the flash loader from the project.
    void reset();

public slots:
    // Records in the cache's first flag whether an output file type needs a
    // flash loader.
    void update_flash_loader();
    void update_device(const QString& device_name);

private:
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    class QLabel* m_label;
};
