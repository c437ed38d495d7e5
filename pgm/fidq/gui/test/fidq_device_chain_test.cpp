// The chain scene: drawn from a scan of the fault-injection board, the row's
// geometry, roles and status bits, the file names and marks the frame asks
// for, and the selection by mouse in a real view.
#include "fidq_gui_fixture.h"
#include "fidq_sim_fixture.h"
#include "vfcq_gui_test.h"

#include <QContextMenuEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A null item and an item that is not a text both give an empty string, because dynamic_cast
// answers null for either; callers need not test first.
QString text_of(const QGraphicsItem* item)
{
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
    return text == nullptr ? QString() : text->toPlainText();
}

// Runs the body, expects it to be broken off by an internal error, and returns the first one as
// "condition @module". The capture has to exist before the body runs. With no error reported the
// result is empty, so the caller's comparison fails as well.
std::string internal_error_of(const std::function<void()>& body)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded(body));
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? std::string() : errors[0].text + " @" + errors[0].module;
}

class FidqDeviceChain : public ::testing::Test
{
protected:
    // ZERO_IR has an instruction-register length of 0, ODDFAM carries the family 68 that the scene
    // treats as unknown, and lowName has lower-case letters for the test of how names are shown.
    FidqDeviceChain()
        : m_records({{"ZERO_IR", 0x0AB0000D, 0xFFFFFFFF, 0},
                     {"ODDFAM", 0x0AB1000D, 0xFFFFFFFF, 8, 68},
                     {"lowName", 0x0AB2000D}})
    {
    }
    QGraphicsPixmapItem* device(int i) { return m_scene.device_items().at(i); }
    int status(int i) { return device(i)->data(FIDQ_CHAIN_ROLE_STATUS).toInt(); }

    FIDQ_TEST_RECORDS m_records;
    FIDQ_MANAGER m_manager;
    QMenu m_menu;
    FIDQ_DEVICE_CHAIN m_scene{&m_manager, &m_menu};
    // Attached as soon as the scene exists, so it also counts the signal of the first
    // update_device_chain.
    QSignalSpy m_selection{&m_scene, &FIDQ_DEVICE_CHAIN::emit_update_device_selection};
};

// The row is one pitch of 130 wider than its devices need: 130 for none, 260 for one, 520 for
// three. The rebuild signals the selection even when there is nothing to select, with -1.
TEST_F(FidqDeviceChain, AnEmptyChainIsAnEmptyRowWithNothingSelected)
{
    m_scene.update_device_chain();
    EXPECT_TRUE(m_scene.items().isEmpty());
    EXPECT_EQ(m_scene.sceneRect(), QRectF(0, 0, 130, 130));
    ASSERT_EQ(m_selection.count(), 1);
    EXPECT_EQ(m_selection.at(0).at(0).toInt(), -1);
    EXPECT_EQ(m_scene.get_selected_device_position(), -1);
}

TEST_F(FidqDeviceChain, OneDeviceGetsTheTdiArrowAndTheTdoReturnPath)
{
    fidq_build_chain(m_manager, {"ZT1A"});
    m_scene.update_device_chain();
    ASSERT_EQ(m_scene.device_items().size(), 1);
    EXPECT_EQ(device(0)->offset(), QPointF(75, 50));
    EXPECT_EQ(device(0)->boundingRect(), QRectF(75, 50, 80, 80));
    const std::vector<QGraphicsItem*> connections = fidq_children(device(0), FIDQ_CHAIN_KIND_CONNECTION);
    // Polygons and labels are collected apart, since the connections of a device mix arrows with
    // the TDI and TDO texts.
    std::vector<std::vector<QPointF>> polygons;
    QStringList labels;
    for (QGraphicsItem* item : connections)
    {
        // Connections carry position -1, while an icon carries its index in the chain; this tells
        // the two apart when an item is looked up by position.
        EXPECT_EQ(item->data(FIDQ_CHAIN_ROLE_POSITION).toInt(), -1);
        if (dynamic_cast<QGraphicsPolygonItem*>(item) != nullptr)
            polygons.push_back(fidq_points(item));
        else
            labels << text_of(item);
    }
    EXPECT_EQ(labels, QStringList({"TDI", "TDO"}));
    ASSERT_EQ(polygons.size(), 2u);
    // The icon spans x 75 to 155 and the arrows keep 5 clear of it, ending at 70 and starting
    // again at 160. Both outlines run back over their own line, so closing the polygon adds no
    // stray edge.
    EXPECT_EQ(polygons[0], (std::vector<QPointF>{{5, 90}, {65, 90}, {65, 85}, {70, 90}, {65, 95}, {65, 90}}));
    EXPECT_EQ(polygons[1], (std::vector<QPointF>{{160, 90}, {220, 90}, {220, 210}, {10, 210}, {10, 205}, {5, 210},
                                                 {10, 215}, {10, 210}, {220, 210}, {220, 90}}));
    // The rectangle follows the number of devices and not the drawn items: the return path reaches
    // y 210, yet the height stays 130.
    EXPECT_EQ(m_scene.sceneRect(), QRectF(0, 0, 260, 130));
}

TEST_F(FidqDeviceChain, TheThirdDeviceSitsTwoPitchesOn)
{
    fidq_build_chain(m_manager, {"ZT1A", "ZM2P32", "ZERO_IR"});
    m_scene.update_device_chain();
    ASSERT_EQ(m_scene.device_items().size(), 3);
    // 75 + 2 * 130 = 335. The arrow leading here starts 5 after the second icon's right edge (205
    // + 80 + 5 = 290) and ends 5 before this icon.
    EXPECT_EQ(device(2)->offset(), QPointF(335, 50));
    const std::vector<QGraphicsItem*> connections = fidq_children(device(2), FIDQ_CHAIN_KIND_CONNECTION);
    ASSERT_FALSE(connections.empty());
    EXPECT_EQ(fidq_points(connections[0]),
              (std::vector<QPointF>{{290, 90}, {325, 90}, {325, 85}, {330, 90}, {325, 95}, {325, 90}}));
    // The name is centred over the icon: a 60-wide name would start at 345.
    QGraphicsItem* name = m_scene.get_devicename_item(device(2));
    ASSERT_NE(name, nullptr);
    // Measured from the item, because the width of the text depends on the font in use.
    const double width = name->boundingRect().width();
    EXPECT_EQ(name->pos(), QPointF(335 + (80 - width) / 2, 25));
    EXPECT_EQ(text_of(name), "ZERO_IR");
    // The instruction-register lengths, "!" for 0, centred at height 100.
    QStringList lengths;
    for (int i = 0; i < 3; ++i)
    {
        QGraphicsItem* ir = fidq_children(device(i), FIDQ_CHAIN_KIND_IR_LENGTH).at(0);
        lengths << text_of(ir);
        EXPECT_EQ(ir->pos().y(), 100);
    }
    EXPECT_EQ(lengths, QStringList({"10", "10", "!"}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(device(i)->data(FIDQ_CHAIN_ROLE_POSITION).toInt(), i);
        // An icon has no kind set; the kinds belong to its child items, which fidq_children
        // filters by them.
        EXPECT_FALSE(device(i)->data(FIDQ_CHAIN_ROLE_KIND).isValid());
        EXPECT_FALSE(device(i)->data(FIDQ_CHAIN_ROLE_UNKNOWN_FAMILY).toBool());
        EXPECT_EQ(status(i), 0);
    }
    EXPECT_EQ(m_scene.sceneRect(), QRectF(0, 0, 520, 130));
}

// The arguments of on_update_icon are the position, program mark (true) or injection mark (false),
// add or remove, and strict. A strict call that finds the mark already there, or already gone, is
// an internal error; a call that is not strict leaves things as they are.
TEST_F(FidqDeviceChain, MarksSitSideBySideAndStrictConflictsAreInternalErrors)
{
    fidq_build_chain(m_manager, {"ZT1A", "ZM2P32"});
    m_scene.update_device_chain();
    // Nothing selected: the frame's update is a broken invariant.
    EXPECT_EQ(internal_error_of([&] { m_scene.on_update_icon(1, true, true, true); }),
              "selection == get_selected_device_position() @FIDQ");
    // Selects the device without a mouse, as on_update_icon accepts only the selected position.
    // Before this the selection is -1, which is why the call above fails for position 1.
    m_scene.set_device_status(device(1), true, FIDQ_CHAIN_STATUS_SELECTED);
    m_scene.on_update_icon(1, true, true, true);
    m_scene.on_update_icon(1, false, true, true);
    auto* program = dynamic_cast<QGraphicsPixmapItem*>(m_scene.get_program_item(device(1)));
    auto* inject = dynamic_cast<QGraphicsPixmapItem*>(m_scene.get_fault_injection_item(device(1)));
    ASSERT_NE(program, nullptr);
    ASSERT_NE(inject, nullptr);
    // The icon of device 1 starts at x 75 + 130 = 205. The marks are 16 wide, so 24 + 16 = 40 puts
    // the second right beside the first.
    EXPECT_EQ(program->boundingRect(), QRectF(205 + 24, 85, 16, 16));
    EXPECT_EQ(inject->boundingRect(), QRectF(205 + 40, 85, 16, 16));
    EXPECT_EQ(status(1), FIDQ_CHAIN_STATUS_SELECTED | FIDQ_CHAIN_STATUS_PROGRAM | FIDQ_CHAIN_STATUS_INJECTION);

    EXPECT_EQ(internal_error_of([&] { m_scene.on_update_icon(1, false, true, true); }), "ori_icon == NULL @FIDQ");
    m_scene.on_update_icon(1, false, true, false);  // not strict: nothing happens
    EXPECT_EQ(fidq_children(device(1), FIDQ_CHAIN_KIND_INJECTION_MARK).size(), 1u);
    m_scene.on_update_icon(1, false, false, true);
    EXPECT_EQ(m_scene.get_fault_injection_item(device(1)), nullptr);
    EXPECT_EQ(internal_error_of([&] { m_scene.on_update_icon(1, false, false, true); }), "ori_icon != NULL @FIDQ");
    // Removes the remaining program mark, so that the selection is the one status bit left.
    m_scene.on_update_icon(1, true, false, false);
    EXPECT_EQ(status(1), FIDQ_CHAIN_STATUS_SELECTED);
    // The value 3 is cast into the arrow type to reach the branch for a type that
    // create_connection does not draw.
    EXPECT_EQ(internal_error_of([&] {
                  m_scene.create_connection(0, 0, 1, 1, FIDQ_DEVICE_CHAIN_ARROW_TYPE(3), device(0));
              }),
              "Invalid connection type @FIDQ");
}

// The rebuild shows names in upper case; the frame's update of a device
// shows the name as its element keeps it.
TEST_F(FidqDeviceChain, TheUpdateShowsTheNameAsTheElementKeepsIt)
{
    fidq_build_chain(m_manager, {"lowName"});
    m_scene.update_device_chain();
    EXPECT_EQ(text_of(m_scene.get_devicename_item(device(0))), "LOWNAME");
    m_scene.set_device_status(device(0), true, FIDQ_CHAIN_STATUS_SELECTED);
    m_scene.on_update_device_info(0);
    QGraphicsItem* name = m_scene.get_devicename_item(device(0));
    EXPECT_EQ(text_of(name), "lowName");
    EXPECT_EQ(name->pos(), QPointF(75 + (80 - name->boundingRect().width()) / 2, 25));
    EXPECT_EQ(status(0), FIDQ_CHAIN_STATUS_SELECTED) << "no files: no file bits";
    // Device 0 is still selected, so the position -1 breaks the same rule as any other position
    // that is not the selected one.
    EXPECT_EQ(internal_error_of([&] { m_scene.on_update_device_info(-1); }),
              "position == get_selected_device_position() @FIDQ");
}

// Clicks in a real view: the left button toggles, the right one selects,
// devices of the unknown family are never selected, and every press
// signals the selection.
TEST_F(FidqDeviceChain, ClicksSelectOneDeviceAtATime)
{
    fidq_build_chain(m_manager, {"ZT1A", "ODDFAM", "ZM2P32"});
    m_scene.update_device_chain();
    EXPECT_TRUE(device(1)->data(FIDQ_CHAIN_ROLE_UNKNOWN_FAMILY).toBool());
    QGraphicsView view(&m_scene);
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Drops the signal of the rebuild, so that what follows counts presses alone.
    m_selection.clear();
    // The middle of icon i: 75 + 40 = 115 plus 130 for each device before it, and 50 + 40 = 90
    // down, converted to the view's coordinates.
    const auto centre = [&](int i) { return view.mapFromScene(QPointF(115 + 130 * i, 90)); };
    // Takes the newest signal off the spy and returns the position it carries. A press that
    // signalled nothing would leave no entry to take, so the helper also demands one signal for
    // each press.
    const auto press = [&](Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(view.viewport(), button, Qt::NoModifier, at);
        return m_selection.takeLast().at(0).toInt();
    };
    const struct
    {
        Qt::MouseButton button;
        int target;  // -1: empty space
        int selected;
    } steps[] = {
        {Qt::LeftButton, 0, 0},  {Qt::LeftButton, 0, -1}, {Qt::LeftButton, 2, 2},  {Qt::LeftButton, 0, 0},
        {Qt::LeftButton, 1, -1}, {Qt::RightButton, 2, 2}, {Qt::RightButton, 2, 2}, {Qt::RightButton, 1, -1},
        {Qt::LeftButton, 2, 2},  {Qt::LeftButton, -1, -1},
    };
    // The steps build on one another. Device 0 is selected and toggled off, 2 then 0 moves the
    // selection directly, the unknown device 1 clears it, the right button pressed twice on 2
    // keeps it, and a click on empty space clears it at the end.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.target);
        const QPoint at = step.target < 0 ? view.mapFromScene(QPointF(40, 20)) : centre(step.target);
        EXPECT_EQ(press(step.button, at), step.selected);
        EXPECT_EQ(m_scene.get_selected_device_position(), step.selected);
    }
    // A double click selects without toggling.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0));
    // Looks at the last signal because a double click reaches the scene as several mouse events.
    // Nothing was selected before it, so a toggle on each press could end with -1.
    EXPECT_EQ(m_selection.last().at(0).toInt(), 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(1));
    EXPECT_EQ(m_selection.last().at(0).toInt(), -1);
    EXPECT_EQ(m_scene.get_selected_device_size(), 0);
}

TEST_F(FidqDeviceChain, TheContextMenuOpensOnAnyRightClick)
{
    fidq_build_chain(m_manager, {"ODDFAM", "ZT1A"});
    m_scene.update_device_chain();
    QGraphicsView view(&m_scene);
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int opened = 0;
    QObject::connect(&m_menu, &QMenu::aboutToShow, [&] {
        // The signal comes before the menu is on screen, so closing it is put off to the next turn
        // of the event loop; a menu left open would hold up the test.
        ++opened;
        QTimer::singleShot(0, &m_menu, &QMenu::close);
    });
    // One point on the unknown device, one on the known device a pitch further on, and one on
    // empty space below the row.
    for (const QPointF at : {QPointF(115, 90), QPointF(245, 90), QPointF(20, 250)})
    {
        const QPoint point = view.mapFromScene(at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &event);
    }
    EXPECT_EQ(opened, 3);
}

// The scene over the core's manager after a scan of the fault-injection
// board, with a design and its map attached to the first FPGA.
class FidqDeviceChainBoard : public FidqManagerFiip
{
protected:
    QMenu m_menu;
};

TEST_F(FidqDeviceChainBoard, AutoDetectDrawsTheBoardAndTheFramesFileNames)
{
    FIDQ_DEVICE_CHAIN scene(&m_manager, &m_menu);
    scene.update_device_chain();
    const QList<QGraphicsPixmapItem*>& devices = scene.device_items();
    ASSERT_EQ(size_t(devices.size()), m_manager.m_device_chain.size());
    QStringList names;
    for (QGraphicsPixmapItem* device : devices)
        names << text_of(scene.get_devicename_item(device));
    EXPECT_EQ(names, QStringList({"ZT1A", "ZM2P32", "ZD10SX", "ZC10A"}));
    EXPECT_EQ(devices[0]->toolTip(), "Device name: ZT1A\nProgramming file path: \nSMH file path: \n");

    const std::string sof = make_file("ZT1A", "abcdefghijklmnop.sof", "--hub 1");
    ASSERT_TRUE(m_manager.set_programming_file(0, FIO_PATH(sof)));
    // The map gets the base name of the design it is made from, so both shortened names differ in
    // the extension alone.
    const std::string map = m_root + "/abcdefghijklmnop.smh";
    ASSERT_EQ(std::system((ZENTREL_BINARY_DIR "/bin/pgmfile make --kind smh --sof " + sof + " --seed 1 -o " + map +
                           " > /dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(m_manager.set_smh(0, map), FIDQ_SMH_OK);
    // on_update_device_info accepts just the selected position, so the device is selected by hand
    // before the file names are drawn.
    scene.set_device_status(devices[0], true, FIDQ_CHAIN_STATUS_SELECTED);
    scene.on_update_device_info(0);
    QGraphicsItem* file = scene.get_filename_item(devices[0]);
    QGraphicsItem* smh = scene.get_smh_item(devices[0]);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(smh, nullptr);
    EXPECT_EQ(text_of(file), "abcdefg..mnop.sof");
    EXPECT_EQ(text_of(smh), "abcdefg..mnop.smh");
    EXPECT_EQ(file->pos().y(), 130);
    EXPECT_EQ(smh->pos().y(), 150);
    EXPECT_EQ(devices[0]->data(FIDQ_CHAIN_ROLE_STATUS).toInt(),
              FIDQ_CHAIN_STATUS_SELECTED | FIDQ_CHAIN_STATUS_FILE | FIDQ_CHAIN_STATUS_SMH);
    // The tooltip gives the full paths, unlike the shortened names under the icon.
    const std::string tooltip = "Device name: ZT1A\nProgramming file path: " + m_root +
                                "/abcdefghijklmnop.sof\nSMH file path: " + m_root + "/abcdefghijklmnop.smh\n";
    EXPECT_EQ(devices[0]->toolTip().toStdString(), tooltip);
    // Both marks are set here so that the end of the test can show them outliving the removal of
    // the file.
    scene.on_update_icon(0, true, true, true);
    scene.on_update_icon(0, false, true, true);

    QGraphicsView view(&scene);
    view.resize(760, 300);
    view.show();
    EXPECT_FALSE(vfcq_test_screenshot(&view).isEmpty());

    // The file removed: its names go, the marks are the frame's to remove.
    ASSERT_TRUE(m_manager.delete_programming_file(0));
    scene.on_update_device_info(0);
    EXPECT_EQ(scene.get_filename_item(devices[0]), nullptr);
    EXPECT_EQ(scene.get_smh_item(devices[0]), nullptr);
    EXPECT_EQ(devices[0]->data(FIDQ_CHAIN_ROLE_STATUS).toInt(),
              FIDQ_CHAIN_STATUS_SELECTED | FIDQ_CHAIN_STATUS_PROGRAM | FIDQ_CHAIN_STATUS_INJECTION);
}

}  // namespace
