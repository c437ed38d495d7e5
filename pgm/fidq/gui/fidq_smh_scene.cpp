// FIDQ_SMH_SCENE: the sensitivity map's overview grid.
#include "fidq_smh_scene.h"

#include "appframe.h"
#include "fidassist.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#define FIDQ_SMH_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_smh", condition, #condition)
#define FIDQ_SMH_ASSERT_TEXT(condition, text) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_smh", condition, text)

namespace {

const double GRID_ORIGIN = 50;
const double TILE_DETAIL_ZOOM = 6;
const double CELL_HEIGHT_RATIO = 2.5;
const uint32_t REGION_BITS = 0xFFFF;

}  // namespace

FIDQ_SMH_SCENE::FIDQ_SMH_SCENE(FIDQ_MANAGER* manager, FIDQ_ASSISTANT* assistant, QObject* parent)
    : QGraphicsScene(parent), m_manager(manager), m_assistant(assistant)
{
    FIDQ_SMH_ASSERT(m_manager != NULL && m_assistant != NULL);
    for (const std::vector<uint32_t>& column : m_assistant->m_smh_mini_map)
        for (uint32_t mask : column)
            add_database(mask);
    for (uint32_t mask : m_assistant->m_smh_region_list)
        add_database(mask);
    update_scene(1.0);
}

FIDQ_SMH_SCENE::~FIDQ_SMH_SCENE()
{
    delete_cross_lines();
    clear();
}

void FIDQ_SMH_SCENE::add_database(uint32_t mask)
{
    FIDQ_SMH_ASSERT(m_region_list.size() == m_color_list.size());
    if (std::find(m_region_list.begin(), m_region_list.end(), mask) != m_region_list.end())
        return;
    m_region_list.push_back(mask);
    m_color_list.push_back(convert_region_color(mask));
}

QColor FIDQ_SMH_SCENE::convert_region_color(uint32_t mask)
{
    if (mask == FIDQ_REGION_PHANTOM)
        return QColor(204, 209, 209);
    if (mask == FIDQ_REGION_NOT_CRITICAL)
        return QColor(255, 255, 255);
    if (mask == FIDQ_REGION_NONE || mask == FIDQ_REGION_INVALID)
        return QColor(0, 0, 0);
    int rgb[3] = {0, 0, 0};
    for (uint32_t b = 0; b < 16; ++b)
        if ((mask >> b) & 1)
            rgb[b % 3] += 1 << (7 - b / 3);
    return QColor(rgb[0], rgb[1], rgb[2], 255);
}

bool FIDQ_SMH_SCENE::is_single_or_null_region(uint32_t mask)
{
    return mask == 0 || (mask <= REGION_BITS && (mask & (mask - 1)) == 0);
}

size_t FIDQ_SMH_SCENE::registered_index(uint32_t mask) const
{
    FIDQ_SMH_ASSERT(m_region_list.size() == m_color_list.size());
    const auto at = std::find(m_region_list.begin(), m_region_list.end(), mask);
    const bool found = at != m_region_list.end();
    FIDQ_SMH_ASSERT(found);
    return size_t(at - m_region_list.begin());
}

QColor FIDQ_SMH_SCENE::get_color_from_database(uint32_t mask) const
{
    return m_color_list[registered_index(mask)];
}

void FIDQ_SMH_SCENE::delete_cross_lines()
{
    delete m_cross_line_1;
    delete m_cross_line_2;
    m_cross_line_1 = m_cross_line_2 = nullptr;
}

void FIDQ_SMH_SCENE::update_scene(double zoom)
{
    if (zoom == m_zoom)
        return;
    delete_cross_lines();
    clear();
    m_cell_width = zoom;
    m_cell_height = zoom * CELL_HEIGHT_RATIO;
    m_zoom = zoom;
    const double w = m_cell_width, h = m_cell_height;
    const uint32_t columns = m_assistant->m_smh_mini_map_col_size, rows = m_assistant->m_smh_mini_map_row_size;
    addRect(GRID_ORIGIN - 1, GRID_ORIGIN - 1, columns * w + 2, rows * h + 2);
    const bool detailed = m_zoom >= TILE_DETAIL_ZOOM;
    // The cells share the brush, pen and tooltip of their mask: made once
    // per registered mask, not per cell.
    std::vector<QBrush> brushes;
    std::vector<QPen> pens;
    std::vector<QString> tooltips;
    for (uint32_t mask : m_region_list)
    {
        const QColor color = get_color_from_database(mask);
        brushes.emplace_back(color);
        pens.push_back(detailed ? QPen() : QPen(color));
        tooltips.push_back(detailed ? tr(FIDQ_MANAGER::get_regions_string(mask).c_str()) : QString());
    }
    for (uint32_t c = 0; c < columns; ++c)
        for (uint32_t r = 0; r < rows; ++r)
        {
            const size_t k = registered_index(m_assistant->m_smh_mini_map[c][r]);
            QGraphicsRectItem* cell = addRect(GRID_ORIGIN + c * w, GRID_ORIGIN + r * h, w, h, pens[k], brushes[k]);
            if (detailed)
                cell->setToolTip(tooltips[k]);
        }
    if (detailed)
    {
        m_cross_line_1 = addLine(0, 0, w, h);
        m_cross_line_2 = addLine(w, 0, 0, h);
        m_cross_line_1->hide();
        m_cross_line_2->hide();
    }
    setSceneRect(0, 0, columns * w + 100, rows * h + 100);
}

void FIDQ_SMH_SCENE::check_header() const
{
    const FIDQ_FID* fid = m_assistant->get_fid();
    FIDQ_SMH_ASSERT_TEXT(fid->algo_type <= 3,
                         "m_assistant->get_fid()->algo_type == 0 || m_assistant->get_fid()->algo_type == 1 || "
                         "m_assistant->get_fid()->algo_type == 2 || m_assistant->get_fid()->algo_type == 3");
    FIDQ_SMH_ASSERT_TEXT(fid->type1 != NULL || fid->type2 != NULL,
                         "m_assistant->get_fid()->type1 != NULL || m_assistant->get_fid()->type2 != NULL");
}

bool FIDQ_SMH_SCENE::match_frame_bit(uint32_t& sector, uint32_t& frame, uint32_t& bit) const
{
    check_header();
    const FIDQ_FID* fid = m_assistant->get_fid();
    if (fid->algo_type == 3)
    {
        const FIDQ_SECTOR_INFO* info = m_assistant->convert_sector_index_to_sector(sector);
        return info != nullptr && frame < info->frames && bit < info->bits_per_frame;
    }
    // A type 0 to 2 header carries its sizes; without them nothing is in range.
    const uint32_t frames = fid->type1 != nullptr ? fid->type1->edcrc_frame_size : 0;
    const uint32_t bits = fid->type1 != nullptr ? fid->type1->edcrc_bit_size : 0;
    if (frame < frames && bit < bits)
        return true;
    sector = 0xFFFFFFFF;
    frame = frames;
    bit = bits;
    return false;
}

void FIDQ_SMH_SCENE::get_current_zoom_info(uint32_t& column, uint32_t& row, uint32_t& first_frame,
                                           uint32_t& first_bit) const
{
    column = m_zoom_column;
    row = m_zoom_row;
    first_frame = m_assistant->m_smh_mini_map_frames_per_col * column;
    first_bit = m_assistant->m_smh_mini_map_bits_per_row * row;
}

void FIDQ_SMH_SCENE::mouse_press_event(QPointF point)
{
    const double w = m_cell_width, h = m_cell_height;
    const uint32_t columns = m_assistant->m_smh_mini_map_col_size, rows = m_assistant->m_smh_mini_map_row_size;
    const bool inside = point.x() > GRID_ORIGIN && point.x() < columns * w + GRID_ORIGIN && point.y() > GRID_ORIGIN &&
                        point.y() < rows * h + GRID_ORIGIN;
    if (!inside)
    {
        emit emit_clear_zoom_scene();
        invalidate(sceneRect(), QGraphicsScene::AllLayers);
        return;
    }
    m_zoom_column = std::min(uint32_t((point.x() - GRID_ORIGIN) / w), columns - 1);
    m_zoom_row = std::min(uint32_t((point.y() - GRID_ORIGIN) / h), rows - 1);
    uint32_t frames = 0, bits = 0;
    m_assistant->update_mini_zoom_in_map(m_zoom_column, m_zoom_row, frames, bits);
    const uint32_t F = m_assistant->m_smh_mini_map_frames_per_col, B = m_assistant->m_smh_mini_map_bits_per_row;
    std::vector<std::vector<char>> bytes(F, std::vector<char>(B, 0));
    std::vector<char*> inner_space_bits(F);
    for (uint32_t i = 0; i < F; ++i)
    {
        for (uint32_t j = 0; j < B; ++j)
            bytes[i][j] = i < frames && j < bits ? 1 : 0;
        inner_space_bits[i] = bytes[i].data();
    }
    emit emit_update_zoom_scene(inner_space_bits.data());
    for (QGraphicsLineItem* line : {m_cross_line_1, m_cross_line_2})
        if (line != nullptr)
        {
            line->show();
            line->setPos(m_zoom_column * w + GRID_ORIGIN, m_zoom_row * h + GRID_ORIGIN);
            line->ensureVisible(QRectF(), 50, 50);
        }
    invalidate(sceneRect(), QGraphicsScene::AllLayers);
}

void FIDQ_SMH_SCENE::focus(uint32_t sector, uint32_t frame, uint32_t bit)
{
    check_header();
    const FIDQ_FID* fid = m_assistant->get_fid();
    if (fid->algo_type == 3)
        m_assistant->convert_sector_frame_bit_to_gui_frame_bit(sector, frame, bit, frame, bit);
    else
        FIDQ_SMH_ASSERT_TEXT(fid->type1 != NULL && frame < fid->type1->edcrc_frame_size &&
                                 bit < fid->type1->edcrc_bit_size,
                             "frame < m_assistant->get_fid()->type1->edcrc_frame_size && bit < "
                             "m_assistant->get_fid()->type1->edcrc_bit_size");
    const uint32_t F = m_assistant->m_smh_mini_map_frames_per_col, B = m_assistant->m_smh_mini_map_bits_per_row;
    const uint32_t cmp_frame = F == 0 ? UINT32_MAX : frame / F;
    const uint32_t cmp_row = B == 0 ? UINT32_MAX : bit / B;
    FIDQ_SMH_ASSERT(cmp_frame < m_assistant->m_smh_mini_map_col_size && cmp_row < m_assistant->m_smh_mini_map_row_size);
    mouse_press_event(QPointF(cmp_frame * m_cell_width + GRID_ORIGIN + 0.5 * m_cell_width,
                              cmp_row * m_cell_height + GRID_ORIGIN + 0.5 * m_cell_height));
    emit emit_focus(int(frame % F), int(bit % B));
}

void FIDQ_SMH_SCENE::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    zui_run_guarded([this, event] {
        if (m_zoom >= TILE_DETAIL_ZOOM)
            mouse_press_event(event->scenePos());
        else
            emit emit_clear_zoom_scene();
    });
}

// The grid is no editable scene: these events select and move nothing.
void FIDQ_SMH_SCENE::contextMenuEvent(QGraphicsSceneContextMenuEvent* /*event*/) {}
void FIDQ_SMH_SCENE::mouseMoveEvent(QGraphicsSceneMouseEvent* /*event*/) {}
void FIDQ_SMH_SCENE::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* /*event*/) {}
