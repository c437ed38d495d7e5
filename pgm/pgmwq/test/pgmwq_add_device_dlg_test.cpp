// The user-defined device dialog and its "Add JTAG ID" dialog, offscreen on
// real widgets: the name as typed and as kept, the IR length box, the id
// table with its none row, and each refusal with its message and focus.
#include "pgmwq_add_device_dlg.h"
#include "pgmwq_add_jtag_id_dlg.h"

#include "messaging.h"
#include "pgm_device.h"

#include <appframe.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Flattens the table to one "id mask" string per row, so that a single comparison covers the
// content, the number and the order of the rows. Both cells of a row must be set, since item()
// gives null for an unset one.
QStringList table_rows(const QTableWidget* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text() + " " + table->item(row, 1)->text();
    return rows;
}

// Answers the next "Add JTAG ID" dialog with the id and mask typed in (an
// empty text leaves its edit as it is), then OK; with cancel, Cancel.
void answer_jtag_id(const QString& id, const QString& mask, bool cancel = false)
{
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    // Has to be set up before the click that opens the dialog, because that click does not return
    // until the dialog is closed. The lambda runs after this function has returned, so it captures
    // by copy.
    vfcq_test_on_next_modal([=](QWidget* modal) {
        auto* dialog = qobject_cast<PGMWQ_ADD_JTAG_ID_DLG*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!id.isEmpty())
            dialog->m_jtag_id_edit->setText(id);
        if (!mask.isEmpty())
            dialog->m_jtag_mask_edit->setText(mask);
        (cancel ? dialog->m_cancel_button : dialog->m_ok_button)->click();
    });
}

// Gives each test a new-device dialog, shown and active, and an index without user devices. The
// index is shared by the whole process, so it is cleared both before and after a test.
class PgmwqAddDeviceDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        zui_set_test_mode(true);
        PGM_DEVICE_INDEX::clear_user_devices();
        m_dialog.common_init();
        m_dialog.show();
        // QApplication::focusWidget reports a widget of the active window only, so the focus
        // checks depend on this.
        QApplication::setActiveWindow(&m_dialog);
    }
    void TearDown() override
    {
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        // The record OK builds is left to the dialog's user to delete. It is still null in a test
        // where OK was never accepted, and deleting null does nothing.
        delete m_dialog.m_jtag_info;
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    // Sends one key at a time, so the edit cleans the name after each character as it does for a
    // user. setText would hand it the whole text at once.
    void type_name(const QString& text)
    {
        m_dialog.m_name_edit->clear();
        QTest::keyClicks(m_dialog.m_name_edit, text);
    }
    void type_ir_length(const QString& text)
    {
        m_dialog.m_ir_length_box->lineEdit()->clear();
        QTest::keyClicks(m_dialog.m_ir_length_box->lineEdit(), text);
    }

    // Declared before the dialog and so destroyed after it: messages are captured for the dialog's
    // whole life.
    MSG_CAPTURE m_capture;
    PGMWQ_ADD_DEVICE_DLG m_dialog{nullptr};
};

}  // namespace

TEST_F(PgmwqAddDeviceDlg, TheNameIsKeptCleanedAndUpperCaseAndNamesOfUnknownDevicesAreRefused)
{
    EXPECT_EQ(m_dialog.windowTitle(), "New Device");
    EXPECT_FALSE(m_dialog.m_ok_button->isEnabled());
    // OK also needs a row in the id table. With one added first, the ok column of the cases
    // depends on the name alone.
    answer_jtag_id("0x0A0B0C0D", "");
    m_dialog.m_add_jtag_id_button->click();
    const struct
    {
        const char* typed;
        const char* kept;
        bool ok;
    } cases[] = {{"zq 2c(5)|/x", "ZQ2C5X", true}, {"UNKNOWN_DEV", "UNKNOWN_DEV", false},
                 {"unknown1", "UNKNOWN1", false}, {"unknow", "UNKNOW", true},
                 {" \t/|", "", false}};
    // In the first case the space, brackets, bar and slash go and the letters are raised, giving
    // ZQ2C5X. UNKNOWN1 is refused while UNKNOW, one letter short of the refused word, passes. A
    // name of dropped characters only ends up empty, which also holds OK back.
    for (const auto& c : cases)
    {
        type_name(c.typed);
        EXPECT_EQ(m_dialog.m_name_edit->text(), c.kept) << c.typed;
        // A cursor moved by the cleaning would put the next typed character in the wrong place.
        EXPECT_EQ(m_dialog.m_name_edit->cursorPosition(), m_dialog.m_name_edit->text().size()) << c.typed;
        EXPECT_EQ(m_dialog.m_ok_button->isEnabled(), c.ok) << c.typed;
    }
    // Pasted into the middle, the cursor stays where the last dropped character was.
    m_dialog.m_name_edit->setText("ABCD");
    m_dialog.m_name_edit->setCursorPosition(2);
    m_dialog.m_name_edit->insert("x y");
    EXPECT_EQ(m_dialog.m_name_edit->text(), "ABXYCD");
    // The raw text is "ABx yCD" with the space at index 3, so the cursor ends between X and Y, not
    // behind the pasted text at 4.
    EXPECT_EQ(m_dialog.m_name_edit->cursorPosition(), 3);
}

TEST_F(PgmwqAddDeviceDlg, TheIrLengthBoxOffersTwoTo255AndCutsLongerLengths)
{
    EXPECT_EQ(m_dialog.m_ir_length_box->count(), 43);
    EXPECT_EQ(m_dialog.m_ir_length_box->currentText(), "2");
    // The entries do not run on by one: counting up from 2, index 30 would hold 32, and 43 entries
    // could not reach 255.
    EXPECT_EQ(m_dialog.m_ir_length_box->itemText(30), "40");
    EXPECT_EQ(m_dialog.m_ir_length_box->itemText(42), "255");
    // Both edits keep what the id dialog opens with, which the record below shows to be id 1 with
    // a mask of all ones.
    answer_jtag_id("", "");
    m_dialog.m_add_jtag_id_button->click();
    type_name("MYDEV");
    const struct
    {
        const char* typed;
        const char* shown;
        bool ok;
    } cases[] = {{"300", "255", true}, {"1", "1", false}, {"", "", false}, {"17", "17", true}};
    // 300 is cut to 255 while typing, but 1 stays as typed and only holds OK back, as it may be
    // the start of a longer number. The valid 17 comes last because the OK click below takes
    // whatever length the loop leaves.
    for (const auto& c : cases)
    {
        type_ir_length(c.typed);
        EXPECT_EQ(m_dialog.m_ir_length_box->currentText(), c.shown) << c.typed;
        EXPECT_EQ(m_dialog.m_ok_button->isEnabled(), c.ok) << c.typed;
    }
    m_dialog.m_ok_button->click();
    ASSERT_NE(m_dialog.m_jtag_info, nullptr);
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.m_jtag_info->get_ir_length(), 17u);
    ASSERT_EQ(m_dialog.m_jtag_info->get_n_idcodes(), 1u);
    EXPECT_EQ(m_dialog.m_jtag_info->idcode(0), 0x1u);
    EXPECT_EQ(m_dialog.m_jtag_info->idcode_mask(0), 0xFFFFFFFFu);
    EXPECT_FALSE(m_dialog.m_jtag_info->get_allow_none());
}

TEST_F(PgmwqAddDeviceDlg, JtagIdsAreOddUniquePairsAndTheNoneRowFollowsAllowNone)
{
    type_name("MYDEV");
    // Even ids and masks are refused, the id first; the dialog stays open.
    const struct
    {
        QString id;
        QString mask;
        QString at_fault;
    } evens[] = {{"2", "FFFFFFFE", "id"}, {"3", "FFFFFFFE", "mask"}};
    // The first pair has both values even and must be blamed on the id; the second has an odd id,
    // so the check gets as far as the mask.
    for (const auto& c : evens)
    {
        m_capture.clear();
        QString focused;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // Capturing by reference works here because the click below returns only after the lambda
        // has run.
        vfcq_test_on_next_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_ADD_JTAG_ID_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            QApplication::setActiveWindow(dialog);
            dialog->m_jtag_id_edit->setText(c.id);
            dialog->m_jtag_mask_edit->setText(c.mask);
            dialog->m_ok_button->click();
            // Read while the dialog is still open, as closing it moves the focus. The text stays
            // empty if neither edit has it, which fails the comparison below.
            focused = QApplication::focusWidget() == dialog->m_jtag_id_edit     ? "id"
                      : QApplication::focusWidget() == dialog->m_jtag_mask_edit ? "mask"
                                                                                 : "";
            EXPECT_TRUE(dialog->isVisible());
            // The refused OK leaves the dialog open, so it has to be cancelled for the outer click
            // to return.
            dialog->m_cancel_button->click();
        });
        m_dialog.m_add_jtag_id_button->click();
        EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212026)) << c.id.toStdString();
        EXPECT_EQ(focused, c.at_fault);
    }
    EXPECT_EQ(m_dialog.m_jtag_id_table->rowCount(), 0);

    answer_jtag_id("0x12345679", "");
    m_dialog.m_add_jtag_id_button->click();
    m_capture.clear();
    // Without the 0x prefix the text still means the same number, so it counts as a repeat.
    answer_jtag_id("12345679", "");  // the same pair again
    m_dialog.m_add_jtag_id_button->click();
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212058));
    answer_jtag_id("12345679", "0FFFFFFF");  // the same id with another mask
    m_dialog.m_add_jtag_id_button->click();
    const QStringList pairs = {"0x12345679 0xFFFFFFFF", "0x12345679 0x0FFFFFFF"};
    // Uniqueness is judged on id and mask together: the repeat added no row, the new mask did.
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table), pairs);

    // Allow none adds the none row and takes it away again.
    m_dialog.m_allow_none_box->click();
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table), pairs + QStringList("0x00000000 0xFFFFFFFF"));
    m_dialog.m_allow_none_box->click();
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table), pairs);
    // Removing the none row unchecks Allow none.
    m_dialog.m_allow_none_box->click();
    // Rows 0 and 1 are the two pairs, so the none row is row 2.
    m_dialog.m_jtag_id_table->selectRow(2);
    ASSERT_TRUE(m_dialog.m_remove_button->isEnabled());
    m_dialog.m_remove_button->click();
    EXPECT_FALSE(m_dialog.m_allow_none_box->isChecked());
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table), pairs);
    // A double click edits a row; on the none row it makes an ordinary one.
    m_dialog.m_allow_none_box->click();
    answer_jtag_id("0x1", "");
    // The slot is called directly with an item. This call passes the mask cell and the later ones
    // the id cell; either one stands for its row.
    m_dialog.on_table_double_click(m_dialog.m_jtag_id_table->item(2, 1));
    EXPECT_FALSE(m_dialog.m_allow_none_box->isChecked());
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table), pairs + QStringList("0x00000001 0xFFFFFFFF"));
    answer_jtag_id("0x3", "", true);  // cancelled: nothing changes
    m_dialog.on_table_double_click(m_dialog.m_jtag_id_table->item(2, 0));
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table).last(), "0x00000001 0xFFFFFFFF");
    // An edit that would repeat another row is refused as an added pair is.
    m_capture.clear();
    answer_jtag_id("12345679", "FFFFFFFF");
    m_dialog.on_table_double_click(m_dialog.m_jtag_id_table->item(2, 0));
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212058));
    // The refused edit would have matched row 0; row 2 keeps the values it had.
    EXPECT_EQ(table_rows(m_dialog.m_jtag_id_table), pairs + QStringList("0x00000001 0xFFFFFFFF"));
    // Removing every row disables OK.
    m_dialog.m_jtag_id_table->selectAll();
    m_dialog.m_remove_button->click();
    EXPECT_EQ(m_dialog.m_jtag_id_table->rowCount(), 0);
    // The name and IR length are still valid here, so it is the empty table alone that disables
    // OK.
    EXPECT_FALSE(m_dialog.m_ok_button->isEnabled());
}

TEST_F(PgmwqAddDeviceDlg, OkRefusesTheMakersNamesAndBuildsTheRecordInTableOrder)
{
    // The fixture has cleared the user devices, so the front of the list is a built-in one.
    const PGM_DEVICE* builtin = PGM_DEVICE_INDEX::get_device_list().front();
    for (const QString& name : {QString::fromStdString(builtin->get_name()), QString("ufm"), QString("Cfm")})
    {
        EXPECT_TRUE(pgmwq_is_velmont_device_name(name)) << name.toStdString();
    }
    // A user device is in the same index but its name is not reserved. UFMX shows that the
    // reserved words match as whole names, not as prefixes.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("MINE", PGM_JTAG_INFO(8, 0x12345679, 0xFFFFFFFF, 0, 0, 0)));
    EXPECT_FALSE(pgmwq_is_velmont_device_name("MINE"));
    EXPECT_FALSE(pgmwq_is_velmont_device_name("UFMX"));

    answer_jtag_id("0x0A0B0C0D", "0x0FFFFFFF");
    m_dialog.m_add_jtag_id_button->click();
    m_dialog.m_allow_none_box->click();
    type_ir_length("12");
    QApplication::setActiveWindow(&m_dialog);  // back from the id dialog
    for (const char* typed : {"ufm", builtin->get_name().c_str()})
    {
        // Cleared on each pass, so that the count of one below covers this refusal only.
        m_capture.clear();
        type_name(typed);
        m_dialog.m_ok_button->click();
        const std::vector<MSG_CAPTURED> shown = m_capture.of_kind(MSG_KIND_OUTPUT);
        ASSERT_EQ(shown.size(), 1u) << typed;
        EXPECT_EQ(shown.front().id, 212041u);
        // The message quotes the name as the edit keeps it: typing ufm reports UFM.
        EXPECT_EQ(shown.front().text, "Device name " + m_dialog.m_name_edit->text().toStdString() + " already exists");
        EXPECT_EQ(QApplication::focusWidget(), m_dialog.m_name_edit);
        EXPECT_EQ(m_dialog.m_jtag_info, nullptr);
    }
    type_name("NEWDEV");
    m_dialog.m_ok_button->click();
    ASSERT_NE(m_dialog.m_jtag_info, nullptr);
    EXPECT_EQ(m_dialog.m_device_name, "NEWDEV");
    EXPECT_EQ(m_dialog.m_jtag_info->get_ir_length(), 12u);
    EXPECT_TRUE(m_dialog.m_jtag_info->get_allow_none());
    // The none row is stored as a pair of its own, id 0 with a full mask, besides setting the
    // allow-none flag. It was added second, so it has index 1.
    ASSERT_EQ(m_dialog.m_jtag_info->get_n_idcodes(), 2u);
    EXPECT_EQ(m_dialog.m_jtag_info->idcode(0), 0x0A0B0C0Du);
    EXPECT_EQ(m_dialog.m_jtag_info->idcode_mask(0), 0x0FFFFFFFu);
    EXPECT_EQ(m_dialog.m_jtag_info->idcode(1), 0u);
    EXPECT_EQ(m_dialog.m_jtag_info->idcode_mask(1), 0xFFFFFFFFu);
    EXPECT_FALSE(vfcq_test_screenshot(&m_dialog).isEmpty());
}

TEST_F(PgmwqAddDeviceDlg, EditingShowsTheDeviceAndItsNoneRow)
{
    PGM_JTAG_INFO info(9, true, 0, 0, 0);
    info.add_idcode(0x0ABCDEF1, 0xFFFFFFFF);
    // The flag passed above and this pair go together, as in a record the dialog builds itself.
    info.add_idcode(0, 0xFFFFFFFF);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("EDITED", info));
    PGM_JTAG_INFO too_long(300, false, 0, 0, 0);
    too_long.add_idcode(0x3, 0xFFFFFFFF);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("TOOLONG", too_long));

    PGMWQ_ADD_DEVICE_DLG edit(nullptr);
    // The device must be set before common_init, which reads it to fill the edits and choose the
    // title.
    edit.m_edit_device = PGM_DEVICE_INDEX::lookup_device("EDITED");
    edit.common_init();
    EXPECT_EQ(edit.windowTitle(), "Edit Device");
    EXPECT_EQ(edit.m_name_edit->text(), "EDITED");
    EXPECT_EQ(edit.m_ir_length_box->currentText(), "9");
    EXPECT_EQ(table_rows(edit.m_jtag_id_table), QStringList({"0x0ABCDEF1 0xFFFFFFFF", "0x00000000 0xFFFFFFFF"}));
    EXPECT_TRUE(edit.m_allow_none_box->isChecked());
    EXPECT_TRUE(edit.m_ok_button->isEnabled());

    // A length the dialog cannot take shows as 0 and holds OK back.
    PGMWQ_ADD_DEVICE_DLG long_ir(nullptr);
    long_ir.m_edit_device = PGM_DEVICE_INDEX::lookup_device("TOOLONG");
    long_ir.common_init();
    // Unlike a typed 300, which is cut to 255, a stored 300 is not quietly changed into a usable
    // length.
    EXPECT_EQ(long_ir.m_ir_length_box->currentText(), "0");
    EXPECT_FALSE(long_ir.m_ok_button->isEnabled());
    long_ir.m_ir_length_box->setEditText("10");
    // A valid length is enough to enable OK, so nothing else was holding it back.
    EXPECT_TRUE(long_ir.m_ok_button->isEnabled());
}
