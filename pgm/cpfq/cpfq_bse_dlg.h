// CPFQ_BSE_DLG: "SOF File Properties: Bitstream Encryption" (or "PMSF File
// Properties: ..."), the compression, partial-reconfiguration, CvP and
// encryption choices of one SRAM object file of the converter window. The
// chosen keys go into a working chain element that the window takes over on
// acceptance; key digits reach no message or debug line.
#pragma once

#include "cpfq_key_list.h"
#include "filepaths.h"
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"
#include "widgets.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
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
    void update_key_combos();
    void update_checkbox_states();
    void enable_key_entries();
    void enable_ok();
    void set_key_value(PGM_AES_KEY_TYPE type, const QString& text);
    bool event(QEvent* event) override;

    bool m_encryption_changed = false;
    bool m_legal_changed = false;
    bool m_use_key2 = false;
    bool m_encrypt = false;
    bool m_legal_accepted = false;
    bool m_gen_kpf = false;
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
    FIO_PATH m_lock_input_file;
    FIO_PATH m_lock_output_file;
    PGMIO_CONFIG_SCHEME m_config_scheme{};
    std::unique_ptr<CPFQ_KEY_LIST> m_key1_list;
    std::unique_ptr<CPFQ_KEY_LIST> m_key2_list;
    bool m_automation = false;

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
    QCheckBox* m_gen_lock = nullptr;
    QLineEdit* m_gen_lock_edit = nullptr;
    QCheckBox* m_gen_kpf_check = nullptr;
    QLineEdit* m_gen_kpf_edit = nullptr;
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
    void on_select_key1_combo();
    void on_select_key2_combo();
    virtual void OnOK();
    virtual void OnCancel();

private:
    void apply_pr_properties(int pr_properties);
    void apply_cvp_mask(int cvp_mask);
    void fill_combo(QComboBox* combo, const CPFQ_KEY_LIST& list);
    bool take_lock_files();
    void free_element();
};
