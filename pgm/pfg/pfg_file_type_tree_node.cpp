#include "pfg_file_type_tree_node.h"

#include "pfg_gui_internal_error.h"

#include <algorithm>

namespace
{
const char* const SOURCE = "pfg_file_type_tree_node";
}

PFG_FILE_TYPE_TREE_NODE::PFG_FILE_TYPE_TREE_NODE(PFG_FILE_TYPE file_type) : m_file_type(file_type) {}

PFG_FILE_TYPE_TREE_NODE::~PFG_FILE_TYPE_TREE_NODE()
{
    for (PFG_FILE_TYPE_TREE_NODE* child : m_children)
        delete child;
}

int PFG_FILE_TYPE_TREE_NODE::get_index() const
{
    if (!m_parent)
        return 0;
    const std::vector<PFG_FILE_TYPE_TREE_NODE*>& siblings = m_parent->m_children;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end())
        PFG_GUI_INTERNAL_ERROR(SOURCE, "it != siblings.end()");
    return int(it - siblings.begin());
}

PFG_FILE_TYPE_TREE_NODE* PFG_FILE_TYPE_TREE_NODE::get_child(int row) const
{
    return row < 0 || row >= int(m_children.size()) ? nullptr : m_children[row];
}

PFG_FILE_TYPE_TREE_NODE* PFG_FILE_TYPE_TREE_NODE::get_child(PFG_FILE_TYPE file_type) const
{
    for (PFG_FILE_TYPE_TREE_NODE* child : m_children)
        if (child->m_file_type == file_type)
            return child;
    return nullptr;
}

void PFG_FILE_TYPE_TREE_NODE::add_child(PFG_FILE_TYPE_TREE_NODE* child)
{
    child->m_parent = this;
    m_children.push_back(child);
}

std::vector<PFG_FILE_TYPE_TREE_NODE*> PFG_FILE_TYPE_TREE_NODE::search(PFG_FILE_TYPE file_type)
{
    std::vector<PFG_FILE_TYPE_TREE_NODE*> found;
    for (PFG_FILE_TYPE_TREE_NODE* child : m_children)
    {
        if (!child)
            PFG_GUI_INTERNAL_ERROR(SOURCE, "child != nullptr");
        const std::vector<PFG_FILE_TYPE_TREE_NODE*> below = child->search(file_type);
        found.insert(found.end(), below.begin(), below.end());
    }
    if (m_file_type == file_type)
        found.push_back(this);
    return found;
}
