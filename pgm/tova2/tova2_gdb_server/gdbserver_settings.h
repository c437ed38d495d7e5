// The settings of one tova2-gdb-server run, read from its command line, and
// the readers of its option texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Performance-monitor events 3 to 17, one bit each.
using PM_SET = uint32_t;

struct GDBSERVER_SETTINGS
{
    std::string cable;
    int device = -1;
    int instance = -1;
    bool reset_target = false;
    bool init_cache = false;
    bool verify = true;
    int wait_seconds = 0;
    bool go = false;
    bool stop = false;
    int tcpport = -1;  // -1 none, 0 any free port
    bool tcpdebug = false;
    int tcptimeout = 60;  // -1 persistent
    const char* thread_vars = nullptr;
    uint32_t sidp = 0xFFFFFFFF;  // not given
    uint32_t timestamp = 0;
    bool timestamp_given = false;
    uint32_t id = 0;
    bool id_given = false;
    bool accept_bad_sysid = false;
    PM_SET pm_set = 0;
    bool wait_target_exit = false;
    const char* gmon_file = nullptr;
    const char* pid_file = nullptr;
    const char* signal_target = nullptr;
    bool internal_test = false;
    bool monitor_debug = false;
    bool internal_tova2 = false;
    bool help = false;
    bool command_line_error = false;
    std::vector<std::string> files;
};

// The event names in table order, and the name of an event ("" for none).
struct PM_OPTION
{
    const char* name;
    uint32_t event;
};
extern const PM_OPTION pm_option[15];
const char* pm_event_name(uint32_t event);
int pm_count(PM_SET set);

// Blanks, then "0x" and hexadecimal digits, or decimal digits and an
// optional 'u'; in [low, high] and nothing after. value is set only then.
bool decode_int_option(int& value, const char* text, long low, long high);
// Adds the comma-separated events of text to the set; unknown (and
// over-long) items are warned about. Always true.
bool decode_pm_option(PM_SET& set, const char* text);

void gdbserver_parse_options(int argc, char** argv, GDBSERVER_SETTINGS& settings);
void print_help(bool to_error_stream);
