// PFG_CMD_FRAMEWORK: the framework object of zentrel_pfg, the generator's
// command line. In one run it builds a generator project from the command
// line (an input file, one output file with its secondary files and the -o
// settings) or loads one project file, checks it, generates its outputs and
// saves it when asked (--save); besides it shows a file's header (-i), lists
// the output types and -o parameters (-l), checks a bitstream's integrity and
// makes a programming helper image.
//
// The option table and handlers, the positional files and the run are in
// pfg_cmd.cpp; -o settings, option files and the check list that finds
// settings nothing took in pfg_cmd_options.cpp; the project's input, output,
// flash-device and assignment elements in pfg_cmd_files.cpp; -i and -l in
// pfg_cmd_info.cpp. Every change to the project goes through
// PFG_FILE_ASSISTANT.
//
// Single-threaded: the framework calls the handlers and operations on the
// main thread, one after another.
#pragma once

#include "cliframe.h"
#include "pfg_file_assistant.h"
#include "pfg_util.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// A broken invariant of the command line: an internal error of module
// "PFG_CMD", which does not return.
#define PFG_CMD_FAIL(condition) MSG_INTERNAL_ERROR::report(condition, "PFG_CMD", __FILE_NAME__, __LINE__)

// The -o settings of one option group.
typedef std::pair<PGM_COMMON_XML_PFG_CMD_OPT_ENUM, PFG_PARAM_LIST> PFG_CMD_OPTION_ENTRY;

class PFG_CMD_FRAMEWORK : public ZEXE_FRAMEWORK
{
public:
    // The program's one object, built on first use.
    static PFG_CMD_FRAMEWORK& instance();

    PFG_CMD_FRAMEWORK() = default;
    // Leaves m_pfg alone: execute deletes every tree it builds.
    ~PFG_CMD_FRAMEWORK() override = default;

    const char* get_exe_name() const override { return "zentrel_pfg"; }
    const char* get_app_name() const override { return "Vavarivurir Ivuz Edavivizi"; }
    const char* get_dbg_name() const override { return "pfg"; }
    const char* const* get_usages() const override;
    bool allows_tcl() const override { return false; }
    bool process_file_argument(const char* word) override;
    bool post_check_arguments() override { return true; }
    bool is_tcl_mode() const override { return false; }
    void set_tcl_mode(bool on) override;
    bool create_facade() override { return true; }
    bool initialize_databases() override { return true; }
    bool initialize_hearsay() override { return true; }
    bool execute() override;
    bool write_reports(bool ok, const char*) override { return ok; }
    bool write_databases(bool ok) override { return ok; }
    bool cleanup_hearsay() override { return true; }
    bool release_databases() override { return true; }
    bool is_grunt_mode() const override { return false; }
    void set_grunt_mode(bool on) override;

    // ------------------------------------------------ project files
    // A name not yet given, without its surrounding white space.
    void add_pfg(const char* name);
    // The one project file into m_pfg; false, naming both, for a second
    // one (neither is read).
    bool load_pfgs();

    // ------------------------------------------------ -o settings
    // One "param=value" setting; errors are lines on standard output.
    bool collect_options(const std::string& option);
    // Every line of an option file through collect_options.
    bool parse_option_file(const FIO_PATH& file);
    // Splits a setting at its first run of blanks, tabs and '='; true with
    // both outputs untouched for a blank text.
    static bool extract_option_value(const std::string& option, std::string& name, std::string& value);
    bool add_option_check_list(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
    bool set_option_check_list(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
    // Posts FILE_AND_OPT_MISMATCH for each setting that nothing took.
    bool check_option_check_list();
    bool find_param(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param,
                    PFG_PARAM_PAIR& pair);
    void find_option(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PFG_PARAM_LIST& params);
    bool set_option(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option);

    // Whether user text may enter the project: well-formed UTF-8 without
    // control characters (a project document can hold no other); else a
    // line on standard output naming what the user gave it for.
    static bool is_storable_entry(const std::string& what, const std::string& text);

    // ------------------------------------------------ files from the command line
    bool set_input_file();
    bool set_output_files();

    // ------------------------------------------------ information and listing
    bool show_file_info();
    void list_options();
    static std::string format_option_string(const std::string& option, const std::string& description);
    static std::string list_input_file_types(PFG_FILE_TYPE type);

    bool m_list = false;
    bool m_convert = false;
    bool m_helper_image = false;
    bool m_check_integrity = false;
    bool m_info = false;
    FIO_PATH m_input_file;
    FIO_PATH m_output_file;
    std::vector<FIO_PATH> m_secondary_files;
    std::vector<FIO_PATH> m_pfg_files;
    FIO_PATH m_save_file;
    std::vector<PFG_CMD_OPTION_ENTRY> m_options;
    std::map<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM, bool> m_option_check_list;
    // The value each entered parameter was first given, as the user wrote
    // it, so a second one is refused naming both.
    std::map<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM, std::string> m_first_values;
    PGM_COMMON_XML_PFG_PFG* m_pfg = nullptr;
    std::string m_bitstream_id = "Bitstream_1";
    std::string m_flash_device_id = "Flash_Device_1";
    std::string m_partition_id = "P1";
    std::string m_helper_input_file = "input_auto.sof";
    PGMIO_CONFIG_SCHEME m_config_mode = PGMIO_ILLEGAL_SCHEME;
    const PGM_DEVICE* m_device = nullptr;

private:
    // The checked and normalised value of one parameter; false after the
    // refusal line.
    bool normalise_value(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const std::string& name, std::string& value);
    // The main road after the mode checks: build or load, check, generate,
    // save; the result and whether the save step still runs.
    bool run_project(bool& save_step);
    bool build_project();
    // False, after the settings error, for a --save name without .pfg.
    bool save_file_is_project() const;
    // False, after the settings error, for a --save name that is a file
    // the run reads.
    bool save_file_reads_nothing() const;
    // The save step of a run that ends with result.
    bool save_step(bool result);
    // The output file's element list (step 6 of set_output_files).
    PFG_PARAM_LIST output_file_params(PFG_FILE_TYPE type, bool no_flash_device);
    bool set_secondary_files(PFG_FILE_TYPE type);
    void set_flash_device();
    bool read_internal_scheme();
    void find_param_list(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PFG_PARAM_LIST& params) const;
    // The output type of the command line; PFG_INVALID_FILE_TYPE after the
    // refusal was posted.
    PFG_FILE_TYPE output_file_type();
    bool setting_is_true(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
    // Whether a setting may be applied to the element whose list so far is
    // context (family, settings gate, dependencies).
    bool setting_applies(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const PFG_PARAM_LIST& context) const;
};

// Runs the command line of zentrel_pfg; the exit status.
int pfg_cmd_main(int argc, char** argv);
