// PGMWQ_DEFINE_CFI_FLASH_DLG, the "New CFI Flash Device" / "Edit CFI Flash
// Device" dialog: a parallel flash of the Common Flash Interface defined by
// hand (name, ids, command set, programming times) and written into the
// user's flash store. The caller passes its list of user-defined flashes and,
// for an edit, the row of the one to change; after an accepted run with
// m_flash_defined set it reloads its list from the store.
#pragma once

#include "pgm_user_flash.h"

#include <widgets.h>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

class PGMWQ_DEFINE_CFI_FLASH_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PGMWQ_DEFINE_CFI_FLASH_DLG(QWidget* parent, unsigned flash_count, std::vector<FLASH_DEVICE> flash_list,
                               unsigned flash_index, bool is_new);
    ~PGMWQ_DEFINE_CFI_FLASH_DLG() override;

    void common_init();

    QLineEdit* m_name_edit;
    VFCQ_HEX_EDIT* m_device_id_edit;
    VFCQ_HEX_EDIT* m_manufacturer_id_edit;
    VFCQ_HEX_EDIT* m_extended_id_edit;
    QCheckBox* m_orbisk_box;
    QLineEdit* m_typ_word_edit;
    QLineEdit* m_max_word_edit;
    QLineEdit* m_typ_buffer_edit;
    QLineEdit* m_max_buffer_edit;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    bool m_is_new;
    bool m_name_ok = false;
    unsigned m_flash_count;
    std::vector<FLASH_DEVICE> m_flash_list;
    unsigned m_flash_index;
    bool m_flash_defined = false;

public slots:
    void on_ok();
    void on_cancel();
    void on_device_name_edit(const QString& text);
    void on_typ_word_edit(const QString& text);
    void on_max_word_edit(const QString& text);
    void on_typ_buffer_edit(const QString& text);
    void on_max_buffer_edit(const QString& text);
    void on_orbisk_checkbox();
    void enable_ok_button();

private:
    bool repeats_another(const FLASH_DEVICE& flash) const;
    bool read_times(FLASH_DEVICE& flash) const;
};
