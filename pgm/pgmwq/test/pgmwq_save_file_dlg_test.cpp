// The save-file chooser with the option bits' address: its two rows under
// the chooser's grid, each refusal of the address, and a good address in
// the element's flash child after OK.
#include "pgmwq_save_file_dlg.h"

#include "progdata.h"

#include <appframe.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the chooser the way its caller does: prepare fills in the dialog's public members and the
// file name, press_save clicks Save, and the test then reads the captured messages, the dialog's
// result and child 0 of the element. The elements belong to the fixture and not to a dialog, so an
// address accepted by one dialog is still stored when the next one opens in the same test.
class PgmwqSaveFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = m_folder.path();
        // Each element gets its flash as child 0, the index that prepare hands to the dialog.
        ASSERT_TRUE(m_pfl.setup_cfi_child_device("CFI_512Mb", 0, true));
        ASSERT_TRUE(m_nand.setup_child_device("NAND_1Gb", 0, true));
    }
    // The device tree's use: save mode, the current address, the element.
    void prepare(PGMWQ_SAVE_FILE_DLG& dialog, PGM_CHAIN_ELEMENT* element, const QString& address, bool verify)
    {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowTitle("Save Programmer Object File");
        dialog.setNameFilter("Programmer Object File (*.pof)");
        dialog.setDirectory(m_dir);
        dialog.m_address_edit->setText(address);
        dialog.m_verify_box->setChecked(verify);
        dialog.m_element = element;
        dialog.m_child_index = 0;
        // This is the object name of the line edit inside Qt's own file dialog, so the lookup
        // works only with that dialog and not with a native one.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("flash.pof");
    }
    static void press_save(PGMWQ_SAVE_FILE_DLG& dialog)
    {
        // click() runs the whole Save handling before it returns, so messages and result can be
        // checked right after it.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    }

    QTemporaryDir m_folder;
    QString m_dir;
    PGM_CHAIN_ELEMENT m_pfl{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
    PGM_CHAIN_ELEMENT m_nand{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
};

TEST_F(PgmwqSaveFile, TheTwoRowsFollowTheChoosersGrid)
{
    PGMWQ_SAVE_FILE_DLG dialog(nullptr);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    // Counted from the end, so the test does not depend on how many rows Qt's grid has: with six
    // rows, last is 5, the checkbox is in row 4 and the address in row 5.
    const int last = grid->rowCount() - 1;
    ASSERT_NE(grid->itemAtPosition(last - 1, 1), nullptr);
    EXPECT_EQ(grid->itemAtPosition(last - 1, 1)->widget(), dialog.m_verify_box);
    // This cell holds a nested layout with the label and the edit side by side, so it is asked for
    // its layout and not for a widget.
    QLayout* row = grid->itemAtPosition(last, 1)->layout();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemAt(0)->widget(), dialog.m_address_label);
    EXPECT_EQ(row->itemAt(1)->widget(), dialog.m_address_edit);
    EXPECT_EQ(dialog.m_verify_box->text(), "Verify Address");
    EXPECT_EQ(dialog.m_address_label->text(), "Address (32-bit hexadecimal):");
    // Eight hexadecimal digits of 4 bits each make the 32 bits named in the label.
    EXPECT_EQ(dialog.m_address_edit->get_digit_limit(), 8);
    prepare(dialog, &m_pfl, "0x00020000", true);
    dialog.show();
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
}

TEST_F(PgmwqSaveFile, AddressesTheElementRefusesKeepTheChooserOpen)
{
    struct CASE
    {
        const char* what;
        PGM_CHAIN_ELEMENT* element;
        QString address;
        std::vector<unsigned> ids;
    };
    // 8 KiB is 0x2000, so 0x2100 is 0x100 past a boundary. 512 Mb is 64 MiB, or 0x04000000 bytes,
    // which makes that address the first one beyond the flash. 0x0007E000 is on a boundary but is
    // the last 8 KiB step below 0x80000, the end of four 128 KiB blocks.
    const CASE cases[] = {
        {"empty", &m_pfl, "", {212037}},
        {"off the 8 KiB boundaries", &m_pfl, "0x00002100", {212037}},
        {"past the flash", &m_pfl, "0x04000000", {212037}},
        {"in the NAND reserved blocks", &m_nand, "0x0007E000", {212059}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        PGMWQ_SAVE_FILE_DLG dialog(nullptr);
        prepare(dialog, c.element, c.address, false);
        dialog.show();
        MSG_CAPTURE capture;
        press_save(dialog);
        std::vector<unsigned> ids;
        for (const MSG_CAPTURED& message : capture.messages())
            ids.push_back(message.id);
        // Comparing the whole list also fails if a refusal is reported twice or brings a second
        // message with it.
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The rejected text stays for the user to correct. An edit set to nothing reads back as
        // the bare prefix.
        EXPECT_EQ(dialog.m_address_edit->text(), c.address.isEmpty() ? "0x" : c.address);
        EXPECT_FALSE(c.element->get_child(0).has_option_address);
    }
    MSG_CAPTURE capture;
    {
        PGMWQ_SAVE_FILE_DLG dialog(nullptr);
        prepare(dialog, &m_pfl, "", false);
        press_save(dialog);
    }
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Option bits for base address are invalid"});
    capture.clear();
    {
        PGMWQ_SAVE_FILE_DLG dialog(nullptr);
        prepare(dialog, &m_nand, "0x2000", false);
        press_save(dialog);
    }
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"NAND flash reserved block address are invalid"});
}

TEST_F(PgmwqSaveFile, AGoodAddressIsInTheElementAfterOk)
{
    // 0x00080000 is four times 128 KiB, the first address after the NAND's reserved blocks, so it
    // tests the accepted side of that limit.
    const std::pair<PGM_CHAIN_ELEMENT*, uint32_t> cases[] = {{&m_pfl, 0x00020000}, {&m_nand, 0x00080000}};
    for (const auto& [element, address] : cases)
    {
        PGMWQ_SAVE_FILE_DLG dialog(nullptr);
        // Upper-casing the digits also turns the prefix into "0X", so it is put back: 0x20000
        // becomes "0x00020000".
        prepare(dialog, element, QString("0x%1").arg(address, 8, 16, QChar('0')).toUpper().replace("0X", "0x"), true);
        dialog.show();
        press_save(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(dialog.selectedFiles().size(), 1);
        EXPECT_EQ(dialog.selectedFiles().front(), m_dir + "/flash.pof");
        const PGM_CHAIN_CHILD& child = element->get_child(0);
        EXPECT_TRUE(child.has_option_address);
        EXPECT_EQ(child.option_address, address);
        EXPECT_TRUE(child.verify_option_address);
    }

    // A folder's name makes the chooser open the folder instead of closing:
    // the child stays as it was, so a later Cancel changes nothing, and an
    // address stored before is kept.
    std::filesystem::create_directory(m_dir.toStdString() + "/sub");
    PGM_CHAIN_ELEMENT fresh{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
    ASSERT_TRUE(fresh.setup_cfi_child_device("CFI_512Mb", 0, true));
    // The children are copied before the dialogs run. One has no address yet; the other holds
    // 0x00020000 with verify on from the loop above. The dialog offers 0x00040000 with verify off,
    // so a value written too early would show.
    const std::pair<PGM_CHAIN_ELEMENT*, PGM_CHAIN_CHILD> kept[] = {{&fresh, fresh.get_child(0)},
                                                                   {&m_pfl, m_pfl.get_child(0)}};
    for (const auto& [element, before] : kept)
    {
        PGMWQ_SAVE_FILE_DLG dialog(nullptr);
        prepare(dialog, element, "0x00040000", false);
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("sub");
        dialog.show();
        press_save(dialog);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.reject();
        const PGM_CHAIN_CHILD& child = element->get_child(0);
        EXPECT_EQ(child.has_option_address, before.has_option_address);
        EXPECT_EQ(child.option_address, before.option_address);
        EXPECT_EQ(child.verify_option_address, before.verify_option_address);
    }
    // Confirms that the second pair really had a stored address to keep.
    EXPECT_TRUE(m_pfl.get_child(0).has_option_address);

    // Without an element the caller is at fault.
    PGMWQ_SAVE_FILE_DLG dialog(nullptr);
    prepare(dialog, nullptr, "0x00020000", false);
    // The list of reports grows over the process, so the check is for one more than before.
    const size_t boxes = zui_get_internal_error_boxes().size();
    // The report's box is modal, so its handling is arranged before the click that raises it.
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);  // the report's box
    press_save(dialog);
    ASSERT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "m_element != NULL");
}

// A NAND flash's .pof that records its reserved block area (pgmfile --rba)
// moves the refused addresses there; without it the loader's first four
// 128 KiB blocks are reserved.
TEST_F(PgmwqSaveFile, TheReservedBlocksAreTheOnesTheNandFileRecords)
{
    const std::string path = m_dir.toStdString() + "/nand.pof";
    ASSERT_EQ(std::system((std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZT1A --flash NAND_512Mb "
                           "--pages 0:65536 --rba 0x2000000 --seed 1 -o " + path + " >/dev/null")
                              .c_str()),
              0);
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &path, true, PGMIO_PS_X1, false, false));
    ASSERT_GT(element.get_n_children(7), 0u);
    const struct
    {
        // An address to try, with the expected answer: 0 when it is accepted, 2 when it lies in
        // reserved blocks.
        uint32_t address;
        int answer;
    } cases[] = {{0x0007E000, 0}, {0x01FFE000, 0}, {0x02000000, 2}, {0x03FFE000, 2}};
    // With the recorded area at 0x02000000, 0x01FFE000 is the last 8 KiB step before it and is
    // accepted, while 0x02000000 itself is refused. m_nand has no such record, so its limit stays
    // at 0x80000: it refuses 0x0007E000 and accepts the other three.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(element.set_child_option_address(0, c.address, false, 0), c.answer);
        EXPECT_EQ(m_nand.set_child_option_address(0, c.address, false, 0), c.address < 0x80000 ? 2 : 0);
    }
}

}  // namespace
