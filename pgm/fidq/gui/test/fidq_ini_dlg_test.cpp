// The INI tool over the privileged settings record: closing stores the
// fields, empty steps store 1 and 0, reopening shows the record as the
// engine left it.
#include "fidq_engine_records.h"
#include "fidq_ini_dlg.h"
#include "vfcq_gui_test.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct INI_FIELDS
{
    explicit INI_FIELDS(FIDQ_INI_DLG& dialog)
        : group(dialog.findChild<QGroupBox*>()),
          frame(dialog.findChild<VFCQ_HEX_EDIT*>("frame")),
          bit(dialog.findChild<VFCQ_HEX_EDIT*>("bit")),
          frame_steps(dialog.findChild<QLineEdit*>("frame_steps")),
          bit_steps(dialog.findChild<QLineEdit*>("bit_steps")),
          emr(dialog.findChild<QCheckBox*>())
    {
    }
    QGroupBox* group;
    VFCQ_HEX_EDIT* frame;
    VFCQ_HEX_EDIT* bit;
    QLineEdit* frame_steps;
    QLineEdit* bit_steps;
    QCheckBox* emr;
};

TEST(FidqIniDlg, ClosingStoresTheRecord)
{
    FIDQ_SECURITY security;
    FIDQ_INI_DLG dialog(&security);
    INI_FIELDS fields(dialog);
    ASSERT_NE(fields.group, nullptr);
    ASSERT_NE(fields.emr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "INI Tool");
    EXPECT_FALSE(fields.group->isChecked());
    EXPECT_EQ(fields.frame_steps->text(), "1");
    EXPECT_EQ(fields.bit_steps->text(), "0");
    dialog.show();
    fields.group->setChecked(true);
    fields.frame->clear();
    QTest::keyClicks(fields.frame, "1a2B");
    fields.bit->clear();
    QTest::keyClicks(fields.bit, "0x7f");
    fields.frame_steps->clear();
    QTest::keyClicks(fields.frame_steps, "12");
    fields.bit_steps->clear();
    QTest::keyClicks(fields.bit_steps, "3");
    fields.emr->setChecked(true);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
    EXPECT_EQ(security.frame_start, 0u) << "stored at the close only";
    dialog.close();
    EXPECT_TRUE(security.overwrite);
    EXPECT_EQ(security.frame_start, 0x1A2Bu);
    EXPECT_EQ(security.bit_start, 0x7Fu);
    EXPECT_EQ(security.frame_step, 12u);
    EXPECT_EQ(security.bit_step, 3u);
    EXPECT_TRUE(security.auto_read_emr);
}

TEST(FidqIniDlg, EmptyOrRefusedStepsStoreTheirBounds)
{
    const struct
    {
        const char* frame_steps;
        const char* bit_steps;
        uint32_t frame_step;
        uint32_t bit_step;
    } rows[] = {{"", "", 1, 0}, {"0", "0", 1, 0}, {"999", "200", 128, 128}, {"128", "128", 128, 128}};
    for (const auto& row : rows)
    {
        FIDQ_SECURITY security;
        security.bit_step = 9;
        FIDQ_INI_DLG dialog(&security);
        INI_FIELDS fields(dialog);
        dialog.show();
        // As the validators let it stand (intermediate text such as "200").
        fields.frame_steps->setText(row.frame_steps);
        fields.bit_steps->setText(row.bit_steps);
        dialog.close();
        EXPECT_EQ(security.frame_step, row.frame_step) << row.frame_steps;
        EXPECT_EQ(security.bit_step, row.bit_step) << row.bit_steps;
    }
}

// The engine moves the record's frame and bit on after its injections; the
// frame loads the record before each opening.
TEST(FidqIniDlg, ReopeningShowsTheRecordAsItStands)
{
    FIDQ_SECURITY security;
    security.overwrite = true;
    security.frame_start = 0x10;
    security.bit_start = 0x5;
    FIDQ_INI_DLG dialog(&security);
    dialog.show();
    dialog.close();
    security.frame_start += 3 * 2;
    security.bit_start += 3 * 1;
    dialog.read_value_from_security();
    INI_FIELDS fields(dialog);
    EXPECT_EQ(fields.frame->get_hex_uint(), 0x16u);
    EXPECT_EQ(fields.bit->get_hex_uint(), 0x8u);
    // Unchecking the group keeps the values stored as they stand.
    dialog.show();
    fields.group->setChecked(false);
    dialog.close();
    EXPECT_FALSE(security.overwrite);
    EXPECT_EQ(security.frame_start, 0x16u);
    EXPECT_EQ(security.bit_start, 0x8u);
}

}  // namespace
