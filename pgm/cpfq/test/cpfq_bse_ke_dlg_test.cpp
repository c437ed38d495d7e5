// The key-entry dialog driven as a user does: clicks on its fields and
// keypad, one key press per character; the messages it shows are read from
// the message capture.
#include "cpfq_bse_ke_dlg.h"

#include "messaging.h"

#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The dialog is declared before the capture, so the capture starts once the dialog exists and ends
// before the dialog is destroyed.
class CpfqBseKeDlg : public testing::Test
{
protected:
    // The key width and the show-key choice go in before common_init(), so that the form is set up
    // with them: 256 bits, for instance, gives the label "Key (256-bit hexadecimal)".
    void open(unsigned key_bits, bool show_key = false)
    {
        m_dialog.m_n_key_bits = key_bits;
        m_dialog.set_show_key(show_key);
        m_dialog.common_init();
        m_dialog.show();
    }
    // A button's index is the value of its digit, so 'C' clicks button 12. Only upper-case digits
    // may be passed: for 'c', find() returns npos and the index would leave the array.
    void keypad(char c) { m_dialog.m_keypad[size_t(std::string("0123456789ABCDEF").find(c))]->click(); }
    void keyboard_mode()
    {
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand. Entry 1 is the keyboard and entry 0 the keypad.
        m_dialog.m_method_combo->setCurrentIndex(1);
        emit m_dialog.m_method_combo->activated(1);
    }
    void type(QWidget* field, const std::string& text)
    {
        for (const char c : text)
            QTest::keyClick(field, c);
    }
    bool ok_enabled() const { return m_dialog.m_button_box->button(QDialogButtonBox::Ok)->isEnabled(); }
    std::vector<std::string> shown() const { return m_capture.texts(MSG_KIND_OUTPUT); }

    CPFQ_BSE_KE_DLG m_dialog{nullptr};
    MSG_CAPTURE m_capture;
};

TEST_F(CpfqBseKeDlg, AFullKeyStopsTheKeypadAndTheKeyboard)
{
    open(256);
    EXPECT_EQ(m_dialog.windowTitle(), "SOF File Properties: Bitstream Encryption - Key Entry");
    EXPECT_EQ(m_dialog.m_key_label->text(), "Key (256-bit hexadecimal)");
    EXPECT_EQ(m_dialog.m_confirm_label->text(), "Confirm Key (256-bit hexadecimal)");
    // The click makes the key field the one the keypad writes to; the confirmation test uses the
    // same step to redirect the keypad.
    QTest::mouseClick(m_dialog.m_key_edit, Qt::LeftButton);
    // 64 digits of 4 bits fill the 256-bit key exactly, and i % 16 presses every button four
    // times.
    for (int i = 0; i < 64; ++i)
        keypad("0123456789ABCDEF"[i % 16]);
    EXPECT_EQ(m_dialog.m_key_count->text(), "64");
    for (const QPushButton* button : m_dialog.m_keypad)
        EXPECT_FALSE(button->isEnabled());
    // Clear stays on when the digits go off, since a user in keypad mode still needs a way to
    // empty a full key.
    EXPECT_TRUE(m_dialog.m_clear_button->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(&m_dialog, "key_entry_full").isEmpty());

    keyboard_mode();
    // Changing the method keeps the 64 digits, so this character would be the 65th. It is refused
    // with a message, and the backspace that follows still takes the count to 63.
    type(m_dialog.m_key_edit, "A");
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "Key is 256 bits (64 hexadecimal characters). You have reached this limit."});
    QTest::keyClick(m_dialog.m_key_edit, Qt::Key_Backspace);
    EXPECT_EQ(m_dialog.m_key_count->text(), "63");
    EXPECT_EQ(m_dialog.get_key().size(), 63);
}

TEST_F(CpfqBseKeDlg, TypedCharactersMustFitTheirField)
{
    open(128);
    keyboard_mode();
    QTest::mouseClick(m_dialog.m_key_edit, Qt::LeftButton);
    // Letters are kept in the case typed, so 'a' stays lower case, and the refused 'g' leaves the
    // three earlier digits in place.
    type(m_dialog.m_key_edit, "0a1g");
    EXPECT_EQ(m_dialog.get_key(), "0a1");
    QTest::mouseClick(m_dialog.m_name_edit, Qt::LeftButton);
    // Only '-' is refused. The underscore and the digit after it are still taken, which shows that
    // a refusal does not end the typing.
    type(m_dialog.m_name_edit, "lab-_1");
    EXPECT_EQ(m_dialog.get_key_name(), "lab_1");
    EXPECT_EQ(m_dialog.m_name_edit->text(), "lab_1");
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "'g' is not a valid hexadecimal character. Please enter a valid hexadecimal character.",
                           "'-' is not a valid alphanumeric character. Please enter a valid alphanumeric character."}));
}

// In keypad mode a typed character is refused with a pointer to the keypad;
// Return goes on to the dialog's OK.
TEST_F(CpfqBseKeDlg, TheKeypadModeRefusesTypingButPassesReturn)
{
    open(128, true);
    QTest::mouseClick(m_dialog.m_name_edit, Qt::LeftButton);
    // Only the key field is bound to the keypad. The name is typed here without a message, as the
    // single message expected below confirms.
    type(m_dialog.m_name_edit, "lab");
    QTest::mouseClick(m_dialog.m_key_edit, Qt::LeftButton);
    type(m_dialog.m_key_edit, "1");
    EXPECT_EQ(shown(), std::vector<std::string>{"Use the keypad to enter the encryption key"});
    EXPECT_TRUE(m_dialog.get_key().isEmpty());
    QTest::keyClick(m_dialog.m_key_edit, Qt::Key_Backspace);  // backspace on an empty key
    EXPECT_EQ(m_dialog.m_key_count->text(), "0");
    for (int i = 0; i < 32; ++i)
        keypad('C');
    // Shown keys need no confirmation.
    EXPECT_TRUE(ok_enabled());
    // The earlier refusal is cleared so that the next check speaks of Return alone.
    m_capture.clear();
    QTest::keyClick(m_dialog.m_key_edit, Qt::Key_Return);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.get_key(), QString(32, 'C'));
}

TEST_F(CpfqBseKeDlg, ALowerCaseKeyDoesNotMatchItsKeypadConfirmation)
{
    open(128);
    keyboard_mode();
    QTest::mouseClick(m_dialog.m_name_edit, Qt::LeftButton);
    type(m_dialog.m_name_edit, "k1");
    QTest::mouseClick(m_dialog.m_key_edit, Qt::LeftButton);
    // The keyboard leaves these as 32 lower-case letters, while the keypad gives upper case; the
    // mismatch at the end rests on that difference.
    type(m_dialog.m_key_edit, std::string(32, 'a'));
    EXPECT_FALSE(ok_enabled()) << "the confirmation is missing";
    m_dialog.m_method_combo->setCurrentIndex(0);
    emit m_dialog.m_method_combo->activated(0);
    // After a click into the confirmation the keypad fills it, not the key.
    QTest::mouseClick(m_dialog.m_confirm_edit, Qt::LeftButton);
    for (int i = 0; i < 32; ++i)
        keypad('A');
    EXPECT_EQ(m_dialog.m_key_count->text(), "32");
    EXPECT_EQ(m_dialog.m_confirm_count->text(), "32");
    EXPECT_EQ(m_dialog.m_key_edit->echoMode(), QLineEdit::Password);
    // OK becomes available once the name is set and both fields hold 32 digits. The two keys are
    // compared only when OK is pressed, and that comparison is case-sensitive.
    ASSERT_TRUE(ok_enabled());
    m_dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(shown(), std::vector<std::string>{"The keys you entered do not match"});
    EXPECT_TRUE(m_dialog.isVisible());

    // An emptied name keeps OK off whatever the keys.
    QTest::mouseClick(m_dialog.m_name_edit, Qt::LeftButton);
    // Two backspaces remove the two characters of "k1".
    QTest::keyClick(m_dialog.m_name_edit, Qt::Key_Backspace);
    QTest::keyClick(m_dialog.m_name_edit, Qt::Key_Backspace);
    EXPECT_FALSE(ok_enabled());
}

}  // namespace
