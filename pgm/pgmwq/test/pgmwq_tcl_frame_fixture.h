// The fixture of the frame command tests: the real programmer window the
// frame manager opened on the simulated boards, the package required in the
// GUI process's interpreter, the test mode answering modal dialogs, the
// virtual clock, and a working folder of the test's own (the window writes
// its regression listing there).
#pragma once

#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "jtaglink.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"
#include "settings.h"
#include "tclbind.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pgmwq_tcl_test {

using namespace pgmwq_tree_test;

constexpr const char* k_listing_file = "pgmwq_jtagserver_devices_name_regtest.txt";

// The Qt debug lines written while it lives.
class DEBUG_CAPTURE
{
public:
    DEBUG_CAPTURE() { m_previous = qInstallMessageHandler(&DEBUG_CAPTURE::handle); }
    ~DEBUG_CAPTURE() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg)
            lines().append(text);
    }
    QtMessageHandler m_previous = nullptr;
};

class PgmwqTclFrame : public PgmwqDeviceTree
{
protected:
    void before_opening() override
    {
        use_boards(boards());
        std::filesystem::current_path(m_dir);
        ASSERT_EQ(vtcl_package_require(vtcl_get_interpreter(), "pgmwq"), TCL_OK);
    }
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(false));
        DEBUG_CAPTURE::lines().clear();
    }
    void TearDown() override
    {
        if (m_frame && m_frame->is_programming())
            QSignalSpy(m_frame, &PGMWQ_FRAME_WND::programming_done).wait(20000);
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        cfg_set_value("pgmwq_regtest_request_hardware_info", "");
        PgmwqDeviceTree::TearDown();
        PGM_DEVICE_INDEX::clear_user_devices();
        std::filesystem::current_path(m_previous_folder);
    }
    // The hardware list of the test.
    virtual std::string boards() { return "sample"; }

    static std::string eval(const std::string& script, int* status = nullptr)
    {
        QString result;
        const int answer = zui_test_eval(QString::fromStdString(script), &result);
        if (status)
            *status = answer;
        return result.toStdString();
    }
    // Runs the script; it must succeed.
    static void run(const std::string& script)
    {
        int status = TCL_ERROR;
        const std::string result = eval(script, &status);
        EXPECT_EQ(status, TCL_OK) << script << ": " << result;
    }
    // Runs the script; it must fail with a result that holds the text.
    static void refused(const std::string& script, const std::string& text)
    {
        int status = TCL_OK;
        const std::string result = eval(script, &status);
        EXPECT_EQ(status, TCL_ERROR) << script << ": " << result;
        EXPECT_NE(result.find(text), std::string::npos) << script << ": " << result;
    }
    void select_cable(const char* name = "ByteLancer II")
    {
        VJI_HARDWARE cable{};
        ASSERT_EQ(vji_find_hardware(name, &cable, 0), VJI_NO_ERROR);
        ASSERT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
        m_frame->update_action();
    }
    // Auto Detect on the sample board, then the FPGA's row takes a new
    // design with Program ticked; the design's checksum as simboard shows it.
    std::string ready_to_program_the_fpga()
    {
        const std::string sof = make_file("ZT1A", "design.sof", "--seed 11");
        const std::string out = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile print " + sof);
        const std::string checksum = out.substr(out.find("Checksum: ") + 10, 8);
        select_cable();
        run("pgmwq_frame_trigger_auto_detect");
        EXPECT_EQ(row_devices().size(), 3u);
        // The scanned FPGA takes the file: the other two are the ones the
        // index lacks, as Auto Detect made them.
        clear_chain();
        run("pgmwq_frame_trigger_open_programming_file -path " + vtcl_quote(sof));
        for (const char* other : {"UNKNOWN_1A2B3EFD", "UNKNOWN_C0D4EFD"})
            EXPECT_TRUE(m_tree->add_item(device(other), 0, nullptr, nullptr));
        pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
        m_tree->update(QModelIndex());
        if (ticked(row(0)) & PGM_OP_PROGRAM)
            run("pgmwq_frame_trigger_operation_checkbox -operation program -position 0");
        run("pgmwq_frame_trigger_operation_checkbox -operation program -position 0");
        EXPECT_EQ(ticked(row(0)) & PGM_OP_PROGRAM, unsigned(PGM_OP_PROGRAM));
        return checksum;
    }
    std::vector<std::string> row_devices() const
    {
        std::vector<std::string> names;
        for (const PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
            names.push_back(element->get_device()->get_name());
        return names;
    }
    std::vector<int> selected_rows() const
    {
        std::vector<int> rows;
        for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }
    // The answer command's runs recorded in its place: its words as Tcl
    // read them, one list each in ::answers, and the dialog rejected.
    static void record_answers_of(const std::string& command)
    {
        run("rename " + command + " ::recorded_" + command + "; set ::answers {};" + "proc " + command +
            " args {lappend ::answers $args; return 0}");
    }
    static void restore_command(const std::string& command)
    {
        run("rename " + command + " {}; rename ::recorded_" + command + " " + command);
    }
    // Modal dialogs of the test's own, each taking the next queued answer.
    static void consume_answers(int dialogs)
    {
        for (int i = 0; i < dialogs; ++i)
        {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("stand-in"));
            dialog.exec();
        }
    }
    QComboBox* mode_selector() const
    {
        for (QComboBox* box : m_frame->findChildren<QComboBox*>())
            if (box->findText(QStringLiteral("JTAG")) == 0)
                return box;
        return nullptr;
    }
    static std::string read_text(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    PGMWQ_TEST_FRAME_WND test() const { return PGMWQ_TEST_FRAME_WND(m_frame); }

    std::filesystem::path m_previous_folder = std::filesystem::current_path();
};

}  // namespace pgmwq_tcl_test
