#include "pgm_programming_data.h"

#include "pgmio_asc_packet.h"
#include "pgmio_bitstream_packet.h"
#include "pgmio_fault_injection.h"
#include "pgmio_compile_info.h"
#include "pgmio_hps_io.h"
#include "pgmio_sensitivity_map.h"

#include "progdata_msgs.h"
#include "progdata_util.h"

#include "gen_crc.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// A block of a kind the data holds already; flash blocks (one per parallel
// flash) repeat at other start addresses.
bool repeated_block(const PGMIO_BITFIELD& data, uint32_t kind, uint32_t address)
{
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION* section = data.get_section(i);
        if (section->kind == kind && (kind != PGM_POF_BLOCK_FLASH || section->address == address))
            return true;
    }
    return false;
}

enum TAG : uint16_t
{
    TAG_TEXT = 1,
    TAG_DEVICE = 2,
    TAG_OPTION_BITS = 3,
    TAG_DESIGN_INFO = 4,
    TAG_CRC = 8,
    TAG_CONFIG = 17,
    TAG_MEMORY_BLOCK = 20,
    TAG_FLASH_DEVICE = 21,
    TAG_CPLD_OPTIONS = 22,
    TAG_SECURITY = 24,
    TAG_IMAGE_KIND = 25,
    TAG_SOF_OPTIONS = 76,
    TAG_CONFIG_PROCESSOR_FAMILIES = 41,
    TAG_KEY = 50,
    TAG_FUSES = 51,
    TAG_DEVICE_TYPE = 52,
    TAG_TCK_FREQUENCY = 53,
    TAG_IV = 54,
    TAG_SWIZZLED_IV = 55,
};

constexpr size_t HEADER_BYTES = 12;
constexpr size_t PACKET_HEADER_BYTES = 6;
constexpr size_t DATA_HEADER_BYTES = 12;
constexpr uint32_t CONTAINER_VERSION = 1;
// Larger files are no programming file of any device here.
// A bit array counts its bits in 32 bits.
constexpr uint64_t MAX_RAW_BYTES = 0x1FFFFFFF;
// No key or fuse row of any family is longer.
constexpr uint32_t MAX_KEY_BITS = 4096;

uint32_t read32(const uint8_t* p)
{
    return progdata_read32(p);
}

uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

const char* magic_of(PGMIO_FILE_KIND kind)
{
    switch (kind)
    {
    case PGMIO_FILE_SOF: return "SOF";
    case PGMIO_FILE_POF: return "POF";
    case PGMIO_FILE_JIC: return "JIC";
    case PGMIO_FILE_EKP: return "EKP";
    default: return nullptr;
    }
}

const char* kind_text(PGMIO_FILE_KIND kind)
{
    switch (kind)
    {
    case PGMIO_FILE_SOF: return "SRAM Object File";
    case PGMIO_FILE_POF: return "Programmer Object File";
    case PGMIO_FILE_JIC: return "JTAG Indirect Configuration File";
    case PGMIO_FILE_RBF: return "Raw Binary File";
    case PGMIO_FILE_EKP: return "Key Programming File";
    default: return "programming file";
    }
}

// The configuration-data tag of a device family.
uint16_t config_tag_of(const std::string& device_name)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name);
    if (device != nullptr && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::PROCESSOR_CONFIG_TAG))
        return TAG_CONFIG_PROCESSOR_FAMILIES;
    return TAG_CONFIG;
}

class PACKET_WRITER
{
public:
    explicit PACKET_WRITER(PGMIO_FILE_KIND kind) : PACKET_WRITER(magic_of(kind)) {}
    explicit PACKET_WRITER(const char* magic)
    {
        m_out.assign(magic, magic + 3);
        m_out.push_back(0);
        put32(m_out, CONTAINER_VERSION);
        put32(m_out, 0);  // packet count, set by finish
    }

    void text(uint16_t tag, const std::string& value)
    {
        begin(tag, static_cast<uint32_t>(value.size() + 1));
        m_out.insert(m_out.end(), value.begin(), value.end());
        m_out.push_back(0);
    }

    void words(uint16_t tag, std::initializer_list<uint32_t> values)
    {
        begin(tag, static_cast<uint32_t>(4 * values.size()));
        for (uint32_t value : values)
            put32(m_out, value);
    }

    // A data packet: three header words, then the bits' bytes.
    void data(uint16_t tag, uint32_t w0, uint32_t w1, uint32_t w2, const PGM_BIT_ARRAY& bits)
    {
        begin(tag, static_cast<uint32_t>(DATA_HEADER_BYTES + bits.n_bytes()));
        put32(m_out, w0);
        put32(m_out, w1);
        put32(m_out, w2);
        if (bits.n_bytes() != 0)
            m_out.insert(m_out.end(), bits.get_data(), bits.get_data() + bits.n_bytes());
    }

    // A bit-count word, then the bits' bytes.
    void bits(uint16_t tag, const PGM_BIT_ARRAY& bits)
    {
        begin(tag, static_cast<uint32_t>(4 + bits.n_bytes()));
        put32(m_out, bits.n_bits());
        if (bits.n_bytes() != 0)
            m_out.insert(m_out.end(), bits.get_data(), bits.get_data() + bits.n_bytes());
    }

    void raw(uint16_t tag, const std::vector<uint8_t>& data)
    {
        begin(tag, static_cast<uint32_t>(data.size()));
        m_out.insert(m_out.end(), data.begin(), data.end());
    }

    std::vector<uint8_t> finish()
    {
        begin(TAG_CRC, 2);
        for (int i = 0; i < 4; ++i)
            m_out[8 + i] = static_cast<uint8_t>(m_count >> (8 * i));
        uint16_t crc = gen_crc16_x25(m_out.data(), m_out.size());
        m_out.push_back(static_cast<uint8_t>(crc));
        m_out.push_back(static_cast<uint8_t>(crc >> 8));
        return std::move(m_out);
    }

private:
    void begin(uint16_t tag, uint32_t length)
    {
        m_out.push_back(static_cast<uint8_t>(tag));
        m_out.push_back(static_cast<uint8_t>(tag >> 8));
        put32(m_out, length);
        ++m_count;
    }

    std::vector<uint8_t> m_out;
    uint32_t m_count = 0;
};

using PACKET = PGMIO_PACKET;

// Walks the framing and checks the CRC; the packets in file order.
bool split_packets(const uint8_t* data, size_t size, std::vector<PACKET>& packets, std::string& error)
{
    if (size < HEADER_BYTES + PACKET_HEADER_BYTES + 2)
        return error = "the file is too short to be a programming file", false;
    const uint32_t count = read32(data + 8);
    size_t offset = HEADER_BYTES;
    while (offset < size && packets.size() < count)
    {
        if (size - offset < PACKET_HEADER_BYTES)
            return error = "the file ends inside a packet header (truncated file)", false;
        PACKET packet{read16(data + offset), data + offset + PACKET_HEADER_BYTES, read32(data + offset + 2)};
        offset += PACKET_HEADER_BYTES;
        if (packet.length > size - offset)
            return error = "a packet runs past the end of the file (truncated file)", false;
        offset += packet.length;
        packets.push_back(packet);
    }
    if (packets.size() != count)
        return error = "the file holds fewer packets than its header says (truncated file)", false;
    if (offset != size)
        return error = "the file holds more data than its packets", false;
    const PACKET& last = packets.back();
    if (last.tag != TAG_CRC || last.length != 2)
        return error = "the CRC packet is missing or not last", false;
    if (gen_crc16_x25(data, size - 2) != read16(data + size - 2))
        return error = "CRC check failed", false;
    return true;
}

bool read_text(const PACKET& packet, std::string& value, std::string& error)
{
    if (packet.length == 0 || packet.data[packet.length - 1] != 0)
        return error = "a text packet is not closed by a zero byte", false;
    value.assign(reinterpret_cast<const char*>(packet.data), packet.length - 1);
    return true;
}

// The bits of a data packet: three header words, then the data bytes.
// copy false: the packet's bytes are checked but left where they are (the
// caller takes them over from the file image).
bool read_data(const PACKET& packet, uint32_t header[3], PGM_BIT_ARRAY& bits, std::string& error, bool copy = true)
{
    if (packet.length < DATA_HEADER_BYTES)
        return error = "a data packet is shorter than its header", false;
    for (int i = 0; i < 3; ++i)
        header[i] = read32(packet.data + 4 * i);
    const uint32_t n_bits = packet.tag == TAG_MEMORY_BLOCK ? header[2] : header[0];
    if ((static_cast<uint64_t>(n_bits) + 7) / 8 != packet.length - DATA_HEADER_BYTES)
        return error = "a data packet's bit count does not match its length", false;
    if (copy)
        bits.init_array(packet.data + DATA_HEADER_BYTES, n_bits);
    return true;
}

// The largest data packet of a file image the reader owns: its bytes are
// moved to the image's start and the image becomes the section's storage,
// so a flash or configuration image as large as the file is not copied.
struct TAKEN_PACKET
{
    const PACKET* packet = nullptr;
    unsigned section = 0;
    uint32_t n_bits = 0;
};

// Data packets smaller than this are copied: taking the image over only
// pays for the one that is most of the file.
constexpr uint32_t SMALLEST_TAKEN_PACKET = 1u << 20;

TAKEN_PACKET packet_to_take(const std::vector<PACKET>& packets, PGMIO_FILE_KIND kind)
{
    TAKEN_PACKET taken;
    for (const PACKET& packet : packets)
    {
        const bool section_data = packet.tag == TAG_MEMORY_BLOCK || (packet.tag == TAG_CONFIG && kind == PGMIO_FILE_SOF);
        if (section_data && packet.length >= SMALLEST_TAKEN_PACKET &&
            (taken.packet == nullptr || packet.length > taken.packet->length))
            taken.packet = &packet;
    }
    return taken;
}

// The packet's section, recorded while reading, gets the image's bytes.
void take_packet(const TAKEN_PACKET& taken, std::vector<uint8_t>& image, PGMIO_BITFIELD& out)
{
    const size_t offset = size_t(taken.packet->data + DATA_HEADER_BYTES - image.data());
    const size_t bytes = (size_t(taken.n_bits) + 7) / 8;
    std::memmove(image.data(), image.data() + offset, bytes);
    out.get_section(taken.section)->data = PGM_BIT_ARRAY(std::move(image), taken.n_bits);
}

// A key-programming packet: a bit-count word (at most MAX_KEY_BITS, at
// least `fewest`), then the bits' bytes exactly.
bool read_key_bits(const PACKET& packet, unsigned fewest, PGM_BIT_ARRAY& bits, std::string& error)
{
    if (packet.length < 4)
        return error = "a key packet is shorter than its bit count", false;
    const uint32_t n_bits = read32(packet.data);
    if (n_bits < fewest || n_bits > MAX_KEY_BITS || (uint64_t(n_bits) + 7) / 8 != packet.length - 4)
        return error = "a key packet's bit count does not match its length", false;
    bits.init_array(packet.data + 4, n_bits);
    return true;
}

bool read_word(const PACKET& packet, uint32_t& value, std::string& error)
{
    if (packet.length != 4)
        return error = "a key-programming word packet has the wrong length", false;
    value = read32(packet.data);
    return true;
}

// The packets of a key-programming file: the device, the key, the fuses,
// the device type and the TCK frequency, each once, and the initialisation
// vector in both forms or in neither.
bool parse_ekp_packets(const std::vector<PACKET>& packets, PGMIO_BITFIELD& out, std::string& error)
{
    unsigned seen[56] = {};
    PGM_BIT_ARRAY ivs[2];
    for (const PACKET& packet : packets)
    {
        std::string text;
        PGM_BIT_ARRAY bits;
        uint32_t word = 0;
        if (packet.tag < std::size(seen) && ++seen[packet.tag] > 1 && packet.tag != TAG_TEXT)
            return error = "the file holds a key-programming packet twice", false;
        switch (packet.tag)
        {
        case TAG_TEXT:
        case TAG_DEVICE:
            if (!read_text(packet, text, error))
                return false;
            packet.tag == TAG_TEXT ? out.set_text(text) : out.set_device_name(text);
            break;
        case TAG_KEY:
        case TAG_FUSES:
            if (!read_key_bits(packet, packet.tag == TAG_KEY ? 1 : 0, bits, error))
                return false;
            packet.tag == TAG_KEY ? out.set_key_data(bits) : out.set_fuse_data(bits);
            break;
        case TAG_IV:
        case TAG_SWIZZLED_IV:
            if (!read_key_bits(packet, 1, ivs[packet.tag - TAG_IV], error))
                return false;
            break;
        case TAG_DEVICE_TYPE:
        case TAG_TCK_FREQUENCY:
            if (!read_word(packet, word, error))
                return false;
            packet.tag == TAG_DEVICE_TYPE ? out.set_jam_device_type(word) : out.set_tck_freq(word);
            break;
        case TAG_CRC:
            break;
        default:
            return error = "a key-programming file holds a packet of another kind", false;
        }
    }
    if (seen[TAG_DEVICE] == 0)
        return error = "the file names no device", false;
    for (uint16_t tag : {TAG_KEY, TAG_FUSES, TAG_DEVICE_TYPE, TAG_TCK_FREQUENCY})
        if (seen[tag] == 0)
            return error = "the file lacks its key, fuse, device-type or TCK-frequency packet", false;
    if (ivs[0].n_bits() != ivs[1].n_bits())
        return error = "the file's initialisation vector and its swizzled form differ in length", false;
    out.set_iv_data(ivs[0], ivs[1]);
    return true;
}

// image: the buffer the packets lie in when the reader owns it (else null);
// its largest data packet is taken over, and the buffer with it.
bool parse_packets(const std::vector<PACKET>& packets, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                   std::string& error, std::vector<uint8_t>* image)
{
    if (kind == PGMIO_FILE_EKP)
        return parse_ekp_packets(packets, out, error);
    bool have_device = false;
    bool have_flash = false;
    bool have_asc = false;
    // A .jic's loader image follows its flash block, which stays section 0.
    bool have_config = false;
    uint32_t config_address = 0;
    PGM_BIT_ARRAY config;
    TAKEN_PACKET taken = image != nullptr ? packet_to_take(packets, kind) : TAKEN_PACKET();
    // Records the section that takes the packet's bytes once all are read.
    auto add_data_section = [&](const PACKET& packet, uint32_t section_kind, uint32_t address, PGM_BIT_ARRAY& bits,
                                const uint32_t header[3]) {
        if (&packet == taken.packet)
        {
            taken.section = out.get_n_sections();
            taken.n_bits = packet.tag == TAG_MEMORY_BLOCK ? header[2] : header[0];
        }
        out.add_section(section_kind, address, std::move(bits));
    };
    for (const PACKET& packet : packets)
    {
        std::string text;
        uint32_t header[3];
        PGM_BIT_ARRAY bits;
        switch (packet.tag)
        {
        case TAG_TEXT:
            if (!read_text(packet, text, error))
                return false;
            out.set_text(text);
            break;
        case TAG_DEVICE:
            if (have_device || !read_text(packet, text, error))
                return have_device ? (error = "the file names its device twice", false) : false;
            out.set_device_name(text);
            have_device = true;
            break;
        case TAG_FLASH_DEVICE:
            if ((kind != PGMIO_FILE_JIC && kind != PGMIO_FILE_POF) || have_flash || !read_text(packet, text, error))
                return error.empty() ? (error = "unexpected flash device packet", false) : false;
            out.set_flash_device_name(text);
            have_flash = true;
            break;
        case TAG_OPTION_BITS:
            if (packet.length < 4 || (uint64_t(read32(packet.data)) + 7) / 8 != packet.length - 4)
                return error = "the option-bits packet does not match its bit count", false;
            out.get_option_bits().init_array(packet.data + 4, read32(packet.data));
            break;
        case TAG_DESIGN_INFO:
            if (packet.length != 8)
                return error = "the design-information packet has the wrong length", false;
            out.set_usercode(read32(packet.data));
            out.set_tck_freq(read32(packet.data + 4));
            break;
        case TAG_CPLD_OPTIONS:
            if (kind != PGMIO_FILE_POF || packet.length != 4)
                return error = "unexpected CPLD-options packet", false;
            out.set_cpld_options(read32(packet.data));
            break;
        case TAG_SECURITY:
            if ((kind != PGMIO_FILE_POF && kind != PGMIO_FILE_JIC) || packet.length != 4)
                return error = "unexpected security packet", false;
            out.set_security(read32(packet.data));
            break;
        case TAG_IMAGE_KIND:
            if (kind != PGMIO_FILE_SOF || packet.length != 4 || read32(packet.data) < 17 || read32(packet.data) > 19)
                return error = "unexpected image-kind packet", false;
            out.set_image_kind(read32(packet.data));
            break;
        case TAG_SOF_OPTIONS:
            // Zero is never written, so options already read mean a repeat.
            if (kind != PGMIO_FILE_SOF || packet.length != 4 || out.get_sof_options() != 0 || read32(packet.data) == 0 ||
                (read32(packet.data) & ~PGMIO_SOF_OPTIONS_ALL) != 0)
                return error = "unexpected security-options packet", false;
            out.set_sof_options(read32(packet.data));
            break;
        case TAG_CONFIG:
        case TAG_CONFIG_PROCESSOR_FAMILIES:
            if (kind == PGMIO_FILE_POF || have_config || (kind == PGMIO_FILE_SOF && out.get_n_sections() != 0))
                return error = "unexpected configuration-data packet", false;
            if (!read_data(packet, header, bits, error, &packet != taken.packet))
                return false;
            have_config = true;
            config_address = header[1];
            if (kind == PGMIO_FILE_SOF)
                add_data_section(packet, PGM_POF_BLOCK_CONFIG, config_address, bits, header);
            else
                config = std::move(bits);
            break;
        case TAG_MEMORY_BLOCK:
            if (kind == PGMIO_FILE_SOF)
                return error = "unexpected memory-block packet", false;
            if (!read_data(packet, header, bits, error, &packet != taken.packet))
                return false;
            if (repeated_block(out, header[0], header[1]))
                return error = "the file holds a memory block twice", false;
            if (kind == PGMIO_FILE_JIC && header[0] != PGM_POF_BLOCK_FLASH)
                return error = "a JTAG indirect configuration file holds a block that is no flash image", false;
            add_data_section(packet, header[0], header[1], bits, header);
            break;
        case PGMIO_TAG_FI_SETTINGS:
        case PGMIO_TAG_FI_BLOCK:
            if (!pgmio_read_fi_packet(packet, kind, out, error))
                return false;
            break;
        case PGMIO_TAG_BITSTREAM_SECTION:  // the programmer bitstream
            if (!pgmio_read_bitstream_packet(packet, kind, out, error))
                return false;
            break;
        case PGMIO_TAG_SENSITIVITY_MAP:  // the design's sensitivity map
            if (!pgmio_read_smh_packet(packet, kind, out, error))
                return false;
            break;
        case PGMIO_TAG_HPS_IO:  // the HPS I/O configuration
            if (!pgmio_read_hps_io_packet(packet, kind, out, error))
                return false;
            break;
        case PGMIO_TAG_COMPILE_INFO:  // what the compiler recorded of the design
        case PGMIO_TAG_ICB:
        case PGMIO_TAG_RU_INFO:
        case PGMIO_TAG_PR_REGIONS:
            if (!pgmio_read_compile_packet(packet, kind, out, error))
                return false;
            break;
        case PGMIO_TAG_ASC_INFO:  // serial flash behind a loader
            if (!pgmio_read_asc_packet(packet, kind, have_asc, out, error))
                return false;
            have_asc = true;
            break;
        default:
            break;  // packets of other tags are kept by their writers, not read here
        }
    }
    if (!have_device)
        return error = "the file names no device", false;
    if (taken.packet != nullptr)
        take_packet(taken, *image, out);
    if (kind == PGMIO_FILE_JIC && have_config && out.get_n_sections() != 0)
        out.add_section(PGM_POF_BLOCK_CONFIG, config_address, std::move(config));
    if (out.get_n_sections() == 0)
        return error = "the file holds no programming data", false;
    if (kind == PGMIO_FILE_JIC && !have_flash)
        return error = "the file names no flash device", false;
    return true;
}

std::string lower_extension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return progdata_lower(path.substr(dot + 1));
}

}  // namespace

bool PGMIO_CONTAINER::split_packets(const uint8_t* data, size_t size, std::vector<PGMIO_PACKET>& packets,
                                    std::string& error)
{
    return ::split_packets(data, size, packets, error);
}

PGMIO_FILE_KIND PGMIO_CONTAINER::kind_of_path(const std::string& path)
{
    const std::string ext = lower_extension(path);
    if (ext == "sof")
        return PGMIO_FILE_SOF;
    if (ext == "pof")
        return PGMIO_FILE_POF;
    if (ext == "jic")
        return PGMIO_FILE_JIC;
    if (ext == "rbf")
        return PGMIO_FILE_RBF;
    if (ext == "ekp")
        return PGMIO_FILE_EKP;
    return PGMIO_FILE_UNKNOWN;
}

namespace {

// image: the buffer that holds the data when the reader owns it, else null.
bool parse_image(const uint8_t* data, size_t size, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out, std::string& error,
                 std::vector<uint8_t>* image)
{
    out = PGMIO_BITFIELD();
    error.clear();
    if (kind == PGMIO_FILE_RBF)
    {
        if (size == 0)
            return error = "the file is empty", false;
        if (size > MAX_RAW_BYTES)
            return error = "the file is too large", false;
        out.set_file_kind(PGMIO_FILE_RBF);
        out.add_section(PGM_POF_BLOCK_CONFIG, 0,
                        image != nullptr ? PGM_BIT_ARRAY(std::move(*image), static_cast<unsigned>(size * 8))
                                         : PGM_BIT_ARRAY(data, static_cast<unsigned>(size * 8)));
        return true;
    }
    if (size < HEADER_BYTES + PACKET_HEADER_BYTES + 2)
        return error = "the file is too short to be a programming file", false;
    PGMIO_FILE_KIND found = PGMIO_FILE_UNKNOWN;
    for (PGMIO_FILE_KIND k : {PGMIO_FILE_SOF, PGMIO_FILE_POF, PGMIO_FILE_JIC, PGMIO_FILE_EKP})
        if (size >= 4 && std::memcmp(data, magic_of(k), 4) == 0)
            found = k;
    if (found == PGMIO_FILE_UNKNOWN)
        return error = std::string("the file is not a ") + kind_text(kind) + " (wrong magic)", false;
    if (kind != PGMIO_FILE_UNKNOWN && found != kind)
        return error = std::string("the file is a ") + kind_text(found) + ", not a " + kind_text(kind), false;
    if (read32(data + 4) != CONTAINER_VERSION)
        return error = "the file's container version is not 1", false;
    std::vector<PACKET> packets;
    if (!split_packets(data, size, packets, error))
        return false;
    out.set_file_kind(found);
    return parse_packets(packets, found, out, error, image);
}

}  // namespace

bool PGMIO_CONTAINER::parse(const uint8_t* data, size_t size, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                            std::string& error)
{
    return parse_image(data, size, kind, out, error, nullptr);
}

bool PGMIO_CONTAINER::parse(std::vector<uint8_t>&& image, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                            std::string& error)
{
    return parse_image(image.data(), image.size(), kind, out, error, &image);
}

std::vector<uint8_t> PGMIO_CONTAINER::build(const PGMIO_BITFIELD& bitfield)
{
    if (bitfield.get_file_kind() == PGMIO_FILE_RBF)
    {
        const uint8_t* data = bitfield.get_cff_base_address();
        const uint64_t bytes = (bitfield.get_cff_bit_count() + 7) / 8;
        return data != nullptr ? std::vector<uint8_t>(data, data + bytes) : std::vector<uint8_t>();
    }
    PACKET_WRITER writer(bitfield.get_file_kind());
    writer.text(TAG_TEXT, bitfield.get_text());
    writer.text(TAG_DEVICE, bitfield.get_device_name());
    if (bitfield.get_file_kind() == PGMIO_FILE_EKP)
    {
        writer.bits(TAG_KEY, PGM_BIT_ARRAY(bitfield.get_key_data_base_address(), bitfield.get_n_key_bits()));
        writer.bits(TAG_FUSES, PGM_BIT_ARRAY(bitfield.get_fuse_data_base_address(), bitfield.get_n_fuse_bits()));
        writer.words(TAG_DEVICE_TYPE, {bitfield.get_jam_device_type()});
        writer.words(TAG_TCK_FREQUENCY, {bitfield.get_tck_freq()});
        if (bitfield.get_n_iv_bits() != 0)
        {
            writer.bits(TAG_IV, PGM_BIT_ARRAY(bitfield.get_init_iv_data_base_address(), bitfield.get_n_iv_bits()));
            writer.bits(TAG_SWIZZLED_IV,
                        PGM_BIT_ARRAY(bitfield.get_swizzled_iv_data_base_address(), bitfield.get_n_iv_bits()));
        }
        return writer.finish();
    }
    // A .pof names the flashes behind its FPGA's loader: parallel flash
    // densities, comma-separated, or a quad-SPI flash group.
    if (bitfield.get_file_kind() == PGMIO_FILE_JIC ||
        (bitfield.get_file_kind() == PGMIO_FILE_POF && !bitfield.get_flash_device_name().empty()))
        writer.text(TAG_FLASH_DEVICE, bitfield.get_flash_device_name());
    for (const auto& [tag, data] : pgmio_asc_packets(bitfield))
        writer.raw(tag, data);
    writer.bits(TAG_OPTION_BITS, bitfield.get_option_bits());
    writer.words(TAG_DESIGN_INFO, {bitfield.get_usercode(), bitfield.get_tck_freq()});
    if (bitfield.get_file_kind() == PGMIO_FILE_POF && bitfield.get_cpld_options() != 0)
        writer.words(TAG_CPLD_OPTIONS, {bitfield.get_cpld_options()});
    if ((bitfield.get_file_kind() == PGMIO_FILE_POF || bitfield.get_file_kind() == PGMIO_FILE_JIC) &&
        bitfield.get_security() != 0)
        writer.words(TAG_SECURITY, {bitfield.get_security()});
    if (bitfield.get_file_kind() == PGMIO_FILE_SOF && bitfield.get_image_kind() != 0)
        writer.words(TAG_IMAGE_KIND, {bitfield.get_image_kind()});
    if (bitfield.get_file_kind() == PGMIO_FILE_SOF && bitfield.get_sof_options() != 0)
        writer.words(TAG_SOF_OPTIONS, {bitfield.get_sof_options()});
    for (unsigned i = 0; i < bitfield.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& section = *bitfield.get_section(i);
        if (bitfield.get_file_kind() == PGMIO_FILE_SOF ||
            (bitfield.get_file_kind() == PGMIO_FILE_JIC && section.kind == PGM_POF_BLOCK_CONFIG))
            writer.data(config_tag_of(bitfield.get_device_name()), section.data.n_bits(), section.address, 0,
                        section.data);
        else
            writer.data(TAG_MEMORY_BLOCK, section.kind, section.address, section.data.n_bits(), section.data);
    }
    for (const auto& [tag, data] : pgmio_fi_packets(bitfield))
        writer.raw(tag, data);
    for (const auto& [tag, data] : pgmio_smh_packets(bitfield))
        writer.raw(tag, data);
    for (const auto& [tag, data] : pgmio_hps_io_packets(bitfield))
        writer.raw(tag, data);
    for (const auto& [tag, data] : pgmio_compile_packets(bitfield))
        writer.raw(tag, data);
    for (const auto& [tag, data] : pgmio_bitstream_packets(bitfield))
        writer.raw(tag, data);
    return writer.finish();
}

std::vector<uint8_t> PGMIO_CONTAINER::frame(const char* magic,
                                            const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& packets)
{
    PACKET_WRITER writer(magic);
    for (const auto& [tag, data] : packets)
        writer.raw(tag, data);
    return writer.finish();
}

bool PGMIO_CONTAINER::read_file(const std::string& path, PGMIO_BITFIELD& out, std::string* error_text, bool quiet)
{
    PROGDATA_STATUS status(error_text, quiet);
    if (progdata_take_checked_file(path, kind_of_path(path), out))
        return true;
    std::vector<uint8_t> image;
    if (!progdata_read_programming_file(path, image, status))
        return false;
    std::string error;
    if (!parse(std::move(image), kind_of_path(path), out, error))
    {
        const PROGDATA_MSG_ID id = error == "CRC check failed" ? PROGDATA_MSG_FILE_CRC_ERROR
                                                                : PROGDATA_MSG_FILE_FORMAT_ERROR;
        return status.fail(id, "Programming file " + path + " can't be read: " + error);
    }
    return true;
}

bool PGMIO_CONTAINER::write_file(const std::string& path, const PGMIO_BITFIELD& bitfield, std::string* error_text,
                                 bool quiet)
{
    PROGDATA_STATUS status(error_text, quiet);
    const bool has_data = bitfield.get_file_kind() == PGMIO_FILE_EKP ? bitfield.get_n_key_bits() != 0
                                                                      : bitfield.get_n_sections() != 0;
    if (bitfield.get_file_kind() == PGMIO_FILE_UNKNOWN || !has_data)
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write programming file " + path +
                                                              ": no programming data of a known kind");
    const std::vector<uint8_t> image = build(bitfield);
    // A key-programming file carries key material: it is the owner's alone.
    std::string failure;
    if (!progdata_write_file_atomically(path, reinterpret_cast<const char*>(image.data()), image.size(),
                                        bitfield.get_file_kind() == PGMIO_FILE_EKP, &failure))
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write programming file " + failure);
    return true;
}
