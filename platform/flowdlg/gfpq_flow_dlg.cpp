#include "gfpq_flow_dlg.h"

#include "devicenames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

QString scheme_name(PGMIO_CONFIG_SCHEME scheme)
{
    switch (scheme)
    {
    case PGMIO_AS: return QStringLiteral("Active Serial");
    case PGMIO_AS_X4: return QStringLiteral("Active Serial x4");
    default: return QStringLiteral("Configuration scheme %1").arg(static_cast<unsigned>(scheme));
    }
}

// Without families of the caller's: the serial configuration devices of the
// index, under both active serial schemes.
std::map<DEV_FAMILY_ENUM, std::vector<PGMIO_CONFIG_SCHEME>> offered_families(const GFPQ_CONFIG_DEVICE& record)
{
    if (!record.supported_families.empty())
        return record.supported_families;
    return {{DEV_FAMILY_ASC, {PGMIO_AS, PGMIO_AS_X4}}};
}

std::unique_ptr<GFPQ_DYN_DLG_CALL>& last_call()
{
    static std::unique_ptr<GFPQ_DYN_DLG_CALL> call;
    return call;
}

}  // namespace

const GFPQ_DYN_DLG_CALL* gfpq_test_last_call()
{
    return last_call().get();
}

void gfpq_test_forget_calls()
{
    last_call().reset();
}

GFPQ_FLOW_DLG::GFPQ_FLOW_DLG(QWidget* parent, const GFPQ_CONFIG_DEVICE& config_device, bool show_family,
                             bool show_mode, bool show_device)
    : VFCQ_DIALOG(parent), m_families(offered_families(config_device)), m_family_combo(new QComboBox),
      m_scheme_combo(new QComboBox), m_device_combo(new QComboBox)
{
    setWindowTitle(QStringLiteral("Select Configuration Device"));
    for (const auto& [family, schemes] : m_families)
    {
        const char* name = dstr_get_user_string(family);
        m_family_combo->addItem(name && name[0] ? QString::fromUtf8(name) : QString::number(family),
                                static_cast<unsigned>(family));
    }
    const int family = m_family_combo->findData(static_cast<unsigned>(config_device.family));
    m_family_combo->setCurrentIndex(family >= 0 ? family : 0);
    fill_schemes(config_device.config_mode);
    connect(m_family_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { fill_schemes(PGMIO_ILLEGAL_SCHEME); });

    // The flash devices: the serial configuration devices the index offers,
    // and the record's own device when it is none of them.
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
        if (device && device->get_family_type() == DEV_FAMILY_ASC &&
            PGM_DEVICE_INDEX::enable_asc_device(device, false, true))
            m_device_combo->addItem(QString::fromStdString(device->get_name()));
    const QString current = QString::fromStdString(config_device.device_name);
    if (!current.isEmpty() && m_device_combo->findText(current) < 0)
        m_device_combo->insertItem(0, current);
    m_device_combo->setCurrentIndex(std::max(0, m_device_combo->findText(current)));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Family:"), m_family_combo);
    form->addRow(QStringLiteral("&Configuration scheme:"), m_scheme_combo);
    form->addRow(QStringLiteral("Flash &device:"), m_device_combo);
    m_family_combo->setVisible(show_family);
    m_scheme_combo->setVisible(show_mode);
    m_device_combo->setVisible(show_device);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

GFPQ_FLOW_DLG::~GFPQ_FLOW_DLG() = default;

void GFPQ_FLOW_DLG::fill_schemes(PGMIO_CONFIG_SCHEME wanted)
{
    m_scheme_combo->clear();
    const auto family = static_cast<DEV_FAMILY_ENUM>(m_family_combo->currentData().toUInt());
    const auto found = m_families.find(family);
    if (found == m_families.end())
        return;
    for (PGMIO_CONFIG_SCHEME scheme : found->second)
        m_scheme_combo->addItem(scheme_name(scheme), static_cast<unsigned>(scheme));
    const int position = m_scheme_combo->findData(static_cast<unsigned>(wanted));
    m_scheme_combo->setCurrentIndex(position >= 0 ? position : 0);
}

void GFPQ_FLOW_DLG::write_choice(GFPQ_CONFIG_DEVICE& config_device) const
{
    if (m_family_combo->count() == 0 || m_scheme_combo->count() == 0 || m_device_combo->count() == 0)
        return;
    config_device.family = static_cast<DEV_FAMILY_ENUM>(m_family_combo->currentData().toUInt());
    config_device.config_mode = static_cast<PGMIO_CONFIG_SCHEME>(m_scheme_combo->currentData().toUInt());
    config_device.device_name = m_device_combo->currentText().toStdString();
}

extern "C" bool gfpq_dyn_dlg(QWidget* parent, GFPQ_CONFIG_DEVICE* config_device, bool show_family, bool show_mode,
                             bool show_device)
{
    if (!config_device)
        return false;
    last_call() = std::make_unique<GFPQ_DYN_DLG_CALL>(
        GFPQ_DYN_DLG_CALL{parent, *config_device, show_family, show_mode, show_device});
    GFPQ_FLOW_DLG dialog(parent, *config_device, show_family, show_mode, show_device);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.write_choice(*config_device);
    return true;
}
