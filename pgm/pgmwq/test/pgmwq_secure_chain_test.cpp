// Runs from the window's Start on boards with secure-manager FPGAs: the
// questions about managers that are configured already (the sdm board: one
// FPGA without helper support, one with it), and a TAP that leaves or joins
// the chain once its FPGA is configured, whose row the window drops or adds
// as the engine reports it.
#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "jtaglink.h"

#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace pgmwq_tree_test;

constexpr unsigned k_skip_helper_question = 20282;
constexpr unsigned k_reconfigure_question = 20289;

class PgmwqSecureChain : public PgmwqDeviceTree
{
protected:
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(false));
    }
    void TearDown() override
    {
        if (m_frame && m_frame->is_programming())
            QSignalSpy(m_frame, &PGMWQ_FRAME_WND::programming_done).wait(20000);
        PgmwqDeviceTree::TearDown();
    }
    // A board file of the test's own with these devices, its state fresh;
    // its path.
    std::string chain_board(const std::string& name, const std::string& devices) const
    {
        std::filesystem::remove_all(m_dir / "state" / name);
        const std::string cable = R"("cable": {"name": "ByteLancer II", "port": "USB-77", "id": 77})";
        return write_board(name + ".json",
                           R"({"name": ")" + name + R"(", )" + cable + R"(, "devices": [)" + devices + "]}");
    }
    // Rows of the devices, the named ones with a .sof and Program ticked;
    // the board's cable selected.
    void add_rows(const std::vector<std::string>& devices, const std::vector<std::string>& with_file)
    {
        for (const std::string& name : devices)
        {
            if (std::find(with_file.begin(), with_file.end(), name) == with_file.end())
            {
                ASSERT_TRUE(m_tree->add_item(device(name), 0, nullptr, nullptr)) << name;
                continue;
            }
            const std::string sof = make_file(name, name + ".sof", "--seed 5");
            ASSERT_TRUE(m_tree->add_item(QString::fromStdString(sof), PGM_OP_PROGRAM, nullptr)) << name;
        }
        for (PGM_CHAIN_ELEMENT* e : m_model->get_device_chain())
            if (!e->get_filename().empty())
                e->set_operation_mask(PGM_OP_PROGRAM);
        pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
        VJI_HARDWARE cable{};
        ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
        ASSERT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
        m_tree->update(QModelIndex());
        m_frame->update_action();
    }
    std::vector<std::string> row_devices() const
    {
        std::vector<std::string> names;
        for (PGM_CHAIN_ELEMENT* e : m_model->get_device_chain())
            names.push_back(e && e->get_device() ? e->get_device()->get_name() : "?");
        return names;
    }
    std::vector<unsigned> masks() const
    {
        std::vector<unsigned> out;
        for (PGM_CHAIN_ELEMENT* e : m_model->get_device_chain())
            out.push_back(e->get_operation_mask());
        return out;
    }
    // Every message of the capture, a line each, for a failure's report.
    static std::string all_texts(const MSG_CAPTURE& capture)
    {
        std::string out;
        for (const MSG_CAPTURED& message : capture.messages())
            out += std::to_string(message.id) + " " + message.text + "\n";
        return out;
    }
    static std::vector<unsigned> questions(const MSG_CAPTURE& capture)
    {
        std::vector<unsigned> ids;
        for (const MSG_CAPTURED& message : capture.of_kind(MSG_KIND_YES_NO))
            ids.push_back(message.id);
        return ids;
    }
    // Presses Start and waits for the window's end of the run.
    bool run()
    {
        QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
        auto* start = m_frame->findChild<QPushButton*>(QStringLiteral("Start"));
        if (!start || !start->isEnabled())
            return false;
        QTest::mouseClick(start, Qt::LeftButton);
        // A short run may end while the click is still being handled.
        if (done.isEmpty() && !done.wait(30000))
            return false;
        return done.takeFirst().at(0).toBool();
    }

};

TEST_F(PgmwqSecureChain, ConfiguredManagersAreAskedAboutOncePerStart)
{
    // The sdm board's FPGAs, the first without the flash-access firmware a
    // helper image would need.
    use_boards(chain_board("pgmwq_sdm_helpers", R"({"name": "ZE7H50", "model": "sdm", "sdm": {"flash_firmware": false}},
        {"name": "ZM2P32", "model": "generic"}, {"name": "ZC10A", "model": "sdm", "sdm": {}})"));
    add_rows({"ZE7H50", "ZM2P32", "ZC10A"}, {"ZE7H50", "ZC10A"});
    const std::vector<unsigned> ticked = masks();
    ASSERT_EQ(ticked, (std::vector<unsigned>{PGM_OP_PROGRAM, 0, PGM_OP_PROGRAM}));

    // No to skipping the helper of the first: no run, Program is back at
    // once and the second device was not asked about.
    {
        MSG_CAPTURE capture;
        capture.push_answer(MSG_ANSWER_NO);
        m_frame->on_start_action();
        EXPECT_EQ(questions(capture), std::vector<unsigned>{k_skip_helper_question});
        EXPECT_FALSE(m_frame->is_programming());
        EXPECT_EQ(masks(), ticked);
    }
    // Yes to skipping, no to reconfiguring the second: both leave Program
    // out of the run and get it back after it.
    {
        MSG_CAPTURE capture;
        capture.push_answer(MSG_ANSWER_YES);
        capture.push_answer(MSG_ANSWER_NO);
        QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
        m_frame->on_start_action();
        EXPECT_EQ(questions(capture), (std::vector<unsigned>{k_skip_helper_question, k_reconfigure_question}));
        ASSERT_TRUE(m_frame->is_programming());
        EXPECT_EQ(masks(), (std::vector<unsigned>{0, 0, 0}));
        ASSERT_TRUE(!done.isEmpty() || done.wait(30000));
        EXPECT_EQ(masks(), ticked);
    }
}

TEST_F(PgmwqSecureChain, ARefusedStartGivesProgramBackWhenRowsFollowTheRefusingDevice)
{
    // The manager with helper support first, then the one without, then a
    // device the questions do not reach.
    use_boards(chain_board("pgmwq_sdm_refused", R"({"name": "ZC10A", "model": "sdm", "sdm": {}},
        {"name": "ZE7H50", "model": "sdm", "sdm": {"flash_firmware": false}}, {"name": "ZM2P32", "model": "generic"})"));
    add_rows({"ZC10A", "ZE7H50", "ZM2P32"}, {"ZC10A", "ZE7H50"});
    const std::vector<unsigned> ticked = masks();
    ASSERT_EQ(ticked, (std::vector<unsigned>{PGM_OP_PROGRAM, PGM_OP_PROGRAM, 0}));
    // No to reconfiguring the first, no to skipping the helper of the second.
    MSG_CAPTURE capture;
    capture.push_answer(MSG_ANSWER_NO);
    capture.push_answer(MSG_ANSWER_NO);
    m_frame->on_start_action();
    EXPECT_EQ(questions(capture), (std::vector<unsigned>{k_reconfigure_question, k_skip_helper_question}));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty()) << all_texts(capture);
    EXPECT_FALSE(m_frame->is_programming());
    EXPECT_EQ(masks(), ticked);
}

TEST_F(PgmwqSecureChain, ATapThatLeavesOrJoinsAfterConfigurationChangesTheRows)
{
    struct CASE
    {
        const char* presence;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const CASE cases[] = {
        {"leaves_when_configured", {"ZM2P32", "ZD5A20", "ZE7H50"}, {"ZM2P32", "ZE7H50"}},
        {"joins_when_configured", {"ZM2P32", "ZE7H50"}, {"ZM2P32", "ZD5A20", "ZE7H50"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.presence);
        clear_chain();
        use_boards(chain_board("pgmwq_chain_change", R"({"name": "ZM2P32", "model": "generic"},
            {"name": "ZD5A20", "model": "generic", ")" + std::string(c.presence) + R"(": "ZE7H50"},
            {"name": "ZE7H50", "model": "sdm", "sdm": {"configured": false}})"));
        add_rows(c.before, {"ZE7H50"});
        QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
        // The engine's status query finds the manager up before the run
        // (as it does on hardware once the device has power): keep Program.
        MSG_CAPTURE answers;
        answers.push_answer(MSG_ANSWER_YES);
        EXPECT_TRUE(run()) << all_texts(answers);
        EXPECT_EQ(row_devices(), c.after);
        EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
        EXPECT_EQ(removed.isEmpty(), c.before.size() < c.after.size());
        // The FPGA's row keeps its file and its tick; the next run finds the
        // chain as the rows show it.
        PGM_CHAIN_ELEMENT* fpga = m_model->get_device_chain().back();
        EXPECT_FALSE(fpga->get_filename().empty());
        EXPECT_EQ(fpga->get_operation_mask(), unsigned(PGM_OP_PROGRAM));
        for (size_t i = 0; i < m_model->get_device_chain().size(); ++i)
            EXPECT_EQ(m_model->get_device_chain()[i]->get_position(), i);
        MSG_CAPTURE capture;
        capture.push_answer(MSG_ANSWER_YES);
        EXPECT_TRUE(run()) << all_texts(capture);
        EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty()) << all_texts(capture);
        EXPECT_EQ(row_devices(), c.after);
    }
}

}  // namespace
