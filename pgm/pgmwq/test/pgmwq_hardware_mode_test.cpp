// The window's cable and mode on simulated boards: the mode selector and
// its refusals, the read of a cable's device list (scan, lock, clock report)
// and the fixed device list of the regression setting.
#include "pgmwq_chain_scan_fixture.h"

#include "jtaglink_peer.h"

#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using namespace pgmwq_tree_test;

constexpr unsigned k_unsupported_mode_id = 212028;
constexpr unsigned k_clear_device_list_id = 212006;

using PgmwqHardwareMode = PgmwqChainScan;

TEST_F(PgmwqHardwareMode, SelectorListsTheModesAndSwitchesTheManager)
{
    QComboBox* modes = selector();
    ASSERT_NE(modes, nullptr);
    const std::vector<std::pair<QString, int>> expected = {
        {"JTAG", 2}, {"In-Socket Programming", 1}, {"Passive Serial", 0}, {"Active Serial Programming", 3}};
    ASSERT_EQ(modes->count(), int(expected.size()));
    for (int i = 0; i < modes->count(); ++i)
    {
        EXPECT_EQ(modes->itemText(i), expected[size_t(i)].first);
        EXPECT_EQ(modes->itemData(i).toInt(), expected[size_t(i)].second);
    }
    // No cable: every mode is allowed.
    choose("Passive Serial");
    EXPECT_EQ(m_frame->get_manager()->m_mode, PGM_PASSIVE_SERIAL);
    // The manager's own change shows in the selector.
    m_frame->get_manager()->set_mode(PGM_ACTIVE_SERIAL);
    m_frame->update();
    EXPECT_EQ(modes->currentText(), "Active Serial Programming");
}

TEST_F(PgmwqHardwareMode, RefusedModePutsTheSelectorBack)
{
    add_devices({"ZT1A", "ZT1A"});
    select_cable();
    EXPECT_EQ(m_frame->findChild<QLineEdit*>(QStringLiteral("Hardware"))->text().toStdString(),
              m_frame->get_manager()->m_current_hardware);

    // A cable without the socket bit refuses In-Socket, before any question.
    {
        MSG_CAPTURE capture;
        choose("In-Socket Programming");
        ASSERT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT)[0].id, k_unsupported_mode_id);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT)[0],
                  "Current programming hardware does not support In-Socket Programming programming mode");
        EXPECT_FALSE(capture.contains(MSG_KIND_YES_NO, k_clear_device_list_id));
    }
    EXPECT_EQ(selector()->currentText(), "JTAG");
    EXPECT_EQ(m_frame->get_manager()->m_mode, PGM_JTAG);

    // Rows without a file cannot go to Passive Serial: "no" keeps rows and mode.
    {
        MSG_CAPTURE capture;
        capture.push_answer(MSG_ANSWER_NO);
        choose("Passive Serial");
        EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, k_clear_device_list_id));
    }
    EXPECT_EQ(selector()->currentText(), "JTAG");
    EXPECT_EQ(m_frame->get_manager()->m_mode, PGM_JTAG);
    EXPECT_EQ(m_model->rowCount(), 2);

    // "yes" empties the tree and switches.
    {
        MSG_CAPTURE capture;
        capture.push_answer(MSG_ANSWER_YES);
        choose("Passive Serial");
    }
    EXPECT_EQ(m_model->rowCount(), 0);
    EXPECT_TRUE(m_frame->get_manager()->m_device_chain.empty());
    EXPECT_EQ(m_frame->get_manager()->m_mode, PGM_PASSIVE_SERIAL);
    EXPECT_EQ(selector()->currentText(), "Passive Serial");
}

TEST_F(PgmwqHardwareMode, DeviceListIsReadAndTheChainLetGo)
{
    VJI_HARDWARE* cable = select_cable();
    ASSERT_NE(cable, nullptr);
    // A fresh board state: the chain was never scanned.
    unsigned count = 99;
    VJI_ERROR error = VJI_ERROR(-1);
    VJI_DEVICE* devices = m_frame->read_vji_devices(cable->chain_id, &count, &error);
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(error, VJI_NO_ERROR);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(devices[1].device_id, 0x1A2B3EFDu);
    EXPECT_EQ(devices[2].device_id, 0x0C0D4EFDu);
    EXPECT_EQ(devices[1].instruction_length, 6);
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i)
        names.emplace_back(devices[i].device_name);
    delete[] devices;
    // Unlocked: another process takes the chain at once.
    {
        JTAGLINK_PEER peer({"hold-chain"});
        EXPECT_EQ(peer.line(), "ready");
        peer.release();
    }

    // The copy for auto-detect keeps the names after the client's next scan.
    devices = m_frame->request_hardware(cable, &count, &error);
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(vji_scan_device_chain(cable->chain_id), VJI_NO_ERROR);
    for (unsigned i = 0; i < count; ++i)
        EXPECT_EQ(devices[i].device_name, names[i]);
    PGMWQ_FRAME_WND::release_device_list(devices, count);

    // A cable fault: no list, the client's code, and the chain let go.
    const struct
    {
        const char* fault;
        VJI_ERROR code;
    } faults[] = {{"port_in_use", VJI_PORT_IN_USE}, {"disconnected", VJI_HARDWARE_NOT_CONNECTED}};
    for (const auto& f : faults)
    {
        SCOPED_TRACE(f.fault);
        set_fault(f.fault);
        error = VJI_NO_ERROR;
        EXPECT_EQ(m_frame->read_vji_devices(cable->chain_id, &count, &error), nullptr);
        EXPECT_EQ(error, f.code);
    }
}

TEST_F(PgmwqHardwareMode, AdjustedClockIsPostedOnce)
{
    use_boards(std::string(PGMWQ_TEST_BOARDS) + "/slow_chain.json");
    VJI_HARDWARE* cable = select_cable();
    ASSERT_NE(cable, nullptr);
    MSG_CAPTURE capture;
    unsigned count = 0;
    for (int read = 0; read < 2; ++read)
        delete[] m_frame->read_vji_devices(cable->chain_id, &count, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"Hardware frequency is auto-adjusted to 6 MHz"});
}

TEST_F(PgmwqHardwareMode, RegressionTextStandsForTheCable)
{
    // Two devices: the count, then id, mask, IR length, features and name.
    cfg_set_value("PGMWQ_REGTEST_REQUEST_HARDWARE_INFO",
                  "2, 0x1A2B3EFD, 0xFFFFFFFF, 6, 0, ZC2B, 0, 0, 0, 0, ZS3C");
    // The cable's port is busy: a list means nothing asked the server.
    VJI_HARDWARE* cable = select_cable();
    set_fault("port_in_use");
    unsigned count = 0;
    VJI_ERROR error = VJI_ERROR(1234);
    VJI_DEVICE* devices = m_frame->request_hardware(cable, &count, &error);
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(error, VJI_ERROR(1234));
    EXPECT_EQ(devices[0].device_id, 0x1A2B3EFDu);
    EXPECT_EQ(devices[0].mask, 0xFFFFFFFFu);
    EXPECT_EQ(devices[0].instruction_length, 6);
    EXPECT_STREQ(devices[0].device_name, "ZC2B");
    EXPECT_EQ(devices[1].instruction_length, 0);
    EXPECT_STREQ(devices[1].device_name, "ZS3C");
    PGMWQ_FRAME_WND::release_device_list(devices, count);
    // Without a cable too.
    devices = m_frame->request_hardware(nullptr, &count, &error);
    EXPECT_NE(devices, nullptr);
    PGMWQ_FRAME_WND::release_device_list(devices, count);

    const struct
    {
        const char* text;
        const char* condition;
    } malformed[] = {
        {",", "strings.size() > 0"},
        {"0, 1, 2, 3, 4, A", "*count > 0"},
        {"1, 1, 2, 3, 4", "DWORD(strings.size() % 5) == 0"},
        {"2, 1, 2, 3, 4, A", "DWORD(strings.size() / 5) == *count"},
    };
    for (const auto& m : malformed)
    {
        cfg_set_value("PGMWQ_REGTEST_REQUEST_HARDWARE_INFO", m.text);
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([&] { m_frame->request_hardware(nullptr, &count, &error); })) << m.text;
        ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u) << m.text;
        EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, m.condition);
    }
}

}  // namespace

namespace {

using namespace pgmwq_tree_test;

// Which commands an empty chain, the cable and the mode leave enabled.
TEST_F(PgmwqChainScan, CommandsFollowTheCableAndTheMode)
{
    auto enabled = [this](const char* text) {
        auto* button = m_frame->findChild<QPushButton*>(QString::fromLatin1(text));
        EXPECT_NE(button, nullptr) << text;
        return button && button->isEnabled();
    };
    const struct
    {
        bool cable;
        PGM_PROGRAMMING_MODE mode;
        bool auto_detect;
    } cases[] = {
        {false, PGM_JTAG, false},
        {true, PGM_JTAG, true},
        {true, PGM_PASSIVE_SERIAL, false},
        {true, PGM_ACTIVE_SERIAL, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.cable ? "cable, mode " : "no cable, mode ") + std::to_string(c.mode));
        if (c.cable)
            select_cable();
        else
            m_frame->get_manager()->set_vji_hardware(0);
        m_frame->get_manager()->set_mode(c.mode);
        m_frame->update();
        // An empty chain: nothing to start, the cable still to set up.
        EXPECT_FALSE(enabled("Start"));
        EXPECT_TRUE(enabled("Hardware Setup..."));
        EXPECT_EQ(enabled("Auto Detect"), c.auto_detect);
    }
}

}  // namespace
