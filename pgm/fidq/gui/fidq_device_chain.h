// FIDQ_DEVICE_CHAIN: the fault-injection window's JTAG chain as a scene, a
// row of device icons joined by arrows from TDI through every device and
// back to TDO, drawn from the manager's chain.
//
// The device icon items stay at (0, 0) and carry their icon position as
// pixmap offset, so their children (name, IR length, file names, marks,
// connections) sit at scene positions. Item data roles: 256 the chain
// position (-1 on children), 257 a child's kind (FIDQ_CHAIN_ITEM_KIND), 258
// on an icon whether its family is the unknown family 68, 259 its status
// word (FIDQ_CHAIN_STATUS bits). At most one device is selected; every
// change of the selection is signalled. Devices of the unknown family are
// never selected. Broken invariants are internal errors (module "FIDQ").
#pragma once

#include <QGraphicsScene>

#include <cstdint>
#include <string>
#include <vector>

class FIDQ_MANAGER;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsPolygonItem;
class QMenu;

enum FIDQ_DEVICE_CHAIN_ARROW_TYPE
{
    FIDQ_DEVICE_CHAIN_ARROW_RIGHT = 0,   // rightward arrow of length w
    FIDQ_DEVICE_CHAIN_ARROW_RETURN = 1,  // right by w, down by h, back left to x 5
    FIDQ_DEVICE_CHAIN_ARROW_UP = 2,      // upward arrow of length w
};

enum FIDQ_CHAIN_ITEM_ROLE
{
    FIDQ_CHAIN_ROLE_POSITION = 256,
    FIDQ_CHAIN_ROLE_KIND = 257,
    FIDQ_CHAIN_ROLE_UNKNOWN_FAMILY = 258,
    FIDQ_CHAIN_ROLE_STATUS = 259,
};

enum FIDQ_CHAIN_ITEM_KIND
{
    FIDQ_CHAIN_KIND_CONNECTION = 0,  // polygons and the TDI/TDO labels
    FIDQ_CHAIN_KIND_DEVICE_NAME = 1,
    FIDQ_CHAIN_KIND_FILE_NAME = 2,
    FIDQ_CHAIN_KIND_PROGRAM_MARK = 3,
    FIDQ_CHAIN_KIND_INJECTION_MARK = 4,
    FIDQ_CHAIN_KIND_IR_LENGTH = 5,
    FIDQ_CHAIN_KIND_SMH_NAME = 6,
};

enum FIDQ_CHAIN_STATUS
{
    FIDQ_CHAIN_STATUS_FILE = 1,
    FIDQ_CHAIN_STATUS_SELECTED = 2,
    FIDQ_CHAIN_STATUS_PROGRAM = 4,
    FIDQ_CHAIN_STATUS_INJECTION = 8,
    FIDQ_CHAIN_STATUS_SMH = 16,
};

// The family code of devices the index does not know.
constexpr int FIDQ_UNKNOWN_FAMILY = 68;
// The operation-mask bit of a device marked for injection.
constexpr uint32_t FIDQ_OP_INJECT = 0x200;

class FIDQ_DEVICE_CHAIN : public QGraphicsScene
{
    Q_OBJECT
public:
    FIDQ_DEVICE_CHAIN(FIDQ_MANAGER* manager, QMenu* context_menu, QObject* parent = nullptr);
    ~FIDQ_DEVICE_CHAIN() override;

    // Rebuilds the scene from the manager's chain; nothing selected after.
    void update_device_chain();
    void clear_device_chain();

    int get_selected_device_position();
    // Selects the device at the position alone, as a click on it does, and
    // signals it; false (nothing changed) past the chain or for a device of
    // the unknown family.
    bool select_device(int position);
    int get_selected_device_size();
    int get_fault_injection_device_size();

    // The frame's updates of the selected device (position must be it).
    void on_update_icon(int position, bool program, bool show, bool strict);
    void on_update_device_info(int position);

    bool update_device_name(QGraphicsPixmapItem* device);
    void update_tooltips(QGraphicsPixmapItem* device);
    void set_device_status(QGraphicsPixmapItem* device, bool on, int bits);
    bool get_device_status(QGraphicsPixmapItem* device, int bits) const;

    QGraphicsItem* get_devicename_item(QGraphicsPixmapItem* device) const;
    QGraphicsItem* get_filename_item(QGraphicsPixmapItem* device) const;
    QGraphicsItem* get_smh_item(QGraphicsPixmapItem* device) const;
    QGraphicsItem* get_program_item(QGraphicsPixmapItem* device) const;
    QGraphicsItem* get_fault_injection_item(QGraphicsPixmapItem* device) const;
    static bool is_child_device_name_item(const QGraphicsItem* item);
    static bool is_child_filename_item(const QGraphicsItem* item);
    static bool is_child_smh_item(const QGraphicsItem* item);
    static bool is_child_program_item(const QGraphicsItem* item);
    static bool is_child_fault_injection_item(const QGraphicsItem* item);

    void calculate_pixmap_position(int position);
    void calculate_device_text_position(double text_width);
    QGraphicsPolygonItem* create_connection(double x, double y, double w, double h, FIDQ_DEVICE_CHAIN_ARROW_TYPE type,
                                            QGraphicsItem* parent);

    // Display forms of names (fidq_device_chain_names.cpp).
    std::string manipulate_device_name(const std::string& name) const;
    static std::string manipulate_file_name(const std::string& name);
    // The devices a multiple name stands for, in order; name_count gets
    // their number. idcode: the device's first JTAG id code.
    std::vector<std::string> get_device_names(const std::string& names, int& name_count, unsigned idcode) const;

    const QList<QGraphicsPixmapItem*>& device_items() const { return m_device_items; }

signals:
    void emit_update_device_selection(int selection);

public slots:
    void on_change_scene();
    void on_scroll_slided();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    void add_device(int position);
    void add_incoming_connection(QGraphicsPixmapItem* device, int position);
    void add_return_path(QGraphicsPixmapItem* device);
    QGraphicsItem* add_text(QGraphicsPixmapItem* device, const QString& text, int kind);
    QGraphicsItem* first_child_of_kind(QGraphicsPixmapItem* device, int kind) const;
    void show_selection(QGraphicsPixmapItem* device);
    void select_by_press(Qt::MouseButton button, const QPointF& at);
    void select_by_double_click(const QPointF& at);
    void emit_selection();
    QGraphicsPixmapItem* device_at(int position) const;

    FIDQ_MANAGER* m_manager;
    QMenu* m_context_menu;
    QList<QGraphicsPixmapItem*> m_device_items;
    double m_pitch = 0;
    QRectF m_icon_rect;
    double m_icon_x = 0;
    double m_icon_y = 0;
    double m_connection_x = 0;
    double m_connection_y = 0;
    double m_text_x = 0;
    int m_device_count = 0;
};
