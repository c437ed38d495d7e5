#include "pfg_key_entry_edit.h"

#include "pfg_gui_internal_error.h"
#include "pfg_key_file_assistant.h"

#include "appframe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>

namespace
{
const char* const SOURCE = "pfg_key_entry_edit";

QToolButton* tool_button(const char* text, bool enabled)
{
    auto* button = new QToolButton;
    button->setText(QString::fromLatin1(text));
    button->setEnabled(enabled);
    return button;
}

// The bit count, checked before any widget is made so that a refusal
// leaves nothing behind.
unsigned checked_key_bits(unsigned n_key_bits)
{
    if (n_key_bits % 4 != 0)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "(n_key_bits % 4) == 0");
    return n_key_bits;
}
} // namespace

PFG_KEY_ENTRY_EDIT::PFG_KEY_ENTRY_EDIT(unsigned n_key_bits, const QString&, QWidget* parent)
    : QWidget(parent), m_key_combo(nullptr), m_add_button(nullptr), m_edit_button(nullptr),
      m_delete_button(nullptr), m_show_button(nullptr), m_n_key_bits(checked_key_bits(n_key_bits))
{
    m_key_combo = new QComboBox;
    m_add_button = tool_button("Add", true);
    m_edit_button = tool_button("Edit", false);
    m_delete_button = tool_button("Delete", false);
    m_show_button = tool_button("Show", false);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_key_combo);
    layout->addWidget(m_add_button);
    layout->addWidget(m_edit_button);
    layout->addWidget(m_delete_button);
    layout->addWidget(m_show_button);

    const auto link = [this](QObject* sender, const char* signal, const char* slot, int line) {
        vfcq_safe_connect(sender, signal, this, slot, Qt::AutoConnection, SOURCE, line);
    };
    link(m_key_combo, SIGNAL(currentIndexChanged(int)), SLOT(do_key_change(int)), __LINE__);
    link(m_add_button, SIGNAL(clicked()), SLOT(do_add()), __LINE__);
    link(m_edit_button, SIGNAL(clicked()), SLOT(do_edit()), __LINE__);
    link(m_delete_button, SIGNAL(clicked()), SLOT(do_delete()), __LINE__);
    link(m_show_button, SIGNAL(clicked()), SLOT(do_show()), __LINE__);
}

PFG_KEY_ENTRY_EDIT::~PFG_KEY_ENTRY_EDIT()
{
    // The list and the buttons go before the dialog they may still reach.
    delete m_key_combo;
    delete m_add_button;
    delete m_edit_button;
    delete m_delete_button;
    delete m_show_button;
}

QString PFG_KEY_ENTRY_EDIT::get_key() const
{
    const int index = m_key_combo->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_key_items.size()))
        return QString();
    return m_key_items[index].name;
}

bool PFG_KEY_ENTRY_EDIT::get_key(int index, QString& name, QString& key) const
{
    int current = index;
    if (index < 0 || index >= m_key_combo->count())
    {
        if (m_key_combo->count() == 0)
            return false;
        current = m_key_combo->currentIndex();
        if (current < 0)
            return false;
    }
    if (static_cast<size_t>(current) >= m_key_items.size())
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "m_key_items.size() > current_index");
        return false;
    }
    name = m_key_items[current].name;
    key = m_key_items[current].key;
    return true;
}

bool PFG_KEY_ENTRY_EDIT::is_key_exist(const QString& name) const
{
    for (const KEY_ITEM& item : m_key_items)
        if (item.name == name)
            return true;
    return false;
}

std::vector<KEY_ITEM> PFG_KEY_ENTRY_EDIT::keys_exclude_key_file(const QString& key_file) const
{
    std::vector<KEY_ITEM> kept;
    for (const KEY_ITEM& item : m_key_items)
        if (item.key_file != key_file)
            kept.push_back(item);
    return kept;
}

void PFG_KEY_ENTRY_EDIT::update_button()
{
    zui_run_guarded([&] {
        const bool current = m_key_combo->count() > 0 && m_key_combo->currentIndex() >= 0;
        m_edit_button->setEnabled(current);
        m_delete_button->setEnabled(current);
        m_show_button->setEnabled(current);
    });
}

void PFG_KEY_ENTRY_EDIT::do_key_change(int index)
{
    zui_run_guarded([&] {
        update_button();
        QString name, key;
        if (!get_key(index, name, key))
            key.clear();
        emit keyEntryEditChanged(key);
    });
}

bool PFG_KEY_ENTRY_EDIT::add_key(QString name, QString key)
{
    bool added = false;
    zui_run_guarded([&] {
        if (is_key_exist(name))
        {
            const QString text = QStringLiteral("Fail to add key %1 because it has already existed.").arg(name);
            QMessageBox box(QMessageBox::Critical, QString(),
                            QCoreApplication::translate("PFG_KEY_ENTRY_EDIT", text.toUtf8().constData()),
                            QMessageBox::Ok, this);
            box.exec();
            return;
        }
        m_key_items.push_back({QString(), name, key});
        m_key_combo->addItem(name);
        m_key_combo->setCurrentIndex(m_key_combo->count() - 1);
        added = true;
    });
    return added;
}

void PFG_KEY_ENTRY_EDIT::prepare_dialog(const QString& name, const QString& key)
{
    m_key_dlg.set_key_name(name);
    m_key_dlg.set_key(key);
    m_key_dlg.set_show_key(m_show_key);
    m_key_dlg.m_n_key_bits = m_n_key_bits;
    m_key_dlg.set_confirm(QString());
    m_key_dlg.common_init();
}

void PFG_KEY_ENTRY_EDIT::do_add()
{
    zui_run_guarded([&] {
        VFCQ_WAIT_CURSOR wait;
        prepare_dialog(QString(), QString());
        VFCQ_WAIT_CURSOR::end();
        const int accepted = m_key_dlg.exec();
        VFCQ_WAIT_CURSOR::begin();
        if (accepted != QDialog::Accepted)
            return;
        add_key(m_key_dlg.get_key_name(), m_key_dlg.get_key());
        if (m_key_dlg.is_show_key() != m_show_key)
            do_show();
        update_button();
    });
}

void PFG_KEY_ENTRY_EDIT::do_edit()
{
    zui_run_guarded([&] {
        const int index = m_key_combo->currentIndex();
        QString name, key;
        if (!get_key(index, name, key))
            return;
        VFCQ_WAIT_CURSOR wait;
        prepare_dialog(name, key);
        VFCQ_WAIT_CURSOR::end();
        const int accepted = m_key_dlg.exec();
        VFCQ_WAIT_CURSOR::begin();
        if (accepted != QDialog::Accepted || index < 0 || static_cast<size_t>(index) >= m_key_items.size())
            return;
        m_key_items[index].name = m_key_dlg.get_key_name();
        m_key_items[index].key = m_key_dlg.get_key();
        // The entry shows its new name at once and the new key is announced.
        m_key_combo->setItemText(index, m_show_key ? QStringLiteral("%1 (%2)").arg(m_key_items[index].name,
                                                                                  m_key_items[index].key)
                                                   : m_key_items[index].name);
        emit keyEntryEditChanged(m_key_items[index].key);
        if (m_key_dlg.is_show_key() != m_show_key)
            do_show();
    });
}

void PFG_KEY_ENTRY_EDIT::do_delete()
{
    zui_run_guarded([&] {
        const int index = m_key_combo->currentIndex();
        if (index < 0 || static_cast<size_t>(index) >= m_key_items.size())
            return;
        m_key_items.erase(m_key_items.begin() + index);
        m_key_combo->removeItem(index);
        m_key_combo->setCurrentIndex(-1);
        update_button();
    });
}

void PFG_KEY_ENTRY_EDIT::fill_combo(bool with_keys)
{
    m_key_combo->clear();
    for (const KEY_ITEM& item : m_key_items)
        m_key_combo->addItem(with_keys ? QStringLiteral("%1 (%2)").arg(item.name, item.key) : item.name);
}

void PFG_KEY_ENTRY_EDIT::do_show()
{
    zui_run_guarded([&] {
        const int current = m_key_combo->currentIndex();
        m_show_key = !m_show_key;
        fill_combo(m_show_key);
        m_key_combo->setCurrentIndex(current);
    });
}

void PFG_KEY_ENTRY_EDIT::populate_key_combo(const QString& key_file)
{
    PFG_KEY_MAP keys;
    if (!PFG_KEY_FILE_ASSISTANT::parse_key_file(key_file.toLocal8Bit().toStdString(), m_n_key_bits, keys) ||
        keys.empty())
        return;
    // The reader keeps its skipped lines (comments, blank lines) under the
    // empty name; they are no key.
    keys.erase(std::string());
    if (keys.empty())
        return;
    std::vector<KEY_ITEM> items = keys_exclude_key_file(key_file);
    for (const auto& [name, key] : keys)
    {
        const QString key_name = QString::fromLocal8Bit(name.c_str());
        if (is_key_exist(key_name))
            return;
        items.push_back({key_file, key_name, QString::fromLocal8Bit(key.c_str())});
    }
    m_key_items = std::move(items);
    {
        // One announcement, below, for the refilled list.
        const QSignalBlocker quiet(m_key_combo);
        fill_combo(false);
        m_key_combo->setCurrentIndex(0);
    }
    update_button();
    do_key_change(0);
}
