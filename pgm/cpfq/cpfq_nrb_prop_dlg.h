// CPFQ_NRB_PROP_DLG, the "NAND Flash Reserved Block" dialog, and the sizes of
// the reserved block at the top of a NAND flash: 2 percent of the flash,
// rounded up to whole 0x20000-byte blocks. The dialog takes a start address
// for the block that leaves at least that much room, lies on a block
// boundary and keeps clear of the option bits.
#pragma once

#include "widgets.h"

#include <QString>

class QDialogButtonBox;
class QLabel;

// The reserved size of a flash of size bytes; a size of 0 is an internal error.
unsigned int cpfq_calculate_nand_reserved_size(unsigned int size);
// The flash size less the reserved size: the highest start the block may have.
unsigned int cpfq_calculate_nand_guarded_size(unsigned int size);

class CPFQ_NRB_PROP_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // start: the block's start, 0xFFFFFFFF when none is set yet (it and a
    // start past the flash become the guarded size).
    CPFQ_NRB_PROP_DLG(unsigned int start, unsigned int option_bit_address, unsigned int flash_size, QWidget* parent);
    ~CPFQ_NRB_PROP_DLG() override;

    // The start address last tried; read it after acceptance.
    unsigned int get_start_address() const { return m_start_address; }
    VFCQ_HEX_EDIT* get_start_edit() const { return m_start_edit; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void OnOK();
    void on_update_ok();

private:
    VFCQ_HEX_EDIT* m_start_edit;
    QString m_start_text;
    QLabel* m_empty_label;
    QLabel* m_reserved_label;
    QLabel* m_maximum_label;
    QDialogButtonBox* m_button_box;
    unsigned int m_start_address;
    unsigned int m_flash_size;
    unsigned int m_option_bit_address;
};
