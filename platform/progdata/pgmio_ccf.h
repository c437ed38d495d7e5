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
    };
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
