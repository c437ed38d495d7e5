// An encrypted design end to end through the converter window: the
// security dialog of an FPGA that takes 256-bit keys, opened by
// "Propert&ies", a key typed on the keypad, then Generate. openssl decrypts
// the output to zentrel_cpf's plain stream, and the simulated FPGA
// configures from it once zentrel_pgm has given it the key-programming file
// the window wrote beside it. No key digit reaches a message, a debug line,
// the per-user settings or the saved setup.
#include "cpfq_frame_wnd.h"

#include "cpfq_bse_dlg.h"
#include "cpfq_window_fixture.h"
#include "guisettings.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const std::string k_key = "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0F1E2D3C4B5A6978";

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hex_of(const std::string& bytes)
{
    std::string digits;
    for (const char byte : bytes)
    {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", unsigned(uint8_t(byte)));
        digits += text;
    }
    return digits;
}

class CpfqEncryption : public CPFQ_WINDOW_TEST
{
protected:
    CpfqEncryption() : CPFQ_WINDOW_TEST("cpfq_enc_", ZENTREL_SOURCE_DIR "/sim/boards/ekp.json") {}
    void SetUp() override
    {
        ::setenv("ZENTREL_DEBUG", "1", 1);
        msg_debug_reconfigure();
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 0);
        CPFQ_WINDOW_TEST::SetUp();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
        // The device's design security decides, as a setup that answers the
        // AES query does.
        m_frame->m_aes_support_level = 1;
    }
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEBUG");
        msg_debug_reconfigure();
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 0);
        CPFQ_WINDOW_TEST::TearDown();
    }
    // A ZG7P12 design made by pgmfile as the SOF Data row of an .rbf conversion
    // (to output when one is named): the design's row, selected, or -1.
    int add_design_row(const std::string& output = std::string())
    {
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", "ZG7P12", "--seed", "3", "-o", "in.sof"});
        EXPECT_EQ(made.status, 0) << made.err;
        if (made.status != 0)
            return -1;
        cpfq_test_choose(m_frame->m_pft_combo, "Raw Binary File (.rbf)");
        if (!output.empty())
        {
            m_frame->m_filename_edit->setText(QString::fromStdString((m_dir / output).string()));
            m_frame->on_kill_focus_filename();
        }
        cpfq_test_select(m_frame, position_of("SOF Data"));
        cpfq_test_choose_file((m_dir / "in.sof").string());
        m_frame->m_add_file_button->click();
        const int file_row = position_of("in.sof");
        if (file_row >= 0)
            cpfq_test_select(m_frame, file_row);
        return file_row;
    }
    int position_of(const QString& label) const
    {
        const QStringList rows = cpfq_test_tree(m_frame);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].trimmed().startsWith(label + " |"))
                return i;
        return -1;
    }
    // The configuration line of the ekp board's ZG7P12.
    std::string configuration() const
    {
        const std::string shown = tool("simboard", {"show", "ekp"}).out;
        const size_t device = shown.find("device 2: ZG7P12");
        const size_t line = shown.find("configuration  ", device);
        return device == std::string::npos || line == std::string::npos
                   ? shown
                   : shown.substr(line, shown.find('\n', line) - line);
    }
    // A raw bitstream names no device: only its runs need --force.
    ZENTREL_PROGRAM_RUN program(const std::string& operation) const
    {
        std::vector<std::string> words = {"-c", "1", "-m", "JTAG", "-o", operation};
        if (operation.find(".rbf") != std::string::npos)
            words.push_back("--force");
        return tool("zentrel_pgm", words);
    }

    CPFQ_FRAME_WND* m_frame = nullptr;
};

// The security dialog as a user answers it: encryption on, the disclaimer
// acknowledged, a key-programming file named, the key added through the
// key-entry dialog's keypad, OK.
void answer_security_dialog(const std::string& kpf)
{
    cpfq_test_answer_next([kpf](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_BSE_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "SOF File Properties: Bitstream Encryption");
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "security").isEmpty());
        dialog->m_encryption_group->setChecked(true);
        dialog->on_click_encryption();
        QTest::mouseClick(dialog->m_legal_check, Qt::LeftButton, {}, QPoint(5, dialog->m_legal_check->height() / 2));
        dialog->m_gen_kpf_check->click();
        dialog->m_gen_kpf_edit->setText(QString::fromStdString(kpf));
        cpfq_test_answer_next([](QWidget* entry_widget) {
            auto* entry = qobject_cast<CPFQ_BSE_KE_DLG*>(entry_widget);
            ASSERT_NE(entry, nullptr);
            QTest::mouseClick(entry->m_name_edit, Qt::LeftButton);
            for (const char c : std::string("design"))
                QTest::keyClick(entry->m_name_edit, c);
            const auto keypad = [entry] {
                for (const char c : k_key)
                    entry->m_keypad[size_t(std::string("0123456789ABCDEF").find(c))]->click();
            };
            QTest::mouseClick(entry->m_key_edit, Qt::LeftButton);
            keypad();
            QTest::mouseClick(entry->m_confirm_edit, Qt::LeftButton);
            keypad();
            entry->m_button_box->button(QDialogButtonBox::Ok)->click();
        });
        dialog->m_keys[0].add->click();
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "security_keyed").isEmpty());
        ASSERT_TRUE(dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled());
        dialog->m_button_box->button(QDialogButtonBox::Ok)->click();
    });
}

TEST_F(CpfqEncryption, AKeyTypedInTheWindowEncryptsWhatTheDeviceHoldingItConfiguresFrom)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    const int file_row = add_design_row("out.rbf");
    ASSERT_GE(file_row, 0);
    ASSERT_TRUE(m_frame->m_properties_button->isEnabled());
    answer_security_dialog((m_dir / "out").string());
    m_frame->m_properties_button->click();
    const CPFQ_FRAME_WND::TREE_ITEM* item = m_frame->get_tree_item_from_index(m_frame->get_tree_index(file_row));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->encryption);
    ASSERT_NE(item->security_element, nullptr);
    EXPECT_EQ(item->security_element->get_key(PGM_AES_KEY_1), k_key);
    EXPECT_EQ(item->security_element->get_key_name(0), "design");
    EXPECT_EQ(item->security_element->key_programming_path, (m_dir / "out.ekp").string());

    m_frame->m_generate_button->click();
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty()) << testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    const std::vector<std::string> shown = capture.texts(MSG_KIND_OUTPUT);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Generated " + (m_dir / "out.rbf").string() + " successfully");
    ASSERT_TRUE(std::filesystem::exists(m_dir / "out.ekp"));

    // openssl gives back the plain stream that zentrel_cpf writes.
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "plain.rbf"}).status, 0);
    const std::string stream = read_file(m_dir / "out.rbf");
    ASSERT_GT(stream.size(), 28u);
    ASSERT_EQ(stream.substr(0, 4), "ZENC");
    std::ofstream(m_dir / "cipher.bin", std::ios::binary) << stream.substr(28);
    const ZENTREL_PROGRAM_RUN deciphered =
        zentrel_run_in(m_dir, {"/usr/bin/openssl", "enc", "-d", "-aes-256-cbc", "-K", k_key, "-iv",
                                  hex_of(stream.substr(12, 16)), "-in", "cipher.bin", "-out", "deciphered"});
    ASSERT_EQ(deciphered.status, 0) << deciphered.err;
    EXPECT_EQ(read_file(m_dir / "deciphered"), read_file(m_dir / "plain.rbf"));

    // The FPGA refuses the stream until the key-programming file gave it the key.
    EXPECT_NE(program("p;out.rbf@2").status, 0);
    EXPECT_NE(configuration().find("not decrypted with the key held"), std::string::npos) << configuration();
    const ZENTREL_PROGRAM_RUN keyed = program("p;out.ekp@2");
    ASSERT_EQ(keyed.status, 0) << keyed.out << keyed.err;
    const ZENTREL_PROGRAM_RUN configured = program("p;out.rbf@2");
    EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
    EXPECT_NE(configuration().find("user mode"), std::string::npos) << configuration();

    // The saved setup names the key; its digits are nowhere.
    cpfq_test_choose_file((m_dir / "setup.cof").string());
    m_frame->m_config_save_button->click();
    ASSERT_TRUE(std::filesystem::exists(m_dir / "setup.cof"));
    std::vector<std::string> lower_and_upper = {k_key};
    std::string lower = k_key;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    lower_and_upper.push_back(lower);
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path user_ini =
        std::filesystem::path(config_home ? config_home : "") / "zentrel" / "user.ini";
    bool debug_seen = false;
    for (const std::string& digits : lower_and_upper)
    {
        EXPECT_EQ(read_file(m_dir / "setup.cof").find(digits), std::string::npos);
        EXPECT_EQ(read_file(m_dir / "out.ekp").find(digits), std::string::npos);
        EXPECT_EQ(read_file(user_ini).find(digits), std::string::npos);
        for (const MSG_CAPTURED& message : capture.messages())
        {
            debug_seen = debug_seen || message.kind == MSG_KIND_DEBUG;
            EXPECT_EQ(message.text.find(digits), std::string::npos) << message.text;
        }
    }
    EXPECT_TRUE(debug_seen) << "the debug channel was on";
}

// The key-programming file asked for stays asked for when the dialog is
// opened again: OK without a change keeps it, and only unchecking its box
// drops it. Generate writes it, or none, accordingly.
TEST_F(CpfqEncryption, AKeyProgrammingFileAskedForStaysAskedForWhenTheDialogOpensAgain)
{
    const int file_row = add_design_row("out.rbf");
    ASSERT_GE(file_row, 0);
    answer_security_dialog((m_dir / "keys").string());
    m_frame->m_properties_button->click();
    const std::string kpf = (m_dir / "keys.ekp").string();

    const auto generate = [this](bool kpf_written) {
        MSG_CAPTURE capture;
        std::filesystem::remove(m_dir / "out.rbf");
        std::filesystem::remove(m_dir / "keys.ekp");
        m_frame->m_generate_button->click();
        const std::vector<std::string> shown = capture.texts(MSG_KIND_OUTPUT);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "Generated " + (m_dir / "out.rbf").string() + " successfully");
        EXPECT_EQ(std::filesystem::exists(m_dir / "keys.ekp"), kpf_written);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "out.ekp"));
    };
    for (const bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        cpfq_test_select(m_frame, file_row);
        cpfq_test_answer_next([kpf, keep](QWidget* widget) {
            auto* dialog = qobject_cast<CPFQ_BSE_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->m_gen_kpf_check->isChecked());
            EXPECT_EQ(dialog->m_gen_kpf_edit->text().toStdString(), kpf);
            if (!keep)
                dialog->m_gen_kpf_check->click();
            dialog->m_button_box->button(QDialogButtonBox::Ok)->click();
        });
        m_frame->m_properties_button->click();
        generate(keep);
    }
}

// With "Use same file for Key 2" key 2 comes from key 1's file: a key 2
// file opened before the box was checked is not the file the row names.
TEST_F(CpfqEncryption, TheSameFileForKey2NamesNoFileOfItsOwn)
{
    CPFQ_TEST_SETTINGS key2(std::vector<std::pair<std::string, std::string>>{{"pgmw_enable_key2", "on"}});
    std::ofstream(m_dir / "one.key") << "a\t" << k_key << "\nb\t" << k_key << "\n";
    std::ofstream(m_dir / "two.key") << "c\t" << k_key << "\n";
    const int file_row = add_design_row();
    ASSERT_GE(file_row, 0);
    const std::filesystem::path folder = m_dir;
    cpfq_test_answer_next([folder](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_BSE_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->m_encryption_group->setChecked(true);
        dialog->on_click_encryption();
        QTest::mouseClick(dialog->m_legal_check, Qt::LeftButton, {}, QPoint(5, dialog->m_legal_check->height() / 2));
        dialog->m_key_file_group->setChecked(true);
        dialog->on_click_use_key_file();
        cpfq_test_choose_file((folder / "one.key").string());
        dialog->m_keys[0].open->click();
        cpfq_test_choose_file((folder / "two.key").string());
        dialog->m_keys[1].open->click();
        dialog->m_same_file_check->click();
        dialog->m_key2_combo->setCurrentIndex(1);
        emit dialog->m_key2_combo->activated(1);
        dialog->m_show_key_check->click();
        dialog->m_button_box->button(QDialogButtonBox::Ok)->click();
    });
    m_frame->m_properties_button->click();
    const CPFQ_FRAME_WND::TREE_ITEM* item = m_frame->get_tree_item_from_index(m_frame->get_tree_index(file_row));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->security_element, nullptr);
    EXPECT_EQ(item->security_element->get_key_file_path(0), (m_dir / "one.key").string());
    EXPECT_EQ(item->security_element->get_key_name(1), "b");
    EXPECT_EQ(item->security_element->get_key_file_path(1), "") << "key 2 is read from key 1's file";
}

}  // namespace
