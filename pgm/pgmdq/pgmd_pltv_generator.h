// PGMD_PLTV_GENERATOR, the board-test generator: reads test command lines
// and processing-step lines and resolves their fields against the rig
// tables, orders test lists and derives their processing steps, names the
// loader files, converts template files, and the path helpers they share.
//
// Its only state is the replacement table of the template conversion, so
// one object serves one caller at a time. Broken invariants are internal
// errors (module tag "PGMD_COMMON"): the operation goes no further.
//
// Line arrays (templates, test lists, comments) are made with array new and
// released by the caller with array delete; their length travels beside
// them.
#pragma once

#include "filepaths.h"
#include "pgmd_pltv_generator_tables.h"

#include <functional>
#include <string>
#include <vector>

// The kind of a line, by its first characters.
enum PGMD_PLTV_TEST_TYPE : unsigned
{
    PGMD_PLTV_CMD_TEST = 0,
    PGMD_PLTV_PROCESS_TEST = 1,
    PGMD_PLTV_INVALID_TEST = 2
};

// The step of a processing-step line.
enum PGMD_PLTV_PROCESS_TYPE : unsigned
{
    PGMD_PLTV_PROCESS_GEN_SOF = 0,
    PGMD_PLTV_PROCESS_GEN_PFL = 1,
    PGMD_PLTV_PROCESS_GEN_JIC = 2,
    PGMD_PLTV_PROCESS_GEN_PFL_POF = 3,
    PGMD_PLTV_PROCESS_NONE = 4
};

// The line groups of a project's compile driver, in the order they are written.
enum PGMD_PERL_TYPE : unsigned
{
    PGMD_PERL_CREATE_STATUS = 0,
    PGMD_PERL_CHDIR = 1,
    PGMD_PERL_Z_SH = 2,
    PGMD_PERL_PRINT_STATUS = 3
};

// The suite's predefined folders.
enum PGMD_ZENTREL_PATH_TYPE : unsigned
{
    PGMD_ZENTREL_DEVICE_DB_PATH = 0,
    PGMD_ZENTREL_UNSHIPPED_DATA_PATH = 1
};

class PGMD_PLTV_GENERATOR
{
public:
    PGMD_PLTV_GENERATOR() = default;
    ~PGMD_PLTV_GENERATOR() = default;

    // ------------------------------------------------------------ test command lines
    PGMD_PLTV_TEST_TYPE check_test_header(std::string line);
    // Removes " !comment" in place.
    void remove_comment(std::string* line);
    // The five fields of a test-command line; empty for a processing step.
    std::vector<std::string> parse_test_cmd(std::string line);
    // The row of a long name, short name (any case) or row number in a list.
    bool get_database_index(unsigned list_type, std::string text, unsigned& index);
    bool check_all_digit(std::string text, unsigned& value);
    bool check_all_hex(std::string addr, unsigned& addr_int);
    unsigned get_dut_index(std::string dut, bool database_row);
    // The card row carrying a memory; 0xFFFFFFFF for a memory not listed.
    unsigned get_flash_card_from_flash(std::string memory);
    // The page-1 address of a DUT's second image in a serial flash.
    unsigned get_addr(unsigned div, std::string addr);
    std::string get_addr(std::string addr, unsigned div);
    unsigned convert_one_hot_enum_to_index(unsigned one_hot_enum);
    // 16 or 32 for the long names of the active schemes, else 0.
    unsigned active_scheme_type(std::string scheme);
    std::string long_to_short_name(unsigned list_type, std::string name);
    std::string get_supermode_test_string(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory,
                                          bool compression);
    // The configuration index of a scheme bit, 0xFFFFFFFF for an unknown bit.
    unsigned get_dut_config_information(const PGMD_PLTV_SCHEME_INFO* first, const PGMD_PLTV_SCHEME_INFO* second,
                                        unsigned scheme_bit, bool compression, bool encryption,
                                        unsigned& data_width, unsigned& first_value, unsigned& second_value,
                                        unsigned& second_jtag_value);
    bool check_active_flash_density_and_scheme(std::string dut, std::string scheme, unsigned active_flash,
                                               bool& single_page);

    // ------------------------------------------------------------ ordering and processing steps
    std::string* optimize_test_case(unsigned count, std::string* tests);
    void reorganize_type(std::vector<std::string>* fields, std::string* tests, unsigned count, unsigned list_type);
    std::string* generate_comment(std::vector<std::string>* fields, unsigned count);
    std::vector<std::string> determine_process(unsigned count, std::string* tests);
    std::vector<std::string> parse_test_process(PGMD_PLTV_PROCESS_TYPE& type, bool& keep, std::string line);

    // ------------------------------------------------------------ loader file names
    std::string get_pfl_proj(std::string dut, std::string card_name, std::string flash, std::string scheme,
                             const std::vector<std::string>& slots, unsigned flash_card, unsigned& dut_slot,
                             unsigned& card_slot, bool& dut_found, bool& card_found);
    std::string get_pfl_path(unsigned dut, unsigned scheme, unsigned flash, const std::vector<std::string>& slots,
                             bool& dut_found, bool& card_found);
    std::string get_pfl_pof_path(unsigned dut);
    std::string get_sfl_jic(unsigned dut, unsigned scheme, unsigned freq, unsigned vccpgm);
    std::string hack_jic_file(std::string jic, std::string flash);
    // Keeps the lines for the flash row's kind, first; empties the rest.
    void get_rid_invalid_flash(std::string* lines, unsigned& count, unsigned flash);

    // ------------------------------------------------------------ template conversion
    unsigned get_file_line(FIO_PATH path);
    std::string* get_file_data(FIO_PATH path, unsigned count);
    bool write_file(FIO_PATH path, std::string* lines, unsigned count);
    std::string* compact_data(std::string* lines, unsigned& count);
    bool convert_file_data(std::string* lines, unsigned count, unsigned dut_row, bool page1);
    bool convert_file_pfl_data(std::string* lines, unsigned count, unsigned dut_row, unsigned dut_slot,
                               unsigned flash_card, unsigned flash_card_slot);
    bool convert_file_simple_pfl_data(std::string* lines, unsigned count);
    void create_pfl_replacement_data(std::string pfl_project, unsigned flash, unsigned data_width, unsigned msel,
                                     unsigned msel_compressed, unsigned jtag_msel);
    bool copy_and_convert_file(FIO_PATH source, FIO_PATH target, std::string dut, bool page1);
    bool copy_and_convert_simple_pfl_file(FIO_PATH source, FIO_PATH target);
    bool copy_and_convert_pfl_file(FIO_PATH source, FIO_PATH target, std::string pfl_project, std::string dut,
                                   std::string scheme, std::string memory, unsigned flash_card, unsigned dut_slot,
                                   unsigned flash_card_slot);
    bool copy_and_convert_pfl_pof_cof_file(FIO_PATH source, FIO_PATH target, std::string dut,
                                           std::string page0_sof, std::string page1_sof);
    bool copy_and_convert_pof_cdf_file(FIO_PATH source, FIO_PATH target, std::string sof_dir,
                                       std::string sof_file, std::string pof, std::string flash_device);
    // The chain description for programming (true) or verifying a card's
    // flash, beside the SOF; empty after E CONFIGURATION_NOT_STARTED.
    std::string gen_flash_cdf(FIO_PATH sof, FIO_PATH pof, std::string flash_device, bool program);

    // ------------------------------------------------------------ paths
    std::string make_sure_folder_with_seperator(std::string folder);
    std::string make_folder_with_seperator(std::string folder, std::string subfolder);
    std::string make_folder_file(std::string folder, std::string subfolder, std::string file);
    bool dir_exist_relative_to_current_project(std::string name);
    bool file_exist_in_dir_relative_to_current_project(std::string folder, std::string file);
    std::string make_sure_path_compatible_with_perl(std::string path);
    std::string get_zentrel_path(PGMD_ZENTREL_PATH_TYPE type);
    // Removes a file, or a folder with all it holds; reports nothing.
    void remove_file(std::string path);
    bool copy_file(std::string source, std::string target);

    // ------------------------------------------------------------ compile drivers and loader images
    // One group of a project's Perl driver; text1 and text2 as the group needs them.
    bool construct_perl(PGMD_PERL_TYPE type, bool new_file, FIO_PATH perl, std::string text1, std::string text2);
    // True when the compile log cannot be read or holds the compile-error line.
    bool check_error(FIO_PATH log);
    // A loader image of two pages for one flash row of the active list,
    // through a conversion setup and zentrel_cpf.
    bool generate_jic_file(std::string page0_sof, std::string page1_sof, std::string jic, std::string dut,
                           std::string scheme, std::string freq, std::string vccpgm, unsigned active_flash,
                           bool single_page);

    // ------------------------------------------------------------ test project generation
    // Builds the projects and files of the processing-step lines below the
    // working folder; slots are the four slot texts of the rig.
    bool generate_raw_file(unsigned count, std::string* lines, std::string* slots);

private:
    // The value of a key for the placeholder loop; false when not found.
    using RESOLVER = std::function<bool(const std::string& key, std::string& value)>;
    // What a driver does to the lines it read; it may change the count.
    using CONVERSION = std::function<void(std::string* lines, unsigned& count)>;

    void replace_placeholders(std::string* lines, unsigned count, const RESOLVER& resolver);
    bool resolve_table_key(const std::string& key, std::string& value);
    void set_replacements(const std::vector<std::pair<std::string, std::string>>& pairs);
    // Whether every value of the table stays on its line: a setup file
    // (conversion setup, chain description) reads a line a setting, so a
    // path with a line break would add settings of its own.
    bool replacements_stay_on_their_lines() const;
    bool convert_and_write(FIO_PATH source, FIO_PATH target, bool join, const CONVERSION& convert);

    std::vector<std::string> m_keywords;
    std::vector<std::string> m_replacements;
};
