/*
 * Runs one dialog in two forms, chosen by whether m_title is set when common_init() runs. The
 * constructor builds the widgets of both forms and ends with common_init() while the title is
 * still empty. A caller that fills m_title, m_address or m_enhanced_compression afterwards must
 * call common_init() again to bring them into the widgets. OnOK() carries only the address back
 * into its field, so the compression box and the count direction have to be read from the widgets.
 */
#include "cpfq_hexout_dlg.h"

#include "cpfq_help.h"
#include "cpfq_msgs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr Qt::WindowFlags k_dialog_flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
// The option bits span 129 bytes from their address.
constexpr unsigned int k_option_bytes = 129;

}  // namespace

CPFQ_HEXOUT_DLG::CPFQ_HEXOUT_DLG(QWidget* parent) : VFCQ_DIALOG(parent, k_dialog_flags)
{
    setWindowTitle(tr("Hexadecimal File Options"));
    setSizeGripEnabled(false);
    m_address_edit = new VFCQ_HEX_EDIT(8, this);
    m_address_edit->setText("0x0");
    m_address_label = new QLabel(tr("&Start address (32-bit hexadecimal):"), this);
    m_address_label->setBuddy(m_address_edit);
    auto* grid = new QGridLayout;
    grid->addWidget(m_address_label, 0, 0);
    grid->addWidget(m_address_edit, 1, 0);
    m_compression_check = new QCheckBox(tr("Enable enhanced bitstream-compression when available"), this);
    m_count_group = new QGroupBox(tr("Count"), this);
    m_up_radio = new QRadioButton(tr("&Up"), m_count_group);
    m_down_radio = new QRadioButton(tr("&Down"), m_count_group);
    auto* count_layout = new QVBoxLayout(m_count_group);
    count_layout->addWidget(m_up_radio);
    count_layout->addWidget(m_down_radio);
    m_count_buttons = new QButtonGroup(this);
    // The ids make checkedId() 0 for up and 1 for down. Neither button is checked here, so it
    // gives -1 until one is.
    m_count_buttons->addButton(m_up_radio, 0);
    m_count_buttons->addButton(m_down_radio, 1);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at its layout's size hint, so it refits itself when common_init() hides or
    // shows a part.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(m_compression_check);
    layout->addWidget(m_count_group);
    layout->addWidget(m_button_box);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &CPFQ_HEXOUT_DLG::OnOK);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited is emitted for the user's edits, not for setText(), so filling the field in
    // common_init() does not run on_update_ok().
    connect(m_address_edit, &QLineEdit::textEdited, this, &CPFQ_HEXOUT_DLG::on_update_ok);
    common_init();
}

CPFQ_HEXOUT_DLG::~CPFQ_HEXOUT_DLG() = default;

void CPFQ_HEXOUT_DLG::common_init()
{
    // The text carries no prefix: 0x1F0 becomes "1f0" and 0 becomes "0", so the field never starts
    // empty.
    m_address_text = QString::number(m_address, 16);
    m_address_edit->setText(m_address_text);
    if (!m_title.isEmpty())
    {
        setWindowTitle(m_title);
        // The constructor's own common_init() call has hidden the box, so it needs an explicit
        // show().
        m_compression_check->show();
        m_compression_check->setChecked(m_enhanced_compression);
        m_count_group->hide();
        m_up_radio->hide();
        m_down_radio->hide();
        m_address_label->setText(tr("&Option bit address (32-bit hexadecimal):"));
    }
    else
        m_compression_check->hide();
}

void CPFQ_HEXOUT_DLG::update_data()
{
    m_address_text = m_address_edit->get_hex_string();
}

void CPFQ_HEXOUT_DLG::on_update_ok()
{
    update_data();
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!m_address_text.isEmpty());
}

void CPFQ_HEXOUT_DLG::OnOK()
{
    m_address = m_address_edit->get_hex_uint();
    if (m_is_nand)
    {
        const unsigned int option = m_address;
        // The reserved block is half-open: with 0x20000 to 0x40000, 0x20000 is inside and 0x40000
        // is not. The fields' defaults (start 0xFFFFFFFF, end 0) hold no address at all. The
        // parameter is 64 bits wide so that adding the option bytes to an address near 4 GiB
        // cannot wrap round to a small one.
        const auto in_block = [this](unsigned long long address) {
            return address >= m_nrb_start && address < m_nrb_end;
        };
        std::unique_ptr<MSG_O> refusal;
        // The caller must set m_flash_size for a NAND device: left at 0, it refuses every address.
        // An option address equal to the size is already refused.
        if (option >= m_flash_size)
            refusal.reset(MSG_CPFQ::O::NAND_BOUNDARY_ERROR("Option bit", option));
        else if (in_block(option) || in_block(static_cast<unsigned long long>(option) + k_option_bytes))
            refusal.reset(MSG_CPFQ::O::NAND_OPTION_ERROR());
        if (refusal)
        {
            // Shown directly and not through cpfq_show(), so a live CPFQ_SHOWN_MESSAGES does not
            // record it. Returning without accept() keeps the dialog open for another address.
            refusal->show(this);
            return;
        }
    }
    accept();
}

bool CPFQ_HEXOUT_DLG::event(QEvent* event)
{
    cpfq_help_on_f1(event, windowTitle());
    return VFCQ_DIALOG::event(event);
}
