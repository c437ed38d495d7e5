// Rows for chain elements: elements made for device records and a chain
// appended as rows.
#include "pgmwq_device_tree.h"

#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_standard_item.h"

namespace {

constexpr const char* k_source = "pgmwq_device_tree";

}  // namespace

bool PGMWQ_DEVICE_TREE::lookup_device(PGM_CHAIN_ELEMENT* element) const
{
    if (!m_manager || !m_manager->m_programmer)
        return false;
    return PGME_PROGRAMMER::lookup_device(element, PGM_CHAIN_ELEMENT::get_bitstream_mode(mode()),
                                          PGME_LOOKUP_FITTING_FILE);
}

PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::create_chain_element(const PGM_DEVICE* device, unsigned mask,
                                                           PGM_CHAIN_ELEMENT* element, const std::string&)
{
    if (!m_manager)
        PGMWQ_INTERNAL_ERROR("no manager", k_source);
    // The legal bits are the device's; the element takes the caller's mask.
    unsigned legal = 0;
    if (!device || !PGME_PROGRAMMER::device_is_legal(mode(), device, &legal, std::string(), true, false))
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
    // The name the row shows (a scanned "A/B", a chosen candidate).
    if (name)
        made->set_device_name(*name);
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
    hand_chain_to_manager();
}

void PGMWQ_DEVICE_TREE::set_device_chain(std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    delete_all_items(true);
    add_device_chain(chain);
}

void PGMWQ_DEVICE_TREE::hand_chain_to_manager()
{
    pgmwq_manager_set_device_chain(m_manager, m_model->get_device_chain());
}

void PGMWQ_DEVICE_TREE::delete_children(const QModelIndex& parent)
{
    if (!parent.isValid())
        PGMWQ_INTERNAL_ERROR("parent_index.isValid()", k_source);
    m_row_rebuild = true;
    while (m_model->rowCount(parent) > 0)
        m_model->removeRow(0, parent);
    m_row_rebuild = false;
}

void PGMWQ_DEVICE_TREE::delete_all_items(bool delete_elements)
{
    // The rows go with their elements: nothing refreshes a row on the way.
    clearSelection();
    m_row_rebuild = true;
    m_model->remove_all_items(delete_elements);
    m_row_rebuild = false;
    m_model->update_selection(selectedIndexes());
}

void PGMWQ_DEVICE_TREE::delete_empty_items()
{
    clearSelection();
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        if (!m_model->get_element(m_model->index(row, 0)))
            m_model->removeRow(row);
}

void PGMWQ_DEVICE_TREE::clear_element_in_item(PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("element", k_source);
    const QModelIndex index = m_model->get_index_from_element(element);
    if (!index.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    static_cast<PGMWQ_STANDARD_ITEM*>(m_model->itemFromIndex(index))->set_element(nullptr);
}

void PGMWQ_DEVICE_TREE::delete_selected_items()
{
    const QList<QModelIndex> parents = m_model->selected_parent_indexes();
    if (parents.isEmpty())
        return;
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : parents)
    {
        if (m_model->get_level(index) != 0)
            PGMWQ_INTERNAL_ERROR("Selected parent must have 0 level", k_source);
        rows << QPersistentModelIndex(index);
    }
    clearSelection();
    m_row_rebuild = true;
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        delete m_model->get_element(rows[i]);
        m_model->removeRow(rows[i].row());
    }
    m_row_rebuild = false;
    m_model->update_selection(selectedIndexes());
    reset_sort_order();
    refresh_column_flags();
    update(QModelIndex());
    hand_chain_to_manager();
}

void PGMWQ_DEVICE_TREE::shift_selected_items(int offset)
{
    const QList<QModelIndex> parents = m_model->selected_parent_indexes();
    if (parents.isEmpty())
        return;
    if (offset < 0 && m_model->get_tree_abs_position(parents.first()) == 0)
        PGMWQ_INTERNAL_ERROR("get_position(index) != 0", k_source);
    if (offset > 0 && parents.last().row() == m_model->rowCount() - 1)
        PGMWQ_INTERNAL_ERROR("index.row() != this->get_total_element() - 1", k_source);
    QList<int> moved;
    for (const QModelIndex& index : parents)
        moved << index.row();
    m_row_rebuild = true;
    clearSelection();
    // Up first to last, down last to first, so no moved row passes another.
    for (int i = 0; i < moved.size(); ++i)
    {
        const int row = offset < 0 ? moved[i] : moved[moved.size() - 1 - i];
        if (offset < 0)
            m_model->shift_up_parent_index(m_model->index(row, 0));
        else
            m_model->shift_down_parent_index(m_model->index(row, 0));
    }
    m_row_rebuild = false;
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
    select_rows_with_children(moved, offset);
}

void PGMWQ_DEVICE_TREE::shift_up_selected_items()
{
    shift_selected_items(-1);
}

void PGMWQ_DEVICE_TREE::shift_down_selected_items()
{
    shift_selected_items(1);
}

void PGMWQ_DEVICE_TREE::select_rows_with_children(const QList<int>& rows, int offset)
{
    QItemSelection selection;
    for (int row : rows)
    {
        const QModelIndex parent = m_model->index(row + offset, 0);
        selection.select(parent, parent);
        for (QModelIndex child = m_model->get_next(parent); child.isValid() && m_model->get_top_parent(child) == parent;
             child = m_model->get_next(child))
            selection.select(child, child);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PGMWQ_DEVICE_TREE::insert_item(PGM_CHAIN_ELEMENT* new_element, PGM_CHAIN_ELEMENT* selected_element)
{
    if (!new_element)
        PGMWQ_INTERNAL_ERROR("new_element", k_source);
    if (!selected_element)
        PGMWQ_INTERNAL_ERROR("selected_element", k_source);
    const QModelIndex before = m_model->get_index_from_element(selected_element);
    if (!before.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    const QModelIndex row = m_model->add_parent_row(before);
    m_model->set_element(row, new_element);
    show_children(row, new_element);
}

void PGMWQ_DEVICE_TREE::refresh_device_chain(std::vector<PGM_CHAIN_ELEMENT*> chain)
{
    delete_empty_items();
    std::vector<PGM_CHAIN_ELEMENT*> current = m_model->get_device_chain();
    size_t cursor = 0;
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        if (!element)
            continue;
        if (cursor < current.size() && current[cursor] == element)
            ++cursor;
        else if (cursor < current.size())
            insert_item(element, current[cursor]);
        // Past the last row (or into an empty tree) the element is appended.
        else
            add_element_row(element);
    }
    reset_sort_order();
    update(QModelIndex());
    hand_chain_to_manager();
}

void PGMWQ_DEVICE_TREE::sort_by_element_position()
{
    // Rows a run emptied hold nothing to place.
    delete_empty_items();
    for (int row = 0; row < m_model->rowCount(); ++row)
        delete_children(m_model->index(row, 0));
    std::vector<PGM_CHAIN_ELEMENT*> chain = m_model->get_device_chain();
    const size_t n = chain.size();
    delete_all_items(false);
    // Elements by position; one whose position repeats or lies past the end
    // follows the placed ones in chain order, so no device leaves the chain.
    std::vector<PGM_CHAIN_ELEMENT*> placed(n, nullptr);
    std::vector<PGM_CHAIN_ELEMENT*> unplaced;
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        if (!element)
            continue;
        const uint32_t position = element->get_position();
        if (position < n && !placed[position])
            placed[position] = element;
        else
            unplaced.push_back(element);
    }
    for (PGM_CHAIN_ELEMENT* element : placed)
        if (element)
            m_model->set_element(m_model->add_parent_row(QModelIndex()), element);
    for (PGM_CHAIN_ELEMENT* element : unplaced)
        m_model->set_element(m_model->add_parent_row(QModelIndex()), element);
    show_all_children();
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
}
