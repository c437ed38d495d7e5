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

#include "dset_qnby_dev_options_info.h"
#include "filepaths.h"
#include "pgm_chain_element.h"
#include "pgmio_cpf_advanced_options.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// Options of an added input (null for none): the file feeds a chain
// output (STAPL or SVF; the first two flags), a reserved flag, the firmware
// source of the design, a second file (unused), and the remote-update boot
// image flag. The reader keeps the firmware source with the file
// (get_file_settings); the chain flags and the boot flag change nothing
// of how a file is read here.
struct PGMIO_CCF_ADD_FILE_OPTIONS
{
    bool m_chain_output = false;
    bool m_keep_chain = false;
    bool m_reserved = false;
    FIO_PATH m_fw_source;
    FIO_PATH m_second_file;
    bool m_rsu_boot = false;
};
struct PGMIO_PR_MASK_FILE;
class PROGDATA_STATUS;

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
    // Converter window: the user-code choices and the configuration clock's
    // divisor of the options, as the window shows them.
    bool m_auto_inc_user_code = false;
    bool m_use_checksum_as_user_code = false;
    double m_freq_divider = 1.0;

    // Generator requests: the raw-programming-data output made from a
    // programmer object file, the chain outputs, and the remote-update flag
    // of the bitstreams (their pages form a remote-update image).
    bool m_rpd_from_pof = false;
    bool m_jam_output = false;
    bool m_jbc_output = false;
    bool m_svf_output = false;
    bool m_remote_update = false;
    uint32_t m_rpd_start_address = 0;
    // The SVF tuple in the order set_svf_options takes it: a reserved word
    // (0), the SVF operation (SVFE_OPERATION), the voltage code (0 to 4),
    // the TCK frequency in Hz, the blank check, and the I/O-configuration
    // reload (false from the generator).
    uint32_t m_svf_reserved = 0;
    int m_svf_operation = 0;
    int m_svf_voltage = 3;
    uint32_t m_svf_frequency = 0;
    bool m_svf_blank_check = false;
    bool m_svf_iocsr = false;
    void set_svf_options(uint32_t reserved, int operation, int voltage, uint32_t frequency, bool blank_check,
                         bool iocsr)
    {
        m_svf_reserved = reserved;
        m_svf_operation = operation;
        m_svf_voltage = voltage;
        m_svf_frequency = frequency;
        m_svf_blank_check = blank_check;
        m_svf_iocsr = iocsr;
    }
};

// A raw data file of a flash partition (hexadecimal records or raw binary
// bytes) as the generator hands it over: its path, the partition it fills,
// where it goes (automatic placement, or the offset in the flash) and
// whether its bytes keep their bit order (false: each byte bit-reversed).
struct HEX_FILE
{
    FIO_PATH path;
    std::string partition_name;
    uint32_t address_offset = 0;
    bool auto_address = true;
    bool normal_bit_order = false;
    // Converter window: the file's records carry the flash addresses
    // themselves (not relative to the block's start).
    bool absolute_address = false;
};

// How a page is placed in the flash: automatic (start 0, end 0xFFFFFFFF),
// start and end given, or start given and the end open.
enum PGMIO_PAGE_ADDRESS_MODE : unsigned
{
    PGMIO_PAGE_ADDRESS_AUTO = 0,
    PGMIO_PAGE_ADDRESS_START_END = 1,
    PGMIO_PAGE_ADDRESS_START = 2,
};

// Signing of a configuration stream: now, with the PEM file's key
// (pgmio_signature.h makes the signature), or later by the user's own
// tool. The other texts name what an outside signing tool takes (its
// public key file, its program and its options); the generator leaves
// them empty.
struct PGM_SIGNING_TOOL_SETTINGS
{
    bool m_sign_now = false;
    bool m_sign_later = false;
    std::string m_pem_file;
    std::string m_public_key_file;
    std::string m_tool_path;
    std::string m_tool_options;
    bool operator==(const PGM_SIGNING_TOOL_SETTINGS&) const = default;
};

// One page of a generated setup: its number (the image it is in a
// remote-update layout), the entry of the page table it fills, the name
// the user gave its partition, and its placement.
struct PGMIO_CCF_PAGE
{
    bool m_number_set = false;
    unsigned m_number = 0;
    // Every number the page was given (bit n: number n), for a page that
    // stands for several images.
    uint32_t m_numbers = 0;
    bool m_in_table = false;
    unsigned m_table_entry = 0;
    std::string m_user_name;
    PGMIO_PAGE_ADDRESS_MODE m_addr_scheme = PGMIO_PAGE_ADDRESS_AUTO;
    uint32_t m_start = 0;
    uint32_t m_end = 0xFFFFFFFF;
    uint32_t m_extra_space = 0;
};

// A flash partition that holds no page: reserved room, or a raw file's.
struct PGMIO_CCF_PARTITION
{
    std::string m_name;
    PGMIO_PAGE_ADDRESS_MODE m_addr_scheme = PGMIO_PAGE_ADDRESS_AUTO;
    uint32_t m_start = 0;
    uint32_t m_end = 0xFFFFFFFF;
    uint32_t m_size = 0;
};

// Where a raw data file goes: a flash partition (add_hex_file,
// add_rbf_file), or the main block or bottom boot block of a parallel
// flash (the converter window's "Main Block Data" and "Bottom Boot Data").
enum PGMIO_CCF_RAW_ROLE : unsigned
{
    PGMIO_RAW_PARTITION = 0,
    PGMIO_RAW_MAIN_BLOCK = 1,
    PGMIO_RAW_BOTTOM_BOOT = 2,
    // Read from a conversion setup file only; no writer places it.
    PGMIO_RAW_TOP_BOOT = 3,
};

// One entry of the order in which a setup was given its pages and raw data
// files (the converter window's tree order, which a conversion setup file
// keeps): a page (its number), or a raw data file (its index in
// get_raw_files()).
enum PGMIO_CCF_RANK_KIND : unsigned
{
    PGMIO_RANK_MAIN_BLOCK = 0,
    PGMIO_RANK_TOP_BOOT = 1,
    PGMIO_RANK_PAGE = 2,
    PGMIO_RANK_HEX = 3,
    PGMIO_RANK_BOTTOM_BOOT = 4,
};
struct PGMIO_CCF_RANK
{
    PGMIO_CCF_RANK_KIND kind;
    unsigned index;
    bool operator==(const PGMIO_CCF_RANK&) const = default;
};

// A raw data file added with add_hex_file, add_rbf_file,
// add_main_block_file or add_bottom_boot_file.
struct PGMIO_CCF_RAW_FILE
{
    HEX_FILE m_file;
    bool m_hex = true;
    PGMIO_CCF_RAW_ROLE m_role = PGMIO_RAW_PARTITION;
};

// Where the converter window places an SRAM object file: its place in the
// chain of its data lane, the lane of the page, and the page. The setup
// keeps it as that page's chain at width position `lane`, device `sof`, so
// get_device_chain(page, lane)[sof] is its element and the getters that
// take (device, position, page) read what the place setters wrote.
struct PGMIO_CCF_PLACE
{
    unsigned sof = 0;
    unsigned lane = 0;
    unsigned page = 0;
};

// The NAND flash parameters of a setup: where the option bits start, the
// reserved block's start and size, and the flash's size, all in bytes.
struct PGMIO_CCF_NAND
{
    bool m_on = false;
    uint32_t m_option_start = 0;
    uint32_t m_reserved_start = 0;
    uint32_t m_reserved_size = 0;
    uint32_t m_flash_size = 0;
};

// The boot information of an active-serial setup: the boot mode (0 a
// page, 1 the second page, 2 a load-memory file) and that file's name.
struct PGMIO_CCF_BOOT_INFO
{
    int m_boot_mode = 0;
    std::string m_load_memory_file;
};

// The codes of precheck_list: the first fault found decides the code; the
// number tells the caller which of its controls is at fault.
enum PGMIO_PRECHECK_CODE : unsigned
{
    PGMIO_PRECHECK_OK = 0,
    PGMIO_PRECHECK_INPUT_COUNT = 2,   // not exactly one input for the outputs asked
    PGMIO_PRECHECK_OUTPUT_FILE = 5,   // no output file named
    PGMIO_PRECHECK_INPUT_DATA = 7,    // the input's data or keys cannot be written as asked
    PGMIO_PRECHECK_RAW_DATA = 12,     // raw data files that the outputs would leave out
    PGMIO_PRECHECK_FIF = 17,          // a fault-injection file asked for
    PGMIO_PRECHECK_UNSUPPORTED = 19,  // an output mode this version does not write
};

// A partial-masked SRAM object file placed into a flash partition.
struct PGMIO_CCF_PR_FILE
{
    std::string m_path;
    PGMIO_PAGE_ADDRESS_MODE m_addr_scheme = PGMIO_PAGE_ADDRESS_AUTO;
    uint32_t m_start = 0;
    uint32_t m_end = 0xFFFFFFFF;
    std::string m_partition;
};

// The security and image settings of one added programming file (its
// file index and page); keys and security options go to its element.
struct PGMIO_CCF_FILE_SETTINGS
{
    bool m_encrypted = false;
    bool m_volatile_key = true;
    bool m_signing_set = false;
    PGM_SIGNING_TOOL_SETTINGS m_signing;
    // Signed now, with the PEM file's key (not later, by the user's tool).
    bool signs_now() const { return m_signing_set && m_signing.m_sign_now && !m_signing.m_sign_later; }
    FIO_PATH m_zek_path;
    FIO_PATH m_password_path;
    std::string m_fw_source;
    bool m_finalize_encryption_later = false;
    bool m_gen_zcrypt_lockto = false;
    FIO_PATH m_gen_zcrypt_lockto_path;
    bool m_use_zcrypt_lockto = false;
    FIO_PATH m_use_zcrypt_lockto_path;
};

class PGMIO_CCF
{
public:
    // The lanes of an active parallel page, in the order the converter
    // window builds them.
    static constexpr unsigned AP_CONF_MASTER = 0;
    static constexpr unsigned AP_HIGH_BYTE = 1;
    static constexpr unsigned AP_LOW_BYTE = 2;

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
    // The same at a place of the converter window; the place's SOF index
    // must be the next of its lane's chain.
    bool add_sof_file(FIO_PATH* path, const PGMIO_CCF_PLACE& place, PGMIO_CCF_ADD_FILE_OPTIONS* options);
    // The element at a place; an internal error when none was added there.
    PGM_CHAIN_ELEMENT* get_element(const PGMIO_CCF_PLACE& place) const;
    // A chain element of a device alone, without programming data (the
    // device a partial-masked file names, which a key-programming file's
    // key and vectors go to). False, with the fault posted, for a device
    // the database does not hold.
    bool add_device(const std::string& device_name, unsigned page, unsigned position);
    // The elements at a page and width position, in the order added; the
    // setup keeps owning them.
    std::vector<PGM_CHAIN_ELEMENT*> get_device_chain(unsigned page, unsigned position) const;
    // Every element of a page, width position by position.
    std::vector<PGM_CHAIN_ELEMENT*> get_page_chain(unsigned page) const;
    // Cascaded serial flash devices the outputs need: what the conversion
    // left (a flash image larger than its serial configuration device), 1
    // before it.
    unsigned get_n_cascaded_devices() const { return m_n_cascaded_devices; }
    void set_n_cascaded_devices(unsigned count) { m_n_cascaded_devices = count; }

    // ------------------------------------------- conversion setup files
    // A conversion setup file (.cof) is text of our own, one setting a line,
    // a keyword and its words separated by blanks ('#' lines and blank lines
    // skipped); relative paths are taken from the file's folder:
    //   ZENTREL_COF 1                     first line
    //   format_level <n>                  default 10
    //   output_file <path>                required, once; never a file the setup
    //                                     reads (the setup file itself, its sof, key,
    //                                     hex, raw, boot-information and difference
    //                                     files, compared with links followed)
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
    // and what the converter window needs to show the setup again (every
    // line may be left out; older files read as before):
    //   outputs ... pof jic fif           the programmer object, JTAG indirect
    //                                     configuration and fault-injection outputs
    //                                     (a jic, and a pof alone for a CFI flash
    //                                     device, are flash images: one sof a page,
    //                                     the helper device the flash loader's FPGA)
    //   device <name>, helper_device <name>   the flash (or configuration) device and
    //                                     the flash loader
    //   flag <name> <0|1>                 a switch of the setup (SETUP_FLAGS in the reader)
    //   clock <divisor> [<internal frequency text>]
    //   user_code <n>                     hex_address <start> <count down 0|1>
    //   nand <on> <option start> <reserved start> <reserved size> <flash size>
    //   boot_info <mode> [<load-memory file>]     boot_page_name <text>
    //   difference_file <path>            key_programming_file <path>
    //   page <page> <scheme> <start> <end> <extra> <number|-> <table entry|-> <numbers> [<user name>]
    //   raw_file <role> <hex> <absolute> <normal bit order> <auto address> <offset> <path>
    //                                     (role: PGMIO_CCF_RAW_ROLE)
    //   lockto <path>                     the lock file the last sof line's file writes
    //   security <opt 0> <opt 1> <opt 2> <opt 5> <volatile key 0|1>
    //                                     the last sof line's encryption options
    // page and raw_file lines come in the order the setup was given them
    // (get_rank_list). Key values are never part of the file: only key
    // file paths and key names.
    // read_cof fills setup from such a file (each SRAM object file read as
    // add_sof_file reads it, each raw file as add_raw_file; SRAM object
    // files of more than PROGDATA_MAX_FILE_BYTES together are refused before
    // they are read); nand_out (may be
    // null) tells whether the setup describes a NAND flash. False, with the
    // fault posted when post is set (the file and line named); the setup may
    // then hold part of the file. With whole_key_sets each device's key
    // lines must name a whole set (key_path and key_name with key_file_1
    // and key_id_1, key_file_2 with key_id_2): a run that converts the file
    // would otherwise drop the keys and write the design in the clear, so
    // the line that stands alone is refused. Nor is anything the outputs
    // would drop taken then (a hexout start address or count-down without
    // the hexout output, boot information for a setup without it, an
    // output_file named as an output kind outputs does not list). The
    // converter window, whose own saved form names key files alone and
    // every setting, reads without it.
    static bool read_cof(FIO_PATH path, PGMIO_CCF* setup, bool* nand_out, bool post, bool whole_key_sets = false);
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
    // Devices that ask for keys, and files marked encrypted (set_encrypted),
    // must hold their keys whole, or their outputs would be written in the
    // clear: the faults, each posted unless quiet.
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
    // Why no key-programming file is made from a key for element (empty
    // when one is): its device takes no design-security key, or its key
    // file holds the device's key area (a Quenby device: the address
    // register, key backup and ICB words), which no key makes. Every
    // writer of the file asks this before it writes anything.
    static std::string key_prog_file_refusal(const PGM_CHAIN_ELEMENT& element);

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
    // Returns the PGMIO_PRECHECK_CODE of the first fault (every fault is
    // posted unless quiet).
    unsigned precheck_list(bool quiet);

    // ------------------------------------------------ generated setups
    // (pgmio_ccf_pages.cpp) What the generator and the converter window set
    // for a setup of several pages and flash partitions. Per-file setters
    // take (value, file index, 0, page): the file index is the width
    // position of the file on its page (add_sof_file with that position),
    // so each file's element is get_device_chain(page, file index)[0]; a
    // file that was not added is an internal error. The writers honour
    // what they read back here: a .jic places pages and raw files at their
    // addresses and lists them in its .map (pgmio_flash_image.cpp), and a
    // file signed now carries its signature section (pgmio_files.h).
    void set_output_file(const FIO_PATH& output) { m_output = output; }
    const FIO_PATH& get_output_file() const { return m_output; }
    // The page later calls address; a page past get_n_pages() is refused.
    void set_page(unsigned page) { m_current_page = page; }
    unsigned get_page() const { return m_current_page; }
    bool set_page_number(unsigned number, unsigned page);
    void set_page_numbers(uint32_t numbers, unsigned page);
    void set_page_table(unsigned entry, unsigned page);
    void set_page_user_name(const std::string& name, unsigned page);
    void set_addr_scheme(unsigned page, unsigned mode);
    void set_start_address(uint32_t address, unsigned page);
    void set_end_address(uint32_t address, unsigned page);
    void set_requested_extra_space(uint32_t bytes, unsigned page);
    // The settings of a page (a default page when none were set).
    PGMIO_CCF_PAGE get_page_settings(unsigned page) const;
    // A partition without a page; the first number (all, 0xFFFFFFFF) is
    // the flash of a cascade. False for a partition name given twice.
    bool add_partition(unsigned flash, const std::string& name, unsigned mode, uint32_t start, uint32_t end, uint32_t size);
    const std::vector<PGMIO_CCF_PARTITION>& get_partitions() const { return m_partitions; }
    // Raw data files of partitions: the offset is where the file's data
    // starts in the flash (0 for automatic placement). False for a missing
    // file, with the fault posted.
    bool add_hex_file(const HEX_FILE& file, unsigned flash, uint32_t offset);
    bool add_rbf_file(const HEX_FILE& file, unsigned flash, uint32_t offset);
    const std::vector<PGMIO_CCF_RAW_FILE>& get_raw_files() const { return m_raw_files; }
    std::vector<PGMIO_CCF_RAW_FILE>& get_raw_files() { return m_raw_files; }
    unsigned get_n_raw_files(PGMIO_CCF_RAW_ROLE role) const;
    // Pages (as a setter first names them) and raw data files, in the order given.
    const std::vector<PGMIO_CCF_RANK>& get_rank_list() const { return m_rank_list; }
    // A partial-masked SRAM object file of a partition; read and checked by
    // its writer. False for a missing file.
    bool add_pr_sof_file(const std::string& path, unsigned flash, unsigned mode, uint32_t start, uint32_t end,
                         const std::string& partition);
    const std::vector<PGMIO_CCF_PR_FILE>& get_pr_sof_files() const { return m_pr_sof_files; }
    // An element made by the caller, on the current page (set_page) at
    // width position 0; the setup owns it afterwards (also when refused:
    // a null element is refused).
    bool add_chain_element(PGM_CHAIN_ELEMENT* element, unsigned, unsigned, unsigned);
    // The same at a place of the converter window (the next SOF of its lane).
    bool add_chain_element(PGM_CHAIN_ELEMENT* element, const PGMIO_CCF_PLACE& place);
    // An element the caller keeps owning, which must outlive the setup: the
    // converter window's encrypted SRAM object file, whose security
    // settings its tree item keeps from one check to the next.
    bool add_borrowed_chain_element(PGM_CHAIN_ELEMENT& element, const PGMIO_CCF_PLACE& place);
    // Raw data files of a parallel flash's main block and bottom boot block
    // at their start addresses; false for a missing file, with the fault
    // posted. No writer of this version places them: precheck_list refuses
    // a setup that holds one.
    bool add_main_block_file(const HEX_FILE& file, unsigned flash, uint32_t start);
    bool add_bottom_boot_file(const HEX_FILE& file, unsigned flash, uint32_t start);
    // Any of the above by its role (hex: hexadecimal records, not raw bytes).
    bool add_raw_file(const HEX_FILE& file, bool hex, PGMIO_CCF_RAW_ROLE role, uint32_t offset);
    // The reserved option area of a flash and the boot-information file.
    void set_option_area(bool on, uint32_t start)
    {
        m_option_area = on;
        m_option_start = start;
    }
    bool get_option_area() const { return m_option_area; }
    uint32_t get_option_start_address() const { return m_option_start; }
    void set_boot_info_file(const FIO_PATH& path) { m_boot_info_file = path; }
    const FIO_PATH& get_boot_info_file() const { return m_boot_info_file; }
    // The flash device and the helper (flash loader) device, the helper
    // image request and its output, the flash's internal-configuration
    // options (kept by value).
    void set_device(const std::string& name) { m_device_name = name; }
    const std::string& get_device() const { return m_device_name; }
    void set_hlpr_device(const std::string& name) { m_hlpr_device = name; }
    const std::string& get_hlpr_device() const { return m_hlpr_device; }
    void set_hlpr_file(const FIO_PATH& path) { m_hlpr_file = path; }
    const FIO_PATH& get_hlpr_file() const { return m_hlpr_file; }
    void set_qnby_dev_options(const DSET_QNBY_DEV_OPTIONS_INFO& options)
    {
        m_qnby_options = options;
        m_qnby_options_set = true;
    }
    const DSET_QNBY_DEV_OPTIONS_INFO* get_qnby_dev_options() const
    {
        return m_qnby_options_set ? &m_qnby_options : nullptr;
    }
    // Secondary outputs: the memory map (.map) and the secondary raw
    // programming data; an empty path is the output's name with its
    // extension.
    void set_memory_map_path(const FIO_PATH& path) { m_memory_map_path = path; }
    const FIO_PATH& get_memory_map_path() const { return m_memory_map_path; }
    void set_sec_rpd_path(const FIO_PATH& path) { m_sec_rpd_path = path; }
    const FIO_PATH& get_sec_rpd_path() const { return m_sec_rpd_path; }
    // Per added file: keys (the key files and ids; the key's digits go to
    // the element), security options, signing, the encryption key file, the
    // password file, the firmware source and the lock files.
    void set_keyf1_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page);
    void set_keyf2_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page);
    void set_key1_id(const std::string& id, unsigned file, unsigned, unsigned page);
    void set_key2_id(const std::string& id, unsigned file, unsigned, unsigned page);
    void set_encrypted(bool on, unsigned file, unsigned, unsigned page);
    void set_volatile_encryption(bool on, unsigned file, unsigned, unsigned page);
    void set_zcrypt_security_opt(unsigned option, unsigned level, unsigned file, unsigned, unsigned page);
    void set_signing_tool(const PGM_SIGNING_TOOL_SETTINGS& settings, unsigned file, unsigned, unsigned page);
    void set_zek_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page);
    void set_password_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page);
    void set_fw_source(const std::string& path, unsigned file, unsigned, unsigned page);
    void set_finalize_encryption_later(bool on, unsigned file, unsigned, unsigned page);
    void set_gen_zcrypt_lockto(bool on, unsigned file, unsigned, unsigned page);
    void set_gen_zcrypt_lockto_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page);
    void set_use_zcrypt_lockto(bool on, const FIO_PATH& path, unsigned file, unsigned, unsigned page);
    // The same per place of the converter window.
    void set_keyf1_path(const FIO_PATH& path, const PGMIO_CCF_PLACE& place);
    void set_keyf2_path(const FIO_PATH& path, const PGMIO_CCF_PLACE& place);
    void set_key1_id(const std::string& id, const PGMIO_CCF_PLACE& place);
    void set_key2_id(const std::string& id, const PGMIO_CCF_PLACE& place);
    void set_gen_zcrypt_lockto(bool on, const PGMIO_CCF_PLACE& place);
    void set_gen_zcrypt_lockto_path(const FIO_PATH& path, const PGMIO_CCF_PLACE& place);
    const PGMIO_CCF_FILE_SETTINGS& get_file_settings(const PGMIO_CCF_PLACE& place) const;
    const PGMIO_CCF_FILE_SETTINGS& get_file_settings(unsigned file, unsigned page) const;
    // The settings of the file an element of the setup was added from; null
    // for an element the setup does not hold.
    const PGMIO_CCF_FILE_SETTINGS* get_element_settings(const PGM_CHAIN_ELEMENT& element) const;
    // The application image of a remote-update layout and its boot loader.
    void set_app_image_path(const FIO_PATH& path) { m_app_image = path; }
    void set_app_image_hps_path(const FIO_PATH& path) { m_app_image_hps = path; }
    void set_app_image_only(bool on) { m_app_image_only = on; }
    const FIO_PATH& get_app_image_path() const { return m_app_image; }
    const FIO_PATH& get_app_image_hps_path() const { return m_app_image_hps; }
    bool get_app_image_only() const { return m_app_image_only; }

    // The converter window's header settings: the boot page it chose, the
    // difference file of an update POF (empty for none), the NAND flash
    // parameters and the boot information record (the window's, by
    // pointer: the setup never outlives it).
    void set_boot_page_name(const std::string& name) { m_boot_page_name = name; }
    const std::string& get_boot_page_name() const { return m_boot_page_name; }
    void set_difference_file(const FIO_PATH& path) { m_difference_file = path; }
    const FIO_PATH& get_difference_file() const { return m_difference_file; }
    void set_nand(const PGMIO_CCF_NAND& nand) { m_nand = nand; }
    const PGMIO_CCF_NAND& get_nand() const { return m_nand; }
    void set_boot_info(PGMIO_CCF_BOOT_INFO* info) { m_boot_info = info; }
    PGMIO_CCF_BOOT_INFO* get_boot_info() const { return m_boot_info; }
    void set_hex_start_address(uint32_t address) { m_hex_start_address = address; }
    uint32_t get_hex_start_address() const { return m_hex_start_address; }
    void set_hex_address_count_down(bool on) { m_hex_count_down = on; }
    bool get_hex_address_count_down() const { return m_hex_count_down; }
    // The option block (an "Options" row, or a hexadecimal output), the
    // update POFs (remote, local) and the configuration device's
    // hexadecimal output of the converter window.
    bool m_option_block = false;
    bool m_remote_update_pof = false;
    bool m_local_update_pof = false;
    bool m_config_device_hexout = false;

    // Plain flags of the setup.
    // Generator requests: the memory map and secondary raw programming data
    // (beside m_memory_map_file), the helper image, the JTAG indirect
    // configuration file's options, the zek and the raw programming data's
    // bit order (true: each byte as in the .rbf).
    bool m_sec_rpd = false;
    bool m_helper_image = false;
    bool m_jic_options = false;
    bool m_rpd_normal_bit_order = false;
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
    // Deletes the setup's own elements; a borrowed one stays its owner's.
    struct ELEMENT_RELEASE
    {
        bool borrowed;  // value-initialised: false
        void operator()(PGM_CHAIN_ELEMENT* element) const
        {
            if (!borrowed)
                delete element;
        }
    };
    using ELEMENT_PTR = std::unique_ptr<PGM_CHAIN_ELEMENT, ELEMENT_RELEASE>;
    struct SLOT
    {
        unsigned page;
        unsigned position;
        ELEMENT_PTR element;
        std::string source;
        PGMIO_CCF_DEVICE_KEYS keys;
        PGMIO_CCF_FILE_SETTINGS settings;
    };
    // Whether the outputs are a flash image (a .jic, or a .pof of flash
    // pages), which holds one file a page; the first page of more than one
    // file (get_n_pages() for none).
    bool writes_flash_image() const;
    unsigned first_page_of_several_files() const;
    const SLOT& slot_of(unsigned device, unsigned position, unsigned page) const;
    SLOT& slot_at(const PGMIO_CCF_PLACE& place);
    SLOT& file_slot(unsigned file, unsigned page);
    bool encryption_keys_whole(const SLOT& slot, const PROGDATA_STATUS& status) const;
    PGMIO_CCF_PAGE& page_of(unsigned page);
    // Pieces of write_cof: a text passes the check on its way out.
    using TEXT_CHECK = std::function<const std::string&(const std::string&)>;
    unsigned width_of(unsigned page) const;
    void write_page(std::ostream& out, unsigned page, const TEXT_CHECK& text_of) const;
    void write_raw_file(std::ostream& out, const PGMIO_CCF_RAW_FILE& raw, const TEXT_CHECK& text_of) const;
    std::string m_boot_page_name;
    unsigned m_n_cascaded_devices = 1;
    FIO_PATH m_difference_file;
    PGMIO_CCF_NAND m_nand;
    PGMIO_CCF_BOOT_INFO* m_boot_info = nullptr;
    uint32_t m_hex_start_address = 0;
    bool m_hex_count_down = false;
    unsigned m_current_page = 0;
    std::vector<PGMIO_CCF_PAGE> m_pages;
    std::vector<PGMIO_CCF_PARTITION> m_partitions;
    std::vector<PGMIO_CCF_RAW_FILE> m_raw_files;
    std::vector<PGMIO_CCF_PR_FILE> m_pr_sof_files;
    std::vector<PGMIO_CCF_RANK> m_rank_list;
    bool m_option_area = false;
    uint32_t m_option_start = 0;
    FIO_PATH m_boot_info_file;
    std::string m_device_name;
    std::string m_hlpr_device;
    FIO_PATH m_hlpr_file;
    DSET_QNBY_DEV_OPTIONS_INFO m_qnby_options;
    bool m_qnby_options_set = false;
    FIO_PATH m_memory_map_path;
    FIO_PATH m_sec_rpd_path;
    FIO_PATH m_app_image;
    FIO_PATH m_app_image_hps;
    bool m_app_image_only = false;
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
