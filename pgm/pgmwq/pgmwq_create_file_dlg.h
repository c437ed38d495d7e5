// PGMWQ_CREATE_FILE_DLG, "Create JAM, JBC, SVF or ISC file": how to turn the
// window's chain into a stand-alone programming file: the output name and
// type, and for Serial Vector Format the operation, blank check, TCK
// frequency and supply voltage. It checks the chosen name (read-only file,
// overwrite question, missing folder) and stores the TCK frequency text on
// OK; it writes no file itself. After an accepted exec() the caller reads
// the m_ members.
#pragma once

#include <widgets.h>

#include "filepaths.h"

#include <set>
#include <string>

struct PGMIO_FILE_OPTIONS;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PGMWQ_CREATE_FILE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // Indexes of PGMWQ_CREATE_FILE_TYPE and PGMWQ_CREATE_FILE_TYPE_EXT.
    enum CONVERT_TYPE
    {
        CONVERT_JBC = 0,
        CONVERT_JAM = 1,
        CONVERT_SVF = 2,
        CONVERT_ISC = 3,
    };

    // chain_file: the window's chain description file; of the options only
    // the TCK frequency text is read.
    PGMWQ_CREATE_FILE_DLG(const FIO_PATH& chain_file, const PGMIO_FILE_OPTIONS* options, QWidget* parent);
    explicit PGMWQ_CREATE_FILE_DLG(QWidget* parent);
    ~PGMWQ_CREATE_FILE_DLG() override;

    // Leaves a type out of the type box: the caller calls both after
    // construction (only the trailing types keep box index and type equal).
    void set_ignore_convert_type(CONVERT_TYPE type);
    void update_convert_file_type();

    QLineEdit* m_file_name_edit = nullptr;
    QLineEdit* m_tck_frequency_edit = nullptr;
    QPushButton* m_browse_button = nullptr;
    QPushButton* m_ok_button = nullptr;
    QPushButton* m_cancel_button = nullptr;
    QComboBox* m_type_box = nullptr;
    QComboBox* m_voltage_box = nullptr;
    QRadioButton* m_program_button = nullptr;
    QRadioButton* m_verify_button = nullptr;
    QCheckBox* m_blank_check_box = nullptr;
    QCheckBox* m_verify_option_box = nullptr;

    FIO_PATH m_file_path;
    int m_file_type = CONVERT_JAM;
    int m_verify_operation = 0;  // 1: verify, 0: program
    bool m_blank_check = false;
    std::string m_tck_frequency;
    int m_supply_voltage = 3;  // index into PGMWQ_SUPPLY_VOLTAGE
    bool m_initializing = true;
    std::set<int> m_ignore_types;

public slots:
    void accept() override;
    void reject() override;
    void on_change_file_type();
    void on_volt(int index);
    void on_change_file_name();
    void on_program_operation();
    void on_verify_operation();
    void on_blank_option();

protected:
    bool event(QEvent* event) override;

private:
    void common_construct();
    void common_init();
    bool on_accept();
    bool check_selected_file();
    const std::string& selected_extension() const;
};
