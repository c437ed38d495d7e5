/*
 * Collects the bitstream encryption settings and keys for a programming file. The constructor
 * builds every control, then hides or disables those that do not fit the file's properties.
 * common_init loads the member settings into the controls, creates the chain element and fills the
 * key combos, so the members must be set before it runs. Click handlers copy the controls into
 * members, recompute what is enabled, and write chosen keys into the element. OnOK validates and
 * either leaves the element filled or frees it; OnCancel frees it.
 */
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
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

// The position of a text is the stored option number: common_init selects rows by m_security_opt
// and OnOK saves the row index, so a reordering would change what stored numbers mean.
const char* const CPFQ_BSE_DLG::SECURITY_OPT_STRING[4] = {
    "Off (unless by the OTP fuse option)", "Turns on until the next full configuration",
    "Turns on until the next Power-On-Reset event", "Turns on by blowing the corresponding fuses"};

namespace {

// The catalogue has no ending for extension type 98; the lock file type's
// default is the same ".zlk".
const std::string k_lock_file_extension = fio_get_default_extension_string(FIO_FILE_TYPE_ZLK);
const std::string k_kpf_extension = fio_get_extension_string(113);
const char* const k_no_pr_sof = " (The attached SOF does not enable Partial Reconfiguration)";
const char* const k_no_pr_pmsf = " (The attached PMSF does not enable Partial Reconfiguration)";

QCheckBox* add_check(QLayout* layout, const char* text)
{
    // Created without a parent; the widget that carries the layout becomes its parent and deletes
    // it.
    auto* box = new QCheckBox(QString::fromLatin1(text));
    layout->addWidget(box);
    return box;
}

// Leaves the box visible but disabled, with the reason in its label. The note is appended to the
// present text, so a box must be passed here no more than once; the two apply functions keep to
// that.
void relabel(QCheckBox* box, const char* note)
{
    box->setText(box->text() + QString::fromLatin1(note));
    box->setEnabled(false);
}

// The extension is applied to the returned path only; the field keeps the text as typed.
FIO_PATH path_with_extension(const QLineEdit* edit, const std::string& type)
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
    // The odd values 1, 3, 5 and 7 stand for a PMSF here and affect the title; apply_pr_properties
    // makes the same split when it chooses the controls.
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
    m_gen_lock = new QCheckBox("Generate encryption lock file:");
    m_gen_kpf_check = new QCheckBox("Generate key programming file:");
    m_use_kpf_label = new QLabel("Use key programming file:");
    // The table holds the addresses of the member pointers, so the loop can create each field and
    // button and store it in its member.
    const std::array<std::tuple<QWidget*, QLineEdit**, QToolButton**>, 4> rows = {{
        {m_use_lock, &m_use_lock_edit, &m_use_lock_browse},
        {m_gen_lock, &m_gen_lock_edit, &m_gen_lock_browse},
        {m_gen_kpf_check, &m_gen_kpf_edit, &m_gen_kpf_browse},
        {m_use_kpf_label, &m_use_kpf_edit, &m_use_kpf_browse},
    }};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto [box, edit, browse] = rows[i];
        *edit = new QLineEdit;
        *browse = new QToolButton;
        (*browse)->setText("...");
        // The two check boxes above occupy grid rows 0 and 1, so the four table rows land in rows
        // 2 to 5 and the groups below follow from row 6.
        grid->addWidget(box, int(i) + 2, 0);
        grid->addWidget(*edit, int(i) + 2, 1);
        grid->addWidget(*browse, int(i) + 2, 2);
    }
    m_key_file_group = new QGroupBox("Use key file");
    m_key_file_group->setCheckable(true);
    m_key_file_group->setChecked(false);
    auto* files = new QGridLayout(m_key_file_group);
    grid->addWidget(m_key_file_group, 6, 0, 1, 3);
    m_key_entry_group = new QGroupBox("Key entry");
    auto* keys = new QGridLayout(m_key_entry_group);
    m_show_key_check = new QCheckBox("Show entered keys");
    keys->addWidget(m_show_key_check, 0, 0, 1, 5);
    // Needs both grids to exist, and fills the key entry grid from row 1 because the show-keys box
    // has row 0.
    build_key_controls(keys, files);
    grid->addWidget(m_key_entry_group, 7, 0, 1, 3);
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
    grid->addWidget(m_security_group, 8, 0, 1, 3);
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
    // Runs after all controls exist, since it sets the visibility of widgets from every part of
    // the dialog.
    apply_pr_properties(pr_properties);
    apply_cvp_mask(cvp_mask);

    connect_slots();

    // An earlier acceptance is taken over from the settings; a missing value or 0 leaves the box
    // unchecked. m_legal_changed is not set here, so OnOK does not write the same value back.
    QVariant legal;
    if (CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, &legal) &&
        legal.toInt() != 0)
    {
        m_legal_accepted = true;
        m_legal_check->setChecked(true);
    }
}

CPFQ_BSE_DLG::~CPFQ_BSE_DLG() = default;

void CPFQ_BSE_DLG::build_key_controls(QGridLayout* entries, QGridLayout* files)
{
    const auto button = [](const char* text) {
        auto* push = new QPushButton(text);
        push->setFixedWidth(50);
        return push;
    };
    // Index 0 is Key 1 and index 1 is Key 2, the numbering used by m_keys and by all functions
    // here that take a key number.
    for (int key = 0; key < 2; ++key)
    {
        KEY_CONTROLS& c = m_keys[size_t(key)];
        c.label = new QLabel(key == 0 ? "Key1:" : "Key2:");
        c.combo = new QComboBox;
        c.combo->setFixedWidth(300);
        c.add = button("Add");
        c.edit = button("Edit");
        c.del = button("Delete");
        const QList<QWidget*> entry_row = {c.label, c.combo, c.add, c.edit, c.del};
        for (int column = 0; column < entry_row.size(); ++column)
            entries->addWidget(entry_row[column], key + 1, column);
        c.file_label = new QLabel(key == 0 ? "Key 1 file:" : "Key 2 file:");
        c.file_edit = new QLineEdit;
        c.open = button("Open");
        c.save = button("Save");
        const QList<QWidget*> file_row = {c.file_label, c.file_edit, c.open, c.save};
        // File rows go to grid rows 0 and 2, which leaves row 1 for the same-file check box added
        // after the loop.
        for (int column = 0; column < file_row.size(); ++column)
            files->addWidget(file_row[column], key * 2, column);
    }
    // Second names for the same two combo boxes, not separate widgets.
    m_key1_combo = m_keys[0].combo;
    m_key2_combo = m_keys[1].combo;
    m_same_file_check = new QCheckBox("Use same file for Key 2");
    files->addWidget(m_same_file_check, 1, 0, 1, 2);
}

void CPFQ_BSE_DLG::connect_slots()
{
    // Wraps each handler in zui_run_guarded and drops the signal's own argument, since the
    // handlers take none. With the dialog as context, the connections end when it is destroyed.
    const auto on = [this](auto* sender, auto signal, void (CPFQ_BSE_DLG::*slot)()) {
        connect(sender, signal, this, [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); });
    };
    on(m_compression, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_compression);
    on(m_enhanced_compression, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_compression);
    on(m_encryption_group, &QGroupBox::clicked, &CPFQ_BSE_DLG::on_click_encryption);
    on(m_scrub_group, &QGroupBox::clicked, &CPFQ_BSE_DLG::on_click_pr_scrub);
    on(m_gen_kpf_check, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_kpf);
    on(m_use_lock, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_zcrypt_lockto);
    on(m_gen_lock, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_gen_zcrypt_lockto);
    on(m_legal_check, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_legal_checkbox);
    on(m_show_key_check, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_show_key);
    on(m_key_file_group, &QGroupBox::clicked, &CPFQ_BSE_DLG::on_click_use_key_file);
    on(m_same_file_check, &QCheckBox::clicked, &CPFQ_BSE_DLG::on_click_use_same_file);
    on(m_keys[0].open, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_keyf1_open);
    on(m_keys[1].open, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_keyf2_open);
    on(m_keys[0].save, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_keyf1_save);
    on(m_keys[1].save, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_keyf2_save);
    on(m_keys[0].add, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_key1_add);
    on(m_keys[1].add, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_key2_add);
    on(m_keys[0].edit, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_key1_edit);
    on(m_keys[1].edit, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_key2_edit);
    on(m_keys[0].del, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_key1_del);
    on(m_keys[1].del, &QPushButton::clicked, &CPFQ_BSE_DLG::on_click_key2_del);
    on(m_gen_kpf_browse, &QToolButton::clicked, &CPFQ_BSE_DLG::on_click_browse);
    on(m_gen_lock_browse, &QToolButton::clicked, &CPFQ_BSE_DLG::on_click_gen_zcrypt_lockto_browse);
    on(m_use_kpf_browse, &QToolButton::clicked, &CPFQ_BSE_DLG::on_click_input_kpf_browse);
    on(m_use_lock_browse, &QToolButton::clicked, &CPFQ_BSE_DLG::on_click_input_zlk_browse);
    // activated reports a choice by the user, not a setCurrentIndex call. Code that refills or
    // restores a combo therefore writes no key unless it calls the handler itself.
    on(m_key1_combo, QOverload<int>::of(&QComboBox::activated), &CPFQ_BSE_DLG::on_select_key1_combo);
    on(m_key2_combo, QOverload<int>::of(&QComboBox::activated), &CPFQ_BSE_DLG::on_select_key2_combo);
    on(m_button_box, &QDialogButtonBox::accepted, &CPFQ_BSE_DLG::OnOK);
    on(m_button_box, &QDialogButtonBox::rejected, &CPFQ_BSE_DLG::OnCancel);
}

void CPFQ_BSE_DLG::apply_pr_properties(int pr_properties)
{
    if (pr_properties < 0 || pr_properties > 8)
        CPFQ_INTERNAL_ERROR("Unsupported PR file properties.");
    const bool pmsf_form = pr_properties == 1 || pr_properties == 3;
    // The values 4 to 7 form one group, with the volatile key and lock file controls. Within it 5
    // and 7 are the PMSF cases and 4 and 6 the SOF cases.
    const bool family_15_47 = pr_properties >= 4 && pr_properties != 8;
    // True for 0, 2 and 4 to 7. Value 8 fails this test and the PMSF ones, so it shows no partial
    // reconfiguration controls, but keeps the key and security groups.
    const bool sof_pr = !pmsf_form && pr_properties != 8;
    const bool pmsf_pr = pmsf_form || pr_properties == 5 || pr_properties == 7;
    m_enhanced_compression->setVisible(pmsf_pr);
    m_write_memory->setVisible(pmsf_form);
    m_clear_set->setVisible(pmsf_form);
    m_scrub_group->setVisible(pmsf_form);
    // Shown for 0, 2, 4 and 6. The matching decryption box below also leaves out 4 and 6, because
    // of the group test.
    m_pr_decompression->setVisible(sof_pr && !pmsf_pr);
    m_pr_decryption->setVisible(sof_pr && !pmsf_pr && !family_15_47);
    m_volatile_key->setVisible(family_15_47);
    const auto show_row = [](std::initializer_list<QWidget*> row, bool on) {
        for (QWidget* widget : row)
            widget->setVisible(on);
    };
    // The two lock rows exclude each other: 5 and 7 may use an existing lock file, 4 and 6 may
    // generate one, and the other values show neither row.
    show_row({m_use_lock, m_use_lock_edit, m_use_lock_browse}, family_15_47 && pmsf_pr && !pmsf_form);
    show_row({m_gen_lock, m_gen_lock_edit, m_gen_lock_browse}, family_15_47 && !pmsf_pr);
    // A key programming file is either generated or used: for 1 and 3 it is an input and the key
    // controls are hidden, for the rest it is an output made from the entered keys.
    show_row({m_gen_kpf_check, m_gen_kpf_edit, m_gen_kpf_browse}, !pmsf_form);
    show_row({m_use_kpf_label, m_use_kpf_edit, m_use_kpf_browse}, pmsf_form);
    show_row({m_key_file_group, m_key_entry_group, m_security_group}, !pmsf_form);
    // Value 6 needs only this note, since its decryption box is hidden; value 2 shows both boxes
    // and gets the note on each.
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
    // 63 has all six low bits set, which means that no condition is missing.
    if (cvp_mask != 63)
    {
        int bit = 0;
        // Finds the lowest clear bit, so when several conditions fail the first one is named. A
        // mask of 61 has bit 1 clear and gives the note about the attached SOF; 47 has bits 0 to 3
        // set and falls through to the single device chain note.
        while (bit < 4 && (cvp_mask & (1 << bit)) != 0)
            ++bit;
        relabel(m_cvp, bit < 4 ? notes[bit] : " (CvP only support single device chain)");
    }
    // Visibility depends on this configuration switch alone, whatever the mask says.
    m_cvp->setVisible(cfg_is_on("PGM_CPF_CVP_IN_PROPERTIES", false));
}

void CPFQ_BSE_DLG::common_init()
{
    m_encryption_group->setChecked(m_encrypt);
    // The security options need both encryption and a caller that allows them; the same pair is
    // tested again when encryption is clicked.
    m_security_group->setEnabled(m_encrypt && m_security_options);
    for (int i = 0; i < 4; ++i)
        m_security_combos[i]->setCurrentIndex(m_security_opt[i]);
    if (m_encrypt)
        for (QWidget* widget : {static_cast<QWidget*>(m_key_entry_group), static_cast<QWidget*>(m_show_key_check),
                                static_cast<QWidget*>(m_key_file_group)})
            widget->setEnabled(true);
    // The file fields start out disabled whatever the members hold; the click handlers enable
    // them.
    for (QWidget* widget : {static_cast<QWidget*>(m_gen_kpf_edit), static_cast<QWidget*>(m_gen_kpf_browse),
                            static_cast<QWidget*>(m_use_kpf_edit), static_cast<QWidget*>(m_use_kpf_browse),
                            static_cast<QWidget*>(m_use_lock_edit), static_cast<QWidget*>(m_use_lock_browse),
                            static_cast<QWidget*>(m_gen_lock_edit), static_cast<QWidget*>(m_gen_lock_browse)})
        widget->setEnabled(false);
    update_checkbox_states();
    // A plain owning pointer: free_element deletes it on cancel, or on an OK without a change to
    // encryption.
    m_element = new PGM_CHAIN_ELEMENT();
    m_element->set_filename(m_sof_file);
    // The element takes its device only when its data is built: without a
    // device it has no key length and no key character would be kept.
    PGME_PROGRAMMER::lookup_device(m_element, m_config_scheme);
    m_disclaimer->setPlainText(QString::fromLatin1(gen_get_bitstream_encryption_legal_text()));
    // A list that is already there is kept with its entries; otherwise an empty-handed dialog gets
    // a new one for the current key length.
    if (!m_key1_list)
        m_key1_list = std::make_unique<CPFQ_KEY_LIST>(m_n_key_bits, PGM_AES_KEY_1);
    if (!m_key2_list)
        m_key2_list = std::make_unique<CPFQ_KEY_LIST>(m_n_key_bits, PGM_AES_KEY_2);
    // A stored key's row selects itself before the element exists; its key
    // is written only when the user chooses a row.
    update_key_combos();
    // These calls read the combos' current rows and counts, so they must follow the filling.
    enable_key_entries();
    enable_key_files();
    enable_ok();
}

void CPFQ_BSE_DLG::set_show_key(bool on)
{
    m_show_key = on;
    // setChecked emits no clicked signal, so the click handler does not run; the row texts follow
    // this flag when the combos are next filled.
    m_show_key_check->setChecked(on);
    m_changed = true;
}

std::string CPFQ_BSE_DLG::get_key_text(PGM_AES_KEY_TYPE type) const
{
    // A key and its IV type share one row, so both give the same text.
    const int key = type == PGM_AES_KEY_1 || type == PGM_AES_KEY_1_IV ? 0 : 1;
    const CPFQ_KEY_LIST* list = key == 0 ? m_key1_list.get() : m_key2_list.get();
    // With a shared file the second combo shows the first key's list, so its row number must be
    // looked up there.
    if (key == 1 && m_use_same_file)
        list = m_key1_list.get();
    const int row = m_keys[size_t(key)].combo->currentIndex();
    // Gives an empty text when no row is current, the list is missing, or the row lies past its
    // end.
    if (row < 0 || list == nullptr || size_t(row) >= list->entries().size())
        return std::string();
    return list->entries()[size_t(row)].value;
}

std::string CPFQ_BSE_DLG::get_key_name(int key) const
{
    const int row = m_keys[size_t(key)].combo->currentIndex();
    // Picks the list by the same rule as get_key_text, so name and value come from the same entry.
    const CPFQ_KEY_LIST* list = key == 1 && !m_use_same_file ? m_key2_list.get() : m_key1_list.get();
    if (row < 0 || list == nullptr || size_t(row) >= list->entries().size())
        return std::string();
    return list->entries()[size_t(row)].name;
}

void CPFQ_BSE_DLG::fill_combo(QComboBox* combo, const CPFQ_KEY_LIST& list)
{
    // Rows are added in list order, so a row number is also an index into the entries, which the
    // lookups rely on. Clearing loses the current row, and the first item added becomes the new
    // one.
    combo->clear();
    for (const CPFQ_KEY_ENTRY& entry : list.entries())
        combo->addItem(row_text(entry));
}

QString CPFQ_BSE_DLG::row_text(const CPFQ_KEY_ENTRY& entry) const
{
    const QString name = QString::fromStdString(entry.name);
    // An entry named K with value 0F reads "K - (0F)" when keys are shown and "K" otherwise.
    // Passing both texts in one arg call keeps a marker such as %1 inside a name from being
    // replaced.
    return m_show_key ? QString("%0 - (%1)").arg(name, QString::fromStdString(entry.value)) : name;
}

void CPFQ_BSE_DLG::update_key_combos()
{
    // Both combos fall back to their first row here, so a handler that wants to keep a choice
    // saves the row beforehand and restores it afterwards.
    fill_combo(m_key1_combo, *m_key1_list);
    fill_combo(m_key2_combo, shown_list(1));
}

// Keeps compression and encryption from being chosen together. Enhanced compression always
// excludes encryption; plain compression does so only when security options are allowed, so
// without them both may be checked.
void CPFQ_BSE_DLG::update_checkbox_states()
{
    m_compression->setEnabled(!m_security_options || !m_encrypt);
    m_enhanced_compression->setEnabled(!m_encrypt);
    // The reverse direction: a checked compression box locks the encryption group and the
    // acknowledgement that belongs to it.
    const bool excluded = m_enhanced_compression->isChecked() || (m_security_options && m_compression->isChecked());
    m_encryption_group->setEnabled(!excluded);
    m_legal_check->setEnabled(!excluded);
}

void CPFQ_BSE_DLG::enable_key_entries()
{
    m_key_entry_group->setEnabled(m_encrypt);
    m_show_key_check->setEnabled(m_encrypt);
    // Key 2 has entries of its own only when it does not share Key 1's file. With a shared file
    // its combo can still be used to choose a row, but adding, editing and deleting are left to
    // Key 1.
    const bool key2_own = m_encrypt && m_use_key2 && !m_use_same_file;
    for (int key = 0; key < 2; ++key)
    {
        const KEY_CONTROLS& c = m_keys[size_t(key)];
        const bool shown = key == 0 ? m_encrypt : m_encrypt && m_use_key2;
        const bool own = key == 0 ? m_encrypt : key2_own;
        // Edit and Delete act on the current row, so they also need one to exist.
        const bool row = c.combo->currentIndex() >= 0;
        c.label->setEnabled(shown);
        c.combo->setEnabled(shown);
        c.add->setEnabled(own);
        c.edit->setEnabled(own && row);
        c.del->setEnabled(own && row);
    }
}

void CPFQ_BSE_DLG::enable_key_files()
{
    const bool files = m_use_key_file && m_encrypt;
    const bool key2_own = files && m_use_key2 && !m_use_same_file;
    // Sharing a file makes sense only when a second key is in use.
    m_same_file_check->setEnabled(files && m_use_key2);
    for (int key = 0; key < 2; ++key)
    {
        const KEY_CONTROLS& c = m_keys[size_t(key)];
        const bool own = key == 0 ? files : key2_own;
        for (QWidget* widget : {static_cast<QWidget*>(c.file_label), static_cast<QWidget*>(c.file_edit),
                                static_cast<QWidget*>(c.open)})
            widget->setEnabled(own);
        // An empty list offers nothing to save, while opening a file is possible without entries.
        c.save->setEnabled(own && c.combo->count() > 0);
    }
}

void CPFQ_BSE_DLG::enable_ok()
{
    // Without encryption OK is always available. With it, the disclaimer must be accepted and
    // there must be either an existing input key programming file or a chosen row for each key in
    // use.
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
    // Each character carries four bits, so a 256-bit key needs exactly 64 characters.
    CPFQ_ASSERT(text.length() == static_cast<int> (m_n_key_bits / 4));
    // There is no element before common_init has made one or after free_element; the key is then
    // not written anywhere.
    if (m_element == nullptr)
        return;
    m_element->init_key(type);
    // The element counts key characters from 1, hence the added one.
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
    // Besides marking the dialog as changed, this makes OnOK check the keys and keep the element
    // instead of freeing it.
    m_encryption_changed = true;
    m_encrypt = m_encryption_group->isChecked();
    m_gen_kpf_check->setEnabled(m_encrypt);
    m_key_file_group->setEnabled(m_encrypt);
    // The output path stays locked until both encryption and the generation of the file are on.
    m_gen_kpf_edit->setEnabled(m_encrypt && m_gen_kpf);
    m_gen_kpf_browse->setEnabled(m_encrypt && m_gen_kpf);
    // Switching off removes the keys from the element but leaves the combo rows selected; OnOK
    // writes the shown keys again if encryption is switched back on.
    if (!m_encrypt && m_element != nullptr)
        for (PGM_AES_KEY_TYPE slot : {PGM_AES_KEY_1, PGM_AES_KEY_2, PGM_AES_KEY_1_IV, PGM_AES_KEY_2_IV})
            m_element->delete_key(slot);
    m_volatile_key->setEnabled(m_encrypt);
    m_use_lock->setEnabled(m_encrypt);
    m_use_lock_edit->setEnabled(m_encrypt);
    m_use_lock_browse->setEnabled(m_encrypt);
    m_use_kpf_edit->setEnabled(m_encrypt);
    m_use_kpf_browse->setEnabled(m_encrypt);
    m_security_group->setEnabled(m_encrypt && m_security_options);
    // These calls read m_encrypt, so they follow its update above.
    update_checkbox_states();
    enable_key_entries();
    enable_ok();
}

void CPFQ_BSE_DLG::on_click_kpf()
{
    m_changed = true;
    m_gen_kpf = m_gen_kpf_check->isChecked();
    // Without an item element the click also counts as a change to encryption, so OnOK keeps the
    // element with its new settings.
    if (m_item_element == nullptr)
        m_encryption_changed = true;
    m_gen_kpf_edit->setEnabled(m_gen_kpf);
    m_gen_kpf_browse->setEnabled(m_gen_kpf);
}

void CPFQ_BSE_DLG::on_click_zcrypt_lockto()
{
    m_changed = true;
    if (m_item_element == nullptr)
        m_encryption_changed = true;
    // The path can be edited only while its box is checked.
    m_use_lock_edit->setEnabled(m_use_lock->isChecked());
    m_use_lock_browse->setEnabled(m_use_lock->isChecked());
}

void CPFQ_BSE_DLG::on_click_gen_zcrypt_lockto()
{
    m_changed = true;
    m_gen_lock_file = m_gen_lock->isChecked();
    if (m_item_element == nullptr)
        m_encryption_changed = true;
    m_gen_lock_edit->setEnabled(m_gen_lock_file);
    m_gen_lock_browse->setEnabled(m_gen_lock_file);
}

void CPFQ_BSE_DLG::on_click_use_key_file()
{
    m_changed = true;
    m_use_key_file = m_key_file_group->isChecked();
    enable_key_files();
}

void CPFQ_BSE_DLG::on_click_use_same_file()
{
    m_changed = true;
    m_use_same_file = m_same_file_check->isChecked();
    // The first combo is rebuilt along with the second, so its row is saved here and restored
    // after the refill. The second combo's old row is not kept, because its list may now be a
    // different one.
    const int row = m_key1_combo->currentIndex();
    update_key_combos();
    m_key1_combo->setCurrentIndex(row);
    // Refilling emits no activated signal, so the handler is called directly to write the key of
    // the second combo's new row to the element.
    if (m_use_same_file && m_key1_combo->count() > 0)
        on_select_key2_combo();
    enable_key_entries();
    enable_key_files();
    enable_ok();
}

void CPFQ_BSE_DLG::on_click_pr_scrub()
{
    m_changed = true;
    m_scrub = m_scrub_group->isChecked();
    // The clear/set method belongs to scrubbing and is locked without it.
    m_clear_set->setEnabled(m_scrub);
}

void CPFQ_BSE_DLG::on_click_legal_checkbox()
{
    m_changed = true;
    m_legal_accepted = m_legal_check->isChecked();
    // The setting itself is written by OnOK, so a click followed by Cancel is not remembered.
    m_legal_changed = true;
    enable_ok();
}

void CPFQ_BSE_DLG::on_click_show_key()
{
    m_changed = true;
    m_show_key = m_show_key_check->isChecked();
    // Only the row texts change here, not the lists, so both saved row numbers still point at the
    // same entries after the refill.
    const int row1 = m_key1_combo->currentIndex();
    const int row2 = m_key2_combo->currentIndex();
    update_key_combos();
    m_key1_combo->setCurrentIndex(row1);
    m_key2_combo->setCurrentIndex(row2);
    enable_ok();
}

void CPFQ_BSE_DLG::on_select_key1_combo()
{
    select_key(0);
}

void CPFQ_BSE_DLG::on_select_key2_combo()
{
    select_key(1);
}

// Shared by both combos and by the same-file handler: key 0 writes the two slots of Key 1, key 1
// those of Key 2.
void CPFQ_BSE_DLG::select_key(int key)
{
    m_changed = true;
    m_encryption_changed = true;
    const PGM_AES_KEY_TYPE slot = key == 0 ? PGM_AES_KEY_1 : PGM_AES_KEY_2;
    const QString text = QString::fromStdString(get_key_text(slot));
    // A selector without a current row has no key to write.
    if (m_keys[size_t(key)].combo->currentIndex() >= 0)
    {
        // set_key_value requires the full key length, which the empty text of a missing row would
        // not have.
        set_key_value(slot, text);
        set_key_value(key == 0 ? PGM_AES_KEY_1_IV : PGM_AES_KEY_2_IV, text);
    }
    enable_key_entries();
    enable_ok();
}

bool CPFQ_BSE_DLG::take_lock_files()
{
    bool failed = false;
    // A hidden row does not count even if its box is checked.
    const bool use = m_use_lock->isVisible() && m_use_lock->isChecked();
    m_element->use_zlk = use;
    // Cleared first, so that a path from an earlier OK does not remain when the box is now
    // unchecked or the field empty.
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
    // Skipped after a first failure, so the user gets one message and the focus stays on the field
    // it concerns.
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
    // Lock files matter only with encryption. A false result means that a message has been shown,
    // and the dialog stays open for correction.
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
    // A key from an input key-programming file has no confirmation to check.
    const bool input_kpf = FIO_FILE_SYSTEM::exists(std::string(m_kpf_input_file));
    // The keys taken are those the selectors show: a rebuilt selector, or
    // encryption switched off and on, leaves a current row whose key the
    // element does not hold.
    if (m_encryption_changed && m_encrypt && !input_kpf)
        for (int key = 0; key < (m_use_key2 ? 2 : 1); ++key)
            if (m_keys[size_t(key)].combo->currentIndex() >= 0)
            {
                // The loop covers Key 2 only when it is in use, and writes the same pair of slots
                // as select_key.
                const PGM_AES_KEY_TYPE slot = key == 0 ? PGM_AES_KEY_1 : PGM_AES_KEY_2;
                const QString text = QString::fromStdString(get_key_text(slot));
                set_key_value(slot, text);
                set_key_value(key == 0 ? PGM_AES_KEY_1_IV : PGM_AES_KEY_2_IV, text);
            }
    // The confirmation is checked only while keys are hidden, when they were entered by the user
    // and when encryption changed. Key 2 takes part only if it is in use.
    if (!m_show_key && m_encryption_changed && m_encrypt && !input_kpf &&
        (!m_element->check_confirm_key(PGM_AES_KEY_1) || (m_use_key2 && !m_element->check_confirm_key(PGM_AES_KEY_2))))
    {
        cpfq_show(MSG_CPFQ::O::MISMATCH_KEYS(), this);
        return;
    }
    // With no change to encryption the element has nothing to pass on and is deleted; otherwise it
    // stays alive, holding the keys and the settings stored below.
    if (!m_encryption_changed)
        free_element();
    else
    {
        for (int i = 0; i < 4; ++i)
            m_security_opt[i] = m_security_options ? m_security_combos[i]->currentIndex() : 0;
        m_element->key_programming_requested = m_gen_kpf;
        // The path is emptied when no file is requested, so an earlier output path is not carried
        // along.
        m_element->key_programming_path = m_gen_kpf ? std::string(m_kpf_output_file) : std::string();
    }
    // Written only after a click on the acknowledgement box, as 1 for accepted and 0 for
    // withdrawn.
    if (m_legal_changed)
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY)
            .set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, m_legal_accepted ? 1 : 0);
    if (!m_automation)
        accept();
}

void CPFQ_BSE_DLG::OnCancel()
{
    // The keys go with the element. Members already changed by clicks are not restored here.
    free_element();
    if (!m_automation)
        reject();
}

void CPFQ_BSE_DLG::free_element()
{
    delete m_element;
    // The null marks the element as gone: OnOK, set_key_value and the encryption handler test for
    // it, and a repeated call deletes nothing.
    m_element = nullptr;
}
