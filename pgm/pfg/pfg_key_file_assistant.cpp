#include "pfg_key_file_assistant.h"

#include "filepaths.h"
#include "templates.h"

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The field that starts at the first non-blank from at; at moves past it.
std::string next_field(const std::string& line, size_t& at)
{
    while (at < line.size() && is_blank(line[at]))
        ++at;
    const size_t start = at;
    while (at < line.size() && !is_blank(line[at]))
        ++at;
    return line.substr(start, at - start);
}

// A name that begins with '#' would read as a comment, and a file that
// begins with "ZTLZ" is taken for a compressed container by the stream that
// reads it; the blank written before such a name is skipped on reading.
bool needs_leading_blank(const std::string& name)
{
    return name.rfind('#', 0) == 0 || name.rfind("ZTLZ", 0) == 0;
}

}  // namespace

bool PFG_KEY_FILE_ASSISTANT::parse_key_file_line(const std::string& line, unsigned key_bits, std::string& name,
                                                 std::string& key)
{
    name.clear();
    key.clear();
    if (line.empty() || line[0] == '#')
        return true;
    size_t at = 0;
    name = next_field(line, at);
    const std::string value = next_field(line, at);
    if (name.empty())
        return true;
    if (value.empty())
        return false;
    const size_t digits = key_bits / 4;
    if (digits > value.size())
        return false;
    for (size_t i = 0; i < digits; ++i)
    {
        if (!is_hex_digit(value[i]))
        {
            key.clear();
            return false;
        }
        key += value[i];
    }
    return true;
}

bool PFG_KEY_FILE_ASSISTANT::parse_key_file(const std::string& file, unsigned key_bits, PFG_KEY_MAP& keys)
{
    keys.clear();
    // The stream reader takes what the file-path layer's check passed: a
    // regular file (a pipe would block the open, a device such as /dev/zero
    // never end its line) of a key file's size. A key file names its keys
    // in hexadecimal, a line each: 16 MiB holds a hundred thousand.
    constexpr uint64_t MOST_BYTES = uint64_t(16) << 20;
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(file, size, refused) || size > MOST_BYTES)
        return false;
    ZTL_ZIFSTREAM in(nullptr, std::ios::in, nullptr, 16);
    in.open(file.c_str(), std::ios::in, nullptr, 16);
    if (in.last_error() != 0 || !in.is_open())
        return false;
    bool result = false;
    std::string line;
    std::string name;
    std::string key;
    while (std::getline(in, line))
    {
        result = parse_key_file_line(line, key_bits, name, key);
        if (!result)
            break;
        keys.emplace(name, key);
    }
    in.close();
    return result;
}

std::string PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(const std::string& file, const std::string& name,
                                                          unsigned key_bits)
{
    PFG_KEY_MAP keys;
    if (!parse_key_file(file, key_bits, keys))
        return std::string();
    const auto found = keys.find(name);
    return found == keys.end() ? std::string() : found->second;
}

bool PFG_KEY_FILE_ASSISTANT::write_key_file(const std::string& file, const PFG_KEY_MAP& keys)
{
    // A blank, tab or line break in a name or key would split its line
    // into other entries; a key without name, or a name without key, would
    // be an entry without value that makes the whole file unreadable. The
    // empty name without key is the reader's mark of skipped lines.
    for (const auto& [name, key] : keys)
        if (name.find_first_of(" \t\r\n") != std::string::npos || key.find_first_of(" \t\r\n") != std::string::npos ||
            name.empty() != key.empty())
            return false;
    // The keys are in the clear (the format needs it): the new file is the
    // owner's alone before a key is in it, and so is the file it replaces.
    FIO_REPLACING_FILE target(file);
    const std::string path = target.hand_over();
    if (path.empty() || ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
        return false;
    ZTL_ZOFSTREAM out(nullptr, std::ios::out);
    out.open(path.c_str(), std::ios::out, false, nullptr, 16, -1, true);
    if (out.last_error() != 0 || !out.is_open())
        return false;
    for (const auto& [name, key] : keys)
    {
        out << (needs_leading_blank(name) ? " " : "") << name << '\t' << key << '\n';
        out.flush();
    }
    const bool written = static_cast<bool>(out);
    out.close(true);
    if (!written || out.last_error() != 0)
        return false;
    if (FIO_FILE_SYSTEM::exists(file))
        ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    return target.commit();
}
