// Rows for chain elements: elements made for device records and a chain
// appended as rows.
#include "pgmwq_device_tree.h"

#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"

namespace {

constexpr const char* k_source = "pgmwq_device_tree";

}  // namespace

bool PGMWQ_DEVICE_TREE::lookup_device(PGM_CHAIN_ELEMENT* element) const
{
    if (!m_manager || !m_manager->m_programmer)
        return false;
    return PGME_PROGRAMMER::lookup_device(element, PGM_CHAIN_ELEMENT::get_bitstream_mode(mode()), true, true, true);
}

PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::create_chain_element(const PGM_DEVICE* device, unsigned mask,
                                                           PGM_CHAIN_ELEMENT* element, const std::string&)
{
    if (!m_manager)
        PGMWQ_INTERNAL_ERROR("no manager", k_source);
    if (!device || !PGME_PROGRAMMER::device_is_legal(mode(), device, &mask, std::string(), true, false))
        return nullptr;
    if (!element)
    {
        auto* made = new PGM_CHAIN_ELEMENT(device);
        made->set_operation_mask(mask);
        if (!lookup_device(made))
        {
            delete made;
            return nullptr;
        }
        return made;
    }
    element->set_operation_mask(mask);
    if (element->get_device() == device)
    {
        if ((mask & PGM_OP_EXAMINE) != 0)
        {
            element->set_operation_mask(mask & ~PGM_OP_EXAMINE);
            element->set_filename(std::string());
        }
        return element;
    }
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        element->set_child_filename(i, std::string());
    element->set_bitfield(nullptr);
    element->set_filename(std::string());
    element->set_device(device);
    lookup_device(element);
    element->has_sfl_child = false;
    element->has_pfl_child = false;
    return element;
}

bool PGMWQ_DEVICE_TREE::add_item(const PGM_DEVICE* device, unsigned mask, const std::string* name,
                                 PGM_CHAIN_ELEMENT* element)
{
    PGM_CHAIN_ELEMENT* made = create_chain_element(device, mask, element, std::string());
    if (!made)
        return false;
    if (name)
        made->set_user_display_name(*name);
    if (add_element_row(made))
        return true;
    if (made != element)
        delete made;
    return false;
}

bool PGMWQ_DEVICE_TREE::add_element_row(PGM_CHAIN_ELEMENT* element)
{
    const QModelIndex row = m_model->add_parent_row(m_model->get_top_parent(m_model->get_top_selected_index()));
    if (!row.isValid())
        return false;
    element->set_volatile_key(m_volatile_key);
    element->set_key_storage(PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum(m_key_storage));
    m_model->set_element(row, element);
    reset_sort_order();
    update_row(row);
    show_children(row, element);
    return true;
}

void PGMWQ_DEVICE_TREE::add_device_chain(std::vector<PGM_CHAIN_ELEMENT*>& elements)
{
    // The elements come read (a chain description file, a scan): each
    // keeps its device, file, data and masks on its row.
    for (PGM_CHAIN_ELEMENT*& element : elements)
    {
        if (element && !add_element_row(element))
        {
            delete element;
            element = nullptr;
        }
    }
    refresh_column_flags();
    update(QModelIndex());
    pgmwq_manager_set_device_chain(m_manager, m_model->get_device_chain());
}
