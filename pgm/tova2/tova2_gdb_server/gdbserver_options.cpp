// The command line of tova2-gdb-server: its option table, the readers of
// numbers and event lists, and the usage text.
#include "gdbserver_settings.h"

#include "tova2_getopt.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns the command line into GDBSERVER_SETTINGS. gdbserver_parse_options asks tova2::getopt_long
// for one option after another and passes each to take_option, which stores it or prints why it is
// refused. The number readers refuse text that is not wholly a number, instead of cutting it
// short. An error sets command_line_error but does not stop the parsing, so one run reports all
// the bad options it meets. The table here pairs each --pm name with the bit number it takes in a
// PM_SET.
const PM_OPTION pm_option[15] = {
    {"total", 3},   {"instr", 4},  {"retire", 5},   {"rdstall", 6},  {"wrstall", 7},
    {"flushp", 8},  {"dslot", 9},  {"depend", 10},  {"imiss", 11},   {"badpred", 12},
    {"goodpred", 13}, {"rddhit", 14}, {"rddmiss", 15}, {"wrdhit", 16}, {"wrdmiss", 17},
};

// Returns an empty string, not null, for an event outside the table; add_pm_item relies on that
// when it tests the first character.
const char* pm_event_name(uint32_t event)
{
    for (const PM_OPTION& option : pm_option)
        if (option.event == event)
            return option.name;
    return "";
}

int pm_count(PM_SET set)
{
    // Each event is one bit of the set, so the number of set bits is the number of events, and
    // naming one twice counts once.
    return __builtin_popcount(set);
}

// Reads decimal or "0x" hexadecimal text after optional blanks, and writes value only on success,
// so a default held there survives a refused argument. Signs are not digits, so "-1" and "+1" are
// refused even when low would allow them.
bool decode_int_option(int& value, const char* text, long low, long high)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    unsigned long long number = 0;
    const char* digits = text;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The prefix is skipped but must be followed by a digit: "0x" alone fails the test for an
    // empty number below.
    if (hex)
        digits += 2;
    const char* at = digits;
    for (; hex ? std::isxdigit(static_cast<unsigned char>(*at)) : std::isdigit(static_cast<unsigned char>(*at)); ++at)
    {
        const int digit = std::isdigit(static_cast<unsigned char>(*at)) ? *at - '0' : std::tolower(*at) - 'a' + 10;
        number = number * (hex ? 16 : 10) + unsigned(digit);
        // Tested after each digit, so number is at most 32 bits wide before the next
        // multiplication and cannot overflow its 64 bits, however long the text is. 4294967296 is
        // refused at its last digit.
        if (number > 0xFFFFFFFFull)
            return false;
    }
    if (at == digits)
        return false;
    // One trailing 'u' is allowed after a decimal number, as in "1024u", but not after a
    // hexadecimal one.
    if (!hex && *at == 'u')
        ++at;
    // Anything left over refuses the text, so "80x" is not read as 80.
    if (*at != '\0' || (long long)number < low || (long long)number > high)
        return false;
    value = int(number);
    return true;
}

namespace {

constexpr size_t PM_ITEM_MAX = 31;

void warn_pm(const std::string& item)
{
    std::fprintf(stderr, "Warning: Ignored unknown option --pm=%s\n", item.c_str());
}

// Adds one list item to the set, as an event number, the word "all" or a name in any case. An item
// that fits none of these gives a warning and leaves the set as it was.
void add_pm_item(PM_SET& set, const std::string& item)
{
    // No name or event number is that long; the item is never copied into
    // a buffer of its size.
    if (item.size() > PM_ITEM_MAX)
    {
        std::fprintf(stderr, "Warning: Ignored --pm item longer than %zu characters: %s\n", PM_ITEM_MAX,
                     item.c_str());
        return;
    }
    // The item is not empty, because decode_pm_option skips separators first, so passing this test
    // means at least one digit.
    if (item.find_first_not_of("0123456789") == std::string::npos)
    {
        // Read whole: 4294967299 is no event, not 3 cut to 32 bits.
        const unsigned long long event = std::strtoull(item.c_str(), nullptr, 10);
        // The range test comes first, so both the narrowing cast and the shift below stay within
        // 32 bits. "3" sets bit 3, while "2" is in range but has no name and is only warned about.
        if (event > 31 || *pm_event_name(uint32_t(event)) == '\0')
            return warn_pm(item);
        set |= 1u << event;
        return;
    }
    std::string lower = item;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "all")
    {
        // The table covers events 3 to 17 without a gap, so "all" adds 0x3FFF8.
        for (const PM_OPTION& option : pm_option)
            set |= 1u << option.event;
        return;
    }
    // Only the item is lowered before comparing, so the names in pm_option must stay in lower
    // case.
    for (const PM_OPTION& option : pm_option)
        if (lower == option.name)
        {
            set |= 1u << option.event;
            return;
        }
    warn_pm(item);
}

}  // namespace

// Adds the items of a comma-separated list to the set without clearing it, so repeated --pm
// options accumulate. It returns true even after warnings: an unknown event is not a command-line
// error.
bool decode_pm_option(PM_SET& set, const char* text)
{
    const std::string list = text;
    size_t at = 0;
    while (at < list.size())
    {
        // Skips separators before an item, so "total,, instr" holds two items and an empty text
        // none.
        if (list[at] == ' ' || list[at] == '\t' || list[at] == ',')
        {
            ++at;
            continue;
        }
        // For the last item find returns npos, which min turns into the end of the text.
        const size_t end = std::min(list.find(',', at), list.size());
        add_pm_item(set, list.substr(at, end - at));
        // Stops on the comma itself, which the next round skips.
        at = end;
    }
    return true;
}

namespace {

// Codes for options without a letter start at 256, above every character code, so they cannot
// collide with the letters in the same switch.
enum : int
{
    OPT_WRITE_PID = 256,
    OPT_SIGNAL_PID,
    OPT_VERIFY,
    OPT_NO_VERIFY,
    OPT_STOP,
    OPT_TCPPORT,
    OPT_TCPDEBUG,
    OPT_TCPTIMEOUT,
    OPT_TCPPERSIST,
    OPT_THREAD_VARS,
    OPT_ACCEPT_BAD_SYSID,
    OPT_CONNECT_RESET,
    OPT_OBSOLETE,
    OPT_PM,
    OPT_WAIT_TARGET_EXIT,
    OPT_WRITE_GMON,
    OPT_INTERNAL_TEST,
    OPT_INTERNAL_MONITOR_DEBUG,
    OPT_INTERNAL_TOVA2,
};

// Names that share a code are handled alike: --quiet and --no-verbose both give 'q', and the four
// obsolete options are told apart only by the name looked up from their index. The row with the
// null name ends the table and must stay last.
const tova2::option long_options[] = {
    TOVA2_OPTION("verbose", 0, 'v'),
    TOVA2_OPTION("no-verbose", 0, 'q'),
    TOVA2_OPTION("quiet", 0, 'q'),
    TOVA2_OPTION("help", 0, 'h'),
    TOVA2_OPTION("write-pid", 1, OPT_WRITE_PID),
    TOVA2_OPTION("signal-pid", 1, OPT_SIGNAL_PID),
    TOVA2_OPTION("cable", 1, 'c'),
    TOVA2_OPTION("device", 1, 'd'),
    TOVA2_OPTION("instance", 1, 'i'),
    TOVA2_OPTION("reset-target", 0, 'r'),
    TOVA2_OPTION("init-cache", 0, 'C'),
    TOVA2_OPTION("verify", 0, OPT_VERIFY),
    TOVA2_OPTION("no-verify", 0, OPT_NO_VERIFY),
    TOVA2_OPTION("pause", 1, 'p'),
    TOVA2_OPTION("wait", 1, 'w'),
    TOVA2_OPTION("go", 0, 'g'),
    TOVA2_OPTION("stop", 0, OPT_STOP),
    TOVA2_OPTION("tcpport", 1, OPT_TCPPORT),
    TOVA2_OPTION("tcpdebug", 0, OPT_TCPDEBUG),
    TOVA2_OPTION("tcptimeout", 1, OPT_TCPTIMEOUT),
    TOVA2_OPTION("tcppersist", 0, OPT_TCPPERSIST),
    TOVA2_OPTION("thread-vars", 1, OPT_THREAD_VARS),
    TOVA2_OPTION("sidp", 1, 's'),
    TOVA2_OPTION("timestamp", 1, 't'),
    TOVA2_OPTION("id", 1, 'I'),
    TOVA2_OPTION("accept-bad-sysid", 0, OPT_ACCEPT_BAD_SYSID),
    TOVA2_OPTION("connect-reset", 1, OPT_CONNECT_RESET),
    TOVA2_OPTION("console", 1, OPT_OBSOLETE),
    TOVA2_OPTION("pagecache", 1, OPT_OBSOLETE),
    TOVA2_OPTION("verbosity", 1, OPT_OBSOLETE),
    TOVA2_OPTION("kitdir", 1, OPT_OBSOLETE),
    TOVA2_OPTION("performance-monitor", 1, OPT_PM),
    TOVA2_OPTION("pm", 1, OPT_PM),
    TOVA2_OPTION("wait-target-exit", 0, OPT_WAIT_TARGET_EXIT),
    TOVA2_OPTION("write-gmon", 1, OPT_WRITE_GMON),
    TOVA2_OPTION("internal-test", 0, OPT_INTERNAL_TEST),
    TOVA2_OPTION("internal-monitor-debug", 0, OPT_INTERNAL_MONITOR_DEBUG),
    TOVA2_OPTION("internal-tova2", 0, OPT_INTERNAL_TOVA2),
    {nullptr, 0, nullptr, 0, 0},
};

// A colon marks a letter that takes an argument; this must agree with the argument column of the
// long options with the same code.
const char SHORT_OPTIONS[] = "CvqVhc:d:i:rp:w:gs:t:I:";

// A whole number of at most 32 bits in the radix (0: "0x" hexadecimal,
// leading-zero octal or decimal); a text that is anything else is refused
// with a message naming the option, never read as 0 or cut to its width.
bool whole_number(const char* option, const char* text, int radix, uint32_t& value)
{
    // Blanks are skipped here so that the sign test below sees the first real character.
    const char* first = text;
    while (*first == ' ' || *first == '\t')
        ++first;
    char* end = nullptr;
    errno = 0;
    // strtoull would accept a sign and wrap "-1" to a huge value. A signed text therefore never
    // reaches it, end stays null, and the next test refuses it.
    const unsigned long long number = *first == '-' || *first == '+' ? 0 : std::strtoull(first, &end, radix);
    // Catches no digits at all, trailing characters, a value beyond 64 bits (ERANGE) and one
    // beyond 32 bits. errno was cleared above because strtoull sets it only on failure.
    if (end == nullptr || end == first || *end != '\0' || errno == ERANGE || number > 0xFFFFFFFFull)
    {
        std::fprintf(stderr, "Error: You must pass a %snumber of at most 32 bits as an argument to --%s (not \"%s\")\n\n",
                     radix == 16 ? "hexadecimal " : "", option, text);
        return false;
    }
    // With radix 0 the prefix decides: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    value = uint32_t(number);
    return true;
}

// Compares whole words without regard to case in text; word itself must be in lower case. Both
// must end together, so "aut" and "autos" do not match "auto".
bool same_word(const char* text, const char* word)
{
    for (; *text != '\0' && *word != '\0'; ++text, ++word)
        if (std::tolower(static_cast<unsigned char>(*text)) != *word)
            return false;
    return *text == '\0' && *word == '\0';
}

// Accepts 1 to INT_MAX, and leaves value alone when it prints the error.
bool positive(int& value, const char* text, const char* option)
{
    if (decode_int_option(value, text, 1, INT_MAX))
        return true;
    std::fprintf(stderr, "Error: You must pass a positive integer as an argument to --%s\n\n", option);
    return false;
}

// One option; false for a command-line error.
bool take_option(int code, const char* name, const char* argument, GDBSERVER_SETTINGS& s)
{
    // Each case writes straight into the settings, so where options set the same field the last
    // one on the command line wins, as with --verify and --no-verify.
    switch (code)
    {
    // Accepted without effect on the settings.
    case 'v': case 'q': case 'V': return true;
    case 'h': s.help = true; return true;
    case OPT_WRITE_PID: s.pid_file = argument; return true;
    case OPT_SIGNAL_PID: s.signal_target = argument; return true;
    case 'c': s.cable = argument; return true;
    case 'd': return positive(s.device, argument, "device");
    // Zero is a valid instance, so the range is checked here and not through positive().
    case 'i':
        if (decode_int_option(s.instance, argument, 0, 255))
            return true;
        std::fprintf(stderr, "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n");
        return false;
    case 'r': s.reset_target = true; return true;
    case 'C': s.init_cache = true; return true;
    case OPT_VERIFY: s.verify = true; return true;
    case OPT_NO_VERIFY: s.verify = false; return true;
    // --pause and --wait set the same field, and the error message names --wait for both.
    case 'p': case 'w': return positive(s.wait_seconds, argument, "wait");
    case 'g': s.go = true; return true;
    case OPT_STOP: s.stop = true; return true;
    case OPT_TCPPORT:
        // The words are tried before the number. Port 0 makes gdbserver_prepare bind any free
        // port, and since the numeric range starts at 1, only "auto" gives it; "none" is kept as
        // -1.
        if (same_word(argument, "auto"))
            s.tcpport = 0;
        else if (same_word(argument, "none"))
            s.tcpport = -1;
        else if (!decode_int_option(s.tcpport, argument, 1, 65535))
        {
            std::fprintf(stderr, "Error: You must pass a port number between 1 and 65535, auto or none as an argument "
                                 "to --tcpport (not \"%s\")\n\n",
                         argument);
            return false;
        }
        return true;
    case OPT_TCPDEBUG: s.tcpdebug = true; return true;
    case OPT_TCPTIMEOUT: return positive(s.tcptimeout, argument, "tcptimeout");
    // A negative time-out turns the count-down off in GDBSERVER, and positive() cannot produce
    // one, so it is set directly.
    case OPT_TCPPERSIST: s.tcptimeout = -1; return true;
    case OPT_THREAD_VARS: s.thread_vars = argument; return true;
    case 's': return whole_number("sidp", argument, 16, s.sidp);
    // The given flag records that a value was passed, because 0 is itself a valid timestamp; after
    // a refused text it is false. The id works the same way.
    case 't': return s.timestamp_given = whole_number("timestamp", argument, 0, s.timestamp);
    case 'I': return s.id_given = whole_number("id", argument, 0, s.id);
    case OPT_ACCEPT_BAD_SYSID: s.accept_bad_sysid = true; return true;
    case OPT_CONNECT_RESET:
        std::fprintf(stderr, "Warning: option --connect-reset is deprecated\n");
    {
        int reset = 0;
        if (!decode_int_option(reset, argument, 0, INT_MAX))
        {
            std::fprintf(stderr, "Error: You must pass a number as an argument to --connect-reset\n\n");
            return false;
        }
        // Only 1 asks for the reset; another number also cancels a --reset-target given earlier.
        s.reset_target = reset == 1;
        return true;
    }
    case OPT_OBSOLETE:
        // The argument has already been consumed by the option parser, so it is not mistaken for a
        // file name.
        std::fprintf(stderr, "Warning: option --%s is obsolete and has been ignored\n", name);
        return true;
    case OPT_PM: return decode_pm_option(s.pm_set, argument);
    case OPT_WAIT_TARGET_EXIT: s.wait_target_exit = true; return true;
    case OPT_WRITE_GMON: s.gmon_file = argument; return true;
    case OPT_INTERNAL_TEST: s.internal_test = true; return true;
    case OPT_INTERNAL_MONITOR_DEBUG: s.monitor_debug = true; return true;
    case OPT_INTERNAL_TOVA2: s.internal_tova2 = true; return true;
    // Reached for a code that no case names, which makes the command line an error.
    default: return false;
    }
}

}  // namespace

// Fills settings from argv, on top of the values they already hold. Errors are only recorded in
// command_line_error, so the caller must test it before using the rest.
void gdbserver_parse_options(int argc, char** argv, GDBSERVER_SETTINGS& settings)
{
    // The parser keeps its position in variables of the tova2 namespace, so it is reset before a
    // new command line is read.
    tova2::getopt_reset();
    int index = -1;
    // index returns to -1 after each option, so the name of a long option is not carried over to a
    // short one that follows.
    for (int code; (code = tova2::getopt_long(argc, argv, SHORT_OPTIONS, long_options, &index)) != -1; index = -1)
    {
        // A short option has no table row, so its name is empty; only the message for obsolete
        // options uses the name.
        const char* name = index >= 0 ? long_options[index].name : "";
        if (!take_option(code, name, tova2::optarg, settings))
            settings.command_line_error = true;
    }
    // What remains after the options are the files to download, kept in the order given.
    for (int i = tova2::optind; i < argc; ++i)
        settings.files.push_back(argv[i]);
}

// Writes the usage text to stderr or stdout as the caller chooses, so the same text can go with an
// error or answer --help.
void print_help(bool to_error_stream)
{
    static const char* const lines[] = {
        "usage: tova2-gdb-server [-h/--help] [-c/--cable <cable name>]\n",
        "       [-d/--device <device index>] [-i/--instance <instance>]\n",
        "       [-s/--sidp <address>] [-I/--id <id>] [-t/--timestamp <timestamp>]\n",
        "       [-w/--wait <seconds>] [--no-verify] [-g/--go] [--stop]\n",
        "       [--tcpport=<port> | auto] [--tcpdebug] [--tcptimeout <seconds>]\n",
        "       [--tcppersist] [--thread-vars <vars>] \n",
        "       [--write-gmon <gmonfile>] [--wait-target-exit]\n",
        "       <filename.srec>*\n\n",
        " -h/--help                   Print this message\n\n",
        "    --write-pid <filename>   Write the process ID to the file specified\n",
        "    --signal-pid <filename>  Send a SIGUSR1 to the other process when ready\n\n",
        " -c/--cable <cable name>     Specifies which JTAG cable to use (not needed if\n",
        "                             you only have one cable)\n",
        " -d/--device <device index>  Specifies in which device you want to look for the\n",
        "                             Tova II OCI core (1 = device nearest TDI etc.)\n",
        " -i/--instance <instance>    Specifies the INSTANCE value of the JTAG debug core\n",
        "                             (not needed if there is exactly one on the chain)\n\n",
        " -r/--reset-target           Always reset the target system before use\n\n",
        " -C/--init-cache             Always initialize target processor cache before use\n\n",
        " -s/--sidp <address>         Base-address of System ID peripheral on target\n",
        " -I/--id <system-id-value>   Unique ID code for target system\n",
        " -t/--timestamp <time-stamp> Timestamp for target-system (when last generated)\n",
        "    --accept-bad-sysid       Continue even if the system ID comparison fails\n\n",
        " <filename.srec>*            S-Record file(s) to download to the target\n",
        "    --no-verify              Don't verify after downloading\n\n",
        " -w/--wait <seconds>         Wait for time specified before starting processor\n",
        "                             (signal USR1 will terminate the wait early)\n",
        " -g/--go                     Run processor from entry point after downloading\n",
        "    --stop                   Stop processor (leave it in a paused state).\n\n",
        "    --tcpport <port> | auto  Listen on specified TCP port for a connection from\n",
        "                             GDB (with \"auto\" a free port will be used).\n",
        "    --tcpdebug               Display the GDB remote protocol running over TCP\n",
        "    --tcptimeout <seconds>   Timeout if GDB has not connected in time specified\n",
        "    --tcppersist             Don't stop when GDB disconnects\n",
        "    --thread-vars <vars>     Decode target thread list using specified string\n\n",
        "    --write-gmon <gmonfile>  Wait for target to complete and write GMON data\n",
        "                             (if available) to the file specified\n",
        "    --wait-target-exit       Wait for target to complete and return target exit\n",
        "                             code as our return code if no other errors\n\n",
        "The processor state after execution is chosen as follows:\n",
        "  1) If the GDB remote protocol is enabled then this chooses the state.\n",
        "  2) If the --go option is specified then the processor will be started.\n",
        "  3) If the --stop option is specified then the processor will be left paused.\n",
        "  4) If a file is downloaded or the procesor is reset then it will be paused.\n",
        "  5) Otherwise, the processor state will be restored.\n",
    };
    std::FILE* out = to_error_stream ? stderr : stdout;
    // fputs prints the lines as they are, so a percent sign in them would need no doubling.
    for (const char* line : lines)
        std::fputs(line, out);
    // The listening address is a setting of its own, not an option.
    std::fputs("\nGDB is served on 127.0.0.1 unless the setting tova2_gdb_server_listen_address\n"
               "names another address (0.0.0.0: all local addresses).\n",
               out);
}
