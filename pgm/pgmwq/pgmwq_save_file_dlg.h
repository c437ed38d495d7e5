// PGMWQ_SAVE_FILE_DLG: the save-mode file chooser with which the device
// tree saves the programmer object file of an element's flash child, with
// a "Verify Address" box and the option bits' 32-bit address in two rows
// under the chooser's own. OK first writes the address into the element's
// child (set_child_option_address) and closes only when the element took it.
#pragma once

#include <widgets.h>

class PGM_CHAIN_ELEMENT;
class QCheckBox;
class QLabel;

class PGMWQ_SAVE_FILE_DLG : public VFCQ_FILE_DLG
{
    Q_OBJECT
public:
    explicit PGMWQ_SAVE_FILE_DLG(QWidget* parent);
    ~PGMWQ_SAVE_FILE_DLG() override;

    QCheckBox* m_verify_box = nullptr;
    QLabel* m_address_label = nullptr;
    VFCQ_HEX_EDIT* m_address_edit = nullptr;
    // Set by the caller before exec(); not owned.
    PGM_CHAIN_ELEMENT* m_element = nullptr;
    int m_child_index = 0;

public slots:
    void accept() override;

private:
    void on_accept();
};
