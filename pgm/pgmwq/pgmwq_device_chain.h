// PGMWQ_DEVICE_CHAIN, the programmer window's graphical chain: one device
// icon per chain element from left to right, the flashes behind a loader as
// flash icons above it (several flashes stacked, 15 units apart), the data
// path as arrows labelled by the programming mode, and operation marks on
// every icon. It owns no chain data: every chain change rebuilds it from the
// manager's chain, every box change redraws the marks, and its selection
// and the tree's follow each other through tree-model indexes.
//
// Sized for long chains (64 devices with a stack of 4 flashes each rebuild
// in a few milliseconds): the images are read once per scene, an icon is
// found from its row (and child) in a table the rebuild fills, a child's
// place under its device is counted under that device rather than from the
// top of the tree, and the rebuild takes the names it drew last time back
// (a text item lays out its text when it is made, which was most of the
// rebuild's own time) instead of making them again.
#pragma once

#include "pgm_chain_element.h"

#include <QGraphicsScene>
#include <QFont>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <vector>

class QAction;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsPolygonItem;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QMenu;
class PGMWQ_DEVICE_CHAIN_PROPERTY;
class PGMWQ_DEVICE_TREE_MODEL;
class PGMWQ_MANAGER;

using PGM_DEVICE_CHAIN = std::vector<PGM_CHAIN_ELEMENT*>;

class PGMWQ_DEVICE_CHAIN : public QGraphicsScene
{
    Q_OBJECT
public:
    // Item data keys and the kinds under CHAIN_DATA_KIND.
    enum : int
    {
        CHAIN_DATA_KIND = 256,
        CHAIN_DATA_ROW = 259,
        CHAIN_DATA_CHILD = 260,
        CHAIN_DATA_STACKED = 261,
        CHAIN_DATA_USER_DEFINED = 263,
    };
    enum : int
    {
        CHAIN_ITEM_DECORATION = -1,
        CHAIN_ITEM_DEVICE = 0,
        CHAIN_ITEM_FLASH = 1,
        CHAIN_ITEM_MARK = 2,
    };
    // Gesture operations: the bits of the manager's allowed-command mask.
    enum : int
    {
        GESTURE_NONE = 0,
        GESTURE_MOVE_LEFT = 1,
        GESTURE_MOVE_RIGHT = 2,
        GESTURE_ATTACH_FLASH_DEVICE = 4,
        GESTURE_CHANGE_FILE = 8,
        GESTURE_ADD_DEVICE = 16,
        GESTURE_SAVE_FILE = 32,
        GESTURE_CHANGE_DEVICE = 64,
        GESTURE_CHANGE_FLASH_DEVICE = 128,
        GESTURE_DELETE = 256,
        GESTURE_DELETE_FLASH_DEVICE = 512,
    };
    enum PGMWQ_ARROW_TYPE
    {
        ARROW_RIGHT = 0,
        ARROW_UP = 1,
        ARROW_RETURN = 2,
        ARROW_DROP = 3,
    };

    PGMWQ_DEVICE_CHAIN(PGMWQ_MANAGER* manager, PGMWQ_DEVICE_TREE_MODEL* model, QMenu* edit_menu, QWidget* parent);
    ~PGMWQ_DEVICE_CHAIN() override;

    // The property panel: closed and deleted, or emptied and kept.
    void close_info();
    void reset_info();
    PGMWQ_DEVICE_CHAIN_PROPERTY* get_info() const { return m_info; }

    // The icon of a device row (level 0) or flash row (level 1); null when
    // there is none (a flash page row has none of its own).
    QGraphicsItem* device_chain_item_from_index(const QModelIndex& index) const;
    QModelIndex index_from_device_chain_item(QGraphicsItem* item, int column) const;

    const QList<QGraphicsPixmapItem*>& get_device_items() const { return m_device_items; }
    const QList<QGraphicsPixmapItem*>& get_flash_items() const { return m_flash_items; }
    double get_device_step() const { return m_device_step; }
    const QList<QAction*>& get_operation_actions() const { return m_operation_actions; }
    QMenu* get_context_menu() const { return m_context_menu; }
    QMenu* get_operation_menu() const { return m_operation_menu; }
    QAction* get_show_properties_action() const { return m_show_properties_action; }
    const QGraphicsSimpleTextItem* get_gesture_text() const { return m_gesture_text; }
    const QGraphicsPolygonItem* get_gesture_arrow() const { return m_gesture_arrow; }

    // Gestures (pgmwq_device_chain_gestures.cpp): the command a drag from
    // start to end gives on release, and the label and arrow while dragging.
    int calculate_gesture_operation(QPointF start, QPointF end) const;
    void calculate_gesture_indication(QPointF start, QPointF current);
    // The operation actions follow the boxes of the selected icon's row.
    void update_operation_action();

signals:
    void emit_update_device_tree_selection(QList<QModelIndex> selected_indexes);
    void emit_update_device_tree_mask(const QModelIndex& index);
    void emit_request_device_tree_selection();
    void emit_device_chain_double_click_event(bool add_new, bool file_column);
    void emit_device_chain_gesture_operation(int op);

public slots:
    void on_update_device_chain(const PGM_DEVICE_CHAIN& chain);
    void on_update_device_chain_mask();
    void on_update_device_chain_selection(QList<QModelIndex> indexes);
    void on_change_scene();
    void on_selection_changed();
    void on_device_info_update_mask(const QModelIndex& index);
    void on_program_operation() { toggle_operation(4); }
    void on_verify_operation() { toggle_operation(5); }
    void on_blankcheck_operation() { toggle_operation(6); }
    void on_examine_operation() { toggle_operation(7); }
    void on_security_operation() { toggle_operation(8); }
    void on_erase_operation() { toggle_operation(9); }
    void on_read_checksum_operation() { toggle_operation(10); }
    void on_isp_clamp_operation() { toggle_operation(11); }
    void on_show_properties();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Layout of device position i into the position cache.
    void calculate_pixmap_position(int i);
    void calculate_device_text_position(double width);
    void calculate_child_text_position(double width);
    QGraphicsPolygonItem* create_connection(double x, double y, double length, double height, PGMWQ_ARROW_TYPE type,
                                            QGraphicsItem* parent);
    void create_gesture_items();
    void add_element(PGM_CHAIN_ELEMENT* element, int i, int count);
    void add_links(QGraphicsPixmapItem* device, int i, int count);
    QGraphicsPixmapItem* add_flash_icon(QGraphicsPixmapItem* device, int row, int child, bool stacked, QPointF at,
                                        const QString& name, QPointF name_at);
    // Deletes every icon with its links and marks; their names are kept
    // aside for the rebuild, which deletes what it did not take back.
    void delete_icons();
    void keep_labels_of(QGraphicsItem* item);
    // A name or link label (small: the flash names' font, one point less),
    // taken back from the last drawing when it showed the same text.
    QGraphicsTextItem* label(const QString& text, QGraphicsItem* parent, bool small = false);
    const QPixmap& device_image(bool user_defined, bool selected) const;
    const QPixmap& flash_image(bool selected) const;
    // The icon of a child row c + 1 rows after its device row in display
    // order (for the pages' marks), walking on from the row of the last call.
    QGraphicsItem* child_icon_at(QModelIndex& cursor, int& cursor_child, int child) const;
    void update_marks_of(PGM_CHAIN_ELEMENT* element, int i);
    void item_setting_mask(QGraphicsItem* item, uint32_t mask, double x, double y, bool is_flash);
    void item_clear_mask(QGraphicsItem* item);
    void icon_on_selection_changed(const QList<QGraphicsItem*>& selected);
    void update_z_value();
    void set_visibility_of_cfi_child();
    static int find_total_cfi_device(const PGM_CHAIN_ELEMENT* element);
    static QString find_cfi_device_name(const PGM_CHAIN_ELEMENT* element, int k, int* child);
    static bool has_single_flash(const PGM_CHAIN_ELEMENT* element);
    static int kind_of(const QGraphicsItem* item);
    bool current_is_flash() const;
    void hide_gesture();
    void show_gesture_arrow(bool up, bool right, double length, double angle);
    // Toggles the tree's box of the first selected icon in the column.
    void toggle_operation(int column);
    // The property panel for the row, made on first use.
    void show_property_panel(const QModelIndex& index);
    // The panel follows a selection of count icons, the first at index.
    void info_follows_selection(int count, const QModelIndex& first);

    PGMWQ_DEVICE_CHAIN_PROPERTY* m_info = nullptr;
    PGMWQ_DEVICE_TREE_MODEL* m_model = nullptr;
    QMenu* m_context_menu = nullptr;
    QMenu* m_operation_menu = nullptr;
    QList<QAction*> m_operation_actions;
    QList<QGraphicsPixmapItem*> m_device_items;
    QList<QGraphicsPixmapItem*> m_flash_items;
    QAction* m_show_properties_action = nullptr;
    bool m_updating_chain = false;
    bool m_updating_selection = false;
    bool m_has_flash_row = false;
    int m_flash_stack_depth = 0;
    bool m_gesture_active = false;
    QPointF m_gesture_start;
    QGraphicsItem* m_current_item = nullptr;
    QGraphicsSimpleTextItem* m_gesture_text = nullptr;
    QGraphicsPolygonItem* m_gesture_arrow = nullptr;
    double m_device_step = 0;
    QRectF m_device_rect;
    QPointF m_device_pos;
    QPointF m_link_pos;
    QPointF m_device_text_pos;
    QRectF m_flash_rect;
    QPointF m_flash_pos;
    QPointF m_flash_text_pos;
    QPointF m_flash_link_pos;
    PGMWQ_MANAGER* m_manager = nullptr;
    QList<QPixmap> m_operation_pixmaps;
    // [user defined][selected] and [selected].
    QPixmap m_device_pixmaps[2][2];
    QPixmap m_flash_pixmaps[2];
    // The first icon of each row (devices) and of each row and child
    // (flashes), in list order.
    QHash<int, QGraphicsPixmapItem*> m_device_by_row;
    QHash<QPair<int, int>, QGraphicsPixmapItem*> m_flash_by_child;
    // Names of the last drawing not yet taken back, by text and font.
    QMultiHash<QPair<QString, QFont>, QGraphicsTextItem*> m_spare_labels;
};
