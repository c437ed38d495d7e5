#include "cpfq_sof_file_prop_dlg.h"

#include "cpfq_help.h"
#include "cpfq_internal_error.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags k_dialog_flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

const char* const k_no_pr_sof = " (The attached SOF does not enable Partial Reconfiguration)";
const char* const k_no_pr_pmsf = " (The attached PMSF does not enable Partial Reconfiguration)";

}  // namespace

CPFQ_SOF_FILE_PROP_DLG::CPFQ_SOF_FILE_PROP_DLG(QWidget* parent, PR_PROPERTIES properties)
    : VFCQ_DIALOG(parent, k_dialog_flags)
{
    if (properties > PR_NOT_CAPABLE)
        CPFQ_INTERNAL_ERROR("Unsupported PR file properties.");
    const bool pmsf = properties == 1 || properties == 3;
    setWindowTitle(pmsf ? tr("PMSF File Properties") : tr("SOF File Properties"));
    setSizeGripEnabled(false);
    m_compression_box = new QCheckBox(tr("Compression"), this);
    m_scrub_box = new QCheckBox(tr("Enable SCRUB mode"), this);
    m_write_memory_box = new QCheckBox(tr("Write memory contents"), this);
    m_pr_decompression_box = new QCheckBox(tr("Enable decompression during Partial Reconfiguration"), this);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* widget : {static_cast<QWidget*>(m_compression_box), static_cast<QWidget*>(m_scrub_box),
                            static_cast<QWidget*>(m_write_memory_box), static_cast<QWidget*>(m_pr_decompression_box),
                            static_cast<QWidget*>(m_button_box)})
        layout->addWidget(widget);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_scrub_box->setVisible(pmsf);
    m_write_memory_box->setVisible(pmsf);
    // Only a SOF that may take part in partial reconfiguration offers its
    // decompression; one without a PR image shows why it can't.
    m_pr_decompression_box->setVisible(properties == 0 || properties == 2 || properties == 4 || properties == 6);
    if (properties == 2 || properties == 6)
    {
        m_pr_decompression_box->setEnabled(false);
        m_pr_decompression_box->setText(m_pr_decompression_box->text() + tr(k_no_pr_sof));
    }
    if (properties == 3)
        for (QCheckBox* box : {m_scrub_box, m_write_memory_box})
        {
            box->setEnabled(false);
            box->setText(box->text() + tr(k_no_pr_pmsf));
        }
}

CPFQ_SOF_FILE_PROP_DLG::~CPFQ_SOF_FILE_PROP_DLG() = default;

bool CPFQ_SOF_FILE_PROP_DLG::event(QEvent* event)
{
    cpfq_help_on_f1(event, "SOF File Properties");
    return VFCQ_DIALOG::event(event);
}
