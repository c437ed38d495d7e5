/*
 * Shows labelled editors in rows and reads or writes their values as strings by property id. The
 * create functions pair a label and an editor with a type tag; add_property or add_property_group
 * then places them in a grid and records those with an id in m_property_map. The main layout holds
 * bare grids and group boxes with a grid inside, and the hiding code relies on that shape. Values
 * pass through PFG_FILE_ASSISTANT for the boolean and enumeration editors. Hiding works in two
 * steps: hide_property for single rows, then hide_property_group for groups left with no visible
 * row.
 */
#include "pfg_property_browser.h"

#include "pfg_file_assistant.h"
#include "pfg_file_edit.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_key_entry_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const char* const SOURCE = "pfg_property_browser";

// The label text is translated, the tooltip is not, and the tooltip sits on the label alone.
// Neither label nor widget has a parent yet; they get one when their grid becomes part of a
// widget's layout, and until then the holder of the PROPERTY owns them.
PFG_PROPERTY_BROWSER::PROPERTY make_property(unsigned id, const char* label, const char* tooltip, QWidget* widget,
                                             unsigned type)
{
    auto* prop_label = new QLabel(PFG_PROPERTY_BROWSER::tr(label));
    prop_label->setToolTip(QString::fromLatin1(tooltip));
    return {prop_label, widget, id, type};
}

// The item data of a combo box's current item as an integer; false (after
// an internal error) when the item carries none.
bool current_data(const QComboBox* combo, int& value)
{
    const int index = combo->currentIndex();
    // An empty combo box has current index -1, so a combo property created without items ends
    // here.
    if (index == -1)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "index != -1");
        return false;
    }
    const QVariant data = combo->itemData(index);
    if (!data.isValid())
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "data.isValid()");
        return false;
    }
    if (!data.canConvert<int>())
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "data.canConvert<int>()");
        return false;
    }
    value = data.toInt();
    return true;
}
} // namespace

PFG_PROPERTY_BROWSER::PFG_PROPERTY_BROWSER(QWidget* parent) : QWidget(parent), m_main_layout(new QVBoxLayout)
{
    m_main_layout->setContentsMargins(0, 0, 0, 0);
    // Makes the browser the layout's owner, so grids and editors added later become its children
    // and are deleted with it.
    setLayout(m_main_layout);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

PFG_PROPERTY_BROWSER::~PFG_PROPERTY_BROWSER() = default;

// The type tag decides which class the value functions cast the widget to, without a run-time
// check. Each create function must therefore keep its tag and its widget class matched.
PFG_PROPERTY_BROWSER::PROPERTY PFG_PROPERTY_BROWSER::create_bool_property(unsigned id, const char* label,
                                                                          const char* tooltip)
{
    auto* combo = new QComboBox;
    populate_boolean_combo(combo);
    return make_property(id, label, tooltip, combo, PROPERTY_TYPE_BOOL);
}

// The map keys become the item data and are later cast to PGM_COMMON_XML_ENUM, so they have to be
// values of that enumeration. Items appear in ascending key order, not in the order the caller
// listed them.
PFG_PROPERTY_BROWSER::PROPERTY PFG_PROPERTY_BROWSER::create_combo_property(unsigned id, const char* label,
                                                                           const char* tooltip,
                                                                           const std::map<unsigned, QString>& items)
{
    auto* combo = new QComboBox;
    for (const auto& [value, text] : items)
        combo->addItem(text, value);
    return make_property(id, label, tooltip, combo, PROPERTY_TYPE_COMBO);
}

PFG_PROPERTY_BROWSER::PROPERTY PFG_PROPERTY_BROWSER::create_file_edit_property(
    unsigned id, const char* label, const char* tooltip, const std::vector<FIO_FILE_TYPE>& file_types,
    QFileDialog::FileMode mode)
{
    auto* edit = new PFG_FILE_EDIT;
    edit->set_file_types(file_types);
    edit->set_file_mode(mode);
    return make_property(id, label, tooltip, edit, PROPERTY_TYPE_FILE_EDIT);
}

PFG_PROPERTY_BROWSER::PROPERTY PFG_PROPERTY_BROWSER::create_line_edit_property(unsigned id, const char* label,
                                                                               const char* tooltip)
{
    return make_property(id, label, tooltip, new QLineEdit, PROPERTY_TYPE_LINE_EDIT);
}

// The text is handed over at construction because set_widget_value refuses this type.
PFG_PROPERTY_BROWSER::PROPERTY PFG_PROPERTY_BROWSER::create_key_entry_edit_property(unsigned id, const char* label,
                                                                                    const char* tooltip,
                                                                                    unsigned n_key_bits,
                                                                                    const QString& text)
{
    return make_property(id, label, tooltip, new PFG_KEY_ENTRY_EDIT(n_key_bits, text), PROPERTY_TYPE_KEY_ENTRY_EDIT);
}

void PFG_PROPERTY_BROWSER::populate_boolean_combo(QComboBox* combo)
{
    if (!combo)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "combo");
        return;
    }
    // The order is fixed: set_widget_value selects by index, 0 for off and 1 for on, while
    // get_widget_value reads the item data. Index and data must stay equal.
    combo->addItem(tr("Off"), 0);
    combo->addItem(tr("On"), 1);
}

// Returns false for an id already in use and changes nothing; the label and widget then stay with
// the caller. Properties with NO_ID may be added any number of times.
bool PFG_PROPERTY_BROWSER::add_property(PROPERTY property)
{
    if (property.id != NO_ID && m_property_map.count(property.id))
        return false;
    const int count = m_main_layout->count();
    // Consecutive single properties share the last grid. After a group box the last item has no
    // layout, so a new grid is started and the order of adding is kept on screen: A, B, group G, C
    // gives a grid with A and B, then G, then a grid with C.
    QGridLayout* target = count ? qobject_cast<QGridLayout*>(m_main_layout->itemAt(count - 1)->layout()) : nullptr;
    if (!target)
    {
        target = new QGridLayout;
        m_main_layout->addLayout(target, 0);
    }
    add_property_to_layout(property, target);
    return true;
}

// All ids are checked before anything is built, so a refusal leaves the browser as it was. A clash
// counts both inside the group and with properties already present.
bool PFG_PROPERTY_BROWSER::add_property_group(const QString& title, const std::vector<PROPERTY>& properties)
{
    std::vector<unsigned> ids;
    for (const PROPERTY& property : properties)
        if (property.id != NO_ID)
            ids.push_back(property.id);
    // Sorting brings equal ids together: 7, 3, 7 becomes 3, 7, 7 and the pair of sevens is found.
    // NO_ID entries were left out above, so several of them are no clash.
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return false;
    for (unsigned id : ids)
        if (m_property_map.count(id))
            return false;
    auto* grid_layout = new QGridLayout;
    for (const PROPERTY& property : properties)
        add_property_to_layout(property, grid_layout);
    auto* group = new QGroupBox(title);
    // The widgets placed in the grid get the group box as their parent at this point.
    group->setLayout(grid_layout);
    m_main_layout->addWidget(group, 0);
    return true;
}

void PFG_PROPERTY_BROWSER::add_property_to_layout(const PROPERTY& property, QGridLayout* grid_layout)
{
    PFG_GUI_UTIL::accept_storable_text_only(property.widget);
    // A new QGridLayout already reports one row, so the first property lands in row 1 and row 0
    // stays empty. hide_property_group counts on this.
    const int row = grid_layout->rowCount();
    grid_layout->addWidget(property.label, row, COLUMN_LABEL);
    grid_layout->addWidget(property.widget, row, COLUMN_WIDGET);
    // Compares the class name, so a subclass of QCheckBox that has its own Q_OBJECT name is not
    // centred.
    if (property.widget && QString(property.widget->metaObject()->className()).startsWith("QCheckBox"))
        grid_layout->setAlignment(property.widget, Qt::AlignHCenter);
    // A property without an id is displayed but cannot be found, read, set or hidden through the
    // id functions.
    if (property.id != NO_ID)
        m_property_map[property.id] = property;
}

// Returns a copy whose pointers still refer to the browser's widgets. For an unknown id it is a
// default PROPERTY, which callers recognise by its null widget.
PFG_PROPERTY_BROWSER::PROPERTY PFG_PROPERTY_BROWSER::get_property(unsigned id) const
{
    const auto found = m_property_map.find(id);
    return found == m_property_map.end() ? PROPERTY() : found->second;
}

QWidget* PFG_PROPERTY_BROWSER::get_widget(unsigned id) const
{
    return get_property(id).widget;
}

// NO_ID means either a widget the browser does not know or one that was added without an id.
unsigned PFG_PROPERTY_BROWSER::get_id_by_widget(const QWidget* widget) const
{
    for (const auto& [id, property] : m_property_map)
        if (property.widget == widget)
            return id;
    return NO_ID;
}

std::vector<unsigned> PFG_PROPERTY_BROWSER::get_ids(bool include_hidden) const
{
    std::vector<unsigned> ids;
    for (const PROPERTY& property : get_properties(include_hidden))
        ids.push_back(property.id);
    return ids;
}

std::vector<PFG_PROPERTY_BROWSER::PROPERTY> PFG_PROPERTY_BROWSER::get_properties(bool include_hidden) const
{
    std::vector<PROPERTY> properties;
    // isHidden() tells whether the widget itself was hidden, unlike isVisible(), so properties
    // still count as shown while the whole window is not on screen.
    for (const auto& entry : m_property_map)
        if (include_hidden || !entry.second.widget->isHidden())
            properties.push_back(entry.second);
    return properties;
}

// An empty string can be a real value, such as a blank line edit, or the result of a failure;
// failures also raise an internal error. Hidden properties can still be read, since hiding leaves
// the map alone.
QString PFG_PROPERTY_BROWSER::get_widget_value(unsigned id) const
{
    const PROPERTY property = get_property(id);
    if (!property.widget)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "widget");
        return QString();
    }
    int data = 0;
    switch (property.type)
    {
    case PROPERTY_TYPE_BOOL:
        if (!current_data(static_cast<QComboBox*>(property.widget), data))
            return QString();
        return QString::fromStdString(PFG_FILE_ASSISTANT::convert_bool_to_string(data != 0));
    case PROPERTY_TYPE_COMBO:
        if (!current_data(static_cast<QComboBox*>(property.widget), data))
            return QString();
        return QString::fromStdString(
            PFG_FILE_ASSISTANT::convert_xml_enum_to_string(static_cast<PGM_COMMON_XML_ENUM>(data)));
    case PROPERTY_TYPE_FILE_EDIT:
        return QString::fromUtf8(static_cast<PFG_FILE_EDIT*>(property.widget)->get_path().fullpath().c_str());
    case PROPERTY_TYPE_LINE_EDIT:
        return static_cast<QLineEdit*>(property.widget)->text();
    case PROPERTY_TYPE_KEY_ENTRY_EDIT:
        return static_cast<PFG_KEY_ENTRY_EDIT*>(property.widget)->get_key();
    default:
        PFG_GUI_INTERNAL_ERROR(SOURCE, "Unrecognized property type in get function");
        return QString();
    }
}

// An unknown id gives false without an internal error, unlike get_widget_value.
bool PFG_PROPERTY_BROWSER::set_widget_value(unsigned id, const QString& value)
{
    const PROPERTY property = get_property(id);
    if (!property.widget)
        return false;
    switch (property.type)
    {
    case PROPERTY_TYPE_BOOL:
        static_cast<QComboBox*>(property.widget)
            ->setCurrentIndex(PFG_FILE_ASSISTANT::convert_string_to_bool(value.toStdString()) ? 1 : 0);
        return true;
    case PROPERTY_TYPE_COMBO:
    {
        auto* combo = static_cast<QComboBox*>(property.widget);
        // The string is converted to its enumeration value and matched against item data, not
        // against the displayed text. If no item carries the value, the selection stays as it was
        // and the result is still true.
        const int wanted = PFG_FILE_ASSISTANT::convert_string_to_xml_enum(value.toStdString());
        for (int index = 0; index < combo->count(); ++index)
        {
            const QVariant data = combo->itemData(index);
            if (!data.isValid() || !data.canConvert<int>())
            {
                PFG_GUI_INTERNAL_ERROR(SOURCE, !data.isValid() ? "data.isValid()" : "data.canConvert<int>()");
                return false;
            }
            if (data.toInt() == wanted)
            {
                combo->setCurrentIndex(index);
                break;
            }
        }
        return true;
    }
    case PROPERTY_TYPE_FILE_EDIT:
        static_cast<PFG_FILE_EDIT*>(property.widget)->set_path(FIO_PATH(value.toLocal8Bit().toStdString()));
        return true;
    case PROPERTY_TYPE_LINE_EDIT:
        static_cast<QLineEdit*>(property.widget)->setText(value);
        return true;
    case PROPERTY_TYPE_KEY_ENTRY_EDIT:
        PFG_GUI_INTERNAL_ERROR(SOURCE, "Should not set key entry property due to security concern");
        return false;
    default:
        PFG_GUI_INTERNAL_ERROR(SOURCE, "Unrecognized property type in set function");
        return false;
    }
}

// Resolves both shapes of main layout item: a bare grid is the item's own layout, a group's grid
// is the layout of its box. Any other shape raises an internal error and gives null.
QGridLayout* PFG_PROPERTY_BROWSER::grid_of_item(int index) const
{
    QLayoutItem* item = m_main_layout->itemAt(index);
    QLayout* layout = item->layout();
    if (!layout)
    {
        auto* group = qobject_cast<QGroupBox*>(item->widget());
        if (!group)
        {
            PFG_GUI_INTERNAL_ERROR(SOURCE, "group != nullptr");
            return nullptr;
        }
        layout = group->layout();
    }
    auto* grid_layout = qobject_cast<QGridLayout*>(layout);
    if (!grid_layout)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "grid_layout != nullptr");
    return grid_layout;
}

// Searches the grids for the editor, then hides it together with the label one column to its left
// and disables it. The row remains in the grid and the map entry is kept. A surrounding group box
// stays visible until hide_property_group is called.
bool PFG_PROPERTY_BROWSER::hide_property(unsigned id)
{
    QWidget* widget = get_widget(id);
    if (!widget)
        return false;
    for (int index = 0; index < m_main_layout->count(); ++index)
    {
        QGridLayout* grid_layout = grid_of_item(index);
        if (!grid_layout)
            return false;
        const int position = grid_layout->indexOf(widget);
        // Not in this grid; the property may sit in a later one.
        if (position < 0)
            continue;
        int row = 0, column = 0, row_span = 0, column_span = 0;
        grid_layout->getItemPosition(position, &row, &column, &row_span, &column_span);
        QLayoutItem* cell = column > 0 ? grid_layout->itemAtPosition(row, column - 1) : nullptr;
        QWidget* label = cell ? cell->widget() : nullptr;
        if (!label)
        {
            PFG_GUI_INTERNAL_ERROR(SOURCE, "label != nullptr");
            return false;
        }
        label->hide();
        widget->hide();
        widget->setEnabled(false);
        return true;
    }
    PFG_GUI_INTERNAL_ERROR(SOURCE, "label != nullptr");
    return false;
}

// Call it after the hide_property calls, as it judges the state at that moment. It only hides: a
// group hidden earlier is not shown again.
void PFG_PROPERTY_BROWSER::hide_property_group()
{
    for (int index = 0; index < m_main_layout->count(); ++index)
    {
        auto* group = qobject_cast<QGroupBox*>(m_main_layout->itemAt(index)->widget());
        if (!group)
            continue; // a bare grid, never hidden
        QGridLayout* grid_layout = grid_of_item(index);
        if (!grid_layout)
            return;
        int hidden = 0;
        // Starts at 1 because row 0 is the empty row. With three properties rowCount() is 4, rows
        // 1 to 3 are examined, and the group is hidden when the count reaches 3. Looking at the
        // labels is enough, since hide_property hides label and editor together.
        for (int row = 1; row < grid_layout->rowCount(); ++row)
        {
            QLayoutItem* cell = grid_layout->itemAtPosition(row, COLUMN_LABEL);
            if (!cell || !cell->widget())
            {
                PFG_GUI_INTERNAL_ERROR(SOURCE, "grid_layout->itemAtPosition(row, COLUMN_LABEL)");
                return;
            }
            hidden += cell->widget()->isHidden() ? 1 : 0;
        }
        if (hidden == grid_layout->rowCount() - 1)
            group->hide();
    }
}

// False means a group that is not hidden or a title that does not exist. If two groups share a
// title, the first one added decides.
bool PFG_PROPERTY_BROWSER::is_property_group_hidden(const QString& title) const
{
    for (int index = 0; index < m_main_layout->count(); ++index)
    {
        QWidget* widget = m_main_layout->itemAt(index)->widget();
        // Bare grids are layout items without a widget and have no title to compare.
        if (!widget)
            continue;
        auto* group = qobject_cast<QGroupBox*>(widget);
        if (!group)
        {
            PFG_GUI_INTERNAL_ERROR(SOURCE, "group != nullptr");
            return false;
        }
        if (group->title() == title)
            return group->isHidden();
    }
    return false;
}
