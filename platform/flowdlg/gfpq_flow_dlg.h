// GFPQ_FLOW_DLG, the flash programming-flow dialog behind gfpq_dyn_dlg:
// three boxes (family, configuration scheme, flash device) filled from a
// GFPQ_CONFIG_DEVICE record and written back to it when accepted.
#pragma once

#include "flowdlg.h"
#include "widgets.h"

class QComboBox;

class GFPQ_FLOW_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    GFPQ_FLOW_DLG(QWidget* parent, const GFPQ_CONFIG_DEVICE& config_device, bool show_family, bool show_mode,
                  bool show_device);
    ~GFPQ_FLOW_DLG() override;

    // The record with the boxes' choices.
    void write_choice(GFPQ_CONFIG_DEVICE& config_device) const;

private:
    void fill_schemes(PGMIO_CONFIG_SCHEME wanted);

    std::map<DEV_FAMILY_ENUM, std::vector<PGMIO_CONFIG_SCHEME>> m_families;
    QComboBox* m_family_combo;
    QComboBox* m_scheme_combo;
    QComboBox* m_device_combo;
};
