// The "Add Device" dialog: the configuration devices of the device index in
// the families the project's scheme allows, filtered by their family's rule
// and three settings, in the index's order. It hands back the chosen name
// and changes nothing itself.
#pragma once

#include "pgm_device.h"
#include "pgm_programming_data.h"

#include "widgets.h"

#include <string>
#include <vector>

class QComboBox;

class PFG_DLG_ADD_DEVICE : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PFG_DLG_ADD_DEVICE(std::vector<DEV_FAMILY_ENUM> families, DEV_FAMILY_ENUM family, PGMIO_CONFIG_SCHEME scheme,
                       QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_DLG_ADD_DEVICE() override;

    void populate_device_combo_box();
    // Empty until a row is current (an empty list keeps it empty).
    const std::string& get_device_name() const { return m_device_name; }
    QComboBox* get_device_combo() const { return m_device_combo; }

private slots:
    void set_device_name(const QString& name);

private:
    // The text the device is listed with; empty when it is not offered.
    std::string listed_name(const PGM_DEVICE* device) const;

    QComboBox* m_device_combo = nullptr;
    std::vector<DEV_FAMILY_ENUM> m_families;
    DEV_FAMILY_ENUM m_family;
    std::string m_device_name;
    PGMIO_CONFIG_SCHEME m_config_scheme;
};
