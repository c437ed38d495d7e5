#include "pfg_dlg_key_entry.h"

#include "appframe.h"
#include "helpviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const char* const SOURCE = "pfg_dlg_key_entry";
const char BACKSPACE = 8;
const char RETURN = 13;

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_name_character(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The first character of a typed text as the fields take it: a character
// beyond Latin-1 counts as 0, which no rule accepts.
char first_char(const QString& text)
{
    const QChar c = text.at(0);
    return c.unicode() > 0xFF ? '\0' : static_cast<char>(c.toLatin1());
}

QLineEdit* count_edit()
{
    auto* edit = new QLineEdit(QStringLiteral("0"));
    edit->setReadOnly(true);
    edit->setFixedWidth(50);
    return edit;
}

void connect_or_report(const QObject* sender, const char* signal, const QObject* receiver, const char* slot, int line)
{
    vfcq_safe_connect(sender, signal, receiver, slot, Qt::AutoConnection, SOURCE, line);
}
} // namespace

const QString PFG_DLG_KEY_ENTRY::KEY_ENTRY_OSKEYPAD = QStringLiteral("On-screen Keypad");
const QString PFG_DLG_KEY_ENTRY::KEY_ENTRY_KEYBOARD = QStringLiteral("Keyboard");
const QString PFG_DLG_KEY_ENTRY::OSKEYPAD_INSTRUCTION =
    QStringLiteral("Use the on-screen keypad for entering the encryption key");
const QString PFG_DLG_KEY_ENTRY::KEYBOARD_INSTRUCTION =
    QStringLiteral("Use the keyboard for entering the encryption key");
const char* const PFG_DLG_KEY_ENTRY::HELP_TOPIC = "SOF File Properties: Bitstream Encryption - Key Entry";

// ---------------------------------------------------------------- key field

PFG_DLG_KEY_EDIT::PFG_DLG_KEY_EDIT(QWidget* parent) : QLineEdit(parent) {}

PFG_DLG_KEY_EDIT::~PFG_DLG_KEY_EDIT() = default;

void PFG_DLG_KEY_EDIT::set_edit_mode(mode edit_mode, PFG_DLG_KEY_ENTRY* dlg)
{
    m_mode = edit_mode;
    m_dlg = dlg;
}

void PFG_DLG_KEY_EDIT::keyPressEvent(QKeyEvent* e)
{
    zui_run_guarded([&] {
        emit key_press(e->text());
    });
    // The plain widget ignores the key, so the field never edits itself and
    // Enter and Escape reach the dialog.
    QWidget::keyPressEvent(e);
}

void PFG_DLG_KEY_EDIT::mousePressEvent(QMouseEvent* e)
{
    zui_run_guarded([&] {
        emit mouse_click();
    });
    QWidget::mousePressEvent(e);
}

void PFG_DLG_KEY_EDIT::on_char(const QString& text)
{
    if (text.isEmpty())
        return;
    const char c = first_char(text);
    switch (m_mode)
    {
    case MODE_KEYBOARD:
        if (!m_keyboard_enabled)
        {
            if (c == BACKSPACE)
                send_key_char(c);
            return;
        }
        if (is_hex_digit(c) || c == BACKSPACE)
            send_key_char(c);
        else if (c != RETURN)
            show_invalid_character(text.left(1), "hexadecimal");
        return;
    case MODE_KEY_NAME:
        if (is_name_character(c) || c == BACKSPACE)
            send_key_char(c);
        else if (c != RETURN)
            show_invalid_character(text.left(1), "alphanumeric");
        return;
    case MODE_KEYPAD:
        return;
    }
}

void PFG_DLG_KEY_EDIT::send_key_char(char c)
{
    if (!m_dlg)
        return;
    if (m_mode == MODE_KEYBOARD)
        m_dlg->set_key_char(c);
    else if (m_mode == MODE_KEY_NAME)
        m_dlg->update_key_name(c);
}

void PFG_DLG_KEY_EDIT::show_invalid_character(const QString& shown, const char* kind) const
{
    // Formatted first, then translated, as the catalogue holds the texts.
    const QString text = QStringLiteral("%1 is not a valid %2 character. Please enter a valid %2 character.")
                             .arg(shown, QString::fromLatin1(kind));
    QMessageBox box(QMessageBox::Critical, m_dlg ? m_dlg->windowTitle() : QString(),
                    QCoreApplication::translate("PFG_DLG_KEY_EDIT", text.toUtf8().constData()), QMessageBox::Ok,
                    m_dlg);
    box.exec();
}

// ---------------------------------------------------------------- dialog

PFG_DLG_KEY_ENTRY::PFG_DLG_KEY_ENTRY(QWidget* parent)
    : VFCQ_DIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_entry_method(KEY_ENTRY_OSKEYPAD), m_instruction(OSKEYPAD_INSTRUCTION)
{
    setWindowTitle(QStringLiteral("Encryption Key Entry"));
    setWindowIcon(vfcq_get_icon(50));
    setSizeGripEnabled(false);
    build_layout();
    connect_controls();
}

PFG_DLG_KEY_ENTRY::~PFG_DLG_KEY_ENTRY()
{
    delete m_key_name_edit;
    delete m_key_edit;
    delete m_confirm_edit;
}

void PFG_DLG_KEY_ENTRY::build_layout()
{
    m_instruction_label = new QLabel(m_instruction);
    m_key_label = new QLabel;
    m_confirm_label = new QLabel;
    m_method_combo = new QComboBox;
    m_method_combo->addItems({KEY_ENTRY_OSKEYPAD, KEY_ENTRY_KEYBOARD});
    m_show_key_check = new QCheckBox(tr("Show entered keys"));
    m_key_name_edit = new PFG_DLG_KEY_EDIT;
    m_key_edit = new PFG_DLG_KEY_EDIT;
    m_key_edit->setFixedWidth(250);
    m_key_count_edit = count_edit();
    m_confirm_edit = new PFG_DLG_KEY_EDIT;
    m_confirm_edit->setFixedWidth(250);
    m_confirm_count_edit = count_edit();
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* keypad = new QGridLayout;
    static const char* const DIGITS[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                           "8", "9", "A", "B", "C", "D", "E", "F"};
    for (int digit = 0; digit < 16; ++digit)
    {
        m_digit_buttons[digit] = new QPushButton(tr(DIGITS[digit]));
        m_digit_buttons[digit]->setFixedWidth(50);
        keypad->addWidget(m_digit_buttons[digit], digit / 4, digit % 4, Qt::AlignHCenter);
    }
    m_clear_button = new QPushButton(tr("Clear"));
    keypad->addWidget(m_clear_button, 4, 0, 1, 2);
    auto* keypad_row = new QHBoxLayout;
    keypad_row->addStretch();
    keypad_row->addLayout(keypad);
    keypad_row->addStretch();

    auto* key_row = new QHBoxLayout;
    key_row->addWidget(m_key_edit);
    key_row->addWidget(m_key_count_edit);
    auto* confirm_row = new QHBoxLayout;
    confirm_row->addWidget(m_confirm_edit);
    confirm_row->addWidget(m_confirm_count_edit);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(tr("Key Entry Method:"), m_method_combo);
    form->addRow(m_instruction_label);
    form->addRow(m_show_key_check);
    form->addRow(tr("Key Name (alphanumeric):"), m_key_name_edit);
    form->addRow(m_key_label, key_row);
    form->addRow(m_confirm_label, confirm_row);
    form->addRow(keypad_row);
    m_key_group = new QGroupBox(tr("Key entry"));
    m_key_group->setLayout(form);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_key_group);
    outer->addWidget(m_button_box);
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

void PFG_DLG_KEY_ENTRY::connect_controls()
{
    static const char* const DIGIT_SLOTS[16] = {
        SLOT(on_click_0()), SLOT(on_click_1()), SLOT(on_click_2()), SLOT(on_click_3()),
        SLOT(on_click_4()), SLOT(on_click_5()), SLOT(on_click_6()), SLOT(on_click_7()),
        SLOT(on_click_8()), SLOT(on_click_9()), SLOT(on_click_a()), SLOT(on_click_b()),
        SLOT(on_click_c()), SLOT(on_click_d()), SLOT(on_click_e()), SLOT(on_click_f())};
    for (int digit = 0; digit < 16; ++digit)
        connect_or_report(m_digit_buttons[digit], SIGNAL(clicked()), this, DIGIT_SLOTS[digit], __LINE__);
    connect_or_report(m_clear_button, SIGNAL(clicked()), this, SLOT(on_click_clear()), __LINE__);
    connect_or_report(m_show_key_check, SIGNAL(clicked()), this, SLOT(on_click_show_key()), __LINE__);
    connect_or_report(m_key_name_edit, SIGNAL(key_press(const QString)), this,
                      SLOT(on_keypress_key_name_edit(const QString)), __LINE__);
    connect_or_report(m_key_edit, SIGNAL(key_press(const QString)), this, SLOT(on_keypress_key_edit(const QString)),
                      __LINE__);
    connect_or_report(m_confirm_edit, SIGNAL(key_press(const QString)), this,
                      SLOT(on_keypress_confirm_edit(const QString)), __LINE__);
    connect_or_report(m_key_edit, SIGNAL(selectionChanged()), this, SLOT(on_click_key_edit()), __LINE__);
    connect_or_report(m_key_edit, SIGNAL(mouse_click()), this, SLOT(on_click_key_edit()), __LINE__);
    connect_or_report(m_confirm_edit, SIGNAL(selectionChanged()), this, SLOT(on_click_confirm_edit()), __LINE__);
    connect_or_report(m_confirm_edit, SIGNAL(mouse_click()), this, SLOT(on_click_confirm_edit()), __LINE__);
    connect_or_report(m_key_edit, SIGNAL(editingFinished()), this, SLOT(on_killfocus_key_edit()), __LINE__);
    connect_or_report(m_confirm_edit, SIGNAL(editingFinished()), this, SLOT(on_killfocus_key_edit()), __LINE__);
    connect_or_report(m_method_combo, SIGNAL(activated(int)), this, SLOT(on_select_entry_method()), __LINE__);
    connect_or_report(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()), __LINE__);
    connect_or_report(m_button_box, SIGNAL(rejected()), this, SLOT(reject()), __LINE__);
}

QPushButton* PFG_DLG_KEY_ENTRY::get_ok_button() const
{
    return m_button_box->button(QDialogButtonBox::Ok);
}

QString PFG_DLG_KEY_ENTRY::get_key_label_text() const
{
    return m_key_label->text();
}

void PFG_DLG_KEY_ENTRY::set_key_name(const QString& name)
{
    m_key_name = name;
    m_key_name_edit->setText(name);
}

void PFG_DLG_KEY_ENTRY::set_key(const QString& key)
{
    m_key = key;
    m_key_edit->setText(key);
    m_key_count = key.size();
    m_key_count_edit->setText(QString::number(m_key_count));
}

void PFG_DLG_KEY_ENTRY::set_show_key(bool show)
{
    m_show_key = show;
    m_show_key_check->setChecked(show);
}

void PFG_DLG_KEY_ENTRY::set_confirm(const QString& confirm)
{
    m_confirm = confirm;
    m_confirm_edit->setText(confirm);
    m_confirm_count = confirm.size();
    m_confirm_count_edit->setText(QString::number(m_confirm_count));
}

void PFG_DLG_KEY_ENTRY::show_counts()
{
    m_key_count_edit->setText(QString::number(m_key_count));
    m_confirm_count_edit->setText(QString::number(m_confirm_count));
}

void PFG_DLG_KEY_ENTRY::common_init()
{
    m_key_count = m_key.size();
    m_key_count_edit->setText(QString::number(m_key_count));
    m_confirm_count_edit->setText(QString::number(m_confirm.size()));
    m_key_name_edit->set_edit_mode(PFG_DLG_KEY_EDIT::MODE_KEY_NAME, this);

    m_method_combo->clear();
    m_method_combo->addItems({KEY_ENTRY_OSKEYPAD, KEY_ENTRY_KEYBOARD});
    m_method_combo->setCurrentIndex(m_method_combo->findText(m_entry_method, Qt::MatchExactly));

    show_key_in_clear(m_show_key);
    const QString bits = QString::number(m_n_key_bits);
    m_key_label->setText(QStringLiteral("Key (%1-bit hexadecimal)").arg(bits));
    m_confirm_label->setText(QStringLiteral("Confirm Key (%1-bit hexadecimal)").arg(bits));
    // A run starts with the keypad closed until a key field is clicked, also
    // when the last run left the focus in one.
    if (focusWidget() == m_key_edit || focusWidget() == m_confirm_edit)
        focusWidget()->clearFocus();
    enable_entry_method();
}

void PFG_DLG_KEY_ENTRY::show_key_in_clear(bool show)
{
    m_confirm_label->setEnabled(!show);
    m_confirm_edit->setEnabled(!show);
    m_confirm_count_edit->setEnabled(!show);
    m_key_edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    m_confirm_edit->setEchoMode(QLineEdit::Password);
}

void PFG_DLG_KEY_ENTRY::enable_entry_method()
{
    QWidget* focus = focusWidget();
    const int complete = static_cast<int>(m_n_key_bits / 4);
    const bool keypad = m_entry_method == KEY_ENTRY_OSKEYPAD;
    bool clear_allowed = false;
    if (focus && (focus == m_key_edit || focus == m_confirm_edit))
    {
        const int count = m_active_edit == 2 ? m_confirm_count : m_key_count;
        PFG_DLG_KEY_EDIT* active = m_active_edit == 2 ? m_confirm_edit : m_key_edit;
        clear_allowed = count > 0;
        const bool room = count < complete;
        active->enable_keyboard(room);
        const auto mode = keypad ? PFG_DLG_KEY_EDIT::MODE_KEYPAD : PFG_DLG_KEY_EDIT::MODE_KEYBOARD;
        m_key_edit->set_edit_mode(mode, keypad ? nullptr : this);
        m_confirm_edit->set_edit_mode(mode, keypad ? nullptr : this);
        set_keypad_state(keypad && room);
        auto* field = static_cast<QLineEdit*>(focus);
        field->setFocus();
        field->setCursorPosition(focus == m_key_edit ? m_key_count_edit->text().toInt()
                                                     : m_confirm_count_edit->text().toInt());
    }
    else
    {
        set_keypad_state(false);
        m_key_edit->set_edit_mode(PFG_DLG_KEY_EDIT::MODE_KEYPAD, nullptr);
        m_confirm_edit->set_edit_mode(PFG_DLG_KEY_EDIT::MODE_KEYPAD, nullptr);
    }
    m_instruction = keypad ? OSKEYPAD_INSTRUCTION : KEYBOARD_INSTRUCTION;
    m_instruction_label->setText(m_instruction);
    m_clear_button->setEnabled(clear_allowed);
    enable_ok();
}

void PFG_DLG_KEY_ENTRY::enable_ok()
{
    const bool complete = m_key_count == static_cast<int>(m_n_key_bits / 4);
    get_ok_button()->setEnabled(complete && !m_key_name.isEmpty() && (m_show_key || m_confirm_count == m_key_count));
}

void PFG_DLG_KEY_ENTRY::set_keypad_state(bool on)
{
    for (QPushButton* button : m_digit_buttons)
        button->setEnabled(on);
}

void PFG_DLG_KEY_ENTRY::set_key_char(char c)
{
    QString& text = m_active_edit == 2 ? m_confirm : m_key;
    int& count = m_active_edit == 2 ? m_confirm_count : m_key_count;
    if (c != BACKSPACE)
    {
        text.append(QLatin1Char(c));
        ++count;
    }
    else if (count > 0)
    {
        --count;
        text.remove(count, 1);
    }
    m_key_edit->setText(m_key);
    m_confirm_edit->setText(m_confirm);
    show_counts();
    set_focus_key_edit();
    enable_entry_method();
}

void PFG_DLG_KEY_ENTRY::set_focus_key_edit()
{
    QLineEdit* field = m_active_edit == 2 ? m_confirm_edit : m_key_edit;
    field->setFocus();
    field->setCursorPosition(m_active_edit == 2 ? m_confirm_count : m_key_count);
}

void PFG_DLG_KEY_ENTRY::update_key_name(char c)
{
    if (c == BACKSPACE)
        m_key_name.chop(1);
    else
        m_key_name.append(QLatin1Char(c));
    m_key_name_edit->setText(m_key_name);
    enable_ok();
}

void PFG_DLG_KEY_ENTRY::on_click_digit(char digit)
{
    zui_run_guarded([&] {
        set_key_char(digit);
    });
}

void PFG_DLG_KEY_ENTRY::on_click_clear()
{
    zui_run_guarded([&] {
        if (m_active_edit == 2)
        {
            m_confirm.clear();
            m_confirm_edit->clear();
            m_confirm_count = 0;
        }
        else
        {
            m_key.clear();
            m_key_edit->clear();
            m_key_count = 0;
        }
        show_counts();
        set_focus_key_edit();
        enable_entry_method();
    });
}

void PFG_DLG_KEY_ENTRY::on_click_show_key()
{
    zui_run_guarded([&] {
        m_show_key = m_show_key_check->isChecked();
        show_key_in_clear(m_show_key);
        enable_ok();
    });
}

void PFG_DLG_KEY_ENTRY::on_select_entry_method()
{
    zui_run_guarded([&] {
        m_entry_method = m_method_combo->currentText();
        enable_entry_method();
    });
}

void PFG_DLG_KEY_ENTRY::on_keypress_key_name_edit(const QString text)
{
    zui_run_guarded([&] {
        if (!text.isEmpty())
            m_key_name_edit->on_char(text);
    });
}

void PFG_DLG_KEY_ENTRY::on_keypress_key_edit(const QString text)
{
    zui_run_guarded([&] {
        if (!text.isEmpty())
            m_key_edit->on_char(text);
    });
}

void PFG_DLG_KEY_ENTRY::on_keypress_confirm_edit(const QString text)
{
    zui_run_guarded([&] {
        if (!text.isEmpty())
            m_confirm_edit->on_char(text);
    });
}

void PFG_DLG_KEY_ENTRY::on_click_key_edit()
{
    zui_run_guarded([&] {
        m_active_edit = 0;
        enable_entry_method();
    });
}

void PFG_DLG_KEY_ENTRY::on_click_confirm_edit()
{
    zui_run_guarded([&] {
        m_active_edit = 2;
        enable_entry_method();
    });
}

void PFG_DLG_KEY_ENTRY::on_killfocus_key_edit()
{
    zui_run_guarded([&] {
        // A keypad press takes the focus for a moment; the keypad stays open.
        QWidget* focus = focusWidget();
        if (focus == m_key_name_edit || focus == m_key_count_edit || focus == m_confirm_count_edit)
            enable_entry_method();
    });
}

void PFG_DLG_KEY_ENTRY::OnOK()
{
    zui_run_guarded([&] {
        if (!m_show_key && m_key != m_confirm)
        {
            QMessageBox box(QMessageBox::Critical, windowTitle(), tr("The key and confirmation key do not match."),
                            QMessageBox::Ok, this);
            box.exec();
            return;
        }
        accept();
    });
}

bool PFG_DLG_KEY_ENTRY::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
        zui_run_guarded([] {
            hlpq_dyn_show_context(HELP_TOPIC);
        });
    return VFCQ_DIALOG::event(e);
}
