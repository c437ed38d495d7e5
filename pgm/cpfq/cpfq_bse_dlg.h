// CPFQ_BSE_DLG: "SOF File Properties: Bitstream Encryption" (or "PMSF File
// Properties: ..."), the compression, partial-reconfiguration, CvP and
// encryption choices of one SRAM object file of the converter window. The
// chosen keys go into a working chain element that the window takes over on
// acceptance; key digits reach no message or debug line.
//
// Its parts: construction, enable rules, key selection and OK
// (cpfq_bse_dlg.cpp); the key buttons and key files (cpfq_bse_dlg_keys.cpp);
// the lock-file and key-programming-file inputs and the file dialogs they
// share with the key files (cpfq_bse_dlg_files.cpp).
#pragma once

#include "cpfq_bse_ke_dlg.h"
#include "cpfq_key_list.h"
#include "filepaths.h"
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"
#include "widgets.h"

#include <QStringList>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

class CPFQ_BSE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    static const char* const SECURITY_OPT_STRING[4];

    // pr_properties 0 to 8 as the window computes it; cvp_mask 63 when CvP
    // can be created; security_options for the families that take the four
    // security options.
    CPFQ_BSE_DLG(QWidget* parent, int cvp_mask, int pr_properties, bool security_options);
    ~CPFQ_BSE_DLG() override;

    void common_init();
    void set_show_key(bool on);
    std::string get_key_text(PGM_AES_KEY_TYPE type) const;
    // The name of the key chosen for key 1 (0) or key 2 (1); empty when none.
    std::string get_key_name(int key) const;
    void update_key_combos();
    void update_checkbox_states();
    void enable_key_entries();
    void enable_key_files();
    void enable_ok();
    void set_key_value(PGM_AES_KEY_TYPE type, const QString& text);
    bool event(QEvent* event) override;

    bool m_encryption_changed = false;
    bool m_legal_changed = false;
    bool m_use_key2 = false;
    bool m_encrypt = false;
    bool m_legal_accepted = false;
    bool m_use_key_file = false;
    bool m_use_same_file = false;
    bool m_gen_kpf = false;
    bool m_gen_lock_file = false;
    bool m_show_key = false;
    bool m_changed = false;
    bool m_scrub = false;
    bool m_security_options = false;
    unsigned m_n_key_bits = 0;
    std::array<int, 4> m_security_opt{};
    PGM_CHAIN_ELEMENT* m_element = nullptr;       // owned until handed over
    PGM_CHAIN_ELEMENT* m_item_element = nullptr;  // not owned
    FIO_PATH m_sof_file;
    FIO_PATH m_kpf_output_file;
    FIO_PATH m_kpf_input_file;
    FIO_PATH m_key1_file;
    FIO_PATH m_key2_file;
    FIO_PATH m_lock_input_file;
    FIO_PATH m_lock_output_file;
    PGMIO_CONFIG_SCHEME m_config_scheme{};
    std::unique_ptr<CPFQ_KEY_LIST> m_key1_list;
    std::unique_ptr<CPFQ_KEY_LIST> m_key2_list;
    std::string m_key_file_path;  // the file of the last accepted key-file dialog
    bool m_automation = false;
    CPFQ_BSE_KE_DLG m_ke_dlg{nullptr};

    // One key's row of the key entry group and of the key file group.
    struct KEY_CONTROLS
    {
        QLabel* label = nullptr;
        QComboBox* combo = nullptr;
        QPushButton* add = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* del = nullptr;
        QLabel* file_label = nullptr;
        QLineEdit* file_edit = nullptr;
        QPushButton* open = nullptr;
        QPushButton* save = nullptr;
    };
    std::array<KEY_CONTROLS, 2> m_keys{};

    QCheckBox* m_compression = nullptr;
    QCheckBox* m_enhanced_compression = nullptr;
    QCheckBox* m_write_memory = nullptr;
    QCheckBox* m_clear_set = nullptr;
    QCheckBox* m_pr_decompression = nullptr;
    QCheckBox* m_pr_decryption = nullptr;
    QCheckBox* m_volatile_key = nullptr;
    QCheckBox* m_cvp = nullptr;
    QCheckBox* m_use_lock = nullptr;
    QLineEdit* m_use_lock_edit = nullptr;
    QToolButton* m_use_lock_browse = nullptr;
    QCheckBox* m_gen_lock = nullptr;
    QLineEdit* m_gen_lock_edit = nullptr;
    QToolButton* m_gen_lock_browse = nullptr;
    QCheckBox* m_gen_kpf_check = nullptr;
    QLineEdit* m_gen_kpf_edit = nullptr;
    QToolButton* m_gen_kpf_browse = nullptr;
    QLabel* m_use_kpf_label = nullptr;
    QLineEdit* m_use_kpf_edit = nullptr;
    QToolButton* m_use_kpf_browse = nullptr;
    QGroupBox* m_key_file_group = nullptr;
    QCheckBox* m_same_file_check = nullptr;
    QCheckBox* m_show_key_check = nullptr;
    QComboBox* m_key1_combo = nullptr;
    QComboBox* m_key2_combo = nullptr;
    std::array<QComboBox*, 4> m_security_combos{};
    QGroupBox* m_encryption_group = nullptr;
    QGroupBox* m_key_entry_group = nullptr;
    QGroupBox* m_security_group = nullptr;
    QGroupBox* m_scrub_group = nullptr;
    QTextEdit* m_disclaimer = nullptr;
    QCheckBox* m_legal_check = nullptr;
    QDialogButtonBox* m_button_box = nullptr;

public slots:
    void on_click_compression();
    void on_click_encryption();
    void on_click_kpf();
    void on_click_pr_scrub();
    void on_click_legal_checkbox();
    void on_click_show_key();
    void on_click_zcrypt_lockto();
    void on_click_gen_zcrypt_lockto();
    void on_click_use_key_file();
    void on_click_use_same_file();
    void on_select_key1_combo();
    void on_select_key2_combo();
    // Key buttons and key files (cpfq_bse_dlg_keys.cpp).
    void on_click_key1_add() { add_typed_key(0); }
    void on_click_key2_add() { add_typed_key(1); }
    void on_click_key1_edit() { edit_key(0); }
    void on_click_key2_edit() { edit_key(1); }
    void on_click_key1_del() { delete_key(0); }
    void on_click_key2_del() { delete_key(1); }
    void on_click_keyf1_open() { open_key_file(0); }
    void on_click_keyf2_open() { open_key_file(1); }
    void on_click_keyf1_save() { save_key_file(0); }
    void on_click_keyf2_save() { save_key_file(1); }
    // Lock-file and key-programming-file inputs (cpfq_bse_dlg_files.cpp).
    void on_click_input_zlk_browse();
    void on_click_gen_zcrypt_lockto_browse();
    void on_click_browse();
    void on_click_input_kpf_browse();
    virtual void OnOK();
    virtual void OnCancel();

public:
    // Appends an entry to a list and to the selectors showing it.
    void add_to_key1_list(const std::string& name, const std::string& value) { add_to_key_list(0, name, value); }
    void add_to_key2_list(const std::string& name, const std::string& value) { add_to_key_list(1, name, value); }
    // A key file chosen for open (true) or save; the full path goes to
    // m_key_file_path, the text shown (relative to the project's folder
    // when there is one) is returned; empty when cancelled.
    std::string key_file_dialog(bool open, const std::string& unused = std::string());
    // A lock file to use or to generate, chosen in one open dialog.
    std::string input_zlk_file_dialog();
    // A key-programming file to use; its full path goes to m_kpf_input_file.
    std::string input_ekp_file_dialog();
    // Takes the partial-reconfiguration key and vectors of a key-programming
    // file into the working element, or refuses the file with its message.
    void read_input_ekp_file(FIO_PATH path);

private:
    // A file dialog of the family the security dialog runs.
    struct FILE_CHOICE
    {
        const char* title;
        QStringList filters;
        int mode;  // 0 open, 1 save, 2 the file dialog's default
        std::string start_folder;
        std::string extension;
        bool relative;  // the text returned is relative to the project's folder
    };
    std::string choose_file(const FILE_CHOICE& choice, FIO_PATH* full_path);
    CPFQ_KEY_LIST& key_list(int key) const { return key == 0 ? *m_key1_list : *m_key2_list; }
    // The list selector 2 shows: key list 1 while "Use same file for Key 2" holds.
    CPFQ_KEY_LIST& shown_list(int key) const { return key == 1 && m_use_same_file ? *m_key1_list : key_list(key); }
    void select_key(int key);
    void add_to_key_list(int key, const std::string& name, const std::string& value);
    void add_typed_key(int key);
    void edit_key(int key);
    void delete_key(int key);
    void open_key_file(int key);
    void save_key_file(int key);
    void refuse_input_kpf();
    void build_key_controls(QGridLayout* entries, QGridLayout* files);
    void connect_slots();

    void apply_pr_properties(int pr_properties);
    void apply_cvp_mask(int cvp_mask);
    void fill_combo(QComboBox* combo, const CPFQ_KEY_LIST& list);
    QString row_text(const CPFQ_KEY_ENTRY& entry) const;
    bool take_lock_files();
    void free_element();
};
