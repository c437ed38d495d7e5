// The graphical chain below the device tree: the layout in scene units for
// the window's chains (devices, a serial flash, a stack of parallel
// flashes) in every mode, the operation marks, and the selection between
// the chain and the tree in both directions without an echo.
#include "pgmwq_device_tree_fixture.h"

#include "pgmwq_device_chain.h"
#include "pgmwq_device_chain_property.h"
#include "pgmwq_tree_widget.h"

#include "guisettings.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsTextItem>
#include <QAction>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTextStream>
#include <QImage>

#include <algorithm>
#include <set>

namespace {

using namespace pgmwq_tree_test;

// One line of an item's drawing: what it is, where, how it looks and what
// it stands for; its children follow, one level deeper.
void describe_item(const QGraphicsItem* item, int depth, QTextStream& out)
{
    out << QString(depth * 2, ' ') << item->type() << " kind " << item->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_KIND).toString()
        << " row " << item->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_ROW).toString() << " child "
        << item->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_CHILD).toString() << " stacked "
        << item->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_STACKED).toString() << " user "
        << item->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_USER_DEFINED).toString() << " z " << item->zValue()
        << " shown " << item->isVisible() << " selected " << item->isSelected() << " flags " << int(item->flags())
        << " at " << item->pos().x() << "," << item->pos().y() << " tip " << item->toolTip();
    if (const auto* pixmap = qgraphicsitem_cast<const QGraphicsPixmapItem*>(item))
    {
        const QImage image = pixmap->pixmap().toImage();
        out << " offset " << pixmap->offset().x() << "," << pixmap->offset().y() << " image " << image.width() << "x"
            << image.height() << " " << qHashBits(image.constBits(), size_t(image.sizeInBytes()));
    }
    if (const auto* polygon = qgraphicsitem_cast<const QGraphicsPolygonItem*>(item))
    {
        out << " brush " << polygon->brush().color().name() << " " << int(polygon->brush().style()) << " points";
        for (const QPointF& point : polygon->polygon())
            out << " " << point.x() << "," << point.y();
    }
    if (const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item))
        out << " text " << text->toPlainText() << " font " << text->font().toString() << " width "
            << text->boundingRect().width();
    if (const auto* simple = qgraphicsitem_cast<const QGraphicsSimpleTextItem*>(item))
        out << " simple " << simple->text() << " pen " << simple->pen().color().name();
    out << "\n";
    for (const QGraphicsItem* child : item->childItems())
        describe_item(child, depth + 1, out);
}

// The whole drawing of a scene, top-level items in stacking order.
std::string describe_scene(const QGraphicsScene* scene)
{
    QString text;
    QTextStream out(&text);
    const QRectF rect = scene->sceneRect();
    out << "scene " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << "\n";
    for (const QGraphicsItem* item : scene->items(Qt::AscendingOrder))
        if (!item->parentItem())
            describe_item(item, 0, out);
    out.flush();
    return text.toStdString();
}

class PgmwqDeviceChain : public PgmwqDeviceTree
{
protected:
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        PGM_SAMPLE_DATABASE::install();
        m_scene = m_frame->get_chain_scene();
        ASSERT_NE(m_scene, nullptr);
    }
    void redraw() { m_scene->on_update_device_chain(m_frame->get_manager()->m_device_chain); }
    std::vector<QPointF> device_positions() const
    {
        std::vector<QPointF> at;
        for (QGraphicsPixmapItem* icon : m_scene->get_device_items())
            at.push_back(icon->offset());
        return at;
    }
    std::vector<QGraphicsPolygonItem*> links() const
    {
        std::vector<QGraphicsPolygonItem*> found;
        for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder))
            if (auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(item); polygon && polygon->isVisible())
                found.push_back(polygon);
        return found;
    }
    // The link whose first corner is this point; null when there is none.
    QGraphicsPolygonItem* link_from(QPointF start) const
    {
        for (QGraphicsPolygonItem* polygon : links())
            if (!polygon->polygon().isEmpty() && polygon->polygon().front() == start)
                return polygon;
        return nullptr;
    }
    std::set<std::string> labels() const
    {
        std::set<std::string> texts;
        for (QGraphicsItem* item : m_scene->items())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
                texts.insert(text->toPlainText().toStdString());
        return texts;
    }
    // The marks on an icon as (x, y) of their offsets.
    static std::vector<std::pair<double, double>> marks(const QGraphicsItem* icon)
    {
        std::vector<std::pair<double, double>> at;
        for (QGraphicsItem* child : icon->childItems())
            if (child->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_KIND).toInt() == PGMWQ_DEVICE_CHAIN::CHAIN_ITEM_MARK)
            {
                const QPointF offset = static_cast<QGraphicsPixmapItem*>(child)->offset();
                at.emplace_back(offset.x(), offset.y());
            }
        std::sort(at.begin(), at.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        return at;
    }
    PGM_CHAIN_ELEMENT* serial_loader() const
    {
        PGM_CHAIN_ELEMENT* made = element("ZT1A");
        EXPECT_TRUE(made->setup_child_device("ZS16", 0, true));
        made->has_sfl_child = true;
        return made;
    }
    PGM_CHAIN_ELEMENT* flash_stack(unsigned flashes)
    {
        PGM_CHAIN_ELEMENT* made = loader(flashes);
        made->has_pfl_child = true;
        return made;
    }

    PGMWQ_DEVICE_CHAIN* m_scene = nullptr;
};

// Three devices in JTAG mode with the shipped images (pitch 125).
TEST_F(PgmwqDeviceChain, ThreeDevicesInJtagModeStandWhereTheLayoutSays)
{
    set_mode(PGM_JTAG);
    add({element("ZT1A"), element("ZWM2"), element("ZWM1")});
    EXPECT_EQ(m_scene->get_device_step(), 125.0);
    EXPECT_EQ(device_positions(), (std::vector<QPointF>{{75, 50}, {200, 50}, {325, 50}}));
    QGraphicsPolygonItem* tdi = link_from({5, 90});
    ASSERT_NE(tdi, nullptr);
    EXPECT_EQ(tdi->polygon()[3], QPointF(70, 90));  // the arrow's tip
    for (const auto& [from, to] : {std::pair<QPointF, QPointF>{{160, 90}, {195, 90}}, {{285, 90}, {320, 90}}})
    {
        QGraphicsPolygonItem* link = link_from(from);
        ASSERT_NE(link, nullptr) << from.x();
        EXPECT_EQ(link->polygon()[3], to);
    }
    QGraphicsPolygonItem* back = link_from({410, 90});
    ASSERT_NE(back, nullptr);
    const QPolygonF path = back->polygon();
    EXPECT_EQ(path[1], QPointF(440, 90));
    EXPECT_EQ(path[2], QPointF(440, 170));
    EXPECT_EQ(path[5], QPointF(5, 170));  // the head at the chain's start
    for (QGraphicsPixmapItem* icon : m_scene->get_device_items())
        for (QGraphicsItem* child : icon->childItems())
        {
            auto* name = qgraphicsitem_cast<QGraphicsTextItem*>(child);
            if (name && name->toPlainText().startsWith("ZWM"))
            {
                EXPECT_EQ(name->pos().y(), 130.0);
            }
        }
    EXPECT_TRUE(labels().count("TDI") && labels().count("TDO"));
    EXPECT_EQ(m_scene->sceneRect(), QRectF(0, 0, 500, 217.5));
    vfcq_test_screenshot(m_frame->get_chain_view(), QStringLiteral("chain_three_devices"));
}

TEST_F(PgmwqDeviceChain, AnEmptyChainLeavesOnlyTheHiddenGestureItems)
{
    redraw();
    EXPECT_EQ(m_scene->items().size(), 2);
    for (QGraphicsItem* item : m_scene->items())
        EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(m_scene->sceneRect(), QRectF(0, 0, 125, 217.5));
}

// The labels and the return line by mode: in Passive Serial the data runs
// as drops above the devices and does not come back.
TEST_F(PgmwqDeviceChain, TheDataPathFollowsTheMode)
{
    const struct
    {
        PGM_PROGRAMMING_MODE mode;
        std::set<std::string> labels;
        bool returns;
    } cases[] = {
        {PGM_JTAG, {"TDI", "TDO"}, true},
        {PGM_IN_SOCKET, {"TDI", "TDO"}, true},
        {PGM_ACTIVE_SERIAL, {"ASDI", "DATA"}, true},
        {PGM_PASSIVE_SERIAL, {"DATA0"}, false},
    };
    set_mode(PGM_JTAG);
    add({element("ZT1A"), element("ZWM2")});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        set_mode(c.mode);
        redraw();
        std::set<std::string> shown = labels();
        shown.erase("ZT1A");
        shown.erase("ZWM2");
        EXPECT_EQ(shown, c.labels);
        EXPECT_EQ(link_from({285, 90}) != nullptr, c.returns);
        if (c.mode == PGM_PASSIVE_SERIAL)
        {
            // The first drop from above the chain's start to the top of the
            // first device, the next from the first device's centre.
            QGraphicsPolygonItem* first = link_from({5, 25});
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->polygon()[4], QPointF(115, 50));
            QGraphicsPolygonItem* next = link_from({115, 25});
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->polygon()[4], QPointF(240, 50));
        }
    }
}

// One flash behind a serial loader lifts the devices; a stack of three
// flashes lifts them 45 more and fans the pages out 15 apart.
TEST_F(PgmwqDeviceChain, FlashesStandAboveTheirDevice)
{
    set_mode(PGM_JTAG);
    add({serial_loader(), element("ZWM2")});
    EXPECT_EQ(device_positions(), (std::vector<QPointF>{{75, 129}, {200, 129}}));
    ASSERT_EQ(m_scene->get_flash_items().size(), 1);
    EXPECT_EQ(m_scene->get_flash_items()[0]->offset(), QPointF(74.5, 40));
    QGraphicsPolygonItem* up = link_from({115, 124});
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->polygon()[3], QPointF(115, 99));
    EXPECT_EQ(m_scene->sceneRect(), QRectF(0, 0, 375, 280));

    clear_chain();
    add({flash_stack(3), element("ZWM2")});
    EXPECT_EQ(device_positions(), (std::vector<QPointF>{{75, 174}, {200, 174}}));
    std::vector<QPointF> pages;
    for (QGraphicsPixmapItem* page : m_scene->get_flash_items())
        pages.push_back(page->offset());
    EXPECT_EQ(pages, (std::vector<QPointF>{{74.5, 85}, {89.5, 70}, {104.5, 55}}));
    EXPECT_EQ(m_scene->sceneRect(), QRectF(0, 0, 375, 325));
    // Only the first page shows its name.
    std::vector<bool> named;
    for (QGraphicsPixmapItem* page : m_scene->get_flash_items())
        named.push_back(page->childItems().front()->isVisible());
    EXPECT_EQ(named, (std::vector<bool>{true, false, false}));
    vfcq_test_screenshot(m_frame->get_chain_view(), QStringLiteral("chain_flash_stack"));
}

TEST_F(PgmwqDeviceChain, MarksShowTheTickedOperations)
{
    set_mode(PGM_JTAG);
    add({element("ZT1A"), serial_loader()});
    PGM_CHAIN_ELEMENT* fpga = m_model->get_element(row(0));
    PGM_CHAIN_ELEMENT* loader_fpga = m_model->get_element(row(1));
    fpga->set_operation_mask(0xFF);
    loader_fpga->set_child_operation_mask(0xFF, 0);
    m_scene->on_update_device_chain_mask();
    // Device at (75, 129) with a flash row: three a row from y 129 + 32.
    const std::vector<std::pair<double, double>> device_marks = {
        {91, 161}, {107, 161}, {123, 161}, {91, 177}, {107, 177}, {123, 177}, {91, 193}, {107, 193}};
    EXPECT_EQ(marks(m_scene->get_device_items()[0]), device_marks);
    // The flash at (199.5, 40): four a row from y 40 + 26, from x + 8.5.
    const std::vector<std::pair<double, double>> flash_marks = {
        {208, 66}, {224, 66}, {240, 66}, {256, 66}, {208, 82}, {224, 82}, {240, 82}, {256, 82}};
    EXPECT_EQ(marks(m_scene->get_flash_items()[0]), flash_marks);
    fpga->set_operation_mask(PGM_OP_PROGRAM);
    m_scene->on_update_device_chain_mask();
    EXPECT_EQ(marks(m_scene->get_device_items()[0]).size(), 1u);
}

// Three devices without flash: the marks stand where the layout says.
TEST_F(PgmwqDeviceChain, AllEightMarksOfADeviceFillThreeRows)
{
    set_mode(PGM_JTAG);
    add({element("ZT1A")});
    m_model->get_element(row(0))->set_operation_mask(0xFF);
    m_scene->on_update_device_chain_mask();
    const std::vector<std::pair<double, double>> expected = {
        {91, 82}, {107, 82}, {123, 82}, {91, 98}, {107, 98}, {123, 98}, {91, 114}, {107, 114}};
    EXPECT_EQ(marks(m_scene->get_device_items()[0]), expected);
}

// A flash icon selects its child row and a child row its icon; what the
// tree sends is not sent back.
TEST_F(PgmwqDeviceChain, TheSelectionFollowsBothWaysWithoutAnEcho)
{
    set_mode(PGM_JTAG);
    add({element("ZWM2"), serial_loader()});
    // The signal's parameter by the name moc gives it.
    qRegisterMetaType<QList<QModelIndex>>("QList<QModelIndex>");
    QSignalSpy to_tree(m_scene, &PGMWQ_DEVICE_CHAIN::emit_update_device_tree_selection);
    m_tree->selectionModel()->select(row(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(m_scene->get_flash_items()[0]->isSelected());
    EXPECT_FALSE(m_scene->get_device_items()[1]->isSelected());
    EXPECT_EQ(to_tree.count(), 0);

    m_scene->clearSelection();
    to_tree.clear();
    m_scene->get_device_items()[0]->setSelected(true);
    ASSERT_GE(to_tree.count(), 1);
    EXPECT_EQ(to_tree.last().front().value<QList<QModelIndex>>(), QList<QModelIndex>{row(0)});
    EXPECT_TRUE(m_tree->selectionModel()->isRowSelected(0, QModelIndex()));
    m_scene->clearSelection();
    m_scene->get_flash_items()[0]->setSelected(true);
    EXPECT_EQ(to_tree.last().front().value<QList<QModelIndex>>(), QList<QModelIndex>{row(1, 0)});
    EXPECT_TRUE(m_tree->selectionModel()->isRowSelected(0, row(1)));
}

TEST_F(PgmwqDeviceChain, UserDefinedDevicesTakeTheirOwnImage)
{
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("MY_TAP", PGM_JTAG_INFO(8, 0x0ABC0DEF, 0xFFFFFFFF, 0, 0, 0)));
    set_mode(PGM_JTAG);
    add({element("MY_TAP"), element("ZWM2")});
    ASSERT_EQ(m_scene->get_device_items().size(), 2);
    EXPECT_TRUE(m_scene->get_device_items()[0]->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_USER_DEFINED).toBool());
    EXPECT_FALSE(m_scene->get_device_items()[1]->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_USER_DEFINED).toBool());
    PGM_DEVICE_INDEX::clear_user_devices();
}

// The gestures by their difference from the start: the label while
// dragging and the operation on release, which differ at the octant
// limits; from a flash icon the flash variants. (Fractional differences:
// a view's pointer moves by whole pixels, so the scene is asked directly.)
TEST_F(PgmwqDeviceChain, GesturesAreClassifiedByTheirDirection)
{
    set_mode(PGM_JTAG);
    add({serial_loader()});
    const struct
    {
        double dx, dy;
        bool from_flash;
        const char* label;  // empty: none shown
        int operation;
    } cases[] = {
        {20, 0, false, "", 0},  // d2 400
        {120, 0, false, "", 0},  // d2 14400
        {-30, 30, false, "Delete", 256},
        {-30, 30, true, "Delete Flash Device", 512},
        {-30, -30, false, "Change Device", 64},
        {-30, -30, true, "Change Flash Device...", 128},
        {0, -50, false, "Attach Flash Device...", 4},
        {0, 50, false, "Change File", 8},
        {20, -48.2, false, "Add Device...", 4},
        {50, 20.5, false, "Move Right", 32},
        {-50, 0, false, "Move Left", 1},
        {40, 40, false, "Save File", 32},
    };
    const QPointF start(150, 150);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
        QGraphicsItem* icon = c.from_flash ? static_cast<QGraphicsItem*>(m_scene->get_flash_items()[0])
                                           : static_cast<QGraphicsItem*>(m_scene->get_device_items()[0]);
        m_scene->clearSelection();
        icon->setSelected(true);
        const QPointF end = start + QPointF(c.dx, c.dy);
        m_scene->calculate_gesture_indication(start, end);
        EXPECT_EQ(m_scene->get_gesture_text()->isVisible(), c.label[0] != 0);
        EXPECT_EQ(m_scene->get_gesture_arrow()->isVisible(), c.label[0] != 0);
        if (c.label[0])
        {
            EXPECT_EQ(m_scene->get_gesture_text()->text().toStdString(), c.label);
        }
        EXPECT_EQ(m_scene->calculate_gesture_operation(start, end), c.operation);
    }
    // A straight vertical drag draws its arrow at about 71.56 degrees.
    m_scene->calculate_gesture_indication(start, start + QPointF(0, 50));
    EXPECT_NEAR(m_scene->get_gesture_arrow()->rotation(), 71.56, 0.01);
}

// The label is blue for a command the window allows now and red for one
// it does not; the window triggers only enabled commands; Escape ends the
// gesture without a command.
TEST_F(PgmwqDeviceChain, TheWindowRunsOnlyAllowedGestures)
{
    set_mode(PGM_JTAG);
    add({element("ZWM2"), element("ZWM1")});
    QGraphicsView* view = m_frame->get_chain_view();
    QGraphicsPixmapItem* second = m_scene->get_device_items()[1];
    second->setSelected(true);
    m_frame->update_action(QModelIndex());
    const QPoint from = view->mapFromScene(second->sceneBoundingRect().center());
    const QPoint left = from + QPoint(-50, 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, left, view->viewport()->mapToGlobal(left), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(m_scene->get_gesture_text()->text(), "Move Left");
    EXPECT_EQ(m_scene->get_gesture_text()->pen().color(), QColor(0, 0, 255));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, left);
    ASSERT_EQ(m_model->get_element(row(0))->get_device()->get_name(), "ZWM1");  // moved up

    // The first device cannot move further up: red, and nothing happens.
    m_scene->clearSelection();
    m_scene->get_device_items()[0]->setSelected(true);
    m_frame->update_action(QModelIndex());
    const QPoint first = view->mapFromScene(m_scene->get_device_items()[0]->sceneBoundingRect().center());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, first);
    const QPoint further = first + QPoint(-50, 0);
    QMouseEvent again(QEvent::MouseMove, further, view->viewport()->mapToGlobal(further), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &again);
    EXPECT_EQ(m_scene->get_gesture_text()->pen().color(), QColor(255, 0, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, further);
    EXPECT_EQ(m_model->get_element(row(0))->get_device()->get_name(), "ZWM1");

    // Escape during a drag: the release sends nothing.
    QSignalSpy released(m_scene, &PGMWQ_DEVICE_CHAIN::emit_device_chain_gesture_operation);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, first);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(m_scene, &escape);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, first + QPoint(0, 50));
    EXPECT_EQ(released.count(), 0);

    // A value that is no command is the window's internal error.
    MSG_CAPTURE capture;
    m_frame->on_device_chain_gesture_operation(3);
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "Invalid action");
}

// The operation actions follow the boxes of the selected icon's row and
// toggle the tree's box.
TEST_F(PgmwqDeviceChain, OperationActionsFollowAndToggleTheTreesBoxes)
{
    set_mode(PGM_JTAG);
    add({file_element("ZT1A", "design.sof")});
    m_scene->get_device_items()[0]->setSelected(true);
    m_scene->update_operation_action();
    const QList<QAction*>& actions = m_scene->get_operation_actions();
    for (int j = 0; j < actions.size(); ++j)
    {
        const QStandardItem* cell = m_model->itemFromIndex(m_model->index(0, j + 4));
        EXPECT_EQ(actions[j]->isEnabled(), cell->data(PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool()) << j;
        EXPECT_EQ(actions[j]->isChecked(), cell->data(PGMWQ_DEVICE_TREE::CHECKED_ROLE).toBool()) << j;
    }
    ASSERT_TRUE(actions[0]->isEnabled());
    const bool before = actions[0]->isChecked();
    QCoreApplication::processEvents();
    actions[0]->trigger();
    EXPECT_EQ((m_model->get_element(row(0))->get_operation_mask() & PGM_OP_PROGRAM) != 0, !before);
    m_scene->update_operation_action();
    EXPECT_EQ(actions[0]->isChecked(), !before);
    // The marks follow the box.
    EXPECT_EQ(marks(m_scene->get_device_items()[0]).size(), before ? 0u : 1u);
}

// A double click on empty space in JTAG mode selects the devices right of
// it and asks for a new device; on the one selected icon it opens the
// properties.
TEST_F(PgmwqDeviceChain, DoubleClicksAskTheWindow)
{
    set_mode(PGM_JTAG);
    add({element("ZWM2"), element("ZWM1")});
    QObject::disconnect(m_scene, &PGMWQ_DEVICE_CHAIN::emit_device_chain_double_click_event, m_frame, nullptr);
    QGraphicsView* view = m_frame->get_chain_view();
    QSignalSpy asked(m_scene, &PGMWQ_DEVICE_CHAIN::emit_device_chain_double_click_event);
    QSignalSpy properties(m_scene->get_show_properties_action(), &QAction::triggered);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(160, 20)));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front(), (QList<QVariant>{true, true}));
    EXPECT_FALSE(m_scene->get_device_items()[0]->isSelected());
    EXPECT_TRUE(m_scene->get_device_items()[1]->isSelected());

    m_scene->clearSelection();
    m_scene->get_device_items()[0]->setSelected(true);
    asked.clear();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->mapFromScene(m_scene->get_device_items()[0]->sceneBoundingRect().center()));
    EXPECT_EQ(properties.count(), 1);
    EXPECT_EQ(asked.count(), 0);
}

// The property panel of the selected icon: file name, device, checksum and
// usercode; the grid of the device's boxes and of its on-chip sectors; a
// press on an enabled icon's middle toggles the tree's box at once.
class PgmwqChainProperty : public PgmwqDeviceChain
{
protected:
    PGMWQ_DEVICE_CHAIN_PROPERTY* show_panel(int device)
    {
        m_scene->clearSelection();
        m_scene->get_device_items()[device]->setSelected(true);
        m_scene->get_show_properties_action()->trigger();
        PGMWQ_DEVICE_CHAIN_PROPERTY* panel = m_scene->get_info();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    static std::vector<std::string> fields(const PGMWQ_DEVICE_CHAIN_PROPERTY* panel)
    {
        std::vector<std::string> texts;
        for (int n = 0; n < 4; ++n)
            texts.push_back(panel->get_field(n)->text().toStdString());
        return texts;
    }
    // Presses the grid row's cell at x pixels from the column's left edge.
    static void press(PGMWQ_DEVICE_CHAIN_PROPERTY* panel, QTreeWidgetItem* item, int column, int x)
    {
        PGMWQ_TREE_WIDGET* grid = panel->get_grid();
        int left = 0;
        for (int c = 0; c < column; ++c)
            left += grid->columnWidth(c);
        const QRect cell = grid->visualItemRect(item);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(left + x, cell.center().y()));
    }
};

TEST_F(PgmwqChainProperty, ThePanelShowsTheSelectedRow)
{
    set_mode(PGM_JTAG);
    add({file_element("ZT1A", "design.sof"), element("ZWM2")});
    PGMWQ_DEVICE_CHAIN_PROPERTY* panel = show_panel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Device's Properties");
    const std::vector<std::string> shown = fields(panel);
    EXPECT_EQ(shown[0], "design.sof");
    EXPECT_EQ(shown[1], "ZT1A");
    EXPECT_EQ(shown[2], "0x" + text(row(0), 2).toStdString());
    EXPECT_EQ(shown[2].size(), 10u);
    // A device without data: no checksum to show.
    m_scene->clearSelection();
    m_scene->get_device_items()[1]->setSelected(true);
    EXPECT_EQ(fields(panel)[3], "<none>");
    m_scene->get_device_items()[0]->setSelected(true);
    EXPECT_EQ(fields(panel), std::vector<std::string>(4, "MULTIPLE"));
    EXPECT_EQ(panel->get_grid()->topLevelItemCount(), 0);
    m_scene->clearSelection();
    EXPECT_EQ(fields(panel), std::vector<std::string>(4, "<none>"));
    vfcq_test_screenshot(m_frame, QStringLiteral("chain_with_property_panel"));
}

// A flash CPLD's on-chip sectors get grid rows of their own; a device's
// flashes behind a loader do not; Read Checksum has no grid column; in
// Passive Serial the grid stays empty.
TEST_F(PgmwqChainProperty, TheGridHoldsTheDeviceAndItsOnChipSectors)
{
    set_mode(PGM_JTAG);
    add({file_element("ZQ02SA", "flash_fpga.pof"), flash_stack(1)});
    const int sectors = m_model->rowCount(row(0));
    ASSERT_GE(sectors, 2);
    PGMWQ_DEVICE_CHAIN_PROPERTY* panel = show_panel(0);
    ASSERT_EQ(panel->get_grid()->topLevelItemCount(), 1);
    EXPECT_EQ(panel->get_grid()->topLevelItem(0)->childCount(), sectors);
    EXPECT_EQ(panel->get_grid()->columnCount(), 9);
    EXPECT_EQ(panel->get_grid()->headerItem()->toolTip(7).toStdString(), "ISP CLAMP");
    show_panel(1);
    EXPECT_EQ(panel->get_grid()->topLevelItem(0)->childCount(), 0);
    set_mode(PGM_PASSIVE_SERIAL);
    panel->set_index(m_model->index(0, 0));
    EXPECT_EQ(panel->get_grid()->topLevelItemCount(), 0);
    EXPECT_EQ(fields(panel)[1], "ZQ02SA");
}

TEST_F(PgmwqChainProperty, APressOnAnEnabledIconsMiddleTogglesTheTreesBox)
{
    set_mode(PGM_JTAG);
    add({file_element("ZT1A", "design.sof")});
    PGMWQ_DEVICE_CHAIN_PROPERTY* panel = show_panel(0);
    QCoreApplication::processEvents();
    PGMWQ_TREE_WIDGET* grid = panel->get_grid();
    const int verify = 1;  // the Program column
    ASSERT_TRUE(m_model->data(m_model->index(0, PROGRAM), PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool());
    const bool before = (m_model->get_element(row(0))->get_operation_mask() & PGM_OP_PROGRAM) != 0;
    const int width = grid->columnWidth(verify);
    const int inner = (width - 16) / 2;
    // The icon's leftmost 3 and rightmost 2 pixels do nothing.
    for (int x : {inner + 2, inner + 14})
    {
        press(panel, grid->topLevelItem(0), verify, x);
        EXPECT_EQ((m_model->get_element(row(0))->get_operation_mask() & PGM_OP_PROGRAM) != 0, before) << x;
    }
    press(panel, grid->topLevelItem(0), verify, width / 2);
    EXPECT_EQ((m_model->get_element(row(0))->get_operation_mask() & PGM_OP_PROGRAM) != 0, !before);
    const std::string icon = grid->topLevelItem(0)->data(verify, Qt::UserRole).toString().toStdString();
    EXPECT_EQ(icon, before ? "pgmwq_uncheck_icon.png" : "pgmwq_check_icon.png");
    // The File column does nothing.
    press(panel, grid->topLevelItem(0), 0, 20);
    EXPECT_EQ((m_model->get_element(row(0))->get_operation_mask() & PGM_OP_PROGRAM) != 0, !before);
}

// The Show commands: one view always stays, the visible views are kept
// for the next window, a hidden chain view stops following the chain and
// comes back redrawn with its connections made once.
class PgmwqChainViews : public PgmwqDeviceChain
{
protected:
    void TearDown() override
    {
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(3u));
        PgmwqDeviceChain::TearDown();
    }
    static unsigned stored()
    {
        QVariant value;
        EXPECT_TRUE(CFGQ_REGISTRY_KEY().get_value(CFGQ_PGMWQ_VIEW_INT, &value));
        return value.toUInt();
    }
    static std::pair<bool, bool> shown(PGMWQ_FRAME_WND* window)
    {
        return {!window->get_device_tree()->isHidden(), !window->get_chain_view()->isHidden()};
    }
};

TEST_F(PgmwqChainViews, TheNextWindowShowsTheStoredViews)
{
    const struct
    {
        unsigned stored;
        std::pair<bool, bool> shown;  // tree, chain
    } cases[] = {{1, {true, false}}, {2, {false, true}}, {0, {true, true}}, {3, {true, true}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(c.stored));
        auto* window = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(shown(window), c.shown);
        EXPECT_EQ(window->get_show_device_tree_action()->isChecked(), c.shown.first);
        EXPECT_EQ(window->get_show_device_chain_action()->isChecked(), c.shown.second);
        window->close();
        delete window;
    }
}

TEST_F(PgmwqChainViews, OneViewAlwaysStaysAndTheChainComesBackOnce)
{
    set_mode(PGM_JTAG);
    add({file_element("ZT1A", "design.sof")});
    m_scene->get_device_items()[0]->setSelected(true);
    m_scene->get_show_properties_action()->trigger();
    ASSERT_NE(m_scene->get_info(), nullptr);

    m_frame->get_show_device_chain_action()->trigger();
    EXPECT_EQ(shown(m_frame), std::make_pair(true, false));
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(m_scene->get_info(), nullptr);  // closed with the chain
    // The hidden chain does not follow the chain.
    QSignalSpy rebuilt(m_scene, &PGMWQ_DEVICE_CHAIN::emit_request_device_tree_selection);
    add({element("ZWM2")});
    EXPECT_EQ(rebuilt.count(), 0);

    // Hiding the only view shows the other.
    m_frame->get_show_device_tree_action()->trigger();
    EXPECT_EQ(shown(m_frame), std::make_pair(false, true));
    EXPECT_EQ(stored(), 2u);
    EXPECT_EQ(m_scene->get_device_items().size(), 2);  // redrawn

    m_frame->get_show_device_tree_action()->trigger();
    EXPECT_EQ(stored(), 3u);
    // Connections made again are not doubled: one rebuild per change.
    rebuilt.clear();
    pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
    EXPECT_EQ(rebuilt.count(), 1);
}


// A rebuild draws the chain as the first build did, whatever the scene drew
// in between (another mode, a raised page); the marks redrawn after a box
// change show what a rebuild with that box shows.
class PgmwqChainRedraw : public PgmwqDeviceChain
{
protected:
    void SetUp() override
    {
        PgmwqDeviceChain::SetUp();
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("MY_TAP", PGM_JTAG_INFO(8, 0x0ABC0DEF, 0xFFFFFFFF, 0, 0, 0)));
    }
    void TearDown() override
    {
        PgmwqDeviceChain::TearDown();
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    // A stack of three flashes whose first has a page row under it (child
    // rows 0, 1 the page, 2 and 3), a serial flash, a user-defined device,
    // a plain one and a device named like the serial flash (its name in the
    // larger font), with marks on each kind of icon.
    void add_mixed_chain()
    {
        PGM_CHAIN_ELEMENT* stack = loader(0);
        EXPECT_TRUE(stack->setup_cfi_child_device("CFI_512Mb", 0, true));
        EXPECT_TRUE(stack->setup_child_device("ZT16", 0, false));
        EXPECT_TRUE(stack->setup_cfi_child_device("CFI_512Mb", 0, false));
        EXPECT_TRUE(stack->setup_cfi_child_device("CFI_512Mb", 0, false));
        stack->has_pfl_child = true;
        add({stack, serial_loader(), element("MY_TAP"), element("ZWM2"), element("ZS16")});
        tick_operations();
        redraw();
    }
    // The tree may clear boxes a selection makes illegal in the mode; this
    // ticks them again.
    void tick_operations()
    {
        const PGM_DEVICE_CHAIN& chain = m_frame->get_manager()->m_device_chain;
        ASSERT_EQ(chain.size(), 5u);
        chain[0]->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
        chain[0]->set_child_operation_mask(PGM_OP_VERIFY, 0);
        chain[0]->set_child_operation_mask(PGM_OP_PROGRAM, 1);
        chain[1]->set_child_operation_mask(0xFF, 0);
        chain[2]->set_operation_mask(PGM_OP_EXAMINE);
        chain[3]->set_operation_mask(0xFF);
    }
};

TEST_F(PgmwqChainRedraw, ARebuildDrawsWhatTheFirstBuildDrew)
{
    set_mode(PGM_JTAG);
    add_mixed_chain();
    const std::string first = describe_scene(m_scene);
    for (PGM_PROGRAMMING_MODE mode : {PGM_PASSIVE_SERIAL, PGM_ACTIVE_SERIAL, PGM_JTAG})
    {
        SCOPED_TRACE(int(mode));
        set_mode(mode);
        redraw();
        // Raise the last page and drop it again: its stack's z values and
        // names change and come back.
        m_scene->get_flash_items()[2]->setSelected(true);
        m_scene->clearSelection();
    }
    tick_operations();
    redraw();
    EXPECT_EQ(describe_scene(m_scene), first);
}

TEST_F(PgmwqChainRedraw, RedrawnMarksShowWhatARebuildShows)
{
    set_mode(PGM_JTAG);
    add_mixed_chain();
    const std::vector<std::pair<int, uint32_t>> changes = {{0, 0}, {3, PGM_OP_ERASE}, {2, 0xFF}, {1, PGM_OP_VERIFY}};
    for (const auto& [position, mask] : changes)
    {
        SCOPED_TRACE(position);
        m_frame->get_manager()->m_device_chain[size_t(position)]->set_operation_mask(mask);
        m_frame->get_manager()->m_device_chain[0]->set_child_operation_mask(mask, 2);
        m_scene->on_update_device_chain_mask();
        m_scene->on_update_device_chain_mask();
        const std::string redrawn = describe_scene(m_scene);
        redraw();
        EXPECT_EQ(redrawn, describe_scene(m_scene));
    }
}

// A flash row selects the icon of its child number, which counts the page
// rows before it, and the icon selects that row again; a page row has no
// icon. The first page shows its own marks and its page's.
TEST_F(PgmwqChainRedraw, FlashRowsAndTheirIconsSelectEachOther)
{
    set_mode(PGM_JTAG);
    add_mixed_chain();
    EXPECT_EQ(marks(m_scene->get_flash_items()[0]).size(), 2u);
    qRegisterMetaType<QList<QModelIndex>>("QList<QModelIndex>");
    QSignalSpy to_tree(m_scene, &PGMWQ_DEVICE_CHAIN::emit_update_device_tree_selection);
    const struct
    {
        QModelIndex row;
        int device, child;
    } cases[] = {{row(0, 0), 0, 0}, {row(0, 1), 0, 2}, {row(0, 2), 0, 3}, {row(1, 0), 1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.child);
        m_tree->selectionModel()->select(c.row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QList<QGraphicsItem*> selected = m_scene->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0]->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_ROW).toInt(), c.device);
        EXPECT_EQ(selected[0]->data(PGMWQ_DEVICE_CHAIN::CHAIN_DATA_CHILD).toInt(), c.child);
        m_scene->clearSelection();
        selected[0]->setSelected(true);
        ASSERT_GE(to_tree.count(), 1);
        EXPECT_EQ(to_tree.last().front().value<QList<QModelIndex>>(), QList<QModelIndex>{c.row});
    }
    m_tree->selectionModel()->select(row(0, 0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(m_scene->selectedItems().isEmpty());
}

// A rebuild after the application's font changed draws every name in the
// new font, as a scene made now would.
TEST_F(PgmwqChainRedraw, ARebuildDrawsNamesInTheCurrentFont)
{
    set_mode(PGM_JTAG);
    add_mixed_chain();
    const QFont before = QGuiApplication::font();
    struct RESTORE
    {
        QFont font;
        ~RESTORE() { QGuiApplication::setFont(font); }
    } restore{before};
    QFont larger = before;
    larger.setPointSize(before.pointSize() + 4);
    QGuiApplication::setFont(larger);
    redraw();
    PGMWQ_DEVICE_CHAIN fresh(m_frame->get_manager(), m_model, nullptr, nullptr);
    fresh.on_update_device_chain(m_frame->get_manager()->m_device_chain);
    fresh.on_update_device_chain_selection({});
    // The tree's answer to the rebuild may have cleared boxes since.
    m_scene->on_update_device_chain_mask();
    fresh.on_update_device_chain_mask();
    EXPECT_EQ(describe_scene(m_scene), describe_scene(&fresh));
    for (QGraphicsItem* item : m_scene->items())
        if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
        {
            EXPECT_GE(text->font().pointSize(), larger.pointSize() - 1) << text->toPlainText().toStdString();
        }
}

}  // namespace
