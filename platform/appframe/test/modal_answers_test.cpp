// Test mode's answers to modal dialogs, driven from Tcl as scripts do.
#include <appframe.h>
#include <test_gui.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QDialog>

namespace {

class ZuiModalAnswers : public testing::Test
{
protected:
    void SetUp() override
    {
        zui_set_test_mode(true);
        ASSERT_NE(zui_test_open(true), nullptr);
    }
    void TearDown() override
    {
        EXPECT_FALSE(vfcq_test_screenshot(zui_get_app()->get_main_window()).isEmpty());
        zui_set_test_mode(true);
        zui_test_reset();
    }
    QString eval(const QString& script)
    {
        QString result;
        EXPECT_EQ(zui_test_eval(script, &result), TCL_OK) << script.toStdString() << ": " << result.toStdString();
        return result;
    }
};

}  // namespace

TEST_F(ZuiModalAnswers, AnswersAcceptRejectAndNestInOrder)
{
    struct CASE
    {
        const char* script;
        const char* result;
    } cases[] = {
        {"tstw_prepare -answer {expr 1}; tstw_open_dialog", "accepted"},
        {"tstw_prepare -answer {expr 0}; tstw_open_dialog", "rejected"},
        // The outer dialog's answer opens an inner one, which takes the next answer.
        {"tstw_prepare -answer {set ::inner [tstw_open_dialog -title inner]; expr 1};"
         "tstw_prepare -answer {expr 0}; list [tstw_open_dialog -title outer] $::inner",
         "accepted rejected"},
        {"tstw_prepare -answer {tstw_set_file_dialog -path /tmp/answered.sof}; tstw_open_file_dialog",
         "/tmp/answered.sof"},
        {"tstw_prepare -answer {zui_click_button_in_active_modal_dialog \"&No\" -fullcontrol true};"
         "tstw_ask -text {Close anyway?}",
         "7"},
        {"tstw_prepare -answer {zui_click_button_in_active_modal_dialog \"&Yes\" -fullcontrol true};"
         "tstw_ask -text {Close anyway?}",
         "6"},
        // An answer that leaves the dialog open and a result that is neither 1 nor 0.
        {"tstw_prepare -answer {zui_click_button_in_active_modal_dialog OK}; tstw_open_dialog", "accepted"},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << c.script;
    }
}

TEST_F(ZuiModalAnswers, AnAnswerRunsInsideTheOpenDialog)
{
    QString shot;
    QString title;
    vfcq_test_on_next_modal([&](QWidget* modal) {
        shot = vfcq_test_screenshot(modal, "answered");
        title = modal->windowTitle();
        qobject_cast<QDialog*>(modal)->accept();
    });
    // "-1" leaves the dialog open to what the answer did: here nothing, so
    // the watcher finds it still in front.
    EXPECT_EQ(eval("tstw_prepare -answer {expr -1}; tstw_open_dialog -title Shown"), "accepted");
    EXPECT_EQ(title, "Shown");
    EXPECT_FALSE(shot.isEmpty());
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

TEST_F(ZuiModalAnswers, UnansweredDialogsAreRejectedAndListed)
{
    EXPECT_EQ(eval("tstw_open_dialog -title {Nobody answers}"), "rejected");
    EXPECT_EQ(eval("tstw_ask -text {Really?}"), "7");
    // The question's box is titled by the window it stands over.
    EXPECT_EQ(eval("tstw_unanswered"), "{Nobody answers} {" + zui_get_app()->get_main_window()->windowTitle() + "}");
    // A failing answer rejects its dialog too.
    EXPECT_EQ(eval("tstw_prepare -answer {no_such_command}; tstw_open_dialog -title Failing"), "rejected");
    EXPECT_EQ(zui_get_unanswered_dialogs().last(), "Failing");
    // An answer that leaves its dialog open: rejected after its time-out.
    EXPECT_EQ(eval("tstw_prepare -answer {} -timeout 0; tstw_open_dialog -title Empty"), "rejected");
    EXPECT_EQ(zui_get_unanswered_dialogs().last(), "Empty");
    // An accepting answer that the dialog refuses (a folder given to a file
    // dialog opens the folder): rejected after its time-out, not left open.
    EXPECT_EQ(eval("tstw_prepare -answer {tstw_set_file_dialog -path /tmp} -timeout 0; tstw_open_file_dialog"), "");
    EXPECT_EQ(zui_get_unanswered_dialogs().last(), "Open Test File");
}

TEST_F(ZuiModalAnswers, AnOutermostScopeDropsOnlyTheAnswersItsDialogsLeft)
{
    {
        ZUI_MODAL_ANSWER_SCOPE command;
        {
            // A command run as an answer keeps what it armed for the outer
            // command's later dialogs.
            ZUI_MODAL_ANSWER_SCOPE answer;
            zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);
        }
        EXPECT_EQ(eval("tstw_open_dialog -title Later"), "accepted");
        // Armed for a dialog that never opened.
        zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);
    }
    EXPECT_EQ(eval("tstw_open_dialog -title Unrelated"), "rejected");
    EXPECT_EQ(zui_get_unanswered_dialogs().last(), "Unrelated");

    // An answer armed before the command stays for the next dialog.
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);
    {
        ZUI_MODAL_ANSWER_SCOPE command;
    }
    EXPECT_EQ(eval("tstw_open_dialog -title Next"), "accepted");
}

TEST_F(ZuiModalAnswers, OutsideTestModeNothingQueues)
{
    zui_set_test_mode(false);
    eval("tstw_prepare -answer {expr 1}");
    zui_set_test_mode(true);
    EXPECT_EQ(eval("tstw_open_dialog"), "rejected");
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"Test Dialog"});
}

TEST_F(ZuiModalAnswers, ClickCommandRefusesBadWords)
{
    QString result;
    EXPECT_EQ(zui_test_eval("zui_click_button_in_active_modal_dialog", &result), TCL_ERROR);
    EXPECT_EQ(zui_test_eval("zui_click_button_in_active_modal_dialog OK -fullcontrol maybe", &result), TCL_ERROR);
    EXPECT_TRUE(result.contains("expected one of false, true")) << result.toStdString();
    // No dialog in front: nothing to click.
    EXPECT_EQ(eval("zui_click_button_in_active_modal_dialog OK"), "0");
}
