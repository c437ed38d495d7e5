// sppv_verify: the command-line driver of the part verification.
//
//   sppv_verify [options] --device NAME PARTIAL.rbf REFERENCE.rbf
//       verifies a partial bitstream against its reference and writes the
//       report PARTIAL.rbf.rpt (in the report directory, else here);
//   sppv_verify --build-family FAMILY [--ddb NAME] [--spec-dir DIR]
//       builds the family's device database beside the spec file and
//       rewrites the spec file; the option safety lists are read from the
//       current directory;
//   sppv_verify --make-sample DIR
//       writes a sample to try: safety lists, spec file and database of the
//       8-bit family "Gismar", and three bitstreams of device ZT4A016C7:
//       reference.rbf, partial.rbf (the same design) and flipped.rbf (one
//       core bit differs).
//
// Exit status: 0 when the run passed, 255 when it reported an error, 2 for a
// command line that is refused.

#include "sppv_banner.h"
#include "sppv_byte_stream_file.h"
#include "sppv_control.h"
#include "sppv_device.h"
#include "sppv_device_db_build.h"
#include "sppv_device_info.h"
#include "sppv_file.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_sample_bitstream.h"
#include "sppv_spec_devices.h"
#include "sppv_text.h"

#include "cfg_stream.h"
#include "filepaths.h"
#include "pgmio_pr_interface.h"
#include "progdata.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <getopt.h>
#include <strings.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <cctype>
#include <cerrno>

namespace {

constexpr int k_refused = 2;

const char* const k_usage =
    "Usage: sppv_verify [options] --device NAME PARTIAL.rbf REFERENCE.rbf\n"
    "       sppv_verify --build-family FAMILY [--ddb NAME] [--spec-dir DIR]\n"
    "       sppv_verify --make-sample DIR\n"
    "\n"
    "Verifies a partial bitstream against its reference bitstream and writes the\n"
    "report PARTIAL.rbf.rpt.\n"
    "\n"
    "  -d, --device NAME              device of both bitstreams, as the spec file lists it\n"
    "  -s, --spec-dir DIR             folder of sppv_devices.spec (default: beside the program)\n"
    "  -r, --report-dir DIR           folder of the report (default: the current folder)\n"
    "  -q, --quiet                    while the report is open, write to it only\n"
    "  -l, --reported-bits-limit N    differing bits listed per check (default 25, 0: all)\n"
    "  -a, --accept-compatible-pof-id a compatible POF id is a warning, not an error\n"
    "  -i, --ignore-advisory IDS      ignore the advisory options of these ids (comma list)\n"
    "  -A, --ignore-all-advisory      ignore every advisory option\n"
    "      --build-family FAMILY      build the device database of a family\n"
    "      --ddb NAME                 database file name (default: after the family)\n"
    "      --make-sample DIR          write a sample to try into DIR\n"
    "  -h, --help                     this text\n"
    "      --version                  the version\n";

struct COMMAND {
    std::string device;
    std::string spec_directory;
    std::string report_directory;
    bool quiet = false;
    uint32_t limit = 25;
    bool accept_pof_id = false;
    std::set<uint32_t> ignored;
    bool ignore_all = false;
    std::string family;
    std::string ddb;
    std::string sample_directory;
    std::vector<std::string> files;
    std::string line;
    std::vector<std::string> given;  // the options given, by their long names
};

bool parse_number(const char* text, uint32_t& value)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long number = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || number > 0xFFFFFFFFul || text[0] == '-')
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

bool parse_ids(const char* text, std::set<uint32_t>& ids)
{
    std::string list = text;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        uint32_t id = 0;
        if (!parse_number(item.c_str(), id))
            return false;
        ids.insert(id);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

int refuse(const std::string& why)
{
    std::fprintf(stderr, "sppv_verify: %s\n\n%s", why.c_str(), k_usage);
    return k_refused;
}

// The options each command takes; one it does not take would be dropped
// without a word, so it is refused by name.
int refuse_options_not_taken(const COMMAND& command)
{
    if (!command.sample_directory.empty() && !command.family.empty())
        return refuse("--make-sample and --build-family are two commands: give one");
    std::set<std::string> taken;
    if (!command.sample_directory.empty())
        taken = {"make-sample"};
    else if (!command.family.empty())
        taken = {"build-family", "ddb", "spec-dir", "report-dir", "quiet"};
    else
        taken = {"device", "spec-dir", "report-dir", "quiet", "reported-bits-limit", "accept-compatible-pof-id",
                 "ignore-advisory", "ignore-all-advisory"};
    const std::string command_name = !command.sample_directory.empty() ? "--make-sample"
                                     : !command.family.empty()         ? "--build-family"
                                                                       : "a verification";
    for (const std::string& name : command.given)
        if (taken.count(name) == 0)
            return refuse("the option --" + name + " is not taken by " + command_name);
    return 0;
}

// 0 to go on, else the exit status.
int parse_command_line(int argc, char** argv, COMMAND& command)
{
    enum { OPT_BUILD = 1000, OPT_DDB, OPT_SAMPLE, OPT_VERSION };
    static const option k_options[] = {
        {"device", required_argument, nullptr, 'd'},
        {"spec-dir", required_argument, nullptr, 's'},
        {"report-dir", required_argument, nullptr, 'r'},
        {"quiet", no_argument, nullptr, 'q'},
        {"reported-bits-limit", required_argument, nullptr, 'l'},
        {"accept-compatible-pof-id", no_argument, nullptr, 'a'},
        {"ignore-advisory", required_argument, nullptr, 'i'},
        {"ignore-all-advisory", no_argument, nullptr, 'A'},
        {"build-family", required_argument, nullptr, OPT_BUILD},
        {"ddb", required_argument, nullptr, OPT_DDB},
        {"make-sample", required_argument, nullptr, OPT_SAMPLE},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OPT_VERSION},
        {nullptr, 0, nullptr, 0},
    };
    for (int i = 0; i < argc; ++i)
        command.line += (i == 0 ? "" : " ") + std::string(argv[i]);
    opterr = 0;
    int option_char;
    while ((option_char = getopt_long(argc, argv, ":d:s:r:ql:ai:Ah", k_options, nullptr)) != -1) {
        for (const option* known = k_options; known->name != nullptr; ++known)
            if (known->val == option_char)
                command.given.emplace_back(known->name);
        switch (option_char) {
        case 'd': command.device = optarg; break;
        case 's': command.spec_directory = optarg; break;
        case 'r': command.report_directory = optarg; break;
        case 'q': command.quiet = true; break;
        case 'l':
            if (!parse_number(optarg, command.limit))
                return refuse(std::string("the reported-bits limit \"") + optarg + "\" is not a number");
            break;
        case 'a': command.accept_pof_id = true; break;
        case 'i':
            if (!parse_ids(optarg, command.ignored))
                return refuse(std::string("the option ids \"") + optarg + "\" are not a list of numbers");
            break;
        case 'A': command.ignore_all = true; break;
        case OPT_BUILD: command.family = optarg; break;
        case OPT_DDB: command.ddb = optarg; break;
        case OPT_SAMPLE: command.sample_directory = optarg; break;
        case 'h': std::fputs(k_usage, stdout); return -1;
        case OPT_VERSION: std::printf("%s\n", sppv_get_full_version().c_str()); return -1;
        case ':': return refuse(std::string("the option \"") + argv[optind - 1] + "\" needs a value");
        default: return refuse(std::string("unknown option \"") + argv[optind - 1] + "\"");
        }
    }
    for (int i = optind; i < argc; ++i)
        command.files.emplace_back(argv[i]);
    if (const int refused = refuse_options_not_taken(command))
        return refused;
    if (!command.sample_directory.empty() || !command.family.empty())
        return command.files.empty() ? 0 : refuse("no bitstream files are taken with this command");
    if (command.files.size() != 2)
        return refuse("a partial and a reference bitstream are needed");
    if (command.device.empty())
        return refuse("the device is needed (--device)");
    return 0;
}

void install_signal_handlers()
{
    std::signal(SIGINT, sppv_error_sigint);
    std::signal(SIGSEGV, sppv_error_sigsegv);
    std::signal(SIGBUS, sppv_error_sigbus);
    std::signal(SIGQUIT, sppv_error_sigquit);
}

void fill_options(const COMMAND& command, SPPV_OPTIONS& options)
{
    options.m_command_line = command.line;
    options.m_quiet = command.quiet;
    options.m_reported_bits_limit = command.limit;
    options.m_accept_compatible_pof_id = command.accept_pof_id;
    options.m_ignored_advisory_ids = command.ignored;
    options.m_ignore_all_advisory = command.ignore_all;
    options.m_report_directory = command.report_directory;
    options.m_spec_directory = command.spec_directory;
    options.m_device_name = command.device;
}

// The device a framed configuration stream's header names; none for
// another file, an IDCODE of no device, or anything but a regular file
// (which the load names).
const PGM_DEVICE* stream_device(const std::string& path)
{
    uint64_t size = 0;
    std::string start;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(path, size, refused) || size > (uint64_t{1} << 30) ||
        !fio_read_part(path, 0, 20, start, refused))
        return nullptr;
    const std::vector<char> header(start.begin(), start.end());
    if (!sppv_has_intact_stream_header(header))
        return nullptr;
    uint32_t idcode = 0;
    for (size_t i = 0; i < 4; ++i)
        idcode |= uint32_t(static_cast<uint8_t>(header[4 + i])) << (8 * i);
    return PGM_DEVICE_INDEX::lookup_device(idcode);
}

// The suite's configuration streams carry the part-verification layout only
// for the offered devices of the families the database describes, whose
// configuration data holds it; other streams keep their data as given. Such
// a stream is named for what it is before a parse reads its data as a
// bitstream.
void refuse_stream_without_layout(const std::string& path, const PGM_DEVICE& device)
{
    const uint64_t laid_out = PGMIO_CONFIG_STREAM::part_verification_bits(device);
    if (laid_out != 0 && device.get_configuration_bit_count() >= laid_out)
        return;
    const std::string why =
        laid_out == 0 ? std::string(device.is_hidden() ? "it is not offered" : "its family has none")
                      : sppv_format("its %llu configuration bits are fewer than the %llu the layout takes",
                                    static_cast<unsigned long long>(device.get_configuration_bit_count()),
                                    static_cast<unsigned long long>(laid_out));
    sppv_fatal_error("Configuration stream \"%s\" of device %s holds no bitstream the part verification reads: the "
                     "device has no part-verification layout (%s)",
                     path.c_str(), device.get_name().c_str(), why.c_str());
}

// The spec file's entry of a device name, as the description's factory
// finds it; none for a name it does not list (the factory names that).
const SPPV_SPEC_DEVICE_ENTRY* spec_entry(const std::string& name)
{
    const SPPV_SPEC_DEVICE_TABLE& table = get_sppv_spec_devices()->get_spec_device_table();
    for (const std::string& key : {name, sppv_get_device_short_name(name)}) {
        const auto found = table.find(key);
        if (found != table.end())
            return &found->second;
    }
    return nullptr;
}

// A stream of another die than the named device's holds another layout:
// parsed with the named device's, its words would be taken for what they
// are not. Devices of one die share their bitstream.
void refuse_stream_of_another_die(const std::string& path, const PGM_DEVICE& device, const std::string& name)
{
    const SPPV_SPEC_DEVICE_ENTRY* entry = spec_entry(name);
    if (entry == nullptr || ::strcasecmp(entry->m_sppv_name.c_str(), device.get_pcf().c_str()) == 0)
        return;
    sppv_fatal_error("Configuration stream \"%s\" is of device %s (die %s), not of device %s (die %s)", path.c_str(),
                     device.get_name().c_str(), device.get_pcf().c_str(), name.c_str(), entry->m_sppv_name.c_str());
}

// The report is written over whatever holds its name: a bitstream of the
// run that holds it (a reference named like the partial's report) would be
// lost, so the run is refused before anything is written.
void refuse_report_over_a_bitstream(const SPPV_OPTIONS& options)
{
    SPPV_FIO_PATH report(options.get_report_name());
    report.extension(".rpt");
    for (const auto& [file, what] : {std::pair{options.m_input_file, "partial"}, {options.m_reference_file, "reference"}}) {
        std::error_code error;
        if (std::filesystem::equivalent(report.fullpath(), file, error))
            sppv_fatal_error("The report \"%s\" would overwrite the %s bitstream \"%s\": give the report another "
                             "folder (--report-dir)",
                             report.fullpath().c_str(), what, file.c_str());
    }
}

[[noreturn]] void verify(const COMMAND& command)
{
    SPPV_OPTIONS& options = *get_sppv_options();
    fill_options(command, options);
    options.m_input_file = command.files[0];
    options.m_reference_file = command.files[1];
    refuse_report_over_a_bitstream(options);
    get_sppv_control()->start_report(SPPV_FIO_PATH(options.get_report_name()));
    sppv_print_full_banner();

    if (!SPPV_FIO_FILE_SYSTEM::exists(options.m_input_file))
        SPPV_FATAL(PARTIAL_NOT_FOUND, options.m_input_file.c_str());
    if (!SPPV_FIO_FILE_SYSTEM::exists(options.m_reference_file))
        SPPV_FATAL(REFERENCE_NOT_FOUND, options.m_reference_file.c_str());
    // The part verification's own open refuses (and names) a FIFO, a device,
    // a folder or a huge file, where a plain open would wait or read for ever.
    if (!SPPV_FILE(SPPV_HASH_SIGNATURE_NONE).open(options.m_reference_file.c_str(), "rb"))
        SPPV_FATAL(REFERENCE_CANNOT_OPEN, options.m_reference_file.c_str());
    const std::vector<std::pair<std::string, const PGM_DEVICE*>> streams = {
        {options.m_input_file, stream_device(options.m_input_file)},
        {options.m_reference_file, stream_device(options.m_reference_file)}};
    for (const auto& [path, device] : streams)
        if (device != nullptr)
            refuse_stream_without_layout(path, *device);

    if (!get_sppv_spec_devices()->read_spec_file(options.get_spec_name()))
        sppv_exit();
    for (const auto& [path, device] : streams)
        if (device != nullptr)
            refuse_stream_of_another_die(path, *device, command.device);
    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(command.device));
    {
        SPPV_DEVICE reference(*info);
        SPPV_DEVICE partial(*info);
        partial.read_ahead(SPPV_FIO_PATH(options.m_input_file));
        reference.read_ahead(SPPV_FIO_PATH(options.m_reference_file));
        reference.hold_back_load_lines();
        reference.load_configuration_data(SPPV_FIO_PATH(options.m_reference_file), true);
        partial.load_configuration_data(SPPV_FIO_PATH(options.m_input_file), false, &reference);
        partial.compare(reference);
    }
    sppv_exit();
}

bool build_family(const COMMAND& command)
{
    auto& options = dynamic_cast<SPPV_OPTIONS_ENGINNERING&>(*get_sppv_options());
    options.m_has_family = true;
    options.m_family = command.family;
    std::string ddb = command.ddb;
    if (ddb.empty()) {
        ddb = command.family;
        for (char& c : ddb)
            c = c == ' ' || c == '\t' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    options.m_database_name = ddb;
    get_sppv_control()->start_report(SPPV_FIO_PATH(options.get_report_name()));
    sppv_print_full_banner();
    return sppv_build_family_data(command.family.c_str(), ddb.c_str());
}

// The option safety lists of the families, as their makers ship them.
const char* const k_drviv_list = "SPPV Device Option List, Ver. 1\n"
                                 "// { ID, \"name\", safety_type, bit_numbering }\n"
                                 "{ 11, \"pof_id\", SAFETY_ADVISORY, msb0 }\n"
                                 "{ 35, \"decompress\", SAFETY_DO_NOT_CARE, msb0 }\n"
                                 "{ 87, \"user_clock\", SAFETY_REQUISITE, lsb0 }\n"
                                 "{ 130, \"io_standard\", SAFETY_ADVISORY, msb0 }\n";
const char* const k_drvv_list = "SPPV Device Option List, Ver. 1\n"
                                "{ 11, \"pof_id\", SAFETY_ADVISORY, msb0 }\n"
                                "{ 35, \"decompress\", SAFETY_DO_NOT_CARE, msb0 }\n"
                                "{ 183, \"csr_repetition\", SAFETY_REQUISITE, msb0 }\n";

bool write_text(const std::string& path, const char* text)
{
    const std::vector<uint8_t> bytes(text, text + std::strlen(text));
    return sppv_sample_write_file(path, bytes);
}

// A mask settings file of the sample's die whose one region covers the core
// frames of a framed stream: from the first core frame (payload byte 664) to
// the end. It makes partial-reconfiguration outputs of one's own designs.
bool write_core_mask(const char* path)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZT4A016");
    if (device == nullptr)
        return false;
    const auto bits = static_cast<unsigned>(device->get_configuration_bit_count());
    PGM_BIT_ARRAY mask;
    mask.init_array(false, bits);
    for (unsigned bit = 8 * (CFG_STREAM::HEADER_BYTES + 664); bit < bits; ++bit)
        mask.set_data_in_dword(bit, 1, 1);
    return PGMIO_PR_INTERFACE::write_mask_file(path, false, {"ZT4A016", mask, {}});
}

bool make_sample(const COMMAND& command)
{
    const std::string& directory = command.sample_directory;
    if (!SPPV_FIO_FILE_SYSTEM::create(directory) || !SPPV_FIO_FILE_SYSTEM::set_current_directory(directory))
        sppv_fatal_error("Could not open \"%s\" for writing", directory.c_str());
    if (!write_text("sppv_ddb_options_drviv.lst", k_drviv_list) || !write_text("sppv_ddb_options_drvv.lst", k_drvv_list))
        sppv_fatal_error("Could not open \"%s\" for writing", "sppv_ddb_options_drviv.lst");
    SPPV_OPTIONS& options = *get_sppv_options();
    options.m_spec_directory = SPPV_FIO_FILE_SYSTEM::get_current_directory();
    if (!sppv_build_family_data("Gismar", "gismar"))
        return false;

    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info("ZT4A016C7"));
    SPPV_SAMPLE_IMAGE image = sppv_sample_image(*info, 2024, true);
    sppv_sample_set_option(image, *info, SPPV_OPTION_ID_POF_ID, 0x21);
    // The partial stores the same configuration uncompressed: its bytes
    // differ only where the check does not care.
    SPPV_SAMPLE_IMAGE plain = image;
    sppv_sample_set_option(plain, *info, SPPV_OPTION_ID_DECOMPRESS, 1);
    bool written = sppv_sample_write_file("reference.rbf", sppv_sample_bitstream(*info, image)) &&
                   sppv_sample_write_file("partial.rbf", sppv_sample_bitstream(*info, plain));
    image.cram_frames[2][5] ^= 0x10;
    written = written && sppv_sample_write_file("flipped.rbf", sppv_sample_bitstream(*info, image)) &&
              write_core_mask("core.msf");
    if (!written)
        sppv_fatal_error("Could not open \"%s\" for writing", "reference.rbf");
    sppv_post_message("Sample written to \"%s\"", options.m_spec_directory.c_str());
    sppv_post_message("    try: sppv_verify --spec-dir %s --device ZT4A016C7 %s/flipped.rbf %s/reference.rbf",
                      options.m_spec_directory.c_str(), options.m_spec_directory.c_str(),
                      options.m_spec_directory.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    COMMAND command;
    const int refused = parse_command_line(argc, argv, command);
    if (refused != 0)
        return refused < 0 ? 0 : refused;
    install_signal_handlers();

    if (command.files.empty()) {
        // Building databases is the engineering mode; the mode is set before
        // anything creates the options.
        get_sppv_control()->set_sppv_mode(SPPV_CONTROL::SPPV_MODE_ENGINEERING);
        fill_options(command, *get_sppv_options());
        const bool built = command.sample_directory.empty() ? build_family(command) : make_sample(command);
        if (!built)
            set_sppv_exit_code(SPPV_EXIT_FAILURE);
        sppv_exit();
    }
    verify(command);
}
