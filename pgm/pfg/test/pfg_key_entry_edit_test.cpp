// The key list of the key row: keys loaded from key files written here,
// keys added through the key entry dialog as a user would, Show and
// Delete, and the key row of the input file properties dialog.
#include "pfg_gui_test_support.h"

#include "pfg_dlg_sof_properties.h"
#include "pfg_file_edit.h"
#include "pfg_key_entry_edit.h"

#include "appframe.h"
#include "pgm_device.h"
#include "vfcq_gui_test.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// 32 hexadecimal digits make the 128 bits the list is built for. The mixed case shows whether
// digits are kept as written.
const QString KEY_A = "0123456789abcdef0123456789ABCDEF";
// Differs from the digits on the second K2 line of the file below, so a check can tell which of
// the two lines was taken.
const QString KEY_B = QString(32, '1');

// Two keys out of order, a comment, a blank line, a third word and a second
// line for one name, whose first line counts.
const std::string GOOD_FILE = "# design keys\n"
                              "\n"
                              "K2\t" + KEY_B.toStdString() + " spare words\n"
                              "K1 " + KEY_A.toStdString() + "\n"
                              "K2 " + std::string(32, '2') + "\n";

// Each test gets its own empty list and its own record of what the list announced, as both are
// members of the fixture.
class PfgKeyList : public PfgGuiTest
{
protected:
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the list reads it.
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name) << text;
    }
    // The texts as the user sees them, so they include the digits while Show is on.
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < m_list.get_key_combo()->count(); ++i)
            texts << m_list.get_key_combo()->itemText(i);
        return texts;
    }
    QString last_announced() const { return m_announced.isEmpty() ? "<none>" : m_announced.last().at(0).toString(); }
    // Add, with the key typed on the keypad twice and the name on the
    // keyboard, then OK; the dialog is returned for a look.
    void add_through_dialog(const QString& name, int digit)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // Planted before the click on Add at the end, which does not return until the dialog is
        // closed. That is also why capturing the arguments by reference works here.
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* dlg = qobject_cast<PFG_DLG_KEY_ENTRY*>(widget);
            ASSERT_NE(dlg, nullptr);
            for (PFG_DLG_KEY_EDIT* field : {dlg->get_key_edit(), dlg->get_confirm_edit()})
            {
                // The keypad buttons carry no field of their own, so the field has to be clicked
                // before its digits are entered.
                QTest::mouseClick(field, Qt::LeftButton);
                // 32 presses fill a key of 128 bits; digit 12 gives a key of 32 times 'C'.
                for (int i = 0; i < 32; ++i)
                    dlg->get_digit_button(digit)->click();
            }
            QTest::mouseClick(dlg->get_key_name_edit(), Qt::LeftButton);
            QTest::keyClicks(dlg->get_key_name_edit(), name);
            vfcq_test_screenshot(dlg, "dialog");
            dlg->get_ok_button()->click();
        });
        m_list.get_add_button()->click();
    }

    // Must stay declared before the spy, which takes its address: members are built in the order
    // of declaration and destroyed in reverse.
    PFG_KEY_ENTRY_EDIT m_list{128, QString()};
    // Attached once the list is built, so it records only what the tests cause. The signature is
    // matched as text at run time, so a changed signal would still compile and leave the spy
    // empty.
    QSignalSpy m_announced{&m_list, SIGNAL(keyEntryEditChanged(const QString&))};
};

TEST_F(PfgKeyList, AKeyFileListsItsNamesInOrderAndTheFirstIsChosen)
{
    EXPECT_EQ(m_list.get_key(), "");
    EXPECT_TRUE(m_list.get_add_button()->isEnabled());
    // Edit, Delete and Show need a chosen key. Joined with "or", the check fails if even one of
    // them is enabled.
    EXPECT_FALSE(m_list.get_edit_button()->isEnabled() || m_list.get_delete_button()->isEnabled() ||
                 m_list.get_show_button()->isEnabled());

    write("a.key", GOOD_FILE);
    m_list.populate_key_combo(QString::fromStdString(at("a.key")));
    EXPECT_EQ(entries(), QStringList({"K1", "K2"}));
    EXPECT_EQ(m_list.get_key(), "K1") << "the value is the name, never the digits";
    EXPECT_EQ(last_announced(), KEY_A) << "the digits as written";
    QString name, key;
    // Index 1 is K2, as the list is sorted by name although the file has K2 first.
    ASSERT_TRUE(m_list.get_key(1, name, key));
    EXPECT_EQ(key, KEY_B) << "the first line of a name counts";
    EXPECT_TRUE(m_list.get_show_button()->isEnabled());
    m_list.show();
    vfcq_test_screenshot(&m_list);
}

// A file that does not read leaves the list and says nothing; so does one
// that shares a name with the list, the same file read again included.
TEST_F(PfgKeyList, AFileThatDoesNotReadOrRepeatsANameChangesNothing)
{
    write("a.key", GOOD_FILE);
    m_list.populate_key_combo(QString::fromStdString(at("a.key")));
    // Compared again after the loop, so a repeated announcement of the same key would be noticed
    // too.
    const int announced = m_announced.count();
    const struct
    {
        // The first two fail on the key itself: 31 digits are one too few, and 31 digits with a
        // 'G' have the right length but a wrong character. In shared.key, K0 is new and only K1
        // repeats, yet K0 must not appear either: a file is taken whole or not at all.
        const char* file;
        std::string text;
    } cases[] = {
        {"short.key", "K3 " + std::string(31, 'a') + "\n"},
        {"letter.key", "K3 " + std::string(31, 'a') + "G\n"},
        {"one_word.key", "K3\n"},
        {"empty.key", ""},
        {"comments.key", "# only\n\n"},
        {"shared.key", "K0 " + std::string(32, 'c') + "\nK1 " + std::string(32, 'd') + "\n"},
        {"a.key", GOOD_FILE},
        {"missing.key", ""},
    };
    for (const auto& c : cases)
    {
        // missing.key must not exist on disk, and a.key is already there from above.
        if (std::string(c.file) != "missing.key" && std::string(c.file) != "a.key")
            write(c.file, c.text);
        m_list.populate_key_combo(QString::fromStdString(at(c.file)));
        EXPECT_EQ(entries(), QStringList({"K1", "K2"})) << c.file;
    }
    EXPECT_EQ(m_announced.count(), announced);
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << "a load showed a box";
}

TEST_F(PfgKeyList, AddedKeysComeAfterTheFileAndADuplicateNameIsRefused)
{
    write("a.key", GOOD_FILE);
    m_list.populate_key_combo(QString::fromStdString(at("a.key")));
    // The key just added becomes the chosen one, and its digits are announced.
    add_through_dialog("K3", 12);
    EXPECT_EQ(entries(), QStringList({"K1", "K2", "K3"}));
    EXPECT_EQ(m_list.get_key(), "K3");
    EXPECT_EQ(last_announced(), QString(32, 'C'));

    // The refusal opens a box inside add_key(), so the call has to run as the body of
    // answer_box(), or nothing would answer it. The inner check sees the result, the outer one the
    // text.
    EXPECT_EQ(answer_box([&] { EXPECT_FALSE(m_list.add_key("K1", KEY_B)); }),
              "Fail to add key K1 because it has already existed.");
    EXPECT_EQ(entries(), QStringList({"K1", "K2", "K3"}));

    // A second file adds to the list and does not replace it, provided its names are new.
    write("b.key", "K4 " + std::string(32, 'e') + "\n");
    m_list.populate_key_combo(QString::fromStdString(at("b.key")));
    EXPECT_EQ(entries(), QStringList({"K1", "K2", "K3", "K4"})) << "typed keys and other files stay";
}

TEST_F(PfgKeyList, ShowTogglesTheDigitsAndDeleteLeavesNoKeyChosen)
{
    write("a.key", GOOD_FILE);
    m_list.populate_key_combo(QString::fromStdString(at("a.key")));
    // K2 is chosen, not the default first entry, so that a Show which rebuilt the list and fell
    // back to K1 would be caught.
    m_list.get_key_combo()->setCurrentIndex(1);
    m_list.get_show_button()->click();
    EXPECT_EQ(entries(), QStringList({"K1 (" + KEY_A + ")", "K2 (" + KEY_B + ")"}));
    EXPECT_EQ(m_list.get_key(), "K2");
    EXPECT_EQ(last_announced(), KEY_B);
    m_list.get_show_button()->click();
    EXPECT_EQ(entries(), QStringList({"K1", "K2"}));

    // Deletes the chosen K2. The choice does not move on to K1: the value is empty, an empty key
    // is announced, and the buttons that need a key go off again.
    m_list.get_delete_button()->click();
    EXPECT_EQ(entries(), QStringList({"K1"}));
    EXPECT_EQ(m_list.get_key(), "");
    EXPECT_EQ(last_announced(), "");
    EXPECT_FALSE(m_list.get_edit_button()->isEnabled() || m_list.get_delete_button()->isEnabled() ||
                 m_list.get_show_button()->isEnabled());
}

// The key row of the properties dialog: a key file picked with the browse
// button of "Key file:" fills "Key:", a typed path loads nothing, and OK
// hands out the chosen name.
TEST_F(PfgKeyList, TheKeyFileRowsBrowseFillsTheKeyRow)
{
    set_project_directory(m_dir.string());
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZR5SX");
    ASSERT_NE(device, nullptr);
    // The key length is in bits and a hexadecimal digit holds four, so a 256-bit key would take 64
    // digits. Taking it from the device keeps the file valid for that device.
    const std::string key(device->get_key_length() / 4, 'b');
    write("a.key", "K2 " + std::string(key.size(), 'c') + "\nK1 " + key + "\n");
    PFG_DLG_SOF_PROPERTIES dialog(device, FIO_FILE_TYPE_SOF, {});
    PFG_PROPERTY_BROWSER* rows = dialog.get_properties();
    auto* keys = qobject_cast<PFG_KEY_ENTRY_EDIT*>(rows->get_widget(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1));
    ASSERT_NE(keys, nullptr);
    auto* key_file = qobject_cast<PFG_FILE_EDIT*>(rows->get_widget(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1));
    EXPECT_FALSE(keys->isEnabled()) << "encryption is off";
    // The key row follows the encryption setting, so it is switched on before the rest of the test
    // uses the row.
    rows->set_widget_value(PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "1");
    EXPECT_TRUE(keys->isEnabled());

    // The path is typed first to show that text alone loads no keys; the same file is then picked
    // with the button, which does.
    QTest::keyClicks(key_file->get_line_edit(), "a.key");
    EXPECT_EQ(keys->get_key_combo()->count(), 0) << "a typed path";
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(files, nullptr);
        files->setDirectory(QString::fromStdString(m_dir.string()));
        files->selectFile("a.key");
        // accept() is protected in QFileDialog, so it is called by name through the meta object.
        // The direct connection runs it at once, inside the handler.
        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
    });
    key_file->get_browse_button()->click();
    EXPECT_EQ(keys->get_key_combo()->count(), 2);
    EXPECT_EQ(rows->get_widget_value(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1), "K1");
    const PFG_PARAM_LIST values = dialog.get_property_values();
    EXPECT_TRUE(std::count(values.begin(), values.end(), PFG_PARAM_PAIR{PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "K1"}));
    // The values may carry the key's name but not its digits, so every value is searched for them,
    // not just that of the key row.
    for (const PFG_PARAM_PAIR& pair : values)
        EXPECT_EQ(pair.second.find(key), std::string::npos) << pair.first;
    dialog.show();
    vfcq_test_screenshot(&dialog, "key_row");
}
} // namespace
