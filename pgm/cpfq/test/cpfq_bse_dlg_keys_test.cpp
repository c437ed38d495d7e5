// The security dialog's keys and files as a user handles them: keys typed
// on the key-entry dialog's keypad, edited and deleted, key files saved and
// opened through the file dialog, the same file for key 2, and the
// key-programming file to use, made by zentrel_cpf and pgmfile for a design
// of an FPGA that takes 256-bit keys. What counts is what reaches the
// working element, the files written and the messages shown.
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// FIPS-197's and SP 800-38A's AES-256 keys, in mixed case as a key file may
// hold them.
const std::string k_fips = "000102030405060708090a0b0c0D0E0F101112131415161718191A1B1C1D1E1F";
const std::string k_sp = "603DEB1015CA71BE2B73AEF0857D77811f352c073b6108d72d9810a30914dff4";
const std::string k_typed = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CpfqBseDlgKeys : public CPFQ_WINDOW_TEST
{
protected:
    CpfqBseDlgKeys() : CPFQ_WINDOW_TEST("cpfq_bse_") {}
    void SetUp() override
    {
        CPFQ_WINDOW_TEST::SetUp();
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 1);
        m_sof = tool_file("pgmfile", {"make", "--device", "ZG7P12", "--seed", "3", "-o", "in.sof"}, "in.sof");
    }
    void TearDown() override
    {
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 0);
        CPFQ_WINDOW_TEST::TearDown();
    }
    std::string tool_file(const std::string& name, const std::vector<std::string>& arguments, const std::string& file)
    {
        const ZENTREL_PROGRAM_RUN run = tool(name, arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return (m_dir / file).string();
    }
    // The dialog of the design with encryption switched on, as the window
    // fills it for a device of 256-bit keys.
    CPFQ_BSE_DLG& open(bool use_key2 = false, int pr = 8)
    {
        m_dialog = std::make_unique<CPFQ_BSE_DLG>(nullptr, 63, pr, false);
        m_dialog->m_n_key_bits = 256;
        m_dialog->m_use_key2 = use_key2;
        m_dialog->m_sof_file = FIO_PATH(m_sof);
        m_dialog->m_key1_list = std::make_unique<CPFQ_KEY_LIST>(256, PGM_AES_KEY_1);
        m_dialog->m_key2_list = std::make_unique<CPFQ_KEY_LIST>(256, PGM_AES_KEY_2);
        m_dialog->common_init();
        m_dialog->show();
        m_dialog->m_encryption_group->setChecked(true);
        m_dialog->on_click_encryption();
        return *m_dialog;
    }
    // The next key-entry dialog gets the name typed and the key and its
    // confirmation on the keypad, then OK.
    static void answer_key_entry(const std::string& name, const std::string& key)
    {
        cpfq_test_answer_next([name, key](QWidget* widget) {
            auto* entry = qobject_cast<CPFQ_BSE_KE_DLG*>(widget);
            ASSERT_NE(entry, nullptr);
            const auto keypad = [entry](const std::string& digits) {
                for (const char c : digits)
                    entry->m_keypad[size_t(std::string("0123456789ABCDEF").find(c))]->click();
            };
            QTest::mouseClick(entry->m_name_edit, Qt::LeftButton);
            for (int i = entry->get_key_name().size(); i > 0; --i)
                QTest::keyClick(entry->m_name_edit, Qt::Key_Backspace);
            for (const char c : name)
                QTest::keyClick(entry->m_name_edit, c);
            QTest::mouseClick(entry->m_key_edit, Qt::LeftButton);
            entry->on_click_clear();
            keypad(key);
            if (!entry->is_show_key())
            {
                QTest::mouseClick(entry->m_confirm_edit, Qt::LeftButton);
                entry->on_click_clear();
                keypad(key);
            }
            EXPECT_FALSE(vfcq_test_screenshot(entry, "key_entry").isEmpty());
            entry->m_button_box->button(QDialogButtonBox::Ok)->click();
        });
    }
    QStringList rows(int key) const { return cpfq_test_items(m_dialog->m_keys[size_t(key)].combo); }
    std::string key_in(PGM_AES_KEY_TYPE slot) const { return m_dialog->m_element->get_key(slot); }
    bool ok_enabled() const { return m_dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled(); }

    std::string m_sof;
    std::unique_ptr<CPFQ_BSE_DLG> m_dialog;
    MSG_CAPTURE m_capture;
};

TEST_F(CpfqBseDlgKeys, TypedEditedAndDeletedKeysReachTheElement)
{
    CPFQ_BSE_DLG& dialog = open();
    ASSERT_EQ(dialog.m_element->get_key_length(), 256u);
    EXPECT_FALSE(ok_enabled()) << "no key chosen";
    answer_key_entry("typed", k_typed);
    dialog.m_keys[0].add->click();
    EXPECT_EQ(rows(0), QStringList{"typed"});
    EXPECT_EQ(key_in(PGM_AES_KEY_1), k_typed);
    EXPECT_EQ(key_in(PGM_AES_KEY_1_IV), k_typed);
    EXPECT_TRUE(dialog.m_element->check_confirm_key(PGM_AES_KEY_1));
    EXPECT_TRUE(ok_enabled());

    dialog.add_to_key1_list("fips", k_fips);
    dialog.add_to_key1_list("sp", k_sp);
    dialog.m_key1_combo->setCurrentIndex(2);
    dialog.m_show_key_check->click();
    EXPECT_EQ(rows(0), (QStringList{QString::fromStdString("typed - (" + k_typed + ")"),
                                    QString::fromStdString("fips - (" + k_fips + ")"),
                                    QString::fromStdString("sp - (" + k_sp + ")")}));
    EXPECT_EQ(dialog.m_key1_combo->currentIndex(), 2) << "the row stays";
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "keys_shown").isEmpty());

    // Editing the third entry keeps it current and writes its new key.
    const std::string edited(64, 'E');
    answer_key_entry("sp2", edited);
    dialog.m_keys[0].edit->click();
    EXPECT_EQ(dialog.m_key1_combo->currentIndex(), 2);
    EXPECT_EQ(dialog.m_key1_combo->currentText().toStdString(), "sp2 - (" + edited + ")");
    EXPECT_EQ(key_in(PGM_AES_KEY_1), edited);
    EXPECT_EQ(key_in(PGM_AES_KEY_1_IV), edited);

    dialog.m_keys[0].del->click();
    EXPECT_EQ(rows(0).size(), 2);
    EXPECT_EQ(dialog.m_key1_combo->currentIndex(), -1);
    EXPECT_FALSE(dialog.m_keys[0].del->isEnabled());
    EXPECT_FALSE(ok_enabled());

    // Encryption off then on leaves the slots empty until a row is chosen.
    dialog.m_key1_combo->setCurrentIndex(0);
    emit dialog.m_key1_combo->activated(0);
    dialog.m_encryption_group->setChecked(false);
    dialog.on_click_encryption();
    dialog.m_encryption_group->setChecked(true);
    dialog.on_click_encryption();
    EXPECT_EQ(key_in(PGM_AES_KEY_1), "");
    EXPECT_EQ(key_in(PGM_AES_KEY_1_IV), "");
    EXPECT_EQ(rows(0).size(), 2) << "the list stays";
    dialog.OnCancel();
}

// What OK hands over is what the selectors show, whatever left a current
// row unwritten: encryption switched off and on, or the other selector
// rebuilt by an added key.
TEST_F(CpfqBseDlgKeys, OkTakesTheKeysTheSelectorsShow)
{
    const struct
    {
        const char* name;
        bool use_key2;
        std::function<void(CPFQ_BSE_DLG&)> steps;
    } cases[] = {
        {"encryption off and on, keys shown", false,
         [](CPFQ_BSE_DLG& dialog) {
             dialog.add_to_key1_list("fips", k_fips);
             dialog.m_show_key_check->click();
             dialog.m_encryption_group->setChecked(false);
             dialog.on_click_encryption();
             dialog.m_encryption_group->setChecked(true);
             dialog.on_click_encryption();
         }},
        {"a key 2 added after key 1's second row was chosen", true,
         [](CPFQ_BSE_DLG& dialog) {
             dialog.add_to_key1_list("fips", k_fips);
             dialog.add_to_key1_list("sp", k_sp);
             dialog.m_key1_combo->setCurrentIndex(1);
             emit dialog.m_key1_combo->activated(1);
             answer_key_entry("typed", k_typed);
             dialog.m_keys[1].add->click();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPFQ_BSE_DLG& dialog = open(c.use_key2);
        c.steps(dialog);
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(m_capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{});
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        for (const PGM_AES_KEY_TYPE slot : {PGM_AES_KEY_1, PGM_AES_KEY_1_IV, PGM_AES_KEY_2, PGM_AES_KEY_2_IV})
        {
            if (!c.use_key2 && (slot == PGM_AES_KEY_2 || slot == PGM_AES_KEY_2_IV))
                continue;
            SCOPED_TRACE(int(slot));
            EXPECT_FALSE(dialog.get_key_text(slot).empty());
            EXPECT_EQ(key_in(slot), dialog.get_key_text(slot));
        }
        delete dialog.m_element;
        dialog.m_element = nullptr;
    }
}

TEST_F(CpfqBseDlgKeys, TheSameFileForKey2ShowsKeyList1)
{
    CPFQ_BSE_DLG& dialog = open(true);
    dialog.m_key_file_group->setChecked(true);
    dialog.on_click_use_key_file();
    dialog.add_to_key1_list("fips", k_fips);
    dialog.add_to_key1_list("sp", k_sp);
    dialog.add_to_key2_list("own", k_typed);
    EXPECT_TRUE(dialog.m_keys[1].add->isEnabled());
    EXPECT_TRUE(dialog.m_keys[1].open->isEnabled());

    dialog.m_same_file_check->click();
    EXPECT_EQ(rows(1), (QStringList{"fips", "sp"}));
    EXPECT_EQ(key_in(PGM_AES_KEY_2), k_fips);
    EXPECT_EQ(key_in(PGM_AES_KEY_2_IV), k_fips);
    for (const QWidget* widget : {static_cast<QWidget*>(dialog.m_keys[1].add), static_cast<QWidget*>(dialog.m_keys[1].edit),
                                  static_cast<QWidget*>(dialog.m_keys[1].del), static_cast<QWidget*>(dialog.m_keys[1].file_label),
                                  static_cast<QWidget*>(dialog.m_keys[1].file_edit), static_cast<QWidget*>(dialog.m_keys[1].open),
                                  static_cast<QWidget*>(dialog.m_keys[1].save)})
        EXPECT_FALSE(widget->isEnabled()) << widget->metaObject()->className();
    EXPECT_TRUE(dialog.m_keys[1].combo->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "same_file").isEmpty());

    // Key list 1's changes reach selector 2.
    dialog.add_to_key1_list("third", k_typed);
    EXPECT_EQ(rows(1), (QStringList{"fips", "sp", "third"}));
    dialog.m_key1_combo->setCurrentIndex(0);
    dialog.m_keys[0].del->click();
    EXPECT_EQ(rows(1), (QStringList{"sp", "third"}));
    dialog.m_key2_combo->setCurrentIndex(1);
    emit dialog.m_key2_combo->activated(1);
    EXPECT_EQ(key_in(PGM_AES_KEY_2), k_typed);
    EXPECT_EQ(dialog.get_key_name(1), "third");
    dialog.OnCancel();
}

TEST_F(CpfqBseDlgKeys, KeyFilesAreSavedForTheOwnerAndOpenedBack)
{
    CPFQ_BSE_DLG& dialog = open();
    dialog.m_key_file_group->setChecked(true);
    dialog.on_click_use_key_file();
    dialog.add_to_key1_list("fips", k_fips);
    dialog.add_to_key1_list("sp", k_sp);

    const std::filesystem::path saved = m_dir / "design.key";
    cpfq_test_choose_file((m_dir / "design").string(), [](QFileDialog* file_dialog) {
        EXPECT_EQ(file_dialog->windowTitle(), "Save Key File");
        EXPECT_EQ(file_dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(file_dialog->labelText(QFileDialog::LookIn), "Save in:");
        EXPECT_EQ(file_dialog->nameFilters(), (QStringList{"Key Files (*.key)", "All Files (*)"}));
    });
    dialog.m_keys[0].save->click();
    EXPECT_EQ(read_file(saved), "fips\t" + k_fips + "\nsp\t" + k_sp + "\n");
    struct stat info{};
    ASSERT_EQ(::stat(saved.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(dialog.m_key1_file.fullpath(), saved.string());
    EXPECT_EQ(dialog.m_keys[0].file_edit->text().toStdString(), saved.string());

    // A cancelled Open keeps the list; a chosen file replaces it.
    dialog.add_to_key1_list("typed", k_typed);
    cpfq_test_answer_next([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    dialog.m_keys[0].open->click();
    EXPECT_EQ(rows(0), (QStringList{"fips", "sp", "typed"}));
    cpfq_test_choose_file(saved.string(), [](QFileDialog* file_dialog) {
        EXPECT_EQ(file_dialog->windowTitle(), "Open Key File");
        EXPECT_EQ(file_dialog->labelText(QFileDialog::FileType), "Files of type:");
    });
    dialog.m_keys[0].open->click();
    EXPECT_EQ(rows(0), (QStringList{"fips", "sp"}));
    EXPECT_EQ(key_in(PGM_AES_KEY_1), k_fips);

    // An existing key file of another ending is read as chosen.
    std::ofstream(m_dir / "keys.txt") << "# design keys\n\n  other\t" << k_sp << "\n";
    cpfq_test_choose_file((m_dir / "keys.txt").string());
    dialog.m_keys[0].open->click();
    EXPECT_EQ(rows(0), QStringList{"other"});
    EXPECT_EQ(dialog.m_key1_file.fullpath(), (m_dir / "keys.txt").string());
    EXPECT_EQ(key_in(PGM_AES_KEY_1), k_sp);
    EXPECT_TRUE(m_capture.texts(MSG_KIND_OUTPUT).empty());
    dialog.OnCancel();
}

// The key-programming file to use (the PMSF form): zentrel_cpf's .ekp of
// the design's device gives the key for both slots and the vectors, and OK
// takes it; another die type, a file without vectors (pgmfile writes none),
// one whose key field is shorter than a wrapped key of the device or one
// that does not read is refused, die type first, its name kept in the field.
TEST_F(CpfqBseDlgKeys, AnInputKeyProgrammingFileGivesTheKeyOnlyForItsDieType)
{
    std::ofstream(m_dir / "k.txt") << "key1 " << k_sp << "\nkey2 " << k_fips << "\n";
    std::ofstream(m_dir / "opt.txt") << "create_ekp_file=ON\n";
    const std::string other_sof =
        tool_file("pgmfile", {"make", "--device", "ZN1F40", "--seed", "3", "-o", "other.sof"}, "other.sof");
    const std::string same = tool_file("zentrel_cpf", {"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "in.sof", "same.rbf"},
                                       "same.ekp");
    const std::string other = tool_file(
        "zentrel_cpf", {"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "other.sof", "other.rbf"}, "other.ekp");
    const std::string no_iv = tool_file("pgmfile", {"make", "--kind", "ekp", "--device", "ZG7P12", "--seed", "1", "-o",
                                                    "no_iv.ekp"},
                                        "no_iv.ekp");
    const std::string other_no_iv = tool_file(
        "pgmfile", {"make", "--kind", "ekp", "--device", "ZN1F40", "--seed", "1", "-o", "other_no_iv.ekp"},
        "other_no_iv.ekp");
    std::ofstream(m_dir / "junk.ekp") << "not a key-programming file";
    const std::string junk = (m_dir / "junk.ekp").string();
    (void)other_sof;
    // zentrel_cpf's file with its key field cut to one byte, vectors kept.
    PGMIO_BITFIELD image;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(same, image));
    const uint8_t byte = 0x5A;
    image.set_key_data(PGM_BIT_ARRAY(&byte, 8));
    const std::string short_key = (m_dir / "short_key.ekp").string();
    ASSERT_TRUE(PGMIO_CONTAINER::write_file(short_key, image));

    const std::string die = "Failed to use the selected key programming file. Found device database mismatch between "
                            "key programming file and the target device";
    const std::string missing = "Failed to use the selected key programming file. Missing key information to generate "
                                "encrypted bitstream for Partial Reconfiguration design";
    const struct
    {
        std::string file;
        std::vector<std::string> shown;
    } cases[] = {
        {same, {}},
        {other, {die}},
        {no_iv, {missing}},
        {other_no_iv, {die, missing}},
        {junk, {missing}},
        {short_key, {missing}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        CPFQ_BSE_DLG& dialog = open(false, 1);
        ASSERT_TRUE(dialog.m_use_kpf_browse->isVisible());
        m_capture.clear();
        cpfq_test_choose_file(c.file, [](QFileDialog* file_dialog) {
            EXPECT_EQ(file_dialog->windowTitle(), "Open EKP File");
            EXPECT_EQ(file_dialog->nameFilters().size(), 1);
        });
        dialog.m_use_kpf_browse->click();
        EXPECT_EQ(m_capture.texts(MSG_KIND_OUTPUT), c.shown);
        EXPECT_EQ(dialog.m_use_kpf_edit->text().toStdString(), c.file) << "the field keeps the name";
        const bool taken = c.shown.empty();
        EXPECT_EQ(dialog.m_kpf_input_file.fullpath(), taken ? c.file : std::string());
        EXPECT_EQ(dialog.m_element->get_key_for_pr(PGM_AES_KEY_1) != nullptr, taken);
        EXPECT_EQ(dialog.m_element->get_key_for_pr(PGM_AES_KEY_1_IV) != nullptr, taken);
        EXPECT_EQ(dialog.m_element->get_iv().size(), taken ? 16u : 0u);
        EXPECT_EQ(ok_enabled(), taken) << "a refused file is no key";
        if (!taken)
        {
            EXPECT_EQ(dialog.focusWidget(), dialog.m_use_kpf_browse);
            dialog.OnCancel();
            continue;
        }
        // The file's key needs no confirmation: OK takes it.
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(m_capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        delete dialog.m_element;
        dialog.m_element = nullptr;
    }
    const std::vector<uint8_t>* key = nullptr;
    {
        CPFQ_BSE_DLG& dialog = open(false, 1);
        dialog.read_input_ekp_file(FIO_PATH(same));
        key = dialog.m_element->get_key_for_pr(PGM_AES_KEY_1);
        ASSERT_NE(key, nullptr);
        std::string digits;
        for (const uint8_t byte : *key)
        {
            char text[3];
            std::snprintf(text, sizeof text, "%02x", unsigned(byte));
            digits += text;
        }
        std::string lower = k_sp;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        EXPECT_EQ(digits, lower);
        dialog.OnCancel();
    }
}

TEST_F(CpfqBseDlgKeys, LockAndKeyProgrammingFilesToGenerateAreChosenInTheirDialogs)
{
    CPFQ_BSE_DLG& dialog = open(false, 4);
    ASSERT_TRUE(dialog.m_gen_lock_browse->isVisible());
    dialog.m_gen_lock->click();
    ASSERT_TRUE(dialog.m_gen_lock_browse->isEnabled());
    std::ofstream(m_dir / "lock.zlk") << "lock";
    cpfq_test_choose_file((m_dir / "lock.zlk").string(), [](QFileDialog* file_dialog) {
        EXPECT_EQ(file_dialog->windowTitle(), "Open ZLK File");
        EXPECT_EQ(file_dialog->nameFilters(), QStringList{"Encryption Lock Files (*.zlk)"});
    });
    dialog.m_gen_lock_browse->click();
    EXPECT_EQ(dialog.m_gen_lock_edit->text().toStdString(), (m_dir / "lock.zlk").string());

    // A new key-programming file gets its ending.
    dialog.m_gen_kpf_check->click();
    ASSERT_TRUE(dialog.m_gen_kpf_browse->isEnabled());
    cpfq_test_choose_file((m_dir / "keys").string(), [](QFileDialog* file_dialog) {
        EXPECT_EQ(file_dialog->windowTitle(), "Select File");
    });
    dialog.m_gen_kpf_browse->click();
    const std::string kpf = (m_dir / "keys.ekp").string();
    EXPECT_EQ(dialog.m_gen_kpf_edit->text().toStdString(), kpf);
    EXPECT_EQ(dialog.m_kpf_output_file.fullpath(), kpf);
    EXPECT_TRUE(dialog.m_gen_kpf_check->isChecked());
    EXPECT_TRUE(dialog.m_gen_kpf);
    cpfq_test_answer_next([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    dialog.m_gen_kpf_browse->click();
    EXPECT_EQ(dialog.m_gen_kpf_edit->text().toStdString(), kpf) << "a cancelled choice changes nothing";
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "lock_and_kpf").isEmpty());

    // OK gives both files their endings on the element.
    dialog.add_to_key1_list("sp", k_sp);
    dialog.m_gen_lock_edit->setText((m_dir / "out").c_str());
    dialog.OnOK();
    EXPECT_TRUE(m_capture.texts(MSG_KIND_OUTPUT).empty());
    ASSERT_NE(dialog.m_element, nullptr);
    EXPECT_EQ(dialog.m_element->zlk_output_path, (m_dir / "out.zlk").string());
    EXPECT_TRUE(dialog.m_element->key_programming_requested);
    EXPECT_EQ(dialog.m_element->key_programming_path, kpf);
    delete dialog.m_element;
    dialog.m_element = nullptr;
}

}  // namespace
