#include "cpfq_bse_ke_dlg.h"

#include "cpfq_help.h"
#include "cpfq_msgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

const char* const CPFQ_BSE_KE_DLG::KEY_ENTRY_OSKEYPAD = "On-screen Keypad";
const char* const CPFQ_BSE_KE_DLG::KEY_ENTRY_KEYBOARD = "Keyboard";
const char* const CPFQ_BSE_KE_DLG::OSKEYPAD_INSTRUCTION = "Use the on-screen keypad for entering the encryption key";
const char* const CPFQ_BSE_KE_DLG::KEYBOARD_INSTRUCTION = "Use the keyboard for entering the encryption key";

namespace {

constexpr char k_backspace = 8;
constexpr char k_return = 13;
const char k_keypad_characters[] = "0123456789ABCDEF";
const char* const k_title = "SOF File Properties: Bitstream Encryption - Key Entry";

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void wipe(QString& text)
{
    text.fill(QChar('0'));
    text.clear();
}

}  // namespace

// ------------------------------------------------------------ the edit

CPFQ_BSE_EDIT::CPFQ_BSE_EDIT() : QLineEdit(nullptr) {}

void CPFQ_BSE_EDIT::set_edit_mode(mode edit_mode, CPFQ_BSE_KE_DLG* dialog)
{
    m_mode = edit_mode;
    m_dialog = dialog;
}

void CPFQ_BSE_EDIT::keyPressEvent(QKeyEvent* event)
{
    emit key_press(event->text());
    // Not the line edit's own editing: the dialog sets the text. The event
    // goes on to the dialog (Return presses OK, Escape cancels).
    QWidget::keyPressEvent(event);
}

void CPFQ_BSE_EDIT::mousePressEvent(QMouseEvent* event)
{
    emit mouse_click();
    QWidget::mousePressEvent(event);
}

void CPFQ_BSE_EDIT::on_char(const QString& text)
{
    const char16_t code = text.isEmpty() ? 0 : text.at(0).unicode();
    const char c = code > 0xFF ? '\0' : char(code);
    if (c == k_return)
        return;
    switch (m_mode)
    {
    case KEY_TYPING:
        if (m_keyboard_enabled ? is_hex(c) || c == k_backspace : c == k_backspace)
            send_key_char(c);
        else if (m_keyboard_enabled)
            cpfq_show(MSG_CPFQ::O::INVALID_CHAR(c, "hexadecimal"), this);
        else
            cpfq_show(MSG_CPFQ::O::MAX_NUM_CHARS(m_dialog ? int(m_dialog->m_n_key_bits) : 0,
                                                 m_dialog ? int(m_dialog->m_n_key_bits / 4) : 0),
                      this);
        break;
    case NAME_TYPING:
        if (is_name_char(c) || c == k_backspace)
            send_key_char(c);
        else
            cpfq_show(MSG_CPFQ::O::INVALID_CHAR(c, "alphanumeric"), this);
        break;
    case NO_TYPING: cpfq_show(MSG_CPFQ::O::USE_KEYPAD(), this); break;
    }
}

void CPFQ_BSE_EDIT::send_key_char(char c)
{
    if (!m_dialog)
        return;
    if (m_mode == KEY_TYPING)
        m_dialog->set_key_char(c);
    else if (m_mode == NAME_TYPING)
        m_dialog->update_key_name(c);
}

// ------------------------------------------------------------ the dialog

CPFQ_BSE_KE_DLG::CPFQ_BSE_KE_DLG(QWidget* parent) : VFCQ_DIALOG(parent)
{
    setWindowTitle(tr(k_title));
    setWindowIcon(vfcq_get_icon(50));
    setSizeGripEnabled(false);
    auto* group = new QGroupBox(tr("Key entry"), this);
    m_method_combo = new QComboBox(group);
    m_instruction_label = new QLabel(m_instruction, group);
    m_show_key_check = new QCheckBox(tr("Show entered keys"), group);
    m_name_edit = new CPFQ_BSE_EDIT;
    m_key_edit = new CPFQ_BSE_EDIT;
    m_key_edit->setFixedWidth(250);
    m_confirm_edit = new CPFQ_BSE_EDIT;
    m_confirm_edit->setFixedWidth(250);
    m_key_count = new QLineEdit("0", group);
    m_confirm_count = new QLineEdit("0", group);
    for (QLineEdit* count : {m_key_count, m_confirm_count})
    {
        count->setReadOnly(true);
        count->setFixedWidth(50);
    }
    m_key_label = new QLabel(group);
    m_confirm_label = new QLabel(group);

    auto* keypad = new QGridLayout;
    for (int i = 0; i < 16; ++i)
    {
        const char c = k_keypad_characters[i];
        m_keypad[size_t(i)] = new QPushButton(QString(QChar(c)), group);
        m_keypad[size_t(i)]->setFixedWidth(50);
        m_keypad[size_t(i)]->setAutoDefault(false);
        keypad->addWidget(m_keypad[size_t(i)], i / 4, i % 4, Qt::AlignCenter);
        connect(m_keypad[size_t(i)], &QPushButton::clicked, this, [this, c] { set_key_char(c); });
    }
    m_clear_button = new QPushButton(tr("Clear"), group);
    m_clear_button->setFixedWidth(50);
    m_clear_button->setAutoDefault(false);
    keypad->addWidget(m_clear_button, 4, 0, 1, 2, Qt::AlignCenter);
    auto* keypad_row = new QHBoxLayout;
    keypad_row->addStretch();
    keypad_row->addLayout(keypad);
    keypad_row->addStretch();

    const auto with_count = [](QWidget* field, QWidget* count) {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(count);
        return row;
    };
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
    form->addRow(tr("Key Entry Method:"), m_method_combo);
    form->addRow(m_instruction_label);
    form->addRow(m_show_key_check);
    form->addRow(tr("Key Name (alphanumeric):"), m_name_edit);
    form->addRow(m_key_label, with_count(m_key_edit, m_key_count));
    form->addRow(m_confirm_label, with_count(m_confirm_edit, m_confirm_count));
    form->addRow(keypad_row);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(group);
    layout->addWidget(m_button_box);

    connect(m_clear_button, &QPushButton::clicked, this, &CPFQ_BSE_KE_DLG::on_click_clear);
    connect(m_show_key_check, &QCheckBox::clicked, this, &CPFQ_BSE_KE_DLG::on_click_show_key);
    connect(m_name_edit, &CPFQ_BSE_EDIT::key_press, this, &CPFQ_BSE_KE_DLG::on_keypress_key_name_edit);
    connect(m_key_edit, &CPFQ_BSE_EDIT::key_press, this, &CPFQ_BSE_KE_DLG::on_keypress_key_edit);
    connect(m_confirm_edit, &CPFQ_BSE_EDIT::key_press, this, &CPFQ_BSE_KE_DLG::on_keypress_confirm_edit);
    connect(m_key_edit, &QLineEdit::selectionChanged, this, &CPFQ_BSE_KE_DLG::on_click_key_edit);
    connect(m_key_edit, &CPFQ_BSE_EDIT::mouse_click, this, &CPFQ_BSE_KE_DLG::on_click_key_edit);
    connect(m_confirm_edit, &QLineEdit::selectionChanged, this, &CPFQ_BSE_KE_DLG::on_click_confirm_edit);
    connect(m_confirm_edit, &CPFQ_BSE_EDIT::mouse_click, this, &CPFQ_BSE_KE_DLG::on_click_confirm_edit);
    connect(m_key_edit, &QLineEdit::editingFinished, this, &CPFQ_BSE_KE_DLG::on_killfocus_key_edit);
    connect(m_confirm_edit, &QLineEdit::editingFinished, this, &CPFQ_BSE_KE_DLG::on_killfocus_key_edit);
    connect(m_method_combo, qOverload<int>(&QComboBox::activated), this, &CPFQ_BSE_KE_DLG::on_select_entry_method);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &CPFQ_BSE_KE_DLG::OnOK);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CPFQ_BSE_KE_DLG::~CPFQ_BSE_KE_DLG()
{
    wipe(m_key);
    wipe(m_confirm);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_key_edit), static_cast<QLineEdit*>(m_confirm_edit)})
        edit->clear();
    // The fields were made without a parent for the form to take them.
}

void CPFQ_BSE_KE_DLG::set_key_name(const QString& name)
{
    m_key_name = name;
    m_name_edit->setText(name);
}

void CPFQ_BSE_KE_DLG::set_key(const QString& key)
{
    wipe(m_key);
    m_key = key;
    m_key_length = int(key.size());
    show_texts();
}

void CPFQ_BSE_KE_DLG::set_show_key(bool on)
{
    m_show_key = on;
    m_show_key_check->setChecked(on);
}

void CPFQ_BSE_KE_DLG::set_confirm(const QString& confirm)
{
    wipe(m_confirm);
    m_confirm = confirm;
    m_confirm_length = int(confirm.size());
    show_texts();
}

void CPFQ_BSE_KE_DLG::show_texts()
{
    m_key_edit->setText(m_key);
    m_confirm_edit->setText(m_confirm);
    m_key_count->setText(QString::number(m_key_length));
    m_confirm_count->setText(QString::number(m_confirm_length));
}

void CPFQ_BSE_KE_DLG::set_masks()
{
    m_key_edit->setEchoMode(m_show_key ? QLineEdit::Normal : QLineEdit::Password);
    if (!m_show_key)
        m_confirm_edit->setEchoMode(QLineEdit::Password);
}

void CPFQ_BSE_KE_DLG::enable_confirmation(bool on)
{
    m_confirm_label->setEnabled(on);
    m_confirm_edit->setEnabled(on);
    m_confirm_count->setEnabled(on);
}

void CPFQ_BSE_KE_DLG::common_init()
{
    m_key_length = int(m_key.size());
    m_confirm_length = int(m_confirm.size());
    show_texts();
    m_name_edit->set_edit_mode(CPFQ_BSE_EDIT::NAME_TYPING, this);
    m_method_combo->clear();
    m_method_combo->addItems({KEY_ENTRY_OSKEYPAD, KEY_ENTRY_KEYBOARD});
    m_method_combo->setCurrentIndex(m_method_combo->findText(m_entry_method, Qt::MatchExactly));
    enable_confirmation(!m_show_key);
    set_masks();
    m_key_label->setText(tr("Key (%1-bit hexadecimal)").arg(m_n_key_bits));
    m_confirm_label->setText(tr("Confirm Key (%1-bit hexadecimal)").arg(m_n_key_bits));
    enable_entry_method();
}

void CPFQ_BSE_KE_DLG::enable_entry_method()
{
    QWidget* focus = focusWidget();
    const bool keyboard = m_entry_method == KEY_ENTRY_KEYBOARD;
    bool has_text = false;
    if (focus == m_key_edit || focus == m_confirm_edit)
    {
        const int length = target_length();
        has_text = length > 0;
        const bool room = length < key_width();
        target_edit()->enable_keyboard(room);
        for (CPFQ_BSE_EDIT* edit : {m_key_edit, m_confirm_edit})
            edit->set_edit_mode(keyboard ? CPFQ_BSE_EDIT::KEY_TYPING : CPFQ_BSE_EDIT::NO_TYPING,
                                keyboard ? this : nullptr);
        for (QPushButton* button : m_keypad)
            button->setEnabled(!keyboard && room);
        target_edit()->setFocus(Qt::OtherFocusReason);
        target_edit()->setCursorPosition(length);
    }
    else
    {
        for (QPushButton* button : m_keypad)
            button->setEnabled(false);
        for (CPFQ_BSE_EDIT* edit : {m_key_edit, m_confirm_edit})
            edit->set_edit_mode(CPFQ_BSE_EDIT::NO_TYPING, nullptr);
    }
    m_instruction = keyboard ? KEYBOARD_INSTRUCTION : OSKEYPAD_INSTRUCTION;
    m_instruction_label->setText(m_instruction);
    m_clear_button->setEnabled(has_text);
    enable_ok();
}

void CPFQ_BSE_KE_DLG::set_focus_key_edit()
{
    target_edit()->setFocus(Qt::OtherFocusReason);
    target_edit()->setCursorPosition(int(target_text().size()));
}

void CPFQ_BSE_KE_DLG::set_key_char(char c)
{
    QString& text = target_text();
    int& length = target_length();
    if (c == k_backspace)
    {
        length = std::max(0, length - 1);
        text.chop(1);
    }
    else
    {
        ++length;
        text.append(QChar(c));
    }
    show_texts();
    set_focus_key_edit();
    enable_entry_method();
}

void CPFQ_BSE_KE_DLG::update_key_name(char c)
{
    if (c == k_backspace)
        m_key_name.chop(1);
    else
        m_key_name.append(QChar(c));
    m_name_edit->setText(m_key_name);
    enable_ok();
}

void CPFQ_BSE_KE_DLG::on_click_clear()
{
    wipe(target_text());
    target_edit()->clear();
    target_length() = 0;
    (m_entry_target == 2 ? m_confirm_count : m_key_count)->setText("0");
    set_focus_key_edit();
    enable_entry_method();
}

void CPFQ_BSE_KE_DLG::on_click_show_key()
{
    m_show_key = m_show_key_check->isChecked();
    set_masks();
    enable_confirmation(!m_show_key);
    enable_ok();
}

void CPFQ_BSE_KE_DLG::on_keypress_key_name_edit(const QString& text)
{
    if (!text.isEmpty())
        m_name_edit->on_char(text);
}

void CPFQ_BSE_KE_DLG::on_keypress_key_edit(const QString& text)
{
    if (!text.isEmpty())
        m_key_edit->on_char(text);
}

void CPFQ_BSE_KE_DLG::on_keypress_confirm_edit(const QString& text)
{
    if (!text.isEmpty())
        m_confirm_edit->on_char(text);
}

void CPFQ_BSE_KE_DLG::on_click_key_edit()
{
    m_entry_target = 0;
    enable_entry_method();
}

void CPFQ_BSE_KE_DLG::on_click_confirm_edit()
{
    m_entry_target = 2;
    enable_entry_method();
}

void CPFQ_BSE_KE_DLG::on_killfocus_key_edit()
{
    // A keypad button takes the focus for its click: the target stays.
    QWidget* focus = focusWidget();
    if (focus == m_name_edit || focus == m_key_count || focus == m_confirm_count)
        enable_entry_method();
}

void CPFQ_BSE_KE_DLG::on_select_entry_method()
{
    m_entry_method = m_method_combo->currentText();
    enable_entry_method();
}

void CPFQ_BSE_KE_DLG::enable_ok()
{
    m_button_box->button(QDialogButtonBox::Ok)
        ->setEnabled(m_key_length == key_width() && !m_key_name.isEmpty() &&
                     (m_show_key || m_confirm_length == m_key_length));
}

void CPFQ_BSE_KE_DLG::OnOK()
{
    if (!m_show_key && m_key != m_confirm)
    {
        cpfq_show(MSG_CPFQ::O::MISMATCH_KEYS(), this);
        return;
    }
    accept();
}

bool CPFQ_BSE_KE_DLG::event(QEvent* event)
{
    cpfq_help_on_f1(event, k_title);
    return VFCQ_DIALOG::event(event);
}
