/*
 * Copies an SRAM object file with a new boot-loader or firmware packet in place of the old one,
 * and checks such files. Both embedding methods follow one path: sof_packets reads and verifies
 * the input and drops what is replaced, the new packet is appended, and write_sof frames, verifies
 * and writes the result. check_bitstream_integrity serves both ends, so whatever the builders lay
 * out must agree with check_boot_loader and check_firmware. No state is kept between calls; the
 * helpers pass errors as text, where an empty string means success.
 */
#include "bitasm.h"

#include "pgm_common_export.h"
#include "pgm_programming_data.h"

#include "filepaths.h"
#include "gen_crc.h"
#include "progdata_util.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr uint16_t TAG_BOOT_LOADER = 74;
constexpr uint16_t TAG_FIRMWARE = 75;
constexpr uint16_t TAG_CRC = 8;
constexpr uint32_t FLAG_SWIZZLED = 1;

using PACKETS = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t get32(const uint8_t* bytes)
{
    // The casts come before the shifts so that a top byte of 0x80 or more is not shifted into the
    // sign of an int. Four bytes must be readable.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// "Can't open file <path>", with why when it is no regular file of a sane
// size; empty when the bytes were read.
std::string read_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    FIO_READ_ERROR refused;
    if (fio_read_file(path, PROGDATA_MAX_FILE_BYTES, bytes, refused))
        return "";
    return "Can't open file " + path + (refused.fault == FIO_READ_FAULT::OPEN ? "" : ": " + refused.reason);
}

// The packets of an SRAM object file, without its CRC packet and without
// the packets of kinds about to be written anew.
std::string sof_packets(const std::string& path, std::initializer_list<uint16_t> replaced, PACKETS& out)
{
    std::vector<uint8_t> image;
    if (std::string refused = read_file(path, image); !refused.empty())
        return refused;
    // Four bytes are compared, so the zero that ends the literal must be in the file as well.
    if (image.size() < 4 || std::memcmp(image.data(), "SOF", 4) != 0)
        return "File " + path + " is not an SRAM Object File";
    if (const std::string error = BITASM_MGR::check_bitstream_integrity(image.data(), image.size()); !error.empty())
        return "File " + path + " is damaged: " + error;
    std::vector<PGMIO_PACKET> packets;
    std::string error;
    // The same bytes have just passed the integrity check, so error is not looked at here.
    PGMIO_CONTAINER::split_packets(image.data(), image.size(), packets, error);
    // The old CRC packet belongs to the old contents and is left out; the kept packets are copied,
    // as image ends with this function.
    for (const PGMIO_PACKET& packet : packets)
        if (packet.tag != TAG_CRC && std::find(replaced.begin(), replaced.end(), packet.tag) == replaced.end())
            out.emplace_back(packet.tag, std::vector<uint8_t>(packet.data, packet.data + packet.length));
    return "";
}

// Frames the packets, checks what would be written and writes it.
std::string write_sof(const std::string& output, const PACKETS& packets)
{
    const std::vector<uint8_t> image = PGMIO_CONTAINER::frame("SOF", packets);
    // The check comes before the file is opened, so an image that fails it never touches output.
    if (const std::string error = BITASM_MGR::check_bitstream_integrity(image.data(), image.size()); !error.empty())
        return "The SRAM Object File for " + output + " would be damaged: " + error;
    FIO_REPLACING_FILE file(output);
    if (!file.write(image.data(), image.size()) || !file.commit())
        return "Can't write file " + output;
    return "";
}

std::vector<uint8_t> boot_loader_packet(const PGMIO_HEX_LIST& blocks)
{
    // Only a list of pointers is sorted; the blocks stay with the caller, who frees them.
    std::vector<const PGMIO_HEX*> sorted(blocks.begin(), blocks.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const PGMIO_HEX* a, const PGMIO_HEX* b) { return a->start_address < b->start_address; });
    std::vector<uint8_t> data;
    put32(data, uint32_t(sorted.size()));
    for (const PGMIO_HEX* block : sorted)
    {
        // end_address is the last byte's own address: 0x100 to 0x10F gives 16 bytes.
        const uint32_t count = block->end_address - block->start_address + 1;
        put32(data, block->start_address);
        put32(data, count);
        data.insert(data.end(), block->data, block->data + count);
    }
    return data;
}

void reverse_bytes(uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[i] = gen_reverse_bits(bytes[i]);
}

// Reverses the bits of every byte, in up to threads slices side by side.
unsigned swizzle(std::vector<uint8_t>& bytes, unsigned threads)
{
    constexpr size_t SLICE_MIN = 1 << 20;
    const size_t wanted = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    // With more than one slice, each has about 1 MiB or more: 3 MiB with 8 threads wanted makes 3
    // slices, the calling thread doing the first and 2 workers the rest. Below 2 MiB no worker is
    // started.
    const size_t slices = std::max<size_t>(1, std::min(wanted, bytes.size() / SLICE_MIN));
    // Rounded up so that the slices together cover every byte; the last one may be shorter.
    const size_t slice = (bytes.size() + slices - 1) / slices;
    std::vector<std::thread> workers;
    // The slices do not overlap, so the threads need no lock, but bytes must not be resized until
    // all are joined.
    for (size_t at = slice; at < bytes.size(); at += slice)
        workers.emplace_back(reverse_bytes, bytes.data() + at, std::min(slice, bytes.size() - at));
    reverse_bytes(bytes.data(), std::min(slice, bytes.size()));
    for (std::thread& worker : workers)
        worker.join();
    return unsigned(workers.size() + 1);
}

void swizzle_report(std::vector<BITASM_MSG>& messages, const char* what, std::vector<uint8_t>& bytes,
                    unsigned threads)
{
    // Reversing bits twice restores them, so the same routine swizzles and unswizzles and only the
    // text in what differs.
    const unsigned used = swizzle(bytes, threads);
    messages.push_back({BITASM_MSG_INFO, std::string(what) + " " + std::to_string(bytes.size()) +
                                             " bytes of firmware in " + std::to_string(used) + " thread(s)"});
}

// The archive's one raw binary entry.
std::string firmware_entry(const std::string& archive, std::string& name, std::vector<uint8_t>& bytes)
{
    PGM_COMMON_ZIP_FILE_LIST files;
    const std::string error = PGM_COMMON_ZIP::get_files(archive, files);
    if (!error.empty())
        return error;
    std::vector<const PGM_COMMON_ZIP_FILE*> found;
    for (const PGM_COMMON_ZIP_FILE* file : files)
    {
        std::string lower = file->filename;
        // The unsigned char keeps tolower's argument in its range for names with bytes above 0x7F.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // An entry named just ".rbf" is not counted.
        if (lower.size() > 4 && lower.ends_with(".rbf"))
            found.push_back(file);
    }
    std::string result;
    if (found.size() != 1)
        result = "The firmware archive " + archive + " holds " + std::to_string(found.size()) +
                 " raw binary files (.rbf), not one";
    else if (found[0]->size == 0)
        result = "The firmware " + found[0]->filename + " in " + archive + " is empty";
    else
    {
        name = found[0]->filename;
        // Copied out because the entries are given up to delete_files below.
        bytes.assign(found[0]->data, found[0]->data + found[0]->size);
    }
    PGM_COMMON_ZIP::delete_files(files);
    return result;
}

bool fail(std::vector<BITASM_MSG>& messages, std::string text)
{
    messages.push_back({BITASM_MSG_ERROR, std::move(text)});
    return false;
}

std::string check_boot_loader(const uint8_t* data, uint32_t length, BITASM_EMBEDDED* out)
{
    if (length < 4)
        return "the boot-loader packet is too short";
    const uint32_t count = get32(data);
    // A 64-bit position keeps at + 8 from wrapping when length is near the 32-bit limit.
    uint64_t at = 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (at + 8 > length)
            return "the boot-loader packet ends inside a block's header";
        const uint32_t address = get32(data + at);
        const uint32_t bytes = get32(data + at + 4);
        at += 8;
        // at is at most length here, so the difference cannot wrap, and a huge byte count is
        // refused before anything is read.
        if (bytes == 0 || bytes > length - at)
            return "a boot-loader block does not match its byte count";
        // Blocks are handed out as they are checked, so after an error out may already hold some
        // of them.
        if (out != nullptr)
            out->boot_loader.push_back({address, std::vector<uint8_t>(data + at, data + at + bytes)});
        at += bytes;
    }
    // Both a count of zero and bytes left after the last block are refused.
    if (count == 0 || at != length)
        return "the boot-loader packet does not match its block count";
    return "";
}

std::string check_firmware(const uint8_t* data, uint32_t length, BITASM_EMBEDDED* out)
{
    // The 12 bytes are the flags, the count and the CRC, without any firmware.
    if (length < 12 || (get32(data) & ~FLAG_SWIZZLED) != 0)
        return "the firmware packet is too short or has unknown flags";
    const uint32_t count = get32(data + 4);
    // Widened before adding 12 so that a count near the 32-bit limit cannot wrap into a match.
    if (count == 0 || uint64_t(count) + 12 != length)
        return "the firmware packet does not match its byte count";
    std::vector<uint8_t> plain(data + 8, data + 8 + count);
    const bool swizzled = (get32(data) & FLAG_SWIZZLED) != 0;
    // The CRC covers the unswizzled bytes, so they are restored in a copy first; out still gets
    // them as the packet holds them.
    if (swizzled)
        reverse_bytes(plain.data(), plain.size());
    const uint32_t crc = get32(data + 8 + count);
    if (uint32_t(crc32(0, plain.data(), uInt(plain.size()))) != crc)
        return "the firmware's CRC does not match its bytes";
    if (out != nullptr)
    {
        out->has_firmware = true;
        out->swizzled = swizzled;
        out->firmware.assign(data + 8, data + 8 + count);
        out->firmware_crc = crc;
    }
    return "";
}

}  // namespace

std::string BITASM_MGR::check_bitstream_integrity(const uint8_t* data, size_t size, BITASM_EMBEDDED* out)
{
    PGMIO_BITFIELD sof;
    std::string error;
    if (!PGMIO_CONTAINER::parse(data, size, PGMIO_FILE_SOF, sof, error))
        return error;
    std::vector<PGMIO_PACKET> packets;
    PGMIO_CONTAINER::split_packets(data, size, packets, error);
    bool boot_seen = false;
    bool firmware_seen = false;
    for (const PGMIO_PACKET& packet : packets)
    {
        // For other tags seen refers to firmware_seen, but the next test skips them before it is
        // used.
        bool& seen = packet.tag == TAG_BOOT_LOADER ? boot_seen : firmware_seen;
        if (packet.tag != TAG_BOOT_LOADER && packet.tag != TAG_FIRMWARE)
            continue;
        if (seen)
            return "the file holds a boot-loader or firmware packet twice";
        seen = true;
        error = packet.tag == TAG_BOOT_LOADER ? check_boot_loader(packet.data, packet.length, out)
                                              : check_firmware(packet.data, packet.length, out);
        if (!error.empty())
            return error;
    }
    return "";
}

std::string BITASM_MGR::check_bitstream_integrity(const std::string& sof, BITASM_EMBEDDED* out)
{
    std::vector<uint8_t> image;
    if (std::string refused = read_file(sof, image); !refused.empty())
        return refused;
    return check_bitstream_integrity(image.data(), image.size(), out);
}

std::string BITASM_MGR::embedded_bootloader_into_sof(std::string input, std::string output, std::string bootloader)
{
    PACKETS packets;
    // Only the earlier boot loader is dropped; firmware already in the input is kept.
    if (std::string error = sof_packets(input, {TAG_BOOT_LOADER}, packets); !error.empty())
        return error;
    PGMIO_HEX_READER reader;
    reader = bootloader;
    // The reader posts why it refused the file; the text names the file.
    const bool read = reader.read_hex_file(false, false);
    // The list of pointers is copied so that the blocks can be freed below whether reading
    // succeeded or not; a null list counts as empty.
    const PGMIO_HEX_LIST blocks = reader.m_hex_list != nullptr ? *reader.m_hex_list : PGMIO_HEX_LIST();
    std::string error;
    if (!read)
        error = "The boot loader " + bootloader + " is not a valid hexadecimal file";
    else if (blocks.empty())
        error = "The boot loader " + bootloader + " holds no data";
    else
    {
        packets.emplace_back(TAG_BOOT_LOADER, boot_loader_packet(blocks));
        error = write_sof(output, packets);
    }
    // Runs on success and failure alike; the packet already holds its own copy of the bytes.
    for (PGMIO_HEX* block : blocks)
    {
        delete[] block->data;
        delete block;
    }
    return error;
}

bool BITASM_MGR::embedded_rbf_into_sof(std::string source, std::string output, std::string firmware, bool swizzle,
                                       bool unswizzle, unsigned threads, std::vector<BITASM_MSG>& messages)
{
    if (firmware.empty())
        return fail(messages, "No firmware source was given for " + output);
    PACKETS packets;
    if (std::string error = sof_packets(source, {TAG_FIRMWARE}, packets); !error.empty())
        return fail(messages, error);
    messages.push_back({BITASM_MSG_INFO, "Reading firmware archive " + firmware});
    std::string name;
    std::vector<uint8_t> bytes;
    if (std::string error = firmware_entry(firmware, name, bytes); !error.empty())
        return fail(messages, error);
    // Both steps still run; the warning does not end the request.
    if (swizzle && unswizzle)
        messages.push_back({BITASM_MSG_WARNING, "The firmware " + name + " is unswizzled and then swizzled again"});
    if (unswizzle)
        swizzle_report(messages, "Unswizzled", bytes, threads);
    // Taken after any unswizzling and before any swizzling, because check_firmware compares it
    // with the unswizzled bytes. Taken over swizzled bytes it would normally not match there, and
    // write_sof would refuse the image.
    const uint32_t crc = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
    if (swizzle)
        swizzle_report(messages, "Swizzled", bytes, threads);
    std::vector<uint8_t> data;
    put32(data, swizzle ? FLAG_SWIZZLED : 0);
    put32(data, uint32_t(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
    put32(data, crc);
    packets.emplace_back(TAG_FIRMWARE, std::move(data));
    if (std::string error = write_sof(output, packets); !error.empty())
        return fail(messages, error);
    messages.push_back({BITASM_MSG_INFO, "Embedded firmware " + name + " (" + std::to_string(bytes.size()) +
                                             " bytes) into " + output});
    return true;
}
