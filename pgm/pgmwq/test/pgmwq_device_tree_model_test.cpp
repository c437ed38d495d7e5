// The device tree model under Qt's model tester as rows come and go, its
// tree positions, selection lists, elements and busy flag.
#include "pgmwq_device_tree_model.h"

#include "messaging.h"
#include "pgm_chain_element.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <memory>

namespace {

// Rows A (children a0, a1) and B, each device row with its element.
class PgmwqDeviceTreeModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tester is attached while the model is still empty, so the insertions below already
        // run under it. In Fatal mode a broken model rule ends the whole process through qFatal
        // instead of failing one test.
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_model,
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        A = m_model.add_parent_row(QModelIndex());
        B = m_model.add_parent_row(QModelIndex());
        m_model.set_element(A, &m_a);
        m_model.set_element(B, &m_b);
        // The children of A come after B exists, so the order of the calls differs from the
        // display order A, a0, a1, B.
        a0 = m_model.add_child_row(A);
        a1 = m_model.add_child_row(A);
        m_model.set_display_data(A, 1, "ZT1A", false);
        m_model.set_display_data(B, 1, "ZM1C4", true);
    }
    // Gives the 15 cells of one row, the shape in which a row selection reaches update_selection.
    static QList<QModelIndex> whole_row(const QModelIndex& index)
    {
        QList<QModelIndex> cells;
        for (int column = 0; column < 15; ++column)
            cells << index.sibling(index.row(), column);
        return cells;
    }

    PGMWQ_DEVICE_TREE_MODEL m_model;
    // Declared after the model, so it is destroyed before the model it watches.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // The elements are members of the fixture, so a test that empties m_model must pass false to
    // remove_all_items; true would delete objects that were never allocated with new.
    PGM_CHAIN_ELEMENT m_a;
    PGM_CHAIN_ELEMENT m_b;
    // Persistent indexes, since rows added or moved later would leave a plain QModelIndex stale.
    QPersistentModelIndex A, B, a0, a1;
};

TEST_F(PgmwqDeviceTreeModel, HeaderLabelsAreTheColumnNames)
{
    EXPECT_EQ(m_model.columnCount(), 15);
    EXPECT_EQ(m_model.headerData(4, Qt::Horizontal).toString(), "Program/\nConfigure");
    EXPECT_EQ(m_model.headerData(14, Qt::Horizontal).toString(), "");
}

TEST_F(PgmwqDeviceTreeModel, TreePositionsFollowDisplayOrder)
{
    // Positions count depth first: A is 0, its children 1 and 2, so B is 3 although it is the
    // second top row.
    const std::pair<QModelIndex, int> positions[] = {{A, 0}, {a0, 1}, {a1, 2}, {B, 3}};
    for (const auto& [index, position] : positions)
    {
        EXPECT_EQ(m_model.get_tree_abs_position(index), position);
        EXPECT_EQ(m_model.get_tree_index(position), index);
    }
    // Four rows take positions 0 to 3, so 4 and -1 both fall outside. The reverse lookup answers
    // an invalid index with -1.
    EXPECT_FALSE(m_model.get_tree_index(4).isValid());
    EXPECT_FALSE(m_model.get_tree_index(-1).isValid());
    EXPECT_EQ(m_model.get_tree_abs_position(QModelIndex()), -1);
    EXPECT_EQ(m_model.get_top_parent(a1), QModelIndex(A));
    EXPECT_EQ(m_model.get_parent(a1), QModelIndex(A));
    // A top row is its own parent here, unlike the model's parent(), which gives an invalid index
    // for it.
    EXPECT_EQ(m_model.get_parent(B), QModelIndex(B));
    EXPECT_EQ(m_model.get_total_child(A), 2);
}

TEST_F(PgmwqDeviceTreeModel, SelectionListsAreSortedAndParentsKeptOnce)
{
    // The 45 cells arrive as B, a1, A and count as 3 rows. A is selected itself and is also the
    // parent of a1, yet it appears once among the parents.
    m_model.update_selection(whole_row(B) + whole_row(a1) + whole_row(A));
    EXPECT_EQ(m_model.get_selection_count(), 3);
    EXPECT_EQ(m_model.selected_indexes(), QList<QModelIndex>({A, a1, B}));
    EXPECT_EQ(m_model.selected_parent_indexes(), QList<QModelIndex>({A, B}));
    // First means first in the list passed in, thus B; top and bottom go by tree position, thus A
    // at 0 and B at 3.
    EXPECT_EQ(m_model.get_first_selected_index(), QModelIndex(B));
    EXPECT_EQ(m_model.get_top_selected_index(), QModelIndex(A));
    EXPECT_EQ(m_model.get_bottom_selected_index(), QModelIndex(B));

    // While busy, a new selection is ignored, so the empty list leaves the 3 rows; the same call
    // clears them once the flag is off.
    m_model.set_busy(true);
    m_model.update_selection({});
    EXPECT_EQ(m_model.get_selection_count(), 3);
    m_model.set_busy(false);
    m_model.update_selection({});
    EXPECT_EQ(m_model.get_selection_count(), 0);
    EXPECT_FALSE(m_model.get_top_selected_index().isValid());
}

TEST_F(PgmwqDeviceTreeModel, ElementsBelongToDeviceRows)
{
    // A child row answers with the element of its device row.
    EXPECT_EQ(m_model.get_element(a1), &m_a);
    EXPECT_EQ(m_model.get_element(B), &m_b);
    // The element is found through column 0; another cell of the same row gives null.
    EXPECT_EQ(m_model.get_element(B.sibling(B.row(), 5)), nullptr);
    EXPECT_EQ(m_model.get_index_from_element(&m_b), QModelIndex(B));
    EXPECT_FALSE(m_model.get_index_from_element(nullptr).isValid());
    EXPECT_EQ(m_model.get_device_chain(), std::vector<PGM_CHAIN_ELEMENT*>({&m_a, &m_b}));
    EXPECT_EQ(m_model.get_display_data(B, 1), "ZM1C4");
    // The last argument of set_display_data in SetUp chose the colour: true for B gives blue,
    // false for A gives black.
    EXPECT_EQ(m_model.data(B.sibling(B.row(), 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    EXPECT_EQ(m_model.data(A.sibling(A.row(), 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 0));
    m_model.setData(a1, 7u, Qt::UserRole);
    EXPECT_EQ(m_model.get_child_user_data(a1), 7u);
    // A child whose user data was never set reads as 0.
    EXPECT_EQ(m_model.get_child_user_data(a0), 0u);
}

TEST_F(PgmwqDeviceTreeModel, RowsInsertedBeforeMovedAndRemoved)
{
    QModelIndex C = m_model.add_parent_row(B);  // between A and B
    PGM_CHAIN_ELEMENT c;
    m_model.set_element(C, &c);
    EXPECT_EQ(m_model.get_device_chain(), std::vector<PGM_CHAIN_ELEMENT*>({&m_a, &c, &m_b}));
    // Row 0 is A, which changes places with the row after it: A, C, B becomes C, A, B.
    m_model.shift_down_parent_index(m_model.index(0, 0));
    EXPECT_EQ(m_model.get_device_chain(), std::vector<PGM_CHAIN_ELEMENT*>({&c, &m_a, &m_b}));
    EXPECT_EQ(m_model.rowCount(m_model.get_index_from_element(&m_a)), 2);  // children moved along
    // Row 2 is B by now, and moving it up gives C, B, A.
    m_model.shift_up_parent_index(m_model.index(2, 0));
    EXPECT_EQ(m_model.get_device_chain(), std::vector<PGM_CHAIN_ELEMENT*>({&c, &m_b, &m_a}));
    m_model.remove_all_items(false);
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_TRUE(m_model.get_device_chain().empty());
    EXPECT_EQ(m_model.get_tree_abs_position(m_model.index(0, 0)), -1);
}

TEST_F(PgmwqDeviceTreeModel, RemovingAllDeletesElementsOnlyWhenAsked)
{
    // A model of its own, because these elements come from new while those of the fixture must not
    // be deleted.
    PGMWQ_DEVICE_TREE_MODEL model;
    for (int row = 0; row < 2; ++row)
        model.set_element(model.add_parent_row(QModelIndex()), new PGM_CHAIN_ELEMENT);
    model.remove_all_items(true);  // the sanitizer build sees a leak otherwise
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(PgmwqDeviceTreeModel, BrokenPreconditionsAreInternalErrors)
{
    // Levels are -1 for an invalid index, 0 for a device row, 1 for its child and 2 for a
    // grandchild. The cases share one model, so rows added by one are still there for the next.
    const struct
    {
        std::function<void()> call;
        const char* condition;
    } cases[] = {
        {[this] { m_model.add_parent_row(a0); }, "level == -1 || level == 0"},
        {[this] { m_model.add_child_row(QModelIndex()); }, "level == 0 || level == 1"},
        {[this] { m_model.add_child_row(m_model.add_child_row(a0)); }, "level == 0 || level == 1"},
        {[this] { m_model.set_element(a0, &m_a); }, "level == 0"},
        {[this] { m_model.shift_up_parent_index(a0); }, "this->get_level(index) == 0"},
        {[this] { m_model.get_total_child(QModelIndex()); }, "index.isValid()"},
        {[this] { m_model.get_child_user_data(QModelIndex()); }, "get_level(index) != -1"},
        {[this] {
             // A device row without an element breaks the removal even when no deletion is asked.
             m_model.add_parent_row(QModelIndex());
             m_model.remove_all_items(false);
         },
         "no element"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case keeps its single error apart from the earlier ones; the
        // size is asserted first because the lines after it read entry 0.
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(c.call)) << c.condition;
        ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u) << c.condition;
        EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, c.condition);
        EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].file, "pgmwq_device_tree_model");
    }
}

}  // namespace
