#include "cpfq_nrb_prop_dlg.h"

#include "cpfq.h"
#include "appframe.h"
#include "cpfq_msgs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr unsigned int k_block_size = 0x20000;
// The option bits take the addresses o to o + 129 of the flash.
constexpr unsigned int k_option_bits_span = 129;

QLabel* blue_label(const QString& text)
{
    auto* label = new QLabel(text);
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    return label;
}

bool within(unsigned long long address, unsigned long long start, unsigned long long size)
{
    return start <= address && address < start + size;
}

}  // namespace

unsigned int cpfq_calculate_nand_reserved_size(unsigned int size)
{
    if (size == 0)
        MSG_INTERNAL_ERROR::report("size != 0", "CPFQ", "cpfq", __LINE__);
    unsigned int reserved = size / 100 * 2;
    if (reserved % k_block_size != 0)
        reserved += k_block_size - reserved % k_block_size;
    return reserved;
}

unsigned int cpfq_calculate_nand_guarded_size(unsigned int size)
{
    return size - cpfq_calculate_nand_reserved_size(size);
}

CPFQ_NRB_PROP_DLG::CPFQ_NRB_PROP_DLG(unsigned int start, unsigned int option_bit_address, unsigned int flash_size,
                                     QWidget* parent)
    : VFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_start_text(QString::fromStdString(CPFQ_0x0)), m_start_address(start), m_flash_size(flash_size),
      m_option_bit_address(option_bit_address)
{
    setWindowTitle(QStringLiteral("NAND Flash Reserved Block"));
    setSizeGripEnabled(false);
    const unsigned int reserved = cpfq_calculate_nand_reserved_size(flash_size);
    const unsigned int guarded = flash_size - reserved;
    if (m_start_address == 0xFFFFFFFF || m_start_address > flash_size)
        m_start_address = guarded;
    m_start_edit = new VFCQ_HEX_EDIT(8);
    m_start_text = QString::asprintf("0x%.8X", m_start_address);
    m_start_edit->setText(m_start_text);
    auto* label = new QLabel(tr("&NAND Flash Reserved Block start address (32-bit hexadecimal):"));
    label->setBuddy(m_start_edit);
    m_empty_label = new QLabel;
    m_reserved_label = blue_label(
        QString::asprintf("Note: You must reserve 0x%08X byte of memory for the selected NAND flash reserved block",
                          reserved));
    m_maximum_label = blue_label(
        QString::asprintf("Maximum byte address for the selected NAND flash reserved block is 0x%08X", guarded));
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_start_edit);
    layout->addLayout(row);
    layout->addWidget(m_empty_label);
    layout->addWidget(m_reserved_label);
    layout->addWidget(m_maximum_label);
    layout->addWidget(m_button_box);

    connect(m_button_box, &QDialogButtonBox::accepted, this, [this] { zui_run_guarded([this] { OnOK(); }); });
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_start_edit, &QLineEdit::textEdited, this, &CPFQ_NRB_PROP_DLG::on_update_ok);
}

CPFQ_NRB_PROP_DLG::~CPFQ_NRB_PROP_DLG() = default;

void CPFQ_NRB_PROP_DLG::on_update_ok()
{
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!m_start_edit->get_hex_string().isEmpty());
}

void CPFQ_NRB_PROP_DLG::OnOK()
{
    const unsigned int start = m_start_edit->get_hex_uint();
    m_start_address = start;
    const unsigned int reserved = cpfq_calculate_nand_reserved_size(m_flash_size);
    const unsigned int guarded = m_flash_size - reserved;
    const unsigned int option = m_option_bit_address;
    if (start > guarded)
        return (void)cpfq_show(MSG_CPFQ::O::TWO_PERCENT_NRB(), this);
    if (start % k_block_size != 0 || start >= m_flash_size)
        return (void)cpfq_show(MSG_CPFQ::O::NAND_BOUNDARY_ERROR("NAND Flash Reserved Block", start), this);
    if (option >= m_flash_size)
        return (void)cpfq_show(MSG_CPFQ::O::NAND_BOUNDARY_ERROR("Option bit", option), this);
    if (within(option, start, reserved) || within(static_cast<unsigned long long>(option) + k_option_bits_span, start,
                                                  reserved))
        return (void)cpfq_show(MSG_CPFQ::O::NAND_OPTION_ERROR(), this);
    accept();
}
