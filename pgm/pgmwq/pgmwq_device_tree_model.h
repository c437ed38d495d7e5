// PGMWQ_DEVICE_TREE_MODEL, the model behind the device tree and the chain
// view. Its device rows (level 0) are the chain in chain order, each with its
// element in the column-0 cell; child rows (level 1) and flash page rows
// (level 2) hang below, their child number under role 256. It keeps the
// view's selection as three lists and hands the chain out in row order.
#pragma once

#include "widgets.h"

#include <QList>
#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class PGM_CHAIN_ELEMENT;
class QWidget;

class PGMWQ_DEVICE_TREE_MODEL : public VFCQ_TREE_MODEL
{
    Q_OBJECT
public:
    explicit PGMWQ_DEVICE_TREE_MODEL(QWidget* parent = nullptr);
    ~PGMWQ_DEVICE_TREE_MODEL() override;

    // Rows. A device row goes before the given device row, or last for an
    // invalid index; a child row goes last under a device or child row.
    QModelIndex add_parent_row(const QModelIndex& before);
    QModelIndex add_child_row(const QModelIndex& parent);
    // Removes every device row, last first; the elements too when asked.
    void remove_all_items(bool delete_elements);
    void shift_up_parent_index(const QModelIndex& index);
    void shift_down_parent_index(const QModelIndex& index);

    // Elements and cells.
    // The row takes the element. The element keeps the modification time of
    // the file it read (the reload pass compares it with the file on disk);
    // one that names a file it never read records the file's time here.
    void set_element(const QModelIndex& index, PGM_CHAIN_ELEMENT* element);
    PGM_CHAIN_ELEMENT* get_element(const QModelIndex& index) const;
    QModelIndex get_index_from_element(PGM_CHAIN_ELEMENT* element) const;
    std::vector<PGM_CHAIN_ELEMENT*> get_device_chain() const;
    unsigned get_child_user_data(const QModelIndex& index) const;
    void set_display_data(const QModelIndex& row, int column, const QString& text, bool highlight);
    QString get_display_data(const QModelIndex& row, int column) const;

    // Index arithmetic; tree positions count rows in display order from 0.
    QModelIndex get_top_parent(const QModelIndex& index) const;
    QModelIndex get_parent(const QModelIndex& index) const;
    int get_total_child(const QModelIndex& index) const;
    QModelIndex get_tree_index(int position) const;
    int get_tree_abs_position(const QModelIndex& index) const;

    // Selection.
    void update_selection(const QList<QModelIndex>& selected);
    QList<QModelIndex> extract_valid_selected_indexes(const QList<QModelIndex>& indexes) const;
    QList<QModelIndex> extract_selected_parent_indexes(const QList<QModelIndex>& indexes) const;
    QList<QModelIndex> sort_selected_indexes(const QList<QModelIndex>& indexes) const;
    QList<QModelIndex> selected_indexes() const { return m_sorted_selection; }
    QList<QModelIndex> selected_parent_indexes() const { return m_selected_parents; }
    int get_selection_count() const { return m_valid_selection.size(); }
    QModelIndex get_first_selected_index() const;
    QModelIndex get_top_selected_index() const;
    QModelIndex get_bottom_selected_index() const;

    // Raised by the window around one tree operation; the selection then
    // stays as it was.
    void set_busy(bool busy) { m_busy = busy; }
    bool is_busy() const { return m_busy; }

private:
    QList<QStandardItem*> make_row_items() const;
    void move_parent_row(const QModelIndex& index, int offset);

    QList<QModelIndex> m_valid_selection;
    QList<QModelIndex> m_sorted_selection;
    QList<QModelIndex> m_selected_parents;
    bool m_busy = false;
};
