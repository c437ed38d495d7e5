#include "tova2_fp_options.h"

#include "tova2_flash_programmer_engine.h"
#include "tova2_getopt.h"

#include <cctype>
#include <cstring>

namespace {

enum LONG_ONLY
{
    OPT_DUALDIE = 256,
    OPT_HOST_MODE,
    OPT_ERASE_ALL,
    OPT_NO_KEEP_NEARBY,
    OPT_OVERRIDE,
    OPT_WIDTH,
    OPT_ACCEPT_BAD_SYSID,
    OPT_NOTHING,
    OPT_LOG,
    OPT_OUTDATED,
};


const tova2::option LONG_OPTIONS[] = {
    TOVA2_OPTION("dualdie", 0, OPT_DUALDIE),
    TOVA2_OPTION("help", 0, 'h'),
    TOVA2_OPTION("quiet", 0, 'Q'),
    TOVA2_OPTION("silent", 0, 'Q'),
    TOVA2_OPTION("debug", 0, 'D'),
    TOVA2_OPTION("verbose", 0, 'D'),
    TOVA2_OPTION("host-mode", 0, OPT_HOST_MODE),
    TOVA2_OPTION("cable", 1, 'c'),
    TOVA2_OPTION("device", 1, 'd'),
    TOVA2_OPTION("instance", 1, 'i'),
    TOVA2_OPTION("base", 1, 'b'),
    TOVA2_OPTION("kelso", 0, 'e'),
    TOVA2_OPTION("mmu", 0, 'M'),
    TOVA2_OPTION("erase-all", 0, OPT_ERASE_ALL),
    TOVA2_OPTION("erase", 1, 'E'),
    TOVA2_OPTION("program", 0, 'P'),
    TOVA2_OPTION("no-keep-nearby", 0, OPT_NO_KEEP_NEARBY),
    TOVA2_OPTION("verify", 0, 'Y'),
    TOVA2_OPTION("go", 0, 'g'),
    TOVA2_OPTION("read", 1, 'R'),
    TOVA2_OPTION("read-bytes", 1, 'B'),
    TOVA2_OPTION("override", 1, OPT_OVERRIDE),
    TOVA2_OPTION("width", 1, OPT_WIDTH),
    TOVA2_OPTION("sidp", 1, 's'),
    TOVA2_OPTION("timestamp", 1, 't'),
    TOVA2_OPTION("id", 1, 'I'),
    TOVA2_OPTION("accept-bad-sysid", 0, OPT_ACCEPT_BAD_SYSID),
    TOVA2_OPTION("nothing", 0, OPT_NOTHING),
    TOVA2_OPTION("log", 1, OPT_LOG),
    TOVA2_OPTION("input", 1, OPT_OUTDATED),
    TOVA2_OPTION("sof", 1, OPT_OUTDATED),
    TOVA2_OPTION("relocate", 0, OPT_OUTDATED),
    {nullptr, 0, nullptr, 0, 0},
};


const char SHORT_OPTIONS[] = "VhQDc:d:i:b:eE:PYgR:B:s:t:I:M";

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// A whole unsigned number of 32 bits: leading blanks, then "0x" and hex
// digits (radix 16 or 0), a leading zero and octal digits (radix 0), or
// digits of the radix; nothing may follow. Text that the C library would
// read only in part, or cut to 32 bits, is refused.
bool read_number(const char* text, int radix, uint32_t& value)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if ((radix == 16 || radix == 0) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16)
    {
        p += 2;
        radix = 16;
    }
    else if (radix == 0)
        radix = (p[0] == '0') ? 8 : 10;
    if (digit_value(*p) >= radix)
        return false;
    uint64_t number = 0;
    for (; *p != '\0'; ++p)
    {
        const int digit = digit_value(*p);
        if (digit >= radix)
            return false;
        number = number * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
        if (number > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

void refuse(TOVA2_FP_OPTIONS& options, const char* text)
{
    std::fprintf(stderr, "%s", text);
    options.error = true;
}

void read_address(TOVA2_FP_OPTIONS& options, const char* name, int radix, uint32_t& value, bool* given = nullptr)
{
    if (read_number(tova2::optarg, radix, value))
    {
        if (given != nullptr)
            *given = true;
        return;
    }
    std::fprintf(stderr, "Error: You must pass a whole number of 32 bits as an argument to --%s\n\n", name);
    options.error = true;
}

void read_width(TOVA2_FP_OPTIONS& options, const TOVA2_PROGRAMMER_ENGINE& engine)
{
    int width = 0;
    if (engine.decode_int_option(width, tova2::optarg, 1, 255) && (width == 8 || width == 16 || width == 32))
        options.width = width;
    else
        refuse(options, "Error: Valid widths are 8, 16 and 32\n\n");
}

// A byte range of at least one byte (the engine refuses an empty one).
bool read_range(TOVA2_FP_OPTIONS& options, const TOVA2_PROGRAMMER_ENGINE& engine, const char* name, unsigned& start,
                unsigned& size)
{
    std::string why;
    if (engine.decode_range(start, size, tova2::optarg, &why))
        return true;
    std::fprintf(stderr, "Error: You must pass a valid byte range to --%s%s\n\n", name,
                 why.empty() ? "" : (": " + why).c_str());
    options.error = true;
    return false;
}

// Takes one option the parser returned.
void take_option(int value, TOVA2_FP_OPTIONS& options, const TOVA2_PROGRAMMER_ENGINE& engine)
{
    const char* argument = tova2::optarg;
    switch (value)
    {
    case OPT_DUALDIE: options.dual_die = true; break;
    case 'h': options.help = true; break;
    case 'Q': options.quiet = true; break;
    case 'D': options.debug = true; break;
    case OPT_HOST_MODE: options.host_mode = true; break;
    case 'c': options.cable = argument; break;
    case 'd':
        if (!engine.decode_int_option(options.device, argument, 1, 2147483647))
            refuse(options, "Error: You must pass a positive integer as an argument to --device\n\n");
        break;
    case 'i':
        if (!engine.decode_int_option(options.instance, argument, 0, 255))
            refuse(options, "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n");
        break;
    case 'b': read_address(options, "base", 16, options.base); break;
    case 'e': options.kelso = true; break;
    case 'M': options.mmu = true; break;
    case OPT_ERASE_ALL: options.erase_all = true; break;
    case 'E': read_range(options, engine, "erase", options.erase_start, options.erase_size); break;
    case 'P': options.program = true; break;
    case OPT_NO_KEEP_NEARBY: options.keep_nearby = false; break;
    case 'Y': options.verify = true; break;
    case 'g': options.go = true; break;
    case 'R':
        // The engine takes an empty name for no read file at all.
        if (argument[0] == '\0')
            refuse(options, "Error: You must pass a file name as an argument to --read\n\n");
        options.read_file = argument;
        break;
    case 'B':
        options.read_given_range = read_range(options, engine, "read-bytes", options.read_start, options.read_size);
        break;
    case OPT_OVERRIDE: options.override_file = argument; break;
    case OPT_WIDTH: read_width(options, engine); break;
    case 's': read_address(options, "sidp", 16, options.sidp); break;
    case 't': read_address(options, "timestamp", 0, options.timestamp, &options.timestamp_given); break;
    case 'I': read_address(options, "id", 0, options.id, &options.id_given); break;
    case OPT_ACCEPT_BAD_SYSID: options.accept_bad_sysid = true; break;
    case OPT_NOTHING:
    case OPT_LOG: break;
    case OPT_OUTDATED:
        refuse(options, "The flash programmer has been updated.  Please see the\n"
                        "documentation for instructions on how to update your command line.\n\n");
        break;
    default:  // '?', -V and anything the tables do not know
        options.error = true;
        break;
    }
}

}  // namespace

TOVA2_FP_OPTIONS tova2_fp_parse(int argc, char** argv, const TOVA2_PROGRAMMER_ENGINE& engine)
{
    TOVA2_FP_OPTIONS options;
    tova2::getopt_reset();
    for (int value; (value = tova2::getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr)) != -1;)
        take_option(value, options, engine);
    // --erase-all stands over any --erase range.
    if (options.erase_all)
    {
        options.erase_start = 0;
        options.erase_size = 0xFFFFFFFF;
    }
    if (options.debug)
        options.quiet = false;
    // Only a read takes the range: a program, verify or erase run would go
    // on as if it limited them.
    if (options.read_given_range && options.read_file == nullptr)
        refuse(options, "Error: --read-bytes can only be specified along with --read\n\n");
    for (int i = tova2::optind; i < argc; ++i)
        options.files.push_back(argv[i]);
    return options;
}

void tova2_fp_print_usage(std::FILE* stream)
{
    std::fputs("usage: tova2-flash-programmer [-h/--help] [-c/--cable <cable name>]\n"
               "       [-d/--device <device index>] [-i/--instance <instance>]\n"
               "       [-s/--sidp <address>] [-I/--id <id>] [-t/--timestamp <timestamp>]\n"
               "       -b/--base <address> [-e/--kelso]\n"
               "       <action> [-g/--go] [--dualdie] \n\n"
               "actions can be either: \n"
               "       [--erase-all | --erase <bytes>] [--no-keep-nearby] [--verify] <file>*\n"
               "       --read <filename> [--read-bytes <start>+<size>]\n\n"
               " -h/--help                   Print this message\n"
               " -Q/--quiet                  Don't print anything if everything works\n"
               "    --debug                  Print debug information\n\n"
               " -c/--cable <cable name>     Specifies which JTAG cable to use (not needed if\n"
               "                             you only have one cable)\n"
               " -d/--device <device index>  Specifies in which device you want to look for the\n"
               "                             Tova II debug core (1 = device nearest TDI etc.)\n"
               " --dualdie                   Force override the die size to be dual die.\n"
               " -i/--instance <instance>    Specifies the INSTANCE value of the debug core\n"
               "                             (not needed if there is exactly one on the chain)\n\n"
               " -s/--sidp <address>         Base-address of System ID peripheral on target\n"
               " -I/--id <system-id-value>   Unique ID code for target system\n"
               " -t/--timestamp <time-stamp> Timestamp for target-system (when last generated)\n"
               "    --accept-bad-sysid       Continue even if the system ID comparison fails\n\n"
               " -b/--base <address>         Base address of FLASH/Kelso to operate on\n"
               " -e/--kelso                   This operation is on an Kelso flash\n"
               " -M/--mmu                    MMU present in the Tova II cpu.\n"
               " -E/--erase <start>+<size>   Erase a range of bytes in the flash, or the entire\n"
               "    --erase-all              flash before/instead of programming it.\n"
               " -P/--program                Program flash from the input files (the default)\n"
               "    --no-keep-nearby         Don't preserve bytes which need to be erased but\n"
               "                             which aren't specified in the input file\n"
               " -Y/--verify                 Verify that contents of flash match input files\n"
               " <filename>*                 The names of the file(s) to program or verify\n\n"
               " -R/--read <file>            Read flash contents into file\n"
               " -B/--read-bytes <start>+<size> Specify which bytes to read\n\n"
               " -g/--go                     Run processor from reset vector after program.\n\n"
               "Input files should be in Motorola S-Record format.  Addresses within the files\n"
               "are interpreted as offsets from the base address of the flash.  Output files\n"
               "written by the tool are in the same format.\n\n"
               "The flash programmer supports all CFI flashes which use the AMD programming\n"
               "algorithm (CFI algorithm 2) or the Orbisk algorithm (1 or 3).\n\n",
               stream);
}
