#include "tova2_terminal_options.h"

#include "tova2_getopt.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : int
{
    OPT_FLUSH = 256,
    OPT_WRITE_PID,
    OPT_SIGNAL_PID,
    OPT_NO_QUIT_ON_CTRL_D,
    OPT_GMON,
    OPT_NO_GMON,
    OPT_PERSISTENT,
    OPT_NO_PERSISTENT
};

const tova2::option long_options[] = {
    TOVA2_OPTION("verbose", 0, 'v'),
    TOVA2_OPTION("no-verbose", 0, 'q'),
    TOVA2_OPTION("quiet", 0, 'q'),
    TOVA2_OPTION("no-ihost", 0, 't'),
    TOVA2_OPTION("terminal-only", 0, 't'),
    TOVA2_OPTION("flush", 0, OPT_FLUSH),
    TOVA2_OPTION("write-pid", 1, OPT_WRITE_PID),
    TOVA2_OPTION("signal-pid", 1, OPT_SIGNAL_PID),
    TOVA2_OPTION("wait", 1, 'w'),
    TOVA2_OPTION("no-quit-on-ctrl-d", 0, OPT_NO_QUIT_ON_CTRL_D),
    TOVA2_OPTION("quit-after", 1, 'o'),
    TOVA2_OPTION("dump", 1, 'u'),
    TOVA2_OPTION("gmon", 0, OPT_GMON),
    TOVA2_OPTION("no-gmon", 0, OPT_NO_GMON),
    TOVA2_OPTION("version", 0, 'V'),
    TOVA2_OPTION("help", 0, 'h'),
    TOVA2_OPTION("hardware", 0, 'H'),
    TOVA2_OPTION("persistent", 0, OPT_PERSISTENT),
    TOVA2_OPTION("no-persistent", 0, OPT_NO_PERSISTENT),
    TOVA2_OPTION("cable", 1, 'c'),
    TOVA2_OPTION("device", 1, 'd'),
    TOVA2_OPTION("instance", 1, 'i'),
    TOVA2_OPTION("target-args", 0, 'A'),
    {nullptr, 0, nullptr, 0, 0},
};

// Every record whose value is a letter adds it, with ':' when it takes an
// argument (each letter once).
std::string short_options()
{
    std::string text;
    for (const tova2::option* o = long_options; o->name != nullptr; ++o)
        if (o->val < 256 && std::isalpha(o->val) && text.find(char(o->val)) == std::string::npos)
            text += std::string(1, char(o->val)) + (o->has_arg ? ":" : "");
    return text;
}

enum class NUMBER { OK, BAD_CHARACTERS, OUT_OF_RANGE };

NUMBER decimal(const char* text, long low, long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return NUMBER::BAD_CHARACTERS;
    if (errno == ERANGE || value < low || value > INT_MAX)
        return NUMBER::OUT_OF_RANGE;
    return NUMBER::OK;
}

bool number_option(const char* program, const char* option, const char* text, long low, const char* range,
                   long& value)
{
    switch (decimal(text, low, value))
    {
    case NUMBER::OK: return true;
    case NUMBER::BAD_CHARACTERS:
        std::fprintf(stderr, "%s: invalid argument to %s: `%s' has unrecognized characters\n", program, option, text);
        return false;
    case NUMBER::OUT_OF_RANGE:
        std::fprintf(stderr, "%s: invalid argument to %s: `%s' is out of range [%s]\n", program, option, text, range);
        return false;
    }
    return false;
}

// One option; false when its argument is refused.
bool take_option(int c, const char* program, TOVA2_TERMINAL_SETTINGS& s)
{
    const char* arg = tova2::optarg;
    long number = 0;
    switch (c)
    {
    case 'v': s.verbose = true; return true;
    case 'q': s.verbose = false; return true;
    case 't': s.terminal_only = true; return true;
    case OPT_FLUSH: s.flush = true; return true;
    case OPT_WRITE_PID: s.pid_file = arg; return true;
    case OPT_SIGNAL_PID: s.signal_target = arg; return true;
    case 'w':
        if (decimal(arg, 1, number) != NUMBER::OK)
        {
            std::fprintf(stderr, "%s: invalid argument to --wait: `%s' is not a positive number\n", program, arg);
            return false;
        }
        s.wait_seconds = int(number);
        return true;
    case OPT_NO_QUIT_ON_CTRL_D: s.quit_on_ctrl_d = false; return true;
    case 'o':
        if (!number_option(program, "--quit-after", arg, 0, "0-2147483647", number))
            return false;
        s.quit_after = number;
        return true;
    case 'u': s.dump_letters += arg; return true;
    case OPT_GMON: s.gmon = true; return true;
    case OPT_NO_GMON: s.gmon = false; return true;
    case 'V': s.show_version = true; return true;
    case 'h': s.show_help = true; return true;
    case 'H': s.connection_kind = 0; return true;
    case OPT_PERSISTENT: s.persistent = true; return true;
    case OPT_NO_PERSISTENT: s.persistent = false; return true;
    case 'c': s.cable = arg; return true;
    case 'd':
    case 'i':
        if (!number_option(program, c == 'd' ? "--device" : "--instance", arg, -1, "-1-2147483647", number))
            return false;
        (c == 'd' ? s.device : s.instance) = int(number);
        return true;
    default: return false;  // the parser has said what was wrong
    }
}

}  // namespace

void tova2_terminal_parse_options(int argc, char** argv, TOVA2_TERMINAL_SETTINGS& settings)
{
    if (argc > 0)
        settings.program = argv[0];
    const char* program = settings.program;
    const std::string shorts = short_options();
    tova2::getopt_reset();
    for (int c; (c = tova2::getopt_long(argc, argv, shorts.c_str(), long_options, nullptr)) != -1;)
    {
        if (c == 'A')
            break;
        if (!take_option(c, program, settings))
            settings.command_line_error = true;
    }
    for (int i = tova2::optind; i < argc; ++i)
        settings.target_args.emplace_back(argv[i]);
}

void tova2_terminal_set_dump_flags(TOVA2_TERMINAL_SETTINGS& settings)
{
    for (const char letter : settings.dump_letters)
        settings.dump[static_cast<unsigned char>(letter)] = true;
}

void tova2_terminal_show_help(const TOVA2_TERMINAL_SETTINGS& s)
{
    const bool h = s.dumping('h');
    const char* in_brackets = "                               ";
    std::printf("Usage: %s [TERMINAL OPTIONS] [CONNECTION OPTIONS] [TARGET OPTIONS]\n", "tova2-terminal");
    std::printf("Connect to a board running or a simulation of a Tova II Processor.\n");
    if (h)
        std::printf("%s(with current settings in brackets)\n", in_brackets);
    std::printf("\nTerminal Options:\n");
    std::printf("  -V, --version              display version number\n");
    std::printf("  -h, --help                 show this message and exit\n");
    std::printf("  -v, --verbose              show extra information during run (default)\n");
    std::printf("  -q, --quiet                show minimal information\n");
    if (h)
        std::printf("%s(verbose output %s)\n", in_brackets, s.verbose ? "on" : "off");
    std::printf("      --write-pid            write process ID to filename specified\n");
    std::printf("  -w, --wait                 wait for a signal before starting\n");
    std::printf("      --flush                empty buffers before displaying output\n");
    std::printf("      --signal-pid           send signal to process ID when ready\n");
    std::printf("  -o, --quit-after=SECS      quit after SECS second(s) (default is never)\n");
    if (h && s.quit_after > 0)
        std::printf("%s(quit after %ld second(s))\n", in_brackets, s.quit_after);
    else if (h)
        std::printf("%s(never quit on timeout)\n", in_brackets);
    std::printf("      --no-quit-on-ctrl-d    don't quit if Ctrl-D received from target\n");
    std::printf("  -u, --dump=OPTS            dump extra debug information for OPTS\n");
    if (h && !s.dump_letters.empty())
        std::printf("%s(dump options %s)\n", in_brackets, s.dump_letters.c_str());
    std::printf("      --gmon                 write gmon.out file if seen from target\n");
    std::printf("      --no-gmon              do not write gmon.out\n");
    if (h)
        std::printf("%s(%s)\n", in_brackets, s.gmon ? "write gmon.out" : "do not write gmon.out");
    std::printf("\nConnection Options:\n");
    std::printf("  -H, --hardware             connect to a hardware target (default)\n");
    if (h)
        std::printf("%s(connect to a hardware target)\n", in_brackets);
    std::printf("      --persistent           try to reconnect after an I/O error\n");
    std::printf("      --no-persistent        opposite of persistent\n");
    std::printf("\nConnect to Hardware Options:\n");
    std::printf("  -c, --cable=CABLE          use CABLE JTAG cable (default auto-detect)\n");
    if (h && !s.cable.empty())
        std::printf("%s(cable: `%s')\n", in_brackets, s.cable.c_str());
    else if (h)
        std::printf("%s(auto-detect cable)\n", in_brackets);
    std::printf("  -d, --device=DEVICE        connect to DEVICE device (default auto-detect)\n");
    if (h && s.device > 0)
        std::printf("%s(device: %d)\n", in_brackets, s.device);
    else if (h)
        std::printf("%s(auto-detect device)\n", in_brackets);
    std::printf("  -i, --instance=INSTANCE    connect to INSTANCE instance (default auto-detect)\n");
    if (h && s.instance >= 0)
        std::printf("%s(instance: %d)\n", in_brackets, s.instance);
    else if (h)
        std::printf("%s(auto-detect instance)\n", in_brackets);
    std::printf("\n\n");
}

void tova2_terminal_show_effective_command_line(const char* program, const TOVA2_TERMINAL_SETTINGS& s)
{
    std::printf("Effective command line to %s: \n", program);
    std::printf("  %s", program);
    if (s.show_help)
        std::printf(" --help");
    if (s.show_version)
        std::printf(" --version");
    std::printf(s.verbose ? " --verbose" : " --quiet");
    if (s.gmon)
        std::printf(" --gmon");
    if (s.quit_after > 0)
        std::printf(" --quit-after %ld", s.quit_after);
    std::printf(" --hardware");
    std::printf(" --cable='%s'", s.cable.c_str());
    if (s.device > 0)
        std::printf(" --device=%d", s.device);
    if (s.instance >= 0)
        std::printf(" --instance=%d", s.instance);
    if (!s.target_args.empty())
    {
        std::printf(" --");
        for (const std::string& arg : s.target_args)
            std::printf(" '%s'", arg.c_str());
    }
    std::printf("\n\n");
}
