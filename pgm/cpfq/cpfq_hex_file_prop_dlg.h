// CPFQ_HEX_FILE_PROP_DLG: the HEX data dialog of the converter window, in
// add mode ("Add Hex Data": it also chooses the file) or properties mode
// ("HEX Data Properties": the file group hidden). It checks nothing; the
// window reads the file and builds or updates the item.
#pragma once

#include "filepaths.h"
#include "widgets.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CPFQ_HEX_FILE_PROP_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit CPFQ_HEX_FILE_PROP_DLG(QWidget* parent);
    ~CPFQ_HEX_FILE_PROP_DLG() override;

    void common_init();
    void address_mode(int mode);
    void sa_check(bool on);
    bool sa_is_checked() const;
    void start_address(unsigned int address);
    unsigned int get_start_address() const;
    void set_little_endian(bool on);
    bool get_little_endian() const { return m_little_endian; }
    bool event(QEvent* event) override;

    int m_addressing_mode = 0;  // 0 absolute, 1 relative
    bool m_little_endian = true;
    FIO_PATH m_hex_file;
    QString m_file_name;
    bool m_add_mode = true;

    QRadioButton* m_absolute_radio = nullptr;
    QRadioButton* m_relative_radio = nullptr;
    QCheckBox* m_sa_check = nullptr;
    VFCQ_HEX_EDIT* m_start_edit = nullptr;
    QRadioButton* m_little_radio = nullptr;
    QRadioButton* m_big_radio = nullptr;
    QGroupBox* m_file_group = nullptr;
    QLineEdit* m_file_edit = nullptr;
    QToolButton* m_browse_button = nullptr;

public slots:
    void on_click_absolute();
    void on_click_rel_auto();
    void on_click_enable_sa();
    void on_click_little_endian();
    void on_click_big_endian();
    void on_click_browse();
    void read_file();
};
