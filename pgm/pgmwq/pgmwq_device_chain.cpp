#include "pgmwq_device_chain.h"

#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_device_chain_property.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QMenu>
#include <QPolygonF>
#include <QTextDocument>

namespace {

constexpr const char* k_source = "pgmwq_device_chain";
constexpr int k_page_offset = 15;

const char* const k_mark_images[PGMWQ_OPERATION_COUNT] = {
    "pgmwq_program_operation.png", "pgmwq_verify_operation.png",   "pgmwq_blankcheck_operation.png",
    "pgmwq_examine_operation.png", "pgmwq_security_operation.png", "pgmwq_erase_operation.png",
    "pgmwq_read_operation.png",    "pgmwq_isp_operation.png"};
const char* const k_operation_texts[PGMWQ_OPERATION_COUNT] = {
    "Program / Configure", "Verify", "Blank-check", "Examine", "Security Bit", "Erase", "Read Checksum", "ISP Clamp"};

QString image(const char* name, bool with_slash = true)
{
    return (with_slash ? QStringLiteral(":/icons/") : QStringLiteral(":icons/")) + QLatin1String(name);
}

QRectF measured(const QString& path)
{
    auto* item = new QGraphicsPixmapItem(QPixmap(path));
    if (!item)
        PGMWQ_INTERNAL_ERROR("pixmap != NULL", k_source);
    const QRectF rect = item->boundingRect();
    delete item;
    return rect;
}

void decorate(QGraphicsItem* item)
{
    item->setData(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_KIND, int(PGMWQ_DEVICE_CHAIN::CHAIN_ITEM_DECORATION));
}

// The font of a label: the text item's default font, one point less for
// the flash names.
QFont label_font(bool small)
{
    QFont font;
    if (small)
        font.setPointSize(font.pointSize() - 1);
    return font;
}

using LABEL_KEY = QPair<QString, QFont>;

// Only a label with text has a laid-out document to keep: an empty one has
// none (and asking for its document would make one, which has a width).
bool worth_keeping(const QGraphicsTextItem* label)
{
    return !label->toPlainText().isEmpty();
}

LABEL_KEY key_of(const QGraphicsTextItem* label)
{
    return {label->document()->toRawText(), label->font()};
}

}  // namespace

PGMWQ_DEVICE_CHAIN::PGMWQ_DEVICE_CHAIN(PGMWQ_MANAGER* manager, PGMWQ_DEVICE_TREE_MODEL* model, QMenu* edit_menu,
                                       QWidget* parent)
    : QGraphicsScene(parent), m_model(model), m_manager(manager)
{
    if (!manager)
        PGMWQ_INTERNAL_ERROR("PGMWQ_MANAGER is not initiated", k_source);
    if (!model)
        PGMWQ_INTERNAL_ERROR("PGMWQ_DEVICE_TREE_MODEL is not initiated", k_source);
    m_device_pixmaps[0][0] = QPixmap(image("pgmwq_device_icon.png"));
    m_device_pixmaps[0][1] = QPixmap(image("pgmwq_selected_device_icon.png"));
    m_device_pixmaps[1][0] = QPixmap(image("pgmwq_non_device_icon.png"));
    m_device_pixmaps[1][1] = QPixmap(image("pgmwq_selected_non_device_icon.png"));
    m_flash_pixmaps[0] = QPixmap(image("pgmwq_flash_icon.png"));
    m_flash_pixmaps[1] = QPixmap(image("pgmwq_selected_flash_icon.png"));
    m_device_rect = measured(image("pgmwq_device_icon.png"));
    m_flash_rect = measured(image("pgmwq_flash_icon.png"));
    m_device_step = 35 + m_device_rect.width() + 10;
    m_operation_menu = new QMenu(tr("Operation"));
    for (int j = 0; j < PGMWQ_OPERATION_COUNT; ++j)
    {
        auto* action = new QAction(QIcon(image(k_mark_images[j], false)), tr(k_operation_texts[j]), this);
        action->setCheckable(true);
        m_operation_menu->addAction(action);
        m_operation_actions.append(action);
        m_operation_pixmaps.append(QPixmap(image(k_mark_images[j])));
    }
    m_show_properties_action = new QAction(tr("Show Device's Properties"), this);
    m_context_menu = new QMenu;
    if (edit_menu)
        m_context_menu->addMenu(edit_menu);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_show_properties_action);
    using SLOT = void (PGMWQ_DEVICE_CHAIN::*)();
    const SLOT operations[PGMWQ_OPERATION_COUNT] = {
        &PGMWQ_DEVICE_CHAIN::on_program_operation,  &PGMWQ_DEVICE_CHAIN::on_verify_operation,
        &PGMWQ_DEVICE_CHAIN::on_blankcheck_operation, &PGMWQ_DEVICE_CHAIN::on_examine_operation,
        &PGMWQ_DEVICE_CHAIN::on_security_operation, &PGMWQ_DEVICE_CHAIN::on_erase_operation,
        &PGMWQ_DEVICE_CHAIN::on_read_checksum_operation, &PGMWQ_DEVICE_CHAIN::on_isp_clamp_operation};
    for (int j = 0; j < PGMWQ_OPERATION_COUNT; ++j)
        connect(m_operation_actions[j], &QAction::triggered, this, operations[j]);
    connect(m_show_properties_action, &QAction::triggered, this, &PGMWQ_DEVICE_CHAIN::on_show_properties);
    connect(this, &QGraphicsScene::sceneRectChanged, this, [this](const QRectF&) { on_change_scene(); });
    connect(this, &QGraphicsScene::selectionChanged, this, &PGMWQ_DEVICE_CHAIN::on_selection_changed);
    create_gesture_items();
}

PGMWQ_DEVICE_CHAIN::~PGMWQ_DEVICE_CHAIN()
{
    disconnect(this, nullptr, nullptr, nullptr);
    close_info();
    m_operation_actions.clear();
    m_device_items.clear();
    m_flash_items.clear();
    qDeleteAll(m_spare_labels);
    delete m_context_menu;
    delete m_operation_menu;
    clear();
}

void PGMWQ_DEVICE_CHAIN::create_gesture_items()
{
    m_gesture_text = new QGraphicsSimpleTextItem;
    m_gesture_arrow = new QGraphicsPolygonItem;
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(m_gesture_text), static_cast<QGraphicsItem*>(m_gesture_arrow)})
    {
        decorate(item);
        item->hide();
        item->setZValue(1);
        addItem(item);
    }
}

void PGMWQ_DEVICE_CHAIN::close_info()
{
    if (!m_info)
        return;
    // set_none leaves the current index invalid without reading the model,
    // which may be gone when the window closes.
    m_info->set_none();
    m_info->close();
    delete m_info;
    m_info = nullptr;
}

void PGMWQ_DEVICE_CHAIN::reset_info()
{
    if (m_info)
        m_info->set_none();
}

void PGMWQ_DEVICE_CHAIN::show_property_panel(const QModelIndex& index)
{
    if (!m_info)
    {
        m_info = new PGMWQ_DEVICE_CHAIN_PROPERTY(m_model, m_manager, m_manager->m_frame);
        connect(m_info, &PGMWQ_DEVICE_CHAIN_PROPERTY::emit_device_info_update_mask, this,
                &PGMWQ_DEVICE_CHAIN::on_device_info_update_mask);
    }
    m_info->set_index(index);
    m_info->setVisible(true);
    m_info->show();
}

void PGMWQ_DEVICE_CHAIN::info_follows_selection(int count, const QModelIndex& first)
{
    if (!m_info)
        return;
    if (count == 0)
        m_info->set_none();
    else if (count == 1)
        m_info->set_index(first);
    else
        m_info->set_multiple();
}

// ---------------------------------------------------------------- layout

void PGMWQ_DEVICE_CHAIN::calculate_pixmap_position(int i)
{
    const double dw = m_device_rect.width(), dh = m_device_rect.height();
    const double fw = m_flash_rect.width(), fh = m_flash_rect.height();
    const double lift = m_flash_stack_depth > 1 ? k_page_offset * m_flash_stack_depth : 0;
    const double x = i * m_device_step + 75;
    const double device_y = m_has_flash_row ? fh + 45 + lift + 30 : 50;
    m_device_pos = QPointF(x, device_y);
    m_link_pos = QPointF(i == 0 ? 5 : x - 40, device_y + dh / 2);
    m_flash_pos = QPointF(x + (dw - fw) / 2, m_has_flash_row ? 40 + lift : 30);
    m_flash_link_pos = QPointF(x + dw / 2, m_has_flash_row ? device_y - 5 : 30);
}

void PGMWQ_DEVICE_CHAIN::calculate_device_text_position(double width)
{
    m_device_text_pos = QPointF(m_device_pos.x() + (m_device_rect.width() - width) / 2,
                                m_device_pos.y() + m_device_rect.height());
}

void PGMWQ_DEVICE_CHAIN::calculate_child_text_position(double width)
{
    m_flash_text_pos = QPointF(m_flash_pos.x() + (m_flash_rect.width() - width) / 2, m_flash_pos.y() + 5);
}

QGraphicsPolygonItem* PGMWQ_DEVICE_CHAIN::create_connection(double x, double y, double length, double height,
                                                           PGMWQ_ARROW_TYPE type, QGraphicsItem* parent)
{
    QPolygonF shape;
    switch (type)
    {
    case ARROW_RIGHT:
        shape << QPointF(x, y) << QPointF(x + length - 5, y) << QPointF(x + length - 5, y - 5)
              << QPointF(x + length, y) << QPointF(x + length - 5, y + 5) << QPointF(x + length - 5, y);
        break;
    case ARROW_UP:
        shape << QPointF(x, y) << QPointF(x, y - length + 5) << QPointF(x - 5, y - length + 5)
              << QPointF(x, y - length) << QPointF(x + 5, y - length + 5) << QPointF(x, y - length + 5);
        break;
    case ARROW_RETURN:
        shape << QPointF(x, y) << QPointF(x + length, y) << QPointF(x + length, y + height)
              << QPointF(10, y + height) << QPointF(10, y + height - 5) << QPointF(5, y + height)
              << QPointF(10, y + height + 5) << QPointF(10, y + height) << QPointF(x + length, y + height)
              << QPointF(x + length, y);
        break;
    case ARROW_DROP:
        shape << QPointF(x, y) << QPointF(x + length + 5, y) << QPointF(x + length + 5, y + height)
              << QPointF(x + length, y + height) << QPointF(x + length + 5, y + height + 5)
              << QPointF(x + length + 10, y + height) << QPointF(x + length + 5, y + height)
              << QPointF(x + length + 5, y);
        break;
    }
    auto* link = new QGraphicsPolygonItem(shape, parent);
    if (!link)
        PGMWQ_INTERNAL_ERROR("Out of memory", k_source);
    link->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    decorate(link);
    return link;
}

void PGMWQ_DEVICE_CHAIN::on_change_scene()
{
    const double n = double(m_manager->m_device_chain.size());
    double height = 1.5 * m_device_step + 30;
    if (m_has_flash_row)
        height = m_flash_stack_depth > 1 ? m_flash_stack_depth * 15 + 2 * m_device_step + 30 : 2 * m_device_step + 30;
    const QRectF rect(0, 0, (n + 1) * m_device_step, height);
    if (sceneRect() != rect)
        setSceneRect(rect);
}

// ---------------------------------------------------------------- rebuild

bool PGMWQ_DEVICE_CHAIN::has_single_flash(const PGM_CHAIN_ELEMENT* element)
{
    return element->has_sfl_child || pgmwq_is_jic(element);
}

int PGMWQ_DEVICE_CHAIN::find_total_cfi_device(const PGM_CHAIN_ELEMENT* element)
{
    if (!element->has_pfl_child)
        return 0;
    int count = 0;
    for (unsigned c = 0; c < element->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
        if (is_pfl_child_name(element->get_child_user_display_name(c)))
            ++count;
    if (count > 1 && !element->is_multiple_flash())
        PGMWQ_INTERNAL_ERROR("element->is_multiple_flash()", k_source);
    return count;
}

QString PGMWQ_DEVICE_CHAIN::find_cfi_device_name(const PGM_CHAIN_ELEMENT* element, int k, int* child)
{
    if (!element->has_pfl_child)
        return QString();
    int seen = 0;
    for (unsigned c = 0; c < element->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
    {
        const std::string name = element->get_child_user_display_name(c);
        if (!is_pfl_child_name(name))
            continue;
        if (seen++ == k)
        {
            if (child)
                *child = int(c);
            return QString::fromStdString(name).trimmed();
        }
    }
    return QString();
}

void PGMWQ_DEVICE_CHAIN::on_update_device_chain(const PGM_DEVICE_CHAIN& chain)
{
    m_updating_chain = true;
    m_has_flash_row = false;
    delete_icons();
    m_current_item = nullptr;
    clear();
    m_gesture_text = nullptr;
    m_gesture_arrow = nullptr;
    m_flash_stack_depth = 0;
    reset_info();
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        if (!element)
            continue;
        if (has_single_flash(element))
        {
            m_has_flash_row = true;
            m_flash_stack_depth = std::max(m_flash_stack_depth, 1);
        }
        const int pages = find_total_cfi_device(element);
        if (pages > 0)
        {
            m_has_flash_row = true;
            m_flash_stack_depth = std::max(m_flash_stack_depth, pages);
        }
    }
    create_gesture_items();
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i])
            add_element(chain[i], int(i), int(chain.size()));
    qDeleteAll(m_spare_labels);
    m_spare_labels.clear();
    on_change_scene();
    on_update_device_chain_mask();
    m_updating_chain = false;
    emit emit_request_device_tree_selection();
}

void PGMWQ_DEVICE_CHAIN::delete_icons()
{
    for (QGraphicsPixmapItem* device : m_device_items)
    {
        // Out of the scene first: a name taken off an icon in the scene would
        // stay in it on its own.
        removeItem(device);
        keep_labels_of(device);
    }
    // The flash icons, links and marks are children of the device icons.
    qDeleteAll(m_device_items);
    m_device_items.clear();
    m_flash_items.clear();
    m_device_by_row.clear();
    m_flash_by_child.clear();
}

void PGMWQ_DEVICE_CHAIN::keep_labels_of(QGraphicsItem* item)
{
    for (QGraphicsItem* child : item->childItems())
        if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(child))
        {
            if (worth_keeping(text))
            {
                text->setParentItem(nullptr);
                m_spare_labels.insert(key_of(text), text);
            }
        }
        else
            keep_labels_of(child);
}

QGraphicsTextItem* PGMWQ_DEVICE_CHAIN::label(const QString& text, QGraphicsItem* parent, bool small)
{
    const QFont font = label_font(small);
    if (QGraphicsTextItem* kept = m_spare_labels.take(LABEL_KEY(text, font)))
    {
        // A page's name may have been hidden; nothing else of a name changes.
        kept->setParentItem(parent);
        kept->show();
        return kept;
    }
    auto* item = new QGraphicsTextItem(parent);
    // The font before the text, so that the text is laid out once.
    if (small)
        item->setFont(font);
    if (!text.isEmpty())
        item->setPlainText(text);
    decorate(item);
    return item;
}

const QPixmap& PGMWQ_DEVICE_CHAIN::device_image(bool user_defined, bool selected) const
{
    return m_device_pixmaps[user_defined ? 1 : 0][selected ? 1 : 0];
}

const QPixmap& PGMWQ_DEVICE_CHAIN::flash_image(bool selected) const
{
    return m_flash_pixmaps[selected ? 1 : 0];
}

void PGMWQ_DEVICE_CHAIN::add_element(PGM_CHAIN_ELEMENT* element, int i, int count)
{
    calculate_pixmap_position(i);
    const PGM_DEVICE* device = element->get_device();
    const bool user_defined =
        device && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::UNDESCRIBED_DEVICE);
    auto* icon = new QGraphicsPixmapItem(device_image(user_defined, false));
    icon->setOffset(m_device_pos);
    icon->setFlags(QGraphicsItem::ItemIsSelectable);
    icon->setData(CHAIN_DATA_KIND, int(CHAIN_ITEM_DEVICE));
    icon->setData(CHAIN_DATA_ROW, i);
    icon->setData(CHAIN_DATA_USER_DEFINED, user_defined);
    m_device_items.append(icon);
    if (!m_device_by_row.contains(i))
        m_device_by_row.insert(i, icon);
    QGraphicsTextItem* name = label(QString::fromStdString(device ? device->get_name() : std::string()), icon);
    calculate_device_text_position(name->boundingRect().width());
    name->setPos(m_device_text_pos);
    add_links(icon, i, count);
    if (has_single_flash(element) && element->get_n_children(PGM_POF_BLOCK_FLASH) > 0)
    {
        add_flash_icon(icon, i, 0, false, m_flash_pos, QString::fromStdString(element->get_child_user_display_name(0)),
                       QPointF());
        create_connection(m_flash_link_pos.x(), m_flash_link_pos.y(), 25, 0, ARROW_UP, icon);
    }
    const int pages = find_total_cfi_device(element);
    for (int k = 0; k < pages; ++k)
    {
        int child = 0;
        const QString page = find_cfi_device_name(element, k, &child);
        if (!is_pfl_child_name(page))
            PGMWQ_INTERNAL_ERROR("is_pfl_child_name(cfi_name)", k_source);
        const QPointF at(m_flash_pos.x() + k_page_offset * k, m_flash_pos.y() - k_page_offset * k);
        QGraphicsPixmapItem* flash = add_flash_icon(icon, i, child, pages > 1, at, page,
                                                    QPointF(k_page_offset * k, -k_page_offset * k));
        flash->setZValue(-k);
        if (k > 0)
            for (QGraphicsItem* item : flash->childItems())
                item->hide();
    }
    if (pages > 0)
        create_connection(m_flash_link_pos.x(), m_flash_link_pos.y(), 25, 0, ARROW_UP, icon);
    addItem(icon);
}

QGraphicsPixmapItem* PGMWQ_DEVICE_CHAIN::add_flash_icon(QGraphicsPixmapItem* device, int row, int child, bool stacked,
                                                        QPointF at, const QString& name, QPointF name_shift)
{
    auto* flash = new QGraphicsPixmapItem(flash_image(false), device);
    flash->setOffset(at);
    flash->setFlags(QGraphicsItem::ItemIsSelectable);
    flash->setData(CHAIN_DATA_KIND, int(CHAIN_ITEM_FLASH));
    flash->setData(CHAIN_DATA_ROW, row);
    flash->setData(CHAIN_DATA_CHILD, child);
    flash->setData(CHAIN_DATA_STACKED, stacked);
    m_flash_items.append(flash);
    if (!m_flash_by_child.contains({row, child}))
        m_flash_by_child.insert({row, child}, flash);
    QGraphicsTextItem* text = label(name, flash, true);
    calculate_child_text_position(text->boundingRect().width());
    text->setPos(m_flash_text_pos + name_shift);
    return flash;
}

void PGMWQ_DEVICE_CHAIN::add_links(QGraphicsPixmapItem* device, int i, int count)
{
    const double dw = m_device_rect.width(), dh = m_device_rect.height();
    const PGM_PROGRAMMING_MODE mode = m_manager->m_mode;
    const double centre_y = m_link_pos.y();
    const bool passive = mode == PGM_PASSIVE_SERIAL;
    if (i == 0)
    {
        QGraphicsTextItem* start = nullptr;
        if (passive)
        {
            const double y = centre_y - dh / 2 - 25;
            create_connection(5, y, dw / 2 + 65, 20, ARROW_DROP, device);
            start = label(tr("DATA0"), device);
            start->setPos((65 - start->boundingRect().width()) / 2 + 5, y - start->boundingRect().height());
        }
        else
        {
            create_connection(5, centre_y, 65, 0, ARROW_RIGHT, device);
            start = label(mode == PGM_ACTIVE_SERIAL ? tr("ASDI") : tr("TDI"), device);
            start->setPos((65 - start->boundingRect().width()) / 2 + 5, centre_y - start->boundingRect().height());
        }
    }
    else if (passive)
        create_connection(m_link_pos.x() - dw / 2 - 5, centre_y - dh / 2 - 25, dw + 40, 20, ARROW_DROP, device);
    else
        create_connection(m_link_pos.x(), centre_y, 35, 0, ARROW_RIGHT, device);
    if (i == count - 1 && !passive)
    {
        create_connection(m_device_pos.x() + dw + 5, centre_y, 30, dh, ARROW_RETURN, device);
        QGraphicsTextItem* end = label(mode == PGM_ACTIVE_SERIAL ? tr("DATA") : tr("TDO"), device);
        end->setPos((65 - end->boundingRect().width()) / 2 + 5, centre_y + dh - end->boundingRect().height());
    }
}

// ---------------------------------------------------------------- marks

void PGMWQ_DEVICE_CHAIN::on_update_device_chain_mask()
{
    const PGM_DEVICE_CHAIN& chain = m_manager->m_device_chain;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        if (!chain[i])
            PGMWQ_INTERNAL_ERROR("Null element", k_source);
        if (!chain[i]->get_device())
            PGMWQ_INTERNAL_ERROR("no device", k_source);
        update_marks_of(chain[i], int(i));
    }
    set_visibility_of_cfi_child();
    on_change_scene();
    m_updating_chain = false;
    if (m_info)
        m_info->set_index(QModelIndex());
}

void PGMWQ_DEVICE_CHAIN::update_marks_of(PGM_CHAIN_ELEMENT* element, int i)
{
    calculate_pixmap_position(i);
    calculate_device_text_position(0);
    const QModelIndex device_index = m_model->index(i, 0);
    // A row the tree does not show (yet) has no icon to draw on.
    if (!device_index.isValid())
        return;
    if (m_model->get_level(device_index) != 0)
        PGMWQ_INTERNAL_ERROR("Device's level must be 1", k_source);
    QGraphicsItem* icon = device_chain_item_from_index(device_index);
    if (!icon)
        return;
    uint32_t mask = element->get_operation_mask();
    const unsigned children = element->get_n_children(PGM_POF_BLOCK_FLASH);
    if (is_brelk2_device(element->get_device()))
        for (unsigned c = 0; c < children; ++c)
        {
            const std::string name = element->get_child_user_display_name(c);
            if (name.find("UFM") == std::string::npos && name.find("CFM") == std::string::npos)
                break;
            mask |= element->get_child_operation_mask(c);
        }
    item_setting_mask(icon, mask, m_device_pos.x(), m_device_pos.y() + 16, false);
    if (has_single_flash(element) && children > 0)
    {
        const QModelIndex flash_index = m_model->index(0, 0, device_index);
        if (flash_index.isValid())
        {
            if (m_model->get_level(flash_index) != 1)
                PGMWQ_INTERNAL_ERROR("Flash device's level must be 1", k_source);
            if (QGraphicsItem* flash = device_chain_item_from_index(flash_index))
                item_setting_mask(flash, element->get_child_operation_mask(0), m_flash_pos.x(), m_flash_pos.y() + 10,
                                  true);
        }
    }
    if (find_total_cfi_device(element) <= 0)
        return;
    int first = 0;
    find_cfi_device_name(element, 0, &first);
    QModelIndex cursor = device_index;
    int cursor_child = -1;
    const auto icon_at = [&](unsigned c) { return child_icon_at(cursor, cursor_child, int(c)); };
    QGraphicsItem* item = icon_at(unsigned(first));
    int k = -1;
    uint32_t acc = 0;
    const auto draw = [&] {
        if (item)
            item_setting_mask(item, acc, m_flash_pos.x() + k_page_offset * k, m_flash_pos.y() + 10 - k_page_offset * k,
                              true);
    };
    for (unsigned c = unsigned(first); c < children; ++c)
    {
        if (is_pfl_child_name(element->get_child_user_display_name(c)))
        {
            draw();
            item = icon_at(c);
            ++k;
            acc = 0;
        }
        acc |= element->get_child_operation_mask(c);
    }
    draw();
}

void PGMWQ_DEVICE_CHAIN::item_setting_mask(QGraphicsItem* item, uint32_t mask, double x, double y, bool is_flash)
{
    const double base = is_flash ? (m_flash_rect.width() - 64) / 2 : (m_device_rect.width() - 48) / 2;
    const int per_row = is_flash ? 4 : 3;
    item_clear_mask(item);
    int n = 0;
    for (int j = 0; j < PGMWQ_OPERATION_COUNT; ++j)
    {
        if ((mask & PGMWQ_DEVICE_TREE::column_to_mask(j + 4)) == 0)
            continue;
        ++n;
        const int column = (n - 1) % per_row, row = (n - 1) / per_row;
        auto* mark = new QGraphicsPixmapItem(m_operation_pixmaps[j], item);
        mark->setOffset(x + base + 16 * column, y + 16 * (row + 1));
        mark->setData(CHAIN_DATA_KIND, int(CHAIN_ITEM_MARK));
        mark->setToolTip(PGMWQ_OPERATION_NAMES[j]);
    }
}

void PGMWQ_DEVICE_CHAIN::item_clear_mask(QGraphicsItem* item)
{
    const int kind = kind_of(item);
    if (kind != CHAIN_ITEM_DEVICE && kind != CHAIN_ITEM_FLASH)
        PGMWQ_INTERNAL_ERROR("Invalid parent item", k_source);
    for (QGraphicsItem* child : item->childItems())
        if (kind_of(child) == CHAIN_ITEM_MARK)
        {
            removeItem(child);
            delete child;
        }
}

// ---------------------------------------------------------------- icons and indexes

namespace {

// The row steps rows after this one in display order; invalid past the end.
QModelIndex row_after(const PGMWQ_DEVICE_TREE_MODEL* model, QModelIndex row, int steps)
{
    for (; steps > 0 && row.isValid(); --steps)
        row = model->get_next(row);
    return row;
}

// The rows between a child row and its parent row in display order (its
// place under the parent counting the rows of every level before it).
int rows_from_parent(const PGMWQ_DEVICE_TREE_MODEL* model, const QModelIndex& parent, const QModelIndex& child)
{
    const QModelIndex parent_row = parent.sibling(parent.row(), 0);
    int rows = 0;
    for (int r = 0; r < child.row(); ++r)
        rows += 1 + model->get_total_count(model->index(r, 0, parent_row));
    return rows;
}

}  // namespace

QGraphicsItem* PGMWQ_DEVICE_CHAIN::child_icon_at(QModelIndex& cursor, int& cursor_child, int child) const
{
    cursor = row_after(m_model, cursor, child - cursor_child);
    cursor_child = child;
    return device_chain_item_from_index(cursor);
}

int PGMWQ_DEVICE_CHAIN::kind_of(const QGraphicsItem* item)
{
    bool ok = false;
    const int kind = item ? item->data(CHAIN_DATA_KIND).toInt(&ok) : CHAIN_ITEM_DECORATION;
    return ok ? kind : CHAIN_ITEM_DECORATION;
}

QGraphicsItem* PGMWQ_DEVICE_CHAIN::device_chain_item_from_index(const QModelIndex& index) const
{
    const int level = m_model->get_level(index);
    // A flash's page row (level 2) has no icon of its own.
    if (level < 0 || level > 1)
        return nullptr;
    // Only the icons in the two lists carry these kinds, and a row (with its
    // child) names one of them: the first of the list with it, from the
    // tables the rebuild fills, not a walk of the whole scene in stacking
    // order, which sorts every item on each call.
    if (level == 0)
        return m_device_by_row.value(index.row());
    const QModelIndex parent = m_model->get_parent(index);
    if (!parent.isValid())
        PGMWQ_INTERNAL_ERROR("parent_index.isValid()", k_source);
    const int child = rows_from_parent(m_model, parent, index);
    return m_flash_by_child.value({parent.row(), child});
}

QModelIndex PGMWQ_DEVICE_CHAIN::index_from_device_chain_item(QGraphicsItem* item, int column) const
{
    const int kind = kind_of(item);
    if (kind < 0)
        PGMWQ_INTERNAL_ERROR("Only Device and Flash item can be converted index", k_source);
    const int row = item->data(CHAIN_DATA_ROW).toInt();
    if (kind == CHAIN_ITEM_DEVICE)
        return m_model->index(row, column);
    if (kind == CHAIN_ITEM_FLASH)
    {
        // The row child + 1 rows after the device's in display order.
        const int child = item->data(CHAIN_DATA_CHILD).toInt();
        const QModelIndex t = row_after(m_model, m_model->index(row, 0), child + 1);
        if (m_model->get_level(t) != 1)
            PGMWQ_INTERNAL_ERROR("m_model->get_level(index) == 1", k_source);
        return m_model->index(t.row(), column, t.parent());
    }
    return m_model->index(row, 0);
}

// ---------------------------------------------------------------- selection

void PGMWQ_DEVICE_CHAIN::on_selection_changed()
{
    if (m_updating_chain || m_updating_selection)
        return;
    const QList<QGraphicsItem*> selected = selectedItems();
    icon_on_selection_changed(selected);
    QList<QModelIndex> indexes;
    for (QGraphicsItem* item : selected)
        indexes.append(index_from_device_chain_item(item, 0));
    m_current_item = selected.size() == 1 ? selected.front() : nullptr;
    update_z_value();
    info_follows_selection(int(indexes.size()), indexes.value(0));
    emit emit_update_device_tree_selection(indexes);
}

void PGMWQ_DEVICE_CHAIN::on_update_device_chain_selection(QList<QModelIndex> indexes)
{
    m_updating_selection = true;
    clearSelection();
    int count = 0;
    for (const QModelIndex& index : indexes)
        if (QGraphicsItem* item = device_chain_item_from_index(index))
        {
            item->setSelected(true);
            ++count;
        }
    update_z_value();
    info_follows_selection(count, indexes.value(0));
    m_current_item = count == 1 ? selectedItems().value(0) : nullptr;
    m_updating_selection = false;
    icon_on_selection_changed(selectedItems());
}

void PGMWQ_DEVICE_CHAIN::on_device_info_update_mask(const QModelIndex& index)
{
    emit emit_update_device_tree_mask(index);
}

void PGMWQ_DEVICE_CHAIN::icon_on_selection_changed(const QList<QGraphicsItem*>& selected)
{
    for (QGraphicsPixmapItem* device : m_device_items)
        device->setPixmap(device_image(device->data(CHAIN_DATA_USER_DEFINED).toBool(), false));
    for (QGraphicsPixmapItem* flash : m_flash_items)
        flash->setPixmap(flash_image(false));
    for (QGraphicsItem* item : selected)
    {
        auto* icon = qgraphicsitem_cast<QGraphicsPixmapItem*>(item);
        const int kind = kind_of(item);
        if (!icon || (kind != CHAIN_ITEM_DEVICE && kind != CHAIN_ITEM_FLASH))
            PGMWQ_INTERNAL_ERROR("Invalid parent item", k_source);
        icon->setPixmap(kind == CHAIN_ITEM_FLASH ? flash_image(true)
                                                 : device_image(item->data(CHAIN_DATA_USER_DEFINED).toBool(), true));
    }
}

void PGMWQ_DEVICE_CHAIN::update_z_value()
{
    int k = 0;
    for (QGraphicsPixmapItem* flash : m_flash_items)
    {
        if (!flash->data(CHAIN_DATA_STACKED).toBool())
            continue;
        flash->setZValue(flash->isSelected() ? -k : -(k + m_flash_stack_depth));
        ++k;
    }
    set_visibility_of_cfi_child();
}

void PGMWQ_DEVICE_CHAIN::set_visibility_of_cfi_child()
{
    double best = -100;
    QGraphicsPixmapItem* top = nullptr;
    for (QGraphicsPixmapItem* flash : m_flash_items)
    {
        if (!flash->data(CHAIN_DATA_STACKED).toBool())
            continue;
        for (QGraphicsItem* child : flash->childItems())
            child->hide();
        if (flash->zValue() > best)
        {
            top = flash;
            best = flash->zValue();
        }
    }
    if (top)
        for (QGraphicsItem* child : top->childItems())
            child->show();
}
