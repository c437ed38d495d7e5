// The property grid: where rows and sections go, which ids it refuses,
// which sections it hides, and the value text of each kind of row.
#include "pfg_property_browser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// Every test builds its own browser, adds rows through the create functions and then checks the
// layout, the id lists or the value text. The id given at creation is the handle for all later
// calls, so no test keeps a widget pointer from before the row was added. Two helpers serve the
// layout checks: one makes a plain row, the other finds the grid and row number where its editor
// landed. Qt needs a running QApplication before a browser is constructed, and the tests create
// none themselves.
typedef PFG_PROPERTY_BROWSER BROWSER;

BROWSER::PROPERTY line(unsigned id)
{
    return BROWSER::create_line_edit_property(id, "Line:", "tip");
}

// The grid and row of a row's editor.
std::pair<QGridLayout*, int> cell_of(BROWSER& browser, unsigned id)
{
    QLayout* main = browser.layout();
    // The main layout holds two kinds of item: a bare grid is a nested layout, while a group is a
    // widget whose own layout is the grid.
    for (int i = 0; i < main->count(); ++i)
    {
        QLayout* layout = main->itemAt(i)->layout();
        if (!layout && main->itemAt(i)->widget())
            layout = main->itemAt(i)->widget()->layout();
        auto* grid = qobject_cast<QGridLayout*>(layout);
        // A layout that is no grid casts to null, and indexOf gives -1 for a widget it does not
        // hold; both move the search on to the next item.
        const int position = grid ? grid->indexOf(browser.get_widget(id)) : -1;
        if (position >= 0)
        {
            int row, column, rows, columns;
            grid->getItemPosition(position, &row, &column, &rows, &columns);
            return {grid, row};
        }
    }
    return {nullptr, -1};
}

TEST(PfgPropertyBrowser, RowsStartAtOneAndRowsAfterAGroupShareOneNewBareGrid)
{
    BROWSER browser;
    ASSERT_TRUE(browser.add_property(line(1)));
    ASSERT_TRUE(browser.add_property_group("G", {line(2), line(3)}));
    ASSERT_TRUE(browser.add_property(line(4)));
    ASSERT_TRUE(browser.add_property(line(5)));
    // Row 1 opens the first grid, the group comes second, row 4 opens a third item and row 5 joins
    // it.
    EXPECT_EQ(browser.layout()->count(), 3) << "a bare grid, the group, one bare grid for 4 and 5";
    EXPECT_EQ(cell_of(browser, 1).second, 1);
    // Row numbers restart at 1 in each grid.
    EXPECT_EQ(cell_of(browser, 2).second, 1);
    EXPECT_EQ(cell_of(browser, 3).second, 2);
    EXPECT_EQ(cell_of(browser, 4).first, cell_of(browser, 5).first);
    // This also rules out a false match above, where two rows not found would both give a null
    // grid.
    EXPECT_EQ(cell_of(browser, 5).second, 2);
    EXPECT_EQ(browser.get_property(1).label->toolTip(), "tip") << "the tooltip belongs to the label";
}

TEST(PfgPropertyBrowser, DuplicateIdsAreRefusedAndNothingIsAdded)
{
    BROWSER browser;
    ASSERT_TRUE(browser.add_property(line(1)));
    EXPECT_FALSE(browser.add_property(line(1)));
    // A group is refused as a whole: ids 2 and 3 are missing from the list below although neither
    // was taken.
    EXPECT_FALSE(browser.add_property_group("Twice", {line(2), line(2)}));
    EXPECT_FALSE(browser.add_property_group("Taken", {line(3), line(1)}));
    EXPECT_EQ(browser.get_ids(true), (std::vector<unsigned>{1}));
    // NO_ID is exempt from the duplicate check, and such rows appear in no id list.
    EXPECT_TRUE(browser.add_property_group("No ids", {line(BROWSER::NO_ID), line(BROWSER::NO_ID)}));
    EXPECT_EQ(browser.get_ids(true), (std::vector<unsigned>{1}));
    EXPECT_EQ(browser.get_property(7).type, unsigned(BROWSER::PROPERTY_TYPE_NONE));
    EXPECT_EQ(browser.get_id_by_widget(nullptr), BROWSER::NO_ID);
}

TEST(PfgPropertyBrowser, AGroupIsHiddenOnlyWhenEveryRowIs)
{
    BROWSER browser;
    ASSERT_TRUE(browser.add_property_group("All", {line(1), line(2)}));
    ASSERT_TRUE(browser.add_property_group("Some", {line(3), line(4)}));
    ASSERT_TRUE(browser.add_property_group("Empty", {}));
    for (unsigned id : {1u, 2u, 3u})
        ASSERT_TRUE(browser.hide_property(id));
    EXPECT_FALSE(browser.hide_property(9));
    // This runs after the rows are hidden because it judges by their state: 1 and 2 are both
    // hidden, 4 keeps its group visible, and a group without rows has nothing to keep it.
    browser.hide_property_group();
    EXPECT_TRUE(browser.is_property_group_hidden("All"));
    EXPECT_FALSE(browser.is_property_group_hidden("Some"));
    EXPECT_TRUE(browser.is_property_group_hidden("Empty"));
    EXPECT_FALSE(browser.is_property_group_hidden("all")) << "titles match exactly";
    EXPECT_EQ(browser.get_ids(false), (std::vector<unsigned>{4}));
    // Hiding a row disables its editor too, but disabling an editor does not hide the row.
    EXPECT_FALSE(browser.get_widget(1)->isEnabled());
    browser.get_widget(4)->setEnabled(false);
    EXPECT_EQ(browser.get_ids(false), (std::vector<unsigned>{4})) << "disabled rows still count";
}

TEST(PfgPropertyBrowser, BoolRowsReadOneOrZero)
{
    BROWSER browser;
    ASSERT_TRUE(browser.add_property(BROWSER::create_bool_property(1, "B:", "")));
    const struct
    {
        const char* text;
        const char* shown;
        const char* read;
    } cases[] = {{"on", "On", "1"}, {"ON", "On", "1"}, {"1", "On", "1"},
                 {"true", "Off", "0"}, {"yes", "Off", "0"}, {"", "Off", "0"}};
    for (const auto& c : cases)
    {
        // Starting from On makes the Off cases prove that the text itself switched the row.
        browser.set_widget_value(1, "1");
        ASSERT_TRUE(browser.set_widget_value(1, c.text));
        EXPECT_EQ(static_cast<QComboBox*>(browser.get_widget(1))->currentText(), c.shown) << c.text;
        EXPECT_EQ(browser.get_widget_value(1), c.read) << c.text;
    }
    EXPECT_FALSE(browser.set_widget_value(2, "1")) << "no such row";
}

TEST(PfgPropertyBrowser, ComboRowsReadTheEnumerationNumberAndKeepTheirSelectionForAnUnknownOne)
{
    BROWSER browser;
    ASSERT_TRUE(browser.add_property(
        BROWSER::create_combo_property(1, "C:", "", {{148, "On"}, {147, "Off"}})));
    auto* combo = static_cast<QComboBox*>(browser.get_widget(1));
    EXPECT_EQ(combo->currentText(), "Off") << "the lowest key comes first";
    ASSERT_TRUE(browser.set_widget_value(1, "148"));
    EXPECT_EQ(browser.get_widget_value(1), "148");
    // True means here that the row exists, not that the value was taken: 999 has no entry, so 148
    // stays selected.
    EXPECT_TRUE(browser.set_widget_value(1, "999"));
    EXPECT_EQ(browser.get_widget_value(1), "148");
}

TEST(PfgPropertyBrowser, LineAndFileRowsCarryTheirText)
{
    BROWSER browser;
    ASSERT_TRUE(browser.add_property(line(1)));
    ASSERT_TRUE(browser.add_property(BROWSER::create_file_edit_property(2, "F:", "", {}, QFileDialog::AnyFile)));
    ASSERT_TRUE(browser.set_widget_value(1, "text"));
    EXPECT_EQ(browser.get_widget_value(1), "text");
    EXPECT_EQ(browser.get_widget_value(2), "");
    ASSERT_TRUE(browser.set_widget_value(2, "/tmp/a.key"));
    EXPECT_EQ(browser.get_widget_value(2), "/tmp/a.key");
}
} // namespace
