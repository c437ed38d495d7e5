// PGMWQ_UFP_FLASH_PROP_DLG, "Flash Programming Properties": the instance id
// and base address of a soft CPU's on-chip flash for one chain element. The
// caller sets the two members, calls common_init, runs exec() and copies the
// members back into the element only when it was accepted.
#pragma once

#include <widgets.h>

#include <cstdint>

class QDialogButtonBox;
class QLineEdit;

class PGMWQ_UFP_FLASH_PROP_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit PGMWQ_UFP_FLASH_PROP_DLG(QWidget* parent);
    ~PGMWQ_UFP_FLASH_PROP_DLG() override;

    // Shows the members: the id in decimal, the address in hexadecimal.
    void common_init();

    int32_t m_instance_id = 0;
    uint32_t m_base_address = 0;
    // Takes decimal digits only, of a value up to 2147483647.
    QLineEdit* m_instance_id_edit;
    VFCQ_HEX_EDIT* m_base_address_edit;
    QDialogButtonBox* m_button_box;

public slots:
    // Reads the edits into the members and accepts; an empty id is 0. An id
    // past 2147483647 (only a text set past the edit's check can hold one)
    // keeps the dialog open with the focus in the id edit.
    virtual void OnOK();
};
