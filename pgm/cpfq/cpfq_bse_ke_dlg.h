// CPFQ_BSE_KE_DLG: "SOF File Properties: Bitstream Encryption - Key Entry",
// one encryption key typed on the on-screen keypad or the keyboard, with its
// name and, while keys are hidden, its confirmation. The three entry fields
// (CPFQ_BSE_EDIT) never edit their own text: they hand each key press to the
// dialog, which keeps the texts, refuses characters that do not fit and
// stops taking key characters once the key is complete.
//
// The key texts are overwritten before the dialog lets them go and never
// reach a message or a debug line.
#pragma once

#include "widgets.h"

#include <QLineEdit>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class CPFQ_BSE_KE_DLG;

class CPFQ_BSE_EDIT : public QLineEdit
{
    Q_OBJECT
public:
    enum mode
    {
        NO_TYPING = 0,  // the keypad is in use, or the field is not entered
        KEY_TYPING = 1,
        NAME_TYPING = 2,
    };
    CPFQ_BSE_EDIT();
    void set_edit_mode(mode edit_mode, CPFQ_BSE_KE_DLG* dialog);
    void enable_keyboard(bool on) { m_keyboard_enabled = on; }
    void on_char(const QString& text);
    void send_key_char(char c);

    bool m_keyboard_enabled = true;
    CPFQ_BSE_KE_DLG* m_dialog = nullptr;
    mode m_mode = NO_TYPING;

signals:
    void key_press(const QString& text);
    void mouse_click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class CPFQ_BSE_KE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    static const char* const KEY_ENTRY_OSKEYPAD;
    static const char* const KEY_ENTRY_KEYBOARD;
    static const char* const OSKEYPAD_INSTRUCTION;
    static const char* const KEYBOARD_INSTRUCTION;

    explicit CPFQ_BSE_KE_DLG(QWidget* parent);
    ~CPFQ_BSE_KE_DLG() override;

    void set_key_name(const QString& name);
    void set_key(const QString& key);
    void set_show_key(bool on);
    void set_confirm(const QString& confirm);
    QString get_key_name() const { return m_key_name; }
    QString get_key() const { return m_key; }
    QString get_confirm() const { return m_confirm; }
    bool is_show_key() const { return m_show_key; }
    void common_init();
    void enable_entry_method();
    void set_key_char(char c);
    void update_key_name(char c);
    bool event(QEvent* event) override;

    int m_entry_target = 0;  // 0 the key, 2 the confirmation
    QString m_entry_method = KEY_ENTRY_OSKEYPAD;
    QString m_key_name;
    QString m_key;
    int m_key_length = 0;
    QString m_confirm;
    int m_confirm_length = 0;
    bool m_show_key = false;
    QString m_instruction = OSKEYPAD_INSTRUCTION;
    unsigned m_n_key_bits = 0;

    QComboBox* m_method_combo = nullptr;
    QLabel* m_instruction_label = nullptr;
    QCheckBox* m_show_key_check = nullptr;
    CPFQ_BSE_EDIT* m_name_edit = nullptr;
    QLabel* m_key_label = nullptr;
    CPFQ_BSE_EDIT* m_key_edit = nullptr;
    QLineEdit* m_key_count = nullptr;
    QLabel* m_confirm_label = nullptr;
    CPFQ_BSE_EDIT* m_confirm_edit = nullptr;
    QLineEdit* m_confirm_count = nullptr;
    std::array<QPushButton*, 16> m_keypad{};
    QPushButton* m_clear_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;

public slots:
    void on_click_clear();
    void on_click_show_key();
    void on_keypress_key_name_edit(const QString& text);
    void on_keypress_key_edit(const QString& text);
    void on_keypress_confirm_edit(const QString& text);
    void on_click_key_edit();
    void on_click_confirm_edit();
    void on_killfocus_key_edit();
    void on_select_entry_method();
    void OnOK();

private:
    int key_width() const { return int(m_n_key_bits / 4); }
    CPFQ_BSE_EDIT* target_edit() const { return m_entry_target == 2 ? m_confirm_edit : m_key_edit; }
    QString& target_text() { return m_entry_target == 2 ? m_confirm : m_key; }
    int& target_length() { return m_entry_target == 2 ? m_confirm_length : m_key_length; }
    void show_texts();
    void set_focus_key_edit();
    void set_masks();
    void enable_confirmation(bool on);
    void enable_ok();
};
