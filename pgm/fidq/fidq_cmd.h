// FIDQ_FRAMEWORK: the framework object of zentrel_fid, the fault-injection
// command line. The option handlers (fidq_cmd_options.cpp) record the
// options; post_check_arguments decides the kind of run, selects the cable
// and turns the device, map, user-fault and random-sequence arguments into
// one FIDQ_ACTIVE_DEVICE_INFO per device argument (fidq_cmd_arguments.cpp);
// execute runs the hidden test aids (fidq_cmd_smh_test.cpp), the listings
// or the main road: build the chain, program, sign and inject through the
// embedded engine (fidq_cmd_run.cpp), with the prompts and the keyboard
// watcher (fidq_cmd_prompt.cpp).
#pragma once

#include "cliframe.h"
#include "fidq_cmd_active_device_info.h"
#include "fidq_engine.h"
#include "fidq_manager.h"
#include "threads.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Flags of FIDQ_FRAMEWORK::m_flags.
enum : uint8_t
{
    FIDQ_CMD_FLAG_LIST = 1,
    FIDQ_CMD_FLAG_AUTO = 2,
    FIDQ_CMD_FLAG_CABLE = 4,
    FIDQ_CMD_FLAG_PROGRAM = 8,
    FIDQ_CMD_FLAG_INJECT = 16,
    FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST = 32,
};

class FIDQ_FRAMEWORK;

// What the keyboard watcher shares with the run it watches. The watcher
// waits on standard input, which a run that ends by itself leaves unread,
// so it may outlive the run and the framework: it holds this by a
// reference of its own and calls into the framework, under the lock, only
// while owner is set (until the run has ended).
struct FIDQ_KEYBOARD_WATCH
{
    std::mutex lock;
    FIDQ_FRAMEWORK* owner = nullptr;
    bool stop_at_end_of_input = false;
};

// Results of one command of the command-line prompt.
enum FIDQ_PROMPT_RESULT
{
    FIDQ_PROMPT_DONE = 0,
    FIDQ_PROMPT_ENGINE_ERROR = 2,
    FIDQ_PROMPT_INVALID = 3,
    FIDQ_PROMPT_QUIT = 4,
};

class FIDQ_FRAMEWORK : public ZEXE_FRAMEWORK
{
public:
    // The program's one object, built on first use.
    static FIDQ_FRAMEWORK& instance();

    FIDQ_FRAMEWORK();
    ~FIDQ_FRAMEWORK() override;

    const char* get_exe_name() const override { return "zentrel_fid"; }
    const char* get_app_name() const override { return "Ravud Izezeduvo Vovurudi"; }
    const char* get_dbg_name() const override { return "FIDQ"; }
    const char* const* get_usages() const override;
    bool allows_tcl() const override { return false; }
    // The program takes no file arguments.
    bool process_file_argument(const char* word) override;
    bool post_check_arguments() override;
    bool is_tcl_mode() const override { return false; }
    void set_tcl_mode(bool on) override;
    bool execute() override;
    // The interval the engine takes: -t when given, else the per-user setting.
    uint32_t engine_interval() const;
    bool is_grunt_mode() const override { return false; }
    void set_grunt_mode(bool on) override;

    bool set_hardware();

    // ------------------------------------------------ device arguments
    bool parse_index_argument();
    // True when every character is a decimal digit (also for an empty
    // text); out is then the low 32 bits of the value, else 0.
    static bool check_all_digit(const std::string& text, uint32_t& out);
    // Replaces the first occurrence of from by to again and again: with
    // position npos until none is left, with 0 only while it starts the text.
    static void replace_string(std::string& text, const std::string& from, const std::string& to, size_t position);
    // Takes one "keyword-value" out of text into number or string (exactly
    // one given); false for a value that is not one.
    static bool parse_random_sequence_test(const std::string& keyword, std::string& text, uint32_t* number,
                                           std::string* string);

    // ------------------------------------------------ the run
    bool create_chain();
    // Whether a device injected holds a map to inject by (counted and
    // unlimited runs), and each map's mask names one of its regions.
    bool maps_fit_injections() const;
    // The position of the first injected device given no map, 0 for none;
    // the text that names it.
    uint32_t injected_device_without_map() const;
    static std::string missing_map_text(uint32_t position);
    FIDQ_PROMPT_RESULT prompt_mode();
    void update_engine_state(unsigned state);
    void engine_stop_operation() { m_engine.set_engine_operation(true, FIDQ_ENGINE_STOP); }
    // The weights of m_weight into the engine.
    void set_engine_weights();

    FIDQ_MANAGER* m_manager = nullptr;
    FIDQ_ENGINE m_engine;
    std::string m_cable;
    std::string m_index;
    std::string m_smh;
    std::string m_smh_type;
    std::string m_weight;
    std::string m_number_string;
    std::string m_time;
    std::string m_user;
    std::string m_random_sequence_test;
    uint8_t m_flags = 0;
    FIDQ_ACTIVE_DEVICE_INFO* m_active_device_info = nullptr;
    uint32_t m_active_device_count = 0;
    uint32_t m_max_index = 0;
    int32_t m_number = 0;
    uint32_t m_injection_time = 0;
    bool m_time_given = false;  // -t: its interval, not the per-user setting's, is the engine's
    uint32_t m_hardware_id = 0;
    THR_THREAD_STRUCT* m_keyboard_thread = nullptr;
    std::shared_ptr<FIDQ_KEYBOARD_WATCH> m_keyboard_watch;
    std::string m_smh_test;
    uint32_t m_smh_sector = FIDQ_NEG_DWORD;
    uint32_t m_smh_frame = FIDQ_NEG_DWORD;
    uint32_t m_smh_bit = FIDQ_NEG_DWORD;
    uint32_t m_smh_region = FIDQ_NEG_DWORD;
    std::string m_sof_debug;
    bool m_allow_user_fault = false;
    bool m_has_user_fault = false;

private:
    void clear_device_info();
    // The parts of parse_index_argument, each false after posting why.
    bool lists_have_segments();
    bool parse_device_arguments();
    bool parse_device_segment(size_t start, size_t next, FIDQ_ACTIVE_DEVICE_INFO& info, bool& missing,
                              std::string& missing_file);
    // -n into m_number; false after saying why the text is no injection count.
    bool read_injection_number();
    bool read_injection_options();
    bool read_weights() const;
    bool parse_smh_arguments();
    bool parse_smh_segment(const std::string& segment, std::vector<uint32_t>& used);
    bool parse_user_faults();
    bool user_faults_apply() const;
    bool injection_options_apply() const;
    // -t is refused with the prompts of -n 0 and -2, which take no interval.
    bool interval_applies() const;
    bool lists_without_injection_options() const;
    // -u gives each injected device one fault for each injection.
    bool every_injection_has_its_fault(const FIDQ_USER_FAULT_INFO& group) const;
    // A device that -i injects and -u leaves out would get faults of the
    // engine's choosing.
    bool every_injected_device_is_named() const;
    bool parse_random_sequence_arguments();
    // Every programming file of -i and map of -s is a regular file that
    // may be read and that its reader's size cap takes: checked before the
    // chain is scanned, a refusal naming the file and its cause.
    bool named_files_readable() const;
    bool parse_random_sequence_segment(const std::string& segment, std::vector<uint32_t>& used);
    FIDQ_ACTIVE_DEVICE_INFO* find_device_info(uint32_t pos) const;

    // The parts of execute.
    bool run_hidden_test_aid(bool& result);
    bool run_sof_debug();
    bool run_smh_region_test();
    bool run_compare_database();
    bool compare_device_database(const FIDQ_ACTIVE_DEVICE_INFO& info, uint64_t totals[3]);
    bool run_expected_regions_test();
    void load_regtest_smh();
    bool run_main_road();
    bool inject();
    bool inject_user_faults();
    bool run_random_sequence_test();
    bool engine_run_succeeded();
    // The engine's run with the keyboard watcher beside it: the end of
    // standard input stops the run when stop_at_end is set (a run without
    // end), else it only ends the watcher. The watcher is cut off from the
    // framework when the run ends, also when an internal error unwinds it.
    bool engine_run_watched(bool stop_at_end);
    uint8_t read_operation_letters(const std::string& letters, bool& known);
    // Whether every device asked an injection or a random-sequence test
    // supports fault injection; false after naming those that do not.
    bool injections_supported() const;
    void mark_chain_elements();
    bool random_sequence_test_left() const;
};

// The engine's state callback during its own prompt (count -2).
void fidq_engine_state(int state);
// The keyboard watcher of unlimited runs and the random-sequence test
// (its argument a new std::shared_ptr<FIDQ_KEYBOARD_WATCH>, which it
// deletes): stops the engine at q, Q or Ctrl-C typed (code 3, read in raw
// mode) while the run goes on.
int engine_thr_thread(void* watch);

// The text without blanks, tabs and line ends at either end.
std::string fidq_cmd_trim(const std::string& text);

// The program body: the framework's standard run of the command line.
int zentrel_fid_main(int argc, char** argv);

// A broken invariant of the command line; the report does not return.
#define FIDQ_CMD_ASSERT_TEXT(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, "FIDQ", "pgm/fidq/fidq_cmd", __LINE__); \
    } while (0)
#define FIDQ_CMD_ASSERT(condition) FIDQ_CMD_ASSERT_TEXT(condition, #condition)
