// The converter window's input-file tree: fixed rows and their texts, the
// levels rows go to, lane names, page texts, the order by start address,
// display positions, the rows without texts, the PMSF type's columns and
// the reset. The model is checked by QAbstractItemModelTester in every test.
#include "cpfq_frame_wnd.h"

#include "cpfq_test_support.h"

#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QPushButton>

#include <memory>

namespace {

using FRAME = CPFQ_FRAME_WND;

// Each test gets a newly opened window and a checker bound to that window's tree model. In Fatal
// mode the checker aborts the run at the first model inconsistency, so even tests that only
// compare texts also exercise the model's signals and indexes.
class CpfqTree : public testing::Test
{
protected:
    void SetUp() override
    {
        cpfq_test_install_default_devices();
        m_frame = cpfq_test_open();
        // When the window is refused, this leaves SetUp, gtest skips the test body and TearDown
        // still runs, with m_tester empty.
        ASSERT_NE(m_frame, nullptr);
        m_tester = std::make_unique<QAbstractItemModelTester>(m_frame->m_file_tree_model,
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The checker watches the window's model, so it goes before the reset that closes the
        // windows.
        m_tester.reset();
        zui_test_reset();
        cpfq_test_clear_devices();
    }
    // A SOF Data page at a fixed start address (address kind "Block").
    FRAME::TREE_ITEM* block_page(unsigned start)
    {
        // The page mask is 1, so each of these rows reads "Page_0" and only the address tells them
        // apart. The raw pointer is meant to be handed on to add_branch.
        auto* item = new FRAME::TREE_ITEM(FRAME::SOF_DATA_TT, FIO_PATH("SOF Data"), "", 1, FRAME::HEX_ADDR_NONE);
        // With kind 1 the address column shows start_address; an ordinary new page shows "<auto>"
        // instead.
        item->sof_address_type = 1;
        item->start_address = start;
        return item;
    }
    void reset_to_empty_tree()
    {
        // A new window already holds an options row and a page. Clearing them lets the tests count
        // their own rows from 0. A failed assertion here leaves only this helper, not the calling
        // test.
        m_frame->reset_file_tree();
        ASSERT_EQ(m_frame->m_file_tree_model->rowCount(), 0);
    }
    CPFQ_FRAME_WND* m_frame = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(CpfqTree, NewWindowShowsTheOptionsRowOfItsTallowDeviceAndAnAutoPage)
{
    EXPECT_EQ(m_frame->m_device_combo->currentText(), "ZTS32");
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>"}));
    EXPECT_EQ(m_frame->m_n_sof_pages, 1);
    const FRAME::TREE_ITEM* page = m_frame->get_file_tree_item(m_frame->get_tree_index(1));
    EXPECT_EQ(page->page_comment, "Page_0");
}

// The returned number is the top-level row after the one used, not a count of children: all three
// adds below row 0 return 1, and the branch at row 1 returns 2. The level 2 file lands under Bit
// 3, the bit row added last, and the bits stay in the order added, 12 before 3.
TEST_F(CpfqTree, RowsGoToTheirLevelsAndEachAddReturnsTheNextRow)
{
    reset_to_empty_tree();
    EXPECT_EQ(m_frame->add_branch(0, 0, FRAME::SOF_DATA_TT, "", true), 1);
    EXPECT_EQ(m_frame->add_file_tree_item(FRAME::BIT_TT, 0, 1, 12, 1, false, QString()), 1);
    EXPECT_EQ(m_frame->add_file_tree_item(FRAME::BIT_TT, 0, 1, 3, 1, false, QString()), 1);
    EXPECT_EQ(m_frame->add_file_tree_item(FRAME::SOF_FILE_TT, 0, 2, 0, 1, false, "design.sof"), 1);
    EXPECT_EQ(m_frame->add_branch(1, 0, FRAME::HEX_DATA_TT, "", true), 2);
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"SOF Data | Page_0 | <auto>", "  Bit 12 |  | ", "  Bit 3 |  | ",
                                                    "    design.sof |  | ", "Hex Data |  | 0x00000000"}));
    // Bit and file rows below a page leave both counters alone.
    EXPECT_EQ(m_frame->m_n_sof_pages, 1);
    EXPECT_EQ(m_frame->m_n_hex_data, 1);
}

// A refused call raises an internal error whose text is the condition that failed, and
// msg_run_guarded turns that into false.
TEST_F(CpfqTree, RefusedArgumentsAddNothing)
{
    reset_to_empty_tree();
    // In an empty tree row 0 is accepted at level 0, where it is the next free row. At level 1 the
    // row has to exist already, because it is the parent, so row 4 fails.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[this] { m_frame->add_branch(0, 0, static_cast<FRAME::TREE_ITEM*>(nullptr), "", true); }, "item != NULL"},
        {[this] { m_frame->add_branch(-1, 0, FRAME::SOF_DATA_TT, "", true); }, "row_index > -1"},
        {[this] { m_frame->add_branch(0, 3, FRAME::SOF_DATA_TT, "", true); },
         "(level > -1) && (level < CPFQ_COF_MAX_LEVEL)"},
        {[this] { m_frame->add_input_file_tree_item(-1, 0, FRAME::OPTIONS_TT, false, 0); }, "row > -1"},
        {[this] { m_frame->add_branch(4, 1, FRAME::BIT_TT, "", true); }, "row_index < m_file_tree_model->rowCount()"},
    };
    for (const auto& [call, condition] : cases)
    {
        // A capture for each case keeps the count of one error tied to that call, and the
        // assertion on the size guards the [0] below.
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(call));
        ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, condition);
    }
    // Checked after the loop, this shows that the arguments are tested before a row is inserted.
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(), 0);
}

// The page number is a mask with one bit for each page: 0x81 has bits 0 and 7 set and gives
// "Page_0_7", while 0 gives a bare "Page". A non-empty comment replaces the generated text unless
// regenerate is true.
TEST_F(CpfqTree, PageTextIsTheCommentUnlessRegenerated)
{
    struct CASE
    {
        unsigned pages;
        const char* comment;
        bool regenerate;
        const char* text;
    } cases[] = {
        {0x1, "", false, "Page_0"},       {0x3, "", false, "Page_0_1"}, {0x0, "", false, "Page"},
        {0x81, "", true, "Page_0_7"},     {0x3, "boot", false, "boot"}, {0x3, "boot", true, "Page_0_1"},
        {0x0, "boot", true, "Page"},
    };
    for (const CASE& c : cases)
    {
        FRAME::TREE_ITEM item(FRAME::SOF_DATA_TT, FIO_PATH("SOF Data"), "", c.pages, FRAME::HEX_ADDR_NONE);
        item.page_comment = c.comment;
        EXPECT_EQ(item.generate_prop_string(c.regenerate), c.text) << c.pages << c.comment;
    }
}

// The auto-addressed page is added last, yet it sorts ahead of the pages with fixed addresses,
// which follow as 0x20000, 0x10000, 0. Options and the reserved block also show address 0 but stay
// on top, so their place comes from their type and not from their address.
TEST_F(CpfqTree, RowsSortByDescendingStartWithOptionsAndTheReservedBlockOnTop)
{
    reset_to_empty_tree();
    // The options row comes before the reserved block, as the setups add them.
    m_frame->add_branch(0, 0, block_page(0x0), "", true);
    m_frame->add_branch(1, 0, block_page(0x20000), "", true);
    m_frame->add_branch(2, 0, FRAME::OPTIONS_TT, "", true);
    m_frame->add_branch(3, 0, block_page(0x10000), "", true);
    m_frame->add_branch(4, 0, FRAME::NAND_RESERVED_BLOCK_TT, "", true);
    m_frame->add_branch(5, 0, FRAME::SOF_DATA_TT, "", true);  // auto addressed
    m_frame->sort_based_on_start_address();
    EXPECT_EQ(cpfq_test_tree(m_frame),
              QStringList({"Options |  | 0x00000000", "NAND Flash Reserved Block |  | 0x00000000",
                           "SOF Data | Page_0 | <auto>", "SOF Data | Page_0 | 0x00020000",
                           "SOF Data | Page_0 | 0x00010000", "SOF Data | Page_0 | 0x00000000"}));
    // No row is passed: the update finds the options row itself.
    m_frame->update_option_reg_addr(0x40, true);
    EXPECT_EQ(cpfq_test_tree(m_frame)[0], "Options |  | 0x00000040");
}

// The only row is a page, so neither update may create the row it looks for or write its address
// into the page.
TEST_F(CpfqTree, NewAddressWithoutItsRowChangesNothing)
{
    reset_to_empty_tree();
    m_frame->add_branch(0, 0, block_page(0x20000), "", true);
    const QStringList before = cpfq_test_tree(m_frame);
    m_frame->update_option_reg_addr(0x1000, true);
    m_frame->update_nrb_reg_addr(0x1000, true);
    EXPECT_EQ(cpfq_test_tree(m_frame), before);
}

// Positions count rows depth first across levels: the page is 0, its bit 1, the file below that 2
// and the next top-level row 3. Both directions are checked, with -1 or an invalid index for what
// has no position.
TEST_F(CpfqTree, DisplayPositionsWalkTheExpandedTree)
{
    reset_to_empty_tree();
    EXPECT_EQ(m_frame->get_tree_abs_position(QModelIndex()), -1);
    EXPECT_FALSE(m_frame->get_tree_index(0).isValid());
    m_frame->add_branch(0, 0, FRAME::SOF_DATA_TT, "", true);
    m_frame->add_file_tree_item(FRAME::BIT_TT, 0, 1, 0, 1, false, QString());
    m_frame->add_file_tree_item(FRAME::SOF_FILE_TT, 0, 2, 0, 1, false, "a.sof");
    m_frame->add_branch(1, 0, FRAME::HEX_DATA_TT, "", true);
    const char* names[] = {"SOF Data", "Bit 0", "a.sof", "Hex Data"};
    for (int position = 0; position < 4; ++position)
    {
        const QModelIndex index = m_frame->get_tree_index(position);
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(index.data().toString(), names[position]);
        // The index is moved to column 2 first, since a position belongs to the row whichever
        // column is asked about.
        EXPECT_EQ(m_frame->get_tree_abs_position(index.sibling(index.row(), 2)), position);
    }
    EXPECT_FALSE(m_frame->get_tree_index(4).isValid());
    EXPECT_FALSE(m_frame->get_tree_index(-1).isValid());
}

TEST_F(CpfqTree, HexFileRowsGetNoTextsAndThePmsfTypeKeepsItsColumns)
{
    reset_to_empty_tree();
    m_frame->add_branch(0, 0, FRAME::HEX_DATA_TT, "", true);
    FRAME::TREE_ITEM* hex_file =
        new FRAME::TREE_ITEM(FRAME::HEX_FILE_TT, FIO_PATH("data.hex"), "", 1, FRAME::HEX_ADDR_ABSOLUTE);
    m_frame->add_branch(1, 0, hex_file, "", true);
    // The properties and address stay blank even though the item carries an absolute address kind.
    EXPECT_EQ(cpfq_test_tree(m_frame)[1], "data.hex |  | ");

    // Choosing the type as a user does sets m_is_pmsf_pft and keeps the two rows already there, so
    // the next free row is 2.
    cpfq_test_choose(m_frame->m_pft_combo, "Partial-Masked SRAM Object File (.pmsf)");
    ASSERT_TRUE(m_frame->m_is_pmsf_pft);
    m_frame->add_branch(2, 0, FRAME::SOF_DATA_TT, "", true);
    FRAME::TREE_ITEM* page = m_frame->get_file_tree_item(m_frame->m_file_tree_model->index(2, 0));
    // For the other types a new page takes "Page_0" as its comment. Here it stays empty, and so
    // does the properties column.
    EXPECT_TRUE(page->page_comment.isEmpty());
    EXPECT_EQ(cpfq_test_tree(m_frame)[2], "SOF Data |  | <auto>");
}

TEST_F(CpfqTree, AddFileRowTellsWhenItAddedNothing)
{
    reset_to_empty_tree();
    m_frame->add_branch(0, 0, FRAME::FLASH_LOADER_TT, "", true);
    m_frame->add_file_tree_item(FRAME::FLASH_DEVICE_TT, 0, 1, 0, 1, false, "KELSQL1024");
    const QModelIndex loader = m_frame->m_file_tree_model->index(0, 0);
    // The current row matters as well as the index passed in: it decides whether the new file
    // becomes a child of that row or follows a sibling.
    m_frame->m_file_tree->setCurrentIndex(loader);
    // The selected row is the parent, and a flash loader takes no file there.
    EXPECT_FALSE(m_frame->add_file_row(0, loader,
                                       new FRAME::TREE_ITEM(FRAME::SOF_FILE_TT, FIO_PATH("a.sof"), "", 1,
                                                            FRAME::HEX_ADDR_NONE),
                                       "a.sof", ""));
    EXPECT_EQ(m_frame->m_file_tree_model->item(0)->rowCount(), 1);
    // Under a page selected itself, the file goes first.
    m_frame->add_branch(1, 0, FRAME::SOF_DATA_TT, "", true);
    m_frame->add_file_tree_item(FRAME::SOF_FILE_TT, 1, 1, 0, 1, false, "b.sof");
    const QModelIndex page = m_frame->m_file_tree_model->index(1, 0);
    m_frame->m_file_tree->setCurrentIndex(page);
    EXPECT_TRUE(m_frame->add_file_row(0, page,
                                      new FRAME::TREE_ITEM(FRAME::SOF_FILE_TT, FIO_PATH("c.sof"), "Z1", 1,
                                                           FRAME::HEX_ADDR_NONE),
                                      "c.sof", "Z1"));
    // The first two display rows are the loader and its flash device, so mid(2) starts at the
    // page.
    EXPECT_EQ(cpfq_test_tree(m_frame).mid(2), QStringList({"SOF Data | Page_0 | <auto>", "  c.sof | Z1 | ",
                                                           "  b.sof |  | "}));
    // After a row the parent does not have, with another row selected:
    // nothing is added and the caller hears so.
    m_frame->m_file_tree->setCurrentIndex(loader);
    // The page has two children, so there is no row 5 to insert after.
    EXPECT_FALSE(m_frame->add_file_row(5, page,
                                       new FRAME::TREE_ITEM(FRAME::SOF_FILE_TT, FIO_PATH("d.sof"), "Z1", 1,
                                                            FRAME::HEX_ADDR_NONE),
                                       "d.sof", "Z1"));
    EXPECT_EQ(m_frame->m_file_tree_model->item(1)->rowCount(), 2);
}

TEST_F(CpfqTree, ResetEmptiesTheTreeAndItsCounters)
{
    // The check box and the button are first put into the states opposite to those expected, so
    // that the checks below can only pass through the reset's own work.
    m_frame->m_cvp_check->setEnabled(true);
    m_frame->m_cvp_check->setChecked(true);
    m_frame->m_generate_button->setEnabled(false);
    m_frame->reset_file_tree();
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(), 0);
    EXPECT_EQ(m_frame->m_n_sof_pages, 0);
    EXPECT_EQ(m_frame->m_n_hex_data, 0);
    EXPECT_FALSE(m_frame->m_cvp_check->isChecked());
    EXPECT_FALSE(m_frame->m_cvp_check->isEnabled());
    EXPECT_TRUE(m_frame->m_generate_button->isEnabled());
    EXPECT_FALSE(m_frame->m_add_file_button->isEnabled());
}

}  // namespace
