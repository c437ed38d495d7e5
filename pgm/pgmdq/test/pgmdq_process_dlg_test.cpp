// The process-skip dialog on real check boxes: the All box's three states,
// its clicks, single boxes, Ok and Escape, and the refused inputs.
#include "pgmdq_miscellaneous.h"

#include "pgmdq_test_support.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

const std::string sof = "PROCESS -Generate SOF @HLCVD410X2";
const std::string jic = "PROCESS +Generate JIC @HLCVD410X2 @Active Serial @1.8 V @Kelsq @Internal 12.5 Mhz";
const std::string pfl = "PROCESS +Generate PFL IP @HLCVD410X2 @Passive Serial @P30 2Gb 16-bits CFI flash";

// The marks of the process lines as the dialog gives them back.
std::string marks(const PGMDQ_PROCESS_DLG& dialog)
{
    std::string found;
    for (const std::string& line : dialog.get_processes())
        found += line[8];
    return found;
}

void click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
}

TEST(PgmdqProcessDlg, AllBoxFollowsTheMarks)
{
    const struct
    {
        std::vector<std::string> lines;
        Qt::CheckState all;
    } cases[] = {
        {{jic, pfl}, Qt::Unchecked},
        {{sof}, Qt::Checked},
        {{sof, jic, pfl}, Qt::PartiallyChecked},
    };
    for (const auto& c : cases)
    {
        PGMDQ_PROCESS_DLG dialog(c.lines, nullptr);
        ASSERT_EQ(dialog.m_box_count, c.lines.size() + 1);
        EXPECT_EQ(dialog.m_check_boxes[0]->checkState(), c.all);
        EXPECT_TRUE(dialog.m_check_boxes[0]->isTristate());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(dialog.m_check_boxes[i + 1]->isChecked(), c.lines[i][8] == '-');
        EXPECT_EQ(dialog.get_processes(), c.lines);
        EXPECT_FALSE(dialog.m_skip_flash_box.isChecked());
        EXPECT_FALSE(dialog.m_skip_engine_box.isChecked());
        EXPECT_EQ(dialog.m_skip_flash_box.text(), "Skip flash programming / verification");
        EXPECT_EQ(dialog.m_skip_engine_box.text(), "Skip engine operation");
    }
}

TEST(PgmdqProcessDlg, ClicksMoveTheMarks)
{
    PGMDQ_PROCESS_DLG dialog({sof, jic, pfl}, nullptr);
    dialog.show();
    QCheckBox* all = dialog.m_check_boxes[0];
    click(all);  // partially checked: every step skipped
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_EQ(marks(dialog), "---");
    click(all);
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_EQ(marks(dialog), "+++");
    click(all);
    click(dialog.m_check_boxes[2]);  // untick the JIC step
    EXPECT_EQ(marks(dialog), "-+-");
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    click(dialog.m_check_boxes[2]);
    EXPECT_EQ(all->checkState(), Qt::Checked);
    // Only the mark changes.
    const std::vector<std::string> lines = dialog.get_processes();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "PROCESS -" + jic.substr(9));
    vfcq_test_screenshot(&dialog, "process");
}

TEST(PgmdqProcessDlg, OkAnswersOneAndEscapeZero)
{
    zui_set_test_mode(true);
    {
        PGMDQ_PROCESS_DLG dialog({sof, pfl}, nullptr);
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget*) {
            dialog.m_skip_flash_box.setChecked(true);
            QTest::mouseClick(&dialog.m_ok_button, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_TRUE(dialog.m_skip_flash_box.isChecked());
    }
    {
        PGMDQ_PROCESS_DLG dialog({sof, pfl}, nullptr);
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget*) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_EQ(dialog.exec(), 0);
    }
    zui_test_reset();
    zui_set_test_mode(false);
}

TEST(PgmdqProcessDlg, RefusedLines)
{
    EXPECT_EQ(internal_error_of([] { PGMDQ_PROCESS_DLG dialog({}, nullptr); }), "processes.size() > 0 @PGMDQ");
    EXPECT_EQ(internal_error_of([] { PGMDQ_PROCESS_DLG dialog({sof, "PROCESS *Generate SOF @x"}, nullptr); }),
              "Invalid PROCESS string expectation @PGMDQ");
}

}  // namespace
