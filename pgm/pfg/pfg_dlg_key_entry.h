// The "Encryption Key Entry" dialog: one encryption key of a fixed number
// of hexadecimal digits, entered on an on-screen keypad or the keyboard,
// with its name and, unless shown in clear, a confirmation. Its key fields
// never edit their own text: they hand every key and mouse press to the
// dialog, which keeps the texts and writes them back. The owner sets name,
// key, show flag, bit count and confirmation, calls common_init() and
// exec(), and reads the texts after an accept.
//
// Keys are the user's data: they stay in this dialog's members and fields
// and reach no message or debug line.
#pragma once

#include "widgets.h"

#include <QLineEdit>
#include <QString>

#include <array>

class PFG_DLG_KEY_ENTRY;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;

class PFG_DLG_KEY_EDIT : public QLineEdit
{
    Q_OBJECT
public:
    enum mode
    {
        MODE_KEYPAD = 0,   // typed keys are dropped; digits come from the keypad
        MODE_KEYBOARD = 1, // typed hexadecimal digits go to set_key_char
        MODE_KEY_NAME = 2, // typed letters, digits and '_' go to update_key_name
    };

    explicit PFG_DLG_KEY_EDIT(QWidget* parent = nullptr);
    ~PFG_DLG_KEY_EDIT() override;

    void set_edit_mode(mode edit_mode, PFG_DLG_KEY_ENTRY* dlg);
    void enable_keyboard(bool enable) { m_keyboard_enabled = enable; }
    bool is_keyboard_enabled() const { return m_keyboard_enabled; }
    mode get_edit_mode() const { return m_mode; }

    // A typed text: checked for the mode and handed on to the dialog.
    void on_char(const QString& text);

signals:
    void key_press(const QString text);
    void mouse_click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void send_key_char(char c);
    void show_invalid_character(const QString& shown, const char* kind) const;

    bool m_keyboard_enabled = true;
    PFG_DLG_KEY_ENTRY* m_dlg = nullptr;
    mode m_mode = MODE_KEYPAD;
};

class PFG_DLG_KEY_ENTRY : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    static const QString KEY_ENTRY_OSKEYPAD;
    static const QString KEY_ENTRY_KEYBOARD;
    static const QString OSKEYPAD_INSTRUCTION;
    static const QString KEYBOARD_INSTRUCTION;
    static const char* const HELP_TOPIC;

    explicit PFG_DLG_KEY_ENTRY(QWidget* parent = nullptr);
    ~PFG_DLG_KEY_ENTRY() override;

    void set_key_name(const QString& name);
    void set_key(const QString& key);
    void set_show_key(bool show);
    void set_confirm(const QString& confirm);
    void common_init();

    QString get_key_name() const { return m_key_name; }
    QString get_key() const { return m_key; }
    QString get_confirm() const { return m_confirm; }
    bool is_show_key() const { return m_show_key; }
    QString get_entry_method() const { return m_entry_method; }

    // Called by the key fields.
    void set_key_char(char c);
    void update_key_name(char c);

    // The controls, for the owner's tests and automation.
    QComboBox* get_method_combo() const { return m_method_combo; }
    QCheckBox* get_show_key_check() const { return m_show_key_check; }
    PFG_DLG_KEY_EDIT* get_key_name_edit() const { return m_key_name_edit; }
    PFG_DLG_KEY_EDIT* get_key_edit() const { return m_key_edit; }
    PFG_DLG_KEY_EDIT* get_confirm_edit() const { return m_confirm_edit; }
    QLineEdit* get_key_count_edit() const { return m_key_count_edit; }
    QLineEdit* get_confirm_count_edit() const { return m_confirm_count_edit; }
    QPushButton* get_digit_button(int digit) const { return m_digit_buttons[digit]; }
    QPushButton* get_clear_button() const { return m_clear_button; }
    QPushButton* get_ok_button() const;
    QLabel* get_instruction_label() const { return m_instruction_label; }
    QString get_key_label_text() const;

    // Written by the owner before each run; a complete key has
    // m_n_key_bits / 4 digits.
    unsigned m_n_key_bits = 0;

public slots:
    void on_click_0() { on_click_digit('0'); }
    void on_click_1() { on_click_digit('1'); }
    void on_click_2() { on_click_digit('2'); }
    void on_click_3() { on_click_digit('3'); }
    void on_click_4() { on_click_digit('4'); }
    void on_click_5() { on_click_digit('5'); }
    void on_click_6() { on_click_digit('6'); }
    void on_click_7() { on_click_digit('7'); }
    void on_click_8() { on_click_digit('8'); }
    void on_click_9() { on_click_digit('9'); }
    void on_click_a() { on_click_digit('A'); }
    void on_click_b() { on_click_digit('B'); }
    void on_click_c() { on_click_digit('C'); }
    void on_click_d() { on_click_digit('D'); }
    void on_click_e() { on_click_digit('E'); }
    void on_click_f() { on_click_digit('F'); }
    void on_click_clear();
    void on_click_show_key();
    void on_select_entry_method();
    void on_keypress_key_name_edit(const QString text);
    void on_keypress_key_edit(const QString text);
    void on_keypress_confirm_edit(const QString text);
    void on_click_key_edit();
    void on_click_confirm_edit();
    void on_killfocus_key_edit();
    void OnOK();

protected:
    bool event(QEvent* e) override;

private:
    void build_layout();
    void connect_controls();
    void on_click_digit(char digit);
    void set_focus_key_edit();
    void set_keypad_state(bool on);
    void enable_ok();
    void enable_entry_method();
    // The confirmation row is usable exactly while the key is hidden.
    void show_key_in_clear(bool show);
    void show_counts();

    int m_active_edit = 0;
    QString m_entry_method;
    QString m_key_name;
    QString m_key;
    int m_key_count = 0;
    QString m_confirm;
    int m_confirm_count = 0;
    bool m_show_key = false;
    QString m_instruction;

    QLabel* m_instruction_label = nullptr;
    QLabel* m_key_label = nullptr;
    QLabel* m_confirm_label = nullptr;
    QComboBox* m_method_combo = nullptr;
    QCheckBox* m_show_key_check = nullptr;
    PFG_DLG_KEY_EDIT* m_key_name_edit = nullptr;
    PFG_DLG_KEY_EDIT* m_key_edit = nullptr;
    QLineEdit* m_key_count_edit = nullptr;
    PFG_DLG_KEY_EDIT* m_confirm_edit = nullptr;
    QLineEdit* m_confirm_count_edit = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    std::array<QPushButton*, 16> m_digit_buttons{};
    QPushButton* m_clear_button = nullptr;
    QGroupBox* m_key_group = nullptr;
};
