// The fault-injection window end to end over the simulated board: opened by
// the frame manager, the chain scanned, files attached through the
// window's dialogs, programming and injection on the real worker threads,
// and what reached the board as the board tool shows it.
#include "fidq_frame_fixture.h"

#include "fidq_smh_dlg.h"
#include "fidq_tcl.h"
#include "messaging.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// First of the file: Tcl initialises a static package only once per process.
TEST_F(FidqFrame, WithoutItsPackageNoWindowOpens)
{
    fid_gui_test_refuse_tcl_package(true);
    MSG_CAPTURE capture;
    EXPECT_EQ(open_window(), nullptr);
    fid_gui_test_refuse_tcl_package(false);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text,
              "::vtcl_package_require(::vtcl_get_interpreter(), \"fidq\", NULL, true, true) == TCL_OK");
    EXPECT_EQ(reports[0].module, "FIDQ");
    zui_clear_modal_answers();  // the internal error's box
}

TEST_F(FidqFrame, ProgramsTheBoardAndInjectsThreeFaults)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_device_chain_group()->title(), "Device chain - ByteLancer II [USB-4]");
    EXPECT_FALSE(vfcq_test_screenshot(frame, "idle").isEmpty());

    // The Brelk V CPLD takes its .pof; the FPGA its .sof.
    QStringList filters;
    select_device(frame, WINDOW_ZBV570);
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->reject();
    });
    button(frame, "Select File...")->click();
    EXPECT_EQ(filters, QStringList({"Programming Files (*.pof)"}));
    EXPECT_TRUE(frame->get_manager()->m_device_chain[WINDOW_ZBV570]->get_filename().empty()) << "cancelled";
    const std::string sof = make_design();
    attach(frame, WINDOW_ZT1A, sof, &filters);
    EXPECT_EQ(filters, QStringList({"Programming Files (*.sof)"}));
    attach_map(frame, WINDOW_ZT1A, make_map(sof));
    EXPECT_FALSE(frame->get_manager()->get_smh_file(WINDOW_ZT1A).empty());
    ASSERT_NE(frame->get_smh_dlg(WINDOW_ZT1A), nullptr);

    mark(frame, WINDOW_ZT1A, "Program/Configure");
    mark(frame, WINDOW_ZT1A, "Inject Fault");
    EXPECT_EQ(frame->get_manager()->m_device_chain[WINDOW_ZT1A]->get_operation_mask(), PGM_OP_PROGRAM | FIDQ_OP_INJECT);

    MSG_CAPTURE capture;
    button(frame, "Start")->click();
    EXPECT_TRUE(frame->is_job_running());
    EXPECT_FALSE(frame->get_device_chain_group()->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(frame, "programming").isEmpty());
    finish(frame);
    FIDQ_PROGRESS_BAR* bar = frame->get_progress_bar();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(bar->text(), "100% (Successful)");
    EXPECT_TRUE(frame->get_device_chain_group()->isEnabled());

    // Run for 3: behind the busy dialog, three transfers into the IP.
    frame->get_iteration_edit()->setText("3");
    button(frame, "Start", 1)->click();
    EXPECT_NE(frame->get_busy_dlg(), nullptr);
    EXPECT_FALSE(vfcq_test_screenshot(frame, "injecting").isEmpty());
    finish(frame);
    EXPECT_EQ(frame->get_busy_dlg(), nullptr);
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty()) << capture.texts(MSG_KIND_ERROR).front();

    const std::string shown = board_show(frame, "ZT1A");
    EXPECT_EQ(line_of(shown, "  configuration"), "  configuration  user mode") << shown;
    EXPECT_EQ(line_of(shown, "  configured image").find("  configured image 1048576 of 1048576 bits"), 0u) << shown;
    EXPECT_EQ(line_of(shown, "node 1 signature").find("0x00000000"), std::string::npos) << shown;
    EXPECT_NE(line_of(shown, "node 1 errors"), "node 1 errors (frame:bit/type) none") << shown;
    EXPECT_EQ(line_of(shown, "node 1 pr transfers"), "node 1 pr transfers (ended, written) 3 3") << shown;
    EXPECT_NE(line_of(shown, "node 1 differences"), "node 1 differences (frame:bit) 0") << shown;
}

}  // namespace
