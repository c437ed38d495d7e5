// The old Auto Detect's way of bringing the user's rows back: no chain
// description file, but a snapshot of the rows taken before the scan. The
// devices come back with their names and flashes, the files through the
// tree's normal file change (with every check a new file gets), then the
// ticks of every row.
#include "pgmwq_frame_wnd.h"

#include "pgm_device.h"
#include "pgme_y1_device_check.h"
#include "pgmwq_chain_snapshot.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_manager.h"

namespace {

// The boxes a restored flash starts with (Program, Verify, Blank-Check,
// Erase), as auto-detect gives a flash it finds.
constexpr uint32_t k_flash_mask = 0x8E;

// The row below the device row that shows the element's child number.
QModelIndex child_row(const PGMWQ_DEVICE_TREE_MODEL* model, const QModelIndex& parent, unsigned number)
{
    for (int r = 0; r < model->rowCount(parent); ++r)
    {
        const QModelIndex row = model->index(r, 0, parent);
        if (model->get_child_user_data(row) == number)
            return row;
    }
    return QModelIndex();
}

}  // namespace

bool PGMWQ_FRAME_WND::restore_chain(const PGMWQ_CHAIN_SNAPSHOT& snapshot)
{
    m_device_tree->delete_all_items(true);
    for (const PGMWQ_CHAIN_SNAPSHOT::ROW& row : snapshot.rows)
    {
        // The records are looked up again: the scan that matched them holds
        // every one, unknown devices included.
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(row.device);
        if (!device || !m_device_tree->add_item(device, 0, &row.name, nullptr))
        {
            standalone_auto_detect(true, nullptr, false);
            return false;
        }
    }
    std::vector<PGM_CHAIN_ELEMENT*> chain = m_device_tree_model->get_device_chain();
    for (size_t k = 0; k < chain.size(); ++k)
        restore_flashes(chain[k], snapshot.rows[k].flashes);
    m_device_tree->show_all_children();
    if (VJI_HARDWARE* hardware = m_manager->get_vji_hardware())
        pgme_check_for_y1_device(hardware->chain_id, &chain);
    pgmwq_manager_set_device_chain(m_manager, m_device_tree_model->get_device_chain());
    m_device_tree->update_all_rows();
    restore_files(snapshot);
    restore_masks(snapshot);
    return true;
}

void PGMWQ_FRAME_WND::restore_flashes(PGM_CHAIN_ELEMENT* element, const PGMWQ_FLASH_MARKS& flashes)
{
    if (flashes.names.empty())
        return;
    if (flashes.serial)
    {
        element->has_sfl_child = true;
        element->setup_child_device(flashes.names.front(), k_flash_mask, true);
    }
    else if (flashes.parallel)
    {
        if (flashes.names.size() > 1)
            element->setup_cfi_child_devices(flashes.names, k_flash_mask, unsigned(flashes.names.size()));
        else
            element->setup_cfi_child_device(flashes.names.front(), k_flash_mask, false);
        element->has_pfl_child = true;
    }
}

void PGMWQ_FRAME_WND::restore_files(const PGMWQ_CHAIN_SNAPSHOT& snapshot)
{
    for (size_t k = 0; k < snapshot.rows.size(); ++k)
    {
        const PGMWQ_CHAIN_SNAPSHOT::ROW& row = snapshot.rows[k];
        if (!row.file.empty())
            m_device_tree->change_file_confirm(QString::fromLocal8Bit(row.file.c_str()),
                                               m_device_tree_model->index(int(k), 0));
        for (const PGMWQ_CHAIN_SNAPSHOT::CHILD& child : row.children)
        {
            if (child.file.empty())
                continue;
            // Fetched for each file: a new file may have made the rows again.
            const QModelIndex flash = child_row(m_device_tree_model, m_device_tree_model->index(int(k), 0), child.number);
            if (flash.isValid())
                m_device_tree->change_file_confirm(QString::fromLocal8Bit(child.file.c_str()), flash);
        }
    }
    pgmwq_manager_set_device_chain(m_manager, m_device_tree_model->get_device_chain());
    m_device_tree->update_all_rows();
}

void PGMWQ_FRAME_WND::restore_masks(const PGMWQ_CHAIN_SNAPSHOT& snapshot)
{
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_device_tree_model->get_device_chain();
    for (size_t k = 0; k < chain.size() && k < snapshot.rows.size(); ++k)
    {
        PGM_CHAIN_ELEMENT* element = chain[k];
        element->set_operation_mask(snapshot.rows[k].mask);
        const unsigned children = element->get_n_children(PGM_POF_BLOCK_FLASH);
        for (const PGMWQ_CHAIN_SNAPSHOT::CHILD& child : snapshot.rows[k].children)
            if (child.number < children)
                element->set_child_operation_mask(child.mask, child.number);
    }
    pgmwq_manager_set_device_chain(m_manager, chain);
    m_device_tree->check_for_update();
    m_device_tree->update_all_rows();
}
