/*
 * Draws a JTAG chain as a row of icons and lets the user pick which device the debugging scans
 * address. A scan result enters through update_device_chain, which empties the scene and calls
 * draw_device once per record from TDI to TDO; the position helpers leave their results in members
 * that the drawing helpers read next, so they must run first. The icons carry index, instruction
 * length and kind as item data, and the activation slots later work from that data alone.
 * Activation leaves as a padding signal, and the menu state must be refreshed before an activation
 * slot runs, since it fixes the selected index.
 */
#include "pgmtq_device_chain.h"

#include "appframe.h"
#include "genutil.h"
#include "pgm_device.h"
#include "pgm_device_names.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"

#include <QAction>
#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QPolygonF>

#include <memory>

namespace {

constexpr const char* k_source = "pgmtq_device_chain";
const char k_device_icon[] = ":/icons/pgmtq_device_icon.png";
const char k_active_device_icon[] = ":/icons/pgmtq_active_device_icon.png";
const char k_non_device_icon[] = ":/icons/pgmtq_non_device_icon.png";
const char k_active_non_device_icon[] = ":/icons/pgmtq_active_non_device_icon.png";
const char k_dummy_icon[] = ":/icons/pgmtq_dummy_tap.png";
const char k_vcc_icon[] = ":/icons/pgmtq_vcc_icon.png";
const char k_gnd_icon[] = ":/icons/pgmtq_gnd_icon.png";
// Gaps of the drawing: 35 between two icons' arrows, 5 on each side of an
// arrow, the first icon 65 + 10 from the left border.
constexpr double k_link_length = 35;
constexpr double k_first_x = 65 + 10;
constexpr double k_top = 25;
// The TDI arrow runs from x = 5 to 5 + 65 = 70, which leaves the 5 gap before the first icon at
// 75.
constexpr double k_tdi_length = 65;
constexpr double k_tdo_length = 30;
constexpr double k_vcc_caption_move = 24;

// Measures an icon through a temporary item that never joins a scene. The offset is still zero
// here, so the rectangle gives the plain size of the pixmap.
QRectF icon_rect(const char* resource)
{
    std::unique_ptr<QGraphicsPixmapItem> item(new QGraphicsPixmapItem(QPixmap(QString::fromLatin1(resource))));
    return item->boundingRect();
}

// Marks arrows, captions and symbols with -1, so that code reading the index role can tell them
// from device icons, whose index starts at 0.
void set_role_none(QGraphicsItem* item)
{
    item->setData(PGMTQ_ROLE_INDEX, -1);
}

std::string upper(std::string text)
{
    gen_ascii_toupper(text);
    return text;
}

// Traces the shaft, goes round the arrow head and ends at the head's base. The polygon closes back
// along the shaft, so the fill covers just the head. With x = 5 and length = 65 the shaft ends at
// 65 and the tip lies at 70.
QPolygonF link_polygon(double x, double y, double length)
{
    return QPolygonF({{x, y}, {x + length - 5, y}, {x + length - 5, y - 5}, {x + length, y},
                      {x + length - 5, y + 5}, {x + length - 5, y}});
}

}  // namespace

PGMTQ_DEVICE_CHAIN::PGMTQ_DEVICE_CHAIN(QObject* parent) : QGraphicsScene(parent)
{
    m_device_rect = icon_rect(k_device_icon);
    m_dummy_rect = icon_rect(k_dummy_icon);
    // The position arithmetic takes the differences in width and height between the two icons as
    // positive: one closes the gap after a tap, the other centres a tap vertically.
    if (!(m_device_rect.width() > m_dummy_rect.width()))
        PGMTQ_INTERNAL_ERROR("m_device_rect.width() > m_dummy_rect.width()", k_source);
    if (!(m_device_rect.height() > m_dummy_rect.height()))
        PGMTQ_INTERNAL_ERROR("m_device_rect.height() > m_dummy_rect.height()", k_source);
    // Distance between the left edges of neighbouring icons: the icon, the arrow and a gap of 5 on
    // either side of the arrow. An icon 60 wide would give 60 + 35 + 10 = 105.
    m_device_step = m_device_rect.width() + k_link_length + 10;
    m_active_one_action = new QAction(QStringLiteral("Activate selected device"), this);
    m_active_all_action = new QAction(QStringLiteral("Activate all devices"), this);
    m_test_chain_action = new QAction(QStringLiteral("Test JTAG Chain"), this);
    // A scene is no widget and can't be the menu's parent, so the destructor deletes the menu. The
    // actions are children of the scene and go with it.
    m_context_menu = new QMenu;
    m_context_menu->addAction(m_active_one_action);
    m_context_menu->addAction(m_active_all_action);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_test_chain_action);
    connect(this, &QGraphicsScene::sceneRectChanged, this, &PGMTQ_DEVICE_CHAIN::on_change_scene);
    connect(m_active_one_action, &QAction::triggered, this, &PGMTQ_DEVICE_CHAIN::on_active_one_device);
    connect(m_active_all_action, &QAction::triggered, this, &PGMTQ_DEVICE_CHAIN::on_active_all_device);
    connect(m_test_chain_action, &QAction::triggered, this, &PGMTQ_DEVICE_CHAIN::on_test_jtag_chain);
    on_change_scene();
}

// The handler is disconnected first, so that no change of the scene rectangle during teardown
// calls back into an object whose own members are already gone.
PGMTQ_DEVICE_CHAIN::~PGMTQ_DEVICE_CHAIN()
{
    disconnect(this, &QGraphicsScene::sceneRectChanged, this, &PGMTQ_DEVICE_CHAIN::on_change_scene);
    delete m_context_menu;
}

// Sets the icon and arrow coordinates for one position. dummy_count is the number of taps before
// it; each is narrower than a device and pulls the rest left by the difference. With icons 60 and
// 20 wide and a step of 105, index 2 after one tap lies at 210 + 75 - 40 = 245, and its arrow
// starts at 205.
void PGMTQ_DEVICE_CHAIN::calculate_pixmap_position(int index, bool dummy, unsigned int dummy_count)
{
    const double shift = (m_device_rect.width() - m_dummy_rect.width()) * dummy_count;
    m_pixmap_x = index * m_device_step + k_first_x - shift;
    m_connection_x = index == 0 ? 5 : index * m_device_step + k_first_x - k_link_length - 5 - shift;
    m_pixmap_y = dummy ? k_top + (m_device_rect.height() - m_dummy_rect.height()) / 2 : k_top;
    m_connection_y = k_top + m_device_rect.height() / 2;
}

// Centres a name over a full device icon. It reads m_pixmap_x, so calculate_pixmap_position must
// have run for the same device.
void PGMTQ_DEVICE_CHAIN::calculate_device_text_position(double text_width)
{
    m_text_x = m_pixmap_x + (m_device_rect.width() - text_width) / 2;
}

// Builds one arrow as a child of parent, which then owns it. Coordinates are scene coordinates,
// because the parent icons are placed by their offset and keep their position at the origin.
// height counts for the TDO return alone.
QGraphicsItem* PGMTQ_DEVICE_CHAIN::create_connection(double x, double y, double length, double height,
                                                     PGMTQ_DEVICE_CHAIN_ARROW_TYPE type, QGraphicsItem* parent)
{
    QPolygonF polygon;
    switch (type)
    {
    case PGMTQ_DEVICE_CHAIN_ARROW_LINK:
    case PGMTQ_DEVICE_CHAIN_ARROW_VCC:
    case PGMTQ_DEVICE_CHAIN_ARROW_GND:
        polygon = link_polygon(x, y, length);
        break;
    case PGMTQ_DEVICE_CHAIN_ARROW_TDO_RETURN:
        // Runs right, down by height and back left to a head with its tip at x = 5, then retraces
        // the same way. Without the way back the closing edge would cut across the drawing and the
        // fill would cover the chain.
        polygon = QPolygonF({{x, y},
                             {x + length, y},
                             {x + length, y + height},
                             {10, y + height},
                             {10, y + height - 5},
                             {5, y + height},
                             {10, y + height + 5},
                             {10, y + height},
                             {x + length, y + height},
                             {x + length, y}});
        break;
    case PGMTQ_DEVICE_CHAIN_ARROW_UP:
        polygon = QPolygonF({{x, y},
                             {x, y - length + 5},
                             {x - 5, y - length + 5},
                             {x, y - length},
                             {x + 5, y - length + 5},
                             {x, y - length + 5}});
        break;
    }
    auto* arrow = new QGraphicsPolygonItem(polygon, parent);
    arrow->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    set_role_none(arrow);
    if (type == PGMTQ_DEVICE_CHAIN_ARROW_VCC || type == PGMTQ_DEVICE_CHAIN_ARROW_GND)
    {
        const char* resource = type == PGMTQ_DEVICE_CHAIN_ARROW_VCC ? k_vcc_icon : k_gnd_icon;
        auto* symbol = new QGraphicsPixmapItem(QPixmap(QString::fromLatin1(resource)), parent);
        symbol->setOffset(x + length / 2, y - 16);
        set_role_none(symbol);
    }
    return arrow;
}

// The TDI arrow spans 5 to 70, so a caption 25 wide starts at (65 - 25) / 2 + 5 = 25. With the VCC
// move of 24 it starts at 1 instead.
QGraphicsItem* PGMTQ_DEVICE_CHAIN::add_caption(const QString& text, double x_move, double y, QGraphicsItem* parent)
{
    auto* caption = new QGraphicsSimpleTextItem(text, parent);
    const QRectF size = caption->boundingRect();
    caption->setPos((k_tdi_length - size.width()) / 2 + 5 - x_move, y - size.height());
    set_role_none(caption);
    return caption;
}

// A result without a case here gets the caption but no arrow. The VCC and GND cases draw the
// ordinary arrow too, with the symbol added by create_connection.
void PGMTQ_DEVICE_CHAIN::draw_tdi(PGMTQ_CHAIN_ERROR err, QGraphicsItem* parent)
{
    double move = 0;
    switch (err)
    {
    case PGMTQ_CHAIN_GOOD:
    case PGMTQ_CHAIN_GOOD_CONSISTENT:
    case PGMTQ_CHAIN_UNCERTAIN:
        create_connection(5, m_connection_y, k_tdi_length, 0, PGMTQ_DEVICE_CHAIN_ARROW_LINK, parent);
        break;
    case PGMTQ_CHAIN_VCC:
        create_connection(5, m_connection_y, k_tdi_length, 0, PGMTQ_DEVICE_CHAIN_ARROW_VCC, parent);
        move = k_vcc_caption_move;
        break;
    case PGMTQ_CHAIN_GND:
        create_connection(5, m_connection_y, k_tdi_length, 0, PGMTQ_DEVICE_CHAIN_ARROW_GND, parent);
        break;
    default:
        break;
    }
    add_caption(tr("TDI"), move, m_connection_y, parent);
}

void PGMTQ_DEVICE_CHAIN::draw_tdo(QGraphicsPixmapItem* icon, bool with_legend)
{
    // The icon itself: a selectable item's bounding rectangle has a margin.
    const double width = icon->pixmap().width();
    create_connection(m_pixmap_x + width + 5, m_connection_y, k_tdo_length, m_device_rect.height(),
                      PGMTQ_DEVICE_CHAIN_ARROW_TDO_RETURN, icon);
    add_caption(tr("TDO"), 0, m_connection_y + m_device_rect.height(), icon);
    if (!with_legend)
        return;
    // The return arrow turns down 35 to the right of the last icon, so the legend begins 15 beyond
    // it. It is a separate top-level item, stays out of m_device_items and so takes no part in
    // selection or activation.
    const double lx = m_pixmap_x + width + 20 + k_tdo_length;
    auto* tap = new QGraphicsPixmapItem(QPixmap(QString::fromLatin1(k_dummy_icon)));
    tap->setOffset(lx, 6);
    set_role_none(tap);
    addItem(tap);
    auto* legend = new QGraphicsSimpleTextItem(tr("1-Bit Tap"), tap);
    legend->setPos(lx + tap->boundingRect().width(), 0);
    set_role_none(legend);
}

// Draws one device with everything that hangs on it. The icon is the parent of its texts and
// arrows, so clearing the scene removes them together. dummies counts the taps before this device,
// not the device itself.
void PGMTQ_DEVICE_CHAIN::draw_device(uint32_t i, PGMTQ_CHAIN_ERROR err, const VJI_DEVICE& record, const QString* shown,
                                     unsigned dummies, bool last)
{
    std::string name = record.device_name ? record.device_name : "";
    const bool dummy = !name.empty() && pgmtq_is_dummy_part_name(name.c_str());
    const PGM_DEVICE* device = nullptr;
    if (!name.empty() && !dummy)
    {
        // A name that stands for several devices is looked up by its first one. The name supplied
        // by the caller replaces the label afterwards, so it has no influence on the lookup or on
        // the choice of icon.
        if (pgm_device_name_is_multiple(name))
            name = pgm_first_device_name(name);
        device = PGM_DEVICE_INDEX::lookup_device(name);
        if (shown && !shown->isEmpty())
            name = shown->toStdString();
    }
    else if (name.empty())
    {
        // A record without a name is identified by its device id. The lookup returns an array that
        // is owned here, and its name is copied before the array goes.
        DWORD id = record.device_id;
        std::unique_ptr<VJI_DEVICE[]> found(find_vji_device_from_id(1, &id));
        name = found[0].device_name ? found[0].device_name : "";
        device = PGM_DEVICE_INDEX::lookup_device(name);
    }
    name = upper(name);
    calculate_pixmap_position(int(i), dummy, dummies);
    const bool non_device = dummy || !device || device->get_family_type() == DEV_FAMILY_GENERIC;
    const char* resource = dummy ? k_dummy_icon : non_device ? k_active_non_device_icon : k_active_device_icon;
    auto* icon = new QGraphicsPixmapItem(QPixmap(QString::fromLatin1(resource)));
    // The offset is used rather than the position: children of the icon can then be placed in
    // scene coordinates without subtracting where the icon stands.
    icon->setOffset(m_pixmap_x, m_pixmap_y);
    icon->setData(PGMTQ_ROLE_INDEX, int(i));
    icon->setData(PGMTQ_ROLE_NON_DEVICE, non_device);
    icon->setData(PGMTQ_ROLE_DUMMY, dummy);
    icon->setData(PGMTQ_ROLE_IR_LENGTH, m_show_ir_length ? int(record.instruction_length) : -1);
    if (!dummy)
    {
        // Taps lack this flag, so Qt refuses to select them and they can't become the active
        // device.
        icon->setFlag(QGraphicsItem::ItemIsSelectable);
        auto* text = new QGraphicsSimpleTextItem(QString::fromStdString(name), icon);
        calculate_device_text_position(text->boundingRect().width());
        text->setPos(m_text_x, 0);
        set_role_none(text);
        if (m_show_ir_length)
        {
            auto* length = new QGraphicsSimpleTextItem(QString::number(record.instruction_length), icon);
            length->setBrush(Qt::white);
            length->setPos(m_pixmap_x + (m_device_rect.width() - length->boundingRect().width()) / 2,
                           m_pixmap_y + 25);
            set_role_none(length);
        }
    }
    if (i > 0)
        create_connection(m_connection_x, m_connection_y, k_link_length, 0, PGMTQ_DEVICE_CHAIN_ARROW_LINK, icon);
    else
        draw_tdi(err, icon);
    // The tap count excludes this device, so a tap in last place is tested separately; otherwise a
    // chain with its single tap at the end would get no legend.
    if (last)
        draw_tdo(icon, dummies > 0 || dummy);
    addItem(icon);
    m_device_items.append(icon);
}

// Replaces the whole drawing. device_list must hold count records, and devices_name is either null
// or an array of count strings.
void PGMTQ_DEVICE_CHAIN::update_device_chain(PGMTQ_CHAIN_ERROR err, uint32_t count, VJI_DEVICE* device_list,
                                             QString* devices_name)
{
    // Clearing the scene deletes the icons, so the list that still points to them has to be
    // emptied before anything walks it.
    clear();
    m_device_items.clear();
    m_device_count = count;
    // A chain read once and one read the same over IDCODE rounds both know
    // each device's instruction length.
    m_show_ir_length = err == PGMTQ_CHAIN_GOOD || err == PGMTQ_CHAIN_GOOD_CONSISTENT;
    // A single zero length hides the lengths of the whole chain. Padding sums need every length,
    // so update_menu_actions also takes this flag as leave to activate one device.
    for (uint32_t i = 0; i < count; ++i)
        m_show_ir_length = m_show_ir_length && device_list[i].instruction_length != 0;
    unsigned dummies = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        draw_device(i, err, device_list[i], devices_name ? &devices_name[i] : nullptr, dummies, i + 1 == count);
        if (device_list[i].device_name && pgmtq_is_dummy_part_name(device_list[i].device_name))
            ++dummies;
    }
    on_change_scene();
}

// Pins the scene to one step more than the device count, so that Qt doesn't fit it to the items.
// Setting the rectangle emits the signal that leads back here; the comparison ends that loop.
void PGMTQ_DEVICE_CHAIN::on_change_scene()
{
    const QRectF pinned(0, 0, (m_device_count + 1) * m_device_step, m_device_step);
    if (sceneRect() != pinned)
        setSceneRect(pinned);
}

// The tab is just remembered; update_menu_actions reads it when the menu opens.
void PGMTQ_DEVICE_CHAIN::on_change_tab(int tab)
{
    m_current_tab = tab;
}

// A left click toggles the icon under it and deselects the others, so at most one stays selected.
// The base handler isn't called, which keeps out Qt's own multiple selection. Other buttons leave
// the selection alone, so a right click opens the menu for the device chosen before.
void PGMTQ_DEVICE_CHAIN::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (QGraphicsPixmapItem* item : m_device_items)
    {
        if (item->sceneBoundingRect().contains(event->scenePos()))
            item->setSelected(!item->isSelected());
        else
            item->setSelected(false);
    }
}

void PGMTQ_DEVICE_CHAIN::update_menu_actions()
{
    m_test_chain_action->setEnabled(true);
    // Tab 1 is the chain debugging tab. With one device or none there is nothing to bypass, and
    // without the lengths the padding can't be computed.
    if (!m_show_ir_length || m_current_tab != 1 || m_device_count <= 1)
    {
        m_active_one_action->setEnabled(false);
        m_active_all_action->setEnabled(false);
        return;
    }
    m_selected_index = 0;
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.size() > 1)
        PGMTQ_INTERNAL_ERROR("selected_size == 0 || selected_size == 1", k_source);
    if (selected.isEmpty())
    {
        m_active_one_action->setEnabled(false);
        m_active_all_action->setEnabled(!m_all_active);
        return;
    }
    bool converted = false;
    m_selected_index = selected.front()->data(PGMTQ_ROLE_INDEX).toInt(&converted);
    if (!converted)
        m_selected_index = 0;
    // m_active_index is -1 while all devices are active, so any selected device counts as another
    // one. With device 2 active, selecting device 0 offers to activate that one; selecting device
    // 2 offers to activate all.
    const bool other = m_selected_index != m_active_index;
    m_active_one_action->setEnabled(other);
    m_active_all_action->setEnabled(!other && !m_all_active);
}

void PGMTQ_DEVICE_CHAIN::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    zui_run_guarded([&] {
        // The entries are set before exec, which blocks until the menu closes and delivers the
        // chosen action meanwhile.
        update_menu_actions();
        m_context_menu->exec(event->screenPos());
    });
}

// Uses the index stored by update_menu_actions. For lengths 10, 5 and 8 with device 1 active, the
// trailer gets 10 instruction bits and 1 data bit, the header 8 and 1, so the signal carries 8, 1,
// 10, 1.
void PGMTQ_DEVICE_CHAIN::on_active_one_device()
{
    m_all_active = false;
    m_active_index = m_selected_index;
    int header_ir = 0, header_dr = 0, trailer_ir = 0, trailer_dr = 0;
    for (int i = 0; i < int(m_device_count) && i < m_device_items.size(); ++i)
    {
        QGraphicsPixmapItem* item = m_device_items[i];
        const int length = item->data(PGMTQ_ROLE_IR_LENGTH).toInt();
        const bool non_device = item->data(PGMTQ_ROLE_NON_DEVICE).toBool();
        const bool dummy = item->data(PGMTQ_ROLE_DUMMY).toBool();
        if (i == m_active_index)
        {
            if (dummy)
                PGMTQ_INTERNAL_ERROR("!is_dummy", k_source);
            item->setPixmap(QPixmap(QString::fromLatin1(non_device ? k_active_non_device_icon : k_active_device_icon)));
            continue;
        }
        if (!dummy)
            item->setPixmap(QPixmap(QString::fromLatin1(non_device ? k_non_device_icon : k_device_icon)));
        // Devices nearer TDI trail the active one's scans; those nearer TDO head them.
        int& ir = i < m_active_index ? trailer_ir : header_ir;
        int& dr = i < m_active_index ? trailer_dr : header_dr;
        ir += length;
        // A device in BYPASS puts a single bit in the data path, whatever its instruction length.
        // Taps are counted as well.
        dr += 1;
    }
    emit emit_update_global_padding(header_ir, header_dr, trailer_ir, trailer_dr);
}

// Sends zero padding, since no device is bypassed. Taps keep their icon because they have just
// one.
void PGMTQ_DEVICE_CHAIN::on_active_all_device()
{
    m_all_active = true;
    m_active_index = -1;
    for (QGraphicsPixmapItem* item : m_device_items)
        if (!item->data(PGMTQ_ROLE_DUMMY).toBool())
            item->setPixmap(QPixmap(QString::fromLatin1(
                item->data(PGMTQ_ROLE_NON_DEVICE).toBool() ? k_active_non_device_icon : k_active_device_icon)));
    emit emit_update_global_padding(0, 0, 0, 0);
}

void PGMTQ_DEVICE_CHAIN::on_test_jtag_chain()
{
    emit emit_on_test_integrity();
}
