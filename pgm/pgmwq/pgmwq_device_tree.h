// PGMWQ_DEVICE_TREE, the programmer window's main table over the device tree
// model: one row per chain element with its file, device, checksum and
// usercode, eight operation check boxes (columns 4 to 11) and the IPS and
// EKP files, and under it the rows of its flashes, on-chip sectors, key or
// fuse file and PR file. It decides which boxes a row offers (its legal
// mask, then the rules that make ticked operations exclude each other),
// what a click changes, and what the chain allows before a mode change and
// before Start (pgmwq_device_tree_legality.cpp). Every click ends in
// on_click_checkbox, whoever clicked.
#pragma once

#include "pgm_chain_element.h"
#include "widgets.h"

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE;
class PGMWQ_DEVICE_TREE_MODEL;
class PGMWQ_MANAGER;
class QMenu;

class PGMWQ_DEVICE_TREE : public VFCQ_TREE_VIEW
{
    Q_OBJECT
public:
    // Check-box states of set_checkbox.
    enum CHECK_STATE
    {
        ENABLED_UNCHECKED = 0,
        ENABLED_CHECKED = 2,
        DISABLED = 4,
    };
    // The cell roles the chain view reads the boxes by.
    static constexpr int ENABLED_ROLE = Qt::UserRole + 1;
    static constexpr int CHECKED_ROLE = Qt::UserRole + 2;
    static constexpr int FIRST_CHECKBOX_COLUMN = 4;
    static constexpr int LAST_CHECKBOX_COLUMN = 11;

    PGMWQ_DEVICE_TREE(PGMWQ_MANAGER* manager, PGMWQ_DEVICE_TREE_MODEL* model, QMenu* context_menu,
                      QWidget* parent = nullptr);
    ~PGMWQ_DEVICE_TREE() override;

    // Flags from the chain, the child rows, then a full refresh.
    void common_init();
    using VFCQ_TREE_VIEW::update;
    void update_all_rows();
    void update_columns();
    void update_row(const QModelIndex& index);
    void update_checkbox_columns(const QModelIndex& index);
    void set_checkbox(const QModelIndex& row, int column, int state);
    void check_uncheck_all(bool check, unsigned bits, PGM_CHAIN_ELEMENT* element, unsigned first_child,
                           bool with_device);
    void set_display_data(const QModelIndex& index, int column, const QString& text, bool highlight);
    void reset_sort_order();
    // The child rows of an element: its PR file, else its key or fuse file,
    // else its children (pages of a CFI flash one level lower).
    void show_children(const QModelIndex& parent, PGM_CHAIN_ELEMENT* element);
    void show_all_children();

    // Legality (pgmwq_device_tree_legality.cpp).
    unsigned get_legal_mask(const PGM_CHAIN_ELEMENT* element) const;
    unsigned get_child_legal_mask(const PGM_CHAIN_ELEMENT* element, unsigned child) const;
    static unsigned column_to_mask(int column);
    bool examine_checked(const PGM_CHAIN_ELEMENT* element) const;
    bool child_examine_checked(const PGM_CHAIN_ELEMENT* element) const;
    bool all_devices_are_legal(PGM_PROGRAMMING_MODE mode) const;
    bool can_start() const;
    bool check_for_user_confirmation() const;
    // What the window's commands may do now.
    bool can_add_device() const;
    bool can_add_file() const;
    bool can_delete() const;
    bool can_create_file() const;
    bool can_shift_up() const;
    bool can_shift_down() const;
    bool can_change_device() const;
    bool can_change_file() const;
    bool can_show_properties() const;
    bool can_add_child_device() const;
    // The selected flash child may be changed or removed; it is a soft CPU's
    // flash with properties.
    bool can_change_flash_device() const;
    bool can_show_flash_properties() const;
    // The selected serial flash (a child row of an element behind a serial
    // flash loader or with a .jic) may get a programming flow: the flash its
    // data names is in the flash database and no legacy one. Its parent
    // device's family (GENERIC otherwise) and that name (empty otherwise)
    // are what the flow dialog is given.
    bool can_change_flash_prog_flow() const;
    DEV_FAMILY_ENUM get_flash_parent_family() const;
    std::string get_flash_device_name() const;

    // Chain rows (pgmwq_device_tree_edit.cpp).
    // A row for an element made for a device, before the selection or last;
    // false (the element dropped) when the device is not legal in the mode.
    bool add_item(const PGM_DEVICE* device, unsigned mask, const std::string* name, PGM_CHAIN_ELEMENT* element);
    // Appends the elements as rows, as they are, and hands the chain to the
    // manager; an element that gets no row is deleted (and nulled).
    void add_device_chain(std::vector<PGM_CHAIN_ELEMENT*>& elements);
    // A new top-level row from a programming file, before the selection or
    // last; false after the refusal's message. A flash-memory POF is
    // refused at the top level.
    bool add_item(const QString& file, unsigned mask, PGM_CHAIN_ELEMENT* replaced);
    // "Add File": the first file the file dialog gives, as a new row.
    void add_file();
    // "Change File": the file dialog for the selected row (of its kind),
    // then change_file_confirm; true when the row changed.
    bool change_file();
    // "Properties": the file properties of the selected row's element.
    void get_selected_item_properties();
    // Replaces the file of a device row (the selected one for an invalid
    // index); false, the row as it was, on a refusal.
    bool change_file_confirm(const QString& file, const QModelIndex& index);
    // An element from a programming file in the window's mode, taking the
    // place of replaced (deleted once the new one stands); null after the
    // refusal's message or a No, the replaced element untouched.
    PGM_CHAIN_ELEMENT* create_chain_element(const std::string& path, unsigned mask, PGM_CHAIN_ELEMENT* replaced,
                                            bool accept_bitstream);
    // The reload pass: the current option values reach every element, and
    // every programming file whose modification time changed on disk is
    // read again with the element's operation mask. True when a file was
    // re-read (pgmwq_device_tree_reload.cpp).
    bool check_for_update();
    // The helper-image pass, when the enhanced serial-flash-loader setting
    // changed since the last look: the loader images of the rows that use
    // one follow it.
    void check_sfl_helper_file_update();
    void update_sfl_helper_file();
    // Makes a JIC row's element again from its file.
    void restore_sfl_helper_file(const QModelIndex& row, QString path);
    // Deletes the selected device rows and their elements.
    void delete_selected_items();
    // Moves the selected device rows by one; they stay selected with their
    // child rows.
    void shift_up_selected_items();
    void shift_down_selected_items();
    // "Change Device": the device dialog for the selected row; the element
    // is reset for the chosen device (ticks, IPS and PR files cleared).
    void change_device();
    // Applies the device dialog's edits of user-defined devices to every
    // row: a removed device's row goes, an edited one takes the new record.
    bool update_user_devices(const std::deque<const PGM_DEVICE*>& edited,
                             const std::deque<const PGM_DEVICE*>& replacements);
    // Merges the chain a run ends with: rows of removed elements go, an
    // element the run added gets its row before the next one it kept (or
    // last).
    void refresh_device_chain(std::vector<PGM_CHAIN_ELEMENT*> chain);
    void insert_item(PGM_CHAIN_ELEMENT* new_element, PGM_CHAIN_ELEMENT* selected_element);
    // Rebuilds the rows in chain-position order (after a scan).
    void sort_by_element_position();
    // The engine's remove-element callback: the row keeps no element.
    void clear_element_in_item(PGM_CHAIN_ELEMENT* element);
    void delete_empty_items();
    // The rows become the chain (the old rows' elements deleted), and the
    // manager gets it.
    void set_device_chain(std::vector<PGM_CHAIN_ELEMENT*>& chain);
    // The Read Checksum, IPS File and EKP File columns follow the chain.
    void refresh_column_flags();
    // Removes every row; with true the elements are deleted too.
    void delete_all_items(bool delete_elements);
    void delete_children(const QModelIndex& parent);
    // Flash children behind a parallel flash loader (pgmwq_device_tree_flash.cpp).
    // The flashes of an element: names, files and the masks of each flash
    // with its pages.
    struct FLASH_BACKUP
    {
        std::vector<std::string> names;
        std::vector<std::string> files;
        std::vector<std::vector<uint32_t>> masks;
        void erase(unsigned flash);
    };
    // The element's flashes; from the selection, the number of the selected
    // flash (-1 otherwise).
    int backup_cfi_devices(const PGM_CHAIN_ELEMENT* element, const QModelIndex& selected, bool from_selection,
                           FLASH_BACKUP& backup) const;
    // Rebuilds the row's element without flash children.
    void delete_flash_device(const QModelIndex& index);
    // "Delete Flash Device": the selected flash goes, the others keep their
    // files and ticks.
    void delete_flash_device_with_backup();
    // "Attach Flash Device..." (false) and "Change Flash Device..." (true):
    // the device dialog offers CFI flashes (and, where the loader may take
    // one, serial configuration devices); a new CFI flash comes last, the
    // other flashes keep their files and ticks.
    void change_flash_device(bool change);
    // An element for a device record; a given element is reset in place.
    PGM_CHAIN_ELEMENT* create_chain_element(const PGM_DEVICE* device, unsigned mask, PGM_CHAIN_ELEMENT* element,
                                            const std::string& helper_image);
    // Attached files (pgmwq_device_tree_attached.cpp): what the top selected
    // row may take, and the commands that add (false) or replace (true) a
    // file through its dialog, or remove it. A file that does not fit is
    // refused with its message; the element keeps what it had.
    bool can_add_ips_file() const;
    bool can_change_ips_file() const;
    bool can_remove_ips_file() const;
    bool can_add_ekp_file() const;
    bool can_change_ekp_file() const;
    bool can_remove_ekp_file() const;
    bool can_support_zky_file() const;
    bool can_add_zky_file() const;
    bool can_change_zky_file() const;
    bool can_remove_zky_file() const;
    bool can_support_prpof_file() const;
    bool can_add_prpof_file() const;
    bool can_change_prpof_file() const;
    bool can_remove_prpof_file() const;
    bool can_open_isp_clamp_state_editor() const;
    void change_ips_file(bool change);
    void change_ekp_file(bool change);
    void change_zky_file(bool change);
    void change_prpof_file(bool change);
    void delete_ips_file();
    void delete_ekp_file();
    void delete_zky_file();
    void delete_prpof_file();
    // The pin state editor module's clamp editor on the selected device;
    // skipped without a word when the module or its export is missing.
    void isp_clamp_state_editor();
    // Examined data (pgmwq_device_tree_examine.cpp). An untitled name with
    // the unsaved mark, one number per name for the whole process (soft-CPU
    // flash data is "tmp/untitled" without one).
    static void get_untitled_file_name(FIO_PATH& path, FIO_EXTENSION_TYPE type);
    // After a run: the examined data of the element and its flashes named,
    // the Examine boxes cleared, the flash rows made again.
    void update_examine_file_name(PGM_CHAIN_ELEMENT* element);
    static void uncheck_examine(PGM_CHAIN_ELEMENT* element);
    void update_examined_element(PGM_CHAIN_ELEMENT* element);
    // "Save File": the selected row's examined data (or a device's file with
    // its IPS or EKP file) written where the user chooses, as a POF, JIC,
    // soft-CPU flash or fuse file; the row then shows the written file.
    bool can_save_file() const;
    void save_file();
    bool is_save_done() const { return m_save_done; }
    // Soft-CPU flash data on a flash row: the element's flash is programmed
    // through the soft CPU; true when its "Flash Programming Properties"
    // were accepted (the file is not read).
    bool set_ufp_properties(PGM_CHAIN_ELEMENT* element, const FIO_PATH& file);
    bool lookup_device(PGM_CHAIN_ELEMENT* element) const;

    // A path for display, relative to the project's folder.
    QString get_relative_to_prj_dir(const QString& path) const;
    bool show_usercode() const { return m_show_usercode; }
    // The programmer options the tree keeps a copy of.
    void set_show_usercode(bool on) { m_show_usercode = on; }
    void set_auto_check(bool on) { m_auto_check = on; }
    void set_volatile_key(bool on) { m_volatile_key = on; }
    void set_key_storage(const std::string& text) { m_key_storage = text; }

    PGMWQ_DEVICE_TREE_MODEL* get_model() const { return m_model; }
    PGMWQ_MANAGER* get_manager() const { return m_manager; }
    bool is_examine_flag() const { return m_examine; }
    void set_examine_flag(bool on) { m_examine = on; }
    void set_busy(bool busy) { m_busy = busy; }
    bool is_busy() const { return m_busy; }
    // While the window writes a programming file: one byte per top-level
    // row, 1 where the element at that chain position got a helper image
    // for this run only; null at all other times.
    std::unique_ptr<unsigned char[]> m_create_temp_default_image_bitfied;

signals:
    void emit_update_frame_wnd();
    void emit_update_device_chain_selection(QList<QModelIndex> selected_indexes);
    void emit_update_device_chain_mask();
    void emit_device_tree_double_click_event(bool add_new, bool file_column);
    void emit_device_tree_emit_modified();

public slots:
    void update(const QModelIndex& index) override;
    void update();
    void on_update_device_tree_mask(const QModelIndex& index);
    void on_click_checkbox(bool checked);
    void on_request_device_tree_selection();
    // The chain view's (or, with tcl, the automation's) selection: whole
    // rows, sent back to the chain view only for the automation.
    void on_update_device_tree_selection(QList<QModelIndex> selected_indexes, bool tcl);
    void on_update_device_tree_selection(QList<QModelIndex> selected_indexes);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct ROW_MASKS;
    void read_options();
    void set_header();
    int readable_width(int column, int width) const;
    PGM_PROGRAMMING_MODE mode() const;
    bool programming() const;
    // Boxes of update_checkbox_columns.
    ROW_MASKS row_masks(const QModelIndex& index, PGM_CHAIN_ELEMENT* element) const;
    unsigned enabled_set(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, const ROW_MASKS& row) const;
    unsigned regular_enabled_set(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, const ROW_MASKS& row) const;
    unsigned isp_rule(PGM_CHAIN_ELEMENT* element, unsigned enabled) const;
    void store_row_mask(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, uint32_t mask);
    uint32_t toggle_row_bit(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, unsigned bit);
    void apply_click_rules(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, int column, uint32_t mask);
    void apply_examine_rule(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, bool set);
    void apply_security_rule(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, bool set);
    void click_checkbox_at(const QModelIndex& cell);
    bool add_element_row(PGM_CHAIN_ELEMENT* element);
    void restore_flashes(const QModelIndex& row, PGM_CHAIN_ELEMENT* element, const FLASH_BACKUP& backup,
                         const PGMIO_BITFIELD* data);
    void hand_chain_to_manager();
    // The flash dialog of change_flash_device: the element it was run for
    // (null on Cancel or a device that is no flash), the child's name and
    // whether it is a serial configuration device.
    PGM_CHAIN_ELEMENT* run_flash_dialog(bool change, PGM_CHAIN_ELEMENT* element, std::string& name,
                                        bool& serial_device);
    void finish_flash_change(const QModelIndex& row, PGM_CHAIN_ELEMENT* element);
    // A new file on a flash child row: a .jic on a serial flash, a
    // flash-memory .pof on a CFI flash; any other kind is refused with its
    // extension.
    bool change_child_file_confirm(const std::string& file, const QModelIndex& row, bool given_row);
    bool is_row_of_model(const QModelIndex& index) const;
    // What the attached-file commands share: the element of a single
    // selected device row outside a run, the selected row's parent element,
    // whether the parent's one child row is the attached kind.
    PGM_CHAIN_ELEMENT* single_device_row_element() const;
    // The element of the single selected child row when it stands behind a
    // serial flash loader or holds a .jic; null otherwise.
    const PGM_CHAIN_ELEMENT* selected_serial_flash_element() const;
    PGM_CHAIN_ELEMENT* selected_parent_element() const;
    bool has_single_attached_child(bool (*attached)(const PGM_CHAIN_ELEMENT*)) const;
    QModelIndex attached_file_row() const;
    // The first file of a dialog of the kind (a FILE_DIALOG_TYPE); false on
    // Cancel.
    bool choose_attached_file(int kind, bool pmsf_files, std::string& path);
    void attached_files_changed();
    // The key or PR file's child row: the one there, or a new one.
    QModelIndex attached_child_row(const QModelIndex& parent, bool has_one);
    bool install_fuse_helper_image(PGM_CHAIN_ELEMENT* element, const QModelIndex& parent);
    void undo_key_file(PGM_CHAIN_ELEMENT* element, const QModelIndex& parent);
    PGM_CHAIN_ELEMENT* attached_child_parent(QModelIndex& parent) const;
    void rebuild_children(const QModelIndex& parent, PGM_CHAIN_ELEMENT* element);
    // The saves of save_file(); each sets the save-done mark only when the
    // file was written.
    void save_file(const QString& filter, const QModelIndex& row, bool device_row, PGM_CHAIN_ELEMENT* element);
    bool save_cfi_pof_file(const QString& filter, const QModelIndex& row, PGM_CHAIN_ELEMENT* element);
    void save_flash_file(const QString& filter, const QModelIndex& row, PGM_CHAIN_ELEMENT* element);
    void save_fuse_file(const QString& filter, const QModelIndex& row, PGM_CHAIN_ELEMENT* element);
    // The save dialog with the proposed file (unsaved mark dropped); false
    // on Cancel.
    bool run_save_dialog(VFCQ_FILE_DLG& dialog, const QString& filter, const std::string& proposed,
                         FIO_PATH& chosen);
    void saved(const QModelIndex& index);
    // A flash FPGA's written POF the engine cannot read back: the row starts
    // over with the device alone (false).
    bool written_file_fits(const QModelIndex& row, PGM_CHAIN_ELEMENT* element, const FIO_PATH& path);
    // The one selected row (invalid unless exactly one is) and its element.
    QModelIndex single_selected_row() const;
    QModelIndex cell_of_checkbox(const QObject* box) const;
    void set_role(const QModelIndex& cell, int role, bool value);
    void shift_selected_items(int offset);
    void select_rows_with_children(const QList<int>& rows, int offset);
    // What a replacement takes over; false on a No or an unreadable PR file.
    bool carry_over(const PGM_CHAIN_ELEMENT* replaced, PGM_CHAIN_ELEMENT* made);

    bool m_auto_check = true;
    bool m_volatile_key = true;
    std::string m_key_storage;
    bool m_show_usercode = true;
    bool m_examine = false;
    bool m_show_read_column = false;
    bool m_show_ips_column = false;
    bool m_show_ekp_column = false;
    bool m_enhanced_sfl = false;
    bool m_row_rebuild = false;
    bool m_busy = false;
    bool m_save_done = false;
    PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE* m_delegate = nullptr;
    PGMWQ_MANAGER* m_manager;
    PGMWQ_DEVICE_TREE_MODEL* m_model;
    QMenu* m_context_menu;
};
