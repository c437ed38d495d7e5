// The device chain view drawn from scan results: where icons, arrows,
// captions and symbols land, the item roles, the bypass padding sent for an
// active device, the context-menu rules and clicks on devices. Screenshots of
// the good, VCC, GND and one-bit-tap drawings are kept.
#include "pgmtq_device_chain.h"

#include "vfcq_gui_test.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

// Draws chains into a real scene and checks the result by its items, their geometry and the
// signals its actions send. A test hands its devices to draw(), then reads the scene back through
// polygons(), text(), symbols() and the device items, or acts on it through press() and the menu
// actions. Item pointers are fetched anew after each draw. The state of the menu actions follows
// update_menu_actions(), so a test calls it after a click or a redraw and before it looks at
// whether they are enabled.
class PgmtqDeviceChain : public testing::Test
{
protected:
    void draw(PGMTQ_CHAIN_ERROR err, std::vector<VJI_DEVICE> devices)
    {
        // The scene gets a bare pointer into this vector, so the devices move into the member
        // first and stay alive until the next draw. With no devices the count is 0 and data() may
        // be null.
        m_devices = std::move(devices);
        m_scene.update_device_chain(err, uint32_t(m_devices.size()), m_devices.data(), nullptr);
    }
    // Polygons of the drawing in scene coordinates.
    std::vector<QPolygonF> polygons() const
    {
        // Ascending order lists the items from the bottom of the stack up, so tests can address
        // the arrows by index in the order they were drawn.
        std::vector<QPolygonF> found;
        for (QGraphicsItem* item : m_scene.items(Qt::AscendingOrder))
            if (auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(item))
                found.push_back(polygon->mapToScene(polygon->polygon()));
        return found;
    }
    QGraphicsSimpleTextItem* text(const QString& shown) const
    {
        // The whole text must match. Null when no item shows it, which tests also use to check
        // that a caption is absent.
        for (QGraphicsItem* item : m_scene.items())
            if (auto* caption = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
                if (caption->text() == shown)
                    return caption;
        return nullptr;
    }
    // The pixmap items that are no device items (symbols, legend), by their scene rectangles.
    std::vector<QRectF> symbols() const
    {
        // The device icons are pixmap items too, so they are told apart by the scene's own device
        // list.
        std::vector<QRectF> found;
        for (QGraphicsItem* item : m_scene.items(Qt::AscendingOrder))
            if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
                if (!m_scene.get_device_items().contains(pixmap))
                    found.push_back(pixmap->sceneBoundingRect());
        return found;
    }
    // The event goes straight to the scene without a view, with only the button and the scene
    // position set. It is handled before the call returns, so the selection can be checked on the
    // next line.
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(button);
        event.setScenePos(at);
        QCoreApplication::sendEvent(&m_scene, &event);
    }
    QString screenshot(const QString& tag)
    {
        QGraphicsView view(&m_scene);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The width follows the drawing: a scene 327 wide gives a view of 335.
        view.resize(int(m_scene.sceneRect().width()) + 8, 160);
        return vfcq_test_screenshot(&view, tag);
    }

    PGMTQ_DEVICE_CHAIN m_scene{nullptr};
    // Declared after the scene and so destroyed before it: the scene must not read the devices
    // while it is destroyed.
    std::vector<VJI_DEVICE> m_devices;
};

// Where an icon is drawn (a selectable item's bounding rectangle has a margin).
QRectF icon(const QGraphicsPixmapItem* item)
{
    // The offset is in item coordinates, which match the scene's as long as the item itself stays
    // at position 0, 0.
    return QRectF(item->offset(), item->pixmap().size());
}

// The default IDCODE goes with the name ZT1A; the tests pass another one for other devices.
VJI_DEVICE device(const char* name, unsigned char ir_length, unsigned id = 0x020B1EFD)
{
    return {id, 0xFFFFFFFF, ir_length, 0, name};
}

TEST_F(PgmtqDeviceChain, GoodChainOfTwo)
{
    draw(PGMTQ_CHAIN_GOOD, {device("ZT1A", 10), device("ZS3C", 8, 0x0C0D4EFD)});
    const QList<QGraphicsPixmapItem*>& items = m_scene.get_device_items();
    ASSERT_EQ(items.size(), 2);
    // A full-size device takes a step of 109: the icon from 75 to 139, a gap of 5, an arrow from
    // 144 to 179, another gap of 5, and the next icon at 184.
    EXPECT_EQ(icon(items[0]), QRectF(75, 25, 64, 64));
    EXPECT_EQ(icon(items[1]), QRectF(184, 25, 64, 64));
    for (int i = 0; i < 2; ++i)
    {
        // Role 256 holds the device's index, 257 its instruction length and 258 whether the
        // database lacks it.
        EXPECT_EQ(items[i]->data(256).toInt(), i);
        EXPECT_EQ(items[i]->data(257).toInt(), i == 0 ? 10 : 8);
        EXPECT_TRUE(items[i]->flags() & QGraphicsItem::ItemIsSelectable);
    }
    // ZT1A is a device of the database, ZS3C is none.
    EXPECT_FALSE(items[0]->data(258).toBool());
    EXPECT_TRUE(items[1]->data(258).toBool());
    const std::vector<QPolygonF> arrows = polygons();
    ASSERT_EQ(arrows.size(), 3u);
    // The arrows run at the icons' middle, 25 + 32 = 57. The first ends at 70, 5 short of the icon
    // at 75.
    EXPECT_EQ(arrows[0].first(), QPointF(5, 57));
    EXPECT_EQ(arrows[0].boundingRect().right(), 70);
    EXPECT_EQ(arrows[1].first(), QPointF(144, 57));
    EXPECT_EQ(arrows[1].boundingRect().right(), 179);
    // The return line starts 5 behind the last icon, 184 + 64 + 5 = 253, goes 30 right, 64 down
    // and back left. Only its first four points are compared; the tip reaches 5.
    EXPECT_EQ(arrows[2].mid(0, 4), QPolygonF({{253, 57}, {283, 57}, {283, 121}, {10, 121}}));
    EXPECT_EQ(arrows[2].boundingRect().left(), 5);
    for (const char* shown : {"TDI", "TDO", "ZT1A", "ZS3C", "10", "8"})
        EXPECT_NE(text(shown), nullptr) << shown;
    EXPECT_EQ(text("TDI")->data(256).toInt(), -1);
    // One step of 109 more than there are devices: 3 * 109 = 327.
    EXPECT_EQ(m_scene.sceneRect(), QRectF(0, 0, 327, 109));
    EXPECT_FALSE(screenshot("good").isEmpty());
}

TEST_F(PgmtqDeviceChain, StuckTdiShowsItsSymbol)
{
    // The good drawing comes first to give the caption's normal place, against which the shift of
    // 24 for VCC and none for GND is measured.
    draw(PGMTQ_CHAIN_GOOD, {device("ZT1A", 10)});
    const double plain_caption = text("TDI")->sceneBoundingRect().left();
    EXPECT_TRUE(symbols().empty());

    draw(PGMTQ_CHAIN_VCC, {device("ZT1A", 10)});
    ASSERT_EQ(symbols().size(), 1u);
    // The left edge is the middle of the first arrow, (5 + 70) / 2 = 37.5, and 41 + 16 = 57
    // centres the symbol on the arrow's line.
    EXPECT_EQ(symbols()[0], QRectF(37.5, 41, 16, 32));
    EXPECT_EQ(text("TDI")->sceneBoundingRect().left(), plain_caption - 24);
    // After a failed test the given length of 10 is neither stored nor shown.
    EXPECT_EQ(m_scene.get_device_items()[0]->data(257).toInt(), -1);
    EXPECT_EQ(text("10"), nullptr);
    EXPECT_FALSE(screenshot("vcc").isEmpty());

    draw(PGMTQ_CHAIN_GND, {device("ZT1A", 10)});
    ASSERT_EQ(symbols().size(), 1u);
    EXPECT_EQ(symbols()[0], QRectF(37.5, 41, 16, 32));
    EXPECT_EQ(text("TDI")->sceneBoundingRect().left(), plain_caption);
    EXPECT_FALSE(screenshot("gnd").isEmpty());

    // A failed test that found no device leaves one empty slot.
    draw(PGMTQ_CHAIN_OTHER, {});
    EXPECT_TRUE(m_scene.items().isEmpty());
    EXPECT_EQ(m_scene.sceneRect(), QRectF(0, 0, 109, 109));
}

TEST_F(PgmtqDeviceChain, OneBitTapMovesTheDevicesBehindIt)
{
    draw(PGMTQ_CHAIN_GOOD, {device("ZT1A", 10), device("programmer dummy bit", 1, 1), device("ZS3C", 8, 0x0C0D4EFD)});
    const QList<QGraphicsPixmapItem*>& items = m_scene.get_device_items();
    ASSERT_EQ(items.size(), 3);
    // The small icon is centred on the same line, 49 + 8 = 57. Being 10 wide instead of 64, it
    // pulls the next device from 293 to 239.
    EXPECT_EQ(icon(items[1]), QRectF(184, 49, 10, 16));
    EXPECT_EQ(icon(items[2]).topLeft(), QPointF(239, 25));
    EXPECT_TRUE(items[1]->data(258).toBool());
    EXPECT_TRUE(items[1]->data(259).toBool());
    ASSERT_NE(text("1-Bit Tap"), nullptr);
    // Right of the return line, which ends at 239 + 64 + 5 + 30.
    EXPECT_GT(text("1-Bit Tap")->sceneBoundingRect().left(), 338);
    // A one-bit tap cannot be selected by a click.
    press(items[1]->sceneBoundingRect().center());
    EXPECT_FALSE(items[1]->isSelected());
    EXPECT_FALSE(screenshot("tap").isEmpty());
}

TEST_F(PgmtqDeviceChain, ActiveDeviceSendsThePaddingOfTheOthers)
{
    QSignalSpy padding(&m_scene, &PGMTQ_DEVICE_CHAIN::emit_update_global_padding);
    m_scene.on_change_tab(1);
    draw(PGMTQ_CHAIN_GOOD, {device("ZT1A", 10), device("PROGRAMMER DUMMY BIT", 1, 1), device("ZS3C", 8, 0x0C0D4EFD)});
    const QList<QGraphicsPixmapItem*>& items = m_scene.get_device_items();
    struct
    {
        int active;
        // The first pair is for the devices behind the active one, the last pair for those before
        // it: instruction bits, then one data bit per device. With device 2 active, 10 + 1 = 11
        // and 2 lie before it; with device 0 active, 1 + 8 = 9 and 2 lie behind.
        QList<QVariant> sent;
    } const cases[] = {{2, {0, 0, 11, 2}}, {0, {9, 2, 0, 0}}};
    for (const auto& c : cases)
    {
        press(items[c.active]->sceneBoundingRect().center());
        m_scene.update_menu_actions();
        ASSERT_TRUE(m_scene.get_active_one_action()->isEnabled()) << c.active;
        m_scene.get_active_one_action()->trigger();
        ASSERT_EQ(padding.size(), 1) << c.active;
        // Taking the signal out empties the spy, so the next round again expects exactly one.
        EXPECT_EQ(padding.takeFirst(), c.sent) << c.active;
        EXPECT_EQ(m_scene.get_active_index(), c.active);
    }
    m_scene.get_active_all_action()->trigger();
    EXPECT_EQ(padding.takeFirst(), QList<QVariant>({0, 0, 0, 0}));
}

TEST_F(PgmtqDeviceChain, ContextMenuOffersActivationOnlyOnTheDebuggingTab)
{
    const std::vector<VJI_DEVICE> two = {device("ZT1A", 10), device("ZS3C", 8, 0x0C0D4EFD)};
    struct
    {
        const char* what;
        int tab;
        PGMTQ_CHAIN_ERROR err;
        // Each case breaks one condition and keeps the others, so each is shown to be enough for a
        // refusal.
        size_t devices;
    } const refused[] = {
        {"integrity tab", 0, PGMTQ_CHAIN_GOOD, 2},
        {"one device", 1, PGMTQ_CHAIN_GOOD, 1},
        {"after an error", 1, PGMTQ_CHAIN_UNCERTAIN, 2},
    };
    for (const auto& c : refused)
    {
        m_scene.on_change_tab(c.tab);
        draw(c.err, std::vector<VJI_DEVICE>(two.begin(), two.begin() + long(c.devices)));
        // With a device selected, a missing selection cannot be what disables the action.
        m_scene.get_device_items()[0]->setSelected(true);
        m_scene.update_menu_actions();
        EXPECT_FALSE(m_scene.get_active_one_action()->isEnabled()) << c.what;
        EXPECT_FALSE(m_scene.get_active_all_action()->isEnabled()) << c.what;
        EXPECT_TRUE(m_scene.get_test_chain_action()->isEnabled()) << c.what;
    }
    m_scene.on_change_tab(1);
    draw(PGMTQ_CHAIN_GOOD, two);
    m_scene.update_menu_actions();
    EXPECT_FALSE(m_scene.get_active_all_action()->isEnabled()) << "all are active";
    press(m_scene.get_device_items()[1]->sceneBoundingRect().center());
    m_scene.update_menu_actions();
    m_scene.get_active_one_action()->trigger();
    // A click on an empty place clears the selection. Activating all must still be offered, as it
    // depends on one device being active and not on a selection.
    press(QPointF(2, 2));
    m_scene.update_menu_actions();
    EXPECT_TRUE(m_scene.get_active_all_action()->isEnabled());
    QSignalSpy test(&m_scene, &PGMTQ_DEVICE_CHAIN::emit_on_test_integrity);
    m_scene.get_test_chain_action()->trigger();
    EXPECT_EQ(test.size(), 1);
}

TEST_F(PgmtqDeviceChain, ClicksToggleOneDeviceAndClearTheOthers)
{
    draw(PGMTQ_CHAIN_GOOD, {device("ZT1A", 10), device("ZS3C", 8, 0x0C0D4EFD)});
    QGraphicsPixmapItem* first = m_scene.get_device_items()[0];
    QGraphicsPixmapItem* second = m_scene.get_device_items()[1];
    press(first->sceneBoundingRect().center());
    EXPECT_TRUE(first->isSelected());
    press(second->sceneBoundingRect().center());
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    press(second->sceneBoundingRect().center(), Qt::RightButton);
    EXPECT_TRUE(second->isSelected()) << "the right button changes nothing";
    press(second->sceneBoundingRect().center());
    EXPECT_FALSE(second->isSelected());
    press(first->sceneBoundingRect().center());
    // This point lies between the icons, which end at 139 and start at 184, and below them, as
    // they end at 89.
    press(QPointF(160, 100));
    EXPECT_FALSE(first->isSelected());
}

}  // namespace
