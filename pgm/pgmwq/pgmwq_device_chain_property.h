// PGMWQ_DEVICE_CHAIN_PROPERTY, "Device's Properties": the chain view's
// non-modal panel for the selected device icon. It shows the device row's
// file name, device, checksum and usercode and a grid of the operation boxes
// of the device and of its children up to the first flash; a press on an
// enabled icon toggles that box in the device tree. It holds no data: every
// refresh reads the device tree model.
#pragma once

#include "widgets.h"

#include <QModelIndex>
#include <QPoint>

class QLineEdit;
class QTreeWidgetItem;
class PGMWQ_DEVICE_TREE_MODEL;
class PGMWQ_MANAGER;
class PGMWQ_TREE_WIDGET;

class PGMWQ_DEVICE_CHAIN_PROPERTY : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PGMWQ_DEVICE_CHAIN_PROPERTY(PGMWQ_DEVICE_TREE_MODEL* model, PGMWQ_MANAGER* manager, QWidget* parent);
    ~PGMWQ_DEVICE_CHAIN_PROPERTY() override;

    // A valid index becomes the row shown; the panel is refreshed in any case.
    void set_index(const QModelIndex& index);
    void set_none();
    void set_multiple();
    QModelIndex get_index() const { return m_index; }
    void update_property(const QModelIndex& index);
    void update_tree_row(const QModelIndex& index, QTreeWidgetItem* item, bool full_path);
    void update_tree_checkbox_item(const QModelIndex& index, QTreeWidgetItem* item, int tree_column, int grid_column);
    QModelIndex find_index_from_colum(const QModelIndex& index, int grid_column) const;

    QLineEdit* get_field(int n) const { return m_fields[n]; }
    PGMWQ_TREE_WIDGET* get_grid() const { return m_grid; }

signals:
    void emit_device_info_update_mask(const QModelIndex& index);

public slots:
    void on_item_pressed(QTreeWidgetItem* item, int column);
    void on_mouse_click(QPoint pos);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_in_fields(const QString& text);

    PGMWQ_DEVICE_TREE_MODEL* m_model;
    PGMWQ_MANAGER* m_manager;
    QModelIndex m_index;
    QLineEdit* m_fields[4] = {};
    PGMWQ_TREE_WIDGET* m_grid = nullptr;
    QPoint m_press;
    int m_width_reserve = 0;
};
