// PGMWQ_DEVICE_DLG, the device selection dialog ("Select Devices"): the
// device families of the device index on the left, the devices of the
// current family on the right, a check mark on every chosen device and on
// its family. Multiple choice (any number of devices, in any families) or
// single choice (one device: a start device is given, or the caller asks for
// it). The caller sets the public configuration members, calls common_init()
// once, runs exec() and reads m_selected_devices (first checked first) and
// get_flash_type().
//
// With m_define_flash the dialog lists the user's CFI flash definitions
// instead ("CFI Flash Memory" and one row a definition), makes, edits and
// removes them, and returns no choice.
//
// Rows carry their data in item roles: the family number (256; 0 on device
// rows), the check state (257) and, on family rows, the flash variant (258);
// the check mark is the row icon, not Qt's check box.
#pragma once

#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgm_user_flash.h"

#include <widgets.h>

#include <QIcon>
#include <QList>

#include <deque>
#include <string>
#include <vector>

class QListWidgetItem;
class QPushButton;
class PGMWQ_LIST_WIDGET;

// Which variant row of the flash family a choice came from.
enum PGMWQ_FLASH_TYPE : int
{
    PGMWQ_FLASH_TYPE_CFI = 0,
    PGMWQ_FLASH_TYPE_QSPI = 1,
    PGMWQ_FLASH_TYPE_NAND = 2,
    PGMWQ_FLASH_TYPE_NONE = 5,
};

class PGMWQ_DEVICE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // flags bit 0: configuration devices (family 10) may be listed; bit 1:
    // flash memories (family 37). Both need m_parent_element.
    PGMWQ_DEVICE_DLG(QWidget* parent, std::string title, unsigned int flags);
    ~PGMWQ_DEVICE_DLG() override;

    // Fills the lists from the configuration members and sets the buttons.
    void common_init();
    PGMWQ_FLASH_TYPE get_flash_type();
    PGMWQ_FLASH_TYPE item_flash_type(const QListWidgetItem* item) const;

    // Row helpers.
    DEV_FAMILY_ENUM get_family(const QListWidgetItem* item) const;
    const PGM_DEVICE* get_device(const QListWidgetItem* item) const;
    bool get_check_role(const QListWidgetItem* item) const;
    void set_check_role(QListWidgetItem* item, bool checked);
    QListWidgetItem* create_family_item(const QString& text, DEV_FAMILY_ENUM family, PGMWQ_FLASH_TYPE variant);
    QListWidgetItem* create_device_item(const QString& text, const PGM_DEVICE* device);
    void create_list();
    void create_family_list();
    void create_device_list(DEV_FAMILY_ENUM family, PGMWQ_FLASH_TYPE variant);
    void restore_selected_device(QListWidgetItem* item, const PGM_DEVICE* device);
    bool can_add_family(DEV_FAMILY_ENUM family) const;
    bool can_attach_flash_family(DEV_FAMILY_ENUM family) const;
    bool can_add_device(const PGM_DEVICE* device) const;

    // Hooks of the window's automation commands.
    bool tcl_find_item(const QString& name, bool is_family);
    bool tcl_item_selection(const QString& family, const QString& device);
    void tcl_double_click_device(const QString& device);

    // Makes "User Defined" the current family (creating its row when it is
    // missing and create is set) and rebuilds its device list.
    void select_user_defined_family(bool create);
    // The flash-definition variant: prepares (or refreshes) it, and fills
    // its lists from the user's flash store.
    void flash_common_init();
    void create_flash_list();

    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    QPushButton* m_new_button;
    QPushButton* m_import_button;
    QPushButton* m_export_button;
    QPushButton* m_edit_button;
    QPushButton* m_remove_button;
    QPushButton* m_check_button;
    QPushButton* m_uncheck_button;
    QPushButton* m_check_all_button;
    QPushButton* m_uncheck_all_button;
    PGMWQ_LIST_WIDGET* m_family_list;
    PGMWQ_LIST_WIDGET* m_device_list;
    QList<QIcon> m_icons;
    std::string m_title;
    std::string m_start_device_name;
    std::deque<const PGM_DEVICE*> m_selected_devices;
    // Parallel lists: the user-defined device at k of the old list was
    // replaced by the one at k of the new list, or removed (null there).
    // Read by the caller also after Cancel, to bring its chain in line.
    std::deque<const PGM_DEVICE*> m_old_user_devices;
    std::deque<const PGM_DEVICE*> m_new_user_devices;
    // Configuration devices made for the family 10 list; owned.
    std::deque<const PGM_DEVICE*> m_created_devices;
    PGM_PROGRAMMING_MODE m_mode = PGM_MODE_NOT_GIVEN;
    bool m_single_selection = false;
    bool m_fixed_families = false;
    bool m_trait_families = false;
    const PGM_CHAIN_ELEMENT* m_parent_element = nullptr;
    unsigned int m_flags;
    DEV_FAMILY_ENUM m_start_family = DEV_FAMILY_INVALID;
    bool m_allow_qspi = false;
    bool m_allow_nand = false;
    int m_selected_family_index = -1;
    bool m_define_flash = false;
    unsigned m_user_flash_count = 0;
    std::vector<FLASH_DEVICE> m_user_flashes;
    int m_edited_flash_index = 0;
    bool m_simulate_family_focus = false;
    bool m_simulate_device_focus = false;
    bool m_modeless = false;

public slots:
    void on_select_family(int row);
    void on_double_click_family(QListWidgetItem* item);
    void on_click_family(QPoint pos);
    void on_select_device();
    void on_double_click_device(QListWidgetItem* item);
    void on_click_device(QPoint pos);
    void on_check();
    void on_check_all();
    void on_uncheck();
    void on_uncheck_all();
    void on_new();
    void on_edit();
    void on_remove();
    void on_import();
    void on_export();
    void on_ok();
    void on_cancel();

protected:
    bool event(QEvent* event) override;

private:
    bool single_choice() const;
    bool variant_offered() const { return m_allow_qspi || m_allow_nand; }
    QListWidgetItem* current_family_item() const;
    QListWidgetItem* find_unique(PGMWQ_LIST_WIDGET* list, const QString& text) const;
    void set_all_buttons(bool family_checked);
    void set_one_buttons(bool checked);
    // Unchecks the first checked family and device rows and forgets the
    // choice: what single choice does before it checks another device.
    void drop_single_choice();
    void uncheck_device_rows(bool selected_only);
    bool any_device_checked() const;
    void check_device(QListWidgetItem* item);
    void uncheck_device(QListWidgetItem* item);
    bool has_focus_of(const PGMWQ_LIST_WIDGET* list, bool simulated, bool other_simulated) const;
    void handle_key(int key);
    // Registers the record's ids under the name with the JTAG client, or
    // forgets them. On a refusal the ids this call handled are put back as
    // they were, and (with report) the client's code is shown; false then.
    bool register_ids(const std::string& name, const PGM_JTAG_INFO& info, bool define, bool report = true);
    void note_replaced(const PGM_DEVICE* old_device, const PGM_DEVICE* new_device);
    void remove_empty_user_family();
    // New and Edit of the flash-definition variant: the definition dialog
    // for the row (new: none); the list is reloaded when it wrote one.
    void define_flash(bool is_new);
    void remove_flash();
};
