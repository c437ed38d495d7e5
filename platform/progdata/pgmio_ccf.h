// The conversion setup of the programming-file converter (PGMIO_CCF) and its
// file options (PGMIO_FILE_OPTIONS): what a conversion reads, which outputs
// it writes and with which options. The converter builds one setup per
// conversion, applies its option file to it and hands it to the writers.
//
// The setup owns the chain elements its inputs become (add_sof_file); the
// writers (PGMIO_F2P::convert_sram_files, generate_key_prog_file) read them
// with the file options. Flags are plain members, set and cleared by the
// callers one by one; settings with a setter keep the last value given.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"
#include "pgmio_cpf_advanced_options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Options of an added input; no input read here takes any (pass null).
struct PGMIO_CCF_ADD_FILE_OPTIONS;
struct PGMIO_PR_MASK_FILE;

// Whether a path names a binary data file (.bin or .fbin, also compressed
// as .gz), which add_sof_file reads as raw bytes.
bool pgmio_is_binary_data_file(const std::string& path);

// A numbered option of a conversion (the options of a conversion setup
// file, "option <number> <0|1>"): its number, whether it is on, and its
// count (how many times the file gave it; 1 for one set by a caller).
class PGMIO_OPTION
{
public:
    PGMIO_OPTION(PGMIO_PCF_OPTIONS_ENUM number, bool on, unsigned count)
        : m_number(number), m_on(on), m_count(count) {}
    PGMIO_PCF_OPTIONS_ENUM get_option() const { return m_number; }
    bool is_on() const { return m_on; }
    unsigned get_count() const { return m_count; }
    PGMIO_OPTION& operator=(bool on)
    {
        m_on = on;
        return *this;
    }
    bool operator==(const PGMIO_OPTION& other) const
    {
        return m_number == other.m_number && m_on == other.m_on && m_count == other.m_count;
    }

private:
    PGMIO_PCF_OPTIONS_ENUM m_number;
    bool m_on;
    unsigned m_count;
};

// The design-security keys a device of a conversion setup file asks for:
// the key path and key name of its own (both set: the device asks for
// keys) and the key files and key ids they are read with.
struct PGMIO_CCF_DEVICE_KEYS
{
    std::string key_path;
    std::string key_name;
    std::string key_file_1;
    std::string key_file_2;
    std::string key_id_1;
    std::string key_id_2;
    bool asks_for_keys() const { return !key_path.empty() && !key_name.empty(); }
    bool operator==(const PGMIO_CCF_DEVICE_KEYS&) const = default;
};

// A hexadecimal data file of a conversion setup file, with the flag that
// says its data is for a configuration scheme other than active serial.
struct PGMIO_CCF_HEX_FILE
{
    std::string path;
    bool non_as = false;
    bool operator==(const PGMIO_CCF_HEX_FILE&) const = default;
};

// Output choices and their parameters of one conversion.
struct PGMIO_FILE_OPTIONS
{
    bool m_ttf_output = false;
    bool m_rbf_output = false;
    bool m_rbf_variant_output = false;
    bool m_rpd_output = false;
    bool m_fif_output = false;
    bool m_jic_output = false;
    bool m_pof_output = false;
    bool m_hexout_output = false;
    bool m_hexout_from_pof = false;
    bool m_signature = false;
    bool m_second_signature = false;
    bool m_hexout_count_up = true;
    uint32_t m_hexout_start_address = 0;
    // The TCK frequency text of a STAPL or SVF output, as typed.
    std::string m_frequency = "10 MHz";
    // Numbered options, in the order given.
    std::vector<PGMIO_OPTION> m_numbered_options;
    // Converter window: the configuration scheme of an update POF's images
    // (get_ru_info).
    PGMIO_CONFIG_SCHEME m_ru_scheme = PGMIO_AS;
};

class PGMIO_CCF
{
public:
    // output: the output file; options: the caller's file options, which the
    // setup keeps by pointer (the caller owns both). The numbers and flags
    // that follow are the setup's page, device and timing parameters in the
    // order the converter passes them.
    PGMIO_CCF(FIO_PATH output, std::string description, PGMIO_FILE_OPTIONS* options, unsigned n_pages,
              unsigned start_page, bool little_endian, double clock_mhz, double clock_divisor,
              bool use_checksum_as_usercode, bool program_resistors);

    ~PGMIO_CCF();
    PGMIO_CCF(const PGMIO_CCF&) = delete;
    PGMIO_CCF& operator=(const PGMIO_CCF&) = delete;

    PGMIO_FILE_OPTIONS* get_file_options() const { return m_file_options; }
    void set_file_options(PGMIO_FILE_OPTIONS* options) { m_file_options = options; }
    const FIO_PATH& get_output_path() const { return m_output; }
    void set_output_path(FIO_PATH output) { m_output = std::move(output); }

    void set_n_pages(unsigned n) { m_n_pages = n; }
    void set_width(unsigned width) { m_width = width; }
    unsigned get_n_pages() const { return m_n_pages; }
    unsigned get_width() const { return m_width; }

    // Option-file settings.
    void set_freq_div(double divisor) { m_freq_div = divisor; }
    void set_ext_clk(bool external) { m_ext_clk = external; }
    void set_int_clk_freq(std::string frequency) { m_int_clk_freq = std::move(frequency); }
    void use_chksum_as_usercode(bool on) { m_chksum_as_usercode = on; }
    void set_user_code(unsigned code) { m_user_code = code; m_user_code_given = true; }
    void set_auto_inc_user_code(bool on) { m_auto_inc_user_code = on; }
    void set_prog_res(bool on) { m_prog_res = on; }
    void set_use_compression(bool on) { m_use_compression = on; }
    void set_compress_bitstream(unsigned a, unsigned b, unsigned c);
    void set_decompression_pr_bitstream(unsigned a, unsigned b, unsigned c);
    void set_low_voltage_eprom(bool on) { m_low_voltage_eprom = on; }
    void set_volatile_encryption(bool on) { m_volatile_encryption = on; }

    double get_freq_div() const { return m_freq_div; }
    bool get_ext_clk() const { return m_ext_clk; }
    const std::string& get_int_clk_freq() const { return m_int_clk_freq; }
    bool get_chksum_as_usercode() const { return m_chksum_as_usercode; }
    unsigned get_user_code() const { return m_user_code; }
    bool get_user_code_given() const { return m_user_code_given; }
    bool get_auto_inc_user_code() const { return m_auto_inc_user_code; }
    bool get_prog_res() const { return m_prog_res; }
    bool get_use_compression() const { return m_use_compression; }
    bool get_compress_bitstream() const { return m_compress_bitstream; }
    bool get_decompression_pr_bitstream() const { return m_decompression_pr; }
    bool get_low_voltage_eprom() const { return m_low_voltage_eprom; }
    bool get_volatile_encryption() const { return m_volatile_encryption; }

    // ------------------------------------------------------------ inputs
    // Reads an SRAM object file (or programmer object file) into a new chain
    // element at page and width position; the file's device becomes the
    // element's. A binary data file (.bin, .fbin: an HPS binary) becomes an
    // element of the placeholder device "bitstream" holding its bytes, which
    // names no device: the caller sets it. False, with the reader's message
    // posted, when the file is refused; nothing is added then.
    bool add_sof_file(FIO_PATH* path, unsigned page, unsigned position, unsigned, PGMIO_CCF_ADD_FILE_OPTIONS*);
    // A chain element of a device alone, without programming data (the
    // device a partial-masked file names, which a key-programming file's
    // key and vectors go to). False, with the fault posted, for a device
    // the database does not hold.
    bool add_device(const std::string& device_name, unsigned page, unsigned position);
    // The elements at a page and width position, in the order added; the
    // setup keeps owning them.
    std::vector<PGM_CHAIN_ELEMENT*> get_device_chain(unsigned page, unsigned position) const;
    // Cascaded serial flash devices the outputs need (one device here).
    unsigned get_n_cascaded_devices() const { return 1; }

    // ------------------------------------------- conversion setup files
    // A conversion setup file (.cof) is text of our own, one setting a line,
    // a keyword and its words separated by blanks ('#' lines and blank lines
    // skipped); relative paths are taken from the file's folder:
    //   ZENTREL_COF 1                     first line
    //   format_level <n>                  default 10
    //   output_file <path>                required
    //   outputs <kind>...                 rbf rbfv ttf rpd hexout (at least one)
    //   hexout_start_address <n>          hexout_count_up <0|1>
    //   configuration_scheme <n>          the configuration scheme's number
    //   create_cvp <0|1>                  hps_iocsr <0|1>
    //   pages <n>                         1 to 64; width <page> <n>: 1 to 64
    //   sof <page> <position> <path>      the next SRAM object file of a chain
    //   key_path, key_name, key_file_1, key_file_2, key_id_1, key_id_2 <text>
    //                                     the keys of the last sof line's device
    //   hex_file <non-AS 0|1> <path>      a hexadecimal data file
    //   ranking <n>...                    the setup's rankings, in order
    //   option <number> <0|1> [<count>]   a numbered option of the file options
    //   advanced <name>=<value>           a setting of the run (see is_known)
    // read_cof fills setup from such a file (each SRAM object file read as
    // add_sof_file reads it); changed (may be null) is set false, as the file
    // is never rewritten. False, with the fault posted when post is set (the
    // file and line named); the setup may then hold part of the file.
    static bool read_cof(FIO_PATH path, PGMIO_CCF* setup, bool* changed, bool post);
    // Converter window (pgmio_compile_info.cpp): the update information of a
    // remote- or local-update POF (packet 79): the free-page mask, the start
    // of the images as boot page (-1 stays for none: 0xFFFFFFFF) and, into
    // the options, their scheme. False, with the message posted, when the
    // POF holds none. The remote flag and the flash mapping are the suite's
    // and change nothing here.
    static bool get_ru_info(const PGMIO_BITFIELD* bits, const PGM_DEVICE* device, PGMIO_FILE_OPTIONS* options,
                            unsigned char& pages, bool remote, void* flash_mapping, int& boot_page,
                            const std::string& path);
    // Writes the setup as a conversion setup file that read_cof reads back to
    // the same setup (beside the path, renamed into place). False, with the
    // fault posted, when it cannot be written.
    bool write_cof(const FIO_PATH& path) const;
    // SRAM object files of a width position's chain on a page, and the keys
    // and source file of each (device: its place in the chain; one past the
    // chain is an internal error).
    unsigned get_n_sof_files(unsigned position, unsigned page) const;
    const PGMIO_CCF_DEVICE_KEYS& get_device_keys(unsigned device, unsigned position, unsigned page) const;
    void set_device_keys(unsigned device, unsigned position, unsigned page, const PGMIO_CCF_DEVICE_KEYS& keys);
    FIO_PATH get_keyf1_path(unsigned device, unsigned position, unsigned page) const;
    FIO_PATH get_keyf2_path(unsigned device, unsigned position, unsigned page) const;
    std::string get_key1_id(unsigned device, unsigned position, unsigned page) const;
    std::string get_key2_id(unsigned device, unsigned position, unsigned page) const;
    const std::string& get_sof_path(unsigned device, unsigned position, unsigned page) const;
    PGMIO_CPF_ADVANCED_OPTIONS* get_cpf_advanced_options() const { return m_advanced; }
    void set_cpf_advanced_options(PGMIO_CPF_ADVANCED_OPTIONS* options) { m_advanced = options; }
    unsigned get_format_level() const { return m_format_level; }
    void set_format_level(unsigned level) { m_format_level = level; }
    unsigned get_n_hex_files() const { return unsigned(m_hex_files.size()); }
    PGMIO_CCF_HEX_FILE& get_hex_file(unsigned i) { return m_hex_files.at(i); }
    const std::vector<PGMIO_CCF_HEX_FILE>& get_hex_files() const { return m_hex_files; }
    void add_hex_file(PGMIO_CCF_HEX_FILE file) { m_hex_files.push_back(std::move(file)); }
    const std::vector<unsigned>& get_rankings() const { return m_rankings; }
    void set_rankings(std::vector<unsigned> rankings) { m_rankings = std::move(rankings); }
    void reverse_rankings();
    // Devices that ask for keys must hold them whole, or their outputs would
    // be written in the clear: the faults, each posted unless quiet.
    unsigned check_device_keys(bool quiet) const;

    // The configuration scheme the outputs are for; set_default_prog_mode
    // keeps a scheme set before and otherwise chooses passive serial.
    void set_passive_prog_mode(PGMIO_CONFIG_SCHEME scheme);
    void set_default_prog_mode();
    PGMIO_CONFIG_SCHEME get_passive_prog_mode() const { return m_prog_mode; }

    // Partial-reconfiguration decryption (the numbers as for compression).
    void set_decryption_pr_bitstream(unsigned, unsigned, unsigned) { m_decryption_pr = true; }
    bool get_decryption_pr_bitstream() const { return m_decryption_pr; }

    // The key-programming file of a conversion: asked for with set_gen_kpf
    // and named with set_kpf_path (the numbers select a device of a larger
    // setup; this setup has one). generate_key_prog_file writes it (the
    // path given) when it was asked for, from the first element's device
    // and first key, at the path named (path when none was): true when
    // written, or when none was asked for.
    void set_gen_kpf(bool on, unsigned, unsigned, unsigned) { m_gen_kpf = on; }
    void set_kpf_path(FIO_PATH& path, unsigned, unsigned, unsigned) { m_kpf_path = path; }
    bool get_gen_kpf() const { return m_gen_kpf; }
    const FIO_PATH& get_kpf_path() const { return m_kpf_path; }
    bool generate_key_prog_file(FIO_PATH path);

    // The partial-masked image of a PR conversion (PGMIO_PR_INTERFACE).
    void set_pr_image(std::shared_ptr<const PGMIO_PR_MASK_FILE> image) { m_pr_image = std::move(image); }
    const PGMIO_PR_MASK_FILE* get_pr_image() const { return m_pr_image.get(); }

    // Writes the sensitivity map that the one element's SRAM object file
    // carries (packet 72) to the output path, as it stands: the fault-
    // injection core's .smh. False, with the fault posted, when the file
    // carries none or the file cannot be written.
    bool write_smh();

    // Consistency of the setup before a conversion: the faults, each posted
    // as an error of the layer (0 when the outputs asked for can be made).
    unsigned precheck_list(bool quiet);

    // Plain flags of the setup.
    bool m_hps_iocsr = false;
    bool m_pof_input = false;
    bool m_memory_map_file = false;
    bool m_enhanced_compression = false;
    bool m_create_fif = false;
    bool m_create_cvp = false;
    bool m_auto_rpd = false;
    bool m_rpd_little_endian = false;
    bool m_scrub = false;
    bool m_clear_set_scrub = false;
    bool m_write_memory_contents = false;
    bool m_ignore_kelso_id = false;
    bool m_ignore_conf_done = false;

private:
    struct SLOT
    {
        unsigned page;
        unsigned position;
        std::unique_ptr<PGM_CHAIN_ELEMENT> element;
        std::string source;
        PGMIO_CCF_DEVICE_KEYS keys;
    };
    const SLOT& slot_of(unsigned device, unsigned position, unsigned page) const;
    PGMIO_CPF_ADVANCED_OPTIONS* m_advanced = nullptr;
    unsigned m_format_level = 10;
    std::vector<PGMIO_CCF_HEX_FILE> m_hex_files;
    std::vector<unsigned> m_rankings;
    std::vector<SLOT> m_chain;
    std::shared_ptr<const PGMIO_PR_MASK_FILE> m_pr_image;
    PGMIO_CONFIG_SCHEME m_prog_mode = PGMIO_PS_X1;
    bool m_prog_mode_set = false;
    bool m_decryption_pr = false;
    bool m_gen_kpf = false;
    FIO_PATH m_kpf_path;
    FIO_PATH m_output;
    std::string m_description;
    PGMIO_FILE_OPTIONS* m_file_options;
    unsigned m_n_pages;
    unsigned m_width = 1;
    double m_freq_div;
    bool m_ext_clk = false;
    std::string m_int_clk_freq;
    bool m_chksum_as_usercode;
    unsigned m_user_code = 0xFFFFFFFF;
    bool m_user_code_given = false;
    bool m_auto_inc_user_code = false;
    bool m_prog_res;
    bool m_use_compression = false;
    bool m_compress_bitstream = false;
    bool m_decompression_pr = false;
    bool m_low_voltage_eprom = false;
    bool m_volatile_encryption = true;
};
