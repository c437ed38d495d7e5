// The bitstream security dialog: its form for each partial-reconfiguration
// case, the OK rules over encryption, chosen keys and acknowledgement, and
// what OK refuses, driven by clicks.
#include "cpfq_bse_dlg.h"

#include "guisettings.h"
#include "messaging.h"

#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The state is read from the real button rather than from one of the dialog's flags, so a rule
// that is worked out but never applied to the button also fails the test.
bool ok_enabled(const CPFQ_BSE_DLG& dialog)
{
    return dialog.m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
}

// The value is kept under a registry key, outside the dialog, so it outlives the test that writes
// it. Tests that depend on it set it before they build their dialog.
void set_legal_setting(int value)
{
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, value);
}

// A QVariant that was never filled converts to 0, so an absent entry would read the same as a
// stored 0. Only a 1 shows that a dialog stored the acknowledgement.
int legal_setting()
{
    QVariant value;
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, &value);
    return value.toInt();
}

TEST(CpfqBseDlg, FormOfEachPartialReconfigurationCase)
{
    // Each row pairs the value handed to the constructor with the controls that must appear. Value
    // 1 shows the enhanced and write-memory boxes and hides the key entry group, while value 8
    // shows none of the optional boxes but keeps the key entry group.
    const struct
    {
        int pr;
        bool pmsf_title, enhanced, write_memory, decompression, decryption, volatile_key, use_lock, gen_lock,
            key_entry;
        const char* decompression_text;
    } cases[] = {
        {0, false, false, false, true, true, false, false, false, true,
         "Enable decompression during Partial Reconfiguration"},
        {1, true, true, true, false, false, false, false, false, false,
         "Enable decompression during Partial Reconfiguration"},
        {2, false, false, false, true, true, false, false, false, true,
         "Enable decompression during Partial Reconfiguration (The attached SOF does not enable Partial "
         "Reconfiguration)"},
        {4, false, false, false, true, false, true, false, true, true,
         "Enable decompression during Partial Reconfiguration"},
        {5, true, true, false, false, false, true, true, false, true,
         "Enable decompression during Partial Reconfiguration"},
        {8, false, false, false, false, false, false, false, false, true,
         "Enable decompression during Partial Reconfiguration"},
    };
    for (const auto& c : cases)
    {
        CPFQ_BSE_DLG dialog(nullptr, 63, c.pr, false);
        dialog.common_init();
        // isVisible() is true only when all ancestors are shown too, so without show() every
        // expectation of a visible box would fail.
        dialog.show();
        SCOPED_TRACE(c.pr);
        EXPECT_EQ(dialog.windowTitle().startsWith("PMSF"), c.pmsf_title);
        EXPECT_EQ(dialog.m_enhanced_compression->isVisible(), c.enhanced);
        EXPECT_EQ(dialog.m_write_memory->isVisible(), c.write_memory);
        EXPECT_EQ(dialog.m_pr_decompression->isVisible(), c.decompression);
        EXPECT_EQ(dialog.m_pr_decryption->isVisible(), c.decryption);
        EXPECT_EQ(dialog.m_volatile_key->isVisible(), c.volatile_key);
        EXPECT_EQ(dialog.m_use_lock->isVisible(), c.use_lock);
        EXPECT_EQ(dialog.m_gen_lock->isVisible(), c.gen_lock);
        EXPECT_EQ(dialog.m_key_entry_group->isVisible(), c.key_entry);
        EXPECT_EQ(dialog.m_pr_decompression->text().toStdString(), c.decompression_text);
        dialog.OnCancel();
    }
    MSG_CAPTURE capture;
    // The listed values stop at 8. A 9 has no form: the constructor raises an internal error, the
    // guard returns false instead of letting it end the run, and exactly one message is left in
    // the capture.
    EXPECT_FALSE(msg_run_guarded([] { CPFQ_BSE_DLG dialog(nullptr, 63, 9, false); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "Unsupported PR file properties.");
}

TEST(CpfqBseDlg, OkNeedsKeysAndTheAcknowledgementOnlyWithEncryption)
{
    set_legal_setting(0);
    CPFQ_BSE_DLG dialog(nullptr, 63, 8, false);
    // The width is set by hand before common_init(). It matches the key added below: 32
    // hexadecimal digits of 4 bits each give 128 bits.
    dialog.m_n_key_bits = 128;
    dialog.common_init();
    dialog.show();
    EXPECT_TRUE(ok_enabled(dialog));  // encryption off

    dialog.m_encryption_group->setChecked(true);
    // setChecked() on a group box emits toggled() but not clicked(), so the click handler is run
    // by hand to bring the OK rule up to date.
    dialog.on_click_encryption();
    EXPECT_FALSE(ok_enabled(dialog));  // no key chosen
    // A check box reacts only over its indicator and label. The click goes 5 pixels in from the
    // left at half height, because the centre of a widely stretched box could miss both.
    QTest::mouseClick(dialog.m_legal_check, Qt::LeftButton, {}, QPoint(5, dialog.m_legal_check->height() / 2));
    ASSERT_TRUE(dialog.m_legal_accepted);
    EXPECT_FALSE(ok_enabled(dialog));  // acknowledged, still no key

    dialog.m_key1_list->add("fips", "2b7e151628aed2a6abf7158809cf4f3c");
    // The key was put straight into the list, so the combos are refreshed first and the selection
    // handler is run after them; only then is OK asked again.
    dialog.update_key_combos();
    dialog.on_select_key1_combo();
    EXPECT_TRUE(ok_enabled(dialog));
    dialog.OnCancel();
    EXPECT_EQ(legal_setting(), 0);  // Cancel stores nothing
}

TEST(CpfqBseDlg, OkRefusesMissingNamesAndUnconfirmedKeys)
{
    // One capture spans the three dialogs, so its messages add up. The first block can compare the
    // whole list, while the later ones look only at the last entry.
    MSG_CAPTURE capture;
    {
        // Both lock files asked for, neither named: one message, for the one to use.
        CPFQ_BSE_DLG dialog(nullptr, 63, 5, true);
        dialog.m_encrypt = true;
        dialog.common_init();
        dialog.show();
        dialog.m_use_lock->setChecked(true);
        dialog.m_gen_lock->setChecked(true);
        dialog.OnOK();
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{"Missing encryption lock file input file name"});
        EXPECT_NE(dialog.m_element, nullptr);  // still open
        dialog.OnCancel();
        EXPECT_EQ(dialog.m_element, nullptr);
    }
    {
        CPFQ_BSE_DLG dialog(nullptr, 63, 0, false);
        dialog.common_init();
        dialog.show();
        dialog.m_gen_kpf_check->setChecked(true);
        // As with the encryption group, setChecked() does not emit clicked(), so the handler is
        // called directly.
        dialog.on_click_kpf();
        dialog.OnOK();  // encryption off, the file still needs a name
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).back(), "Missing key programming file output file name");
        dialog.OnCancel();
    }
    {
        // A device-less element holds no key digits: the key is not confirmed.
        CPFQ_BSE_DLG dialog(nullptr, 63, 0, false);
        dialog.m_n_key_bits = 128;
        dialog.common_init();
        dialog.m_encryption_group->setChecked(true);
        dialog.on_click_encryption();
        dialog.OnOK();
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).back(), "The keys you entered do not match");
        // 0 is QDialog::Rejected, which is also the result before the dialog is finished, so this
        // shows that OK did not accept.
        EXPECT_EQ(dialog.result(), 0);
        dialog.OnCancel();
    }
}

TEST(CpfqBseDlg, OkWithoutEncryptionChangeFreesTheElementAndStoresTheAcknowledgement)
{
    // Starting from 0 makes the 1 read at the end the work of OK.
    set_legal_setting(0);
    CPFQ_BSE_DLG dialog(nullptr, 63, 0, false);
    dialog.common_init();
    dialog.show();
    QTest::mouseClick(dialog.m_legal_check, Qt::LeftButton, {}, QPoint(5, dialog.m_legal_check->height() / 2));
    dialog.OnOK();
    EXPECT_EQ(dialog.m_element, nullptr);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(legal_setting(), 1);
    // The acknowledgement would otherwise stay in the registry for whatever runs next.
    set_legal_setting(0);
}

}  // namespace
