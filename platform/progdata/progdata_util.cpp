#include "progdata_util.h"

#include <charconv>

#include "pgm_programming_data.h"

#include <cstring>

#include "filepaths.h"
#include "progdata_msgs.h"
#include "templates.h"

std::vector<uint8_t> progdata_hex_bytes(const std::string& digits)
{
    std::vector<uint8_t> bytes;
    if (digits.size() % 2 != 0)
        return bytes;
    for (size_t i = 0; i < digits.size(); i += 2)
    {
        unsigned value = 0;
        const char* end = digits.data() + i + 2;
        const std::from_chars_result read = std::from_chars(digits.data() + i, end, value, 16);
        if (read.ec != std::errc() || read.ptr != end)
            return {};
        bytes.push_back(uint8_t(value));
    }
    return bytes;
}

std::string progdata_lower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

uint32_t progdata_read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A name of its own beside the target (FIO_REPLACING_FILE), so a user's
// file that happens to bear the temporary's name, or a second writer of the
// same target, is never truncated, written over or removed.
bool progdata_write_file_atomically(const std::string& path, const char* bytes, size_t size, bool private_file,
                                    std::string* failure)
{
    FIO_REPLACING_FILE file(path, private_file ? FIO_REPLACING_FILE::PRIVATE : FIO_REPLACING_FILE::SHARED);
    if (file.out() != nullptr && file.write(bytes, size) && file.commit())
        return true;
    if (failure)
        *failure = file.failure().empty() ? path : file.failure();
    return false;
}

bool progdata_read_programming_file(const std::string& path, std::vector<uint8_t>& image,
                                    const PROGDATA_STATUS& status)
{
    image.clear();
    // A FIFO, socket or device would be waited on, or read without end:
    // refused with the reader's cause.
    uint64_t file_size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(path, file_size, refused))
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, (refused.fault == FIO_READ_FAULT::OPEN ? "Can't open programming file "
                                                                                                : "Can't read programming file ") +
                                                             path + ": " + refused.reason);
    ZTL_ZIFSTREAM in;
    if (!in.open(path.c_str(), std::ios::in | std::ios::binary) || !in.good())
    {
        if (in.last_error() == ZTL_ZSTREAM_OPEN_FAILED)
            return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open programming file " + path);
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't read programming file " + path);
    }
    // A plain file's size is its image's: one above the cap is refused
    // unread. A container's unpacked size shows only while reading.
    if (!in.is_zstream() && file_size > PROGDATA_MAX_FILE_BYTES)
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Programming file " + path + " is too large to read");
    // Growing a large image block by block would copy it again and again.
    if (file_size <= PROGDATA_MAX_FILE_BYTES)
        image.reserve(size_t(file_size));
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0)
    {
        if (image.size() + uint64_t(in.gcount()) > PROGDATA_MAX_FILE_BYTES)
            return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Programming file " + path + " is too large to read");
        image.insert(image.end(), block, block + in.gcount());
    }
    if (in.last_error() != ZTL_ZSTREAM_OK || in.bad())
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't read programming file " + path);
    return true;
}

bool progdata_packet_text(const PGMIO_PACKET& packet, std::string& text, std::string& error)
{
    if (packet.length == 0 || packet.data[packet.length - 1] != 0 ||
        std::memchr(packet.data, 0, packet.length) != packet.data + packet.length - 1)
        return error = "a text packet is not one zero-terminated text", false;
    text.assign(reinterpret_cast<const char*>(packet.data), packet.length - 1);
    return true;
}

bool progdata_packet_bits(const PGMIO_PACKET& packet, PGM_BIT_ARRAY& bits, std::string& error)
{
    if (packet.length < 4)
        return error = "a bit packet is too short", false;
    const uint32_t n_bits = progdata_read32(packet.data);
    if (n_bits == 0 || uint64_t(n_bits + 7ull) / 8 != packet.length - 4)
        return error = "a bit packet's count does not match its bytes", false;
    bits.init_array(packet.data + 4, n_bits);
    return true;
}
