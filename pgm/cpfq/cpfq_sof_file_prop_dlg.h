// CPFQ_SOF_FILE_PROP_DLG: the properties of a SOF or PMSF file row
// ("SOF File Properties", "PMSF File Properties"): compression, and the
// partial-reconfiguration boxes that apply to the row. The window checks
// the boxes before it runs the dialog and reads them after OK.
#pragma once

#include "widgets.h"

class QCheckBox;
class QDialogButtonBox;

// How partial reconfiguration applies to a file row: PR_NOT_CAPABLE, or
// the sum of PR_PMSF_OUTPUT (a PMSF of the partial-reconfiguration raw
// binary type), PR_NO_PR_IMAGE (the file is no partial-reconfiguration
// image) and PR_SECURITY_FAMILY (a family that takes the security options).
using PR_PROPERTIES = unsigned;
constexpr PR_PROPERTIES PR_PMSF_OUTPUT = 1;
constexpr PR_PROPERTIES PR_NO_PR_IMAGE = 2;
constexpr PR_PROPERTIES PR_SECURITY_FAMILY = 4;
constexpr PR_PROPERTIES PR_NOT_CAPABLE = 8;

class CPFQ_SOF_FILE_PROP_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // A value above PR_NOT_CAPABLE is an internal error; no dialog is built.
    CPFQ_SOF_FILE_PROP_DLG(QWidget* parent, PR_PROPERTIES properties);
    ~CPFQ_SOF_FILE_PROP_DLG() override;
    bool event(QEvent* event) override;

    QCheckBox* m_compression_box = nullptr;
    QCheckBox* m_scrub_box = nullptr;
    QCheckBox* m_write_memory_box = nullptr;
    QCheckBox* m_pr_decompression_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
