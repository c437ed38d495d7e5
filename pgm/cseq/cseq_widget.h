// CSEQ_WIDGET, the pin state table: one chain element's boundary-scan cells
// in three columns (pin name, user name, ISP clamp state), the user name and
// the state of each cell edited in place, written back into the element on
// Save and Save As and from there into an I/O pin state file (.ips). It is
// the central widget of the pin state window and the only content of the
// programmer window's clamp editor dialog, which lends it an element.
//
// States: '0' "Low", '1' "High", 'S'/'s' "Sample and Sustain", 'Z'/'z'
// "Tri-state"; any other character is shown as it stands and kept unless
// the user picks one of the four; a locked cell shows "locked" and its
// state is never written (its user name is).
//
// The Save button doubles as the modified mark: any change of an item and a
// new device enable it, a successful open or save disables it. The unsaved
// edits are the changes of items since the table was last filled, read or
// written: a new device alone holds none.
//
// Choosing another device makes the widget untitled again, so that Save
// asks for a name rather than writing to a path the user never chose.
//
// Every slot runs its body through the GUI platform's guard: an internal
// error ends that action with its box and the widget stays.
#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QWidget>

class CSEQ_COMBOBOX_DELEGATE;
class CSEQ_LINEEDIT_DELEGATE;
class PGM_CHAIN_ELEMENT;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class CSEQ_WIDGET : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PIN_COLUMN = 0;
    static constexpr int NAME_COLUMN = 1;
    static constexpr int STATE_COLUMN = 2;

    explicit CSEQ_WIDGET(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CSEQ_WIDGET() override;

    // Fills the table when there is an element with a register description,
    // sets the buttons by m_can_select_device and m_can_save_as and shows
    // the device and file names.
    void common_init();
    // Takes the caller's element for one edit (the clamp editor): the device
    // is fixed, Save As is offered; a null element leaves device choice on.
    void borrow_element(PGM_CHAIN_ELEMENT* element, const QString& device_name, const QString& file_name);
    void fill_table();
    void clear_table();
    // Writes the names of every row and the states of the editable rows
    // into the element's register description.
    void save_to_element();
    // Whether the table holds edits no file has yet.
    bool has_unsaved_edits() const { return m_unsaved_edits; }
    // Save (Save As... while untitled): true when the edits reached a file.
    bool save_edits();

    QLineEdit* m_device_edit;
    QLineEdit* m_file_edit;
    QTableWidget* m_table;
    QPushButton* m_select_device_button;
    QPushButton* m_open_file_button;
    QPushButton* m_change_name_button;
    QPushButton* m_change_state_button;
    QPushButton* m_save_button;
    QPushButton* m_save_as_button;
    QPushButton* m_close_button;
    CSEQ_LINEEDIT_DELEGATE* m_name_delegate;
    CSEQ_COMBOBOX_DELEGATE* m_state_delegate;
    PGM_CHAIN_ELEMENT* m_element = nullptr;
    bool m_can_select_device = true;
    bool m_can_save_as = false;
    bool m_element_borrowed = false;
    bool m_untitled = true;
    // How many device choices, and file reads and writes, have finished: a
    // script tells by them whether its click did what it asked.
    unsigned m_devices_chosen = 0;
    unsigned m_files_done = 0;
    // Why the last Open IPS File... read nothing (empty after a read).
    std::string m_open_refusal;
    QString m_device_name;
    QString m_file_name;
    // Asked before a device choice or an opened file replaces unsaved
    // edits: false keeps them (and the table). None set: they go.
    std::function<bool()> m_may_drop_edits;

signals:
    void emit_close_widget();
    // The table came to hold unsaved edits, or no longer holds any.
    void emit_unsaved_edits_changed(bool unsaved);

public slots:
    void reject();
    bool on_select_device();
    void on_ips_file();
    void on_save();
    void on_save_as();
    void on_change_name();
    void on_change_state();
    void on_table_selection_changed(int current_row, int current_column, int previous_row, int previous_column);
    void on_edited();

private:
    void build_layout();
    void connect_controls();
    static QTableWidgetItem* create_table_item(const QString& text, bool editable);
    static QString state_text(char setting);
    bool select_device();
    bool may_replace_table() const;
    void take_element(PGM_CHAIN_ELEMENT* element);
    void open_ips_file();
    void save();
    void save_as();
    // The file the user picks: null text when the dialog was cancelled.
    QString run_file_dialog(bool for_saving);
    void edit_current(int column);
    void set_unsaved_edits(bool unsaved);

    bool m_unsaved_edits = false;
    // Items that the table itself puts in are no edits.
    bool m_filling = false;
};
