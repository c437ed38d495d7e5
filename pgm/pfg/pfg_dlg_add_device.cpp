#include "pfg_dlg_add_device.h"

#include "pfg_gui_internal_error.h"

#include "appframe.h"
#include "settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const char* const SOURCE = "pfg_dlg_add_device";
const DEV_DEVICE_ENUM CFI_4GB = DEV_DEVICE_ENUM(397);
} // namespace

PFG_DLG_ADD_DEVICE::PFG_DLG_ADD_DEVICE(std::vector<DEV_FAMILY_ENUM> families, DEV_FAMILY_ENUM family,
                                       PGMIO_CONFIG_SCHEME scheme, QWidget* parent, Qt::WindowFlags flags)
    : VFCQ_DIALOG(parent, flags), m_families(std::move(families)), m_family(family), m_config_scheme(scheme)
{
    setWindowTitle(tr("Add Device"));
    setWindowIcon(vfcq_get_icon(477));
    setSizeGripEnabled(false);
    m_device_combo = new QComboBox;
    auto* form = new QFormLayout;
    form->addRow(tr("Device"), m_device_combo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    vfcq_safe_connect(m_device_combo, SIGNAL(currentIndexChanged(const QString&)), this,
                      SLOT(set_device_name(const QString&)), Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(buttons, SIGNAL(accepted()), this, SLOT(accept()), Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(buttons, SIGNAL(rejected()), this, SLOT(reject()), Qt::AutoConnection, SOURCE, __LINE__);
    populate_device_combo_box();
}

PFG_DLG_ADD_DEVICE::~PFG_DLG_ADD_DEVICE() = default;

void PFG_DLG_ADD_DEVICE::set_device_name(const QString& name)
{
    zui_run_guarded([&] {
        m_device_name = name.toLocal8Bit().toStdString();
    });
}

std::string PFG_DLG_ADD_DEVICE::listed_name(const PGM_DEVICE* device) const
{
    if (device->is_dev_not_listed() || device->is_dev_no_pof())
        return std::string();
    const DEV_FAMILY_ENUM family = device->get_user_family_type();
    if (std::find(m_families.begin(), m_families.end(), family) == m_families.end())
        return std::string();
    std::string name = device->get_name();
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
    {
        if (device->get_die_type() == CFI_4GB && !cfg_is_on("pgm_allow_cfi4g", false))
            return std::string();
        if (!name.empty())
            name.back() = 'b';
        return name;
    }
    if (device->get_record_type() != PGM_DEVICE_RECORD_TYPE_DEVICE)
        return std::string();
    const bool tallow = PGM_DEVICE_INDEX::is_soln_tallow_device(name);
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SINGLE_PAGE))
        return name;
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::INDEX_ENABLED_DEVICES))
        return PGM_DEVICE_INDEX::enable_asc_device(device, true, true) ? name : std::string();
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SETTING_ENABLED_DEVICES))
        return (tallow ? cfg_is_on("PGM_ALLOW_MARRELE_DEVICE", true) : cfg_is_on("PGM_ALLOW_TALLOW_DEVICE", false))
                   ? name
                   : std::string();
    return std::string();
}

void PFG_DLG_ADD_DEVICE::populate_device_combo_box()
{
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (!device)
        {
            PFG_GUI_INTERNAL_ERROR(SOURCE, "device != NULL");
            return;
        }
        const std::string name = listed_name(device);
        if (!name.empty())
            m_device_combo->insertItem(m_device_combo->count(), QString::fromLatin1(name.c_str()));
    }
}
