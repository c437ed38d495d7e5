// The programming file types: one row per type of what its setup leaves in
// the output section (buttons, device box, mode list, boxes, seed rows of
// the tree, extension), each from a fresh window and with a screenshot; the
// same type again keeps the tree, another type and back seeds it anew.
#include "cpfq_frame_wnd.h"

#include "cpfq_test_support.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using FRAME = CPFQ_FRAME_WND;

// Checks what choosing a programming file type does to the converter window, by comparing live
// widgets with a table of expected states and with snapshots of the file tree. The table test
// opens a window for each row, picks the type by its index and reads every control back. The other
// tests stay in one window and change types in sequence, since they are about what survives a
// change: tree rows, the difference file choice, the typed name. The fixture installs the device
// records before a window opens, because the device box is checked against them.
struct TYPE_ROW
{
    // Serves both as the index into the type box and as the value expected in m_pft_index, so the
    // rows depend on the box listing all 14 types in this order.
    int type;
    bool options;
    const char* device;
    bool device_box;
    int n_modes;
    const char* mode;
    bool mode_box;
    // Covers only whether the box is enabled; its text is expected to be NONE for each type.
    bool difference_box;
    // One flag stands for three checks: the box is enabled, it is checked, and the stored value
    // agrees. A type without a map must therefore also leave the box unchecked.
    bool memory_map;
    bool config_rpd;
    bool data_buttons;
    // Save follows this flag alone, while Advanced is also expected off for HIOF_PFT. Row 12 holds
    // true and so expects Save enabled but Advanced disabled.
    bool advanced_and_save;
    // One string per tree row with its columns joined by " | ". The comparison is exact, so an
    // empty last column leaves a trailing space.
    QStringList tree;
    const char* extension;
};

// Must stay above k_types: both are initialised at run time in order of definition, and the table
// copies this string.
const QString k_page = "SOF Data | Page_0 | ";

const TYPE_ROW k_types[] = {
    {0, true, "ZTS32", false, 10, "1-bit Passive Serial", true, false, false, false, false, true, {k_page}, ".hexout"},
    {1, true, "ZTS32", true, 16, "1-bit Passive Serial", true, false, true, false, true, true,
     {"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>"}, ".pof"},
    {2, false, "ZTS32", false, 10, "1-bit Passive Serial", true, false, false, false, false, true, {k_page}, ".rbf"},
    {3, false, "ZTS32", false, 10, "1-bit Passive Serial", true, false, false, false, false, true, {k_page}, ".ttf"},
    {4, false, "ZTS32", false, 16, "1-bit Passive Serial", false, true, true, false, false, true,
     {"POF Data | Page_0 | ", "SOF Data | Page_1 | "}, ".pof"},
    {5, false, "ZTS32", false, 16, "1-bit Passive Serial", false, true, true, false, false, true,
     {"POF Data | Page_0 | ", "SOF Data | Page_1 | "}, ".pof"},
    {6, true, "ZTS32", false, 2, "Active Serial", true, false, false, false, false, true, {"POF Data | Page_0 | "},
     ".rpd"},
    // The tree check of the active serial modes enables the options after the setup.
    {7, true, "KELSQL1024", true, 2, "Active Serial", true, false, true, true, true, true,
     {"Flash Loader |  | ", "SOF Data | Page_0 | <auto>"}, ".jic"},
    {8, false, "ZTS32", false, 10, "1-bit Passive Serial", false, false, false, false, false, false,
     {"MSF Data |  | ", "SOF Data |  | "}, ".pmsf"},
    {9, false, "ZTS32", false, 10, "1-bit Passive Serial", false, false, false, false, false, false,
     {"PMSF Data |  | "}, ".rbf"},
    {10, false, "ZTS32", false, 10, "1-bit Passive Serial", false, false, false, false, false, false,
     {"MSF Data |  | "}, ".msf"},
    {11, false, "ZTS32", false, 10, "1-bit Passive Serial", false, false, false, false, false, false,
     {"PMSF Data |  | "}, ".pmsf"},
    {12, false, "ZTS32", false, 10, "1-bit Passive Serial", false, false, false, false, false, true, {k_page},
     ".hiof"},
    {13, false, "ZTS32", false, 16, "1-bit Passive Serial", false, false, false, false, false, true,
     {"POF Data | Page_0 | "}, ".hexout"},
};

class CpfqFileTypes : public testing::Test
{
protected:
    void SetUp() override { cpfq_test_install_default_devices(); }
    void TearDown() override
    {
        // Undoes the setup in reverse: the window side is reset while the device records still
        // exist, and only then are they cleared.
        zui_test_reset();
        cpfq_test_clear_devices();
    }
};

TEST_F(CpfqFileTypes, EachTypeSetsUpTheOutputSection)
{
    for (const TYPE_ROW& row : k_types)
    {
        SCOPED_TRACE(row.type);
        CPFQ_FRAME_WND* frame = cpfq_test_open();
        ASSERT_NE(frame, nullptr);
        // Attached before the type is chosen, so that the rebuilding of the tree is watched too.
        // Fatal mode aborts the run at the first inconsistent model signal.
        QAbstractItemModelTester tester(frame->m_file_tree_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The window opens with this type already, so its row checks the state left by opening
        // instead of by a choice.
        if (row.type != FRAME::POF_PFT)
            cpfq_test_choose(frame->m_pft_combo, frame->m_pft_combo->itemText(row.type));
        EXPECT_EQ(frame->m_pft_index, row.type);
        EXPECT_EQ(frame->m_options_button->isEnabled(), row.options);
        EXPECT_EQ(frame->m_device_combo->currentText(), row.device);
        EXPECT_EQ(frame->m_device_combo->isEnabled(), row.device_box);
        EXPECT_EQ(frame->m_device_button->isEnabled(), row.type == FRAME::SFL_PFT);
        EXPECT_EQ(frame->m_mode_combo->count(), row.n_modes);
        EXPECT_EQ(frame->m_mode_combo->currentText(), row.mode);
        EXPECT_EQ(frame->m_mode_combo->isEnabled(), row.mode_box);
        EXPECT_EQ(frame->m_ru_lu_combo->isEnabled(), row.difference_box);
        EXPECT_EQ(frame->m_ru_lu_combo->currentText(), "NONE");
        EXPECT_EQ(frame->m_memory_map_check->isEnabled(), row.memory_map);
        EXPECT_EQ(frame->m_memory_map_check->isChecked(), row.memory_map);
        EXPECT_EQ(frame->m_memory_map_value, row.memory_map);
        EXPECT_EQ(frame->m_auto_rpd_check->isEnabled(), row.config_rpd);
        // Expected off for each type, as no input file has been added.
        EXPECT_FALSE(frame->m_fif_check->isEnabled());
        EXPECT_EQ(frame->m_add_sof_data_button->isEnabled(), row.data_buttons);
        EXPECT_EQ(frame->m_add_hex_data_button->isEnabled(), row.data_buttons);
        EXPECT_EQ(frame->m_advanced_button->isEnabled(), row.advanced_and_save && row.type != FRAME::HIOF_PFT);
        EXPECT_EQ(frame->m_config_save_button->isEnabled(), row.advanced_and_save);
        EXPECT_EQ(frame->m_add_file_button->text(), "Add &File...");
        EXPECT_EQ(cpfq_test_tree(frame), row.tree);
        // Only the end is compared because the folder in front depends on the current directory.
        EXPECT_TRUE(frame->m_filename_edit->text().endsWith(QString("/output_file") + row.extension))
            << frame->m_filename_edit->text().toStdString();
        EXPECT_EQ(frame->get_filename_ext(), fio_get_extension_type(row.extension));
        frame->resize(760, 640);
        EXPECT_FALSE(vfcq_test_screenshot(frame, QString("type_%1").arg(row.type)).isEmpty());
        // Reset inside the loop, so that no row inherits state from the type before it.
        zui_test_reset();
    }
}

TEST_F(CpfqFileTypes, TheSameTypeKeepsTheTreeAnotherTypeAndBackSeedsIt)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    // The added row is the marker: seeding gives two rows, so a tree that still has this one was
    // not seeded again.
    frame->add_branch(2, 0, FRAME::HEX_DATA_TT, "", true);
    const QStringList grown = cpfq_test_tree(frame);
    cpfq_test_choose(frame->m_pft_combo, "Programmer Object File (.pof)");
    EXPECT_EQ(cpfq_test_tree(frame), grown);
    cpfq_test_choose(frame->m_pft_combo, "Programmer Object File for Remote Update (.pof)");
    // Index 3 is the .jbc entry. It must survive the change from remote to local update, then fall
    // back to NONE under the plain type, where the box is disabled.
    frame->m_ru_lu_combo->setCurrentIndex(3);
    cpfq_test_choose(frame->m_pft_combo, "Programmer Object File for Local Update (.pof)");
    EXPECT_EQ(frame->m_ru_lu_combo->currentText(), "Jam STAPL Byte Code 2.0 (.jbc)");
    cpfq_test_choose(frame->m_pft_combo, "Programmer Object File (.pof)");
    EXPECT_EQ(frame->m_ru_lu_combo->currentText(), "NONE");
    // The first two rows of the grown tree are the seed, so this holds only if the added row is
    // gone.
    EXPECT_EQ(cpfq_test_tree(frame), grown.mid(0, 2));
}

TEST_F(CpfqFileTypes, ASetupEndedByAnInternalErrorLeavesLaterDeviceChangesAlone)
{
    // A serial configuration device without programming constants: its
    // dummy-clock lookup is an internal error, here inside the POF setup.
    PGM_DEVICE_TABLE_ROW bare = cpfq_test_fpga_row("ZSNC", 2100, DEV_FAMILY_ASC);
    bare.config_bits = 0;
    // Added before the window opens, so that the device box can list it.
    PGM_DEVICE_INDEX::add_test_records({bare});
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(frame->m_device_combo->findText("ZSNC"), 0);
    zui_set_test_mode(true);
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);
    cpfq_test_choose(frame->m_device_combo, "ZSNC");
    cpfq_test_choose(frame->m_pft_combo, "Raw Binary File (.rbf)");
    // Counted after the device choice and the switch away, so that boxes raised by those steps are
    // not taken for the one expected from the return to POF.
    const size_t boxes = zui_get_internal_error_boxes().size();
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);
    cpfq_test_choose(frame->m_pft_combo, "Programmer Object File (.pof)");
    zui_set_test_mode(false);
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    // Again a marker row: if the failed setup still counted as running, the device change below
    // could seed the tree anew and lose it.
    frame->add_branch(1, 0, FRAME::HEX_DATA_TT, "", true);
    const QStringList grown = cpfq_test_tree(frame);
    // Another device of the same family keeps the tree: the type change is over.
    cpfq_test_choose(frame->m_device_combo, "ZS64");
    EXPECT_EQ(cpfq_test_tree(frame), grown);
}

TEST_F(CpfqFileTypes, TheTypedNameKeepsItsFolderAndBaseAcrossTypes)
{
    CPFQ_FRAME_WND* frame = cpfq_test_open();
    ASSERT_NE(frame, nullptr);
    frame->m_filename_edit->setText("/data/board/image.pof");
    // Setting the text from code does not emit this signal, so the test sends it by hand.
    emit frame->m_filename_edit->editingFinished();  // the focus leaves the edit for the box
    cpfq_test_choose(frame->m_pft_combo, "Raw Binary File (.rbf)");
    EXPECT_EQ(frame->m_filename_edit->text(), "/data/board/image.rbf");
    cpfq_test_choose(frame->m_pft_combo, "JTAG Indirect Configuration File (.jic)");
    EXPECT_EQ(frame->m_filename_edit->text(), "/data/board/image.jic");
    // An emptied name takes only the extension; nothing else is made up.
    frame->m_filename_edit->setText("");
    emit frame->m_filename_edit->editingFinished();
    cpfq_test_choose(frame->m_pft_combo, "Tabular Text File (.ttf)");
    EXPECT_TRUE(frame->m_filename_edit->text().endsWith(".ttf")) << frame->m_filename_edit->text().toStdString();
}

}  // namespace
