// The property grid of the generator window's property dialogs: a stack of
// sections (bare grids and titled group boxes), each a two-column grid of
// a label and an editor per row. Rows are addressed by generator
// command-parameter number; values move in and out as text in the project
// file's encoding ("1"/"0" for a bool row, the decimal XML enumeration
// number for a combo row, a path for a file row, the chosen key's name for
// a key row, whose digits the grid never reads or writes).
#pragma once

#include "filepaths.h"

#include <QFileDialog>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

class QComboBox;
class QGridLayout;
class QVBoxLayout;

class PFG_PROPERTY_BROWSER : public QWidget
{
    Q_OBJECT
public:
    enum PROPERTY_TYPE : unsigned
    {
        PROPERTY_TYPE_BOOL = 0,
        PROPERTY_TYPE_COMBO = 1,
        PROPERTY_TYPE_FILE_EDIT = 2,
        PROPERTY_TYPE_LINE_EDIT = 3,
        PROPERTY_TYPE_KEY_ENTRY_EDIT = 4,
        PROPERTY_TYPE_NONE = 5,
    };
    static constexpr unsigned NO_ID = 0xFFFFFFFF;
    static constexpr int COLUMN_LABEL = 0;
    static constexpr int COLUMN_WIDGET = 1;

    struct PROPERTY
    {
        QWidget* label = nullptr;
        QWidget* widget = nullptr;
        unsigned id = NO_ID;
        unsigned type = PROPERTY_TYPE_NONE;
    };

    explicit PFG_PROPERTY_BROWSER(QWidget* parent = nullptr);
    ~PFG_PROPERTY_BROWSER() override;

    static PROPERTY create_bool_property(unsigned id, const char* label, const char* tooltip);
    static PROPERTY create_combo_property(unsigned id, const char* label, const char* tooltip,
                                          const std::map<unsigned, QString>& items);
    static PROPERTY create_file_edit_property(unsigned id, const char* label, const char* tooltip,
                                              const std::vector<FIO_FILE_TYPE>& file_types,
                                              QFileDialog::FileMode mode);
    static PROPERTY create_line_edit_property(unsigned id, const char* label, const char* tooltip);
    // A key list (PFG_KEY_ENTRY_EDIT) for keys of n_key_bits bits, a
    // multiple of 4. Its value is the chosen key's name; it is never set.
    static PROPERTY create_key_entry_edit_property(unsigned id, const char* label, const char* tooltip,
                                                   unsigned n_key_bits, const QString& text);
    static void populate_boolean_combo(QComboBox* combo);

    bool add_property(PROPERTY property);
    bool add_property_group(const QString& title, const std::vector<PROPERTY>& properties);

    PROPERTY get_property(unsigned id) const;
    QWidget* get_widget(unsigned id) const;
    unsigned get_id_by_widget(const QWidget* widget) const;
    std::vector<unsigned> get_ids(bool include_hidden) const;
    std::vector<PROPERTY> get_properties(bool include_hidden) const;

    QString get_widget_value(unsigned id) const;
    bool set_widget_value(unsigned id, const QString& value);

    bool hide_property(unsigned id);
    void hide_property_group();
    bool is_property_group_hidden(const QString& title) const;

private:
    void add_property_to_layout(const PROPERTY& property, QGridLayout* grid_layout);
    // The grid of a section of the stack: a bare grid, or a group box's.
    QGridLayout* grid_of_item(int index) const;

    QVBoxLayout* m_main_layout;
    std::map<unsigned, PROPERTY> m_property_map;
};
