// The "SOF Data Properties" dialog: page clicks in the icon column and the
// comment they write, OK by pages and addresses, the comment's validator and
// its refusal of device names, the address types; then through the window's
// "Propert&ies" button for a SOF Data page.
#include "cpfq_frame_wnd.h"

#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_test_support.h"
#include "zentrel_program_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using DIALOG = CPFQ_SOF_DATA_PROP_DLG;

// A press at x on the row of the page, as the user's mouse makes it.
void click_page(DIALOG& dialog, int page, int x)
{
    // Only the row's middle height is taken from the item. The caller's x therefore decides alone
    // whether the press lands in the icon column. The rectangle is in viewport coordinates, so the
    // click must go to the viewport too.
    const QRect row = dialog.m_page_list->visualItemRect(dialog.m_page_list->item(page));
    QTest::mouseClick(dialog.m_page_list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, row.center().y()));
}

bool ok_enabled(const DIALOG& dialog)
{
    return dialog.m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
}

// A dialog as the window fills it: pages 1 and 3, the window's comment.
class CpfqSofDataPropDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        // Pages and comment are set before common_init, and the box opens with "Design" although
        // pages 1 and 3 would read "Page_1_3". Comments made from pages start with the first
        // effective click.
        m_dialog.set_page(1, true);
        m_dialog.set_page(3, true);
        m_dialog.set_page_text("Design");
        m_dialog.common_init();
        m_dialog.show();
    }
    DIALOG m_dialog{nullptr};
};

TEST_F(CpfqSofDataPropDlg, OnlyClicksInTheIconColumnTogglePages)
{
    EXPECT_FALSE(vfcq_test_screenshot(&m_dialog).isEmpty());
    // The x values mark both edges of the column: 3 and 18 lie just outside and change nothing, 4
    // and 17 are the outermost that toggle.
    for (const int x : {3, 18})
    {
        click_page(m_dialog, 0, x);
        EXPECT_FALSE(m_dialog.get_check(0)) << x;
        EXPECT_EQ(m_dialog.m_comment_edit->text(), "Design") << x;
    }
    click_page(m_dialog, 0, 4);
    EXPECT_TRUE(m_dialog.get_check(0));
    EXPECT_EQ(m_dialog.m_comment_edit->text(), "Page_0_1_3");
    // The second click takes page 0 out again. The comment is rebuilt from the remaining pages and
    // does not return to "Design".
    click_page(m_dialog, 0, 17);
    EXPECT_FALSE(m_dialog.get_check(0));
    EXPECT_EQ(m_dialog.m_comment_edit->text(), "Page_1_3");
}

TEST_F(CpfqSofDataPropDlg, TheCommentFollowsThePagesAndNoPageDisablesOk)
{
    // Before any click OK takes the window's pages and comment.
    EXPECT_TRUE(ok_enabled(m_dialog));
    click_page(m_dialog, 3, 8);
    EXPECT_EQ(m_dialog.m_comment_edit->text(), "Page_1");
    EXPECT_TRUE(ok_enabled(m_dialog));
    // With pages 1 and 3 set at first, the click on 3 left page 1. This one leaves none, so the
    // comment shrinks to the bare "Page" and OK goes off.
    click_page(m_dialog, 1, 8);
    EXPECT_EQ(m_dialog.m_comment_edit->text(), "Page");
    EXPECT_FALSE(ok_enabled(m_dialog));
    // One page brings OK back, so that the empty start address below is the only reason for it to
    // go off again.
    click_page(m_dialog, 5, 8);
    EXPECT_TRUE(ok_enabled(m_dialog));
    m_dialog.m_address_type_combo->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to run the dialog's handler.
    emit m_dialog.m_address_type_combo->activated(1);
    m_dialog.m_start_edit->selectAll();
    QTest::keyClick(m_dialog.m_start_edit, Qt::Key_Backspace);
    EXPECT_FALSE(ok_enabled(m_dialog)) << "an empty start";
}

TEST_F(CpfqSofDataPropDlg, TheCommentTakesNamesAndRefusesDevices)
{
    const struct
    {
        const char* typed;
        const char* kept;
    } typed[] = {{"_a", "a"}, {"a__", "a_"}, {"Lab_1b", "Lab_1b"}};
    for (const auto& t : typed)
    {
        m_dialog.m_comment_edit->clear();
        // Typed keys pass the validator one by one, which setText would bypass. In "_a" the
        // underscore is refused while the box is empty and the "a" is then taken; in "a__" only
        // the second underscore is dropped.
        QTest::keyClicks(m_dialog.m_comment_edit, t.typed);
        EXPECT_EQ(m_dialog.m_comment_edit->text(), t.kept) << t.typed;
    }
    for (const char* name : {"ufm", "CFM", "ZT1A"})
    {
        SCOPED_TRACE(name);
        m_dialog.m_comment_edit->setText(name);
        // The capture lives for one name, so the comparison with exactly one message holds on
        // every pass.
        MSG_CAPTURE capture;
        m_dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{std::string("Device name ") + name + " already exists"});
        EXPECT_TRUE(m_dialog.isVisible());
        // After a refusal the name stays in the box, selected, so the next typing replaces it.
        EXPECT_EQ(m_dialog.m_comment_edit->selectedText(), name);
    }
    m_dialog.m_comment_edit->setText("Lab_1b");
    m_dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.get_page_text(), "Lab_1b");
}

TEST_F(CpfqSofDataPropDlg, AddressTypesSetTheirFields)
{
    const auto choose = [this](int row) {
        m_dialog.m_address_type_combo->setCurrentIndex(row);
        emit m_dialog.m_address_type_combo->activated(row);
    };
    // common_init reads this flag, so it is set first and the dialog is filled a second time.
    // Three rows afterwards show that the list was refilled and not extended.
    m_dialog.m_allow_start_address = true;
    m_dialog.common_init();
    ASSERT_EQ(m_dialog.m_address_type_combo->count(), 3);
    choose(1);
    m_dialog.m_start_edit->setText("10000");
    m_dialog.m_end_edit->setText("1FFFF");
    // Row 0 replaces the typed block by the whole range and locks both fields. Going back to row 1
    // unlocks them but does not bring 10000 back.
    choose(0);
    EXPECT_EQ(m_dialog.m_start_edit->text(), "0x0");
    EXPECT_EQ(m_dialog.m_end_edit->text(), "0xFFFFFFFF");
    EXPECT_FALSE(m_dialog.m_start_edit->isEnabled());
    EXPECT_FALSE(m_dialog.m_end_edit->isEnabled());
    choose(1);
    EXPECT_EQ(m_dialog.m_start_edit->text(), "0x0");
    EXPECT_TRUE(m_dialog.m_end_edit->isEnabled());
    m_dialog.m_end_edit->setText("1FFFF");
    // Row 2 leaves the start free and forces only the end, so the 1FFFF just typed gives way to
    // 0xFFFFFFFF.
    choose(2);
    EXPECT_EQ(m_dialog.m_end_edit->text(), "0xFFFFFFFF");
    EXPECT_TRUE(m_dialog.m_start_edit->isEnabled());
    EXPECT_FALSE(m_dialog.m_end_edit->isEnabled());
    EXPECT_EQ(m_dialog.m_address_mode, CPFQ_SOF_ADDRESS_START);

    // A stored "Start" that is not offered opens as a block.
    DIALOG other(nullptr);
    other.m_address_mode = CPFQ_SOF_ADDRESS_START;
    other.common_init();
    // The box shows no choice here while the mode already says block, so the index alone does not
    // tell the mode.
    EXPECT_EQ(other.m_address_type_combo->currentIndex(), -1);
    EXPECT_TRUE(other.m_start_edit->isEnabled());
    EXPECT_TRUE(other.m_end_edit->isEnabled());
    EXPECT_EQ(other.m_address_mode, CPFQ_SOF_ADDRESS_BLOCK);
}

// ------------------------------------------------------------ through the window

class CpfqSofDataPage : public testing::Test
{
protected:
    void SetUp() override
    {
        cpfq_test_install_default_devices();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        // Read before the reset, so that a dialog left over by the test is still reported.
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "a dialog opened that no step answered";
        zui_test_reset();
        cpfq_test_clear_devices();
    }
    // Selects the first "SOF Data" page and runs its dialog through the step.
    void page_properties(std::function<void(DIALOG&)> step)
    {
        // indexOf matches an expression against the whole string, hence the trailing ".*"; it
        // gives -1 when no row fits.
        const int position = cpfq_test_tree(m_frame).indexOf(QRegularExpression("^SOF Data \\|.*"));
        ASSERT_GE(position, 0);
        cpfq_test_select(m_frame, position);
        bool shown = false;
        // The answer is registered before the click, because the click returns only when the
        // dialog has closed. For the same reason it may hold a reference to the local flag.
        cpfq_test_answer_next([&shown, step](QWidget* widget) {
            auto* dialog = qobject_cast<DIALOG*>(widget);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            step(*dialog);
            // A step that did not press OK leaves the dialog open, and its modal loop would not
            // end without this reject.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_frame->m_properties_button->click();
        EXPECT_TRUE(shown);
    }
    CPFQ_FRAME_WND* m_frame = nullptr;
};

TEST_F(CpfqSofDataPage, PagesAndATypedCommentReachThePage)
{
    // The mode comes first, since it decides whether the dialog offers the third address type.
    cpfq_test_choose(m_frame->m_mode_combo, "Active Serial");
    page_properties([](DIALOG& dialog) {
        EXPECT_EQ(dialog.m_address_type_combo->count(), 3) << "active serial offers Start";
        EXPECT_EQ(dialog.m_comment_edit->text(), "Page_0");
        click_page(dialog, 1, 8);
        EXPECT_FALSE(vfcq_test_screenshot(&dialog, "sof_data_properties").isEmpty());
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(cpfq_test_tree(m_frame).contains("SOF Data | Page_0_1 | <auto>"))
        << cpfq_test_tree(m_frame).join("\n").toStdString();

    page_properties([](DIALOG& dialog) {
        dialog.m_comment_edit->clear();
        QTest::keyClicks(dialog.m_comment_edit, "Factory");
        dialog.m_address_type_combo->setCurrentIndex(2);
        emit dialog.m_address_type_combo->activated(2);
        // The text is read as hexadecimal without a prefix: 40000 appears in the tree as
        // 0x00040000.
        dialog.m_start_edit->setText("40000");
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(cpfq_test_tree(m_frame).contains("SOF Data | Factory | 0x00040000"))
        << cpfq_test_tree(m_frame).join("\n").toStdString();
}

TEST_F(CpfqSofDataPage, ALocalUpdateKeepsThePagesItsPofFixes)
{
    cpfq_test_choose(m_frame->m_pft_combo, "Programmer Object File for Local Update (.pof)");
    page_properties([](DIALOG& dialog) {
        EXPECT_EQ(dialog.m_address_type_combo->count(), 2) << "no Start without its mode, family or capability";
        // The state is recorded and not assumed, because the test claims only that a click on page
        // 2 changes nothing.
        const bool before = dialog.get_check(2);
        click_page(dialog, 2, 8);
        EXPECT_EQ(dialog.get_check(2), before);
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    });
}

}  // namespace
