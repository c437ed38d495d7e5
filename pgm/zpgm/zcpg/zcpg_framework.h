// ZCPG_FRAMEWORK: the framework object of the programming-file converter
// zentrel_cpf. Its state (ZCPG_STATE) is filled by the option handlers
// (zcpg_cmd.cpp) and the file words (zcpg_file_arguments.cpp) and read by
// the run (zcpg_framework.cpp), the option file (zcpg_option_file.cpp), its
// interactive writer (zcpg_option_file_writer.cpp) and the memory-content
// updater (zcpg_update_file.h).
//
// One object per process, reached through instance(). The state is a plain
// value of its own so that tests can start a case from the defaults
// (reset_state, a test hook). Single-threaded.
#pragma once

#include "cliframe.h"
#include "pgm_chain_element.h"
#include "dset_qnby_dev_options_info.h"
#include "filepaths.h"
#include "zcpg_update_file.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class PGMIO_CCF;

// Internal-error report of the converter (module "ZPGM"); never returns.
#define ZCPG_INTERNAL_ERROR(condition) MSG_INTERNAL_ERROR::report(condition, "ZPGM", "zcpg_cmd", __LINE__)
#define ZCPG_ASSERT(condition) \
    do \
    { \
        if (!(condition)) \
            ZCPG_INTERNAL_ERROR(#condition); \
    } while (0)

// Output types: which conversion the run does.
enum ZCPG_OUTPUT_TYPE : uint32_t
{
    ZCPG_OUT_COF = 0, ZCPG_OUT_JAM = 1, ZCPG_OUT_JBC = 2, ZCPG_OUT_SVF = 3, ZCPG_OUT_ISC = 4,
    ZCPG_OUT_MERGED_MSF = 5, ZCPG_OUT_PMSF = 6, ZCPG_OUT_PPB = 7, ZCPG_OUT_POF = 8, ZCPG_OUT_TTF = 9,
    ZCPG_OUT_RBF = 10, ZCPG_OUT_RBF_VARIANT = 11, ZCPG_OUT_RPD = 12, ZCPG_OUT_HEXOUT = 13,
    ZCPG_OUT_OPTION_FILE = 14, ZCPG_OUT_JIC = 15, ZCPG_OUT_EKP = 16, ZCPG_OUT_SMH = 17, ZCPG_OUT_HIOF = 18,
    ZCPG_OUT_EBIN = 19, ZCPG_OUT_UPDATE = 20, ZCPG_OUT_INFO = 21, ZCPG_OUT_SOF = 22, ZCPG_OUT_NONE = 23,
};

// Input types; bit (1 << type) of the accepted-input mask admits one.
enum ZCPG_INPUT_TYPE : uint32_t
{
    ZCPG_IN_COF = 0, ZCPG_IN_CDF = 1, ZCPG_IN_SOF = 2, ZCPG_IN_POF = 3, ZCPG_IN_JIC = 4, ZCPG_IN_EKP = 7,
    ZCPG_IN_PMSF = 8, ZCPG_IN_PSM = 9, ZCPG_IN_HIOF = 10, ZCPG_CMD_BIN_IN_FILE_TYPE = 11,
    ZCPG_CMD_FBIN_IN_FILE_TYPE = 12, ZCPG_IN_RBF8 = 13, ZCPG_IN_RBF16 = 14, ZCPG_IN_NONE = 15,
};

// Extension kinds of the catalogue that the converter names.
namespace zcpg_ext
{
constexpr FIO_EXTENSION_TYPE MIF = 48, AMIF = 53, BIN = 63, FBIN = 65, EBIN = 66, CDF = 83, SOF = 84, POF = 85,
                             JAM = 86, JBC = 87, SVF = 88, HEXOUT = 89, RBF = 91, MSF = 92, SMSF = 93, PMSF = 94,
                             PSM = 96, PPB = 97, ISC = 100, TTF = 103, COF = 105, RPD = 106, JIC = 108, EKP = 113,
                             HIOF = 114, RBF_VARIANT = 143, RBF8 = 247, RBF16 = 248;
}

// "." and the path's extension in lower case, as the catalogue writes it.
std::string zcpg_lower_extension(const FIO_PATH& path);
// A hexadecimal number, "0x" before it or not, read whole ("0x1G" and
// "12zz" are none); false when the text is no such number.
bool zcpg_hex_number(const std::string& text, uint32_t& value);

struct ZCPG_STATE
{
    uint32_t m_output_type = ZCPG_OUT_NONE;
    uint32_t m_input_type = ZCPG_IN_NONE;
    uint32_t m_accepted_input_mask = 0;
    FIO_PATH m_input_file;
    FIO_PATH m_output_file;
    FIO_PATH m_option_file;
    std::vector<std::string> m_option_strings;
    std::string m_device_name;
    std::string m_hlpr_device_name;
    uint32_t m_configuration_mode = 0;
    bool m_configuration_mode_default = true;
    std::string m_configuration_mode_given;  // the -m value, as given
    bool m_custom_db_dir_given = false;
    std::string m_custom_db_dir;        // the --custom_db_dir value, taken once the output is known
    bool m_custom_db_dir_taken = false;
    bool m_count_up = true;
    std::string m_count_dir_given;      // the -u value, as given
    uint32_t m_start_address = 0;
    std::string m_start_address_given;  // the --start_address value, as given
    bool m_svf_program = false;
    bool m_svf_verify = false;
    bool m_svf_blank_check = false;
    std::string m_frequency;
    double m_voltage = 0.0;
    std::string m_voltage_given;  // the -g value, as given
    bool m_convert = false;
    bool m_key_programming = false;
    FIO_PATH m_key_file_1;
    FIO_PATH m_key_file_2;
    std::string m_key_id_1;
    std::string m_key_id_2;
    bool m_first_key_slot_free = true;
    bool m_both_keys_from_first_file = true;
    bool m_cvp = false;
    bool m_hps = false;
    bool m_iocsr = false;
    bool m_smsf_given = false;
    FIO_PATH m_msf_file;
    FIO_PATH m_pr_sof_file;
    FIO_PATH m_psm_file;
    bool m_gen_pmsf = false;
    bool m_verify_invariance = false;
    bool m_gen_ppb = false;
    bool m_info = false;
    bool m_merge_msf = false;
    bool m_merge_pmsf = false;
    int32_t m_n_merge_in_file = 0;
    std::vector<FIO_PATH> m_merge_in_file;  // the merge-input slots; empty: none made
    bool m_update_file = false;
    bool m_update_emb = false;
    std::string m_bootloader_file;
    // The files a chain description's elements read.
    std::vector<std::string> m_read_by_input;
    std::map<uint32_t, std::string> m_fw_sources;
    FIO_PATH m_ekp_output;
    ZCPG_UPDATE_FILE m_updater;

    // Set by the option file.
    bool m_volatile_key = true;
    bool m_non_volatile_key_given = false;
    bool m_key_storage_applied = false;  // an element took the key storage
    bool m_background_programming = false;
    bool m_bitstream_compression = false;
    bool m_enhanced_compression = false;
    bool m_pr_decompression = false;
    bool m_pr_decryption = false;
    bool m_create_fif = false;
    bool m_create_ekp = false;
    bool m_auto_rpd = false;
    bool m_generate_zlk = false;
    bool m_use_zlk = false;
    bool m_use_ekp = false;
    FIO_PATH m_zlk_output;
    FIO_PATH m_zlk_input;
    FIO_PATH m_ekp_input;
    uint32_t m_no_pr = 0;
    uint32_t m_no_jtag_key = 0;
    uint32_t m_no_jtag_ext = 0;
    uint32_t m_no_jtag = 0;
    DSET_QNBY_DEV_OPTIONS_INFO m_qnby_options;
};

class ZCPG_FRAMEWORK : public ZEXE_FRAMEWORK, public ZCPG_STATE
{
public:
    static ZCPG_FRAMEWORK& instance();
    ~ZCPG_FRAMEWORK() override;

    // Test hook: the state as the constructor leaves it.
    void reset_state() { static_cast<ZCPG_STATE&>(*this) = ZCPG_STATE(); }

    // ------------------------------------------------------------ framework slots
    const char* get_exe_name() const override { return "zentrel_cpf"; }
    const char* get_app_name() const override { return "Convert_programming_file"; }
    const char* get_dbg_name() const override { return "ZCPG"; }
    const char* const* get_usages() const override;
    bool allows_tcl() const override { return false; }
    bool process_file_argument(const char* word) override;
    bool post_check_arguments() override;
    bool refuse_options_of_other_outputs(const std::string& conversion) const;
    // Takes the --custom_db_dir folder for a setup or .jic output; false,
    // naming what of it cannot be read.
    bool take_custom_db_dir();
    bool is_tcl_mode() const override { return false; }
    void set_tcl_mode(bool on) override;
    bool create_facade() override { return true; }
    bool initialize_databases() override { return true; }
    bool initialize_hearsay() override;
    bool execute() override;
    bool write_reports(bool ok, const char*) override { return ok; }
    bool write_databases(bool ok) override { return ok; }
    bool cleanup_hearsay() override;
    bool release_databases() override { return true; }
    bool is_grunt_mode() const override { return false; }
    void set_grunt_mode(bool on) override;

    // ------------------------------------------------------------ file words
    bool process_gen_pmsf_arguments(const char* word);
    bool process_merge_pr_file_arguments(const char* word);
    bool process_verify_invariance_arguments(const char* word);
    bool process_gen_ppb_arguments(const char* word);

    // ------------------------------------------------------------ option file
    bool parse_option_file(PGMIO_CCF* ccf);
    bool parse_option_string(PGMIO_CCF* ccf, std::string& line);
    bool extract_option_value(std::string& line, std::string& key, std::string& value);
    std::string get_rid_white_space(std::string text);
    // One key-file line ("name <digits>") as the element's key of the type.
    bool set_key_value(const std::string& line, PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT* element);

    // The input check of a conversion: sets m_input_type.
    bool check_input_file();
    // A file the run reads (what: "The option file") that the file-path
    // layer's reader refused: one missing or not to be opened is error
    // 213009; one that is no regular file, is larger than its kind's cap or
    // failed while read is refused naming it and the reader's cause.
    void post_unreadable(const std::string& what, const std::string& path, const FIO_READ_ERROR& refused) const;
    // The summary of the input file (information run).
    bool show_file_info();

    // The interactive option-file writer on standard input and output.
    bool create_option_file();

    // ------------------------------------------------------------ conversions
    // (zcpg_conversion.cpp) Creation routines of the SRAM-object outputs.
    bool create_ttf_rbf_file();
    bool create_hexout_file();
    // The partial-reconfiguration raw binary file of a partial-masked input.
    bool create_pr_ttf_rbf_file();
    // The EBIN file of a binary data file (HPS data, encrypted).
    bool create_ebin_file();
    // Partial reconfiguration: the mask files and the invariance check.
    bool create_pmsf_file();
    bool merge_pr_files();
    bool verify_invariance();
    // Embedding into an SRAM object file (output types 6 and 22).
    bool create_rbf_sof_file();
    // The firmware into a copy of source (the input, or the boot loader's
    // step's file) written at the output.
    bool embed_firmware(const std::string& source);
    // (zcpg_special_outputs.cpp) The sensitivity map header (type 17) and
    // the HPS I/O file (type 18).
    bool create_smh_file();
    bool create_hiof_file();
    // The partial programming bitstream of a PPB run.
    bool create_ppb_file();
    // (zcpg_vector_files.cpp) The outputs that drive a JTAG chain: Serial
    // Vector Format (type 3) and STAPL files (types 1, 2, 4).
    bool create_svf_file();
    bool create_jam_file();
    // (zcpg_pof_file.cpp) Programmer object files (type 8) and JTAG indirect
    // configuration files (type 15).
    bool create_pof_file();
    // (zcpg_cof_file.cpp) Conversion through a conversion setup file (type 0).
    bool create_cof_out_file();
    // (zcpg_keys.cpp) Design-security keys.
    bool setup_ekp_keys(PGM_CHAIN_ELEMENT* element, PGMIO_CCF* setup);
    bool create_ekp_file();
    // The key and vectors of the key-programming file to use, into the
    // setup's one element (a partial-reconfiguration conversion).
    bool process_input_ekp_file(PGMIO_CCF* setup);

private:
    ZCPG_FRAMEWORK() = default;
    bool output_word(const char* word);
    bool apply_option_file_of_chain_output();
    bool read_chain_of_input(std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_CHAIN_ELEMENT*& element);
    bool check_configuration_device(const PGM_DEVICE*& device) const;
    // False, with the message naming both devices, when the .jic's design
    // is for another device than the FPGA that runs its loader.
    bool loader_runs_on_design_device(const PGMIO_CCF& ccf) const;
    bool pof_asks_for_what_is_not_built() const;
    // The flash image of a serial configuration device at path (the setup's
    // stream, as the security and compression settings made it); flashes:
    // the cascaded flashes it needs.
    bool write_serial_flash_file(const PGMIO_CCF& ccf, const PGM_DEVICE& flash, const std::string& path,
                                 unsigned& flashes) const;
    // The image of a Marrel1 configuration device at path: the stream in
    // the data bits of its masked words, the ignore-data cells erased.
    bool write_marrel1_file(const PGMIO_CCF& ccf, const PGM_DEVICE& device, const std::string& path) const;
    // The flash data of a flash CPLD (user families 63 and 44), written as
    // the .pof of that device.
    bool write_flash_cpld_file(const PGMIO_CCF& ccf, const PGM_DEVICE& device) const;
    bool dispatch_output();
    // The CvP and HPS I/O requests of the run against the setup file's.
    bool check_cof_requests(PGMIO_CCF& ccf);
    // The keys of every device of the setup that asks for them.
    bool read_cof_device_keys(PGMIO_CCF& ccf);
    // E GENERIC_ERROR and false for what the converter core refuses of the
    // setup (a scheme of another family, an active-serial chain it does
    // not take, an output device not offered).
    bool refuse_what_the_setup_may_not_hold(PGMIO_CCF& ccf) const;
    // E FEATURE_NOT_ENABLED for a run this version does not do; false.
    static bool not_in_this_version(const std::string& run);
    // The security stages of a conversion (run: which conversion) and the
    // common end that has the library write the outputs.
    bool run_security_stages(PGMIO_CCF& ccf, int run);
    bool run_pof_security_stages(PGMIO_CCF& ccf);
    bool run_key_stage(PGMIO_CCF& ccf, PGM_CHAIN_ELEMENT* element);
    // The encryption lock file of the conversion (run as for the stages).
    bool run_lock_stage(PGMIO_CCF& ccf, bool keys, int run);
    void set_security_options(PGM_CHAIN_ELEMENT* element) const;
    // setup_keys: the keys are the setup file's key lines, not --key.
    bool refuse_design_in_the_clear(PGMIO_CCF& ccf, bool setup_keys) const;
    // The device of a binary data file's element: --device's; false with
    // its message when none is given or it takes no key.
    bool set_binary_data_device(PGM_CHAIN_ELEMENT* element) const;
    // write: the writer of an output the library does not write (given the
    // path to write, which may lie beside the output's; it posts its own
    // faults); by default the library's SRAM-object conversion.
    using ZCPG_OUTPUT_WRITER = std::function<bool(const std::string& path)>;
    bool finish_conversion(PGMIO_CCF& ccf, bool key_file_step, bool count_step,
                           const ZCPG_OUTPUT_WRITER& write = {});
    // (zcpg_pof_file.cpp) The security stages and conversion end of a .pof
    // or .jic around its writer; a flash FPGA's .pof for internal
    // configuration.
    bool finish_pof_file(PGMIO_CCF& ccf, const ZCPG_OUTPUT_WRITER& write);
    bool create_internal_configuration_file(PGMIO_CCF& ccf, const PGM_DEVICE& fpga);
    // O CASCADED_SERIAL_FLASH_COUNT when the output needs several flashes.
    static void show_cascaded_flash_count(unsigned count);
    bool key_precheck();
    // E GENERIC_ERROR and false when keys were given with --key for a
    // partial-reconfiguration stream, which takes none.
    bool refuse_keys_of_pr_stream() const;
    bool refuse_keys_of_vector_file() const;
    bool refuse_svf_settings_of_stapl_file() const;
    bool refuse_input_of_vector_file(const PGM_CHAIN_ELEMENT* element, bool verify, bool stapl) const;
    // The key storage of the option file (volatile by default) to the
    // element.
    void apply_key_storage(PGM_CHAIN_ELEMENT* element);
    // E GENERIC_ERROR naming the input, and false, when the output (or a
    // file the option file has the run write beside it) is one of the
    // run's inputs, or two of them are one file.
    // The inputs are the command line's and option file's and the files
    // the chain description reads (m_read_by_input).
    bool refuse_output_over_inputs() const;
    // The output and the files the option file has the run write: the
    // lock file (generate_zlk_file) and the key-programming file beside the
    // output (create_ekp_file).
    std::vector<std::string> written_files() const;
    // The option strings and the option file applied to the setup, unchecked.
    bool apply_option_file(PGMIO_CCF* ccf);
    bool refuse_elements_of_chain_description(const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                              const struct CPFCORE_VECTOR_FILE& file) const;
    bool read_keys(PGM_CHAIN_ELEMENT* element, unsigned expected);
    bool read_second_key(PGM_CHAIN_ELEMENT* element, unsigned expected);
    void post_key_not_found(const std::string& file, const std::string& id, const char* slot);
    void post_refused_key(const std::string& file, const std::string& id, const PGM_CHAIN_ELEMENT& element) const;
};

bool get_input_file(const char* text, FIO_EXTENSION_TYPE kind, FIO_PATH& target);
bool get_number_of_input_file(const char* text, int& count, const char* option_name);
