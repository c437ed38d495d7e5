// The NAND reserved block: its sizes for flashes of several sizes, and the
// "NAND Flash Reserved Block" dialog's start address, notes and refusals,
// driven by typing and clicking OK.
#include "cpfq_nrb_prop_dlg.h"

#include "appframe.h"

#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

TEST(CpfqNandSizes, ReservedAndGuardedSizes)
{
    const struct
    {
        unsigned size, reserved, guarded;
    } cases[] = {
        {0x40000000, 0x1480000, 0x3EB80000},
        {0x8000000, 0x2A0000, 0x7D60000},
        {0x1400000, 0x80000, 0x1380000},
        {0x2000000, 0xC0000, 0x1F40000},   // NAND_256Mb
        {0x3200000, 0x100000, 0x3100000},  // 2 % is 0x100000 already: not raised
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cpfq_calculate_nand_reserved_size(c.size), c.reserved) << std::hex << c.size;
        EXPECT_EQ(cpfq_calculate_nand_guarded_size(c.size), c.guarded) << std::hex << c.size;
    }
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { cpfq_calculate_nand_reserved_size(0); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "size != 0");
}

// Types the start into the dialog's edit and clicks OK: the O messages it
// showed, empty when it accepted.
std::vector<std::string> try_start(CPFQ_NRB_PROP_DLG& dialog, unsigned start)
{
    MSG_CAPTURE capture;
    dialog.get_start_edit()->selectAll();
    QTest::keyClicks(dialog.get_start_edit(), QString::asprintf("%X", start));
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    return capture.texts(MSG_KIND_OUTPUT);
}

TEST(CpfqNrbPropDlg, UnsetStartBecomesTheGuardedSizeWithItsNotes)
{
    for (unsigned start : {0xFFFFFFFFu, 0x9000000u})
    {
        CPFQ_NRB_PROP_DLG dialog(start, 0, 0x8000000, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "NAND Flash Reserved Block");
        EXPECT_EQ(dialog.get_start_address(), 0x7D60000u);
        EXPECT_EQ(dialog.get_start_edit()->get_hex_uint(), 0x7D60000u);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(
            "Note: You must reserve 0x002A0000 byte of memory for the selected NAND flash reserved block"));
        EXPECT_TRUE(labels.contains("Maximum byte address for the selected NAND flash reserved block is 0x07D60000"));
        EXPECT_TRUE(labels.contains("&NAND Flash Reserved Block start address (32-bit hexadecimal):"));
        dialog.show();
        EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
    }
}

TEST(CpfqNrbPropDlg, RefusesWhatTheBlockCannotTakeAndAcceptsTheRest)
{
    const unsigned size = 0x8000000;  // reserved 0x2A0000, guarded 0x7D60000
    const unsigned block = 0x7D40000;
    const struct
    {
        unsigned option;
        unsigned start;
        const char* refusal;  // null: accepted
    } cases[] = {
        {0, 0x7D60000, nullptr},
        {0, 0x7D80000, "You must reserve at least 2% of memory density for NAND flash reserved block"},
        {0, 0x7D40100, "NAND Flash Reserved Block address 7D40100 is not a valid block address."},
        {size, block, "Option bit address 8000000 is not a valid block address."},
        {block - 129, block, "Option bit address range cannot overlap with NAND flash reserved block address range."},
        {block - 130, block, nullptr},
        {block + 0x100, block, "Option bit address range cannot overlap with NAND flash reserved block address range."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        SCOPED_TRACE(c.option);
        CPFQ_NRB_PROP_DLG dialog(0xFFFFFFFF, c.option, size, nullptr);
        dialog.show();
        const std::vector<std::string> shown = try_start(dialog, c.start);
        EXPECT_EQ(dialog.get_start_address(), c.start);
        if (c.refusal)
        {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.refusal);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.get_start_edit()->get_hex_uint(), c.start);
        }
        else
        {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
        }
    }
}

TEST(CpfqNrbPropDlg, AnEmptyEditDisablesOk)
{
    CPFQ_NRB_PROP_DLG dialog(0xFFFFFFFF, 0, 0x2000000, nullptr);
    dialog.show();
    QPushButton* ok = dialog.get_button_box()->button(QDialogButtonBox::Ok);
    dialog.get_start_edit()->selectAll();
    QTest::keyClick(dialog.get_start_edit(), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.get_start_edit()->get_hex_string().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(dialog.get_start_edit(), "1F40000");
    EXPECT_TRUE(ok->isEnabled());
}

}  // namespace
