// PGMTQ_DEVICE_CHAIN, the scene of the "Device chain" group: after every
// chain scan or integrity test it draws the chain from TDI to TDO as device
// icons joined by arrows, each with its name and, after a clean scan, its
// instruction length, and a VCC or GND symbol on the TDI arrow when the test
// found the first device's TDI stuck. On the debugging tab one device can be
// made the target of the debugging scans (the view sends the bypass lengths
// of the others) or all devices active again.
//
// Each device item carries the data roles 256 (its index from TDI; -1 on
// every other item), 257 (its instruction length when shown, else -1), 258
// (drawn as a non-device or one-bit tap) and 259 (a one-bit tap).
#pragma once

#include "jtaglink.h"
#include "pgmtq.h"

#include <QGraphicsScene>
#include <QList>
#include <QRectF>

#include <cstdint>

class QAction;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QMenu;

enum PGMTQ_DEVICE_CHAIN_ARROW_TYPE
{
    PGMTQ_DEVICE_CHAIN_ARROW_LINK = 0,
    PGMTQ_DEVICE_CHAIN_ARROW_VCC = 1,
    PGMTQ_DEVICE_CHAIN_ARROW_GND = 2,
    PGMTQ_DEVICE_CHAIN_ARROW_TDO_RETURN = 3,
    PGMTQ_DEVICE_CHAIN_ARROW_UP = 4
};

// The item data roles of the chain drawing.
enum : int
{
    PGMTQ_ROLE_INDEX = Qt::UserRole,
    PGMTQ_ROLE_IR_LENGTH = Qt::UserRole + 1,
    PGMTQ_ROLE_NON_DEVICE = Qt::UserRole + 2,
    PGMTQ_ROLE_DUMMY = Qt::UserRole + 3
};

class PGMTQ_DEVICE_CHAIN : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit PGMTQ_DEVICE_CHAIN(QObject* parent);
    ~PGMTQ_DEVICE_CHAIN() override;

    QAction* get_active_one_action() const { return m_active_one_action; }
    QAction* get_active_all_action() const { return m_active_all_action; }
    QAction* get_test_chain_action() const { return m_test_chain_action; }
    QMenu* get_context_menu() const { return m_context_menu; }
    const QList<QGraphicsPixmapItem*>& get_device_items() const { return m_device_items; }
    int get_active_index() const { return m_active_index; }
    bool is_all_active() const { return m_all_active; }
    // Enables the menu entries as the context menu shows them.
    void update_menu_actions();

signals:
    void emit_update_global_padding(int header_ir, int header_dr, int trailer_ir, int trailer_dr);
    void emit_on_test_integrity();

public slots:
    void update_device_chain(PGMTQ_CHAIN_ERROR err, uint32_t count, VJI_DEVICE* device_list, QString* devices_name);
    void on_active_one_device();
    void on_active_all_device();
    void on_test_jtag_chain();
    void on_change_tab(int tab);
    void on_change_scene();
    void set_window_modified() {}
    void update() {}

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void calculate_pixmap_position(int index, bool dummy, unsigned int dummy_count);
    void calculate_device_text_position(double text_width);
    QGraphicsItem* create_connection(double x, double y, double length, double height,
                                     PGMTQ_DEVICE_CHAIN_ARROW_TYPE type, QGraphicsItem* parent);
    void draw_device(uint32_t i, PGMTQ_CHAIN_ERROR err, const VJI_DEVICE& record, const QString* shown,
                     unsigned dummies, bool last);
    void draw_tdi(PGMTQ_CHAIN_ERROR err, QGraphicsItem* parent);
    void draw_tdo(QGraphicsPixmapItem* icon, bool with_legend);
    // A caption centred over the TDI arrow's width, moved left by x_move, ending at y.
    QGraphicsItem* add_caption(const QString& text, double x_move, double y, QGraphicsItem* parent);

    QMenu* m_context_menu = nullptr;
    QAction* m_active_one_action = nullptr;
    QAction* m_active_all_action = nullptr;
    QAction* m_test_chain_action = nullptr;
    QList<QGraphicsPixmapItem*> m_device_items;
    double m_device_step = 0;
    QRectF m_device_rect;
    QRectF m_dummy_rect;
    double m_pixmap_x = 0;
    double m_pixmap_y = 0;
    double m_connection_x = 0;
    double m_connection_y = 0;
    double m_text_x = 0;
    uint32_t m_device_count = 0;
    int m_active_index = -1;
    int m_selected_index = 0;
    bool m_show_ir_length = false;
    int m_current_tab = 0;
    bool m_all_active = true;
};
