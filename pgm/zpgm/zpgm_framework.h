// ZPGM_FRAMEWORK: the framework object of the programmer command line
// zentrel_pgm. It holds all the state of one run, from the option
// handlers (zpgm_options.cpp) through the file arguments and the argument
// checks (zpgm_hardware.cpp), the chain scan (zpgm_chain_scan.cpp), the
// operation strings (zpgm_operations.cpp), the chain elements
// (zpgm_elements.cpp), the partial-reconfiguration and trace strings
// (zpgm_pr_trace.cpp) to the run itself (zpgm_run.cpp).
//
// A singleton reached through instance(); built at its first use and ended
// when the process exits. The program is single-threaded. The framework
// owns the programmer engine, the soft-CPU flash engine and every chain
// element of the run.
//
// The members are open: the option handlers, the run's steps and the tests
// read and set them by name.
#pragma once

#include "cliframe.h"
#include "hps_fuse_info.h"
#include "pgme_programmer.h"

#include <deque>
#include <list>
#include <optional>
#include <string>
#include <vector>

class TOVA2_PROGRAMMER_ENGINE;

// Internal-error report of the command line (module "ZPGM"); never returns.
#define ZPGM_INTERNAL_ERROR(condition) MSG_INTERNAL_ERROR::report(condition, "ZPGM", __FILE__, __LINE__)
#define ZPGM_ASSERT(condition) \
    do \
    { \
        if (!(condition)) \
            ZPGM_INTERNAL_ERROR(#condition); \
    } while (0)

// Whether the device writes trace logs and takes key provisioning.
inline bool zpgm_is_trace_family(const PGM_DEVICE* device)
{
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::TRACE_LOG);
}

// Whether the device is configured through its secure device manager.
inline bool zpgm_uses_sdm(const PGM_DEVICE* device)
{
    uint32_t value = 0;
    return device != nullptr && device->get_info_value("use_sdm", value) && value != 0;
}

// Whether the FPGA's loader serves the flash as its serial child: a loader
// flash, and one behind a secure device manager only for an FPGA with one.
inline bool zpgm_is_serial_child_flash(const PGM_DEVICE* fpga, const PGM_DEVICE* flash)
{
    return flash != nullptr && flash->has_feature(PGM_FAMILY_FEATURE::LOADER_FLASH) &&
           (!flash->has_feature(PGM_FAMILY_FEATURE::FLASH_BEHIND_SECURE_MANAGER) || zpgm_uses_sdm(fpga));
}

// The extension of a path as the file-type catalogue writes it: '.' and
// the path's own extension in lower case ("." for a path without one).
std::string zpgm_file_extension(const std::string& path);

// Reads a device position or index written as decimal digits only, at
// most nine after leading zeros. Anything else ("1x", " 1", "-1", a number
// that would wrap) names no device the user meant and is refused.
bool zpgm_read_index(const std::string& text, int& index);

// Chain position counted from 0, or none.
using ZPGM_POSITION = std::optional<int>;

class ZPGM_FRAMEWORK : public ZEXE_FRAMEWORK
{
public:
    static ZPGM_FRAMEWORK& instance();
    ~ZPGM_FRAMEWORK() override;

    // ------------------------------------------------------------ framework slots
    const char* get_exe_name() const override;
    const char* get_app_name() const override;
    const char* get_dbg_name() const override;
    const char* const* get_usages() const override;
    bool allows_tcl() const override;
    bool process_file_argument(const char* word) override;
    bool post_check_arguments() override;
    // The checks of post_check_arguments; false after a message.
    bool check_arguments();
    bool is_tcl_mode() const override;
    void set_tcl_mode(bool on) override;
    bool create_facade() override;
    bool initialize_databases() override;
    bool execute() override;
    bool write_reports(bool ok, const char* exe_name) override;
    bool write_databases(bool ok) override;
    bool release_databases() override;
    bool is_grunt_mode() const override;
    void set_grunt_mode(bool on) override;

    // ------------------------------------------------------------ hardware
    bool set_hardware();
    // The chain of the chain description file the word names, with its
    // programming files (zpgm_cdf_files.cpp).
    bool read_cdf_chain(const std::string& word);

    // ------------------------------------------------------------ chain scan
    bool create_chain(bool allow_idcode_lookup);
    bool pre_check_chain();
    bool setup_chain_for_custom_engine();

    // ------------------------------------------------------------ operation strings
    bool process_operation(std::string* text);
    bool get_op_mask(const std::string& letters, unsigned int& mask);
    static bool is_op_mask_valid(unsigned int mask);
    static bool file_required_for_op_mask(unsigned int mask);
    static void get_op_mask_string(unsigned int mask, std::string& letters);

    // ------------------------------------------------------------ chain elements
    // child_mask, when not 0, is the first child's (the flash of a .jic),
    // given before the element takes its place.
    PGM_CHAIN_ELEMENT* create_element(const std::string& device_name, const std::string& file, unsigned int mask,
                                      ZPGM_POSITION position, unsigned int child_mask = 0);
    PGM_CHAIN_ELEMENT* create_hps_program_element(const std::string& device_name, const std::string& file,
                                                  unsigned int mask, ZPGM_POSITION position);
    PGM_CHAIN_ELEMENT* create_chain_element(const std::string& file);

    // ------------------------------------------------------------ partial reconfiguration and trace
    bool process_pr(std::string* text);
    bool process_trace(std::string* text);

    // ------------------------------------------------------------ parts built apart
    // Processor boot fuses (pgm/zpgm/fuse), BSDL import and user-defined
    // device files (pgm/zpgm/userdev), in zpgm_fuse_and_user_devices.cpp.
    bool fuse_option_file(const std::string& file, std::string& device_name, HPS_FUSE_INFO_TYPE& info);
    bool fuse_programing(const std::string& cable, unsigned position, HPS_FUSE_INFO_TYPE info,
                         const PGM_DEVICE* device);
    // Every listed fuse entry, in order; false when any of them failed.
    bool program_fuse_elements();
    bool import_bsdl();
    bool import_export_zud();

    // ------------------------------------------------------------ key provisioning
    // The options file into m_bkp_option_values (true also without one), the
    // plug-in run on the chain through the engine, and the plug-in run
    // against the tester without hardware (zpgm_key_provisioning.cpp).
    bool process_bkp_options_file();
    bool process_bkp();
    bool process_bkp_tester();

    // ------------------------------------------------------------ state of the run
    std::list<std::string> m_operations;
    std::list<std::string> m_pr_operations;
    std::list<std::string> m_trace_operations;
    bool m_run_device_flow = true;
    bool m_bkp_options = false;
    bool m_pr = false;
    bool m_trace = false;
    bool m_cdf_file = false;
    bool m_list_hardware = false;
    bool m_auto_detect = false;
    bool m_halt_config_controller = false;
    bool m_background_programming = false;
    bool m_init_configuration = false;
    bool m_explicit_position = false;
    bool m_hardware_set = false;
    // The selected cable could not read its chain (a cable not connected, a
    // busy port): the board failed the run, not the command line, so
    // execute answers false with the cause already posted.
    bool m_chain_unreadable = false;
    bool m_save_cdf = false;
    bool m_ufp = false;
    std::string m_ufp_hw_name;
    int m_ufp_device_index = -1;
    int m_ufp_instance_id = -1;
    bool m_ufp_erase_all = false;
    std::string m_ufp_filename;
    bool m_ufp_program = false;
    std::string m_ufp_read_filename;
    bool m_ufp_verify = false;
    bool m_ufp_go = false;
    bool m_ufp_keep_nearby = true;
    uint32_t m_ufp_base_address = 0xFFFFFFFF;
    uint32_t m_ufp_csr_base_address = 0xFFFFFFFF;
    bool m_ufp_debug = false;
    uint32_t m_ufp_erase_start = 0;
    uint32_t m_ufp_erase_length = 0;
    uint32_t m_ufp_read_start = 0;
    uint32_t m_ufp_read_length = 0;
    bool m_ufp_erase_given = false;
    bool m_ufp_read_bytes_given = false;
    bool m_ufp_bad_argument = false;
    // The first soft-CPU flash option whose value was refused: a device run
    // refuses it by name, as it refuses a soft-CPU option given at all.
    std::string m_ufp_bad_option;
    std::string m_ufp_override_filename;
    int m_ufp_width = 0;
    bool m_ufp_kelso = false;
    bool m_ufp_onchip = false;
    bool m_ufp_kelsq = false;
    bool m_ufp_kelsq2 = false;
    bool m_ufp_mmu = false;
    uint32_t m_ufp_sidp_address = 0xFFFFFFFF;
    uint32_t m_ufp_sysid = 0;
    bool m_ufp_sysid_given = false;
    uint32_t m_ufp_timestamp = 0;
    bool m_ufp_timestamp_given = false;
    bool m_ufp_accept_bad_sysid = false;
    bool m_ufp_quiet = false;
    bool m_ufp_dualdie = false;
    bool m_ufp_host_mode = false;
    int m_device_index = -1;
    bool m_bkp_test = false;
    std::string m_bkp_options_file;
    std::string m_bkp_option_values[11];
    // The position, counted from 1, that setup_chain_for_custom_engine checked.
    int m_bkp_position = 0;
    int m_next_operation_position = 0;
    int m_next_default_position = 0;
    unsigned m_hardware_id = 0;
    unsigned m_all_op_masks = 0;
    PGM_PROGRAMMING_MODE m_mode = PGM_MODE_NOT_GIVEN;
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
    std::deque<const PGM_DEVICE*> m_user_devices;
    // One processor-fuse programming entry of an F operation.
    struct HPS_FUSE_BURN_ELEMENT_TYPE
    {
        std::string file;
        const PGM_DEVICE* device;
        unsigned position;  // counted from 0
        HPS_FUSE_INFO_TYPE info;
    };
    std::vector<HPS_FUSE_BURN_ELEMENT_TYPE> m_fuse_elements;
    PGME_PROGRAMMER* m_programmer = nullptr;
    TOVA2_PROGRAMMER_ENGINE* m_tova2_flash_programmer = nullptr;
    std::string m_cdf_filename;
    std::string m_cable_name;
    bool m_bsdl = false;
    bool m_import_zud = false;
    bool m_export_zud = false;
    FIO_PATH m_bsdl_zud_path;
    bool m_non_volatile_key = false;
    bool m_force = false;
    bool m_force_taken = false;  // an unrecognised bitstream went on under --force
    std::string m_password_file;
    std::string m_key_storage;
    bool m_custom_db_dir_given = false;  // --custom_db_dir named a folder

private:
    ZPGM_FRAMEWORK();

    // Operation strings (zpgm_operations.cpp).
    bool resolve_device(const std::string& text, const PGM_DEVICE*& device);
    std::string loader_flash_name(const std::string& file, ZPGM_POSITION position);
    // Each flash's own density, when the loader reports several and the
    // operation string names none (filled by loader_flash_name).
    std::vector<std::string> m_loader_flashes;
    bool parallel_flash_examine(PGM_CHAIN_ELEMENT* element, const std::string& device_text, const std::string& file);
    bool examine_steps(const std::string& file, const std::string& device_text, const PGM_DEVICE* named,
                       unsigned own_mask, unsigned child_mask, ZPGM_POSITION position);
    bool file_steps(const std::string& file, const std::string& device_text, unsigned own_mask,
                    unsigned child_mask, ZPGM_POSITION position);
    bool fuse_steps(const std::string& file, std::string device_text, ZPGM_POSITION position);
    static bool set_examine_output(PGM_CHAIN_ELEMENT* element, const std::string& file);
    // The scanned element at a position counted from 1 (given, or the next
    // one); null after CHAIN_IS_SMALLER.
    PGM_CHAIN_ELEMENT* scanned_element_at(ZPGM_POSITION position, int& target);
    bool attach_encryption_key(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                               unsigned child_mask);
    // A root-key file (.zky) for the library: refused as corrupted when it
    // holds no root key.
    bool attach_root_key(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask, unsigned child_mask);
    // A certificate file (.cert) for the library: refused as corrupted when
    // it cannot be read or is empty.
    bool attach_certificate(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                            unsigned child_mask);
    // A fuse file (.fuse) for the library: refused with the reader's text
    // when it does not read as a fuse file.
    bool attach_fuse_file(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                          unsigned child_mask);
    // A key, fuse or certificate file on its element: the masks, the file
    // and the options' key storage, volatile-key flag and password file.
    void take_key_file(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask, unsigned child_mask);
    // The helper image the library loads before a key, fuse or certificate
    // file's work: the device database's image for the element's device
    // (kind 2); false, with the image's fault posted, when it cannot be used.
    bool attach_helper_image(PGM_CHAIN_ELEMENT* element);
    // The key storage, volatile-key flag and password file a key or fuse
    // file's element takes from the options.
    void set_key_options(PGM_CHAIN_ELEMENT* element, unsigned storage);
    // The element at a position counted from 1; null after CHAIN_IS_SMALLER.
    PGM_CHAIN_ELEMENT* element_at(int position);
    void clear_chain();

    // Chain elements (zpgm_elements.cpp).
    // The element that holds the request at its place afterwards (element,
    // or the one already there that took it over); null after a refusal.
    PGM_CHAIN_ELEMENT* place_element(PGM_CHAIN_ELEMENT* element, const std::string& file, ZPGM_POSITION position,
                                     bool check_replacement);
    PGM_CHAIN_ELEMENT* replace_element(PGM_CHAIN_ELEMENT* element, const std::string& file, int position);
    PGM_CHAIN_ELEMENT* merge_elements(PGM_CHAIN_ELEMENT*& old, PGM_CHAIN_ELEMENT* element, int position);
    // Whether a string asked anything of the element or its children.
    static bool has_requests(const PGM_CHAIN_ELEMENT& element);
    // Whether the element's file is the output of an Examine.
    static bool examines(const PGM_CHAIN_ELEMENT& element);

    // Partial reconfiguration and trace (zpgm_pr_trace.cpp): the position
    // of a string counted from 1, and the string without it.
    bool take_default_position(std::string& text, int& position);
    // Both kinds need JTAG mode; wrong_mode makes the kind's error.
    bool is_jtag_string_mode(MSG_E* (*wrong_mode)());

    // Run (zpgm_run.cpp).
    bool run_soft_cpu_flash();
    bool run_devices();
    enum class EXAMINED_DATA
    {
        NONE,
        DEVICE,
        SERIAL_CHILD,
        LOADER_FLASHES
    };
    static EXAMINED_DATA examined_data_kind(const PGM_CHAIN_ELEMENT& element);
    static std::string examined_data_path(const PGM_CHAIN_ELEMENT& element);
    static std::string examined_data_name(const PGM_CHAIN_ELEMENT& element);
    bool examined_data_writable() const;
    bool write_examined_data();
    bool write_examined_element(PGM_CHAIN_ELEMENT* element);
    bool write_parallel_flash_data(PGM_CHAIN_ELEMENT* element);
    bool save_chain_description();
    bool run_chainprobe(const std::vector<std::string>& arguments);
    bool closing_steps();
    bool children_take_operations(const PGM_CHAIN_ELEMENT& element, unsigned element_legal_mask);
    // False, after naming the option, when the run would pass an option
    // over (zpgm_option_use.cpp).
    bool soft_cpu_options_stand_alone();
    bool device_options_taken();
    // Runs that program no device (listing, detection, the BSDL and
    // user-device tools, the plug-in tester) take none of the device
    // options.
    bool no_device_options_given();
};
