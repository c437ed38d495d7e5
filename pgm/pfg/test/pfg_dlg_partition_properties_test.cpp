// The partition dialog over project trees made here: its input choices per
// kind, the pages, the address modes and what they hand back, the locks of
// a reserved partition, and the refusal of a name another partition has.
#include "pfg_gui_test_support.h"

#include "pfg_dlg_partition_properties.h"
#include "pfg_file_assistant.h"

#include "appframe.h"
#include "vfcq_gui_test.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
// Builds small project trees in memory, opens the partition dialog over them and checks what it
// offers, locks and hands back. The fixture gives each test its own tree and window cache, with
// one flash device in place; set() and partition() add to that tree through PFG_FILE_ASSISTANT.
// open() creates a new dialog over the shared tree, so a test first adds what a dialog should show
// and then opens it. Earlier dialogs of the same test may still exist, but later steps work on the
// newer one.
typedef PFG_DLG_PARTITION_PROPERTIES DLG;

class PfgPartitionDialog : public PfgGuiTest
{
protected:
    // The device has to exist before a test starts, because partition() and open() both refer to
    // it by the id Flash_Device_1.
    void SetUp() override
    {
        PfgGuiTest::SetUp();
        set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "Flash_Device_1"},
                                       {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "ZS128"}});
        // The limit becomes the page choice: 4 gives the pages 0 to 3.
        m_cache->bitstream_limit = 4;
    }
    // A setting the assistant refuses is reported here, where it is made, and not later as a
    // puzzling state of the dialog.
    void set(PGM_COMMON_XML_PFG_CMD_OPT_ENUM group, const PFG_PARAM_LIST& list)
    {
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(m_pfg.get(), group, list));
    }
    // Parameters are text, so the flags go in as "1" or "0" and an address is either a hexadecimal
    // string or "auto". The fixed flags are separate from the addresses: a partition can have a
    // start address that is not fixed. The defaults describe an ordinary partition with nothing
    // locked.
    void partition(const std::string& id, const std::string& start, const std::string& end, bool reserved = false,
                   bool fixed_start = false, bool fixed_end = false)
    {
        set(PFG_CMD_OPT_FLASH_DEVICE,
            {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "Flash_Device_1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, id},
             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, reserved ? "1" : "0"},
             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, fixed_start ? "1" : "0"},
             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, fixed_end ? "1" : "0"},
             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, start}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, end}});
    }
    // For the edit types the id names a partition already in the tree. For ADD_PARTITION it is the
    // name the dialog starts with, which may be free or already taken.
    std::unique_ptr<DLG> open(DLG::DLG_TYPE type, const std::string& id)
    {
        return std::make_unique<DLG>(type, m_pfg, m_cache, id, "Flash_Device_1");
    }
    static QStringList items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // Both objects are made with the fixture, before SetUp() fills them.
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache = std::make_shared<PFG_FRAME_WND_CACHE>();
};

TEST_F(PfgPartitionDialog, EachKindOffersItsInputsAndABitstreamOpensThePage)
{
    // With no bitstream or raw file in the tree, None is the only input and there is nothing to
    // choose a page for.
    std::unique_ptr<DLG> empty = open(DLG::ADD_PARTITION, "P1");
    EXPECT_EQ(items(empty->get_input_file_combo()), QStringList({"None"}));
    EXPECT_FALSE(empty->get_page_combo()->isEnabled());

    // Both paths go to the same id, so they form one bitstream with two files and later show as
    // the single entry "B1 (a.sof, b.sof)".
    for (const char* file : {"/d/a.sof", "/d/b.sof"})
        set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "B1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, file}});
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "/d/u.hex"}});
    for (const char* id : {"CFM0", "CFM1", "UFM"})
        partition(id, "auto", "auto", true);
    // Adding offers None, the bitstream and the raw file. The UFM partition has no None and no
    // bitstream but can take the CFM partitions or the raw file; a CFM partition can take the
    // bitstream but not the raw file.
    const struct
    {
        DLG::DLG_TYPE type;
        const char* id;
        QStringList inputs;
    } kinds[] = {
        {DLG::ADD_PARTITION, "P1", {"None", "B1 (a.sof, b.sof)", "u.hex"}},
        {DLG::EDIT_UFM_PARTITION, "UFM", {"CFM0", "CFM1", "u.hex"}},
        {DLG::EDIT_CFM_PARTITION, "CFM0", {"None", "B1 (a.sof, b.sof)"}},
    };
    for (const auto& kind : kinds)
        EXPECT_EQ(items(open(kind.type, kind.id)->get_input_file_combo()), kind.inputs) << kind.id;

    std::unique_ptr<DLG> add = open(DLG::ADD_PARTITION, "P1");
    EXPECT_EQ(add->windowTitle(), "Add Partition");
    EXPECT_EQ(items(add->get_page_combo()), QStringList({"0", "1", "2", "3"}));
    // Entry 1 is the bitstream, after None, and choosing it opens the page choice.
    add->get_input_file_combo()->setCurrentIndex(1);
    EXPECT_TRUE(add->get_page_combo()->isEnabled());
    add->get_page_combo()->setCurrentIndex(2);
    EXPECT_EQ(add->get_page(), 2);
    // The input is set and read back as the tree's own element, not as its display text. The page
    // chosen for the bitstream before does not keep the page choice open.
    add->set_input_file(PFG_FILE_ASSISTANT::get_raw_file_elements(m_pfg.get()).front());
    EXPECT_FALSE(add->get_page_combo()->isEnabled()) << "a raw file has no page";
    EXPECT_EQ(add->get_input_file(), PFG_FILE_ASSISTANT::get_raw_file_elements(m_pfg.get()).front());
    add->show();
    vfcq_test_screenshot(add.get());
    EXPECT_FALSE(open(DLG::EDIT_CFM_PARTITION, "CFM0")->get_name_edit()->isEnabled());
}

TEST_F(PfgPartitionDialog, TheAddressModesAndWhatTheyHandBack)
{
    std::unique_ptr<DLG> add = open(DLG::ADD_PARTITION, "P1");
    EXPECT_EQ(add->get_address_mode_combo()->currentText(), "Auto");
    EXPECT_FALSE(add->get_start_edit()->isEnabled() || add->get_end_edit()->isEnabled());
    EXPECT_EQ(add->get_start_address(), "auto");
    EXPECT_EQ(add->get_end_address(), "auto");
    QPushButton* ok = add->get_button_box()->button(QDialogButtonBox::Ok);
    // The modes go by position: 0 is Auto, 1 a block with both ends, 2 a start with an automatic
    // end.
    add->get_address_mode_combo()->setCurrentIndex(1);
    EXPECT_TRUE(add->get_start_edit()->isEnabled() && add->get_end_edit()->isEnabled());
    add->get_end_edit()->clear();
    EXPECT_FALSE(ok->isEnabled()) << "a block needs both ends";
    // The end field is still empty, but this mode does not use it, so OK opens again and the end
    // is handed back as "auto".
    add->get_address_mode_combo()->setCurrentIndex(2);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(add->get_end_address(), "auto");
    EXPECT_EQ(add->get_start_address(), "0x00000000");

    // A given start with an automatic end opens in the Start mode. The end field then shows
    // 0xFFFFFFFF, although the tree holds "auto".
    partition("P2", "0x00100000", "auto");
    std::unique_ptr<DLG> edit = open(DLG::EDIT_PARTITION, "P2");
    EXPECT_EQ(edit->get_address_mode_combo()->currentText(), "Start");
    EXPECT_EQ(edit->get_start_edit()->text(), "0x00100000");
    EXPECT_EQ(edit->get_end_edit()->text(), "0xFFFFFFFF");

    partition("BOOT_INFO", "0x00000000", "0x0000FFFF", true, true, true);
    std::unique_ptr<DLG> reserved = open(DLG::EDIT_PARTITION, "BOOT_INFO");
    // The list type is spelled out because the fields are line edits and combo boxes, from which
    // the compiler cannot deduce one common pointer type.
    for (QWidget* field : std::initializer_list<QWidget*>{reserved->get_name_edit(), reserved->get_page_combo(),
                                                          reserved->get_address_mode_combo(), reserved->get_start_edit(),
                                                          reserved->get_end_edit()})
        EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(reserved->get_start_address(), "0x00000000") << "the fixed start";
    // The end is handed back as "auto" although the tree holds 0x0000FFFF for it.
    EXPECT_EQ(reserved->get_end_address(), "auto");
    // Here only the start is fixed, and the choice of an input file is locked.
    partition("OPTIONS", "0x00010000", "auto", true, true, false);
    EXPECT_FALSE(open(DLG::EDIT_PARTITION, "OPTIONS")->get_input_file_combo()->isEnabled());
}

// A name another partition of any device has is refused with its box; an
// edited partition keeps its own.
TEST_F(PfgPartitionDialog, ANameAnotherPartitionHasIsRefused)
{
    partition("P1", "auto", "auto");
    std::unique_ptr<DLG> add = open(DLG::ADD_PARTITION, "P1");
    QString informative;
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    // The handler is in place before OK is clicked, because the box is modal: click() does not
    // return until the box has been answered. The informative text is copied out for the check
    // after the box has gone.
    vfcq_test_on_next_modal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        informative = box->informativeText();
        EXPECT_EQ(box->text(), "Partition name already exists.");
        box->button(QMessageBox::Ok)->click();
    });
    add->get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(informative, "Choose a different name.");
    EXPECT_NE(add->result(), QDialog::Accepted);
    // The refused name is left selected, so that typing replaces it.
    EXPECT_EQ(add->get_name_edit()->selectedText(), "P1");
    // The same dialog goes on after the refusal and accepts once the name is free.
    add->get_name_edit()->setText("P2");
    add->get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(add->result(), QDialog::Accepted);

    std::unique_ptr<DLG> edit = open(DLG::EDIT_PARTITION, "P1");
    edit->get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(edit->result(), QDialog::Accepted);
}

// A name is project text: a control character typed or pasted into it is
// not taken, and a name beyond ASCII reaches the project as UTF-8.
TEST_F(PfgPartitionDialog, TheNameTakesOnlyTextAProjectCanHold)
{
    std::unique_ptr<DLG> add = open(DLG::ADD_PARTITION, "P1");
    QLineEdit* name = add->get_name_edit();
    // The field starts with the id P1, which would otherwise stand beside the inserted text.
    name->clear();
    // insert() checks the result against the field's validator, which setText() would not do. The
    // text is refused as a whole: not even the letters around the control character remain.
    name->insert(QString::fromUtf8("Bo\x01ot"));
    EXPECT_EQ(name->text(), "");
    // The two escaped bytes are one letter in UTF-8, and get_name() must return the same bytes.
    name->insert(QString::fromUtf8("Zw\xc3\xb6lf"));
    EXPECT_EQ(add->get_name(), "Zw\xc3\xb6lf");
}
} // namespace
