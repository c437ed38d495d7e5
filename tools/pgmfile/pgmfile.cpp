// pgmfile: makes programming files for a device from a raw bitstream or
// seeded random data, and prints what a programming file holds.
#include "pgmfile_compile_info.h"
#include "pgmfile_embed.h"
#include "pgmfile_fault_injection.h"
#include "pgmfile_programmer_bitstream.h"
#include "pgmfile_fid.h"
#include "pgmfile_helper_images.h"
#include "pgmfile_viewer_map.h"
#include "pgmfile_flash_pof.h"
#include "pgmfile_marrel1_pof.h"
#include "pgmfile_sorvik_pof.h"
#include "pgmfile_qspi_pof.h"
#include "pgmfile_quenby_helpers.h"
#include "pgmfile_quenby_pof.h"
#include "pgmfile_zek.h"
#include "pgm_rendal_constants.h"
#include "progdata.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// EXIT_REFUSED answers a request whose options do not fit together or do not suit the device.
// EXIT_FAILED answers one whose input could not be read, has the wrong length, or whose output
// could not be written.
constexpr int EXIT_REFUSED = PGMFILE_EXIT_REFUSED;
constexpr int EXIT_FAILED = PGMFILE_EXIT_FAILED;
// A mask, bit i for hub node i, so 0x1 is node 0 alone. make uses it for a .jic when --hub is
// absent or 0.
constexpr uint32_t LOADER_NODES = 0x1;

// The usage goes to stdout when asked for (--help), to stderr with a refusal.
void usage(FILE* out = stderr)
{
    // The text itself is the format string and no arguments follow it, so a percent sign added
    // here must be written twice.
    std::fprintf(out,
                 "Usage: pgmfile make --device NAME (--seed N | --input RAW) -o FILE\n"
                 "                    [--kind sof|pof|jic|rbf] [--flash NAME] [--size BYTES] [--text TEXT]\n"
                 "                    [--usercode N] [--hub NODES] [--design NAME] [--cpld-options BITS]\n"
                 "                    [--cascaded 1-3] [--asc-mode WORD] [--pages START:BYTES,...]\n"
                 "                    [--rba START] [--sof-options BITS] [--option-bits COUNT]\n"
                 "       pgmfile make --kind ekp --device NAME (--seed N | --input KEY) -o FILE\n"
                 "                    [--device-type N] [--tck HZ] [--fuse-bits N]\n"
                 "       pgmfile make --kind fid --device NAME -o FILE.fid\n"
                 "       pgmfile make --kind smh --sof DESIGN.sof --seed N [--regions 1-16] [--key TEXT] -o FILE.smh\n"
                 "       pgmfile helper-images FOLDER\n"
                 "       pgmfile embed-smh DESIGN.sof FILE.smh\n"
                 "       pgmfile embed-hps DESIGN.sof SEED\n"
                 "       pgmfile embed-compile DESIGN.sof [--image-flags N (2, 4, 8 or their sum)] [--scheme N] [--pr]\n"
                 "                    [--load-error TEXT] [--icb W0,...,W7] [--as-clock external|0-15]\n"
                 "                    [--pr-region FIRST_COLUMN,FIRST_ROW,LAST_COLUMN,LAST_ROW ...]\n"
                 "       pgmfile make-zek KEY PASSWORD_FILE FILE.zek\n"
                 "       pgmfile fid-files FOLDER\n"
                 "       pgmfile quenby-helpers FOLDER [DEVICE ...]\n"
                 "       pgmfile viewer-map 0|3 FOLDER\n"
                 "       pgmfile print FILE\n"
                 "       pgmfile devices\n"
                 "The kind defaults to the output file's extension. A .jic needs --flash, the flash\n"
                 "memory behind the FPGA; --size gives the bytes of a .jic or memory .pof image. A\n"
                 "seeded .jic also holds the FPGA's loader design (hub node 0 unless --hub says);\n"
                 "--cascaded gives the flashes its image is split among (--size up to their sum),\n"
                 "--asc-mode the active-serial mode word of its design (13 bits; also in a serial flash's .pof).\n"
                 "An FPGA's .pof with --flash CFI_512Mb (or CFI_2Mb,CFI_4Mb, up to 16) holds a page\n"
                 "per CFI flash behind its parallel flash loader, each where the flashes before it\n"
                 "end (--size: the bytes of each page; default the flash up to 1 MB).\n"
                 "With --flash QSPI_128Mb (a quad-SPI flash group behind its quad-SPI flash loader)\n"
                 "it holds the group's pages: --pages START:BYTES,... or one page at 0 (--size\n"
                 "bytes; default the whole group); so does one with --flash NAND_512Mb (a NAND\n"
                 "flash behind its NAND flash loader, NAND_8Mb to NAND_1Gb; --rba the start of the\n"
                 "reserved block area the file is made for, which the loader's must match).\n"
                 "Seeded configuration data is a framed stream the device checks (sync word, IDCODE,\n"
                 "frame CRCs); --hub gives the debug-hub nodes its design includes (bit i: node i),\n"
                 "--design the design it is: rig_factory, rig_application, loader, dut_test_page0\n"
                 "or dut_test_page1 (default: a user's design).\n"
                 "--input data is taken as it is. A key-programming file (.ekp) holds the device's\n"
                 "design-security key (from --input, the key's bytes, or seeded), its fuse bits, the\n"
                 "device type (bit 0x80: exclusive-secure) and the TCK frequency of the key programming.\n"
                 "A flash CPLD's .pof holds its configuration and user flash; --cpld-options sets its\n"
                 "option word (1 real-time ISP, 2 automotive grade, 4 revision-0 silicon).\n"
                 "A .sof's --sof-options sets its security options (1 signed with a root key, a .zky\n"
                 "section; 2 bitstream encryption; 4 JTAG access turned off).\n"
                 "--option-bits gives the file that many cleared option bits (128 unless given).\n"
                 "A Rendal CPLD's .pof holds its word lines.\n"
                 "A Quenby flash FPGA's .pof holds its flash image; its .ekp its key-area data.\n"
                 "The .sof of a frame-based device that supports fault injection also holds the\n"
                 "design's CRAM frames and fault-injection settings: --edcrc-divisor N,\n"
                 "--internal-scrubbing 0|1, --emr-interval US, --pr-read N, --pr-write N,\n"
                 "--last-frame-unwritable 0|1.\n"
                 "The .sof of a die the bitstream cross-checker describes (HV1SGXA, OV1GXA, DV1GXA,\n"
                 "BR1PA) also holds the programmer bitstream: an option section, two periphery\n"
                 "frames, the die's core frames (--frames N gives another count) and the closing\n"
                 "sections, with the frames' CRCs.\n"
                 "make-zek writes an encryption key file: the key of 64 hexadecimal digits under the\n"
                 "pass phrase on the first line of PASSWORD_FILE (AES-256-CBC, PBKDF2-SHA256, as\n"
                 "openssl enc -aes-256-cbc -pbkdf2 -md sha256 reads it).\n");
}

// What parse_make fills in and make reads. Several defaults double as "not given": -1 for rba, 0
// for size, cascaded, core_frames and option_bits, and an empty string for the names. The parser
// turns those same values down for the numeric ones, so a given option cannot be mistaken for an
// absent one.
struct OPTIONS
{
    std::string device;
    std::string flash;
    std::string pages;  // quad-SPI flash pages: START:BYTES,...
    // Wider than the 32-bit starts it holds, so that 0 and UINT32_MAX are both real starts and -1
    // stays free to mean that none was given.
    int64_t rba = -1;   // a NAND flash's reserved-area start
    std::string output;
    std::string input;
    std::string text;
    std::string kind;
    std::string sof;
    // Sixteen characters, the longest text that --key accepts. Only the .smh maker receives it.
    std::string key = "FaultInjection16";
    uint32_t regions = 4;
    // Kept apart from the seed's value because seed 0 is a valid seed; it also decides whether
    // SOURCE generates its bytes or reads them from a file.
    bool seeded = false;
    uint32_t seed = 0;
    uint32_t core_frames = 0;
    uint64_t size = 0;
    uint32_t usercode = 0;
    // An explicit --hub 0 looks the same as no --hub at all, so a .jic made with it still gets
    // LOADER_NODES.
    uint32_t hub_nodes = 0;
    uint32_t cascaded = 0;  // 0: not given (one flash)
    // 0 is also a value the user may give; make then treats the option as absent and lets it pass
    // for every kind.
    uint32_t asc_mode = 0;
    uint32_t device_type = 0;
    uint32_t tck_hz = 0;
    uint32_t fuse_bits = 32;
    uint32_t design_tag = PGM_DESIGN_USER;
    uint32_t cpld_options = 0;
    uint32_t sof_options = 0;
    uint32_t option_bits = 0;
    // Starts from the defaults, and each fault-injection option changes its own part, so options
    // that are not given keep their default.
    PGMIO_FI_SETTINGS fault_injection = pgmfile_fault_injection_defaults();
    // Remembered so that make can refuse these options when the finished file turns out to hold no
    // fault-injection settings.
    bool fault_injection_given = false;
};

// Writes the tag only when a name matches, so a failed lookup leaves PGM_DESIGN_USER in place. The
// user's design has no name in the table: it is chosen by leaving --design out.
bool parse_design(const std::string& name, uint32_t& tag)
{
    static const struct
    {
        const char* name;
        PGM_DESIGN_TAG tag;
    } designs[] = {{"rig_factory", PGM_DESIGN_RIG_FACTORY},       {"rig_application", PGM_DESIGN_RIG_APPLICATION},
                   {"loader", PGM_DESIGN_LOADER},                 {"dut_test_page0", PGM_DESIGN_DUT_TEST_PAGE0},
                   {"dut_test_page1", PGM_DESIGN_DUT_TEST_PAGE1}};
    // The comma expression stores the tag first and then yields true as the result.
    for (const auto& design : designs)
        if (name == design.name)
            return tag = design.tag, true;
    return false;
}

// Reads a whole text as one unsigned number. The range is the caller's to check: a number beyond
// 64 bits comes back as UINT64_MAX with the result true.
bool parse_number(const std::string& text, uint64_t& value)
{
    char* end = nullptr;
    // Base 0 takes the base from the prefix: "16" is 16, "0x10" is 16 as well, and "010" is octal,
    // which gives 8.
    value = std::strtoull(text.c_str(), &end, 0);
    // The end pointer must have reached the terminator, so "12x" is refused because parsing
    // stopped at the x. An empty text would pass that test with the value 0, hence the separate
    // check for it.
    return !text.empty() && end != nullptr && *end == '\0';
}

// Reads name and value pairs into o, prints what is wrong and returns false at the first bad one.
// When an option is repeated, the last one wins. On success a .fid has its device and output, a
// .smh its design, seed and output, and any other kind a device, an output and exactly one data
// source.
bool parse_make(int argc, char** argv, OPTIONS& o)
{
    // Starts behind the program name and the command word. make is also handed to
    // pgmfile_helper_images as a function, so any argument list built for it needs both leading
    // entries.
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Every make option takes a value, so a name in the last place is refused before the value
        // is read past the list.
        if (i + 1 >= argc)
            return std::fprintf(stderr, "pgmfile: %s needs a value\n", arg.c_str()), false;
        // The next word is the value whatever it looks like: "--text -o" sets the text to "-o" and
        // does not begin a new option.
        const std::string value = argv[++i];
        uint64_t number = 0;
        // Most branches test the value's range together with the name. A known option with a bad
        // value therefore matches nothing and ends in the final refusal: "--regions 17" fails
        // number <= 16 and is reported there. The fault-injection options are asked last and
        // report through ok whether their value was good.
        if (arg == "--device")
            o.device = value;
        else if (arg == "--flash")
            o.flash = value;
        else if (arg == "--pages")
            o.pages = value;
        else if (arg == "-o" || arg == "--output")
            o.output = value;
        else if (arg == "--input")
            o.input = value;
        else if (arg == "--text")
            o.text = value;
        else if (arg == "--kind")
            o.kind = value;
        else if (arg == "--sof")
            o.sof = value;
        else if (arg == "--key" && value.size() <= 16)
            o.key = value;
        else if (arg == "--regions" && parse_number(value, number) && number >= 1 && number <= 16)
            o.regions = static_cast<uint32_t>(number);
        else if ((arg == "--seed" || arg == "--usercode") && parse_number(value, number) && number <= UINT32_MAX)
        {
            // Both options share the UINT32_MAX limit of the branch above, which is what keeps
            // these casts from cutting off high bits.
            if (arg == "--seed")
                o.seeded = true, o.seed = static_cast<uint32_t>(number);
            else
                o.usercode = static_cast<uint32_t>(number);
        }
        else if (arg == "--rba" && parse_number(value, number) && number <= UINT32_MAX)
            o.rba = int64_t(number);
        else if (arg == "--size" && parse_number(value, number) && number != 0)
            o.size = number;
        else if (arg == "--hub" && parse_number(value, number) && number <= 0xFFFF)
            o.hub_nodes = static_cast<uint32_t>(number);
        else if (arg == "--cascaded" && parse_number(value, number) && number >= 1 &&
                 number <= PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT)
            o.cascaded = static_cast<uint32_t>(number);
        else if (arg == "--asc-mode" && parse_number(value, number) && number <= 0x1FFF)
            o.asc_mode = static_cast<uint32_t>(number);
        else if (arg == "--device-type" && parse_number(value, number) && number <= UINT32_MAX)
            o.device_type = static_cast<uint32_t>(number);
        else if (arg == "--tck" && parse_number(value, number) && number <= UINT32_MAX)
            o.tck_hz = static_cast<uint32_t>(number);
        else if (arg == "--fuse-bits" && parse_number(value, number) && number <= 4096)
            o.fuse_bits = static_cast<uint32_t>(number);
        else if (arg == "--design" && parse_design(value, o.design_tag))
            ;
        else if (arg == "--cpld-options" && parse_number(value, number) && number <= 0x7)
            o.cpld_options = static_cast<uint32_t>(number);
        else if (arg == "--sof-options" && parse_number(value, number) && number <= PGMIO_SOF_OPTIONS_ALL)
            o.sof_options = static_cast<uint32_t>(number);
        else if (arg == "--option-bits" && parse_number(value, number) && number >= 1 && number <= 4096)
            o.option_bits = static_cast<uint32_t>(number);
        else if (arg == "--frames" && parse_number(value, number) && number >= 1 && number <= 0x1000000)
            o.core_frames = uint32_t(number);
        else if (bool ok = false; pgmfile_fault_injection_option(arg, value, o.fault_injection, ok) && ok)
            o.fault_injection_given = true;
        else
            return std::fprintf(stderr, "pgmfile: unknown option or bad value: %s %s\n", arg.c_str(), value.c_str()),
                   false;
    }
    // These two kinds are told by their text in make, before kind_of is relied on, so the
    // extension has to be turned into o.kind here. An explicit --kind wins. The length test wants
    // at least one character before the extension: "a.fid" has five characters and counts, ".fid"
    // alone does not.
    for (const char* own : {"fid", "smh"})
        if (o.kind.empty() && o.output.size() > 4 && o.output.compare(o.output.size() - 4, 4, std::string(".") + own) == 0)
            o.kind = own;
    // Accepted early because a .fid is made from the device alone, and the test further down would
    // demand a seed or an input.
    if (o.kind == "fid" && !o.device.empty() && !o.output.empty())
        return true;
    // The regions and the key have defaults, so only the design, the seed and the output must be
    // given.
    if (o.kind == "smh" && !o.sof.empty() && o.seeded && !o.output.empty())
        return true;
    // Reached only when one of the two special kinds lacks something it needs; without this return
    // it would be judged by the rules of the ordinary kinds.
    if (o.kind == "fid" || o.kind == "smh")
        return std::fprintf(stderr, "pgmfile: a .fid needs --device and -o; a .smh --sof, --seed and -o\n"), false;
    // The comparison is true when both sources are given (true == true) and when neither is (false
    // == false), so exactly one of --seed and --input gets through.
    if (o.device.empty() || o.output.empty() || o.seeded == !o.input.empty())
        return std::fprintf(stderr, "pgmfile: make needs --device, -o and one of --seed or --input\n"), false;
    return true;
}

// Gives the container kind, by --kind when there is one and otherwise by the output's name.
// Callers must handle PGMIO_FILE_UNKNOWN.
PGMIO_FILE_KIND kind_of(const OPTIONS& o)
{
    if (o.kind.empty())
        return PGMIO_CONTAINER::kind_of_path(o.output);
    // A made-up file name sends the option through the same lookup as a real path: --kind pof is
    // looked up as "x.pof", so both ways of naming a kind agree.
    return PGMIO_CONTAINER::kind_of_path("x." + o.kind);
}

// The data source: the raw input file's bytes in order, or the seeded
// generator's (mt19937 is the same on every platform).
class SOURCE
{
public:
    // The generator is set up even for raw input, where o.seed is 0 and no byte is drawn from it.
    explicit SOURCE(const OPTIONS& o) : m_random(o.seed), m_seeded(o.seeded)
    {
        // A failed read shows only in ok(), so the callers test that before they take anything.
        if (!m_seeded)
            m_ok = pgmfile_read_input(o.input, m_raw);
    }
    bool ok() const { return m_ok; }
    size_t raw_size() const { return m_raw.size(); }
    uint64_t remaining() const { return m_seeded ? UINT64_MAX : m_raw.size() - m_used; }

    // Hands out the next block, always in whole bytes: 13 bits use up 2 bytes, and the next call
    // starts on a fresh one. With raw input nothing here stops at the end of the data, so the
    // caller must compare raw_size() with the total it will take beforehand.
    PGM_BIT_ARRAY take(uint64_t bits)
    {
        std::vector<uint8_t> bytes((bits + 7) / 8);
        // Seeded data uses the low 8 bits of one generator output per byte. The content of a
        // seeded file therefore depends on the order and the lengths of the calls: another draw
        // put in front changes everything behind it.
        for (uint8_t& b : bytes)
            b = m_seeded ? static_cast<uint8_t>(m_random()) : static_cast<uint8_t>(m_raw[m_used++]);
        // The bit count narrows to 32 bits here, which is why make refuses larger blocks first.
        return PGM_BIT_ARRAY(bytes.data(), static_cast<unsigned>(bits));
    }

private:
    std::mt19937 m_random;
    bool m_seeded;
    // Stays true for seeded data, where nothing is read that could fail.
    bool m_ok = true;
    std::vector<uint8_t> m_raw;
    // Index of the next raw byte. It carries over between calls, so that successive blocks take
    // successive parts of the input file.
    size_t m_used = 0;
};

// Bits of every block the kind holds for the device, in file order.
bool plan_blocks(const OPTIONS& o, PGMIO_FILE_KIND kind, const PGM_DEVICE& device,
                 std::vector<std::pair<uint32_t, uint64_t>>& blocks, std::string& error)
{
    // The kind decides the first two cases; below them the device does, and the first branch that
    // fits wins. Each refusal sets error and returns false, and the caller prints it.
    if (kind == PGMIO_FILE_SOF || kind == PGMIO_FILE_RBF)
    {
        // The block's length is fixed by the device, so a size is refused rather than ignored. The
        // same test stands in each branch below whose length is fixed.
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        if (device.get_configuration_bit_count() == 0)
            return error = "device " + device.get_name() + " takes no configuration data", false;
        blocks.push_back({PGM_POF_BLOCK_CONFIG, device.get_configuration_bit_count()});
        return true;
    }
    if (kind == PGMIO_FILE_JIC)
    {
        const PGM_DEVICE* flash = PGM_DEVICE_INDEX::lookup_device(o.flash);
        if (flash == nullptr || flash->get_memory_size_bytes() == 0)
            return error = "a .jic needs --flash naming a flash memory of the device database", false;
        // cascaded is 0 when not given, and that counts as one flash.
        const uint64_t flashes = std::max<uint32_t>(o.cascaded, 1);
        // The limit is the sum of all the flashes: with a 16 MiB flash and --cascaded 3, sizes up
        // to 48 MiB pass.
        if (o.size > flash->get_memory_size_bytes() * flashes)
            return error = "--size is larger than the flash memory " + flash->get_name() +
                           (flashes > 1 ? " times the cascaded flashes" : ""), false;
        // Without --size the image is the whole flash but at most 1 MiB (1u << 20 bytes): a 512
        // KiB flash gives 512 KiB, a 16 MiB one 1 MiB. The number of cascaded flashes does not
        // raise this default.
        uint64_t bytes = o.size != 0 ? o.size : std::min<uint64_t>(flash->get_memory_size_bytes(), 1u << 20);
        // Sizes are in bytes and blocks in bits. The flash image comes first and the loader design
        // after it; the seeded data is drawn in that order.
        blocks.push_back({PGM_POF_BLOCK_FLASH, bytes * 8});
        // Seeded: the FPGA's loader design too, which a run configures first.
        if (o.seeded && device.get_configuration_bit_count() != 0)
            blocks.push_back({PGM_POF_BLOCK_CONFIG, device.get_configuration_bit_count()});
        // With --input the flash block stands alone, so the raw file has to match the flash image
        // and nothing else.
        return true;
    }
    // A Marrel1 configuration device: its blocks' words.
    if (const uint64_t bits = pgmfile_marrel1_bits(device))
    {
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        blocks.push_back({PGM_POF_BLOCK_CONFIG, bits});
        return true;
    }
    // A Sorvik CPLD: its columns' words.
    if (const uint64_t bits = pgmfile_sorvik_bits(device))
    {
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        blocks.push_back({PGM_POF_BLOCK_CONFIG, bits});
        return true;
    }
    // A Rendal CPLD: its word lines' words, as its first candidate holds them.
    if (const auto* rendal = pgm_rendal_candidates(unsigned(device.get_die_type())))
    {
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        // shape_rendal_rows compares a block with this same first candidate's length, so the two
        // places must go on using the same one.
        blocks.push_back({PGM_POF_BLOCK_CONFIG, rendal->front().image_bits()});
        return true;
    }
    // A device without this information leaves both pointers below null and falls through to the
    // plain memory case at the end.
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device.get_pcf());
    const PGMIO_PCF_BLOCK_INFO* map = pcf != nullptr ? pcf->front().get_block(1) : nullptr;
    const PGMIO_FLASH_CONSTANTS* flash = pcf != nullptr ? pcf->front().get_flash_constants() : nullptr;
    // Tested before the sector map, so a device that has both is laid out as a flash CPLD.
    if (flash != nullptr)
    {
        // A flash CPLD: the configuration flash, then the user flash.
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        blocks.push_back({PGM_POF_BLOCK_CONFIG, pcf->front().get_device_bit_count()});
        // make looks for this block kind when it decides whether --cpld-options may be used.
        blocks.push_back({PGM_POF_BLOCK_UFM0, flash->ufm_bits});
        return true;
    }
    if (map != nullptr)
    {
        // A flash FPGA: the configuration bits, then every flash sector.
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        blocks.push_back({PGM_POF_BLOCK_CONFIG, device.get_configuration_bit_count()});
        // The map may list entries of 0 bits; they are passed over so that the file gets no empty
        // sections.
        for (const auto& [type, bits] : map->entries)
            if (bits != 0)
                blocks.push_back({type, bits});
        return true;
    }
    // The last case is a device that is itself a memory. One that matched nothing above and has no
    // memory size ends here with an error.
    if (device.get_memory_size_bytes() == 0)
        return error = "device " + device.get_name() + " has no memory a .pof programs", false;
    // Unlike the .jic, the default here is the whole memory, with no 1 MiB cap.
    uint64_t bytes = o.size != 0 ? o.size : device.get_memory_size_bytes();
    if (bytes > device.get_memory_size_bytes())
        return error = "--size is larger than the memory of " + device.get_name(), false;
    blocks.push_back({PGM_POF_BLOCK_CONFIG, bytes * 8});
    return true;
}

// The configuration data of a device that checks its stream: framed when
// made from seeded data.
bool is_configuration_stream(const PGM_DEVICE& device, uint32_t block_kind, uint64_t bits)
{
    // The JTAG information may be missing, so it is tested for null before the IDCODE count is
    // asked for.
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    // The kind alone does not tell, because plan_blocks gives a memory image the same block kind.
    // The length must equal the device's configuration bit count, and the test for 0 keeps out
    // devices that take no configuration data.
    return block_kind == PGM_POF_BLOCK_CONFIG && bits == device.get_configuration_bit_count() && bits != 0 &&
           jtag != nullptr &&
           jtag->get_n_idcodes() > 0;
}

// A Marrel2 image holds bit 30 of word 0 set: the device is finalised only
// when its programming ends; so does a Tallow image its done bit (bit 13 of
// the control word, word 0x8000), when it reaches that word. A flash CPLD's image holds its done and
// security bits unprogrammed (1): the programmer programs them.
void mark_unfinalised(const PGM_DEVICE& device, uint32_t block_kind, PGM_BIT_ARRAY& block)
{
    const DEV_FAMILY_ENUM family = device.get_user_family_type();
    // The position is empty for a family without the feature. A position beyond the block is
    // passed over too, so a short image is left alone instead of being written past its end.
    const auto set_bit = [&block](std::optional<uint32_t> position) {
        if (position && *position < block.n_bits())
            block[*position] = true;
    };
    // Set whatever the block's kind is, while the done bit below it belongs to the configuration
    // block only.
    set_bit(pgm_family_value(family, PGM_FAMILY_FEATURE::FINAL_BIT));
    if (block_kind == PGM_POF_BLOCK_CONFIG)
        set_bit(pgm_family_value(family, PGM_FAMILY_FEATURE::CONFIG_DONE_BIT));
    // The flash constants mark a flash CPLD, the same sign plan_blocks goes by. Their positions
    // count bits from the start of the configuration block: position 37 is bit 5 of word 2, since
    // 2 * 16 + 5 = 37.
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device.get_pcf());
    const PGMIO_FLASH_CONSTANTS* flash = pcf != nullptr ? pcf->front().get_flash_constants() : nullptr;
    if (flash == nullptr || block_kind != PGM_POF_BLOCK_CONFIG)
        return;
    // Bit b of word w is file bit 16w + b.
    for (unsigned position : {flash->done_bit, flash->security_bits[0], flash->security_bits[1]})
        if (position < block.n_bits())
            block[position] = true;
}

// Seeded Rendal rows hold cells only where the word lines have them; the
// program-done and security word lines are the programmer's (0), and the
// ignored-data locations read 1.
void shape_rendal_rows(const PGM_DEVICE& device, PGM_BIT_ARRAY& block)
{
    const auto* rendal = pgm_rendal_candidates(unsigned(device.get_die_type()));
    // Returns untouched for other devices and for other lengths, so make can call it for any
    // seeded block.
    if (rendal == nullptr || block.n_bits() != rendal->front().image_bits())
        return;
    const PGM_RENDAL_CANDIDATE& c = rendal->front();
    for (unsigned w = 0; w < c.n_rows(); ++w)
        for (unsigned k = 0; k < c.row_words(); ++k)
        {
            // Words are 32 bits and lie row by row: with 10 words in a row, word 3 of row 2 begins
            // at bit (2 * 10 + 3) * 32 = 736.
            const unsigned first = (w * c.row_words() + k) * 32;
            // Rows 0 and 1 get an empty mask, which clears them completely. In the other rows the
            // mask depends on the word's column only, and the seeded bits inside it stay as drawn.
            const uint32_t mask = w < 2 ? 0 : c.word_mask(k);
            for (unsigned b = 0; b < 32; ++b)
                if (((mask >> b) & 1) == 0)
                    block[first + b] = false;
        }
    // Must follow the clearing pass: a location outside the word mask would otherwise be set to 1
    // here and cleared again there.
    for (const PGM_RENDAL_REGION& region : c.regions)
        if (region.kind == PGM_RENDAL_REGION_IGNORED)
            for (unsigned w = region.first_row; w < unsigned(region.first_row) + region.row_count; ++w)
                for (unsigned k = region.first_column; k < unsigned(region.first_column) + region.column_count; ++k)
                    for (unsigned b = 0; b < 32; ++b)
                        if ((region.mask >> b) & 1)
                            block[(w * c.row_words() + k) * 32 + b] = true;
}

// ---- key-programming files (.ekp)

// The key is the device's key length (the key's bytes for --input); the
// fuse bits are seeded, or 0 bits with --input. Neither is printed: a key
// file holds a secret.
int make_ekp(const OPTIONS& o, const PGM_DEVICE& device)
{
    // A length of 0 stands for a device without key support, whatever key length its entry
    // carries, so a single test refuses both cases.
    const unsigned key_bits = device.get_device_info().support_ekp ? device.get_key_length() : 0;
    if (key_bits == 0)
        return std::fprintf(stderr, "pgmfile: device %s takes no design-security key\n", device.get_name().c_str()),
               EXIT_REFUSED;
    // These options have no place in a key file and are refused, so that nobody believes they took
    // effect.
    if (o.size != 0 || o.hub_nodes != 0 || !o.flash.empty() || o.usercode != 0)
        return std::fprintf(stderr, "pgmfile: a key-programming file takes none of --size, --hub, --flash, "
                                    "--usercode\n"),
               EXIT_REFUSED;
    SOURCE source(o);
    if (!source.ok())
        return EXIT_FAILED;
    // The raw file must hold the key and nothing more: a 256-bit key takes exactly 32 bytes. This
    // check is also what lets take() read without a bound of its own.
    if (!o.seeded && source.raw_size() != key_bits / 8)
        return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; the key of %s takes %u\n", o.input.c_str(),
                            source.raw_size(), o.device.c_str(), key_bits / 8),
               EXIT_FAILED;
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_EKP);
    data.set_device_name(o.device);
    // The default text leaves the seed out, unlike the one make writes for other kinds: whoever
    // knows the seed can generate the same key again.
    data.set_text(o.text.empty() ? "pgmfile key" : o.text);
    // The key is drawn before the fuse bits. Swapping the two calls would give a different key for
    // the same seed.
    data.set_key_data(source.take(key_bits));
    data.set_fuse_data(o.seeded ? source.take(o.fuse_bits) : PGM_BIT_ARRAY());
    data.set_jam_device_type(o.device_type);
    data.set_tck_freq(o.tck_hz);
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return EXIT_FAILED;
    std::printf("Wrote %s for %s: a %u-bit key, %u fuse bits, device type 0x%X, TCK %u Hz\n", o.output.c_str(),
                o.device.c_str(), data.get_n_key_bits(), data.get_n_fuse_bits(), o.device_type, o.tck_hz);
    return 0;
}

// ---- end of key-programming files

// An FPGA's .pof with CFI flash pages (pgmfile_flash_pof.cpp).
int make_flash_pof(const OPTIONS& o, const PGM_DEVICE& device)
{
    // The page maker has no parameter for these three, so they are refused here instead of being
    // dropped.
    if (o.hub_nodes != 0 || o.usercode != 0 || o.design_tag != PGM_DESIGN_USER)
        return std::fprintf(stderr, "pgmfile: a .pof of flash pages takes none of --hub, --usercode, --design\n"),
               EXIT_REFUSED;
    // The braces fill the parameters by position. Flash, input, text and output are all strings,
    // so two of them in the wrong order would still compile.
    return pgmfile_make_flash_pof(device, {o.flash, o.input, o.seed, o.size, o.text, o.output});
}

// An FPGA's .pof with a quad-SPI flash group (pgmfile_qspi_pof.cpp).
int make_qspi_pof(const OPTIONS& o, const PGM_DEVICE& device)
{
    if (o.hub_nodes != 0 || o.usercode != 0 || o.design_tag != PGM_DESIGN_USER)
        return std::fprintf(stderr, "pgmfile: a .pof of flash pages takes none of --hub, --usercode, --design\n"),
               EXIT_REFUSED;
    // Differs from the CFI call by the page list and the reserved-area start, which is passed on
    // as -1 when it was not given.
    return pgmfile_make_qspi_pof(device, {o.flash, o.pages, o.input, o.seed, o.size, o.text, o.output, o.rba});
}

// Runs the make command and returns its exit code. Kinds and devices with a maker of their own
// branch off first; the rest share one path that plans the blocks, checks the options against
// them, fills the blocks and writes the file. The order of the checks matters, since each branch
// leaves its options settled for the code below.
int make(int argc, char** argv)
{
    OPTIONS o;
    if (!parse_make(argc, argv, o))
        return usage(), EXIT_REFUSED;
    // Stands ahead of the .fid and .smh branches, which return without looking at the security
    // options.
    if (o.sof_options != 0 && kind_of(o) != PGMIO_FILE_SOF)
        return std::fprintf(stderr, "pgmfile: --sof-options belongs to a .sof\n"), EXIT_REFUSED;
    if (o.kind == "fid")
        return pgmfile_make_fid(o.device, o.output);
    if (o.kind == "smh")
        return pgmfile_make_smh(o.sof, o.seed, o.regions, o.key, o.output);
    const PGMIO_FILE_KIND kind = kind_of(o);
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(o.device);
    // The kind is judged before the device, so an unclear kind is reported first even when the
    // device name is wrong too.
    if (kind == PGMIO_FILE_UNKNOWN)
        return std::fprintf(stderr, "pgmfile: say the kind (--kind sof|pof|jic|rbf|ekp)\n"), EXIT_REFUSED;
    if (device == nullptr)
        return std::fprintf(stderr, "pgmfile: device %s is not in the device database\n", o.device.c_str()),
               EXIT_REFUSED;
    // Quenby: the key area's address, key backup and ICB data.
    if (kind == PGMIO_FILE_EKP && pgmfile_is_quenby(*device))
        return pgmfile_make_quenby_key(*device, {o.input, o.seed, o.text, o.output, 0});
    // Comes after the Quenby test, because a Quenby key file would otherwise be made in the
    // general form.
    if (kind == PGMIO_FILE_EKP)
        return make_ekp(o, *device);
    // The only branch that uses --pages and --rba. Past it neither has a taker, so the two checks
    // below refuse them.
    if (kind == PGMIO_FILE_POF && pgmfile_is_qspi_group(o.flash))
        return make_qspi_pof(o, *device);
    if (o.rba >= 0)
        return std::fprintf(stderr, "pgmfile: --rba is for a .pof of a NAND flash\n"), EXIT_REFUSED;
    if (!o.pages.empty())
        return std::fprintf(stderr, "pgmfile: --pages is for a .pof of a quad-SPI flash group\n"), EXIT_REFUSED;
    // Any other flash named with a .pof is taken as CFI pages. A .pof that gets past this line has
    // no --flash, and its content follows from the device alone.
    if (kind == PGMIO_FILE_POF && !o.flash.empty())
        return make_flash_pof(o, *device);
    // Quenby: the flash image of a flash FPGA (pgmfile_quenby_pof.cpp).
    if (kind == PGMIO_FILE_POF && pgmfile_is_quenby(*device))
    {
        if (o.size != 0)
            return std::fprintf(stderr, "pgmfile: --size gives the bytes of a .jic or memory .pof image only\n"),
                   EXIT_REFUSED;
        if (o.hub_nodes != 0 || o.cpld_options != 0)
            return std::fprintf(stderr, "pgmfile: a flash FPGA's .pof takes neither --hub nor --cpld-options\n"),
                   EXIT_REFUSED;
        return pgmfile_make_quenby_pof(*device, {o.input, o.seed, o.text, o.output, o.usercode});
    }
    std::vector<std::pair<uint32_t, uint64_t>> blocks;
    std::string error;
    if (!plan_blocks(o, kind, *device, blocks, error))
        return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), EXIT_REFUSED;
    // True when at least one planned block will be framed. A seeded .jic counts through its loader
    // design, though its flash block is not framed. Raw input never counts.
    const bool framed = o.seeded && std::any_of(blocks.begin(), blocks.end(), [&](const auto& block) {
        return is_configuration_stream(*device, block.first, block.second);
    });
    // plan_blocks copies block kinds from a flash FPGA's map as they stand, so the block kind is
    // not enough by itself: the device must list flash blocks as well.
    const bool flash_cpld = std::any_of(blocks.begin(), blocks.end(),
                                        [](const auto& block) { return block.first == PGM_POF_BLOCK_UFM0; }) &&
                            !device->get_flash_blocks().empty();
    if (o.cpld_options != 0 && !flash_cpld)
        return std::fprintf(stderr, "pgmfile: --cpld-options belongs to a flash CPLD's .pof\n"), EXIT_REFUSED;
    // A serial configuration flash's own .pof carries its design's mode word too.
    const bool asc_pof = kind == PGMIO_FILE_POF &&
                         pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    if ((o.cascaded != 0 && kind != PGMIO_FILE_JIC) || (o.asc_mode != 0 && kind != PGMIO_FILE_JIC && !asc_pof))
        return std::fprintf(stderr, "pgmfile: --cascaded and --asc-mode belong to a .jic (--asc-mode also to a serial flash's .pof)\n"), EXIT_REFUSED;
    if (o.hub_nodes != 0 && !framed)
        return std::fprintf(stderr, "pgmfile: --hub belongs to seeded configuration data of an FPGA\n"), EXIT_REFUSED;
    if (o.design_tag != PGM_DESIGN_USER && !framed)
        return std::fprintf(stderr, "pgmfile: --design belongs to seeded configuration data of an FPGA\n"), EXIT_REFUSED;
    // Lengths are 32-bit from SOURCE::take() on. A 512 MiB image is 2^32 bits, one more than
    // UINT32_MAX, and is refused; without this check its length would be cut to 0.
    for (const auto& block : blocks)
        if (block.second > UINT32_MAX)
            return std::fprintf(stderr, "pgmfile: a block of %llu bits is more than a programming file holds\n",
                                static_cast<unsigned long long>(block.second)),
                   EXIT_REFUSED;
    // A loader design holds the loader as hub node 0 unless told otherwise.
    const uint32_t hub_nodes = o.hub_nodes != 0 || kind != PGMIO_FILE_JIC ? o.hub_nodes : LOADER_NODES;
    // Opened only after the options are accepted, so a refused request does not read the input
    // file.
    SOURCE source(o);
    if (!source.ok())
        return EXIT_FAILED;
    // Each block is rounded up to bytes by itself, as take() consumes them: blocks of 13 and 3
    // bits want 2 + 1 = 3 bytes, although 16 bits would fit in 2.
    uint64_t want = 0;
    for (const auto& block : blocks)
        want += (block.second + 7) / 8;
    // The length must match exactly. A shorter file would make take() run past the data, and a
    // longer one would leave bytes unused without a word.
    if (!o.seeded && source.raw_size() != want)
        return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; %s takes %llu\n", o.input.c_str(), source.raw_size(),
                            kind == PGMIO_FILE_JIC ? "the flash image" : o.device.c_str(),
                            static_cast<unsigned long long>(want)),
               EXIT_FAILED;

    PGMIO_BITFIELD data;
    data.set_file_kind(kind);
    // A .rbf is written without a device name, so print shows no device line where the name is
    // empty.
    data.set_device_name(kind == PGMIO_FILE_RBF ? std::string() : o.device);
    data.set_flash_device_name(kind == PGMIO_FILE_JIC ? o.flash : std::string());
    PGMIO_ASC_SETTINGS asc;
    asc.mode_word = o.asc_mode;
    // Stored for every kind, and never 0: no --cascaded means one flash.
    asc.cascaded_count = std::max<uint32_t>(o.cascaded, 1);
    data.set_asc_settings(asc);
    data.set_usercode(o.usercode);
    data.set_cpld_options(o.cpld_options);
    data.set_sof_options(o.sof_options);
    // Without --option-bits the container's own option bits are left as they are.
    if (o.option_bits != 0)
        data.get_option_bits() = PGM_BIT_ARRAY(o.option_bits);
    // The default text tells where the data came from: "pgmfile seed 7" for --seed 7, or "pgmfile
    // from raw.bin" for that input file.
    data.set_text(o.text.empty() ? "pgmfile " + std::string(o.seeded ? "seed " + std::to_string(o.seed)
                                                                       : "from " + o.input)
                                 : o.text);
    // Goes through the blocks in the planned order, which fixes both the order of the sections and
    // the part of the source each one receives.
    for (const auto& [block_kind, bits] : blocks)
    {
        PGM_BIT_ARRAY block = source.take(bits);
        // Framing changes the block in place. The last argument packs two things in one word: the
        // hub nodes, limited to 16 bits by --hub, and the design tag shifted up beside them.
        if (o.seeded && is_configuration_stream(*device, block_kind, bits) &&
            !PGMIO_CONFIG_STREAM::frame(*device, block, hub_nodes | o.design_tag << PGM_DESIGN_TAG_SHIFT, error))
            return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), EXIT_FAILED;
        // Only generated data is shaped, after the framing. Raw input goes into the file exactly
        // as it was read.
        if (o.seeded)
        {
            mark_unfinalised(*device, block_kind, block);
            shape_rendal_rows(*device, block);
            pgmfile_shape_marrel1(*device, block);
            pgmfile_shape_sorvik(*device, block);
        }
        // Every block is added at address 0, so the sections are told apart by kind and order and
        // not by address.
        data.add_section(block_kind, 0, block);
        // Works on the block after framing and shaping, so what it adds belongs to the data the
        // file really holds.
        if (kind == PGMIO_FILE_SOF && !pgmfile_add_fault_injection(*device, block, o.fault_injection, data, error))
            return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), EXIT_FAILED;
    }
    // Called for every .sof, with a frame count of 0 when --frames is absent. With --input the
    // seed passed is its default, 0.
    if (kind == PGMIO_FILE_SOF && !pgmfile_add_programmer_bitstream(*device, o.seed, o.core_frames, data))
        return std::fprintf(stderr, "pgmfile: --frames belongs to the .sof of a die the bitstream cross-checker "
                                    "describes\n"),
               EXIT_REFUSED;
    // Can only be tested after the loop, because it is the loop that puts the settings into the
    // data. It stands before the write, so a refused request leaves no file.
    if (o.fault_injection_given && data.get_fi_settings() == nullptr)
        return std::fprintf(stderr, "pgmfile: the fault-injection options belong to the .sof of a frame-based "
                                    "device that supports fault injection\n"),
               EXIT_REFUSED;
    // The output is written here in one go, and every error return above comes before it, so a
    // failed run on this path does not touch an existing file.
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return EXIT_FAILED;
    std::printf("Wrote %s for %s, checksum %08X\n", o.output.c_str(), o.device.c_str(), data.get_checksum());
    return 0;
}

// A kind without a case here is printed as "unknown", so a new container kind needs its line.
const char* kind_name(PGMIO_FILE_KIND kind)
{
    switch (kind)
    {
    case PGMIO_FILE_SOF: return "SRAM Object File";
    case PGMIO_FILE_POF: return "Programmer Object File";
    case PGMIO_FILE_JIC: return "JTAG Indirect Configuration File";
    case PGMIO_FILE_RBF: return "Raw Binary File";
    case PGMIO_FILE_EKP: return "Key Programming File";
    default: return "unknown";
    }
}

int print(const std::string& path)
{
    PGMIO_BITFIELD data;
    if (!PGMIO_CONTAINER::read_file(path, data))
        return EXIT_FAILED;
    std::printf("File: %s\nKind: %s\n", path.c_str(), kind_name(data.get_file_kind()));
    if (!data.get_device_name().empty())
        std::printf("Device: %s\n", data.get_device_name().c_str());
    // The flash name decides what is shown of the serial settings: with a name, only a .jic prints
    // them in full; without one, just the mode word, and only when it is not 0.
    if (!data.get_flash_device_name().empty())
    {
        const PGMIO_ASC_SETTINGS& asc = data.get_asc_settings();
        std::printf("Flash device: %s\n", data.get_flash_device_name().c_str());
        // A .pof's flash pages behind a parallel loader carry no serial settings.
        if (data.get_file_kind() == PGMIO_FILE_JIC)
            std::printf("Cascaded flashes: %u, active-serial mode word 0x%X, pages of %u bytes, sectors of %u KiB\n",
                    unsigned(asc.cascaded_count), unsigned(asc.mode_word), unsigned(asc.info.page_bytes),
                    unsigned(asc.info.sector_kib));
    }
    else if (data.get_asc_settings().mode_word != 0)  // a serial flash's .pof
        std::printf("Active-serial mode word: 0x%X\n", unsigned(data.get_asc_settings().mode_word));
    if (!data.get_text().empty())
        std::printf("Text: %s\n", data.get_text().c_str());
    std::printf("User code: 0x%08X\n", data.get_usercode());
    // Left out when no security option is set. The JTAG wording is turned round: a file with JTAG
    // access disabled prints "off".
    if (data.get_sof_options() != 0)
        std::printf("Security options: root key %s, encryption %s, JTAG %s\n", data.has_root_key() ? "yes" : "no",
                    data.is_encryption_enabled() ? "on" : "off", data.is_jtag_disabled() ? "off" : "on");
    if (data.get_file_kind() == PGMIO_FILE_EKP)
        std::printf("Key: %u bits\nFuse bits: %u\nDevice type: 0x%08X\nTCK frequency: %u Hz\n", data.get_n_key_bits(),
                    data.get_n_fuse_bits(), data.get_jam_device_type(), data.get_tck_freq());
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& s = *data.get_section(i);
        // A container made for this one section makes get_checksum() cover that block alone. It
        // must be new in each round, or the sums would run on over the earlier blocks.
        PGMIO_BITFIELD one;
        one.add_section(s.kind, s.address, s.data);
        std::printf("Block %u: kind %u, address 0x%08X, %u bits, CRC-32 %08X\n", i, s.kind, s.address,
                    s.data.n_bits(), one.get_checksum());
    }
    pgmfile_print_fault_injection(data);
    pgmfile_print_programmer_bitstream(data);
    std::printf("Checksum: %08X\n", data.get_checksum());
    return 0;
}

int devices()
{
    for (const PGM_DEVICE* d : PGM_DEVICE_INDEX::get_device_list())
    {
        const PGM_JTAG_INFO* jtag = d->get_jtag_info();
        std::printf("%-16s device %3u family %2u", d->get_name().c_str(), d->get_die_type(), d->get_family_type());
        // Both the JTAG information and a mask other than 0 are needed; a mask of 0 would mean
        // that no bit of the IDCODE is compared.
        if (jtag != nullptr && jtag->idcode_mask(0) != 0)
            std::printf(" IDCODE %08X/%08X IR %u", jtag->idcode(0), jtag->idcode_mask(0), jtag->get_ir_length());
        // This part and the memory size are left out when they are 0, so lines differ in length
        // and a reader of the list should go by the words, not by column.
        if (d->get_configuration_bit_count() != 0)
            std::printf(" %llu configuration bits", static_cast<unsigned long long>(d->get_configuration_bit_count()));
        if (d->get_memory_size_bytes() != 0)
            std::printf(" %llu bytes", static_cast<unsigned long long>(d->get_memory_size_bytes()));
        std::printf("\n");
    }
    return 0;
}

}  // namespace

// Picks the command by name and, for most, by an exact argument count. A known command with the
// wrong count matches nothing and ends at the usage text, like an unknown one.
int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make")
        return make(argc, argv);
    if (command == "print" && argc == 3)
        return print(argv[2]);
    if (command == "devices" && argc == 2)
        return devices();
    if (command == "viewer-map" && argc == 4)
        return pgmfile_viewer_map(argv[2], argv[3]);
    if (command == "fid-files" && argc == 3)
        return pgmfile_fid_files(argv[2]);
    // The device names are optional: with argc equal to 3 both ends of the range are the same and
    // the list is empty.
    if (command == "quenby-helpers" && argc >= 3)
        return pgmfile_make_quenby_helpers(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    // Passes make as a function, so the helper images can be made through the same path and the
    // same checks as a typed command.
    if (command == "helper-images" && argc == 3)
        return pgmfile_helper_images(argv[2], make);
    if (command == "embed-smh" && argc == 4)
        return pgmfile_embed_smh(argv[2], argv[3]);
    if (command == "make-zek" && argc == 5)
        return pgmfile_make_zek(argv[2], argv[3], argv[4]);
    if (command == "embed-hps" && argc == 4)
        return pgmfile_embed_hps(argv[2], argv[3]);
    // Gets the whole argument list without a count check here, since its options vary in number.
    if (command == "embed-compile")
        return pgmfile_embed_compile(argc, argv);
    // Asking for help succeeds with exit code 0 and prints to stdout. No command, or one that did
    // not match, prints the same text to stderr and returns EXIT_REFUSED.
    const bool asked = command == "--help" || command == "-h";
    usage(asked ? stdout : stderr);
    return asked ? 0 : EXIT_REFUSED;
}
