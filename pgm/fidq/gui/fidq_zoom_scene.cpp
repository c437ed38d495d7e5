// FIDQ_ZOOM_SCENE: the colour indication with the region choice, and the
// selected tile bit by bit.
#include "fidq_zoom_scene.h"

#include "appframe.h"
#include "fidassist.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"
#include "fidq_smh_scene.h"
#include "widgets.h"

#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>

#include <algorithm>
#include <cstring>
#include <memory>

#define FIDQ_ZOOM_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_smh", condition, #condition)

namespace {

const double CELL = 10;
const double LEFT = 50;
const double ROW_HEIGHT = 24;
const double TILE_TOP = 96;
const char* const OVERLAP_TEXT = "Allow overlapping regions injection";

QString format(const char* pattern, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e = 0)
{
    return QString::asprintf(pattern, a, b, c, d, e);
}

void set_checked(QGraphicsPixmapItem* check, bool checked)
{
    check->setData(FIDQ_ZOOM_ROLE_CHECKED, checked);
    check->setPixmap(QPixmap(checked ? ":/icons/fidq_check_icon.png" : ":/icons/fidq_uncheck_icon.png"));
}

bool is_checked(const QGraphicsPixmapItem* check)
{
    return check->data(FIDQ_ZOOM_ROLE_CHECKED).toBool();
}

QString region_text(uint32_t mask)
{
    return QGraphicsScene::tr(FIDQ_MANAGER::get_regions_string(mask).c_str());
}

}  // namespace

FIDQ_ZOOM_SCENE::FIDQ_ZOOM_SCENE(FIDQ_MANAGER* manager, FIDQ_ASSISTANT* assistant, FIDQ_SMH_SCENE* smh_scene,
                                 QObject* parent)
    : QGraphicsScene(parent), m_manager(manager), m_assistant(assistant), m_smh_scene(smh_scene)
{
    FIDQ_ZOOM_ASSERT(m_manager != NULL && m_assistant != NULL && m_smh_scene != NULL);
    m_cram_bit_count = m_assistant->get_cram_bit_count();
    const std::vector<uint32_t> regions = FIDQ_MANAGER::reorder_region(m_smh_scene->get_region_list());
    update_color_indication(regions);
    m_indication_height = (double(regions.size()) + 2.7) * ROW_HEIGHT + 50.0;
    const uint32_t column = m_assistant->m_smh_mini_map_frames_per_col;
    const uint32_t row = m_assistant->m_smh_mini_map_bits_per_row;
    FIDQ_ZOOM_ASSERT(column > 0 && row > 0);
    {
        const std::unique_ptr<QGraphicsSimpleTextItem> measure(
            new QGraphicsSimpleTextItem(tr("Frame: 0x9999   Bit: 0x9999")));
        widen(measure.get());
    }
    m_scene_width += 100;
    m_scene_width = std::max<uint32_t>(m_scene_width, column * 10 + 100);
    setSceneRect(0, 0, m_scene_width - 10, row * CELL + TILE_TOP + m_indication_height + 50);
}

FIDQ_ZOOM_SCENE::~FIDQ_ZOOM_SCENE()
{
    delete_focus_lines();
    clear();
}

void FIDQ_ZOOM_SCENE::widen(const QGraphicsItem* item)
{
    m_scene_width = std::max(m_scene_width, uint32_t(item->boundingRect().width()));
}

QGraphicsSimpleTextItem* FIDQ_ZOOM_SCENE::add_text(const QString& text, QPointF at)
{
    QGraphicsSimpleTextItem* item = addSimpleText(text);
    item->setPos(at);
    return item;
}

QGraphicsPixmapItem* FIDQ_ZOOM_SCENE::add_check(bool checked, QPointF offset)
{
    auto* check = new QGraphicsPixmapItem();
    set_checked(check, checked);
    check->setOffset(offset);
    addItem(check);
    return check;
}

QString FIDQ_ZOOM_SCENE::get_percentage(uint32_t bits) const
{
    const float share = m_cram_bit_count == 0 ? 0.0f : float(bits) / float(m_cram_bit_count) * 100.0f;
    return QString::asprintf("Coverage percentage: %.2f", double(share)) + "%" + QString::asprintf(" (%d Bits)", bits);
}

void FIDQ_ZOOM_SCENE::update_color_indication(const std::vector<uint32_t>& regions)
{
    m_coverage_text = add_text(get_percentage(m_cram_bit_count), {17, 12.5});
    widen(m_coverage_text);
    m_overlap_check = add_check(false, {17, 50});
    widen(m_overlap_check);
    const QString separator = tr(QString(int(2 * std::strlen(OVERLAP_TEXT)), '_').toUtf8().constData());
    add_text(separator, {13, 25});
    widen(add_text(tr(OVERLAP_TEXT), {50, 50}));
    add_text(separator, {13, 62.5});
    widen(add_text(tr("Check region(s) to inject"), {50, 87.5}));
    for (size_t i = 0; i < regions.size(); ++i)
    {
        const uint32_t mask = regions[i];
        addRect(LEFT, 112.5 + ROW_HEIGHT * double(i), ROW_HEIGHT, ROW_HEIGHT, QPen(),
                QBrush(m_smh_scene->get_color_from_database(mask)));
        if (FIDQ_SMH_SCENE::is_single_or_null_region(mask))
        {
            QGraphicsPixmapItem* check = add_check(true, {17, 116.5 + ROW_HEIGHT * double(i)});
            check->setData(FIDQ_ZOOM_ROLE_MASK, mask);
            m_region_checks.push_back(check);
        }
        widen(add_text(region_text(mask), {84, 113.5 + ROW_HEIGHT * double(i)}));
    }
    m_overlap_check->ensureVisible(QRectF(), 50, 50);
}

QString FIDQ_ZOOM_SCENE::address_text(uint32_t gui_frame, uint32_t gui_bit) const
{
    if (m_assistant->get_fid()->algo_type != 3)
        return QString::asprintf("{0x%04X, 0x%04X}", gui_frame, gui_bit);
    uint32_t sector = 0, frame = 0, bit = 0, frames = 0, bits = 0;
    m_assistant->convert_gui_frame_bit_to_sector_frame_bit(gui_frame, gui_bit, sector, frame, bit, frames, bits, true);
    return QString::asprintf("{0x%04X, 0x%04X, 0x%04X}", sector, frame, bit);
}

void FIDQ_ZOOM_SCENE::update_zoom_scene(char** inner_space_bits)
{
    zui_run_guarded([this, inner_space_bits] {
        FIDQ_ZOOM_ASSERT(m_smh_scene != NULL && m_assistant != NULL);
        clear_zoom_scene();
        const uint32_t column = m_assistant->m_smh_mini_map_frames_per_col;
        const uint32_t row = m_assistant->m_smh_mini_map_bits_per_row;
        const void* map = m_assistant->m_smh_zoom_in_map.empty() ? nullptr : m_assistant->m_smh_zoom_in_map.data();
        FIDQ_ZOOM_ASSERT(column > 0 && row > 0 && map != NULL);
        uint32_t c = 0, r = 0, f0 = 0, b0 = 0;
        m_smh_scene->get_current_zoom_info(c, r, f0, b0);
        QString range;
        if (m_assistant->get_fid()->algo_type != 3)
            range = format("\nFrame: 0x%04X - 0x%04X\nBit: 0x%04X - 0x%04X", f0, f0 + column - 1, b0, b0 + row - 1);
        else
        {
            uint32_t sector = 0, frame = 0, bit = 0, frames = 0, bits = 0;
            m_assistant->convert_gui_frame_bit_to_sector_frame_bit(f0, b0, sector, frame, bit, frames, bits, true);
            range = format("\nSector: 0x%04X\nFrame: 0x%04X - 0x%04X\nBit: 0x%04X - 0x%04X", sector, frame,
                           frame + column - 1, bit, bit + row - 1);
        }
        m_range_text = add_text(tr(range.toUtf8().constData()), {LEFT, m_indication_height});
        for (uint32_t i = 0; i < column; ++i)
            for (uint32_t j = 0; j < row; ++j)
            {
                if (inner_space_bits[i][j] == 0)
                    continue;
                const uint32_t mask = m_assistant->m_smh_zoom_in_map[i][j];
                QGraphicsRectItem* cell = addRect(LEFT + CELL * i, m_indication_height + TILE_TOP + CELL * j, CELL, CELL,
                                                  QPen(), QBrush(m_smh_scene->get_color_from_database(mask)));
                cell->setToolTip(tr((address_text(f0 + i, b0 + j) + "\n" + region_text(mask)).toUtf8().constData()));
                m_zoom_cells.push_back(cell);
            }
    });
}

void FIDQ_ZOOM_SCENE::delete_focus_lines()
{
    delete m_focus_line_1;
    delete m_focus_line_2;
    m_focus_line_1 = m_focus_line_2 = nullptr;
}

void FIDQ_ZOOM_SCENE::clear_zoom_scene()
{
    for (QGraphicsRectItem* cell : m_zoom_cells)
        delete cell;
    m_zoom_cells.clear();
    delete m_range_text;
    m_range_text = nullptr;
    delete_focus_lines();
}

void FIDQ_ZOOM_SCENE::focus(int x, int y)
{
    delete_focus_lines();
    const double X = LEFT + CELL * x, Y = m_indication_height + TILE_TOP + CELL * y;
    m_focus_line_1 = addLine(X, Y, X + CELL, Y + CELL);
    m_focus_line_2 = addLine(X + CELL, Y, X, Y + CELL);
}

std::vector<uint32_t> FIDQ_ZOOM_SCENE::get_targeted_smh_region() const
{
    std::vector<uint32_t> regions;
    for (const QGraphicsPixmapItem* check : m_region_checks)
        if (is_checked(check))
            regions.push_back(check->data(FIDQ_ZOOM_ROLE_MASK).toUInt());
    FIDQ_ZOOM_ASSERT(regions.size() > 0);
    return regions;
}

bool FIDQ_ZOOM_SCENE::is_overlap_allowed() const
{
    return is_checked(m_overlap_check);
}

void FIDQ_ZOOM_SCENE::press(QPointF point)
{
    auto contains = [point](const QGraphicsPixmapItem* check) {
        return check->mapRectToScene(check->boundingRect()).contains(point);
    };
    if (!contains(m_overlap_check))
    {
        bool changed = false;
        for (QGraphicsPixmapItem* check : m_region_checks)
            if (contains(check))
            {
                set_checked(check, !is_checked(check));
                changed = true;
            }
        if (!changed)
            return;
        if (std::none_of(m_region_checks.begin(), m_region_checks.end(), is_checked))
            for (QGraphicsPixmapItem* check : m_region_checks)
                set_checked(check, true);
    }
    else
        set_checked(m_overlap_check, !is_checked(m_overlap_check));
    VFCQ_BUSY_DLG busy(tr(FIDQ_SMH_BUSY_TEXT), tr(FIDQ_SMH_BUSY_TITLE));
    delete m_coverage_text;
    m_assistant->set_smh_targeted_region(get_targeted_smh_region(), is_checked(m_overlap_check));
    m_coverage_text =
        add_text(tr(get_percentage(m_assistant->get_cram_bit_count(true)).toUtf8().constData()), {17, 12.5});
}

void FIDQ_ZOOM_SCENE::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    zui_run_guarded([this, event] { press(event->scenePos()); });
}
