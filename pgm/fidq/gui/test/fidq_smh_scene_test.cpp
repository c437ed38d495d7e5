// The sensitivity map's overview scene over a reader that read a real .smh
// of a device of its own: the cells and their colours, the zoom, the tile a
// press selects (with the bytes the zoom scene is handed), the search's
// range check and focus, and maps the reader refused.
#include "fidq_smh_fixture.h"
#include "fidq_smh_scene.h"
#include "fidq_zoom_scene.h"
#include "messaging.h"

#include <QGraphicsLineItem>
#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const auto internal_error_of = fidq_smh_internal_error_of;

TEST_F(FidqSmhScene, TheReaderSumsTheMapUpInTilesWithPartialEdges)
{
    const FIDQ_ASSISTANT& r = *m_reader;
    EXPECT_TRUE(r.is_valid_smh());
    EXPECT_EQ(r.get_smh_file(), m_smh_path);
    EXPECT_EQ(r.m_smh_mini_map_col_size, 6u);
    EXPECT_EQ(r.m_smh_mini_map_row_size, 4u);
    EXPECT_EQ(r.m_smh_mini_map_frames_per_col, 8u);
    EXPECT_EQ(r.m_smh_mini_map_bits_per_row, 16u);
    EXPECT_EQ(r.m_smh_mini_map[0][0], 1u);
    EXPECT_EQ(r.m_smh_mini_map[1][0], 3u);
    EXPECT_EQ(r.m_smh_mini_map[2][1], 3u);
    EXPECT_EQ(r.m_smh_mini_map[5][3], 2u);
    EXPECT_EQ(r.m_smh_mini_map[4][2], 0u);
    EXPECT_EQ(r.m_smh_region_list, (std::vector<uint32_t>{1, 2, 3, 0, FIDQ_REGION_PHANTOM}));
    EXPECT_EQ(r.get_cram_bit_count(), FRAMES * (BITS - 2));
}

TEST_F(FidqSmhScene, TheTargetedSelectionCountsItsBits)
{
    FIDQ_ASSISTANT& r = *m_reader;
    const uint32_t all = FRAMES * (BITS - 2);
    struct CASE
    {
        std::vector<uint32_t> regions;
        bool overlap;
        uint32_t bits;
    } cases[] = {
        {{1}, false, 2},      {{1}, true, 3},           {{2}, false, 2},
        {{0}, false, all - 5}, {{0, 1, 2}, false, all - 1}, {{0, 1, 2}, true, all},
    };
    EXPECT_EQ(r.get_cram_bit_count(true), all - 1);
    for (const CASE& c : cases)
    {
        r.set_smh_targeted_region(c.regions, c.overlap);
        EXPECT_EQ(r.get_cram_bit_count(true), c.bits) << c.regions.size() << " overlap " << c.overlap;
    }
}

TEST_F(FidqSmhScene, CellsTakeTheColoursOfTheirTilesAndOnlyZoomSixGetsTooltips)
{
    FIDQ_SMH_SCENE scene(&m_manager, m_reader.get(), nullptr);
    EXPECT_EQ(scene.get_zoom(), 1.0);
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 6 + 100, 4 * 2.5 + 100));
    EXPECT_EQ(cells(scene).size(), 24u);
    scene.update_scene(6);
    const double w = 6, h = 15;
    struct CASE
    {
        uint32_t column, row;
        QColor colour;
        const char* tooltip;
    } cases[] = {
        {0, 0, QColor(128, 0, 0), "ASD region(s) - 1"},
        {1, 0, QColor(128, 128, 0), "ASD region(s) - 1 and 2"},
        {5, 3, QColor(0, 128, 0), "ASD region(s) - 2"},
        {4, 2, QColor(255, 255, 255), "Not critical"},
    };
    for (const CASE& c : cases)
    {
        QGraphicsRectItem* cell = cell_at(scene, QPointF(50 + c.column * w + 1, 50 + c.row * h + 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->rect(), QRectF(50 + c.column * w, 50 + c.row * h, w, h));
        EXPECT_EQ(cell->brush().color(), c.colour);
        EXPECT_EQ(cell->toolTip(), c.tooltip);
        EXPECT_EQ(cell->pen(), QPen());
    }
    struct COLOUR
    {
        uint32_t mask;
        QColor colour;
    } colours[] = {{0xFFFF, QColor(252, 248, 248)},  {FIDQ_REGION_PHANTOM, QColor(204, 209, 209)},
                   {FIDQ_REGION_NONE, QColor(0, 0, 0)}, {FIDQ_REGION_INVALID, QColor(0, 0, 0)},
                   {0x10000, QColor(0, 0, 0)},        {0, QColor(255, 255, 255)}};
    for (const COLOUR& c : colours)
        EXPECT_EQ(FIDQ_SMH_SCENE::convert_region_color(c.mask), c.colour) << std::hex << c.mask;
    EXPECT_EQ(scene.get_color_from_database(FIDQ_REGION_PHANTOM), QColor(204, 209, 209));
    EXPECT_EQ(scene.get_region_list(), (std::vector<uint32_t>{1, 0, 3, 2, FIDQ_REGION_PHANTOM}));
    EXPECT_EQ(internal_error_of([&] { scene.get_color_from_database(0x40); }), "found @FIDQ");
}

TEST_F(FidqSmhScene, TheSameZoomDrawsNothingAndBelowSixNoTooltipsNorOutlines)
{
    FIDQ_SMH_SCENE scene(&m_manager, m_reader.get(), nullptr);
    scene.update_scene(5);
    QGraphicsRectItem* first = cells(scene).front();
    EXPECT_TRUE(first->toolTip().isEmpty());
    EXPECT_EQ(first->pen().color(), first->brush().color());
    scene.update_scene(5);
    EXPECT_EQ(cells(scene).front(), first);
    EXPECT_EQ(scene.get_cross_line(0), nullptr);
}

TEST_F(FidqSmhScene, APressSelectsATileFromZoomSixAndHandsItsBytesOver)
{
    FIDQ_SMH_SCENE scene(&m_manager, m_reader.get(), nullptr);
    std::vector<std::vector<char>> handed;
    QObject::connect(&scene, &FIDQ_SMH_SCENE::emit_update_zoom_scene, [&](char** bits) {
        handed.assign(8, std::vector<char>(16));
        for (int i = 0; i < 8; ++i)
            std::copy(bits[i], bits[i] + 16, handed[size_t(i)].begin());
    });
    QSignalSpy cleared(&scene, &FIDQ_SMH_SCENE::emit_clear_zoom_scene);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(QPointF(55, 55));
    press.setButton(Qt::LeftButton);

    scene.update_scene(5);
    QCoreApplication::sendEvent(&scene, &press);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(handed.empty());

    scene.update_scene(6);
    const double w = 6, h = 15;
    struct CASE
    {
        QPointF point;
        bool selects;
        uint32_t column, row, frames, bits;
    } cases[] = {
        {{50, 60}, false, 0, 0, 0, 0},
        {{50 + 5.5 * w, 50 + 3.5 * h}, true, 5, 3, 4, 8},
        {{50 + 1.5 * w, 50 + 0.5 * h}, true, 1, 0, 8, 16},
        {{50 + 6 * w, 60}, false, 0, 0, 0, 0},
    };
    for (const CASE& c : cases)
    {
        handed.clear();
        const int before = cleared.count();
        scene.mouse_press_event(c.point);
        EXPECT_EQ(cleared.count(), before + (c.selects ? 0 : 1));
        if (!c.selects)
        {
            EXPECT_TRUE(handed.empty());
            continue;
        }
        ASSERT_EQ(handed.size(), 8u);
        for (uint32_t i = 0; i < 8; ++i)
            for (uint32_t j = 0; j < 16; ++j)
                if (handed[i][j] != char(i < c.frames && j < c.bits))
                    ADD_FAILURE() << "byte " << i << "," << j;
        uint32_t column = 0, row = 0, f0 = 0, b0 = 0;
        scene.get_current_zoom_info(column, row, f0, b0);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(f0, c.column * 8);
        EXPECT_EQ(b0, c.row * 16);
        EXPECT_TRUE(scene.get_cross_line(0)->isVisible());
        EXPECT_EQ(scene.get_cross_line(1)->pos(), QPointF(50 + c.column * w, 50 + c.row * h));
        EXPECT_EQ(scene.get_cross_line(1)->line(), QLineF(w, 0, 0, h));
    }
    // The tile's bit masks, phantom bit 3 and the corner's region 2 bit.
    EXPECT_EQ(m_reader->m_smh_zoom_in_map[0][3], FIDQ_REGION_PHANTOM);
    scene.mouse_press_event({50 + 5.5 * w, 50 + 3.5 * h});
    EXPECT_EQ(m_reader->m_smh_zoom_in_map[3][7], 2u);
    EXPECT_EQ(m_reader->m_smh_zoom_in_map[4][0], FIDQ_REGION_INVALID);
}

TEST_F(FidqSmhScene, TheSearchChecksRangesAndFocusesTheLastTile)
{
    FIDQ_SMH_SCENE scene(&m_manager, m_reader.get(), nullptr);
    uint32_t sector = 0, frame = FRAMES - 1, bit = BITS - 1;
    EXPECT_TRUE(scene.match_frame_bit(sector, frame, bit));
    frame = FRAMES;
    EXPECT_FALSE(scene.match_frame_bit(sector, frame, bit));
    EXPECT_EQ(sector, 0xFFFFFFFFu);
    EXPECT_EQ(frame, FRAMES);
    EXPECT_EQ(bit, BITS);

    scene.update_scene(10);
    QSignalSpy focused(&scene, &FIDQ_SMH_SCENE::emit_focus);
    scene.focus(0, FRAMES - 1, BITS - 1);
    uint32_t column = 0, row = 0, f0 = 0, b0 = 0;
    scene.get_current_zoom_info(column, row, f0, b0);
    EXPECT_EQ(column, 5u);
    EXPECT_EQ(row, 3u);
    ASSERT_EQ(focused.count(), 1);
    EXPECT_EQ(focused.at(0).at(0).toInt(), 3);
    EXPECT_EQ(focused.at(0).at(1).toInt(), 7);
    EXPECT_EQ(internal_error_of([&] { scene.focus(0, FRAMES, 0); }),
              "frame < m_assistant->get_fid()->type1->edcrc_frame_size && bit < "
              "m_assistant->get_fid()->type1->edcrc_bit_size @FIDQ");
}

TEST_F(FidqSmhScene, RefusedMapsLeaveTheLoadedOneOrAnEmptyGrid)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FIDQ_FILES::read_bytes(m_smh_path, bytes));
    bytes.resize(bytes.size() / 2);
    const std::string truncated = write("truncated.smh", bytes);
    EXPECT_EQ(m_reader->set_smh(truncated, 7), FIDQ_SMH_DAMAGED);
    EXPECT_EQ(m_reader->get_smh_file(), m_smh_path);
    EXPECT_EQ(m_reader->m_smh_mini_map_col_size, 6u);

    FIDQ_ASSISTANT fresh("ZVIEW", nullptr, FRAMES * (BITS - 2), true, 0);
    EXPECT_EQ(fresh.set_smh(truncated, 7), FIDQ_SMH_DAMAGED);
    EXPECT_FALSE(fresh.is_valid_smh());
    FIDQ_SMH_SCENE scene(&m_manager, &fresh, nullptr);
    EXPECT_TRUE(cells(scene).empty());
    scene.update_scene(6);
    scene.mouse_press_event({60, 60});
    EXPECT_EQ(internal_error_of([&] { FIDQ_SMH_SCENE(&m_manager, nullptr, nullptr); }),
              "m_manager != NULL && m_assistant != NULL @FIDQ");
}

// The overview and the zoom scene wired as the dialog wires them.
void press_left(FIDQ_ZOOM_SCENE& zoom, QPointF at)
{
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(at);
    press.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(&zoom, &press);
}

class FidqZoomScene : public FidqSmhScene
{
protected:
    FidqZoomScene()
    {
        QObject::connect(&m_smh, &FIDQ_SMH_SCENE::emit_update_zoom_scene, &m_zoom, &FIDQ_ZOOM_SCENE::update_zoom_scene);
        QObject::connect(&m_smh, &FIDQ_SMH_SCENE::emit_clear_zoom_scene, &m_zoom, &FIDQ_ZOOM_SCENE::clear_zoom_scene);
        QObject::connect(&m_smh, &FIDQ_SMH_SCENE::emit_focus, &m_zoom, &FIDQ_ZOOM_SCENE::focus);
    }
    QString text_at(QPointF at) const
    {
        for (QGraphicsItem* item : m_zoom.items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text != nullptr && text->pos() == at)
                return text->text();
        return QString();
    }
    void click(QPointF at) { press_left(m_zoom, at); }
    QString coverage() const { return m_zoom.get_coverage_text()->text(); }

    FIDQ_SMH_SCENE m_smh{&m_manager, m_reader.get(), nullptr};
    FIDQ_ZOOM_SCENE m_zoom{&m_manager, m_reader.get(), &m_smh, nullptr};
};

TEST_F(FidqZoomScene, TheLegendFollowsTheRegionOrderWithBoxesOnlyForSingleOrNullRegions)
{
    const uint32_t all = FRAMES * (BITS - 2);
    EXPECT_EQ(coverage(), QString("Coverage percentage: 100.00% (%1 Bits)").arg(all));
    const std::vector<uint32_t> order = FIDQ_MANAGER::reorder_region(m_smh.get_region_list());
    ASSERT_EQ(order.size(), 5u);
    std::vector<uint32_t> boxed;
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ(text_at({84, 113.5 + 24.0 * double(i)}).toStdString(), FIDQ_MANAGER::get_regions_string(order[i]));
        if (FIDQ_SMH_SCENE::is_single_or_null_region(order[i]))
            boxed.push_back(order[i]);
    }
    ASSERT_EQ(m_zoom.get_region_checks().size(), 3u);
    for (size_t i = 0; i < boxed.size(); ++i)
    {
        const QGraphicsPixmapItem* check = m_zoom.get_region_checks()[i];
        EXPECT_EQ(check->data(FIDQ_ZOOM_ROLE_MASK).toUInt(), boxed[i]);
        EXPECT_TRUE(check->data(FIDQ_ZOOM_ROLE_CHECKED).toBool());
    }
    EXPECT_EQ(m_zoom.get_targeted_smh_region(), boxed);
    EXPECT_FALSE(m_zoom.is_overlap_allowed());
    EXPECT_EQ(m_zoom.get_indication_height(), (5 + 2.7) * 24 + 50);
    EXPECT_EQ(m_zoom.sceneRect().height(), 16 * 10 + 96 + m_zoom.get_indication_height() + 50);
    EXPECT_EQ(text_at({50, 50}), "Allow overlapping regions injection");
}

TEST_F(FidqZoomScene, ClicksOnTheBoxesHandTheChoiceToTheReader)
{
    const uint32_t all = FRAMES * (BITS - 2);
    const QGraphicsPixmapItem* first = m_zoom.get_region_checks()[0];
    const QPointF on_first = first->mapRectToScene(first->boundingRect()).center();
    const uint32_t first_mask = first->data(FIDQ_ZOOM_ROLE_MASK).toUInt();

    click({30, 100});  // between the boxes
    EXPECT_EQ(coverage(), QString("Coverage percentage: 100.00% (%1 Bits)").arg(all));
    EXPECT_FALSE(m_reader->get_smh_targeted_region().size() > 0);

    click(on_first);
    EXPECT_FALSE(first->data(FIDQ_ZOOM_ROLE_CHECKED).toBool());
    EXPECT_EQ(m_reader->get_smh_targeted_region().size(), 2u);
    EXPECT_EQ(coverage(), m_zoom.get_percentage(m_reader->get_cram_bit_count(true)));

    click({25, 58});  // the overlap box
    EXPECT_TRUE(m_reader->is_overlap_allowed());
    EXPECT_TRUE(m_zoom.is_overlap_allowed());
    EXPECT_EQ(coverage(), m_zoom.get_percentage(m_reader->get_cram_bit_count(true)));

    // Unchecking the last box checks them all again, and the reader gets all.
    for (const QGraphicsPixmapItem* check : m_zoom.get_region_checks())
        if (check->data(FIDQ_ZOOM_ROLE_CHECKED).toBool())
            click(check->mapRectToScene(check->boundingRect()).center());
    EXPECT_EQ(m_reader->get_smh_targeted_region().size(), 3u);
    EXPECT_TRUE(first->data(FIDQ_ZOOM_ROLE_CHECKED).toBool());
    EXPECT_EQ(coverage(), QString("Coverage percentage: 100.00% (%1 Bits)").arg(all));
    EXPECT_NE(first_mask, 0xFFFFFFFFu);
    EXPECT_EQ(m_zoom.get_percentage(512), "Coverage percentage: 21.55% (512 Bits)");
}

TEST_F(FidqZoomScene, ASelectedTileIsDrawnBitByBitAndTheNextReplacesIt)
{
    m_smh.update_scene(6);
    m_smh.mouse_press_event({50 + 1.5 * 6, 50 + 0.5 * 15});
    EXPECT_EQ(m_zoom.get_zoom_cells().size(), 8u * 16u);
    m_smh.focus(0, FRAMES - 1, BITS - 1);
    ASSERT_EQ(m_zoom.get_zoom_cells().size(), 4u * 8u);
    const double top = m_zoom.get_indication_height() + 96;
    EXPECT_EQ(m_zoom.get_range_text()->text(), "\nFrame: 0x0028 - 0x002F\nBit: 0x0030 - 0x003F");
    EXPECT_EQ(m_zoom.get_range_text()->pos(), QPointF(50, m_zoom.get_indication_height()));
    const QGraphicsRectItem* last = m_zoom.get_zoom_cells().back();
    EXPECT_EQ(last->rect(), QRectF(50 + 30, top + 70, 10, 10));
    EXPECT_EQ(last->toolTip(), "{0x002B, 0x0037}\nASD region(s) - 2");
    EXPECT_EQ(last->brush().color(), QColor(0, 128, 0));
    ASSERT_NE(m_zoom.get_focus_line(0), nullptr);
    EXPECT_EQ(m_zoom.get_focus_line(0)->line(), QLineF(80, top + 70, 90, top + 80));
    EXPECT_EQ(m_zoom.get_focus_line(1)->line(), QLineF(90, top + 70, 80, top + 80));

    m_smh.mouse_press_event({10, 10});
    EXPECT_TRUE(m_zoom.get_zoom_cells().empty());
    EXPECT_EQ(m_zoom.get_range_text(), nullptr);
    EXPECT_EQ(m_zoom.get_focus_line(0), nullptr);
    EXPECT_NE(m_zoom.get_coverage_text(), nullptr);
}

// pgmfile's type-3 map: sector 0 of 40 frames of 50 bits, sector 1 of 4
// frames of 12, side by side in the grid.
TEST(FidqSmhSectors, TypeThreeAddressesGoThroughTheSectorRecords)
{
    const std::filesystem::path root = zentrel_test_folder("fidq_smh3_");
    std::unique_ptr<FIDQ_ASSISTANT> reader = fidq_viewer_reader(root, "3", 2048);
    unsetenv("ZENTREL_DEVICE_DB");
    ASSERT_TRUE(reader->is_valid_smh());
    EXPECT_EQ(reader->m_smh_mini_map_col_size, 6u);
    EXPECT_EQ(reader->m_smh_mini_map_row_size, 4u);
    EXPECT_EQ(reader->m_smh_mini_map[5][0], 2u);
    EXPECT_EQ(reader->m_smh_mini_map[5][1], FIDQ_REGION_INVALID);
    EXPECT_EQ(reader->get_cram_bit_count(), 2048u);

    uint32_t gf = 0, gb = 0, sector = 0, frame = 0, bit = 0, frames = 0, bits = 0;
    EXPECT_TRUE(reader->convert_sector_frame_bit_to_gui_frame_bit(1, 3, 11, gf, gb));
    EXPECT_EQ(gf, 43u);
    EXPECT_EQ(gb, 11u);
    EXPECT_TRUE(reader->convert_gui_frame_bit_to_sector_frame_bit(43, 11, sector, frame, bit, frames, bits, true));
    EXPECT_EQ(sector, 1u);
    EXPECT_EQ(frame, 3u);
    EXPECT_EQ(frames, 4u);
    EXPECT_FALSE(reader->convert_gui_frame_bit_to_sector_frame_bit(43, 12, sector, frame, bit, frames, bits, true));

    FIDQ_MANAGER manager;
    FIDQ_SMH_SCENE smh(&manager, reader.get(), nullptr);
    FIDQ_ZOOM_SCENE zoom(&manager, reader.get(), &smh, nullptr);
    QObject::connect(&smh, &FIDQ_SMH_SCENE::emit_update_zoom_scene, &zoom, &FIDQ_ZOOM_SCENE::update_zoom_scene);
    QObject::connect(&smh, &FIDQ_SMH_SCENE::emit_focus, &zoom, &FIDQ_ZOOM_SCENE::focus);
    struct CASE
    {
        uint32_t sector, frame, bit;
        bool found;
    } cases[] = {{5, 0, 0, false}, {1, 3, 11, true}, {1, 3, 12, false}, {0, 39, 49, true}, {0, 40, 0, false}};
    for (const CASE& c : cases)
    {
        uint32_t s = c.sector, f = c.frame, b = c.bit;
        EXPECT_EQ(smh.match_frame_bit(s, f, b), c.found) << c.sector << " " << c.frame << " " << c.bit;
        EXPECT_EQ(s, c.sector) << "the arguments stay";
    }
    smh.update_scene(6);
    QSignalSpy focused(&smh, &FIDQ_SMH_SCENE::emit_focus);
    smh.focus(1, 3, 11);
    ASSERT_EQ(focused.count(), 1);
    EXPECT_EQ(focused.at(0).at(0).toInt(), 3);
    EXPECT_EQ(focused.at(0).at(1).toInt(), 11);
    // The tile's 16 bits exist in the grid; those past the sector's 12 are
    // drawn as invalid bits.
    ASSERT_EQ(zoom.get_zoom_cells().size(), 4u * 16u);
    EXPECT_EQ(zoom.get_range_text()->text(), "\nSector: 0x0001\nFrame: 0x0000 - 0x0007\nBit: 0x0000 - 0x000F");
    EXPECT_EQ(zoom.get_zoom_cells()[3 * 16 + 11]->toolTip(), "{0x0001, 0x0003, 0x000B}\nASD region(s) - 2");
    EXPECT_EQ(zoom.get_zoom_cells().back()->toolTip(), "{0x0001, 0x0003, 0x000F}\nInvalid Bits");

    // Region 1 alone covers a quarter of the device's bits.
    for (const QGraphicsPixmapItem* check : zoom.get_region_checks())
        if (check->data(FIDQ_ZOOM_ROLE_MASK).toUInt() != 1)
            press_left(zoom, check->mapRectToScene(check->boundingRect()).center());
    EXPECT_EQ(reader->get_smh_targeted_region(), std::vector<uint32_t>{1});
    EXPECT_EQ(zoom.get_coverage_text()->text(), "Coverage percentage: 25.00% (512 Bits)");
    std::filesystem::remove_all(root);
}

}  // namespace
