// The programmer window's regression script (data/pgmwq_regression.tcl) run
// end to end in the GUI process's interpreter against the real window on a
// board of one SRAM FPGA: each stage's effect on the window, the board, the
// chain description files and the files it makes, and a screenshot after
// each stage. Every modal dialog is answered by the script's own commands.
#include "pgmwq_tcl_frame_fixture.h"

#include "devicenames.h"
#include "pgmwq.h"
#include "simbitbang_openocd.h"

namespace {

using namespace pgmwq_tcl_test;

const std::string k_data = std::string(ZENTREL_SOURCE_DIR) + "/pgm/pgmwq/test/data";

class PgmwqTclRegression : public PgmwqTclFrame
{
protected:
    std::string boards() override { return k_data + "/regression_board.json"; }

    // Runs the stage's procedure and keeps its screenshot. The answers that
    // go on answering (the recursive accepts of the Hardware Setup's
    // selection, of the device dialog's commands) would answer the next
    // stage's dialogs first: a stage starts with none queued.
    void stage(const std::string& name)
    {
        SCOPED_TRACE(name);
        run("regression::" + name);
        zui_clear_modal_answers();
        if (m_frame)
            vfcq_test_screenshot(m_frame, QString::fromStdString("tcl_regression_" + name));
    }
    std::string folder_file(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }
    std::string board_image() const
    {
        return output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show regression_board ZT1A 2>&1");
    }
    static size_t occurrences(const std::string& text, const std::string& word)
    {
        size_t count = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++count;
        return count;
    }
};

}  // namespace

TEST_F(PgmwqTclRegression, TheScriptDrivesTheWindowFromHardwareSetupToClosing)
{
    const std::string sof = make_file("ZT1A", "design.sof", "--seed 21");
    const std::string listed = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile print " + sof);
    const std::string checksum = listed.substr(listed.find("Checksum: ") + 10, 8);
    const QString family = QString::fromLatin1(dstr_get_user_string(device("ZT1A")->get_user_family_type()));
    // A .sof comes without its Program box ticked: the script ticks it.
    QAction* auto_check = m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_AUTO_CHECK_PROGRAM);
    if (auto_check->isChecked())
        auto_check->activate(QAction::Trigger);
    run("set ::regression(dir) " + vtcl_quote(m_folder.path().toStdString()) + "; set ::regression(family) " +
        vtcl_quote(family.toStdString()) + "; source " +
        vtcl_quote(k_data + "/pgmwq_regression.tcl"));

    stage("select_cable");
    EXPECT_TRUE(m_frame->get_manager()->m_hardware_selected);
    EXPECT_NE(m_frame->get_manager()->m_current_hardware.find("ByteLancer II"), std::string::npos);

    stage("detect_chain");
    ASSERT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});

    stage("take_programming_file");
    EXPECT_EQ(m_model->get_device_chain()[0]->get_filename(), sof);
    EXPECT_EQ(ticked(row(0)) & PGM_OP_PROGRAM, unsigned(PGM_OP_PROGRAM));
    const std::string chain = read_text(folder_file("chain.cdf"));
    EXPECT_NE(chain.find("ZT1A"), std::string::npos) << chain;
    EXPECT_NE(chain.find("design.sof"), std::string::npos) << chain;

    stage("create_svf");
    const std::string svf = read_text(folder_file("chain.svf"));
    EXPECT_NE(svf.find("SDR"), std::string::npos) << svf.substr(0, 400);
    EXPECT_EQ(m_model->get_device_chain()[0]->get_filename(), sof);

    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    EXPECT_EQ(board_image().find("CRC-32 0x" + checksum), std::string::npos);
    stage("program_board");
    ASSERT_TRUE(!done.isEmpty() || done.wait(20000));
    EXPECT_TRUE(done.takeFirst().at(0).toBool());
    EXPECT_NE(board_image().find("CRC-32 0x" + checksum), std::string::npos) << board_image();

    stage("add_device");
    EXPECT_EQ(row_devices(), (std::vector<std::string>{"ZT1A", "ZT1A"}));
    EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_NONE));
    const std::string added = read_text(folder_file("chain_added.cdf"));
    EXPECT_EQ(occurrences(added, "ZT1A"), occurrences(chain, "ZT1A") * 2) << added;

    stage("new_user_device");
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("REGRESSION_DEV"), nullptr);
    ASSERT_NE(test().pgmwq_find_device_dialog(), nullptr);

    stage("export_user_devices");
    EXPECT_NE(read_text(folder_file("user.zud")).find("REGRESSION_DEV"), std::string::npos);
    stage("remove_user_devices");
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("REGRESSION_DEV"), nullptr);
    stage("import_user_devices");
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("REGRESSION_DEV"), nullptr);

    stage("remove_and_leave");
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("REGRESSION_DEV"), nullptr);
    EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_NONE));
    EXPECT_EQ(test().pgmwq_find_device_dialog(), nullptr);
    EXPECT_EQ(row_devices(), (std::vector<std::string>{"ZT1A", "ZT1A"}));  // Cancel adds nothing

    QPointer<PGMWQ_FRAME_WND> frame(m_frame);
    m_frame = nullptr;  // the last screenshot is the one before closing
    stage("close_window");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());

    // The peer: OpenOCD plays the SVF file the script made into the board as
    // it was before the run, which then holds the same image.
    if (std::system("command -v openocd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openocd is not installed";
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    setenv("ZENTREL_SIM_STATE", fresh.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(board_image().find("CRC-32 0x" + checksum), std::string::npos);
    std::string printed;
    EXPECT_TRUE(simbitbang_svf_plays("regression_board", folder_file("chain.svf"), &printed)) << printed;
    EXPECT_NE(board_image().find("CRC-32 0x" + checksum), std::string::npos) << board_image();
}
