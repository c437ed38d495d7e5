// Internal errors at every entry end their operation with the box; the
// window stays and its next action works.
#include <appframe.h>
#include <test_gui.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <functional>

namespace {

// Raises an internal error from a slot, an event override, a Tcl command and a worker thread, and
// expects the same outcome from each: one box with the failed condition, one more entry in the
// list of boxes, and a window that still works. All cases use the same frame, so damage done by
// one would show in the next.
class ZuiGuard : public testing::Test
{
protected:
    void TearDown() override { zui_test_reset(); }
};

}  // namespace

TEST_F(ZuiGuard, EachEntryEndsItsOperationWithTheBoxAndTheWindowGoesOn)
{
    auto* frame = zui_test_open(true);
    ASSERT_NE(frame, nullptr);
    struct CASE
    {
        const char* entry;
        std::function<void()> fail;
        const char* condition;
    } cases[] = {
        {"slot", [&] { frame->get_main_menu_action("Raise Internal Error")->trigger(); }, "slot_result == OK"},
        {"event override", [&] { QTest::keyClick(frame, Qt::Key_F9); }, "key_handled"},
        {"Tcl command",
         [&] {
             QString result;
             // The command also reports failure to its script, with the condition in the result,
             // so Tcl code can catch it.
             EXPECT_EQ(zui_test_eval("tstw_fail", &result), TCL_ERROR);
             EXPECT_EQ(result, "Internal Error: tcl_result == TCL_OK");
         },
         "tcl_result == TCL_OK"},
        {"worker",
         [&] {
             vfcq_test_run_on_worker([&] {
                 zui_run_worker_guarded([&] { MSG_INTERNAL_ERROR::report("worker_result == OK", "TSTW", __FILE__, __LINE__); });
             });
             // Lets the main thread handle what the worker left for it before the boxes are
             // counted.
             QCoreApplication::processEvents();
         },
         "worker_result == OK"},
    };
    QString box_text;
    for (const CASE& c : cases)
    {
        size_t boxes = zui_get_internal_error_boxes().size();
        // The box is modal: outside test mode it waits for its OK.
        zui_set_test_mode(false);
        // Armed before the failing call, because the box blocks that call until its OK is clicked.
        vfcq_test_on_next_modal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Any other dialog clears the text, so the text of an earlier case cannot satisfy the
            // check below.
            box_text = box ? box->text() : QString();
            vfcq_test_screenshot(modal, QString::fromLatin1(c.entry).replace(QLatin1Char(' '), QLatin1Char('-')));
            if (box)
                box->button(QMessageBox::Ok)->click();
        });
        c.fail();
        zui_set_test_mode(true);
        ASSERT_EQ(zui_get_internal_error_boxes().size(), boxes + 1) << c.entry;
        EXPECT_EQ(zui_get_internal_error_boxes().back(), c.condition) << c.entry;
        EXPECT_TRUE(box_text.startsWith(QStringLiteral("Internal Error: %1\nModule: TSTW, File: ").arg(c.condition)))
            << c.entry << ": " << box_text.toStdString();
        EXPECT_TRUE(frame->isVisible()) << c.entry;
        // The count is compared with its value just before, since it keeps rising over the cases.
        int count = frame->property("count").toInt();
        frame->get_main_menu_action("Count")->trigger();
        EXPECT_EQ(frame->property("count").toInt(), count + 1) << c.entry;
    }
}
