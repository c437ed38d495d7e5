// CPFQ_HEXOUT_DLG: "Hexadecimal File Options". Without a title it asks for
// the start address of a hexadecimal output and its count direction; with
// one ("Options") for the option-bit address of a POF on a flash device and
// the enhanced compression, refusing on a NAND flash an address at or past
// the flash's size or one whose 129 bytes touch the reserved block.
#pragma once

#include "widgets.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class CPFQ_HEXOUT_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit CPFQ_HEXOUT_DLG(QWidget* parent);
    ~CPFQ_HEXOUT_DLG() override;

    void common_init();
    void update_data();
    bool event(QEvent* event) override;

    VFCQ_HEX_EDIT* m_address_edit = nullptr;
    unsigned int m_address = 0;
    unsigned int m_nrb_start = 0xFFFFFFFF;
    unsigned int m_nrb_end = 0;
    unsigned int m_flash_size = 0;
    bool m_is_nand = false;
    unsigned int m_reserved = 0;
    QLabel* m_address_label = nullptr;
    QGroupBox* m_count_group = nullptr;
    QButtonGroup* m_count_buttons = nullptr;
    QRadioButton* m_up_radio = nullptr;
    QRadioButton* m_down_radio = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    QCheckBox* m_compression_check = nullptr;
    QString m_address_text = "0x0";
    QString m_title;
    bool m_enhanced_compression = false;

public slots:
    void OnOK();
    void on_update_ok();
};
