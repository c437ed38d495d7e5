// The hexadecimal edit driven by typed keys.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

struct HEX_CASE
{
    // Digit limit given to the edit; 0 sets none, as the 20-digit row shows.
    int digits;
    const char* typed;
    const char* shown;
    const char* digits_text;
    // Holds the low 32 bits when there are more than eight digits: the 20-digit row ends in
    // cdef0123, so it reads 0xcdef0123. No digits read as 0.
    unsigned int value;
};

const HEX_CASE HEX_CASES[] = {
    {8, "1f", "0x1f", "1f", 31},
    {8, "", "0x", "", 0},
    {4, "12345", "0x1234", "1234", 0x1234},            // digit limit
    {8, "1g2 z-3", "0x123", "123", 0x123},             // refused characters
    {8, "DeadBeef", "0xDeadBeef", "DeadBeef", 0xdeadbeef},
    {0, "0123456789abcdef0123", "0x0123456789abcdef0123", "0123456789abcdef0123", 0xcdef0123},
    {8, "0x1f", "0x1f", "1f", 31},                     // "0x" typed first
    {4, "0X12345", "0x1234", "1234", 0x1234},
    {8, "-1", "0x1", "1", 1},                          // no sign
};

// Pasted into an edit that shows "0x12" (cursor at the end, or all of it selected).
struct PASTE_CASE
{
    int digits;
    bool select_all;
    const char* pasted;
    // Text after the paste; a refused paste leaves "0x12" even when all of it was selected.
    const char* shown;
};

const PASTE_CASE PASTE_CASES[] = {
    {8, false, "34", "0x1234"},
    {8, false, "0x1F", "0x12"},           // a second prefix after digits: refused
    {8, true, "0x1F", "0x1F"},
    {8, true, " 0xdead\n", "0xdead"},
    {8, true, "beef", "0xbeef"},
    {8, true, "7", "0x7"},
    {4, true, "0x12345", "0x12"},          // too many digits: refused whole
    {8, true, "12 34", "0x12"},            // other characters: refused whole
    {8, true, "hello", "0x12"},
    {0, true, "0x0123456789abcdef0123", "0x0123456789abcdef0123"},
};

}  // namespace

TEST(VfcqHexEdit, TypedKeysKeepTheHexForm)
{
    for (const HEX_CASE& c : HEX_CASES)
    {
        VFCQ_HEX_EDIT edit(c.digits);
        edit.show();
        edit.setFocus();
        // Puts the cursor behind the "0x" with nothing selected, so the keys add digits after the
        // prefix.
        edit.end(false);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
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
    // The prefix becomes lower case and the underscore is dropped, while the leading zeros stay.
    edit.setText("0X00ab_cd");
    EXPECT_EQ(edit.text(), "0x00abcd");
    edit.setFocus();
    // With the cursor before the "0", Delete aims at the prefix itself and must change nothing.
    edit.home(false);
    QTest::keyClick(&edit, Qt::Key_Delete);
    edit.end(false);
    // Six digits are there to erase, so the last four presses run against the prefix.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "0x");
    EXPECT_EQ(edit.get_hex_uint(), 0u);
    edit.set_value(0x1234abcd);
    EXPECT_EQ(edit.text(), "0x1234abcd");
    // Text over the limit loses its tail: nine digits become 12345678. Numbers given to set_value
    // lose their high digits instead.
    edit.setText("123456789");
    EXPECT_EQ(edit.get_hex_string(), "12345678");
    EXPECT_FALSE(vfcq_test_screenshot(&edit).isEmpty());
}

TEST(VfcqHexEdit, PastedTextKeepsItsDigitsOrIsRefusedWhole)
{
    for (const PASTE_CASE& c : PASTE_CASES)
    {
        VFCQ_HEX_EDIT edit(c.digits);
        edit.show();
        edit.setText("12");
        edit.setFocus();
        // Selecting all lets the paste replace the prefix too, so "0x1F" is accepted here but
        // refused behind the digits 12.
        if (c.select_all)
            edit.selectAll();
        else
            edit.end(false);
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.pasted;
        // Erasing the prefix is still refused afterwards.
        edit.home(false);
        QTest::keyClick(&edit, Qt::Key_Delete);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.pasted;
    }
    VFCQ_HEX_EDIT edit(8);
    edit.show();
    edit.setText("0x1F");
    EXPECT_FALSE(vfcq_test_screenshot(&edit).isEmpty());
}

TEST(VfcqHexEdit, ValuesWiderThanTheLimitKeepTheirLowDigits)
{
    // A limit of 4 keeps the low 16 bits: 0x12345 becomes 0x2345, and 0x10000 becomes four zeros,
    // not one. Without a limit, zero shows a single digit.
    const struct
    {
        int digits;
        unsigned int value;
        const char* shown;
        unsigned int read;
    } cases[] = {
        {4, 0x12345, "0x2345", 0x2345},
        {2, 0xffffffff, "0xff", 0xff},
        {8, 0xffffffff, "0xffffffff", 0xffffffff},
        {0, 0, "0x0", 0},
        {4, 0x10000, "0x0000", 0},
    };
    for (const auto& c : cases)
    {
        VFCQ_HEX_EDIT edit(c.digits);
        edit.set_value(c.value);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.value;
        EXPECT_EQ(edit.get_hex_uint(), c.read) << c.value;
    }
}

TEST(VfcqHexEdit, TextSetThroughTheLineEditBaseKeepsTheHexForm)
{
    const struct
    {
        const char* set;
        const char* shown;
    } cases[] = {
        {"12", "0x12"}, {"zz", "0x"}, {"1f", "0x1f"}, {"0x123456789", "0x12345678"}, {"", "0x"},
    };
    VFCQ_HEX_EDIT edit(8);
    // QLineEdit::setText is not virtual, so a call through this pointer runs Qt's own version, and
    // the hex form has to hold even then.
    QLineEdit* base = &edit;
    for (const auto& c : cases)
    {
        // Starts each row from "0x12", so the bare "0x" after "zz" or an empty text shows that the
        // old digits went, unlike after a refused paste.
        edit.setText("12");
        base->setText(QString::fromLatin1(c.set));
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.set;
    }
}
