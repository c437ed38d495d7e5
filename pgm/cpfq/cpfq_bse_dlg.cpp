#include "cpfq_bse_dlg.h"

#include "appframe.h"
#include "cpfq_help.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "genutil.h"
#include "guisettings.h"
#include "pgme_programmer.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

const char* const CPFQ_BSE_DLG::SECURITY_OPT_STRING[4] = {
    "Off (unless by the OTP fuse option)", "Turns on until the next full configuration",
    "Turns on until the next Power-On-Reset event", "Turns on by blowing the corresponding fuses"};

namespace {

constexpr FIO_EXTENSION_TYPE k_lock_file_extension = 98;
constexpr FIO_EXTENSION_TYPE k_kpf_extension = 113;
const char* const k_no_pr_sof = " (The attached SOF does not enable Partial Reconfiguration)";
const char* const k_no_pr_pmsf = " (The attached PMSF does not enable Partial Reconfiguration)";

QCheckBox* add_check(QLayout* layout, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text));
    layout->addWidget(box);
    return box;
}

void relabel(QCheckBox* box, const char* note)
{
    box->setText(box->text() + QString::fromLatin1(note));
    box->setEnabled(false);
}

FIO_PATH path_with_extension(const QLineEdit* edit, FIO_EXTENSION_TYPE type)
{
    FIO_PATH path(edit->text().toLocal8Bit().constData());
    path.extension(type);
    return path;
}

}  // namespace

CPFQ_BSE_DLG::CPFQ_BSE_DLG(QWidget* parent, int cvp_mask, int pr_properties, bool security_options)
    : VFCQ_DIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_security_options(security_options)
{
    const bool pmsf = pr_properties == 1 || pr_properties == 3 || pr_properties == 5 || pr_properties == 7;
    setWindowTitle(pmsf ? "PMSF File Properties: Bitstream Encryption" : "SOF File Properties: Bitstream Encryption");
    auto* main = new QVBoxLayout(this);
    m_compression = add_check(main, "Compression");
    m_enhanced_compression = add_check(main, "Enhanced compression");
    m_write_memory = add_check(main, "Write memory contents");
    m_scrub_group = new QGroupBox("Enable SCRUB mode");
    m_scrub_group->setCheckable(true);
    m_scrub_group->setChecked(false);
    m_clear_set = add_check(new QVBoxLayout(m_scrub_group), "Use clear/set method");
    main->addWidget(m_scrub_group);
    m_pr_decompression = add_check(main, "Enable decompression during Partial Reconfiguration");
    m_cvp = add_check(main, "Create CvP files");

    m_encryption_group = new QGroupBox("Generate encrypted bitstream");
    m_encryption_group->setCheckable(true);
    m_encryption_group->setChecked(false);
    auto* grid = new QGridLayout(m_encryption_group);
    m_pr_decryption = new QCheckBox("Enable decryption during Partial Reconfiguration");
    m_volatile_key = new QCheckBox("Enable volatile security key");
    grid->addWidget(m_pr_decryption, 0, 0, 1, 3);
    grid->addWidget(m_volatile_key, 1, 0, 1, 3);
    m_use_lock = new QCheckBox("Use encryption lock file:");
    m_use_lock_edit = new QLineEdit;
    m_gen_lock = new QCheckBox("Generate encryption lock file:");
    m_gen_lock_edit = new QLineEdit;
    m_gen_kpf_check = new QCheckBox("Generate key programming file:");
    m_gen_kpf_edit = new QLineEdit;
    const std::array<std::pair<QCheckBox*, QLineEdit*>, 3> rows = {
        {{m_use_lock, m_use_lock_edit}, {m_gen_lock, m_gen_lock_edit}, {m_gen_kpf_check, m_gen_kpf_edit}}};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        grid->addWidget(rows[i].first, int(i) + 2, 0);
        grid->addWidget(rows[i].second, int(i) + 2, 1);
    }
    m_key_entry_group = new QGroupBox("Key entry");
    auto* keys = new QGridLayout(m_key_entry_group);
    m_show_key_check = new QCheckBox("Show entered keys");
    keys->addWidget(m_show_key_check, 0, 0, 1, 2);
    m_key1_combo = new QComboBox;
    m_key2_combo = new QComboBox;
    m_key1_combo->setFixedWidth(300);
    m_key2_combo->setFixedWidth(300);
    keys->addWidget(new QLabel("Key1:"), 1, 0);
    keys->addWidget(m_key1_combo, 1, 1);
    keys->addWidget(new QLabel("Key2:"), 2, 0);
    keys->addWidget(m_key2_combo, 2, 1);
    grid->addWidget(m_key_entry_group, 5, 0, 1, 3);
    m_security_group = new QGroupBox("Security Options");
    auto* security = new QGridLayout(m_security_group);
    const char* const option_labels[4] = {
        "Disable external partial reconfiguration", "Disable key-related JTAG instructions",
        "Disable other extended JTAG instructions", "Force the external JTAG pins into BYPASS mode"};
    for (int i = 0; i < 4; ++i)
    {
        m_security_combos[i] = new QComboBox;
        for (const char* text : SECURITY_OPT_STRING)
            m_security_combos[i]->addItem(text);
        security->addWidget(new QLabel(option_labels[i]), i, 0);
        security->addWidget(m_security_combos[i], i, 1);
    }
    grid->addWidget(m_security_group, 6, 0, 1, 3);
    main->addWidget(m_encryption_group);

    m_disclaimer = new QTextEdit;
    m_disclaimer->setReadOnly(true);
    m_disclaimer->setFixedSize(560, 60);
    main->addWidget(m_disclaimer);
    m_legal_check = add_check(main, "By checking the box, you acknowledge that you have read and understand the "
                                    "disclaimer above. (This must be \nchecked to enable bitstream encryption "
                                    "generation.)");
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    main->addWidget(m_button_box);
    main->setSizeConstraint(QLayout::SetFixedSize);

    m_enhanced_compression->hide();
    apply_pr_properties(pr_properties);
    apply_cvp_mask(cvp_mask);

    connect(m_compression, &QCheckBox::clicked, this, [this] { zui_run_guarded([this] { on_click_compression(); }); });
    connect(m_enhanced_compression, &QCheckBox::clicked, this,
            [this] { zui_run_guarded([this] { on_click_compression(); }); });
    connect(m_encryption_group, &QGroupBox::clicked, this, [this] { zui_run_guarded([this] { on_click_encryption(); }); });
    connect(m_scrub_group, &QGroupBox::clicked, this, [this] { zui_run_guarded([this] { on_click_pr_scrub(); }); });
    connect(m_gen_kpf_check, &QCheckBox::clicked, this, [this] { zui_run_guarded([this] { on_click_kpf(); }); });
    connect(m_legal_check, &QCheckBox::clicked, this, [this] { zui_run_guarded([this] { on_click_legal_checkbox(); }); });
    connect(m_show_key_check, &QCheckBox::clicked, this, [this] { zui_run_guarded([this] { on_click_show_key(); }); });
    connect(m_key1_combo, QOverload<int>::of(&QComboBox::activated), this,
            [this] { zui_run_guarded([this] { on_select_key1_combo(); }); });
    connect(m_key2_combo, QOverload<int>::of(&QComboBox::activated), this,
            [this] { zui_run_guarded([this] { on_select_key2_combo(); }); });
    connect(m_button_box, &QDialogButtonBox::accepted, this, [this] { zui_run_guarded([this] { OnOK(); }); });
    connect(m_button_box, &QDialogButtonBox::rejected, this, [this] { zui_run_guarded([this] { OnCancel(); }); });

    QVariant legal;
    if (CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, &legal) &&
        legal.toInt() != 0)
    {
        m_legal_accepted = true;
        m_legal_check->setChecked(true);
    }
}

CPFQ_BSE_DLG::~CPFQ_BSE_DLG() = default;

void CPFQ_BSE_DLG::apply_pr_properties(int pr_properties)
{
    if (pr_properties < 0 || pr_properties > 8)
        CPFQ_INTERNAL_ERROR("Unsupported PR file properties.");
    const bool pmsf_form = pr_properties == 1 || pr_properties == 3;
    const bool family_15_47 = pr_properties >= 4 && pr_properties != 8;
    const bool sof_pr = !pmsf_form && pr_properties != 8;
    const bool pmsf_pr = pmsf_form || pr_properties == 5 || pr_properties == 7;
    m_enhanced_compression->setVisible(pmsf_pr);
    m_write_memory->setVisible(pmsf_form);
    m_clear_set->setVisible(pmsf_form);
    m_scrub_group->setVisible(pmsf_form);
    m_pr_decompression->setVisible(sof_pr && !pmsf_pr);
    m_pr_decryption->setVisible(sof_pr && !pmsf_pr && !family_15_47);
    m_volatile_key->setVisible(family_15_47);
    m_use_lock->setVisible(family_15_47 && pmsf_pr);
    m_use_lock_edit->setVisible(family_15_47 && pmsf_pr);
    m_gen_lock->setVisible(family_15_47 && !pmsf_pr);
    m_gen_lock_edit->setVisible(family_15_47 && !pmsf_pr);
    m_gen_kpf_check->setVisible(!pmsf_form);
    m_gen_kpf_edit->setVisible(!pmsf_form);
    m_key_entry_group->setVisible(!pmsf_form);
    m_security_group->setVisible(!pmsf_form);
    if (pr_properties == 2 || pr_properties == 6)
        relabel(m_pr_decompression, k_no_pr_sof);
    if (pr_properties == 2)
        relabel(m_pr_decryption, k_no_pr_sof);
    if (pr_properties == 3)
    {
        relabel(m_write_memory, k_no_pr_pmsf);
        relabel(m_clear_set, k_no_pr_pmsf);
    }
}

void CPFQ_BSE_DLG::apply_cvp_mask(int cvp_mask)
{
    static const char* const notes[] = {
        " (The selected device does not support CvP)", " (The attached SOF does not enable CvP)",
        " (The selected mode is not supported)", " (CvP only support single image page)"};
    if (cvp_mask != 63)
    {
        int bit = 0;
        while (bit < 4 && (cvp_mask & (1 << bit)) != 0)
            ++bit;
        relabel(m_cvp, bit < 4 ? notes[bit] : " (CvP only support single device chain)");
    }
    m_cvp->setVisible(cfg_is_on("PGM_CPF_CVP_IN_PROPERTIES", false));
}

void CPFQ_BSE_DLG::common_init()
{
    m_encryption_group->setChecked(m_encrypt);
    m_security_group->setEnabled(m_encrypt && m_security_options);
    for (int i = 0; i < 4; ++i)
        m_security_combos[i]->setCurrentIndex(m_security_opt[i]);
    for (QLineEdit* edit : {m_gen_kpf_edit, m_use_lock_edit, m_gen_lock_edit})
        edit->setEnabled(false);
    update_checkbox_states();
    m_element = new PGM_CHAIN_ELEMENT();
    m_element->set_filename(m_sof_file);
    PGME_PROGRAMMER::lookup_device(m_element, m_config_scheme, false, false, false);
    m_disclaimer->setPlainText(QString::fromLatin1(gen_get_bitstream_encryption_legal_text()));
    if (!m_key1_list)
        m_key1_list = std::make_unique<CPFQ_KEY_LIST>(m_n_key_bits, PGM_AES_KEY_1);
    if (!m_key2_list)
        m_key2_list = std::make_unique<CPFQ_KEY_LIST>(m_n_key_bits, PGM_AES_KEY_2);
    update_key_combos();
    enable_key_entries();
    enable_ok();
}

void CPFQ_BSE_DLG::set_show_key(bool on)
{
    m_show_key = on;
    m_show_key_check->setChecked(on);
    m_changed = true;
}

std::string CPFQ_BSE_DLG::get_key_text(PGM_AES_KEY_TYPE type) const
{
    const bool first = type == PGM_AES_KEY_1 || type == PGM_AES_KEY_1_IV;
    const QComboBox* combo = first ? m_key1_combo : m_key2_combo;
    const CPFQ_KEY_LIST* list = first ? m_key1_list.get() : m_key2_list.get();
    const int row = combo->currentIndex();
    if (row < 0 || list == nullptr || size_t(row) >= list->entries().size())
        return std::string();
    return list->entries()[size_t(row)].value;
}

void CPFQ_BSE_DLG::fill_combo(QComboBox* combo, const CPFQ_KEY_LIST& list)
{
    combo->clear();
    for (const CPFQ_KEY_ENTRY& entry : list.entries())
    {
        const QString name = QString::fromStdString(entry.name);
        combo->addItem(m_show_key ? QString("%0 - (%1)").arg(name, QString::fromStdString(entry.value)) : name);
    }
}

void CPFQ_BSE_DLG::update_key_combos()
{
    fill_combo(m_key1_combo, *m_key1_list);
    fill_combo(m_key2_combo, *m_key2_list);
}

void CPFQ_BSE_DLG::update_checkbox_states()
{
    m_compression->setEnabled(!m_security_options || !m_encrypt);
    m_enhanced_compression->setEnabled(!m_encrypt);
    const bool excluded = m_enhanced_compression->isChecked() || (m_security_options && m_compression->isChecked());
    m_encryption_group->setEnabled(!excluded);
    m_legal_check->setEnabled(!excluded);
}

void CPFQ_BSE_DLG::enable_key_entries()
{
    m_key_entry_group->setEnabled(m_encrypt);
    m_key2_combo->setEnabled(m_encrypt && m_use_key2);
}

void CPFQ_BSE_DLG::enable_ok()
{
    bool ok = true;
    if (m_encrypt)
    {
        const bool keys_chosen = m_key1_combo->currentIndex() >= 0 && (!m_use_key2 || m_key2_combo->currentIndex() >= 0);
        const bool input_kpf = FIO_FILE_SYSTEM::exists(std::string(m_kpf_input_file));
        ok = (input_kpf || keys_chosen) && m_legal_accepted;
    }
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

void CPFQ_BSE_DLG::set_key_value(PGM_AES_KEY_TYPE type, const QString& text)
{
    CPFQ_ASSERT(text.length() == static_cast<int> (m_n_key_bits / 4));
    if (m_element == nullptr)
        return;
    m_element->init_key(type);
    for (int i = 0; i < text.length(); ++i)
        m_element->set_key_char(type, unsigned(i) + 1, text[i].toLatin1());
}

bool CPFQ_BSE_DLG::event(QEvent* event)
{
    cpfq_help_on_f1(event, "SOF File Properties: Bitstream Encryption");
    return VFCQ_DIALOG::event(event);
}

void CPFQ_BSE_DLG::on_click_compression()
{
    update_checkbox_states();
}

void CPFQ_BSE_DLG::on_click_encryption()
{
    m_changed = true;
    m_encryption_changed = true;
    m_encrypt = m_encryption_group->isChecked();
    m_gen_kpf_edit->setEnabled(m_encrypt && m_gen_kpf);
    if (!m_encrypt && m_element != nullptr)
        for (PGM_AES_KEY_TYPE slot : {PGM_AES_KEY_1, PGM_AES_KEY_2, PGM_AES_KEY_1_IV, PGM_AES_KEY_2_IV})
            m_element->delete_key(slot);
    m_use_lock_edit->setEnabled(m_encrypt && m_use_lock->isChecked());
    m_security_group->setEnabled(m_encrypt && m_security_options);
    update_checkbox_states();
    enable_key_entries();
    enable_ok();
}

void CPFQ_BSE_DLG::on_click_kpf()
{
    m_changed = true;
    m_gen_kpf = m_gen_kpf_check->isChecked();
    if (m_item_element == nullptr)
        m_encryption_changed = true;
    m_gen_kpf_edit->setEnabled(m_gen_kpf);
}

void CPFQ_BSE_DLG::on_click_pr_scrub()
{
    m_changed = true;
    m_scrub = m_scrub_group->isChecked();
    m_clear_set->setEnabled(m_scrub);
}

void CPFQ_BSE_DLG::on_click_legal_checkbox()
{
    m_changed = true;
    m_legal_accepted = m_legal_check->isChecked();
    m_legal_changed = true;
    enable_ok();
}

void CPFQ_BSE_DLG::on_click_show_key()
{
    m_changed = true;
    m_show_key = m_show_key_check->isChecked();
    const int row1 = m_key1_combo->currentIndex();
    const int row2 = m_key2_combo->currentIndex();
    update_key_combos();
    m_key1_combo->setCurrentIndex(row1);
    m_key2_combo->setCurrentIndex(row2);
    enable_ok();
}

void CPFQ_BSE_DLG::on_select_key1_combo()
{
    m_changed = true;
    m_encryption_changed = true;
    const QString key = QString::fromStdString(get_key_text(PGM_AES_KEY_1));
    set_key_value(PGM_AES_KEY_1, key);
    set_key_value(PGM_AES_KEY_1_IV, key);
    enable_key_entries();
    enable_ok();
}

void CPFQ_BSE_DLG::on_select_key2_combo()
{
    m_changed = true;
    m_encryption_changed = true;
    const QString key = QString::fromStdString(get_key_text(PGM_AES_KEY_2));
    set_key_value(PGM_AES_KEY_2, key);
    set_key_value(PGM_AES_KEY_2_IV, key);
    enable_key_entries();
    enable_ok();
}

bool CPFQ_BSE_DLG::take_lock_files()
{
    bool failed = false;
    const bool use = m_use_lock->isVisible() && m_use_lock->isChecked();
    m_element->use_zlk = use;
    m_element->zlk_input_path.clear();
    if (use && m_use_lock_edit->text().isEmpty())
    {
        cpfq_show(MSG_CPFQ::O::MISSING_ZLK(), this);
        m_use_lock_edit->setFocus();
        failed = true;
    }
    else if (use)
    {
        m_lock_input_file = path_with_extension(m_use_lock_edit, k_lock_file_extension);
        m_element->zlk_input_path = m_lock_input_file;
    }
    m_element->generate_zlk = m_gen_lock->isChecked();
    m_element->zlk_output_path.clear();
    if (!failed && m_gen_lock->isChecked())
    {
        if (m_gen_lock_edit->text().isEmpty())
        {
            cpfq_show(MSG_CPFQ::O::MISSING_ZLK(), this);
            m_gen_lock_edit->setFocus();
            failed = true;
        }
        else
        {
            m_lock_output_file = path_with_extension(m_gen_lock_edit, k_lock_file_extension);
            m_element->zlk_output_path = m_lock_output_file;
        }
    }
    return !failed;
}

void CPFQ_BSE_DLG::OnOK()
{
    // A second OK under automation, after the element was freed, only ends.
    if (m_element == nullptr)
        return;
    if (m_encrypt && !take_lock_files())
        return;
    if (m_gen_kpf)
    {
        if (m_gen_kpf_edit->text().isEmpty())
        {
            cpfq_show(MSG_CPFQ::O::MISSING_KPF(), this);
            m_gen_kpf_edit->setFocus();
            return;
        }
        m_kpf_output_file = path_with_extension(m_gen_kpf_edit, k_kpf_extension);
    }
    if (!m_show_key && m_encryption_changed && m_encrypt &&
        (!m_element->check_confirm_key(PGM_AES_KEY_1) || (m_use_key2 && !m_element->check_confirm_key(PGM_AES_KEY_2))))
    {
        cpfq_show(MSG_CPFQ::O::MISMATCH_KEYS(), this);
        return;
    }
    if (!m_encryption_changed)
        free_element();
    else
    {
        for (int i = 0; i < 4; ++i)
            m_security_opt[i] = m_security_options ? m_security_combos[i]->currentIndex() : 0;
        m_element->key_programming_requested = m_gen_kpf;
        m_element->key_programming_path = m_gen_kpf ? std::string(m_kpf_output_file) : std::string();
    }
    if (m_legal_changed)
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY)
            .set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, m_legal_accepted ? 1 : 0);
    if (!m_automation)
        accept();
}

void CPFQ_BSE_DLG::OnCancel()
{
    free_element();
    if (!m_automation)
        reject();
}

void CPFQ_BSE_DLG::free_element()
{
    delete m_element;
    m_element = nullptr;
}
