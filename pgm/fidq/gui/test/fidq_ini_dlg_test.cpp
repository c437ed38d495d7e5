// The INI tool over the privileged settings record: closing stores the
// fields, empty steps store 1 and 0, reopening shows the record as the
// engine left it.
#include "fidq_engine_records.h"
#include "fidq_ini_dlg.h"
#include "fidq_sim_fixture.h"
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

// The frame hands the record to the engine and loads it before each
// opening: after a counted sweep of three injections on the simulated
// board's ZT1A the dialog shows the frame and bit the engine moved on.
class FidqIniDlgRun : public FidqManagerFiip
{
protected:
    static constexpr unsigned ZT1A = 0;

    void program_sign_and_mark()
    {
        attach_for_programming(make_file("ZT1A", "zt1a.sof", "--hub 1"), ZT1A);
        ASSERT_TRUE(m_manager.start_programming(true));
        m_engine.m_manager = &m_manager;
        ASSERT_TRUE(m_engine.set_signature());
        attach_with_map(ZT1A, "ZT1A", {{0, 0x12, 0x345, 0x1}}, "--hub 1");
        for (PGM_CHAIN_ELEMENT* element : m_manager.m_device_chain)
            element->set_operation_mask(0);
        m_manager.m_device_chain[ZT1A]->set_operation_mask(0x200);
    }
    uint32_t inject(uint32_t iteration)
    {
        m_engine.set_engine_operation(false, 0xFFFFFFFF);
        m_engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT);
        m_engine.m_iteration = iteration;
        return m_engine.run();
    }

    FIDQ_ENGINE m_engine;
};

TEST_F(FidqIniDlgRun, ReopeningShowsTheFrameAndBitTheEngineAdvanced)
{
    program_sign_and_mark();
    FIDQ_SECURITY security;
    m_engine.m_security = &security;
    FIDQ_INI_DLG dialog(&security);
    INI_FIELDS fields(dialog);
    dialog.show();
    fields.group->setChecked(true);
    fields.frame->setText("10");
    fields.bit->setText("5");
    fields.frame_steps->setText("2");
    fields.bit_steps->setText("1");
    dialog.close();

    m_manager.m_debug_mode = true;
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_EQ(inject(3), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    std::vector<std::string> at;
    for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        if (line.text.find("Inject fault at Frame") != std::string::npos)
            at.push_back(line.text);
    EXPECT_EQ(at, (std::vector<std::string>{"Device 1 - Inject fault at Frame 0x0010 (non-HLC4) - single bit 0x0005",
                                             "Device 1 - Inject fault at Frame 0x0012 (non-HLC4) - single bit 0x0006",
                                             "Device 1 - Inject fault at Frame 0x0014 (non-HLC4) - single bit 0x0007"}));
    EXPECT_NE(board_state("ZT1A").find("differences (frame:bit) 3"), std::string::npos) << "the upsets reached the board";
    dialog.read_value_from_security();
    EXPECT_EQ(fields.frame->get_hex_uint(), 0x16u);
    EXPECT_EQ(fields.bit->get_hex_uint(), 0x8u);

    // A second run goes on from there; unchecking the group then keeps the
    // advanced values stored as they stand.
    EXPECT_EQ(inject(1), 0u);
    dialog.read_value_from_security();
    EXPECT_EQ(fields.frame->get_hex_uint(), 0x18u);
    EXPECT_EQ(fields.bit->get_hex_uint(), 0x9u);
    dialog.show();
    fields.group->setChecked(false);
    dialog.close();
    EXPECT_FALSE(security.overwrite);
    EXPECT_EQ(security.frame_start, 0x18u);
    EXPECT_EQ(security.bit_start, 0x9u);
    m_engine.m_security = nullptr;
}

}  // namespace
