// The modal answers of the programmer window's Tcl package on real modal
// dialogs and message boxes, queued as the commands queue them: accept,
// the recursive accept and reject that go on answering, and the yes and no
// answers with their button finder.
#include "pgmwq.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_tcl.h"
#include "pgmwq_test.h"

#include "genutil.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <vector>

namespace {

class PgmwqModalAnswers : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqModalAnswers() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample") {}
    void SetUp() override
    {
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        m_frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        ZENTREL_WINDOW_SIM_TEST::TearDown();
    }
    static QString eval(const QString& script)
    {
        QString result;
        EXPECT_EQ(zui_test_eval(script, &result), TCL_OK) << script.toStdString() << ": " << result.toStdString();
        return result;
    }
    // A question as the window asks one: the button pressed.
    QMessageBox::StandardButton ask()
    {
        return QMessageBox::question(m_frame, "Question", "Go on?", QMessageBox::Yes | QMessageBox::No);
    }

    PGMWQ_FRAME_WND* m_frame = nullptr;
};

struct BUTTON
{
    const char* text;
    bool visible = true;
    bool enabled = true;
};

// A modal dialog with the buttons in this child order; button i ends it with
// 100 + i, a rejection with 0.
int run_prompt(QWidget* parent, const std::vector<BUTTON>& buttons)
{
    QDialog dialog(parent);
    dialog.setWindowTitle("Prompt");
    auto* layout = new QHBoxLayout(&dialog);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto* button = new QPushButton(QString::fromUtf8(buttons[i].text), &dialog);
        layout->addWidget(button);
        button->setEnabled(buttons[i].enabled);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(100 + int(i)); });
        button->setVisible(buttons[i].visible);
    }
    dialog.setModal(true);
    return dialog.exec();
}

}  // namespace

TEST_F(PgmwqModalAnswers, AcceptAnswersOneDialogWithOne)
{
    EXPECT_EQ(eval("pgmwq_force_modal_dialog_accept"), "1");  // outside a dialog: only the result
    zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_ACCEPT, PGMWQ_TCL_MODAL_TIMEOUT_MS);
    QDialog dialog(m_frame);
    dialog.setWindowTitle("Accepted");
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(eval("pgmwq_force_modal_dialog_accept -help"), "pgmwq_force_modal_dialog_accept");
}

TEST_F(PgmwqModalAnswers, RecursiveAnswersGoOnForTheNextDialogs)
{
    EXPECT_EQ(eval("pgmwq_force_modal_dialog_recursive_accept -a true"), "1");
    zui_clear_modal_answers();  // it queued itself again
    zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT, PGMWQ_TCL_MODAL_TIMEOUT_MS);
    for (int i = 0; i < 3; ++i)
    {
        QDialog dialog(m_frame);
        dialog.setWindowTitle("Accepted again");
        EXPECT_EQ(dialog.exec(), QDialog::Accepted) << i;
    }
    EXPECT_EQ(ask(), QMessageBox::Yes);

    zui_clear_modal_answers();
    zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT, PGMWQ_TCL_MODAL_TIMEOUT_MS);
    EXPECT_EQ(ask(), QMessageBox::No);
    EXPECT_EQ(ask(), QMessageBox::No);  // the following confirmation is rejected too
    QDialog dialog(m_frame);
    dialog.setWindowTitle("Rejected");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(eval("pgmwq_force_modal_dialog_recursive_accept -accept false"), "0");
}

TEST_F(PgmwqModalAnswers, YesAndNoPressTheFirstMatchingButtonOrReject)
{
    const struct
    {
        const char* name;
        std::vector<BUTTON> buttons;
        int yes;  // 100 + the button pressed, 0 when the prompt is rejected
        int no;
    } cases[] = {
        {"yes and no", {{"&Yes"}, {"&No"}}, 100, 101},
        {"only OK", {{"OK"}}, 0, 0},
        {"not now first", {{"Not now"}, {"Cancel"}}, 0, 100},
        {"ok and cancel", {{"Cancel"}, {"Ok"}}, 101, 100},
        {"hidden and disabled skipped", {{"Yes", false}, {"&Yes", true, false}, {"No", true, false}, {"Ok"}, {"&No"}},
         103, 104},
        {"no push button", {}, 0, 0},
    };
    for (const auto& c : cases)
    {
        zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON, PGMWQ_TCL_MODAL_TIMEOUT_MS);
        EXPECT_EQ(run_prompt(m_frame, c.buttons), c.yes) << c.name << ": yes";
        zui_clear_modal_answers();
        zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON, PGMWQ_TCL_MODAL_TIMEOUT_MS);
        EXPECT_EQ(run_prompt(m_frame, c.buttons), c.no) << c.name << ": no";
        zui_clear_modal_answers();
    }
}

TEST_F(PgmwqModalAnswers, YesAndNoAnswerEveryFollowingMessageBox)
{
    zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON, PGMWQ_TCL_MODAL_TIMEOUT_MS);
    EXPECT_EQ(ask(), QMessageBox::No);
    EXPECT_EQ(ask(), QMessageBox::No);
    zui_clear_modal_answers();
    zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON, PGMWQ_TCL_MODAL_TIMEOUT_MS);
    EXPECT_EQ(ask(), QMessageBox::Yes);
    QMessageBox box(QMessageBox::Information, "Done", "Finished", QMessageBox::Ok, m_frame);
    box.exec();
    EXPECT_EQ(box.clickedButton(), nullptr);  // "OK" is not "Ok": rejected
    EXPECT_EQ(ask(), QMessageBox::Yes);
    zui_clear_modal_answers();
}

// Straight from a script no prompt is there: nothing is pressed, and the
// answer it queued for a following prompt goes with the command, so that it
// cannot press a button of a later, unrelated prompt.
TEST_F(PgmwqModalAnswers, YesOutsideADialogChangesNothingAndLeavesNoAnswer)
{
    EXPECT_EQ(eval("pgmwq_trigger_modal_yes_button"), "-1");
    EXPECT_EQ(eval("pgmwq_force_modal_dialog_recursive_accept -accept true"), "1");
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_EQ(ask(), QMessageBox::No);  // unanswered: rejected
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"Question"});
    EXPECT_EQ(PGMWQ_TEST_FRAME_WND(m_frame).pgmwq_find_no_button_from_yn_prompt(true), nullptr);
    zui_clear_modal_answers();
}
