/*
 * Keeps named keys in memory and moves them between the list and key files. Reading hands each
 * line to parse_key_file_line(), which either appends an entry through add() or refuses the line,
 * so reading a file adds to what the list already holds. The width fixed at construction decides
 * which keys are taken from text. Key digits are overwritten in the list's entries and in the
 * local copies made here before those are released.
 */
#include "cpfq_key_list.h"

#include "cpfq_key_file.h"
#include "cpfq_msgs.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

namespace {

const char* const k_delimiters = " \t";

// The volatile access keeps the compiler from dropping writes to text that is not read again;
// clear() alone would only reset the length.
void wipe(std::string& text)
{
    for (volatile char& c : text)
        c = '\0';
    text.clear();
}

bool is_hex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// Four bits a digit: 256 key bits give a width of 64. Any type other than PGM_AES_KEY_2 is named
// "1" in messages.
CPFQ_KEY_LIST::CPFQ_KEY_LIST(unsigned key_bits, PGM_AES_KEY_TYPE type)
    : m_key_width(key_bits / 4), m_key_number(type == PGM_AES_KEY_2 ? "2" : "1")
{
}

CPFQ_KEY_LIST::~CPFQ_KEY_LIST()
{
    clear();
}

// Stores copies without checking them; a caller holding key digits still has its own to wipe.
void CPFQ_KEY_LIST::add(const std::string& name, const std::string& value)
{
    m_entries.push_back({name, value});
}

void CPFQ_KEY_LIST::set_key_text(const std::string& text)
{
    if (m_key_width != 0 && text.size() == m_key_width)
        add("KEY1", text);
}

void CPFQ_KEY_LIST::remove(size_t index)
{
    if (index >= m_entries.size())
        return;
    wipe(m_entries[index].value);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
}

// The old value is wiped before the new one is copied, so value must not refer to the string
// inside the entry being replaced.
void CPFQ_KEY_LIST::replace(size_t index, const std::string& name, const std::string& value)
{
    if (index >= m_entries.size())
        return;
    wipe(m_entries[index].value);
    m_entries[index] = {name, value};
}

void CPFQ_KEY_LIST::clear()
{
    for (CPFQ_KEY_ENTRY& entry : m_entries)
        wipe(entry.value);
    m_entries.clear();
}

void CPFQ_KEY_LIST::parse_key_file_line(const std::string& line, void* parent)
{
    if (line.empty() || line[0] == '#')
        return;
    // Blanks before the name are skipped here, but the comment test above looks only at the very
    // first character: in " # x" the name is "#".
    const size_t name_start = line.find_first_not_of(k_delimiters);
    if (name_start == std::string::npos)
        return;  // blanks only: no name, as an empty line
    const size_t name_end = line.find_first_of(k_delimiters, name_start);
    const size_t value_start = name_end == std::string::npos ? name_end : line.find_first_not_of(k_delimiters, name_end);
    // When the name runs to the end of the line, name_end is npos and the length is simply cut at
    // the line's end.
    const std::string name = line.substr(name_start, name_end - name_start);
    if (value_start == std::string::npos)
    {
        cpfq_show(MSG_CPFQ::O::UNRECOGNIZED_FILE_FORMAT(), parent);
        return;
    }
    // Comes after the format check, so a list of width 0 still reports a name without a key.
    if (m_key_width == 0)
        return;
    const size_t value_end = line.find_first_of(k_delimiters, value_start);
    // The key ends at the next blank or tab. With a width of 64, a run of 70 digits is cut to 64
    // and a run of 63 is refused, whatever follows it.
    const size_t length = (value_end == std::string::npos ? line.size() : value_end) - value_start;
    if (length < m_key_width)
    {
        cpfq_show(MSG_CPFQ::O::SHORTER_KEY(name, m_key_number), parent);
        return;
    }
    std::string value = line.substr(value_start, m_key_width);
    // Only the kept characters are checked; one beyond the width is cut off unseen.
    for (const char c : value)
        if (!is_hex(c))
        {
            wipe(value);
            cpfq_show(MSG_CPFQ::O::INVALID_KEY(name, m_key_number), parent);
            return;
        }
    add(name, value);
    wipe(value);
    // Shown last, when the shortened key is already in the list. The message gets the name and the
    // width, not the digits.
    if (length > m_key_width)
        cpfq_show(MSG_CPFQ::O::LONGER_KEY(name, m_key_number, int(m_key_width), int(m_key_width)), parent);
}

void CPFQ_KEY_LIST::read_key_file(const FIO_PATH& path, void* parent)
{
    const auto take = [this, parent](const std::string& read, unsigned) {
        // The line comes in as const, so a copy is made that can be cut and then wiped.
        std::string line = read;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A NUL ends the line's text.
        line.resize(std::min(line.size(), line.find('\0')));
        parse_key_file_line(line, parent);
        wipe(line);
        return true;
    };
    FIO_READ_ERROR refused;
    // The outcome is deliberately unused: a refused file shows no message.
    fio_read_lines(path.fullpath(), CPFQ_KEY_FILE_LIMITS, take, refused);
}

bool CPFQ_KEY_LIST::write_key_file(const FIO_PATH& path) const
{
    // A pipe or a device would be written in place: its reader gets the
    // digits, and opening a pipe nobody reads waits for ever.
    std::error_code error;
    // Follows symbolic links, so a link to a pipe or device is refused too. A path that does not
    // exist yet passes.
    const std::filesystem::file_status status = std::filesystem::status(path.fullpath(), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return false;
    FIO_REPLACING_FILE file(path.fullpath());
    // The permissions are narrowed before the first key is written.
    if (!file.out() || fchmod(fileno(file.out()), S_IRUSR | S_IWUSR) != 0)
        return false;
    for (const CPFQ_KEY_ENTRY& entry : m_entries)
    {
        std::string line = entry.name + '\t' + entry.value + '\n';
        const bool written = file.write(line);
        // Wiped before the result is tested, so a failed write clears the line as well.
        wipe(line);
        if (!written)
            return false;
    }
    // The new file takes the old one's permissions; keys stay the owner's.
    return file.commit() && ::chmod(path.fullpath().c_str(), S_IRUSR | S_IWUSR) == 0;
}
