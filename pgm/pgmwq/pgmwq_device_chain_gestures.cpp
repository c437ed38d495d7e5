// The chain view as an input surface: a left-button drag is a gesture whose
// direction picks one of ten editing commands (a label, blue when the
// command is allowed now and red when not, and an arrow follow the pointer);
// a double click opens the properties, changes the file or adds a device;
// the right button opens the context menu; the operation actions toggle the
// tree's boxes of the selected icon.
#include "pgmwq_device_chain.h"

#include "pgmwq_device_chain_property.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"

#include <QAction>
#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMenu>
#include <QPen>
#include <QPolygonF>
#include <QStandardItem>

#include <cmath>

namespace {

constexpr const char* k_source = "pgmwq_device_chain";
// Both limits are squared scene distances, compared with dx² + dy² without taking a root, so a
// drag counts between about 26.5 and 109.5 units. Shorter ones pass as clicks, and longer ones
// give up the gesture.
constexpr double k_shortest = 700;
constexpr double k_longest = 12000;

struct GESTURE
{
    int operation;
    // Source text; it goes through tr() only when the gesture label is shown.
    const char* label;
};

// The operation of a direction; flash: the gesture began on a flash icon.
GESTURE gesture_of(bool up, bool right, double ax, double ay, double vertical, double horizontal, bool flash)
{
    // Testing ax == 0 first keeps a straight vertical drag from dividing by zero. Otherwise the
    // slope decides: dx = 30, dy = -80 gives 80 / 30 = 2.67, above a vertical limit of 2.414, so
    // Attach Flash Device.
    if (ax == 0 || ay / ax >= vertical)
        return up ? GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_ATTACH_FLASH_DEVICE, "Attach Flash Device..."}
                  : GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_CHANGE_FILE, "Change File"};
    if (ay / ax <= horizontal)
        return right ? GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_MOVE_RIGHT, "Move Right"}
                     : GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_MOVE_LEFT, "Move Left"};
    if (right)
        return up ? GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_ADD_DEVICE, "Add Device..."}
                  : GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_SAVE_FILE, "Save File"};
    // Only leftward diagonals get this far, and they are the only directions where flash changes
    // the outcome.
    if (up)
        return flash ? GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_CHANGE_FLASH_DEVICE, "Change Flash Device..."}
                     : GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_CHANGE_DEVICE, "Change Device"};
    return flash ? GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_DELETE_FLASH_DEVICE, "Delete Flash Device"}
                 : GESTURE{PGMWQ_DEVICE_CHAIN::GESTURE_DELETE, "Delete"};
}

}  // namespace

bool PGMWQ_DEVICE_CHAIN::current_is_flash() const
{
    // No current item counts as a device, so the device variants of change and delete are the
    // default.
    return m_current_item && kind_of(m_current_item) != CHAIN_ITEM_DEVICE;
}

void PGMWQ_DEVICE_CHAIN::hide_gesture()
{
    if (m_gesture_text)
        m_gesture_text->hide();
    if (m_gesture_arrow)
        m_gesture_arrow->hide();
}

bool PGMWQ_DEVICE_CHAIN::event(QEvent* event)
{
    // Escape drops a running drag: the release that follows finds m_gesture_active false and emits
    // no operation. The key still goes on to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        m_gesture_active = false;
        hide_gesture();
        m_current_item = nullptr;
    }
    return QGraphicsScene::event(event);
}

void PGMWQ_DEVICE_CHAIN::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_gesture_active = false;
    hide_gesture();
    // A right click keeps the selection; its menu comes separately.
    if (event->button() == Qt::RightButton)
        return;
    if (event->button() == Qt::LeftButton)
    {
        m_gesture_start = event->scenePos();
        m_gesture_active = true;
        const QList<QGraphicsItem*> selected = selectedItems();
        // With no icon or several selected there is no single subject, and null makes
        // current_is_flash() answer false.
        m_current_item = selected.size() == 1 ? selected.front() : nullptr;
    }
    QGraphicsScene::mousePressEvent(event);
}

void PGMWQ_DEVICE_CHAIN::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_gesture_active)
        calculate_gesture_indication(m_gesture_start, event->scenePos());
    else
        hide_gesture();
    QGraphicsScene::mouseMoveEvent(event);
}

void PGMWQ_DEVICE_CHAIN::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    hide_gesture();
    if (event->button() == Qt::LeftButton && m_gesture_active)
    {
        // Worked out before m_current_item is cleared below, since a leftward diagonal depends on
        // it. The allowed-command mask is not consulted here; it only colours the label during the
        // drag.
        const int operation = calculate_gesture_operation(m_gesture_start, event->scenePos());
        if (operation > 0)
            emit emit_device_chain_gesture_operation(operation);
    }
    m_current_item = nullptr;
    m_gesture_active = false;
    QGraphicsScene::mouseReleaseEvent(event);
}

int PGMWQ_DEVICE_CHAIN::calculate_gesture_operation(QPointF start, QPointF end) const
{
    // Scene y grows downwards, so a negative dy is an upward drag. A drag of dx = 40, dy = 10 has
    // d2 = 1700, inside the limits, and slope 0.25, which gives GESTURE_MOVE_RIGHT; dx = 10, dy =
    // 10 has d2 = 200 and gives GESTURE_NONE.
    const double dx = end.x() - start.x(), dy = end.y() - start.y();
    const double d2 = dx * dx + dy * dy;
    if (d2 < k_shortest || d2 > k_longest)
        return GESTURE_NONE;
    return gesture_of(dy < 0, dx >= 0, std::fabs(dx), std::fabs(dy), 2.4, 0.4, current_is_flash()).operation;
}

void PGMWQ_DEVICE_CHAIN::calculate_gesture_indication(QPointF start, QPointF current)
{
    if (!m_gesture_text)
        PGMWQ_INTERNAL_ERROR("m_gesture_text != NULL", k_source);
    if (!m_gesture_arrow)
        PGMWQ_INTERNAL_ERROR("m_gesture_arrow != NULL", k_source);
    const double dx = current.x() - start.x(), dy = current.y() - start.y();
    const double d2 = dx * dx + dy * dy;
    if (d2 < k_shortest || d2 > k_longest)
    {
        // The pointer may come back into range during the same drag, so the items are only hidden
        // and the gesture stays active.
        hide_gesture();
        return;
    }
    const bool right = dx >= 0, up = dy < 0;
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    // The octant limits at 22.5 and 67.5 degrees.
    const GESTURE shown = gesture_of(up, right, ax, ay, 2.414213562, 0.414213562, current_is_flash());
    double angle = (ax == 0 ? std::atan(3.0) : std::atan(ay / ax)) * 180 / 3.142;
    // The angle so far lies between 0 and 90 degrees, measured from the horizontal. These branches
    // turn it into an item rotation, where positive is clockwise: a drag of dx = -30, dy = -30
    // starts at about 45 and ends at about -135, pointing up and left.
    if (up && right)
        angle = -angle;
    else if (up)
        angle = -(180 - angle);
    else if (!right)
        angle = 180 - angle;
    m_gesture_text->setText(tr(shown.label));
    m_gesture_text->setPos(current.x() + 10, current.y() - 10);
    // Each operation is a single bit, so it can be tested against the mask directly.
    const bool allowed = (m_manager->m_allowed_command_mask & unsigned(shown.operation)) != 0;
    m_gesture_text->setPen(QPen(allowed ? QColor(0, 0, 255, 255) : QColor(255, 0, 0, 255)));
    show_gesture_arrow(up, right, std::sqrt(d2), angle);
    m_gesture_arrow->show();
    m_gesture_text->show();
}

// The direction flags go unused because the signed angle already carries them.
void PGMWQ_DEVICE_CHAIN::show_gesture_arrow(bool, bool, double length, double angle)
{
    const QPointF p = m_gesture_start;
    const double l = length;
    // The arrow is laid out flat, pointing right from the start point, with a head 5 units long.
    // As length is the drag distance, the rotation brings its tip to the pointer.
    m_gesture_arrow->setPolygon(QPolygonF() << p << QPointF(p.x() + l - 5, p.y()) << QPointF(p.x() + l - 5, p.y() - 5)
                                            << QPointF(p.x() + l, p.y()) << QPointF(p.x() + l - 5, p.y() + 5)
                                            << QPointF(p.x() + l - 5, p.y()));
    m_gesture_arrow->setBrush(QBrush(Qt::darkGray, Qt::SolidPattern));
    // Must be the drag's start: rotating about the item's default origin would swing the arrow
    // away from it.
    m_gesture_arrow->setTransformOriginPoint(p);
    m_gesture_arrow->setRotation(angle);
}

void PGMWQ_DEVICE_CHAIN::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // A double click is followed by another release, which must not be taken as the end of a drag.
    m_gesture_active = false;
    const QList<QGraphicsItem*> selected = selectedItems();
    const bool panel_shown = m_info && m_info->isVisible();
    if (selected.size() == 1 && !panel_shown)
    {
        // The selected icon need not be the one under the pointer, so properties open only for a
        // click within its bounds.
        if (selected.front()->sceneBoundingRect().contains(event->scenePos()))
            m_show_properties_action->trigger();
        else
            QGraphicsScene::mouseDoubleClickEvent(event);
    }
    else if (selected.size() == 1)
        emit emit_device_chain_double_click_event(false, true);
    else if (selected.isEmpty())
    {
        // In JTAG mode the devices right of the click are selected before the signal goes out, so
        // its receivers find that selection in place. With left edges at 0, 100 and 200, a click
        // at x = 120 selects only the third.
        if (!m_device_items.isEmpty() && m_manager->m_mode == PGM_JTAG)
            for (QGraphicsPixmapItem* device : m_device_items)
                if (device->sceneBoundingRect().left() > event->scenePos().x())
                    device->setSelected(true);
        emit emit_device_chain_double_click_event(true, true);
    }
    else
        QGraphicsScene::mouseDoubleClickEvent(event);
}

void PGMWQ_DEVICE_CHAIN::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (selectedItems().size() == 1)
    {
        // Passive serial disables the whole operation menu, so its actions need no refresh.
        if (m_manager->m_mode != PGM_PASSIVE_SERIAL)
            update_operation_action();
        m_operation_menu->setEnabled(m_manager->m_mode != PGM_PASSIVE_SERIAL);
        m_show_properties_action->setEnabled(!m_info || !m_info->isVisible());
    }
    else
    {
        m_operation_menu->setEnabled(false);
        m_show_properties_action->setEnabled(false);
    }
    // exec() blocks until the menu closes, so the enabled states have to be set before it.
    m_context_menu->exec(event->screenPos());
}

void PGMWQ_DEVICE_CHAIN::update_operation_action()
{
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    const QModelIndex index = index_from_device_chain_item(selected.front(), 0);
    for (int j = 0; j < m_operation_actions.size(); ++j)
    {
        // Action j stands for tree column j + 4, so the list must keep the order of the operation
        // slots, from program (4) to ISP clamp (11). Passing the parent makes a flash row resolve
        // under its own device.
        const QModelIndex cell = m_model->index(index.row(), j + 4, index.parent());
        const QStandardItem* item = m_model->itemFromIndex(cell);
        // A cell without an item leaves its action disabled and unchecked.
        m_operation_actions[j]->setEnabled(item && item->data(PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool());
        m_operation_actions[j]->setChecked(item && item->data(PGMWQ_DEVICE_TREE::CHECKED_ROLE).toBool());
    }
}

void PGMWQ_DEVICE_CHAIN::toggle_operation(int column)
{
    const QList<QGraphicsItem*> selected = selectedItems();
    // Reached with one icon selected; without one there is no box.
    if (selected.isEmpty())
        return;
    // No box is changed here; the signal only names the cell, by the icon's row and the given
    // column.
    emit emit_update_device_tree_mask(index_from_device_chain_item(selected.front(), column));
}

void PGMWQ_DEVICE_CHAIN::on_show_properties()
{
    // Exactly one icon must be selected; the context menu and the double click both check this
    // before offering or triggering the action.
    if (selectedItems().size() != 1)
        PGMWQ_INTERNAL_ERROR("Properties can only be shown for one device", k_source);
    show_property_panel(index_from_device_chain_item(selectedItems().front(), 0));
}
