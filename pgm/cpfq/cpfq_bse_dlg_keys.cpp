// The security dialog's key buttons and key files: "Add" and "Edit" through
// the key-entry dialog, "Delete", and a list read from or written to a key
// file. Key 0 is key 1 (selector 1), key 1 is key 2; while "Use same file
// for Key 2" holds, selector 2 shows key list 1 and follows its changes.
//
// Cancelling "Open" keeps the list as it was: it is emptied only once a
// file was chosen, so typed keys are not lost to a dialog closed by mistake.
#include "cpfq_bse_dlg.h"

#include <QComboBox>
#include <QLineEdit>

void CPFQ_BSE_DLG::add_to_key_list(int key, const std::string& name, const std::string& value)
{
    key_list(key).add(name, value);
    const CPFQ_KEY_ENTRY& entry = key_list(key).entries().back();
    m_keys[size_t(key)].combo->addItem(row_text(entry));
    select_key(key);
    if (key == 0 && m_use_same_file)
    {
        m_key2_combo->addItem(row_text(entry));
        select_key(1);
    }
    enable_key_files();
}

void CPFQ_BSE_DLG::add_typed_key(int key)
{
    if (key == 1)
        m_changed = true;
    VFCQ_WAIT_CURSOR wait(true);
    m_ke_dlg.set_key_name(QString());
    m_ke_dlg.set_key(QString());
    m_ke_dlg.set_show_key(m_show_key);
    m_ke_dlg.m_n_key_bits = m_n_key_bits;
    if (!m_show_key)
        m_ke_dlg.set_confirm(QString());
    m_ke_dlg.common_init();
    VFCQ_WAIT_CURSOR::end();
    if (m_ke_dlg.exec() != QDialog::Accepted)
        return;
    VFCQ_WAIT_CURSOR::begin();
    set_show_key(m_ke_dlg.is_show_key());
    add_to_key_list(key, m_ke_dlg.get_key_name().toStdString(), m_ke_dlg.get_key().toStdString());
    m_ke_dlg.set_key(QString());
    m_ke_dlg.set_confirm(QString());
    update_key_combos();
    QComboBox* combo = m_keys[size_t(key)].combo;
    combo->setCurrentIndex(combo->count() - 1);
    select_key(key);
}

void CPFQ_BSE_DLG::edit_key(int key)
{
    m_changed = true;
    QComboBox* combo = m_keys[size_t(key)].combo;
    const int row = combo->currentIndex();
    CPFQ_KEY_LIST& list = shown_list(key);
    if (row < 0 || size_t(row) >= list.entries().size())
        return;
    VFCQ_WAIT_CURSOR wait(true);
    const CPFQ_KEY_ENTRY& entry = list.entries()[size_t(row)];
    m_ke_dlg.set_key_name(QString::fromStdString(entry.name));
    m_ke_dlg.set_key(QString::fromStdString(entry.value));
    m_ke_dlg.set_show_key(m_show_key);
    m_ke_dlg.m_n_key_bits = m_n_key_bits;
    m_ke_dlg.set_confirm(QString());
    m_ke_dlg.common_init();
    VFCQ_WAIT_CURSOR::end();
    if (m_ke_dlg.exec() != QDialog::Accepted)
        return;
    VFCQ_WAIT_CURSOR::begin();
    set_show_key(m_ke_dlg.is_show_key());
    list.replace(size_t(row), m_ke_dlg.get_key_name().toStdString(), m_ke_dlg.get_key().toStdString());
    m_ke_dlg.set_key(QString());
    m_ke_dlg.set_confirm(QString());
    update_key_combos();
    combo->setCurrentIndex(row);
    select_key(key);
}

void CPFQ_BSE_DLG::delete_key(int key)
{
    m_changed = true;
    QComboBox* combo = m_keys[size_t(key)].combo;
    const int row = combo->currentIndex();
    if (row < 0)
        return;
    key_list(key).remove(size_t(row));
    combo->removeItem(row);
    if (key == 0 && m_use_same_file)
        m_key2_combo->removeItem(row);
    combo->setCurrentIndex(-1);
    enable_key_entries();
    enable_key_files();
    enable_ok();
}

void CPFQ_BSE_DLG::open_key_file(int key)
{
    m_changed = true;
    const std::string text = key_file_dialog(true);
    if (text.empty())
        return;
    key_list(key).clear();
    m_keys[size_t(key)].file_edit->setText(QString::fromLocal8Bit(text.c_str()));
    (key == 0 ? m_key1_file : m_key2_file) = FIO_PATH(text);
    key_list(key).read_key_file(FIO_PATH(m_key_file_path), this);
    update_key_combos();
    if (m_keys[size_t(key)].combo->count() > 0)
        select_key(key);
    if (key == 0 && m_use_same_file && m_key2_combo->count() > 0)
        select_key(1);
    enable_key_entries();
    enable_key_files();
    enable_ok();
}

void CPFQ_BSE_DLG::save_key_file(int key)
{
    m_changed = true;
    const std::string text = key_file_dialog(false);
    if (text.empty())
        return;
    m_keys[size_t(key)].file_edit->setText(QString::fromLocal8Bit(text.c_str()));
    (key == 0 ? m_key1_file : m_key2_file) = FIO_PATH(text);
    key_list(key).write_key_file(FIO_PATH(m_key_file_path));
}
