// The click-reporting list and tree: where a press lands, in viewport
// coordinates rounded halves up, and what a double click does.
#include "pgmwq_list_widget.h"
#include "pgmwq_tree_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

// Sends one left press straight to the viewport and returns the point carried by the view's
// mouse_click signal. If nothing was emitted, the count check fails and (-99, -99) comes back,
// which equals no expected point in the cases below.
QPoint reported_press(QAbstractItemView& view, QPointF at)
{
    // The string form of the signal is looked up at run time, so one helper serves both widgets
    // through their common Qt base class, which has no mouse_click.
    QSignalSpy clicks(&view, SIGNAL(mouse_click(QPoint)));
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    EXPECT_EQ(clicks.count(), 1);
    return clicks.isEmpty() ? QPoint(-99, -99) : clicks.front().front().toPoint();
}

}  // namespace

TEST(PgmwqClickWidgets, PressesAreReportedRoundedHalvesUpAlsoOffTheItems)
{
    PGMWQ_LIST_WIDGET list(nullptr);
    PGMWQ_TREE_WIDGET tree(nullptr);
    list.addItem("only row");
    // Halves go up, towards positive infinity, not away from zero: 7.5 gives 8, -0.5 gives 0 and
    // -1.5 gives -1, where rounding away from zero would give -2.
    const struct
    {
        QPointF at;
        QPoint reported;
    } cases[] = {{{7.5, 3.5}, {8, 4}}, {{-0.5, 2.4}, {0, 2}}, {{-1.5, 0.5}, {-1, 1}}, {{150.2, 290.7}, {150, 291}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(reported_press(list, c.at), c.reported) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(reported_press(tree, c.at), c.reported) << c.at.x() << "," << c.at.y();
    }
    // The press still reaches the list's own handling: the row under it becomes current.
    list.setCurrentRow(-1);
    reported_press(list, list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(list.currentRow(), 0);
}

// What the window system delivers for a double click: press, release,
// double click, release.
void double_click(QAbstractItemView& view, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
    {
        // A mouse event carries the buttons still down after it, so a release of the only button
        // reports none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
}

TEST(PgmwqClickWidgets, TheTreeTakesADoubleClickAsTwoPressesTheListAsOnePressAndADoubleClick)
{
    PGMWQ_TREE_WIDGET tree(nullptr);
    auto* parent = new QTreeWidgetItem(&tree, QStringList("parent"));
    // The child makes the parent expandable; without it the check that the parent stays collapsed
    // would prove nothing.
    new QTreeWidgetItem(parent, QStringList("child"));
    tree.resize(200, 200);
    int tree_clicks = 0, tree_double_clicks = 0;
    QObject::connect(&tree, &PGMWQ_TREE_WIDGET::mouse_click, [&] { ++tree_clicks; });
    QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, [&] { ++tree_double_clicks; });
    double_click(tree, tree.visualItemRect(parent).center());
    // One click comes from the press and one from the double-click event, while the tree's own
    // double-click signal stays silent.
    EXPECT_EQ(tree_clicks, 2);
    EXPECT_EQ(tree_double_clicks, 0);
    EXPECT_FALSE(parent->isExpanded());

    PGMWQ_LIST_WIDGET list(nullptr);
    list.addItem("row");
    list.resize(200, 200);
    int list_clicks = 0, list_double_clicks = 0;
    QObject::connect(&list, &PGMWQ_LIST_WIDGET::mouse_click, [&] { ++list_clicks; });
    QObject::connect(&list, &QListWidget::itemDoubleClicked, [&] { ++list_double_clicks; });
    double_click(list, list.visualItemRect(list.item(0)).center());
    // Here the double-click event adds no mouse_click and reaches the list's own handling, which
    // emits itemDoubleClicked.
    EXPECT_EQ(list_clicks, 1);
    EXPECT_EQ(list_double_clicks, 1);
}
