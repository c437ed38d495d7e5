// The property field of an encryption key: a list of named keys with the
// buttons "Add", "Edit", "Delete" and "Show". Keys come from key files or
// are typed into the key entry dialog. The field's value is the chosen
// key's name; its digits travel only in keyEntryEditChanged and are shown
// only while the user asks for them ("Show").
#pragma once

#include "pfg_dlg_key_entry.h"

#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QToolButton;

struct KEY_ITEM
{
    QString key_file; // the key file's path as given; empty for a typed key
    QString name;
    QString key; // hexadecimal digits, in the case read or typed
};

class PFG_KEY_ENTRY_EDIT : public QWidget
{
    Q_OBJECT
public:
    // n_key_bits must be a multiple of 4; the text is not used.
    PFG_KEY_ENTRY_EDIT(unsigned n_key_bits, const QString& text, QWidget* parent = nullptr);
    ~PFG_KEY_ENTRY_EDIT() override;

    // The current entry's name, not its digits; empty when none is current.
    QString get_key() const;
    // Name and key of the entry, or of the current one when index is no
    // entry; false when there is none.
    bool get_key(int index, QString& name, QString& key) const;
    bool is_key_exist(const QString& name) const;
    // Loads the keys of a key file after the typed keys and those of other
    // files; a file that does not read, holds no key or repeats a name
    // already listed changes nothing.
    void populate_key_combo(const QString& key_file);
    std::vector<KEY_ITEM> keys_exclude_key_file(const QString& key_file) const;

    QComboBox* get_key_combo() const { return m_key_combo; }
    QToolButton* get_add_button() const { return m_add_button; }
    QToolButton* get_edit_button() const { return m_edit_button; }
    QToolButton* get_delete_button() const { return m_delete_button; }
    QToolButton* get_show_button() const { return m_show_button; }
    PFG_DLG_KEY_ENTRY* get_key_dlg() { return &m_key_dlg; }
    bool is_show_key() const { return m_show_key; }

signals:
    void keyEntryEditChanged(const QString& key);

public slots:
    void update_button();
    void do_key_change(int index);
    void do_add();
    void do_edit();
    void do_delete();
    void do_show();
    bool add_key(QString name, QString key);

private:
    void prepare_dialog(const QString& name, const QString& key);
    // Refills the list from the items, names only or "name (key)".
    void fill_combo(bool with_keys);

    QComboBox* m_key_combo;
    QToolButton* m_add_button;
    QToolButton* m_edit_button;
    QToolButton* m_delete_button;
    QToolButton* m_show_button;
    PFG_DLG_KEY_ENTRY m_key_dlg;
    bool m_show_key = false;
    unsigned m_n_key_bits;
    std::vector<KEY_ITEM> m_key_items;
};
