// The tree model's levels and display order, on a three-level tree shown in
// a real view.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QStandardItem>
#include <QStringListModel>

namespace {

// Devices A and B; A has children A1 (pages A1a, A1b) and A2; B has B1.
// Display order: A A1 A1a A1b A2 B B1.
struct THREE_LEVEL_TREE
{
    VFCQ_TREE_MODEL model;

    THREE_LEVEL_TREE()
    {
        QStandardItem* a = row(model.invisibleRootItem(), "A");
        QStandardItem* a1 = row(a, "A1");
        row(a1, "A1a");
        row(a1, "A1b");
        row(a, "A2");
        QStandardItem* b = row(model.invisibleRootItem(), "B");
        row(b, "B1");
    }

    // Appends a two-column row and returns its first item, the one that later rows take as parent.
    // The parent item owns both new items, so the model's destructor frees the whole tree.
    static QStandardItem* row(QStandardItem* parent, const char* text)
    {
        auto* item = new QStandardItem(QString::fromLatin1(text));
        parent->appendRow({item, new QStandardItem(QStringLiteral("col1 ") + text)});
        return item;
    }

    // Searches the first column from the top row down through all levels and stops at the first
    // hit; an unknown label gives an invalid index, just as a null label does in the order test.
    QModelIndex find(const char* text) const
    {
        QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, QString::fromLatin1(text), 1,
                                            Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
};

}  // namespace

TEST(VfcqTreeModel, LevelsNextAndTotalCount)
{
    THREE_LEVEL_TREE tree;
    // Declared after the tree, so it is destroyed first and never outlives the model it shows.
    VFCQ_TREE_VIEW view;
    view.setModel(&tree.model);
    view.expandAll();
    view.resize(240, 200);
    view.show();

    const std::vector<std::pair<const char*, int>> order = {{"A", 0},   {"A1", 1}, {"A1a", 2}, {"A1b", 2},
                                                            {"A2", 1},  {"B", 0},  {"B1", 1}};
    // The invalid index stands for the root, one level above the top rows at 0.
    EXPECT_EQ(tree.model.get_level(QModelIndex()), -1);
    QModelIndex at = tree.model.get_next(QModelIndex());
    for (const auto& [text, level] : order)
    {
        ASSERT_TRUE(at.isValid()) << text;
        EXPECT_EQ(at.data().toString(), text);
        EXPECT_EQ(tree.model.get_level(at), level) << text;
        // The view's own walk agrees with the model's.
        EXPECT_EQ(view.indexBelow(at.sibling(at.row(), 0)).isValid(), std::string(text) != "B1");
        at = tree.model.get_next(at);
    }
    // The step from B1, the last row, must end the walk rather than start again at A.
    EXPECT_FALSE(at.isValid());
    // A second-column index steps like its row.
    EXPECT_EQ(tree.model.get_next(tree.find("A2").sibling(tree.find("A2").row(), 1)), tree.find("B"));
    // Descendants of all depths count, but not the row itself: A gives A1, A1a, A1b and A2, so 4,
    // and the leaf A1b gives 0.
    EXPECT_EQ(tree.model.get_total_count(), 7);
    EXPECT_EQ(tree.model.get_total_count(tree.find("A")), 4);
    EXPECT_EQ(tree.model.get_total_count(tree.find("A1b")), 0);
    EXPECT_EQ(VFCQ_TREE_MODEL().get_next(QModelIndex()), QModelIndex());
    EXPECT_FALSE(vfcq_test_screenshot(&view).isEmpty());
}

TEST(VfcqTreeModel, OrderIndexesFollowsDisplayOrder)
{
    THREE_LEVEL_TREE tree;
    struct PAIR
    {
        const char* a;
        const char* b;
        bool before;
    };
    // The cases pin a strict order: a parent comes before its descendants, the invalid index comes
    // before a valid one, and nothing comes before itself, which both the B, B pair and the two
    // nulls check.
    const PAIR pairs[] = {
        {"A", "A1", true},  {"A1", "A", false},  {"A1b", "A2", true}, {"A2", "A1a", false},
        {"A1a", "B", true}, {"B1", "A1b", false}, {"B", "B", false},   {"A", "B1", true},
        {nullptr, "A", true}, {"A", nullptr, false}, {nullptr, nullptr, false},
    };
    for (const PAIR& p : pairs)
    {
        QModelIndex a = p.a ? tree.find(p.a) : QModelIndex();
        QModelIndex b = p.b ? tree.find(p.b) : QModelIndex();
        EXPECT_EQ(vfcq_tree_order_indexes(a, b), p.before)
            << (p.a ? p.a : "invalid") << " before " << (p.b ? p.b : "invalid");
    }
    // Sorting a shuffled selection gives display order.
    QModelIndexList list = {tree.find("B1"), tree.find("A1a"), tree.find("B"), tree.find("A")};
    // The sort needs that strict order; a comparison that is true for equal indexes would break
    // its precondition.
    std::stable_sort(list.begin(), list.end(), vfcq_tree_order_indexes);
    QStringList texts;
    for (const QModelIndex& index : list)
        texts << index.data().toString();
    EXPECT_EQ(texts, QStringList({"A", "A1a", "B", "B1"}));
    VFCQ_TREE_VIEW view;
    view.setModel(&tree.model);
    view.expandAll();
    view.show();
    EXPECT_FALSE(vfcq_test_screenshot(&view).isEmpty());
}

// Both trees are built alike, so row numbers and labels agree and only the model tells their
// indexes apart. An index of another model must give the answers for no row: level -1, no next row
// and a count of 0.
TEST(VfcqTreeModel, IndexesOfAnotherModelAreNoRowsOfThisOne)
{
    THREE_LEVEL_TREE tree;
    THREE_LEVEL_TREE other;
    QStringListModel list({"A", "B", "C"});
    VFCQ_TREE_VIEW view;
    view.setModel(&tree.model);
    view.expandAll();
    view.show();
    const struct
    {
        const char* what;
        QModelIndex index;
    } cases[] = {
        {"a top row of a tree like it", other.find("A")},
        {"a child of a tree like it", other.find("A1")},
        {"a page of a tree like it", other.find("A1b")},
        {"a row of a list", list.index(1, 0)},
    };
    for (const auto& c : cases)
    {
        // An invalid index would also give level -1, so the case proves something only with a
        // valid one.
        ASSERT_TRUE(c.index.isValid()) << c.what;
        EXPECT_EQ(tree.model.get_level(c.index), -1) << c.what;
        EXPECT_EQ(tree.model.get_next(c.index), QModelIndex()) << c.what;
        EXPECT_EQ(tree.model.get_total_count(c.index), 0) << c.what;
        // The view repaints nothing for it, and does not fail.
        view.update(c.index);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(vfcq_test_screenshot(&view).isEmpty());
}

TEST(VfcqTreeView, ContextMenuDestroyedBeforeTheViewIsNotShown)
{
    THREE_LEVEL_TREE tree;
    VFCQ_TREE_VIEW* view = nullptr;
    auto* menu = new QMenu;
    menu->addAction("Delete");
    view = new VFCQ_TREE_VIEW(nullptr, menu);
    view->setModel(&tree.model);
    view->resize(200, 160);
    view->show();
    delete menu;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    // Delivered synchronously, so the view has handled the event with its menu already gone before
    // the screenshot is taken.
    QCoreApplication::sendEvent(view->viewport(), &event);
    EXPECT_FALSE(vfcq_test_screenshot(view).isEmpty());
    delete view;
}
