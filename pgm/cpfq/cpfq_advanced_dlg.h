// CPFQ_ADVANCED_DLG: "Advanced Options", the converter's advanced options
// record edited in place. The two switch boxes cycle through the record's
// three states (unchecked, checked, partially checked) and store each click
// at once, so a click stays in the record when the dialog is cancelled; OK
// stores the counts and the dummy clocks and commits the record.
#pragma once

#include "pgmio_cpf_advanced_options.h"
#include "widgets.h"

#include <QCheckBox>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

// A check box that shows a record's three switch states: 0 unchecked, 1
// checked, 2 partially checked.
class CPFQ_ADVANCED_CHECK_BOX : public QCheckBox
{
    Q_OBJECT
public:
    CPFQ_ADVANCED_CHECK_BOX(const QString& text, QWidget* parent);
    void set_check_state(int state);
    // The record state the box shows; 0 when it shows none of them.
    int check_state() const;
};

class CPFQ_ADVANCED_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // An internal error for a missing record or dummy-clock bytes in states
    // that cannot stand together; no dialog is built then.
    CPFQ_ADVANCED_DLG(QWidget* parent, PGMIO_CPF_ADVANCED_OPTIONS* options, bool enable_kelso_id_check);
    ~CPFQ_ADVANCED_DLG() override;

    // The next state of a switch: 0 gives 1, 1 gives 2, 2 gives 0.
    static int get_new_check_state(int state);
    bool event(QEvent* event) override;

    bool m_enable_kelso_id_check = true;
    CPFQ_ADVANCED_CHECK_BOX* m_kelso_id_check = nullptr;
    CPFQ_ADVANCED_CHECK_BOX* m_condone_check = nullptr;
    QLineEdit* m_plc_adjustment_edit = nullptr;
    QLineEdit* m_post_chain_pad_edit = nullptr;
    QLineEdit* m_post_device_pad_edit = nullptr;
    QComboBox* m_bitslice_combo = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    QString m_plc_adjustment_text;
    QString m_post_chain_pad_text;
    QString m_post_device_pad_text;
    QString m_bitslice_text;
    bool m_dummy_clocks_editable = false;
    QLineEdit* m_asx1_dummy_edit = nullptr;
    QLineEdit* m_asx4_dummy_edit = nullptr;
    PGMIO_CPF_ADVANCED_OPTIONS* m_cpf_advanced_options = nullptr;

public slots:
    void on_click_kelso_id_check();
    void on_click_condone_checks();
    void OnOK();

private:
    void check_dummy_clocks();
    void common_init();
};
