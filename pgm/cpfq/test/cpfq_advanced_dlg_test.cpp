// The "Advanced Options" dialog through the window's "Advanced..." button:
// the switch cycle and what a click leaves after Cancel, the pad byte and
// dummy-clock texts as typed, the ID-check gate, and the values a user
// keeps, read back from the per-user file by a new record.
#include "cpfq_frame_wnd.h"

#include "cpfq_advanced_dlg.h"
#include "cpfq_test_support.h"
#include "settings.h"
#include "zentrel_program_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace {

class CpfqAdvanced : public testing::Test
{
protected:
    void SetUp() override
    {
        // A per-user file of this test alone.
        m_folder = zentrel_test_folder("cpfq_");
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        cfg_read_user_ini_file();
        cpfq_test_install_default_devices();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "a dialog opened that no step answered";
        zui_test_reset();
        cpfq_test_clear_devices();
        if (!HasFailure())
            std::filesystem::remove_all(m_folder);
    }
    // Presses "Advanced..." and hands the dialog to the step.
    void run_dialog(std::function<void(CPFQ_ADVANCED_DLG*)> step)
    {
        bool shown = false;
        cpfq_test_answer_next([&shown, step](QWidget* widget) {
            auto* dialog = qobject_cast<CPFQ_ADVANCED_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            step(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        m_frame->m_advanced_button->click();
        EXPECT_TRUE(shown);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void ok(CPFQ_ADVANCED_DLG* dialog) { dialog->m_button_box->button(QDialogButtonBox::Ok)->click(); }
    PGMIO_CPF_ADVANCED_OPTIONS& options() { return m_frame->m_cpf_advanced_options; }

    std::filesystem::path m_folder;
    CPFQ_FRAME_WND* m_frame = nullptr;
};

TEST_F(CpfqAdvanced, SwitchesCycleAndAClickStaysWhenCancelled)
{
    run_dialog([](CPFQ_ADVANCED_DLG* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Advanced Options");
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "advanced_options").isEmpty());
        EXPECT_EQ(dialog->m_kelso_id_check->checkState(), Qt::Checked);
        EXPECT_EQ(dialog->m_condone_check->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(dialog->m_kelso_id_check->isEnabled());
        const Qt::CheckState cycle[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        for (const Qt::CheckState expected : cycle)
        {
            QTest::mouseClick(dialog->m_condone_check, Qt::LeftButton);
            EXPECT_EQ(dialog->m_condone_check->checkState(), expected);
        }
        QTest::mouseClick(dialog->m_condone_check, Qt::LeftButton);
        dialog->m_button_box->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(options().get_ignore_condone_checks_state(), 0);
    EXPECT_EQ(options().get_ignore_kelso_id_check_state(), 1);
}

TEST_F(CpfqAdvanced, TheIdCheckSettingGatesItsBox)
{
    CPFQ_TEST_SETTINGS off(std::vector<std::pair<std::string, std::string>>{{"PGM_CPF_ENABLE_CIC", "off"}});
    run_dialog([](CPFQ_ADVANCED_DLG* dialog) {
        EXPECT_TRUE(dialog->m_kelso_id_check->isVisible());
        EXPECT_FALSE(dialog->m_kelso_id_check->isEnabled());
    });
}

TEST_F(CpfqAdvanced, TypedCountsAreStoredAndDefaultPadsAreMinusOne)
{
    const struct
    {
        const char* typed;
        int stored;
    } pads[] = {{"default", -1}, {"DEFAULT", -1}, {"", -1}, {"12", 12}};
    for (const auto& pad : pads)
    {
        SCOPED_TRACE(pad.typed);
        options().set_n_post_chain_bitstream_pad_bytes(-1);
        options().set_n_post_device_bitstream_pad_bytes(7);
        run_dialog([&pad](CPFQ_ADVANCED_DLG* dialog) {
            EXPECT_EQ(dialog->m_post_chain_pad_edit->text(), "default");
            EXPECT_EQ(dialog->m_post_device_pad_edit->text(), "7");
            EXPECT_EQ(dialog->m_bitslice_combo->currentText(), "1");
            type(dialog->m_post_chain_pad_edit, pad.typed);
            type(dialog->m_plc_adjustment_edit, "-3");
            dialog->m_bitslice_combo->setCurrentIndex(0);
            ok(dialog);
        });
        EXPECT_EQ(options().get_n_post_chain_bitstream_pad_bytes(), pad.stored);
        EXPECT_EQ(options().get_n_post_device_bitstream_pad_bytes(), 7);
        EXPECT_EQ(options().get_plc_adjustment(), -3);
        EXPECT_EQ(options().get_bitslice_pre_padding(), 0);
        options().set_bitslice_pre_padding(1);
    }
}

TEST_F(CpfqAdvanced, DummyClocksShowTheirCountsOrUnchangeable)
{
    options().set_asc_asx1_dummy_clk(0xC5);
    options().set_asc_asx4_dummy_clk(0xC8);
    run_dialog([](CPFQ_ADVANCED_DLG* dialog) {
        EXPECT_EQ(dialog->m_asx1_dummy_edit->text(), "5");
        EXPECT_EQ(dialog->m_asx4_dummy_edit->text(), "8");
        type(dialog->m_asx1_dummy_edit, "15");  // the validator takes 0 to 14 only
        EXPECT_EQ(dialog->m_asx1_dummy_edit->text(), "1");
        type(dialog->m_asx1_dummy_edit, "14");
        type(dialog->m_asx4_dummy_edit, "3");
        ok(dialog);
    });
    EXPECT_EQ(options().get_asc_asx1_dummy_clk(), 0xCE);
    EXPECT_EQ(options().get_asc_asx4_dummy_clk(), 0xC3);

    options().set_asc_asx1_dummy_clk(0);
    options().set_asc_asx4_dummy_clk(0);
    run_dialog([](CPFQ_ADVANCED_DLG* dialog) {
        for (QLineEdit* edit : {dialog->m_asx1_dummy_edit, dialog->m_asx4_dummy_edit})
        {
            EXPECT_EQ(edit->text(), "Unchangeable");
            EXPECT_FALSE(edit->isEnabled());
        }
        ok(dialog);
    });
    EXPECT_EQ(options().get_asc_asx1_dummy_clk(), 0);
    EXPECT_EQ(options().get_asc_asx4_dummy_clk(), 0);
}

// Bytes whose states cannot stand together end the command with the box;
// no dialog opens and the window stays.
TEST_F(CpfqAdvanced, DummyClockStatesThatCannotStandTogetherAreInternalErrors)
{
    const struct
    {
        uint8_t asx1, asx4;
        const char* condition;
    } cases[] = {{0xC5, 0x05, "(asx4_dummy & 0xC0) == 0xC0"},
                 {0x85, 0x05, "(asx1_dummy & 0xC0) == 0 || (asx1_dummy & 0xC0) == 0x40"},
                 {0x05, 0xC5, "(asx4_dummy & 0xC0) == 0 || (asx4_dummy & 0xC0) == 0x40"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.condition);
        options().set_asc_asx1_dummy_clk(c.asx1);
        options().set_asc_asx4_dummy_clk(c.asx4);
        MSG_CAPTURE capture;
        const size_t boxes = zui_get_internal_error_boxes().size();
        zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);  // the box's OK
        m_frame->m_advanced_button->click();
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.condition});
        EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
        EXPECT_TRUE(m_frame->isVisible());
    }
}

// What OK committed is what a new record starts from once the per-user
// file is read again, as in the next process.
TEST_F(CpfqAdvanced, CommittedValuesAreWhatTheNextRecordStartsFrom)
{
    run_dialog([](CPFQ_ADVANCED_DLG* dialog) {
        QTest::mouseClick(dialog->m_kelso_id_check, Qt::LeftButton);
        type(dialog->m_plc_adjustment_edit, "4");
        type(dialog->m_post_chain_pad_edit, "9");
        type(dialog->m_post_device_pad_edit, "default");
        dialog->m_bitslice_combo->setCurrentIndex(0);
        ok(dialog);
    });
    ASSERT_TRUE(std::filesystem::exists(cfg_get_user_ini_file_path()));
    cfg_read_user_ini_file();
    const PGMIO_CPF_ADVANCED_OPTIONS next;
    EXPECT_EQ(next.get_ignore_kelso_id_check_state(), 2);
    EXPECT_EQ(next.get_ignore_condone_checks_state(), 2);
    EXPECT_EQ(next.get_plc_adjustment(), 4);
    EXPECT_EQ(next.get_n_post_chain_bitstream_pad_bytes(), 9);
    EXPECT_EQ(next.get_n_post_device_bitstream_pad_bytes(), -1);
    EXPECT_EQ(next.get_bitslice_pre_padding(), 0);
}

}  // namespace
