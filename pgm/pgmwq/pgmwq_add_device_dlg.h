// PGMWQ_ADD_DEVICE_DLG, the "New Device" / "Edit Device" dialog: a JTAG
// device the device database does not know, by its name (cleaned and upper
// case), its IR length (2 to 255) and the id/mask pairs a chain scan knows it
// by. The caller sets m_edit_device (null: a new device) before
// common_init(); after OK it reads m_device_name and takes m_jtag_info.
// Duplicates among the user's devices are the caller's to refuse; this
// dialog refuses the names of the maker's devices only.
#pragma once

#include <widgets.h>

#include <QString>

class PGM_DEVICE;
class PGM_JTAG_INFO;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// True for the name of one of the maker's devices in the device index, and
// for the reserved on-chip flash row names "UFM" and "CFM" (any case).
bool pgmwq_is_velmont_device_name(const QString& name);

class PGMWQ_ADD_DEVICE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit PGMWQ_ADD_DEVICE_DLG(QWidget* parent);
    ~PGMWQ_ADD_DEVICE_DLG() override;

    void common_init();

    QLineEdit* m_name_edit;
    QComboBox* m_ir_length_box;
    QTableWidget* m_jtag_id_table;
    QCheckBox* m_allow_none_box;
    QPushButton* m_add_jtag_id_button;
    QPushButton* m_remove_button;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    QString m_device_name;
    QString m_ir_length = "2";
    // Built by OK; the caller takes it over.
    PGM_JTAG_INFO* m_jtag_info = nullptr;
    const PGM_DEVICE* m_edit_device = nullptr;
    bool m_allow_none = false;
    bool m_name_ok = false;
    bool m_ir_length_ok = true;
    bool m_has_jtag_ids = false;

public slots:
    void on_ok();
    void on_device_name_edit(const QString& text);
    void on_ir_length_changed(const QString& text);
    void on_allow_none();
    void on_add_jtag_id();
    void on_remove_jtag_id();
    void on_table_double_click(QTableWidgetItem* item);
    void on_table_selection_changed();

protected:
    bool event(QEvent* event) override;

private:
    void update_ok();
    void append_row(uint32_t id, uint32_t mask, bool none_row);
    void set_row(int row, uint32_t id, uint32_t mask, bool none_row);
    bool is_none_row(int row) const;
    // True (with the message shown) when a row other than `skipped` holds the pair.
    bool repeats_pair(uint32_t id, uint32_t mask, int skipped) const;
    void uncheck_allow_none();
};
