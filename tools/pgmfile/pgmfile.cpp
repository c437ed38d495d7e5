// pgmfile: makes programming files for a device from a raw bitstream or
// seeded random data, and prints what a programming file holds.
#include "progdata.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_REFUSED = 2;
constexpr int EXIT_FAILED = 3;
constexpr uint32_t LOADER_NODES = 0x1;

void usage()
{
    std::fprintf(stderr,
                 "Usage: pgmfile make --device NAME (--seed N | --input RAW) -o FILE\n"
                 "                    [--kind sof|pof|jic|rbf] [--flash NAME] [--size BYTES] [--text TEXT]\n"
                 "                    [--usercode N] [--hub NODES]\n"
                 "       pgmfile print FILE\n"
                 "       pgmfile devices\n"
                 "The kind defaults to the output file's extension. A .jic needs --flash, the flash\n"
                 "memory behind the FPGA; --size gives the bytes of a .jic or memory .pof image. A\n"
                 "seeded .jic also holds the FPGA's loader design (hub node 0 unless --hub says).\n"
                 "Seeded configuration data is a framed stream the device checks (sync word, IDCODE,\n"
                 "frame CRCs); --hub gives the debug-hub nodes its design includes (bit i: node i).\n"
                 "--input data is taken as it is.\n");
}

struct OPTIONS
{
    std::string device;
    std::string flash;
    std::string output;
    std::string input;
    std::string text;
    std::string kind;
    bool seeded = false;
    uint32_t seed = 0;
    uint64_t size = 0;
    uint32_t usercode = 0;
    uint32_t hub_nodes = 0;
};

bool parse_number(const std::string& text, uint64_t& value)
{
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return !text.empty() && end != nullptr && *end == '\0';
}

bool parse_make(int argc, char** argv, OPTIONS& o)
{
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return std::fprintf(stderr, "pgmfile: %s needs a value\n", arg.c_str()), false;
        const std::string value = argv[++i];
        uint64_t number = 0;
        if (arg == "--device")
            o.device = value;
        else if (arg == "--flash")
            o.flash = value;
        else if (arg == "-o" || arg == "--output")
            o.output = value;
        else if (arg == "--input")
            o.input = value;
        else if (arg == "--text")
            o.text = value;
        else if (arg == "--kind")
            o.kind = value;
        else if ((arg == "--seed" || arg == "--usercode") && parse_number(value, number) && number <= UINT32_MAX)
        {
            if (arg == "--seed")
                o.seeded = true, o.seed = static_cast<uint32_t>(number);
            else
                o.usercode = static_cast<uint32_t>(number);
        }
        else if (arg == "--size" && parse_number(value, number) && number != 0)
            o.size = number;
        else if (arg == "--hub" && parse_number(value, number) && number <= 0xFFFF)
            o.hub_nodes = static_cast<uint32_t>(number);
        else
            return std::fprintf(stderr, "pgmfile: unknown option or bad value: %s %s\n", arg.c_str(), value.c_str()),
                   false;
    }
    if (o.device.empty() || o.output.empty() || o.seeded == !o.input.empty())
        return std::fprintf(stderr, "pgmfile: make needs --device, -o and one of --seed or --input\n"), false;
    return true;
}

PGMIO_FILE_KIND kind_of(const OPTIONS& o)
{
    if (o.kind.empty())
        return PGMIO_CONTAINER::kind_of_path(o.output);
    return PGMIO_CONTAINER::kind_of_path("x." + o.kind);
}

// The data source: the raw input file's bytes in order, or the seeded
// generator's (mt19937 is the same on every platform).
class SOURCE
{
public:
    explicit SOURCE(const OPTIONS& o) : m_random(o.seed), m_seeded(o.seeded)
    {
        if (!m_seeded)
        {
            std::ifstream in(o.input, std::ios::binary);
            m_ok = static_cast<bool>(in);
            m_raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    bool ok() const { return m_ok; }
    size_t raw_size() const { return m_raw.size(); }
    uint64_t remaining() const { return m_seeded ? UINT64_MAX : m_raw.size() - m_used; }

    PGM_BIT_ARRAY take(uint64_t bits)
    {
        std::vector<uint8_t> bytes((bits + 7) / 8);
        for (uint8_t& b : bytes)
            b = m_seeded ? static_cast<uint8_t>(m_random()) : static_cast<uint8_t>(m_raw[m_used++]);
        return PGM_BIT_ARRAY(bytes.data(), static_cast<unsigned>(bits));
    }

private:
    std::mt19937 m_random;
    bool m_seeded;
    bool m_ok = true;
    std::vector<char> m_raw;
    size_t m_used = 0;
};

// Bits of every block the kind holds for the device, in file order.
bool plan_blocks(const OPTIONS& o, PGMIO_FILE_KIND kind, const PGM_DEVICE& device,
                 std::vector<std::pair<uint32_t, uint64_t>>& blocks, std::string& error)
{
    if (kind == PGMIO_FILE_SOF || kind == PGMIO_FILE_RBF)
    {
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
        if (o.size > flash->get_memory_size_bytes())
            return error = "--size is larger than the flash memory " + flash->get_name(), false;
        uint64_t bytes = o.size != 0 ? o.size : std::min<uint64_t>(flash->get_memory_size_bytes(), 1u << 20);
        blocks.push_back({PGM_POF_BLOCK_FLASH, bytes * 8});
        // Seeded: the FPGA's loader design too, which a run configures first.
        if (o.seeded && device.get_configuration_bit_count() != 0)
            blocks.push_back({PGM_POF_BLOCK_CONFIG, device.get_configuration_bit_count()});
        return true;
    }
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device.get_pcf());
    const PGMIO_PCF_BLOCK_INFO* map = pcf != nullptr ? pcf->front().get_block(1) : nullptr;
    if (map != nullptr)
    {
        // A flash FPGA: the configuration bits, then every flash sector.
        if (o.size != 0)
            return error = "--size gives the bytes of a .jic or memory .pof image only", false;
        blocks.push_back({PGM_POF_BLOCK_CONFIG, device.get_configuration_bit_count()});
        for (const auto& [type, bits] : map->entries)
            if (bits != 0)
                blocks.push_back({type, bits});
        return true;
    }
    if (device.get_memory_size_bytes() == 0)
        return error = "device " + device.get_name() + " has no memory a .pof programs", false;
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
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    return block_kind == PGM_POF_BLOCK_CONFIG && bits == device.get_configuration_bit_count() && jtag != nullptr &&
           jtag->get_n_idcodes() > 0;
}

// A Marrel2 image holds bit 30 of word 0 set: the device is finalised only
// when its programming ends.
void mark_unfinalised(const PGM_DEVICE& device, PGM_BIT_ARRAY& block)
{
    constexpr unsigned FINAL_BIT = 30;
    if (device.get_user_family_type() == DEV_FAMILY_MARREL2 && block.n_bits() > FINAL_BIT)
        block[FINAL_BIT] = true;
}

int make(int argc, char** argv)
{
    OPTIONS o;
    if (!parse_make(argc, argv, o))
        return usage(), EXIT_REFUSED;
    const PGMIO_FILE_KIND kind = kind_of(o);
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(o.device);
    if (kind == PGMIO_FILE_UNKNOWN)
        return std::fprintf(stderr, "pgmfile: say the kind (--kind sof|pof|jic|rbf)\n"), EXIT_REFUSED;
    if (device == nullptr)
        return std::fprintf(stderr, "pgmfile: device %s is not in the device database\n", o.device.c_str()),
               EXIT_REFUSED;
    std::vector<std::pair<uint32_t, uint64_t>> blocks;
    std::string error;
    if (!plan_blocks(o, kind, *device, blocks, error))
        return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), EXIT_REFUSED;
    const bool framed = o.seeded && std::any_of(blocks.begin(), blocks.end(), [&](const auto& block) {
        return is_configuration_stream(*device, block.first, block.second);
    });
    if (o.hub_nodes != 0 && !framed)
        return std::fprintf(stderr, "pgmfile: --hub belongs to seeded configuration data of an FPGA\n"), EXIT_REFUSED;
    for (const auto& block : blocks)
        if (block.second > UINT32_MAX)
            return std::fprintf(stderr, "pgmfile: a block of %llu bits is more than a programming file holds\n",
                                static_cast<unsigned long long>(block.second)),
                   EXIT_REFUSED;
    // A loader design holds the loader as hub node 0 unless told otherwise.
    const uint32_t hub_nodes = o.hub_nodes != 0 || kind != PGMIO_FILE_JIC ? o.hub_nodes : LOADER_NODES;
    SOURCE source(o);
    if (!source.ok())
        return std::fprintf(stderr, "pgmfile: can't read %s\n", o.input.c_str()), EXIT_FAILED;
    uint64_t want = 0;
    for (const auto& block : blocks)
        want += (block.second + 7) / 8;
    if (!o.seeded && source.raw_size() != want)
        return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; %s takes %llu\n", o.input.c_str(), source.raw_size(),
                            kind == PGMIO_FILE_JIC ? "the flash image" : o.device.c_str(),
                            static_cast<unsigned long long>(want)),
               EXIT_FAILED;

    PGMIO_BITFIELD data;
    data.set_file_kind(kind);
    data.set_device_name(kind == PGMIO_FILE_RBF ? std::string() : o.device);
    data.set_flash_device_name(kind == PGMIO_FILE_JIC ? o.flash : std::string());
    data.set_usercode(o.usercode);
    data.set_text(o.text.empty() ? "pgmfile " + std::string(o.seeded ? "seed " + std::to_string(o.seed)
                                                                       : "from " + o.input)
                                 : o.text);
    for (const auto& [block_kind, bits] : blocks)
    {
        PGM_BIT_ARRAY block = source.take(bits);
        if (o.seeded && is_configuration_stream(*device, block_kind, bits) &&
            !PGMIO_CONFIG_STREAM::frame(*device, block, hub_nodes, error))
            return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), EXIT_FAILED;
        if (o.seeded)
            mark_unfinalised(*device, block);
        data.add_section(block_kind, 0, block);
    }
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return EXIT_FAILED;
    std::printf("Wrote %s for %s, checksum %08X\n", o.output.c_str(), o.device.c_str(), data.get_checksum());
    return 0;
}

const char* kind_name(PGMIO_FILE_KIND kind)
{
    switch (kind)
    {
    case PGMIO_FILE_SOF: return "SRAM Object File";
    case PGMIO_FILE_POF: return "Programmer Object File";
    case PGMIO_FILE_JIC: return "JTAG Indirect Configuration File";
    case PGMIO_FILE_RBF: return "Raw Binary File";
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
    if (!data.get_flash_device_name().empty())
        std::printf("Flash device: %s\n", data.get_flash_device_name().c_str());
    if (!data.get_text().empty())
        std::printf("Text: %s\n", data.get_text().c_str());
    std::printf("User code: 0x%08X\n", data.get_usercode());
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& s = *data.get_section(i);
        PGMIO_BITFIELD one;
        one.add_section(s.kind, s.address, s.data);
        std::printf("Block %u: kind %u, address 0x%08X, %u bits, CRC-32 %08X\n", i, s.kind, s.address,
                    s.data.n_bits(), one.get_checksum());
    }
    std::printf("Checksum: %08X\n", data.get_checksum());
    return 0;
}

int devices()
{
    for (const PGM_DEVICE* d : PGM_DEVICE_INDEX::get_device_list())
    {
        const PGM_JTAG_INFO* jtag = d->get_jtag_info();
        std::printf("%-16s device %3u family %2u", d->get_name().c_str(), d->get_die_type(), d->get_family_type());
        if (jtag != nullptr && jtag->idcode_mask(0) != 0)
            std::printf(" IDCODE %08X/%08X IR %u", jtag->idcode(0), jtag->idcode_mask(0), jtag->get_ir_length());
        if (d->get_configuration_bit_count() != 0)
            std::printf(" %llu configuration bits", static_cast<unsigned long long>(d->get_configuration_bit_count()));
        if (d->get_memory_size_bytes() != 0)
            std::printf(" %llu bytes", static_cast<unsigned long long>(d->get_memory_size_bytes()));
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make")
        return make(argc, argv);
    if (command == "print" && argc == 3)
        return print(argv[2]);
    if (command == "devices" && argc == 2)
        return devices();
    usage();
    return command == "--help" || command == "-h" ? 0 : EXIT_REFUSED;
}
