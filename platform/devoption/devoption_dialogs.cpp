// The two device-option dialogs of devoption.h, built per call.
#include "devoption.h"

#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr Qt::WindowFlags k_dialog_flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

QCheckBox* add_check(QFormLayout* form, const QString& text, bool checked)
{
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    form->addRow(box);
    return box;
}

QComboBox* add_combo(QFormLayout* form, const QString& label, const QStringList& items, const QString& current)
{
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(std::max(0, box->findText(current)));
    form->addRow(label, box);
    return box;
}

// Runs the dialog with the form and OK and Cancel; true when accepted.
bool run(VFCQ_DIALOG& dialog, QFormLayout* form)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

extern "C" bool dset_dyn_cdo_dlg(QWidget* parent, DSET_CDO_INFO* info)
{
    if (!info)
        return false;
    VFCQ_DIALOG dialog(parent, k_dialog_flags);
    dialog.setWindowTitle(QObject::tr("Configuration Device Options"));
    auto* form = new QFormLayout;
    auto* user_code = new QLineEdit(QString::fromStdString(info->m_user_code));
    user_code->setObjectName("user_code");
    user_code->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,8}"), user_code));
    form->addRow(QObject::tr("&User code (32-bit hexadecimal):"), user_code);
    QCheckBox* checksum = add_check(form, QObject::tr("Use &checksum as user code"), info->m_use_checksum_as_usercode);
    QCheckBox* increment = add_check(form, QObject::tr("&Auto increment user code"), info->m_auto_increment_usercode);
    QCheckBox* low_voltage = add_check(form, QObject::tr("&Low-voltage device"), info->m_low_voltage);
    QCheckBox* compression = add_check(form, QObject::tr("Co&mpression"), info->m_compression);
    QComboBox* source = add_combo(form, QObject::tr("Clock &source:"), {"Internal", "External"},
                                  QString::fromStdString(info->m_clock_source));
    QComboBox* frequency = add_combo(form, QObject::tr("&Frequency:"), {"10 MHz", "33 MHz", "50 MHz", "66 MHz"},
                                     QString::fromStdString(info->m_clock_frequency));
    auto* divisor = new QLineEdit(QString::fromStdString(info->m_clock_divisor));
    form->addRow(QObject::tr("Frequency &divisor:"), divisor);
    if (!run(dialog, form))
        return false;
    info->m_user_code = user_code->text().toUpper().toStdString();
    info->m_use_checksum_as_usercode = checksum->isChecked();
    info->m_auto_increment_usercode = increment->isChecked();
    info->m_low_voltage = low_voltage->isChecked();
    info->m_compression = compression->isChecked();
    info->m_clock_source = source->currentText().toStdString();
    info->m_external_clock = source->currentIndex() == 1;
    info->m_clock_frequency = frequency->currentText().toStdString();
    info->m_clock_divisor = divisor->text().toStdString();
    return true;
}

extern "C" bool dset_dyn_qnby_dev_options_dlg(QWidget* parent, DSET_QNBY_DEV_OPTIONS_INFO* info, bool,
                                              bool dual_image, bool, bool, QStringList* pages, QString* page_name,
                                              int)
{
    if (!info)
        return false;
    VFCQ_DIALOG dialog(parent, k_dialog_flags);
    dialog.setWindowTitle(QObject::tr("Device Options"));
    auto* form = new QFormLayout;
    const QStringList schemes = {"Instant ON", "Standard", "Fast"};
    QComboBox* power_on = add_combo(form, QObject::tr("&Power-on scheme:"), schemes,
                                    schemes.value(int(info->m_power_on_scheme)));
    QCheckBox* pullup = add_check(form, QObject::tr("Enable user I/O &weak pull-up"), info->m_user_io_weak_pullup);
    QCheckBox* spi_pullup = add_check(form, QObject::tr("Enable SPI I/O weak pull-&up"), info->m_spi_io_weak_pullup);
    QCheckBox* verify = add_check(form, QObject::tr("&Verify protect"), info->m_verify_protect);
    QCheckBox* spi_mode = add_check(form, QObject::tr("&SPI mode"), info->m_spi_mode);
    QCheckBox* fallback = add_check(form, QObject::tr("Set &fallback address"), info->m_fallback_address_given);
    auto* address = new VFCQ_HEX_EDIT(8);
    address->set_value(info->m_fallback_address);
    form->addRow(QObject::tr("Fallback address:"), address);
    QCheckBox* ssmclk = add_check(form, QObject::tr("Force SSMCLK to use &ISMCLK"), info->m_force_ssmclk_to_ismclk);
    auto* little = new QRadioButton(QObject::tr("&Little endian"));
    auto* big = new QRadioButton(QObject::tr("&Big endian"));
    (info->m_reserved_flag ? little : big)->setChecked(true);
    form->addRow(QObject::tr("RPD File bit-level endianness:"), little);
    form->addRow(QString(), big);
    QComboBox* ufm = nullptr;
    if (pages && page_name && !dual_image)
        ufm = add_combo(form, QObject::tr("UFM &source:"), *pages, *page_name);
    if (!run(dialog, form))
        return false;
    info->m_power_on_scheme = uint32_t(std::max(0, power_on->currentIndex()));
    info->m_user_io_weak_pullup = pullup->isChecked();
    info->m_spi_io_weak_pullup = spi_pullup->isChecked();
    info->m_verify_protect = verify->isChecked();
    info->m_spi_mode = spi_mode->isChecked();
    info->m_fallback_address_given = fallback->isChecked();
    info->m_fallback_address = address->get_hex_uint();
    info->m_force_ssmclk_to_ismclk = ssmclk->isChecked();
    info->m_reserved_flag = little->isChecked();
    if (ufm && ufm->currentIndex() >= 0)
        *page_name = ufm->currentText();
    return true;
}
