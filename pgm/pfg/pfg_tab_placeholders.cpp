/*
 * Shows the device name in a label and keeps the project's flash devices, flash loaders and the
 * loader flag in the shared cache up to date. The label is filled from the cache by refresh or
 * directly by update_device, while reset and update_flash_loader work on the project and the cache
 * without touching it.
 */
#include "pfg_tab_placeholders.h"

#include "pfg_db.h"
#include "pfg_file_assistant.h"
#include "pfg_tree_input_files.h"

#include "appframe.h"
#include "widgets.h"

#include <QLabel>
#include <QVBoxLayout>

PFG_TAB_CONFIG_DEVICE::PFG_TAB_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                             std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent,
                                             Qt::WindowFlags flags)
    : QWidget(parent, flags), m_pfg(std::move(pfg)), m_cache(std::move(cache)), m_label(new QLabel(this))
{
    (new QVBoxLayout(this))->addWidget(m_label);
}

void PFG_TAB_CONFIG_DEVICE::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    // The label keeps its text until refresh or update_device runs.
    m_pfg = std::move(pfg);
}

void PFG_TAB_CONFIG_DEVICE::refresh()
{
    m_label->setText(QString::fromLocal8Bit(m_cache->device_name.c_str()));
}

void PFG_TAB_CONFIG_DEVICE::reset()
{
    for (const std::string& id : PFG_FILE_ASSISTANT::get_flash_device_ids(m_pfg.get()))
        PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, id}});
    // The loader's value is copied into a std::string for the call, so the parameter list does not
    // depend on the element being removed.
    for (PGM_COMMON_XML_PFG_FLASH_LOADER* loader : PFG_FILE_ASSISTANT::get_flash_loader_elements(m_pfg.get()))
        PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_FLASH_LOADER,
                                   {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, std::string(loader->value)}});
}

void PFG_TAB_CONFIG_DEVICE::update_flash_loader()
{
    zui_run_guarded([&] {
        bool needs_loader = false;
        // One output type with a configuration device family is enough; with no output types the
        // flag becomes false.
        for (PFG_FILE_TYPE type : PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()))
            needs_loader = needs_loader || !PFG_DB::get_config_device_family(type).empty();
        m_cache->flags[0] = needs_loader;
    });
}

void PFG_TAB_CONFIG_DEVICE::update_device(const QString& device_name)
{
    zui_run_guarded([&] {
        // Devices of other families leave the label as it is, and an unchanged name is not set
        // again.
        if (m_cache->family == DEV_FAMILY_QUENBY && m_label->text() != device_name)
            m_label->setText(device_name);
    });
}
