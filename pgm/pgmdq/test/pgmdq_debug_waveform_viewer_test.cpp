// The debug waveform viewer on real widgets against the simulated FPGA of
// sim/boards/sfl_debug.json, configured by zentrel_pgm with a design that
// holds the debug-capture loader: hardware through the programmer window's
// dialog, the chain scan, the capture read-out, reset and USEDW count
// through the real engine, the node faults, and the file dialogs.
#include "pgmdq_debug_waveform_viewer.h"

#include "jtaglink_peer.h"
#include "pgmd_rig_fixture.h"
#include "pgmdq_hardware_dialog.h"
#include "pgmdq_test_support.h"
#include "sim_sfl_debug_node.h"

#include <appframe.h>

#include <gmock/gmock.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::IsEmpty;

namespace {

const char* const debug_cable = "ByteLancer II [USB-95]";

class PgmdqDebugWaveformViewer : public PGMD_RIG_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_RIG_FIXTURE::SetUp();
        zui_set_test_mode(true);
    }
    void TearDown() override
    {
        m_viewer.reset();
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        zui_test_reset();
        zui_set_test_mode(false);
        PGMD_RIG_FIXTURE::TearDown();
    }
    // The sample board with the loader entry and the hub changed as given,
    // its FPGA configured with a design holding the loader, and the page
    // on it with its hardware chosen and the chain scanned.
    void use_board(const nlohmann::json& node = nlohmann::json::object(),
                   const nlohmann::json& hub = nlohmann::json::object())
    {
        nlohmann::json board =
            nlohmann::json::parse(std::ifstream(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/sfl_debug.json"));
        board["devices"][0]["hub"]["nodes"][0].update(node);
        board["devices"][0]["hub"].update(hub);
        m_node = board["devices"][0]["hub"]["nodes"][0];
        use_boards(write_board("sfl_debug", board.dump()));
        const std::string design = m_root + "/design.sof";
        ASSERT_EQ(run_program("pgmfile", {"make", "--device", "ZT1A", "--seed", "3", "--hub", "1", "-o", design}), 0);
        ASSERT_EQ(run_program("zentrel_pgm", {"-c", debug_cable, "-m", "JTAG", "-o", "p;" + design + "@1"}), 0);
        m_viewer = std::make_unique<PGMDQ_DEBUG_WAVEFORM_VIEWER>(nullptr);
        m_viewer->resize(900, 700);
        m_viewer->show();
        pgmdq_choose_hardware(m_viewer->m_setup_button, "ByteLancer II");
        QTest::mouseClick(m_viewer->m_scan_button, Qt::LeftButton);
    }
    // The samples the board's model holds.
    std::vector<std::vector<uint8_t>> model_samples(uint64_t count) const
    {
        std::string error;
        SIM_HUB_NODE_CONTEXT context{m_node, 0};
        std::unique_ptr<SIM_HUB_NODE> node = SIM_SFL_DEBUG_NODE::create(context, error);
        const auto* model = static_cast<const SIM_SFL_DEBUG_NODE*>(node.get());
        std::vector<std::vector<uint8_t>> samples;
        for (uint64_t j = 0; j < count; ++j)
        {
            std::vector<uint8_t> sample(5);
            for (int k = 0; k < 5; ++k)
                sample[k] = uint8_t(model->sample(j) >> (8 * k));
            samples.push_back(sample);
        }
        return samples;
    }
    std::vector<std::string> run(QPushButton* button, MSG_KIND kind = MSG_KIND_INFO)
    {
        MSG_CAPTURE capture;
        QTest::mouseClick(button, Qt::LeftButton);
        return capture.texts(kind);
    }
    // The file dialog of Open or Save answered with the name; a dialog that
    // refuses it is closed at once.
    void answer_file_dialog(QPushButton* button, const std::string& name, const char* title)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 60000);
        vfcq_test_on_next_modal([name, title](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog)
            {
                ADD_FAILURE() << "not a file dialog";
                return;
            }
            EXPECT_EQ(dialog->windowTitle(), title);
            dialog->selectFile(QString::fromStdString(name));
            QMetaObject::invokeMethod(dialog, "accept");
            // One that refused the name would wait for the answer's time-out
            // on Qt's real timers.
            if (dialog->isVisible())
            {
                ADD_FAILURE() << "the dialog refused " << name;
                dialog->reject();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Start with the k-th JTAG scan from now refused by the client.
    void start_failing_at(unsigned k)
    {
        vji_test_fail_scan(k, VJI_HARDWARE_NOT_CONNECTED);
        QTest::mouseClick(m_viewer->m_start_button, Qt::LeftButton);
        vji_test_fail_scan(0, VJI_HARDWARE_NOT_CONNECTED);
    }
    std::unique_ptr<PGMDQ_DEBUG_WAVEFORM_VIEWER> m_viewer;
    nlohmann::json m_node;
};

TEST_F(PgmdqDebugWaveformViewer, StateAfterConstruction)
{
    PGMDQ_DEBUG_WAVEFORM_VIEWER viewer(nullptr);
    for (QPushButton* button : {viewer.m_scan_button, viewer.m_save_button, viewer.m_read_usedw_button,
                                viewer.m_reset_button, viewer.m_start_button})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(viewer.m_setup_button->isEnabled());
    EXPECT_TRUE(viewer.m_open_button->isEnabled());
    EXPECT_EQ(viewer.m_ip_combo->count(), 0);
    EXPECT_GE(viewer.minimumWidth(), 600);
}

// Setup, Scan and Start: the page reads the model's 1024 samples and draws
// them; Reset drops them and keeps the names; Read USEDW counts what is
// left; after each operation another process takes the chain at once.
TEST_F(PgmdqDebugWaveformViewer, ReadsResetsAndCountsTheCapture)
{
    use_board();
    EXPECT_EQ(m_viewer->m_hardware_edit->text(), debug_cable);
    ASSERT_EQ(m_viewer->m_device_combo->count(), 1);
    EXPECT_EQ(m_viewer->m_device_combo->itemText(0), "@1 - ZT1A");
    EXPECT_EQ(m_viewer->m_device_id.size(), 1u);
    EXPECT_TRUE(m_viewer->m_start_button->isEnabled());
    EXPECT_FALSE(m_viewer->m_save_button->isEnabled());

    EXPECT_THAT(run(m_viewer->m_start_button), IsEmpty());
    EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_depth, 1024u);
    EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_data, model_samples(1024));
    EXPECT_TRUE(m_viewer->m_save_button->isEnabled());
    EXPECT_TRUE(other_process_takes_chain());
    vfcq_test_screenshot(m_viewer.get(), "capture");

    EXPECT_THAT(run(m_viewer->m_read_usedw_button), Contains("USEDW count: 0"));
    EXPECT_TRUE(other_process_takes_chain());

    EXPECT_THAT(run(m_viewer->m_reset_button), IsEmpty());
    EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_depth, 0u);
    EXPECT_TRUE(m_viewer->m_waveform_widget->m_waveform_scene->items().isEmpty());
    EXPECT_EQ(m_viewer->m_waveform_widget->m_text_scene->items().size(), 15);
    EXPECT_TRUE(m_viewer->m_save_button->isEnabled());
    EXPECT_TRUE(other_process_takes_chain());
    EXPECT_THAT(run(m_viewer->m_read_usedw_button), Contains("USEDW count: 1024"));
}

// Setup cancelled selects no hardware; a chain scan that cannot take the
// chain (another process holds it) lists nothing and turns the capture
// buttons off.
TEST_F(PgmdqDebugWaveformViewer, CancelledSetupAndRefusedScan)
{
    use_board();
    ASSERT_TRUE(m_viewer->m_start_button->isEnabled());
    {
        JTAGLINK_PEER holder({"hold-chain"});
        ASSERT_EQ(holder.line(), "ready");
        QTest::mouseClick(m_viewer->m_scan_button, Qt::LeftButton);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(m_viewer->m_device_combo->count(), 0);
    EXPECT_TRUE(m_viewer->m_device_id.empty());
    for (QPushButton* button : {m_viewer->m_start_button, m_viewer->m_reset_button, m_viewer->m_read_usedw_button,
                                m_viewer->m_save_button})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();

    zui_prepare_for_modal_dlg_if_in_test("expr 0", 60000);
    QTest::mouseClick(m_viewer->m_setup_button, Qt::LeftButton);
    EXPECT_EQ(m_viewer->m_hardware_edit->text(), "No hardware");
    EXPECT_FALSE(m_viewer->m_scan_button->isEnabled());
}

// A chain that broke since the last scan (a stuck TDO) lists nothing: the
// page offers no capture of a device the JTAG server kept from the earlier
// scan. Once mended the scan lists the device again.
TEST_F(PgmdqDebugWaveformViewer, AChainBrokenSinceTheLastScanListsNothing)
{
    use_board();
    ASSERT_EQ(m_viewer->m_device_combo->count(), 1);
    ASSERT_EQ(run_program("simboard", {"fault", "sfl_debug", "ZT1A", "tdo_stuck", "high"}), 0);
    QTest::mouseClick(m_viewer->m_scan_button, Qt::LeftButton);
    EXPECT_EQ(m_viewer->m_device_combo->count(), 0);
    EXPECT_TRUE(m_viewer->m_device_id.empty());
    EXPECT_FALSE(m_viewer->m_start_button->isEnabled());

    ASSERT_EQ(run_program("simboard", {"clear", "sfl_debug", "ZT1A", "tdo_stuck"}), 0);
    QTest::mouseClick(m_viewer->m_scan_button, Qt::LeftButton);
    ASSERT_EQ(m_viewer->m_device_combo->count(), 1);
    EXPECT_TRUE(m_viewer->m_start_button->isEnabled());
}

// A count of 2^31 samples or more is shown as the signed number it is.
TEST_F(PgmdqDebugWaveformViewer, UsedwCountIsSigned)
{
    use_board({{"info", "0x02000001"}});
    EXPECT_THAT(run(m_viewer->m_read_usedw_button), Contains("USEDW count: -2147483648"));
}

// A capture scan that fails at sample k: samples 0 to k - 1 as the model
// holds them, zeros after, "Fail to read memory", Save disabled. The scans
// before the capture are found by moving the failure forward until the
// first capture scan is the one that fails.
TEST_F(PgmdqDebugWaveformViewer, FailedCaptureScanShowsWhatWasRead)
{
    use_board();
    unsigned first = 1;
    for (; first < 400; ++first)
    {
        m_viewer->m_waveform_widget->draw_waveform(0, 0, nullptr, nullptr, 0);
        start_failing_at(first);
        if (m_viewer->m_waveform_widget->m_waveform_depth > 0)
            break;
    }
    ASSERT_LT(first, 400u);
    const unsigned k = 100;
    MSG_CAPTURE capture;
    start_failing_at(first + k);
    EXPECT_THAT(capture.texts(MSG_KIND_INFO), Contains("Fail to read memory"));
    EXPECT_FALSE(m_viewer->m_save_button->isEnabled());
    std::vector<std::vector<uint8_t>> expected = model_samples(k);
    expected.resize(1024, std::vector<uint8_t>(5, 0));
    EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_data, expected);
    EXPECT_TRUE(other_process_takes_chain());
}

// The loader's faults: a missing node, a narrow hub and an old loader stop
// at the node search; an information word without the feature or size, or
// one whose size wraps a 32-bit count, reads nothing.
TEST_F(PgmdqDebugWaveformViewer, NodeAndInformationFaults)
{
    const std::string startup = "Fail to startup hardware and/or determine supported IP";
    const struct
    {
        nlohmann::json node, hub;
        std::string info;
        unsigned error;  // the engine's own message
        std::string internal;
    } cases[] = {
        {{{"id", 5}}, nlohmann::json::object(), startup, 208002, ""},
        {{{"ir_width", 11}}, {{"ir_length", 11}}, startup, 208001, ""},
        {{{"version", 2}}, nlohmann::json::object(), "", 0, "Only support version 3 and above SFL"},
        {{{"info", "0x20"}}, nlohmann::json::object(), "", 0,
         "Detected IP does not support waveform debug feature and/or debug size must be greater than 0"},
        {{{"info", "0x1"}}, nlohmann::json::object(), "", 0,
         "Detected IP does not support waveform debug feature and/or debug size must be greater than 0"},
        {{{"info", "0xFFFFFFF1"}}, nlohmann::json::object(), "Fail to read memory", 0, ""},
    };
    for (const auto& c : cases)
    {
        use_board(c.node, c.hub);
        MSG_CAPTURE capture;
        QTest::mouseClick(m_viewer->m_start_button, Qt::LeftButton);
        if (!c.info.empty())
        {
            EXPECT_THAT(capture.texts(MSG_KIND_INFO), Contains(c.info)) << c.node.dump();
        }
        if (c.error)
        {
            EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, c.error)) << c.node.dump();
        }
        const std::vector<MSG_CAPTURED> internal = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        EXPECT_EQ(internal.empty() ? std::string() : internal[0].text, c.internal) << c.node.dump();
        EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_depth, 0u) << c.node.dump();
        EXPECT_FALSE(m_viewer->m_save_button->isEnabled()) << c.node.dump();
        EXPECT_TRUE(other_process_takes_chain()) << c.node.dump();
        zui_test_reset();
    }
}

// Save of a read-out and Open of the file through the dialogs draw the same
// capture; Save right after Reset and Open of a name without its file are
// told with the path.
TEST_F(PgmdqDebugWaveformViewer, SaveAndOpenThroughTheDialogs)
{
    use_board();
    QTest::mouseClick(m_viewer->m_start_button, Qt::LeftButton);
    const auto read = m_viewer->m_waveform_widget->m_waveform_data;
    answer_file_dialog(m_viewer->m_save_button, m_root + "/capture", "Save Waveform");
    ASSERT_TRUE(fs::exists(m_root + "/capture.wvf"));
    QTest::mouseClick(m_viewer->m_reset_button, Qt::LeftButton);
    {
        MSG_CAPTURE capture;
        answer_file_dialog(m_viewer->m_save_button, m_root + "/after_reset", "Save Waveform");
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), Contains("Can't save or open file " + m_root + "/after_reset.wvf"));
        EXPECT_FALSE(fs::exists(m_root + "/after_reset.wvf"));
    }
    answer_file_dialog(m_viewer->m_open_button, m_root + "/capture.wvf", "Open Waveform");
    EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_data, read);
    // A file whose extension is ".wvf" in other letters is opened as named:
    // on this file system "x.wvf" would be another file.
    fs::copy_file(m_root + "/capture.wvf", m_root + "/upper case $x.WVF");
    m_viewer->m_waveform_widget->draw_waveform(0, 0, nullptr, nullptr, 0);
    {
        MSG_CAPTURE capture;
        answer_file_dialog(m_viewer->m_open_button, m_root + "/upper case $x.WVF", "Open Waveform");
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), IsEmpty());
        EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_data, read);
    }
    // A file named without the extension is there, its ".wvf" form is not.
    std::ofstream(m_root + "/other") << "x";
    MSG_CAPTURE capture;
    answer_file_dialog(m_viewer->m_open_button, m_root + "/other", "Open Waveform");
    EXPECT_THAT(capture.texts(MSG_KIND_ERROR), Contains("Can't save or open file " + m_root + "/other.wvf"));
    EXPECT_EQ(m_viewer->m_waveform_widget->m_waveform_data, read);
}

}  // namespace
