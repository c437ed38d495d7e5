// One row of the output-file tree: an output file type, whether it can be
// checked now, its check state (checked or not, never partly) and the rows
// beneath it, which it owns.
#pragma once

#include "pfg_db_types.h"

#include <Qt>

#include <vector>

class PFG_FILE_TYPE_TREE_NODE
{
public:
    explicit PFG_FILE_TYPE_TREE_NODE(PFG_FILE_TYPE file_type);
    ~PFG_FILE_TYPE_TREE_NODE();
    PFG_FILE_TYPE_TREE_NODE(const PFG_FILE_TYPE_TREE_NODE&) = delete;
    PFG_FILE_TYPE_TREE_NODE& operator=(const PFG_FILE_TYPE_TREE_NODE&) = delete;

    PFG_FILE_TYPE get_file_type() const { return m_file_type; }
    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    Qt::CheckState get_check_state() const { return m_check_state; }
    void set_check_state(Qt::CheckState state) { m_check_state = state; }
    PFG_FILE_TYPE_TREE_NODE* get_parent() const { return m_parent; }
    const std::vector<PFG_FILE_TYPE_TREE_NODE*>& get_children() const { return m_children; }

    // The position in the parent's list; 0 without parent.
    int get_index() const;
    // Null when the row is not a child's.
    PFG_FILE_TYPE_TREE_NODE* get_child(int row) const;
    // The first direct child of the type, or null.
    PFG_FILE_TYPE_TREE_NODE* get_child(PFG_FILE_TYPE file_type) const;
    void add_child(PFG_FILE_TYPE_TREE_NODE* child);
    // Every node of the type in the subtree: the children's finds child by
    // child, then this node.
    std::vector<PFG_FILE_TYPE_TREE_NODE*> search(PFG_FILE_TYPE file_type);

private:
    PFG_FILE_TYPE m_file_type;
    bool m_enabled = true;
    Qt::CheckState m_check_state = Qt::Unchecked;
    std::vector<PFG_FILE_TYPE_TREE_NODE*> m_children;
    PFG_FILE_TYPE_TREE_NODE* m_parent = nullptr;
};
