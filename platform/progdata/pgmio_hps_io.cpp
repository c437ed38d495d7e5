// The HPS I/O configuration of an SRAM object file and the HPS I/O file
// written from it.
#include "pgmio_hps_io.h"

#include "pgmio_files.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include <cstring>

namespace {

// The string's closing zero is the fourth byte of the magic, which is why parse() compares 4 bytes
// and not 3.
constexpr char MAGIC[] = "HIO";
constexpr uint16_t TAG_TEXT = 1;
constexpr uint16_t TAG_DEVICE = 2;
constexpr uint16_t TAG_CRC = 8;

// Lays out a bit array as packet data: the bit count in four bytes, low byte first, then the
// array's bytes. A count of 300 (0x12C) starts the packet with 2C 01 00 00.
std::vector<uint8_t> bits_packet(const PGM_BIT_ARRAY& bits)
{
    std::vector<uint8_t> data(4 + bits.n_bytes());
    for (int i = 0; i < 4; ++i)
        data[size_t(i)] = uint8_t(bits.n_bits() >> (8 * i));
    // An empty array may have no buffer, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (bits.n_bytes() != 0)
        std::memcpy(data.data() + 4, bits.get_data(), bits.n_bytes());
    return data;
}

// Adds the size limit to the common packet decoding, for .hiof files and SRAM object files alike.
// A count of exactly PGMIO_HPS_IO_MAX_BITS still passes. On failure bits may already be changed,
// so a caller must not use it.
bool read_bits(const PGMIO_PACKET& packet, PGM_BIT_ARRAY& bits, std::string& error)
{
    if (!progdata_packet_bits(packet, bits, error))
        return false;
    if (bits.n_bits() > PGMIO_HPS_IO_MAX_BITS)
        return error = "the HPS I/O configuration is too long", false;
    return true;
}

// The terminating zero counts towards the packet's length: "AB" gives three bytes.
std::vector<uint8_t> text_packet(const std::string& text)
{
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

}  // namespace

// Fills a local file and moves it to out at the very end, so out is unchanged on every failure.
bool PGMIO_HIOF::parse(const uint8_t* data, size_t size, PGMIO_HPS_IO_FILE& out, std::string& error)
{
    // The text must start empty: after the switch, an empty error is what tells a repeated packet
    // from a fault that a packet reader described.
    error.clear();
    if (size < 12 || std::memcmp(data, MAGIC, 4) != 0)
        return error = "the file is not an HPS I/O file (wrong magic)", false;
    if (progdata_read32(data + 4) != 1)
        return error = "the file's header word is not 1", false;
    std::vector<PGMIO_PACKET> packets;
    if (!PGMIO_CONTAINER::split_packets(data, size, packets, error))
        return false;
    PGMIO_HPS_IO_FILE file;
    // Counts of the text, device and configuration packets, in that order. The count is raised
    // before the packet is read, so a second one fails at "== 1" and its data is never decoded
    // over the first.
    unsigned seen[3] = {0, 0, 0};
    for (const PGMIO_PACKET& packet : packets)
    {
        bool ok = true;
        switch (packet.tag)
        {
        case TAG_TEXT: ok = ++seen[0] == 1 && progdata_packet_text(packet, file.text, error); break;
        case TAG_DEVICE: ok = ++seen[1] == 1 && progdata_packet_text(packet, file.device_name, error); break;
        case PGMIO_TAG_HPS_IO: ok = ++seen[2] == 1 && read_bits(packet, file.iocsr, error); break;
        case TAG_CRC: break;
        default: return error = "the file holds a packet of another kind", false;
        }
        if (!ok)
            return error.empty() ? (error = "the file holds a packet twice", false) : false;
    }
    if (seen[1] != 1 || seen[2] != 1)
        return error = "the file lacks its device or HPS I/O configuration", false;
    out = std::move(file);
    return true;
}

std::vector<uint8_t> PGMIO_HIOF::build(const PGMIO_HPS_IO_FILE& file)
{
    return PGMIO_CONTAINER::frame(MAGIC, {{TAG_TEXT, text_packet(file.text)},
                                          {TAG_DEVICE, text_packet(file.device_name)},
                                          {PGMIO_TAG_HPS_IO, bits_packet(file.iocsr)}});
}

// The text from parse() has no file name, so it is wrapped here in a message that gives the path.
bool PGMIO_HIOF::read_file(const std::string& path, PGMIO_HPS_IO_FILE& out)
{
    const PROGDATA_STATUS status(nullptr, false);
    std::vector<uint8_t> image;
    if (!progdata_read_programming_file(path, image, status))
        return false;
    std::string error;
    if (!parse(image.data(), image.size(), out, error))
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "The HPS I/O file " + path + " is broken: " + error);
    return true;
}

bool PGMIO_HIOF::write_file(const std::string& path, const PGMIO_HPS_IO_FILE& file)
{
    const std::vector<uint8_t> image = build(file);
    if (progdata_write_file_atomically(path, reinterpret_cast<const char*>(image.data()), image.size()))
        return true;
    return PROGDATA_STATUS(nullptr, false).fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
}

// A bit count other than zero in out marks the packet as already read, so out must start without a
// configuration. It is set only after the bits have been read and checked in a local array.
bool pgmio_read_hps_io_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                              std::string& error)
{
    if (kind != PGMIO_FILE_SOF)
        return error = "unexpected HPS I/O configuration packet", false;
    if (out.get_hps_io().n_bits() != 0)
        return error = "the file holds its HPS I/O configuration twice", false;
    PGM_BIT_ARRAY bits;
    if (!read_bits(packet, bits, error))
        return false;
    out.set_hps_io(bits);
    return true;
}

// The counterpart of pgmio_read_hps_io_packet: other file kinds get no packet, since the reader
// would refuse one there.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_hps_io_packets(const PGMIO_BITFIELD& bitfield)
{
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets;
    if (bitfield.get_file_kind() == PGMIO_FILE_SOF && bitfield.get_hps_io().n_bits() != 0)
        packets.emplace_back(PGMIO_TAG_HPS_IO, bits_packet(bitfield.get_hps_io()));
    return packets;
}

// Both conditions are checked before the output is touched. The creator text is fixed, while the
// device name and the bits are taken over from the SRAM object file.
bool PGMIO_F2P::create_hps_hiof(bool, FIO_PATH input, std::string output)
{
    const std::string path = input.fullpath();
    PGMIO_BITFIELD sof;
    if (!PGMIO_CONTAINER::read_file(path, sof))
        return false;
    if (sof.get_file_kind() != PGMIO_FILE_SOF || sof.get_hps_io().n_bits() == 0)
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_UNSUPPORTED, "The SRAM object file " + path + " carries no HPS I/O configuration");
    return PGMIO_HIOF::write_file(output, {"zentrel_cpf", sof.get_device_name(), sof.get_hps_io()});
}

// Each output may be null when the caller does not want it. None is written unless the whole file
// was read and accepted.
bool PGM_CHAIN_ELEMENT::read_hps_iocsr_file(const std::string& file, PGM_BIT_ARRAY* iocsr, std::string* device,
                                            std::string* text) const
{
    PGMIO_HPS_IO_FILE hiof;
    if (!PGMIO_HIOF::read_file(file, hiof))
        return false;
    if (iocsr != nullptr)
        *iocsr = hiof.iocsr;
    if (device != nullptr)
        *device = hiof.device_name;
    if (text != nullptr)
        *text = hiof.text;
    return true;
}
