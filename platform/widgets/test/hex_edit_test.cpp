// The hexadecimal edit driven by typed keys.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct HEX_CASE
{
    int digits;
    const char* typed;
    const char* shown;
    const char* digits_text;
    unsigned int value;
};

const HEX_CASE HEX_CASES[] = {
    {8, "1f", "0x1f", "1f", 31},
    {8, "", "0x", "", 0},
    {4, "12345", "0x1234", "1234", 0x1234},            // digit limit
    {8, "1g2 z-3", "0x123", "123", 0x123},             // refused characters
    {8, "DeadBeef", "0xDeadBeef", "DeadBeef", 0xdeadbeef},
    {0, "0123456789abcdef0123", "0x0123456789abcdef0123", "0123456789abcdef0123", 0xcdef0123},
};

}  // namespace

TEST(VfcqHexEdit, TypedKeysKeepTheHexForm)
{
    for (const HEX_CASE& c : HEX_CASES)
    {
        VFCQ_HEX_EDIT edit(c.digits);
        edit.show();
        edit.setFocus();
        edit.end(false);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(edit.get_hex_string(), QString::fromLatin1(c.digits_text)) << c.typed;
        EXPECT_EQ(edit.get_hex_uint(), c.value) << c.typed;
        if (c.digits == 0)
        {
            EXPECT_FALSE(vfcq_test_screenshot(&edit).isEmpty());
        }
    }
}

TEST(VfcqHexEdit, PrefixCannotBeErasedAndSetTextNormalises)
{
    VFCQ_HEX_EDIT edit(8);
    edit.show();
    edit.setText("0X00ab_cd");
    EXPECT_EQ(edit.text(), "0x00abcd");
    edit.setFocus();
    edit.home(false);
    QTest::keyClick(&edit, Qt::Key_Delete);
    edit.end(false);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "0x");
    EXPECT_EQ(edit.get_hex_uint(), 0u);
    edit.set_value(0x1234abcd);
    EXPECT_EQ(edit.text(), "0x1234abcd");
    edit.setText("123456789");
    EXPECT_EQ(edit.get_hex_string(), "12345678");
    EXPECT_FALSE(vfcq_test_screenshot(&edit).isEmpty());
}
