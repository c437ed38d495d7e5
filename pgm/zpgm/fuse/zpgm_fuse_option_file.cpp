/*
 * Reads a fuse option file line by line into the settings of one burn entry. Each line is cut,
 * split into key and value, and applied to the device name, key, lockout or boot word. The first
 * illegal line stops the reading and drops the key gathered so far. An entry that sets nothing is
 * refused at the end.
 */
#include "zpgm_fuse_option_file.h"

#include "zpgm_msgs.h"

#include "filepaths.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

const char* const KEY_NAME = "kak_key";
// An option file holds a few lines.
constexpr uint64_t MAX_FILE_BYTES = uint64_t(1) << 20;

std::string lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The line trimmed at both ends and cut at its first blank or '/'.
std::string cut_line(const std::string& line)
{
    const char* const ends = " \t\r\n";
    const size_t first = line.find_first_not_of(ends);
    if (first == std::string::npos)
        return std::string();
    const std::string trimmed = line.substr(first, line.find_last_not_of(ends) - first + 1);
    // "csel=0x5 // note" becomes "csel=0x5", but "csel = 5" becomes "csel" alone and is later
    // refused for want of a value.
    return trimmed.substr(0, trimmed.find_first_of(" /"));
}

// A number of at most `limit`; false for no number or one too large.
bool read_number(const std::string& value, uint64_t limit, uint32_t& number)
{
    bool ok = false;
    const QWORD read = PGM_COMMON::convert_string_to_qword(value, false, &ok, nullptr, false);
    // The limit is tested on the 64-bit value, before narrowing could turn a large number into a
    // small one.
    if (!ok || read > limit)
        return false;
    number = static_cast<uint32_t>(read);
    return true;
}

bool read_key(const std::string& value, HPS_FUSE_INFO_TYPE& info)
{
    // The length test comes first because substr(2) throws on a value shorter than two characters.
    const std::string digits = value.size() > 2 ? value.substr(2) : std::string();
    if (lower(value.substr(0, 2)) != "0x" || (digits.size() != 64 && digits.size() != 96 && digits.size() != 128))
        return false;
    bool ok = false;
    DWORD bytes = 0;
    std::unique_ptr<BYTE[]> key(
        PGM_COMMON::convert_hex_string_to_byte_array(digits, DWORD(-1), &bytes, false, &ok));
    if (!ok || !key)
        return false;
    info.key_size = (bytes + 7) / 8;
    info.key_words.assign(info.key_size, 0);
    // Byte 0 of the key is the low byte of word 0, and byte 8 the low byte of word 1. A 64-digit
    // key gives 32 bytes and so four words.
    for (DWORD i = 0; i < bytes; ++i)
        info.key_words[i / 8] |= uint64_t(key[i]) << (8 * (i % 8));
    std::fill(key.get(), key.get() + bytes, BYTE(0));
    return true;
}

bool read_boot_field(const HPS_BOOT_FUSE_FIELD& field, const std::string& value, HPS_FUSE_INFO_TYPE& info)
{
    // The mask is computed in 64 bits so that a width of 32 does not overflow the shift. Width 3
    // at bit 23 gives 0x03800000 and accepts 0 to 7.
    const uint32_t field_mask = uint32_t(((uint64_t(1) << field.width) - 1) << field.first_bit);
    uint32_t number = 0;
    // A field counts as set only when it is nonzero, so a line that gives 0 does not bar a later
    // line for the same field.
    if ((info.boot_fuse & field_mask) != 0 || !read_number(value, (uint64_t(1) << field.width) - 1, number))
        return false;
    info.boot_fuse |= number << field.first_bit;
    return true;
}

// The line as a message shows it: a key line keeps only its key.
std::string shown_line(const std::string& line)
{
    std::string key, value;
    if (ZPGM_FUSE_OPTION_FILE::extract_option_value(line, key, value) && lower(key) == KEY_NAME)
        return key + "=<key withheld>";
    // Catches key lines that do not split, such as "kak_key 0x12", which is cut at the blank and
    // left without a value.
    if (lower(line).find(KEY_NAME) != std::string::npos)
        return std::string(KEY_NAME) + "=<key withheld>";
    return line;
}

}  // namespace

bool ZPGM_FUSE_OPTION_FILE::extract_option_value(const std::string& line, std::string& key, std::string& value)
{
    const std::string cut = cut_line(line);
    if (cut.empty())
        return true;
    const size_t separator = cut.find_first_of("\t= ");
    const size_t start = separator == std::string::npos ? std::string::npos : cut.find_first_not_of("\t= ", separator);
    // Refuses a line with no key ("=5"), no separator ("csel") or nothing after the separator
    // ("csel=").
    if (separator == 0 || start == std::string::npos)
    {
        key.clear();
        value.clear();
        return false;
    }
    key = cut.substr(0, separator);
    value = cut.substr(start);
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    return true;
}

bool ZPGM_FUSE_OPTION_FILE::parse_option_string(const std::string& line, std::string& device_name,
                                                HPS_FUSE_INFO_TYPE& info)
{
    std::string key, value;
    if (!extract_option_value(line, key, value))
        return false;
    if (key.empty())
        return true;  // nothing left after cutting
    key = lower(key);
    if (key == "device")
    {
        // fuse_option_file does not clear the name, so a name the caller already holds makes a
        // device line illegal.
        if (!device_name.empty())
            return false;
        device_name = value;
        return true;
    }
    if (key == KEY_NAME)
    {
        // A second key drops the first as well.
        const bool first = info.key_size == 0;
        info.release_key();
        info.key_size = 0;
        return first && read_key(value, info);
    }
    if (key == "uaf_lockout")
        return info.uaf_lockout == 0 && read_number(value, 3, info.uaf_lockout);
    // Table entries of width 0 hold no settable field and are passed over.
    for (const HPS_BOOT_FUSE_FIELD& field : HPS_BOOT_FUSE_INFO_DATA)
        if (field.width != 0 && lower(field.name) == key)
            return read_boot_field(field, value, info);
    return false;
}

bool ZPGM_FUSE_OPTION_FILE::fuse_option_file(const std::string& path, std::string& device_name,
                                             HPS_FUSE_INFO_TYPE& info)
{
    info.release_key();
    info.key_size = 0;
    info.uaf_lockout = 0;
    info.boot_fuse = 0;
    if (!path.empty())
    {
        // A long line is the handler's to refuse, with the line shown.
        const auto take = [&](const std::string& line, unsigned) {
            if (line.empty())
                return true;
            if (line.size() < MAX_LINE && parse_option_string(line, device_name, info))
                return true;
            info.release_key();
            info.key_size = 0;
            zpgm_post(MSG_ZPGM::E::INVALID_OPTION(shown_line(line)));
            return false;
        };
        FIO_READ_ERROR refused;
        if (!fio_read_lines(path, {.max_bytes = MAX_FILE_BYTES, .max_line = MAX_FILE_BYTES}, take, refused))
        {
            // The line handler has already posted its message and dropped the key, so nothing more
            // is reported.
            if (refused.fault == FIO_READ_FAULT::STOPPED)
                return false;
            info.release_key();
            info.key_size = 0;
            // "does not exist or can't be read" says a missing file; a FIFO or a huge file says why.
            zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(FIO_PATH(path).fullpath()),
                      refused.fault == FIO_READ_FAULT::OPEN ? std::string() : refused.reason);
            zpgm_post(MSG_ZPGM::E::INVALID_OPTION(std::string()));
            return false;
        }
    }
    // Tests values, not lines: a file whose only setting is a field given as 0 is refused too.
    if (info.boot_fuse != 0 || info.key_size != 0 || info.uaf_lockout != 0)
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_FUSE_FILE_NO_FUSE(path));
    return false;
}
