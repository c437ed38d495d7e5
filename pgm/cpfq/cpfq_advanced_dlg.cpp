/*
 * Shows the advanced options record in widgets and writes the edited values back to it. The
 * constructor first checks the two dummy-clock bytes, because the result decides whether their
 * fields are editable, then builds the form and lets common_init fill the rest from the record.
 * The switch handlers work on the record directly, while the text fields and the combo box are
 * read in OnOK. The record belongs to the caller and must outlive the dialog's use of it.
 */
#include "cpfq_advanced_dlg.h"

#include "cpfq_help.h"
#include "cpfq_internal_error.h"
#include "genutil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags k_dialog_flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
// Indexed by the record's state number. Qt numbers these states differently (partially checked is
// 1, checked is 2), so a plain cast would swap the last two.
constexpr Qt::CheckState k_shown_state[3] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
// Both state bits of a dummy-clock byte: its clock count may be changed.
constexpr uint8_t k_changeable = 0xC0;

// A negative count stands for the default: -1 is shown as "default", 0 as "0".
QString pad_bytes_text(int count)
{
    return count < 0 ? QStringLiteral("default") : QString::number(count);
}

// The inverse of pad_bytes_text: an empty field or "default" in any letter case gives -1, and "16"
// gives 16.
int pad_bytes_of(const QString& text)
{
    if (text.isEmpty() || text.compare("default", Qt::CaseInsensitive) == 0)
        return -1;
    return gen_atoi(text.toLocal8Bit().constData());
}

// Replaces the clock count in the low four bits and keeps the state bits above it: an old byte of
// 0xC5 with the text "10" gives 0xCA.
uint8_t dummy_clock_of(const QLineEdit* edit, uint8_t old)
{
    return uint8_t((old & 0xF0) | (gen_atoi(edit->text().toLocal8Bit().constData()) & 0x0F));
}

}  // namespace

CPFQ_ADVANCED_CHECK_BOX::CPFQ_ADVANCED_CHECK_BOX(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setTristate(true);
}

void CPFQ_ADVANCED_CHECK_BOX::set_check_state(int state)
{
    // A state outside 0 to 2 leaves the box as it is.
    if (state >= 0 && state < 3)
        setCheckState(k_shown_state[state]);
}

int CPFQ_ADVANCED_CHECK_BOX::check_state() const
{
    for (int state = 0; state < 3; ++state)
        if (checkState() == k_shown_state[state])
            return state;
    return 0;
}

CPFQ_ADVANCED_DLG::CPFQ_ADVANCED_DLG(QWidget* parent, PGMIO_CPF_ADVANCED_OPTIONS* options, bool enable_kelso_id_check)
    : VFCQ_DIALOG(parent, k_dialog_flags), m_enable_kelso_id_check(enable_kelso_id_check),
      m_cpf_advanced_options(options)
{
    if (!m_cpf_advanced_options)
        CPFQ_INTERNAL_ERROR("m_cpf_advanced_options");
    // Must run before the fields are set up, since it sets m_dummy_clocks_editable, which is read
    // further down.
    check_dummy_clocks();
    setWindowTitle(tr("Advanced Options"));
    setSizeGripEnabled(false);
    m_kelso_id_check = new CPFQ_ADVANCED_CHECK_BOX(tr("Disable Kelso/Kelsq ID check"), this);
    m_kelso_id_check->setEnabled(m_enable_kelso_id_check);
    m_condone_check = new CPFQ_ADVANCED_CHECK_BOX(tr("Disable AS mode CONF_DONE error check"), this);
    m_plc_adjustment_edit = new QLineEdit(this);
    m_post_chain_pad_edit = new QLineEdit(this);
    m_post_device_pad_edit = new QLineEdit(this);
    m_bitslice_combo = new QComboBox(this);
    m_asx1_dummy_edit = new QLineEdit(this);
    m_asx4_dummy_edit = new QLineEdit(this);
    auto* form = new QFormLayout;
    const auto add_row = [&](const QString& label, QWidget* field, bool buddy) {
        auto* text = new QLabel(label, this);
        if (buddy)
            text->setBuddy(field);
        form->addRow(text, field);
    };
    add_row(tr("Program length count adjustment:"), m_plc_adjustment_edit, true);
    add_row(tr("Post-chain bitstream pad bytes:"), m_post_chain_pad_edit, true);
    add_row(tr("Post-device bitstream pad bytes:"), m_post_device_pad_edit, true);
    add_row(tr("Bitslice padding value:"), m_bitslice_combo, true);
    add_row(tr("QSPI Flash single IO mode dummy clock:"), m_asx1_dummy_edit, false);
    add_row(tr("QSPI Flash quad IO mode dummy clock:"), m_asx4_dummy_edit, false);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_kelso_id_check);
    layout->addWidget(m_condone_check);
    layout->addLayout(form);
    layout->addWidget(m_button_box);
    // A click cycles through the record's states, not Qt's own order.
    connect(m_kelso_id_check, &QCheckBox::clicked, this, &CPFQ_ADVANCED_DLG::on_click_kelso_id_check);
    connect(m_condone_check, &QCheckBox::clicked, this, &CPFQ_ADVANCED_DLG::on_click_condone_checks);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &CPFQ_ADVANCED_DLG::OnOK);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const uint8_t asx1 = m_cpf_advanced_options->get_asc_asx1_dummy_clk();
    const uint8_t asx4 = m_cpf_advanced_options->get_asc_asx4_dummy_clk();
    if (m_dummy_clocks_editable)
    {
        // 0 to 14 clocks; a digit that would pass 14 is not taken.
        for (QLineEdit* edit : {m_asx1_dummy_edit, m_asx4_dummy_edit})
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("1[0-4]?|[02-9]"), edit));
        // Only the low four bits are the clock count, so a byte of 0xC6 is shown as "6".
        m_asx1_dummy_edit->setText(QString::number(asx1 & 0x0F));
        m_asx4_dummy_edit->setText(QString::number(asx4 & 0x0F));
    }
    else
        for (QLineEdit* edit : {m_asx1_dummy_edit, m_asx4_dummy_edit})
        {
            edit->setText(tr("Unchangeable"));
            edit->setEnabled(false);
        }
    // Comes last because it writes into the widgets created above.
    common_init();
}

CPFQ_ADVANCED_DLG::~CPFQ_ADVANCED_DLG() = default;

// The dummy-clock bytes: both changeable, or neither given.
void CPFQ_ADVANCED_DLG::check_dummy_clocks()
{
    const uint8_t asx1 = m_cpf_advanced_options->get_asc_asx1_dummy_clk();
    const uint8_t asx4 = m_cpf_advanced_options->get_asc_asx4_dummy_clk();
    // With both state bits set in the first byte, the second must have them too. Otherwise neither
    // byte may have its top bit set, 0x40 alone being accepted, and the fields stay locked.
    if ((asx1 & k_changeable) == k_changeable)
    {
        if ((asx4 & k_changeable) != k_changeable)
            CPFQ_INTERNAL_ERROR("(asx4_dummy & 0xC0) == 0xC0");
        m_dummy_clocks_editable = true;
        return;
    }
    if ((asx1 & 0x80) != 0)
        CPFQ_INTERNAL_ERROR("(asx1_dummy & 0xC0) == 0 || (asx1_dummy & 0xC0) == 0x40");
    if ((asx4 & 0x80) != 0)
        CPFQ_INTERNAL_ERROR("(asx4_dummy & 0xC0) == 0 || (asx4_dummy & 0xC0) == 0x40");
}

void CPFQ_ADVANCED_DLG::common_init()
{
    m_kelso_id_check->set_check_state(m_cpf_advanced_options->get_ignore_kelso_id_check_state());
    m_condone_check->set_check_state(m_cpf_advanced_options->get_ignore_condone_checks_state());
    m_plc_adjustment_text = QString::number(m_cpf_advanced_options->get_plc_adjustment());
    m_plc_adjustment_edit->setText(m_plc_adjustment_text);
    m_post_chain_pad_text = pad_bytes_text(m_cpf_advanced_options->get_n_post_chain_bitstream_pad_bytes());
    m_post_chain_pad_edit->setText(m_post_chain_pad_text);
    m_post_device_pad_text = pad_bytes_text(m_cpf_advanced_options->get_n_post_device_bitstream_pad_bytes());
    m_post_device_pad_edit->setText(m_post_device_pad_text);
    m_bitslice_combo->addItems({"0", "1"});
    // The items stand in value order, so the stored value 0 or 1 is also the row index.
    m_bitslice_combo->setCurrentIndex(m_cpf_advanced_options->get_bitslice_pre_padding());
    m_bitslice_text = m_bitslice_combo->currentText();
}

// An unknown state is returned unchanged, and set_check_state then ignores it.
int CPFQ_ADVANCED_DLG::get_new_check_state(int state)
{
    switch (state)
    {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return state;
    }
}

void CPFQ_ADVANCED_DLG::on_click_kelso_id_check()
{
    // The next state comes from the record, not the box, because Qt has already moved the box by
    // the time the signal arrives. From state 0 Qt goes to partially checked; the record goes to
    // 1, and the box is corrected to checked. Setting the state emits no clicked signal, so this
    // does not call itself.
    const int state = get_new_check_state(m_cpf_advanced_options->get_ignore_kelso_id_check_state());
    m_kelso_id_check->set_check_state(state);
    m_cpf_advanced_options->set_ignore_kelso_id_check_state(state);
}

void CPFQ_ADVANCED_DLG::on_click_condone_checks()
{
    // Follows the same rule as the other switch: the record is advanced and the box is made to
    // match it.
    const int state = get_new_check_state(m_cpf_advanced_options->get_ignore_condone_checks_state());
    m_condone_check->set_check_state(state);
    m_cpf_advanced_options->set_ignore_condone_checks_state(state);
}

// Text is converted field by field into the record, and commit runs after the last setter so that
// it covers all of them.
void CPFQ_ADVANCED_DLG::OnOK()
{
    PGMIO_CPF_ADVANCED_OPTIONS& options = *m_cpf_advanced_options;
    m_plc_adjustment_text = m_plc_adjustment_edit->text();
    options.set_plc_adjustment(gen_atoi(m_plc_adjustment_text.toLocal8Bit().constData()));
    m_post_chain_pad_text = m_post_chain_pad_edit->text();
    options.set_n_post_chain_bitstream_pad_bytes(pad_bytes_of(m_post_chain_pad_text));
    m_post_device_pad_text = m_post_device_pad_edit->text();
    options.set_n_post_device_bitstream_pad_bytes(pad_bytes_of(m_post_device_pad_text));
    m_bitslice_text = m_bitslice_combo->currentText();
    options.set_bitslice_pre_padding(gen_atoi(m_bitslice_text.toLocal8Bit().constData()));
    // Locked fields hold the word "Unchangeable" rather than a number, so they must not be
    // converted.
    if (m_dummy_clocks_editable)
    {
        // The current byte is passed in so that its upper four bits survive the edit.
        options.set_asc_asx1_dummy_clk(dummy_clock_of(m_asx1_dummy_edit, options.get_asc_asx1_dummy_clk()));
        options.set_asc_asx4_dummy_clk(dummy_clock_of(m_asx4_dummy_edit, options.get_asc_asx4_dummy_clk()));
    }
    options.commit();
    accept();
}

bool CPFQ_ADVANCED_DLG::event(QEvent* event)
{
    // The help call does not end the handling; the event still goes on to the base class.
    cpfq_help_on_f1(event, "Convert Programming Files - Advanced Options");
    return VFCQ_DIALOG::event(event);
}
