// The key entry dialog on screen, driven by mouse and keyboard: when a key
// is complete, which digits it takes from the keypad and the keyboard, the
// confirmation, the key name, the focus rules and the help topic.
#include "pfg_gui_test_support.h"

#include "pfg_dlg_key_entry.h"

#include "appframe.h"
#include "helpviewer.h"
#include "vfcq_gui_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Drives one key entry dialog the way a user does and reads the outcome back through its getters.
// The fixture owns the dialog, so a test gets a fresh one, but within a test open() may run it
// several times. open() resets the key, confirmation, name, key size and visibility, yet not the
// entry method, which lasts from run to run; loops therefore choose the keypad again before their
// next pass. Most checks follow from three things: which field was clicked last, how many digits
// it holds and which method is chosen.
class PfgKeyEntryDialog : public PfgGuiTest
{
protected:
    // The values are set before common_init(), so that a run starts without the entries of the one
    // before. The wait for an active window comes last because the tests depend on keyboard focus.
    void open(unsigned bits, bool show_key = false)
    {
        m_dlg.set_key_name(QString());
        m_dlg.set_key(QString());
        m_dlg.set_show_key(show_key);
        m_dlg.m_n_key_bits = bits;
        m_dlg.set_confirm(QString());
        m_dlg.common_init();
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    }
    // The dialog is a member and is destroyed only after TearDown, so it is taken off the screen
    // here before the base fixture cleans up.
    void TearDown() override
    {
        m_dlg.hide();
        PfgGuiTest::TearDown();
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Digits run from 0 to 15, where 10 gives A and 15 gives F. click() does nothing on a disabled
    // button, so presses after the keypad has closed add no digit.
    void press_digit(int digit, int times)
    {
        for (int i = 0; i < times; ++i)
            m_dlg.get_digit_button(digit)->click();
    }
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex(), so the helper
    // emits it itself to reach the code that answers a user's choice.
    void choose_method(const QString& method)
    {
        QComboBox* combo = m_dlg.get_method_combo();
        combo->setCurrentIndex(combo->findText(method));
        emit combo->activated(combo->currentIndex());
    }
    void type_name(const QString& name)
    {
        click(m_dlg.get_key_name_edit());
        QTest::keyClicks(m_dlg.get_key_name_edit(), name);
    }
    // The button for 0 stands for the whole keypad.
    bool keypad_open() const { return m_dlg.get_digit_button(0)->isEnabled(); }
    int key_count() const { return m_dlg.get_key_count_edit()->text().toInt(); }
    bool ok_enabled() const { return m_dlg.get_ok_button()->isEnabled(); }

    PFG_DLG_KEY_ENTRY m_dlg;
};

// The keypad closes at the last digit and the keyboard then drops digits
// without a word; Clear and backspace still work.
TEST_F(PfgKeyEntryDialog, AKeyIsCompleteAtAQuarterOfItsBitsAndTakesNoFurtherDigit)
{
    for (const unsigned bits : {128u, 256u})
    {
        // A hexadecimal digit carries 4 bits, so 128 bits take 32 digits and 256 bits take 64.
        const int digits = int(bits / 4);
        open(bits);
        EXPECT_EQ(m_dlg.get_key_label_text(), QString("Key (%1-bit hexadecimal)").arg(bits));
        EXPECT_FALSE(keypad_open()) << "no key field has been clicked yet";
        click(m_dlg.get_key_edit());
        EXPECT_TRUE(keypad_open());
        EXPECT_FALSE(m_dlg.get_clear_button()->isEnabled());
        // One digit short of the end, 31 or 63, the keypad must still be open; the next press
        // closes it.
        press_digit(7, digits - 1);
        EXPECT_TRUE(keypad_open()) << bits;
        press_digit(7, 1);
        EXPECT_EQ(key_count(), digits);
        EXPECT_FALSE(keypad_open()) << bits;
        EXPECT_TRUE(m_dlg.get_clear_button()->isEnabled());

        // Changing the method keeps the digits already entered, so the key is still full when the
        // keyboard takes over.
        choose_method("Keyboard");
        click(m_dlg.get_key_edit());
        EXPECT_FALSE(keypad_open()) << "the keyboard method never opens the keypad";
        QTest::keyClicks(m_dlg.get_key_edit(), "b");
        EXPECT_EQ(m_dlg.get_key(), QString(digits, '7')) << "a digit past the end";
        // Backspace makes room for one digit, so the same b that was just dropped is now taken: 31
        // sevens and a b for the 128-bit key.
        QTest::keyClick(m_dlg.get_key_edit(), Qt::Key_Backspace);
        QTest::keyClicks(m_dlg.get_key_edit(), "b");
        EXPECT_EQ(m_dlg.get_key(), QString(digits - 1, '7') + "b");
        EXPECT_EQ(m_dlg.get_key_edit()->text(), m_dlg.get_key()) << "the field shows what the dialog keeps";
        EXPECT_EQ(m_dlg.get_key_edit()->echoMode(), QLineEdit::Password);
        m_dlg.get_clear_button()->click();
        EXPECT_EQ(key_count(), 0);
        QTest::keyClick(m_dlg.get_key_edit(), Qt::Key_Backspace);
        EXPECT_EQ(key_count(), 0) << "backspace on an empty key";
        // The next pass expects a click on the key field to open the keypad, which the keyboard
        // method would prevent.
        choose_method("On-screen Keypad");
        m_dlg.hide();
    }
}

// Keypad letters are upper case and typed ones keep their case, so a key
// confirmed in the other case does not match and the dialog stays open.
TEST_F(PfgKeyEntryDialog, KeypadAndKeyboardDigitsMustMatchExactly)
{
    open(128);
    type_name("K1");
    click(m_dlg.get_key_edit());
    // Digit 10 enters 32 capital A's. The confirmation typed below has 32 small ones, so the
    // counts agree and only the contents differ.
    press_digit(10, 32);
    choose_method("Keyboard");
    click(m_dlg.get_confirm_edit());
    QTest::keyClicks(m_dlg.get_confirm_edit(), QString(32, 'a'));
    EXPECT_EQ(m_dlg.get_confirm(), QString(32, 'a'));
    ASSERT_TRUE(ok_enabled()) << "the contents are compared only by OK";
    EXPECT_EQ(answer_box([&] { m_dlg.get_ok_button()->click(); }), "The key and confirmation key do not match.");
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.get_key(), QString(32, 'A'));

    // Clear empties only the confirmation here. The key is not entered again, and yet the retyped
    // capital letters match it and OK accepts.
    m_dlg.get_clear_button()->click();
    QTest::keyClicks(m_dlg.get_confirm_edit(), QString(32, 'A'));
    m_dlg.get_ok_button()->click();
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_dlg.get_key_name(), "K1");
}

TEST_F(PfgKeyEntryDialog, AKeyShownInClearNeedsNoConfirmation)
{
    open(128);
    m_dlg.get_show_key_check()->click();
    EXPECT_TRUE(m_dlg.is_show_key());
    EXPECT_FALSE(m_dlg.get_confirm_edit()->isEnabled());
    EXPECT_EQ(m_dlg.get_key_edit()->echoMode(), QLineEdit::Normal);
    click(m_dlg.get_key_edit());
    press_digit(3, 32);
    EXPECT_FALSE(ok_enabled()) << "no name yet";
    type_name("Key_9a");
    EXPECT_EQ(m_dlg.get_key_name(), "Key_9a");
    EXPECT_TRUE(ok_enabled());
    vfcq_test_screenshot(&m_dlg);
    // Key and name are still complete, but no confirmation was ever typed, so this one click is
    // enough to disable OK.
    m_dlg.get_show_key_check()->click();
    EXPECT_FALSE(ok_enabled()) << "hidden again, the confirmation counts";
    EXPECT_EQ(m_dlg.get_key_edit()->echoMode(), QLineEdit::Password);
}

TEST_F(PfgKeyEntryDialog, ACharacterAFieldDoesNotTakeIsRefusedByName)
{
    // The message starts with the refused character itself. In the row for the space it therefore
    // begins with two spaces, the typed one and the one that follows it.
    const struct
    {
        bool name_field;
        const char* typed;
        const char* message;
    } cases[] = {
        {false, "G", "G is not a valid hexadecimal character. Please enter a valid hexadecimal character."},
        {false, " ", "  is not a valid hexadecimal character. Please enter a valid hexadecimal character."},
        {true, "-", "- is not a valid alphanumeric character. Please enter a valid alphanumeric character."},
    };
    for (const auto& c : cases)
    {
        open(128);
        choose_method("Keyboard");
        PFG_DLG_KEY_EDIT* field = c.name_field ? m_dlg.get_key_name_edit() : m_dlg.get_key_edit();
        click(field);
        // Both fields take a 1. Finding it unchanged afterwards shows that the refused character
        // was not inserted and that the refusal did not empty the field.
        QTest::keyClicks(field, "1");
        EXPECT_EQ(answer_box([&] { QTest::keyClicks(field, c.typed); }), c.message);
        EXPECT_EQ(field->text(), "1") << c.typed;
        m_dlg.get_clear_button()->click();
        m_dlg.set_key_name(QString());
        choose_method("On-screen Keypad");
        m_dlg.hide();
    }
}

// Clicking into the name or a count field closes the keypad and Clear;
// clicking back into the key field opens them by its count. Enter is the
// dialog's: it presses OK once OK is enabled.
TEST_F(PfgKeyEntryDialog, TheFocusedFieldDecidesTheKeypadAndEnterPressesAnEnabledOk)
{
    // With the key shown no confirmation is needed, so OK depends on key and name alone.
    open(128, true);
    click(m_dlg.get_key_edit());
    press_digit(15, 32);
    EXPECT_TRUE(m_dlg.get_clear_button()->isEnabled());
    click(m_dlg.get_key_name_edit());
    EXPECT_FALSE(m_dlg.get_clear_button()->isEnabled());
    click(m_dlg.get_key_edit());
    EXPECT_TRUE(m_dlg.get_clear_button()->isEnabled());
    m_dlg.get_clear_button()->click();
    // Only 2 of 32 digits are in, so it is the click on the count field, not a full key, that
    // closes the keypad.
    press_digit(15, 2);
    click(m_dlg.get_key_count_edit());
    EXPECT_FALSE(keypad_open());
    click(m_dlg.get_key_edit());
    EXPECT_TRUE(keypad_open());
    // Entry resumes where it stopped: 2 and 30 digits make the full 32.
    press_digit(15, 30);

    QTest::keyClick(m_dlg.get_key_edit(), Qt::Key_Return);
    EXPECT_TRUE(m_dlg.isVisible()) << "OK is disabled without a name";
    type_name("K");
    QTest::keyClick(m_dlg.get_key_name_edit(), Qt::Key_Return);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_dlg.get_key(), QString(32, 'F'));
}

TEST_F(PfgKeyEntryDialog, TheMethodCarriesOverToTheNextRunAndF1OpensItsTopic)
{
    open(256);
    choose_method("Keyboard");
    EXPECT_EQ(m_dlg.get_instruction_label()->text(), "Use the keyboard for entering the encryption key");
    m_dlg.hide();
    open(256);
    EXPECT_EQ(m_dlg.get_method_combo()->currentText(), "Keyboard");
    // Still two methods after the second common_init(): opening again must not add the entries
    // once more.
    EXPECT_EQ(m_dlg.get_method_combo()->count(), 2);
    // Topics may already have been recorded, so the test compares with the count before F1 and
    // looks only at the newest one.
    const size_t shown = hlpq_test_get_shown_topics().size();
    QTest::keyClick(m_dlg.get_key_name_edit(), Qt::Key_F1);
    const std::vector<std::string> topics = hlpq_test_get_shown_topics();
    ASSERT_EQ(topics.size(), shown + 1);
    EXPECT_EQ(topics.back(), "SOF File Properties: Bitstream Encryption - Key Entry");
    choose_method("On-screen Keypad");
    EXPECT_EQ(m_dlg.get_instruction_label()->text(), "Use the on-screen keypad for entering the encryption key");
}
} // namespace
