// The open-file choice and the on-chip flash properties, offscreen on real
// widgets, driven as a user would.
#include "pgmwq_manager.h"
#include "pgmwq_open_file_dlg.h"
#include "pgmwq_ufp_flash_prop_dlg.h"

#include "progdata.h"

#include <appframe.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// The dialog keeps the user's choice in m_open_new, which follows the two radio buttons. The test
// reads it after a queued answer, after direct clicks and after a cancel, with a new dialog for
// each of these.
TEST(PgmwqOpenFile, BothTextsNameTheChainFileAndOkKeepsTheNewWindow)
{
    PGMWQ_OPEN_FILE_DLG dialog("board.cdf", nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Open File");
    const QLabel* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Do you want to add this file to the chain pf files and devices in board.cdf <br>"
                             "or create a new chain of files and devices?");
    EXPECT_EQ(dialog.m_add_to_existing_button->text(), "Add this file to board.cdf");
    EXPECT_TRUE(dialog.m_open_new_button->isChecked());
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    // Equal minimum and maximum sizes fix the size of the dialog, which goes with the missing size
    // grip.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());

    // The answer has to be queued first, since exec() blocks until the dialog ends. The script's
    // result 1 accepts the dialog with its default choice untouched; the second argument is a
    // timeout in milliseconds.
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.m_open_new);

    // This dialog never enters exec(): the clicks run its slots directly, and result() holds the
    // outcome afterwards.
    PGMWQ_OPEN_FILE_DLG add("board.cdf", nullptr);
    add.m_add_to_existing_button->click();
    add.m_ok_button->click();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_FALSE(add.m_open_new);
    // The flag changes with the radio button's click itself, so it still moves after OK has ended
    // the dialog.
    add.m_open_new_button->click();
    EXPECT_TRUE(add.m_open_new);

    // A name that looks like markup is shown as it is spelt.
    PGMWQ_OPEN_FILE_DLG odd("a<b>&c.cdf", nullptr);
    // The label holds a line break as markup, so only the name inside it is escaped and the break
    // stays a tag.
    EXPECT_TRUE(odd.findChild<QLabel*>()->text().contains("in a&lt;b&gt;&amp;c.cdf <br>"));
    // Its "&" is a character of the name, not a key that picks the button.
    EXPECT_EQ(odd.m_add_to_existing_button->text(), "Add this file to a<b>&&c.cdf");
    // With a single "&" before the "c", Qt would make Alt+C the button's shortcut; the doubled one
    // is drawn as one "&".
    EXPECT_TRUE(odd.m_add_to_existing_button->shortcut().isEmpty());

    PGMWQ_OPEN_FILE_DLG cancelled("board.cdf", nullptr);
    cancelled.m_cancel_button->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

// The window's manager runs the dialog for one element; the user answers it.
bool edit_on_chip_flash(PGM_CHAIN_ELEMENT& element, const std::function<void(PGMWQ_UFP_FLASH_PROP_DLG&)>& user)
{
    // The same answer of -1 serves runs that end in OK and runs that end in Cancel, so the outcome
    // comes from what the user callback presses. Both the answer and the callback are set up
    // before the launch, which returns only once the dialog has ended.
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    // Capturing user by reference holds because the modal dialog runs inside the launch below,
    // while this function is still active. A failed ASSERT_NE leaves only the lambda, so user is
    // never handed a null dialog.
    vfcq_test_on_next_modal([&user](QWidget* modal) {
        auto* dialog = qobject_cast<PGMWQ_UFP_FLASH_PROP_DLG*>(modal);
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
    PGMWQ_MANAGER manager(nullptr);
    return manager.launch_ufp_properties(&element);
}

TEST(PgmwqUfpFlashProperties, TheElementsNumbersShownEditedAndKeptOnCancel)
{
    PGM_CHAIN_ELEMENT element;
    // The base is set in decimal but shown in hexadecimal without a prefix: 4096 appears as
    // "1000".
    element.set_ufp_flash_base(4096);
    element.set_ufp_instance(3);
    auto ok = [](PGMWQ_UFP_FLASH_PROP_DLG& dialog) { dialog.m_button_box->button(QDialogButtonBox::Ok)->click(); };

    EXPECT_TRUE(edit_on_chip_flash(element, [&](PGMWQ_UFP_FLASH_PROP_DLG& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Flash Programming Properties");
        EXPECT_EQ(dialog.m_instance_id_edit->text(), "3");
        EXPECT_EQ(dialog.m_base_address_edit->get_hex_string(), "1000");
        EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
        // An emptied instance id is accepted by OK and stored as 0, while the typed "2000" is read
        // as hexadecimal, giving 0x2000 or 8192.
        dialog.m_instance_id_edit->clear();
        dialog.m_base_address_edit->clear();
        QTest::keyClicks(dialog.m_base_address_edit, "2000");
        ok(dialog);
    }));
    EXPECT_EQ(element.get_ufp_instance(), 0);
    EXPECT_EQ(element.get_ufp_flash_base(), 0x2000u);

    // Cancel leaves the element as it was, whatever was typed.
    EXPECT_FALSE(edit_on_chip_flash(element, [](PGMWQ_UFP_FLASH_PROP_DLG& dialog) {
        QTest::keyClicks(dialog.m_instance_id_edit, "77");
        dialog.m_button_box->button(QDialogButtonBox::Cancel)->click();
    }));
    EXPECT_EQ(element.get_ufp_instance(), 0);
    EXPECT_EQ(element.get_ufp_flash_base(), 0x2000u);
}

TEST(PgmwqUfpFlashProperties, TheInstanceIdTakesNoNumberPastTheSignedRange)
{
    struct CASE
    {
        const char* typed;
        const char* shown;
        int id;
    };
    // The edit judges each key as it arrives, not the finished text. For 2147483648 the first nine
    // digits stand and the final 8 is refused, as it would pass 2147483647, so 214748364 remains.
    // In "12a-3" the letter and the minus sign are dropped and the 3 still follows the 12.
    const CASE cases[] = {
        {"2147483647", "2147483647", 2147483647},
        {"21474836479", "2147483647", 2147483647},  // the last digit is refused
        {"2147483648", "214748364", 214748364},
        {"12a-3", "123", 123},
    };
    for (const CASE& c : cases)
    {
        PGM_CHAIN_ELEMENT element;
        EXPECT_TRUE(edit_on_chip_flash(element, [&](PGMWQ_UFP_FLASH_PROP_DLG& dialog) {
            dialog.m_instance_id_edit->clear();
            QTest::keyClicks(dialog.m_instance_id_edit, c.typed);
            EXPECT_EQ(dialog.m_instance_id_edit->text(), c.shown) << c.typed;
            dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
        }));
        EXPECT_EQ(element.get_ufp_instance(), c.id) << c.typed;
    }

    // A text set past the edit's check (as automation may) no longer
    // becomes 0: the dialog stays open at the id.
    PGM_CHAIN_ELEMENT element;
    element.set_ufp_instance(5);
    EXPECT_FALSE(edit_on_chip_flash(element, [](PGMWQ_UFP_FLASH_PROP_DLG& dialog) {
        // QLineEdit::setText does not consult the validator, so a number above 2147483647 gets
        // into the field and only OnOK can stop it. The closing reject() is needed to end the
        // modal loop, and it makes the launch return false.
        dialog.m_instance_id_edit->setText("3000000000");
        dialog.OnOK();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.m_instance_id, 5);
        dialog.reject();
    }));
    EXPECT_EQ(element.get_ufp_instance(), 5);
}

}  // namespace
