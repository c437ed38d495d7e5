// CPFQ_FRAME_WND, the programming-file converter window: a frame of the
// application framework for VFC_CLSID_PGMW_COF_DOC. The user picks the type
// of programming file, the configuration device and the mode, names the
// output file and fills the tree of input files.
//
// The class's operations are spread over units by topic: construction,
// widgets, menus and help (cpfq_frame_wnd.cpp), programming file types
// (cpfq_frame_wnd_file_types.cpp), the device and mode selection
// (cpfq_frame_wnd_device.cpp, cpfq_frame_wnd_modes.cpp) and the input-file
// tree (cpfq_frame_wnd_tree.cpp). Operations of the window that later work
// fills (editing commands, loaders, checks, generation, properties) are
// hooks with safe results (cpfq_frame_wnd_hooks.cpp).
//
// Every slot that Qt calls runs through the framework's guard: an internal
// error ends the operation, shows its box and leaves the window open.
// The window keeps its configuration device as text: every lookup goes from
// the selected name back to the device list (first match).
#pragma once

#include "appframe.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_button_rules.h"
#include "cpfq_choice_types.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "cpfq_standard_item.h"
#include "cpfq_tree_item.h"
#include "filepaths.h"
#include "pgm_device.h"
#include "pgmio_ccf.h"
#include "pgmio_cpf_advanced_options.h"
#include "dset_cdo_info.h"
#include "dset_qnby_dev_options_info.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MSG_O;
class VFCQ_FILE_DLG;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class CPFQ_FRAME_WND : public ZUI_FRAME_WND, public CPFQ_TREE_TYPES, public CPFQ_CHOICE_TYPES
{
    Q_OBJECT
public:
    using TREE_ITEM = CPFQ_TREE_ITEM;

    enum DEVICE_LIST_TYPE
    {
        ALL_DEVICES_DLT = 0,
        ASC_DEVICES_DLT = 1,
        FLASH_DEVICES_DLT = 2,
        ALL_DEVICES_AND_NONE_DLT = 3,
        SFL_DEVICE_DLT = 5,
    };
    enum MODE_LIST_TYPE
    {
        SINGLE_MLT = 0,
        CFI_MLT = 1,
        ASC_MLT = 2,
        INT_CONF_MLT = 3,
        ALL_MLT = 4,
    };
    struct DEVICE_LIST_ENTRY
    {
        std::string name;
        DEV_DEVICE_ENUM device = DEV_DEVICE_INVALID;
        DEV_FAMILY_ENUM family = DEV_FAMILY_INVALID;
        bool is_nand = false;
        uint32_t size = 0;
    };
    struct MODE_LOOKUP
    {
        PGMIO_CONFIG_SCHEME pgmio_mode = PGMIO_ILLEGAL_SCHEME;
        int data_width = 1;
        int n_bits = 1;
        QString name = QStringLiteral("Illegal Configuration Scheme");
    };
    struct MODE_LIST
    {
        int n_modes;
        const MODE_TYPE* modes;
    };
    // What the setup of a programming file type puts into the output section.
    struct FILE_TYPE_SETUP
    {
        enum POSITION
        {
            NONE_POSITION,    // the "NONE" entry
            TALLOW_POSITION,  // the default enhanced configuration device
            ZERO_POSITION,
        };
        bool options;
        DEVICE_LIST_TYPE view;
        POSITION position;
        bool device_box;
        MODE_LIST_TYPE mode_list;
        MODE_TYPE mode;
        bool mode_box;
        bool ru_lu;  // the difference box stays enabled with its entry
        bool memory_map;
        bool auto_rpd;
    };
    static constexpr int DEVICE_LIST_SIZE = 150;
    // Database devices the list takes; the three NAND entries and "NONE"
    // follow them.
    static constexpr int MAX_DATABASE_DEVICES = DEVICE_LIST_SIZE - 4;
    static constexpr int CPFQ_COF_MAX_LEVEL = 3;
    static const MODE_LIST m_mode_list_for_type[4];

    CPFQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~CPFQ_FRAME_WND() override;

    // Framework overrides.
    QString get_filters() const override;
    bool open_file(const QString& path) override;
    using ZUI_FRAME_WND::open_file;
    bool ntfq_msg_post_notify_project_open(unsigned long data, bool sent) override;
    bool ntfq_msg_post_notify_project_close(unsigned long data, bool sent) override;
    bool ntfq_msg_notify_flow_start(unsigned long data, bool sent) override;
    bool ntfq_msg_post_notify_flow_start(unsigned long data, bool sent) override;
    bool ntfq_msg_post_notify_flow_finish(unsigned long data, bool sent) override;
    QMap<QString, QStringList> get_toolbar_categories() const override;

    // ------------------------------------------------ programming file types
    void prog_file_type_hexout();
    void prog_file_type_pof();
    void prog_file_type_rbf();
    void prog_file_type_ttf();
    void prog_file_type_rupof();
    void prog_file_type_rpd();
    void prog_file_type_sfl();
    void prog_file_type_pmsf();
    void prog_file_type_pr_rbf();
    void prog_file_type_merge_msf();
    void prog_file_type_merge_pmsf();
    void prog_file_type_hexpof();
    FIO_EXTENSION_TYPE get_filename_ext() const;
    void set_filename_ext();

    // ------------------------------------------------ devices and modes
    void init_device_list();
    void switch_device_list(DEVICE_LIST_TYPE type, int index);
    DEV_FAMILY_ENUM get_device_family_enum(const QString& name, bool* is_nand = nullptr, unsigned* size = nullptr) const;
    unsigned get_nand_flash_info(const QString& name, bool& is_nand) const;
    DEV_DEVICE_ENUM get_device_enum(const QString& name) const;
    DEV_FAMILY_ENUM get_selected_device_family_enum();
    unsigned get_selected_nand_flash_info(bool& is_nand);
    DEV_DEVICE_ENUM get_selected_device_enum();
    void init_mode_list();
    MODE_TYPE selection_to_mode(int selection) const;
    int mode_to_selection(MODE_TYPE mode) const;
    bool mode_uses_option_register() const;
    void switch_mode_list(MODE_LIST_TYPE type, MODE_TYPE mode, bool force);
    MODE_TYPE pgmio_mode_to_mode(PGMIO_CONFIG_SCHEME scheme) const;
    // The mode of a scheme; MODE_COUNT for a scheme the window has no mode for.
    static MODE_TYPE mode_of_scheme(PGMIO_CONFIG_SCHEME scheme);
    static void set_cvp_mode(int& mask, int bit, bool on);
    // The CvP mask of a file for which every condition holds.
    static constexpr int CVP_ALL_CONDITIONS = 63;
    void init_supported_asc_device_families();
    void add_mode_bits();

    // ------------------------------------------------ input-file tree
    void create_file_tree();
    void reset_file_tree();
    TREE_ITEM* get_file_tree_item(QModelIndex index) const;
    TREE_ITEM* get_tree_item_from_index(const QModelIndex& index) const;
    TREE_ITEM* get_tree_item_from_standard_item(QStandardItem* item) const;
    QModelIndex check_index(QModelIndex index) const;
    QModelIndex get_tree_index(int position) const;
    int get_tree_abs_position(const QModelIndex& index) const;
    void set_data(CPFQ_STANDARD_ITEM* name_cell, CPFQ_STANDARD_ITEM* properties_cell, CPFQ_STANDARD_ITEM* address_cell,
                  TREE_ITEM* item, const std::string& name, const std::string& properties);
    void set_item(int row, int column, const QString& text);
    void add_parent_row(int row, TREE_ITEM* item, const std::string& name, const std::string& properties);
    void add_child_row(QModelIndex parent, TREE_ITEM* item, const std::string& name, const std::string& properties);
    // False when it added nothing; it has then released the record, which
    // the caller must not touch again.
    bool add_file_row(int row, QModelIndex parent, TREE_ITEM* item, const std::string& name,
                      const std::string& properties);
    int add_branch(int row, int level, TREE_ITEM* item, const std::string& text, bool show_address);
    int add_branch(int row, int level, TREE_TYPE type, const std::string& text, bool show_address);
    int add_input_file_tree_item(int row, int level, TREE_TYPE type, bool with_page_text, unsigned int start_address);
    int add_file_tree_item(TREE_TYPE type, int row, int level, int lane, unsigned int page_bits, bool with_page_text,
                           const QString& name);
    int add_option_reg(int row, bool with_reserved_block);
    int add_nrb_reg(int row);
    void update_properties_text(TREE_ITEM* item, int row);
    void update_address_text(TREE_ITEM* item, int row);
    void shift_up(int row, int how);
    void sort_based_on_start_address();
    void update_option_reg_addr(unsigned int address, bool sort);
    void update_nrb_reg_addr(unsigned int address, bool sort);
    static bool is_auto_addressed(const TREE_ITEM* item);
    // Calls the visitor with each row under a "SOF Data" page, in order, and
    // with the cell that holds it (the page, or the lane of a lane's row).
    void visit_page_files(const std::function<void(QStandardItem* cell, QStandardItem* holder)>& visitor) const;


    // ------------------------------------------------ loaders and item updates
    void add_file_to_sof_data(int row, const FIO_PATH& path, TREE_ITEM* item);
    void add_file_to_cascade_data(int row, const FIO_PATH& path, TREE_ITEM* item);
    void add_file_to_msf_data(int row, const FIO_PATH& path, TREE_ITEM* item);
    void add_file_to_pmsf_data(int row, const FIO_PATH& path, TREE_ITEM* item);
    void add_sof_file_to_tree(int row, PGM_CHAIN_ELEMENT* element);
    void add_msf_file_to_tree(int row, PGM_CHAIN_ELEMENT* element);
    void add_pmsf_file_to_tree(int row, PGM_CHAIN_ELEMENT* element);
    // The file row of an identified element under the selected data row;
    // the row's first file must be of the same kind. Null when the tree
    // refused the row.
    TREE_ITEM* add_identified_file_row(int row, const PGM_CHAIN_ELEMENT* element, TREE_TYPE kind);
    bool page_has_files() const;
    void update_item(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool pr, bool cvp, bool fif, bool fill);
    void update_item_compression(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item);
    void update_item_pr(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool check_image);
    void update_item_cvp(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool check_image, QStandardItem* holder);
    void update_item_fif(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool apply);
    void update_item_prog_mode(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item);
    void update_item_int_conf_option(const PGM_CHAIN_ELEMENT* element);
    void file_tree_update_item_cvp_property();
    // CvP files off: the choice cleared, the box unchecked and disabled,
    // Generate enabled, "Add He&x Data" as the setup allows.
    void clear_cvp_choice();
    void rupof_update_pages(unsigned char pages, bool remote, unsigned int start);
    void rupof_file_removed();
    bool pof_file_loaded() const;
    // The element of a file identified for the scheme: null (nothing shown)
    // when the lookup fails or the file lacks data, a device or loads with an
    // error.
    std::unique_ptr<PGM_CHAIN_ELEMENT> identify_file(const FIO_PATH& path, PGMIO_CONFIG_SCHEME scheme) const;
    // The element of a mask settings (.msf) or partial-masked (.pmsf) file:
    // its device, from the name the file records; null when the file is
    // refused or names a device the index lacks.
    std::unique_ptr<PGM_CHAIN_ELEMENT> identify_mask_file(const FIO_PATH& path, bool pmsf) const;
    bool precheck_file(const FIO_PATH& path);
    PGMIO_CONFIG_SCHEME current_scheme() const;
    MODE_TYPE current_mode() const;

    // ------------------------------------------------ input-file checks
    bool check_valid_sof(int prog_file_type);
    bool pof_load_sof(PGM_CHAIN_ELEMENT* element);
    bool rpd_load_pof(const PGM_DEVICE* device);
    bool rupof_load_pof(const PGMIO_BITFIELD* bits, const PGM_DEVICE* device, const FIO_PATH& path, bool remote);
    bool check_against_scheme(PGM_CHAIN_ELEMENT* element, PGMIO_CONFIG_SCHEME scheme);
    bool check_boot_kind(const PGM_DEVICE* device);
    static QString scheme_name(PGMIO_CONFIG_SCHEME scheme);
    // The serial clock of an encrypted CvP PCIe design: "&Generate" enabled
    // or disabled, with the message that says why.
    void check_external_spi_clk(PGM_CHAIN_ELEMENT& element, TREE_ITEM* item);
    // The top-level hexadecimal data row holds its file; false, with the
    // message and the focus on the tree, when it does not.
    bool precheck_hex_data(int row);

    // ------------------------------------------------ editing commands
    bool get_hex_start_address(TREE_ITEM* item);
    bool get_top_boot_start_address(TREE_ITEM* item);
    void add_hex_file_to_row(int row, const QModelIndex& parent_index, TREE_ITEM* parent, const FIO_PATH& path);

    // ------------------------------------------------ tree checks and button rules
    void file_tree_changes();
    void double_check_boot_page_name();
    void double_check_ufm_page_name();
    bool add_sof_data_button_is_enable();
    void enable_data_buttons(bool sof_page, bool hex_data);
    void disable_action_buttons();
    // The selected row's facts for the button rules, and the buttons shown.
    CPFQ_ROW_FACTS selected_row_facts(const QModelIndex& index, const TREE_ITEM* item);
    void show_buttons(const CPFQ_BUTTONS& buttons);

    // ------------------------------------------------ settings of a conversion setup
    void update_options(const PGMIO_FILE_OPTIONS& options);
    // A SOF Data page's count, placement, page flags and name into the setup.
    void set_cof_options_page_flags(PGMIO_CCF* cof_options, const TREE_ITEM* tree_item, int sof_data_page_number) const;
    void process_pr_bitstream_options(TREE_ITEM* item, PGMIO_CCF* data, int file_index, int page, int bit) const;

    // ------------------------------------------------ pre-generation check and generation
    // The window's state into the fresh setup, checked; false, with the
    // messages shown, when no conversion may run.
    bool precheck(PGMIO_CCF* data);
    // What the walk of the input-file tree leaves for the check.
    struct TREE_WALK
    {
        bool row_ok = true;
        int page = -1;
        int lane = 0;
        int sof = 0;
        int n_hex_pages = 0;
        TREE_TYPE hex_page_type = NO_TT;
        int n_hex_files = 0;
        bool has_pmsf = false;
        bool found_nrb = false;
        PGM_CHAIN_ELEMENT* first_element = nullptr;
        bool error_shown = false;
        PGMIO_CCF_PLACE place() const { return {unsigned(sof), unsigned(lane), unsigned(page)}; }
    };
    // Walks the top-level rows from first_row on; false after the first
    // row whose items failed.
    bool walk_file_tree(PGMIO_CCF* data, int first_row, TREE_WALK& walk);
    // The keys a loaded setup names for the file at (file index, page, bit)
    // into its element (cpfq_key_file.h); true when every needed key loaded.
    bool cof_setup_ekp_keys(PGMIO_CCF* cof_options, PGM_CHAIN_ELEMENT* element, int file_index, int page, int bit);
    bool cof_set_key_value(const std::string& line, PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT* element);

    // ------------------------------------------------ opening a conversion setup
    // Reads the file, refuses what the window cannot show, then shows it;
    // false (the window as it was) when refused or unreadable.
    bool open_ccf(FIO_PATH path);
    void cof_setup_controls(PGMIO_CCF* cof);
    void cof_prog_file_type(PGMIO_CCF* cof);
    // The input-file tree from the setup (cpfq_frame_wnd_setup_tree.cpp).
    void cof_file_tree(PGMIO_CCF* cof);
    int cof_rank_file_tree(PGMIO_CCF* cof);
    int cof_add_sof(PGMIO_CCF* cof, int row, int page);
    int cof_add_ap_sof(PGMIO_CCF* cof, int row, int page);
    int cof_add_sof_files(PGMIO_CCF* cof, int row, int level, int bit, int page);

    // ------------------------------------------------ output file and options
    QString ui_working_directory() const;
    void reset_pr_pft_env();

public slots:
    void set_window_modified();
    void update();

    void on_click_config_open();
    void on_click_config_save();
    void on_click_options();
    void on_click_advanced();
    void on_click_browse();
    void on_click_device();
    void on_click_add_sof_data();
    void on_click_add_hex_data();
    void on_click_add_file();
    void on_click_remove();
    void on_click_up();
    void on_click_down();
    void on_click_properties();
    void on_click_generate();
    void on_click_close();
    void on_click_help();
    void on_selchange_file_type();
    void on_selchange_device();
    void on_selchange_data_width();
    void on_selchange_file_tree();
    void on_kill_focus_filename();
    void on_click_cvp();
    void on_text_change_filename_edit();
    void on_state_change_cvp();
    void on_bse_set_properties_confirm(bool confirm);
    // How partial reconfiguration applies to a file row (8: not at all).
    PR_PROPERTIES setup_pr_file_properties(const TREE_ITEM* item) const;
    void on_state_change_auto_rpd();
    void on_state_change_fif();

public:
    // Widgets (created by create_view).
    QComboBox* m_pft_combo = nullptr;
    QComboBox* m_device_combo = nullptr;
    QComboBox* m_mode_combo = nullptr;
    QComboBox* m_ru_lu_combo = nullptr;
    QLineEdit* m_filename_edit = nullptr;
    QToolButton* m_browse_button = nullptr;
    QToolButton* m_device_button = nullptr;
    QPushButton* m_options_button = nullptr;
    QPushButton* m_advanced_button = nullptr;
    QCheckBox* m_memory_map_check = nullptr;
    QCheckBox* m_cvp_check = nullptr;
    QCheckBox* m_auto_rpd_check = nullptr;
    QCheckBox* m_fif_check = nullptr;
    QGroupBox* m_setup_group = nullptr;
    QGroupBox* m_output_group = nullptr;
    QGroupBox* m_input_group = nullptr;
    QPushButton* m_config_open_button = nullptr;
    QPushButton* m_config_save_button = nullptr;
    VFCQ_TREE_VIEW* m_file_tree = nullptr;
    VFCQ_TREE_MODEL* m_file_tree_model = nullptr;
    QPushButton* m_add_hex_data_button = nullptr;
    QPushButton* m_add_sof_data_button = nullptr;
    QPushButton* m_add_file_button = nullptr;
    QPushButton* m_remove_button = nullptr;
    QPushButton* m_up_button = nullptr;
    QPushButton* m_down_button = nullptr;
    QPushButton* m_properties_button = nullptr;
    QPushButton* m_generate_button = nullptr;
    QPushButton* m_close_button = nullptr;
    QPushButton* m_help_button = nullptr;

    // Files and options of the conversion.
    FIO_PATH m_setup_file;
    FIO_PATH m_output_file;
    // The last Browse ended with a name chosen (a script tells a refused
    // choice from a taken one by it).
    bool m_browse_taken = false;
    // The last Save or Open of a conversion setup wrote or read one.
    bool m_setup_taken = false;
    PGMIO_FILE_OPTIONS m_file_options;
    PGMIO_CPF_ADVANCED_OPTIONS m_cpf_advanced_options;
    DSET_CDO_INFO m_cdo_info;
    int m_aes_support_level = 2;
    // The row of the current properties run and its device's family.
    TREE_ITEM* m_properties_item = nullptr;
    DEV_FAMILY_ENUM m_properties_family = DEV_FAMILY_ENUM(0);
    // The security dialog of the current properties run; under automation
    // (m_bse_dlg_automation 1, Tcl) the window owns it while it stays open.
    CPFQ_BSE_DLG* m_bse_dlg = nullptr;
    int m_bse_dlg_automation = 0;
    bool m_ccf_capability = false;

    // Programming file type.
    int m_pft_index = -1;
    bool m_pft_changing = false;
    bool m_loading_cof = false;
    bool m_is_pmsf_pft = false;
    bool m_is_prrbf_pft = false;
    bool m_is_merge_msf_pft = false;
    bool m_is_merge_pmsf_pft = false;
    bool m_memory_map_value = true;
    bool m_cvp_value = false;

    // Device list and modes.
    std::array<DEVICE_LIST_ENTRY, DEVICE_LIST_SIZE> m_device_list;
    int m_n_devices = 0;
    int m_none_device_index = 0;
    int m_default_tallow_device_index = 0;
    int m_default_asc_device_index = 0;
    int m_default_asc_x4_device_index = 0;
    int m_default_flash_device_index = 0;
    QString m_selected_device_name;
    std::array<MODE_LOOKUP, MODE_COUNT> m_mode_lookup;
    MODE_LIST_TYPE m_mode_list_type = ALL_MLT;
    int m_mode_value = 0;
    int m_mode_bits = 1;
    bool m_is_nand = false;
    int m_nand_size = -1;
    bool m_cof_nand_pending = false;
    std::string m_sfl_device_name = "KELSQL1024";
    DEV_FAMILY_ENUM m_sfl_device_family = DEV_FAMILY_SARNET;
    std::map<DEV_FAMILY_ENUM, std::vector<PGMIO_CONFIG_SCHEME>> m_supported_asc_families;

    // Input-file tree.
    std::array<QString, TREE_TYPE_COUNT> m_tree_page_names;
    int m_n_sof_pages = 0;
    int m_n_hex_data = 0;
    bool m_two_page_image = false;
    bool m_fixed_page_image = false;
    unsigned int m_option_reg_address = 0;
    // Where the option block of a family with a fixed one sits.
    static constexpr unsigned FIXED_OPTION_BLOCK_ADDRESS = 0x10000;
    unsigned int m_nrb_start_address = 0xFFFFFFFF;

    // Loaders.
    int m_ru_default_page = -1;
    std::string m_pmsf_sof_file, m_pmsf_sof_device, m_pmsf_msf_file, m_pmsf_msf_device;
    bool m_ru_sof_added = false;
    bool m_lu_sof_added = false;

    // Tree checks.
    QStringList m_boot_pages;
    bool m_require_cmf = false;
    bool m_dual_image = false;
    std::string m_int_conf_device_name;
    DEV_DEVICE_ENUM m_int_conf_device_enum = DEV_DEVICE_INVALID;
    QString m_boot_page_name;
    // The boot information that the check fills (and every setup refers
    // to), the boot mode and load-memory file it chose last.
    PGMIO_CCF_BOOT_INFO m_boot_info;
    int m_boot_mode = 0;
    QString m_load_memory_file_name;
    bool m_hex_data_allowed = false;
    DSET_QNBY_DEV_OPTIONS_INFO m_int_conf_options;

    // Output options.
    int m_hex_count_down = 0;
    bool m_enhanced_bitstream_compression = false;
    bool m_rpd_little_endian = true;
    bool m_auto_inc_user_code = false;
    bool m_use_checksum_as_user_code = false;
    bool m_low_voltage = false;
    bool m_disable_pull_ups = false;
    bool m_compression = false;
    QString m_user_code;
    QString m_freq_divider;
    QString m_int_clock_frequency;
    QString m_clock_source;

private:
    // The properties of a row, by its kind.
    void hex_data_properties(TREE_ITEM* item, int row);
    void sof_data_page_properties(TREE_ITEM* item, int row);
    void sof_file_properties(TREE_ITEM* item, PR_PROPERTIES pr);
    void security_properties(TREE_ITEM* item, PR_PROPERTIES pr);
    void fill_security_dialog(CPFQ_BSE_DLG& dialog, const TREE_ITEM* item) const;
    void take_security_results(CPFQ_BSE_DLG& dialog, TREE_ITEM* item);
    // The automation security dialog never outlives its row: removing or
    // rebuilding rows, or a type, device or mode change, cancels it first.
    void cancel_bse_automation();
    void nand_reserved_block_properties();
    void create_view();
    void create_menus();
    void create_actions();
    void common_init();
    // Connects the signal of the sender to a slot of the window, through the guard.
    template <class SENDER, class SIGNAL>
    void connect_guarded(SENDER* sender, SIGNAL signal, void (CPFQ_FRAME_WND::*slot)());
    void set_default_file_names();
    // Sets the start address of the first top-level row labelled as the kind.
    void update_fixed_row_addr(TREE_TYPE type, unsigned int address, bool sort);
    void rebuild_tree_for_device(DEV_FAMILY_ENUM family);
    // The dummy-clock bytes of the selected serial configuration device, or
    // none (bit 7 of both cleared).
    void set_asc_dummy_clock_defaults();
    void clear_asc_dummy_clocks();
    void set_memory_map_enabled(bool enable);
    void set_fif_enabled(bool enable);
    void set_ru_lu_enabled(bool enable);
    void set_output_extension();
    void apply_file_type_setup(const FILE_TYPE_SETUP& setup);
    void setup_partial_type(std::initializer_list<TREE_TYPE> seeds);
    void seed_tree(TREE_TYPE type, const QString& label, unsigned page_bits, const std::string& properties);
    void add_sof_data_page(int row, bool with_page_text);
    void append_lane_items(QStandardItem* page, int from, int to);
    void bring_page_lanes_in_line(QStandardItem* page);
    void check_compression_after_mode_change();
    // Pieces of the pre-generation check (cpfq_frame_wnd_precheck.cpp).
    void fill_setup_header(PGMIO_CCF* data, int file_type);
    bool branch_on_file_type(PGMIO_CCF* data, int file_type, int& page, int& first_row);
    void copy_window_settings(PGMIO_CCF* data);
    bool scrub_overlap_refused(const PGMIO_CCF* data, const TREE_WALK& walk);
    void set_boot_information(PGMIO_CCF* data);
    bool library_precheck(PGMIO_CCF* data, bool has_pmsf);
    void show_tree_message(MSG_O* message);
    void walk_item(PGMIO_CCF* data, int row, QStandardItem* cell, TREE_WALK& walk);
    void walk_page(PGMIO_CCF* data, int row, TREE_ITEM* item, TREE_WALK& walk);
    void walk_sof_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk);
    bool add_plain_sof_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk);
    bool add_encrypted_sof_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk);
    bool add_pr_image_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk);
    void check_pr_compression(const PGM_CHAIN_ELEMENT* element, TREE_WALK& walk);
    void walk_hex_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk);
    // Pieces of Generate (cpfq_frame_wnd_generate.cpp).
    bool may_overwrite(const FIO_PATH& path);
    bool side_file_questions_answered(const FIO_PATH& output, bool cvp);
    // The files Generate writes: the output (or its CvP files), the
    // automatic RPD and fault-injection files asked for and the setup's
    // key-programming file.
    std::vector<std::string> written_files(const PGMIO_CCF& setup, const FIO_PATH& output, bool cvp) const;
    // True (error 19444 posted naming why, the failure shown) when a file
    // written would replace, links followed, a file read (or the setup file
    // on disk) or another file written.
    bool written_over_read(const std::vector<std::string>& written, std::vector<std::string> read);
    // True (error 19444 posted naming the design, the failure shown) when a
    // design built to be encrypted would be written in the clear.
    bool design_in_the_clear(const PGMIO_CCF& setup);
    // The partial-reconfiguration outputs (cpfq_frame_wnd_pr.cpp); answer
    // is the one an overwrite question would give (6 goes on).
    void generate_pr_output();
    void generate_pr_pmsf_file(int answer);
    void generate_pr_rbf_file(int answer);
    void merge_pr_files(int answer, FIO_EXTENSION_TYPE kind);
    void show_result(bool generated, const std::string& name);
    // Conversion setup files (cpfq_frame_wnd_setup_files.cpp).
    bool save_ccf(FIO_PATH path);
    // Pieces of opening a setup (cpfq_frame_wnd_setup_open.cpp,
    // cpfq_frame_wnd_setup_tree.cpp).
    bool cof_refused(const PGMIO_CCF& setup, const FIO_PATH& path);
    void cof_take_option_values(const PGMIO_CCF& cof);
    void cof_mode_lists(MODE_TYPE mode);
    void cof_device_name(const PGMIO_CCF& cof);
    void cof_difference_file(const PGMIO_CCF& cof);
    void cof_cvp(const PGMIO_CCF& cof);
    void cof_boot_page_name(const PGMIO_CCF& cof, MODE_TYPE mode);
    void cof_pof_tree(PGMIO_CCF* cof, DEV_FAMILY_ENUM family);
    void cof_pof_data_tree(PGMIO_CCF* cof);
    void cof_add_options(unsigned address);
    void clear_page_address();
    int cof_add_hex(const PGMIO_CCF_RAW_FILE& raw, int row);
    void cof_add_main_block(const PGMIO_CCF_RAW_FILE& raw);
    void cof_restore_security(PGMIO_CCF* cof, const PGMIO_CCF_PLACE& place, TREE_ITEM* item);
    // Shows a setup file dialog in the output file's folder, the wait cursor
    // off while it shows; false when nothing was chosen, else the chosen
    // path with the setup file's extension (the wait cursor on again).
    bool choose_setup_file(VFCQ_FILE_DLG& dialog, FIO_PATH& path) const;
    bool appends_database_device(const PGM_DEVICE* device, int& n_cfi, int& n_asc);
};

// Test hook: the flow dialog is loaded as the named module from now on (null
// restores "flowdlg_gui.dll").
extern "C" void fileconvert_gui_test_set_flow_dialog_module(const char* name);

// Test hook: the library's conversion check is taken to return the code
// (a negative code restores the library's own answer).
extern "C" void fileconvert_gui_test_set_library_precheck_code(int code);

// The frame manager's factory.
extern "C" ZUI_FRAME_WND* fileconvert_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);
