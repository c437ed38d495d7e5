// FIDQ_INI_DLG, "INI Tool": the privileged injection settings record
// (FIDQ_SECURITY, owned by the frame) edited in place. The record is stored
// when the dialog receives its close event and loaded again each time the
// frame opens it, so it shows the frame and bit the engine has moved on to.
#pragma once

#include "widgets.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
struct FIDQ_SECURITY;

class FIDQ_INI_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit FIDQ_INI_DLG(FIDQ_SECURITY* security, QWidget* parent = nullptr);
    ~FIDQ_INI_DLG() override;

    void read_value_from_security();
    void write_value_to_secuity();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_layout();

    FIDQ_SECURITY* m_security;
    QGroupBox* m_overwrite_group = nullptr;
    VFCQ_HEX_EDIT* m_frame_edit = nullptr;
    VFCQ_HEX_EDIT* m_bit_edit = nullptr;
    QLineEdit* m_frame_steps_edit = nullptr;
    QLineEdit* m_bit_steps_edit = nullptr;
    QCheckBox* m_auto_read_emr_check = nullptr;
};
