// The TAP state view: its looks (by the pixels of the backgrounds and
// labels), the clicks that ask the debugging tab for a state move, the
// greyed view, and the geometry of an arrow. A screenshot of the diagram is
// kept.
#include "pgmtq_tap_state.h"

#include "vfcq_gui_test.h"

#include <gtest/gtest.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QSignalSpy>

namespace {

enum LOOK
{
    IDLE,
    CURRENT,
    TARGET
};

// The look of a background by its pixel in the middle: blue, grey or empty.
LOOK look(const QGraphicsPixmapItem* item)
{
    const QColor middle = item->pixmap().toImage().pixelColor(44, 10);
    if (middle == QColor(0, 38, 255))
        return CURRENT;
    if (middle == QColor(128, 128, 128))
        return TARGET;
    EXPECT_EQ(middle.alpha(), 0);
    return IDLE;
}

// Whether a label's letters are white: its most opaque pixel is light.
bool white_letters(const QGraphicsPixmapItem* label)
{
    const QImage image = label->pixmap().toImage();
    QColor strongest(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = image.pixelColor(x, y);
    EXPECT_GT(strongest.alpha(), 128) << "a label without letters";
    return strongest.lightness() > 128;
}

class PgmtqTapState : public testing::Test
{
protected:
    void click(QPointF at, bool twice = false)
    {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setScenePos(at);
        QCoreApplication::sendEvent(&m_scene, &press);
        if (!twice)
            return;
        QGraphicsSceneMouseEvent second(QEvent::GraphicsSceneMouseDoubleClick);
        second.setButton(Qt::LeftButton);
        second.setScenePos(at);
        QCoreApplication::sendEvent(&m_scene, &second);
    }
    // The looks of the 16 states and the 2 legend entries, and which label is white.
    void expect_looks(const std::vector<LOOK>& states, const std::vector<bool>& white)
    {
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(look(m_scene.get_state_items()[i]), states[i]) << i;
            EXPECT_EQ(white_letters(m_scene.get_text_items()[i]), white[i]) << i;
        }
    }

    PGMTQ_TAP_STATE m_scene{nullptr};
};

TEST_F(PgmtqTapState, ShowsCurrentAndTargetStates)
{
    std::vector<LOOK> looks(16, IDLE);
    std::vector<bool> white(16, false);
    expect_looks(looks, white);  // greyed from construction
    m_scene.update_tap_state(4, 11);
    expect_looks(looks, white);  // not shown while greyed
    m_scene.restore_tap_state();
    looks[4] = CURRENT;
    looks[11] = TARGET;
    white[4] = true;
    expect_looks(looks, white);
    EXPECT_EQ(look(m_scene.get_legend_items()[0]), CURRENT);
    EXPECT_TRUE(white_letters(m_scene.get_text_items()[16]));
    EXPECT_EQ(look(m_scene.get_legend_items()[1]), TARGET);
    EXPECT_FALSE(white_letters(m_scene.get_text_items()[17]));
    QGraphicsView view(&m_scene);
    view.resize(330, 420);
    EXPECT_FALSE(vfcq_test_screenshot(&view, "shift").isEmpty());

    m_scene.update_tap_state(6, 6);
    std::vector<LOOK> pause(16, IDLE);
    std::vector<bool> pause_white(16, false);
    pause[6] = CURRENT;
    pause_white[6] = true;
    expect_looks(pause, pause_white);

    m_scene.disable_tap_state();
    expect_looks(std::vector<LOOK>(16, IDLE), std::vector<bool>(16, false));
    EXPECT_EQ(look(m_scene.get_legend_items()[0]), IDLE);
}

TEST_F(PgmtqTapState, ClicksOnStatesAskForTheMove)
{
    QSignalSpy asked(&m_scene, &PGMTQ_TAP_STATE::emit_update_chain_debugging);
    const QPointF capture_ir(200, 135);  // Capture-IR covers x 188 to 276, y 125 to 145
    click(capture_ir);
    EXPECT_EQ(asked.size(), 0) << "a greyed view ignores clicks";
    m_scene.restore_tap_state();
    click(capture_ir);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.takeFirst(), QList<QVariant>({3, 10, QString(), QString(), false}));
    click(capture_ir, true);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked[0][4].toBool());
    EXPECT_TRUE(asked[1][4].toBool());
    asked.clear();
    // Beside Capture-IR's right edge, on Test-Logic-Reset's TMS 1 loop, on the label and
    // the arrow of Select-DR-Scan's TMS 1 move.
    for (QPointF beside : {QPointF(281, 135), QPointF(38, 30), QPointF(150, 88), QPointF(160, 100)})
        click(beside);
    EXPECT_EQ(asked.size(), 0);
}

TEST_F(PgmtqTapState, SelectIrScanLeavesForTestLogicReset)
{
    const QList<QGraphicsItem*> arrows = m_scene.get_state_items()[9]->childItems();
    std::vector<QPolygonF> polygons;
    for (QGraphicsItem* child : arrows)
        if (auto* arrow = qgraphicsitem_cast<QGraphicsPolygonItem*>(child))
            polygons.push_back(arrow->polygon());
    ASSERT_EQ(polygons.size(), 2u);
    const QPolygonF& tms_one = polygons[1];
    EXPECT_EQ(tms_one.first(), QPointF(276, 100));
    EXPECT_EQ(tms_one.boundingRect(), QRectF(138, 26, 158, 74));
    EXPECT_EQ(tms_one[4], QPointF(292, 30));
    EXPECT_EQ(tms_one[5], QPointF(138, 30));
    EXPECT_EQ(tms_one.last(), tms_one.first()) << "out and back along one line";
}

}  // namespace
