// The boundary-scan signal debugger on a board of its own: the supported
// devices and their positions, the 20-sample window against the levels the
// device's pins show, a run stopped after its sample, a chain without a
// supported device, a capture that fails, and the scenes' geometry.
#include "pgmtq_chain_board.h"
#include "pgmtq_signal_debugging.h"
#include "pgmtq_signal_viewer.h"
#include "pgmtq_sim_fixture.h"

#include "messaging.h"
#include "vfcq_gui_test.h"

#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

// A device of the signal table's first kind whose pins show nCONFIG high,
// nSTATUS low and CONF_DONE high (cells 28, 37 and 34).
const std::string k_supported = R"({"name": "SIGA", "model": "generic", "idcode": "0x020F1EFD", "ir_length": 10,
    "boundary_length": 1390, "core_pins": "0x410000000",
    "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "SAMPLE": "0x005"}})";
// A tap with a one-bit instruction register that the server doesn't list. It sits in the chain but
// must not shift the positions of the devices after it.
const std::string k_hidden_tap = R"({"name": "CABLE_TAP", "model": "generic", "ir_length": 1, "server_lists": false,
    "instructions": {"BYPASS": "0x1"}})";

class PgmtqSignalDebugging : public PGMTQ_SIM_FIXTURE
{
protected:
    // The running number gives each board of a test its own name and file. The board list has to
    // be in place before the manager is made.
    PGMTQ_MANAGER* board(const std::string& devices)
    {
        const std::string name = "signals" + std::to_string(++m_boards);
        use_boards(write_board(name + ".json", pgmtq_chain_board(name, devices)));
        return make_manager();
    }
    // The manager fills m_devices with raw pointers that the test owns, so they are deleted here,
    // before the base fixture is taken down.
    void TearDown() override
    {
        for (PGMTQ_DEBUG_DEVICE* device : m_devices)
            delete device;
        PGMTQ_SIM_FIXTURE::TearDown();
    }
    // Uses at(), so a missing device or signal throws and fails the test instead of reading out of
    // bounds.
    std::vector<uint32_t> samples(size_t signal) const { return m_devices.at(0)->debug_signals.at(signal)->datas; }

    std::vector<PGMTQ_DEBUG_DEVICE*> m_devices;
    int m_boards = 0;
};

TEST_F(PgmtqSignalDebugging, SupportedDevicesAndTheirSampleWindow)
{
    // The supported device comes last, behind the hidden tap, so its index below shows how
    // positions are counted.
    PGMTQ_MANAGER* manager =
        board(pgmtq_generic_device("ZS3C", 0x0C0D4EFD) + "," + k_hidden_tap + "," + k_supported);
    const DWORD count = manager->get_signal_debugging_devices(m_devices);
    // The return value counts the chain's devices, supported or not: ZS3C and SIGA make 2, while
    // m_devices receives only SIGA. SIGA's index is therefore 1, counted from 0 without the tap.
    EXPECT_EQ(count, 2u) << "the one-bit tap does not count";
    ASSERT_EQ(m_devices.size(), 1u);
    EXPECT_EQ(m_devices[0]->index, 1u);
    ASSERT_EQ(m_devices[0]->debug_signals.size(), 3u);
    EXPECT_EQ(m_devices[0]->debug_signals[2]->name, "CONF_DONE");
    // The samples add up over both rows: 3 are kept in full, then 22 more make 25, of which the
    // window keeps 20.
    struct
    {
        int samples;
        size_t kept;
    } const windows[] = {{3, 3}, {22, 20}};
    for (const auto& window : windows)
    {
        // Takes the count of the whole chain, not the size of m_devices, because the scan passes
        // through the unsupported devices too.
        for (int i = 0; i < window.samples; ++i)
            ASSERT_TRUE(manager->get_signal_debugging(m_devices, count, PGMTQ_SIGNAL_DEPTH));
        EXPECT_EQ(samples(0), std::vector<uint32_t>(window.kept, 1)) << "nCONFIG";
        EXPECT_EQ(samples(1), std::vector<uint32_t>(window.kept, 0)) << "nSTATUS";
        EXPECT_EQ(samples(2), std::vector<uint32_t>(window.kept, 1)) << "CONF_DONE";
    }
    // Sampling must not keep the chain, or other users of the cable would be locked out.
    EXPECT_FALSE(manager->is_chain_open());
}

TEST_F(PgmtqSignalDebugging, StopEndsTheRunAfterItsSample)
{
    PGMTQ_MANAGER* manager = board(k_supported + "," + pgmtq_generic_device("ZS3C", 0x0C0D4EFD));
    PGMTQ_SIGNAL_DEBUGGING tab(manager, nullptr);
    QSignalSpy started(&tab, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_start);
    QSignalSpy stopped(&tab, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_stop);
    bool running = false;
    // on_debug() returns only when the run has ended, so the stop has to come from inside it. The
    // timer fires once the run handles events, and the button states are read there, while it is
    // still going.
    QTimer::singleShot(0, &tab, [&] {
        running = !tab.get_debug_button()->isEnabled() && tab.get_stop_button()->isEnabled();
        tab.on_stop();
    });
    tab.on_debug();
    EXPECT_TRUE(running);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_TRUE(tab.get_debug_button()->isEnabled());
    EXPECT_FALSE(tab.get_stop_button()->isEnabled());
    // The names column and one sample of each pin.
    std::vector<double> rows;
    // Ascending stacking order gives items of equal height in the order they were added, so the
    // rows can be compared as a list.
    for (QGraphicsItem* item : tab.get_text_scene()->items(Qt::AscendingOrder))
        if (auto* label = qgraphicsitem_cast<QGraphicsTextItem*>(item))
        {
            rows.push_back(label->pos().y());
            EXPECT_EQ(label->defaultTextColor(), QColor(Qt::red));
        }
    // Four labels, 33 apart: the device name at 33, then its three pins at 66, 99 and 132.
    EXPECT_EQ(rows, std::vector<double>({33, 66, 99, 132}));
    // One waveform item for each of the three pins.
    EXPECT_EQ(tab.get_signal_scene()->items().size(), 3);
    EXPECT_EQ(tab.get_signal_scene()->sceneRect(), QRectF(0, 0, 110, 222));
    tab.resize(500, 260);
    EXPECT_FALSE(vfcq_test_screenshot(&tab, "stopped").isEmpty());
}

TEST_F(PgmtqSignalDebugging, ChainWithoutSupportedDeviceDrawsNothing)
{
    PGMTQ_MANAGER* manager = board(pgmtq_generic_device("ZS3C", 0x0C0D4EFD));
    PGMTQ_SIGNAL_DEBUGGING tab(manager, nullptr);
    // Stands for the drawing of an earlier run; the single item found later shows that it was
    // neither cleared nor added to.
    tab.get_text_scene()->addText("earlier");
    QSignalSpy started(&tab, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_start);
    QSignalSpy stopped(&tab, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_stop);
    tab.on_debug();
    // Start and stop are still emitted as a pair, so a listener that locks something on start gets
    // its release.
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_EQ(tab.get_text_scene()->items().size(), 1) << "the earlier drawing stays";
    EXPECT_TRUE(tab.get_debug_button()->isEnabled());
}

// The cable taken away in the middle of a run: the run ends as Stop ends
// it, then the failure is reported.
TEST_F(PgmtqSignalDebugging, FailedCaptureEndsTheRunInOrder)
{
    PGMTQ_MANAGER* manager = board(k_supported);
    PGMTQ_SIGNAL_DEBUGGING tab(manager, nullptr);
    QSignalSpy stopped(&tab, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_stop);
    // Armed from the event loop, so the failure hits a run that has already begun rather than its
    // start.
    QTimer::singleShot(0, &tab, [] { vji_test_fail_scan(1, VJI_HARDWARE_NOT_CONNECTED); });
    MSG_CAPTURE capture;
    // The guard returns false because the error leaves on_debug(); the tab must have restored its
    // buttons and emitted stop by then.
    EXPECT_FALSE(msg_run_guarded([&] { tab.on_debug(); }));
    // Takes the injected failure away again, otherwise the second run below would fail as well.
    vji_test_fail_scan(0, 0);
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"status"});
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_TRUE(tab.get_debug_button()->isEnabled());
    EXPECT_FALSE(tab.get_stop_button()->isEnabled());
    // And the next run works.
    QTimer::singleShot(0, &tab, [&] { tab.on_stop(); });
    EXPECT_TRUE(msg_run_guarded([&] { tab.on_debug(); }));
    EXPECT_EQ(stopped.size(), 2);
}

// Needs no board or manager: the scenes draw from devices filled by hand.
TEST(PgmtqSignalScenes, WaveformsOfTwoDevices)
{
    PGMTQ_DEBUG_DEVICE first(0, &M_DEVICES_SIGNAL[0]);
    PGMTQ_DEBUG_DEVICE second(1, &M_DEVICES_SIGNAL[1]);
    first.debug_signals = {new PGMTQ_DEBUG_SIGNAL("high"), new PGMTQ_DEBUG_SIGNAL("rising")};
    second.debug_signals = {new PGMTQ_DEBUG_SIGNAL("other")};
    PGMTQ_SIGNAL_TEXT_SCENE text(nullptr);
    text.draw_text({&first, &second});
    std::vector<std::pair<double, QColor>> labels;
    for (QGraphicsItem* item : text.items(Qt::AscendingOrder))
        if (auto* label = qgraphicsitem_cast<QGraphicsTextItem*>(item))
            labels.emplace_back(label->pos().y(), label->defaultTextColor());
    // Two device names and three signals: 0 is the first name, 1 "high", 2 "rising", 3 the second
    // name and 4 "other".
    ASSERT_EQ(labels.size(), 5u);
    // The second device's name row is 33 below the first's last signal, in white.
    EXPECT_EQ(labels[3].first, labels[2].first + 33);
    EXPECT_EQ(labels[3].second, QColor(Qt::white));
    EXPECT_EQ(labels[4].second, QColor(Qt::white));

    // One signal that stays high, one that rises after its first sample and one that stays low.
    first.debug_signals[0]->datas = {1, 1, 1};
    first.debug_signals[1]->datas = {0, 1, 1};
    second.debug_signals[0]->datas = {0, 0, 0};
    PGMTQ_SIGNAL_SCENE waves(nullptr);
    waves.draw_waveform({&first, &second}, 10);
    std::vector<QGraphicsPathItem*> paths;
    for (QGraphicsItem* item : waves.items(Qt::AscendingOrder))
        if (auto* path = qgraphicsitem_cast<QGraphicsPathItem*>(item))
            paths.push_back(path);
    ASSERT_EQ(paths.size(), 3u);
    const QPainterPath high = paths[0]->path();
    // Points are relative to the item: high lies at y 0 and low at y 20, while the item's position
    // picks the row.
    EXPECT_EQ(high.elementAt(0), QPointF(0, 0));
    EXPECT_EQ(high.currentPosition(), QPointF(40, 0));
    EXPECT_EQ(high.boundingRect().height(), 0);
    const QPainterPath rising = paths[1]->path();
    std::vector<QPointF> points;
    for (int i = 0; i < rising.elementCount(); ++i)
        points.push_back(rising.elementAt(i));
    // For 0, 1, 1 the line runs low to x 20, rises straight up there, then adds 10 for each
    // further sample, to 30 and 40.
    EXPECT_EQ(points, std::vector<QPointF>({{0, 20}, {20, 20}, {20, 0}, {30, 0}, {40, 0}}));
    // High level 5 below its label's top, the same row in both scenes.
    EXPECT_EQ(paths[0]->pos().y(), labels[1].first + 5);
    // The waveforms use the colours of their devices' labels, so path 2, from the second device,
    // is white.
    EXPECT_EQ(paths[0]->pen().color(), QColor(Qt::red));
    EXPECT_EQ(paths[2]->pen().color(), QColor(Qt::white));
}

}  // namespace
