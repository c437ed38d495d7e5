// Reading a conversion setup's keys from its key files.
#include "cpfq_key_file.h"

#include "cpfq_msgs.h"
#include "filepaths.h"

#include <cctype>
#include <memory>

namespace {

const char* const k_separators = " \t";

// Works byte by byte; the cast is needed because std::tolower is undefined for negative char
// values.
std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Also drops the carriage return of a CRLF file, which would otherwise count as a digit too many
// in cpfq_set_key_value(). Once a first character is found, a last one exists, so the length
// cannot underflow.
std::string trimmed(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, line.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// Takes ownership: the catalog hands out a message its caller must delete.
void post(MSG_E* message)
{
    std::unique_ptr<MSG_E>(message)->post();
}

// Digit positions count from 1, four bits each, so a 256-bit key has positions 1 to 64.
void clear_key(PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT& element)
{
    for (unsigned position = 1; position <= element.get_key_length() / 4; ++position)
        element.set_key_char(type, position, '\0');
}

// The missing-key report of a key: by slot name when it has no name.
void report_missing(const std::string& file, const std::string& name, const char* slot)
{
    post(name.empty() ? MSG_CPFQ::E::MISSING_KEY(slot) : MSG_CPFQ::E::KEY_NOT_FOUND(file, name));
}

// One key file's scan: the keys found in it, each written with both its
// slots; the running result of the value checks.
struct KEY_SCAN
{
    bool want1;
    bool want2;
    // Both names must already be in lower case, as scan_line() lowers only the file's side. They
    // are references, so the caller's strings must outlive the scan.
    const std::string& name1;
    const std::string& name2;
    PGM_CHAIN_ELEMENT& element;
    bool found1 = false;
    bool found2 = false;
    // Turns false when a wanted key's value is refused and stays so; a key that is merely absent
    // does not change it.
    bool values_ok = true;

    void take(const std::string& line, PGM_AES_KEY_TYPE key, PGM_AES_KEY_TYPE copy)
    {
        cpfq_set_key_value(line, key, element);
        // The call stands before "&& values_ok" so that the copy is written even after an earlier
        // failure. The first call's result can be dropped: the same line and key length give the
        // same answer.
        values_ok = cpfq_set_key_value(line, copy, element) && values_ok;
    }
    // A key that is not wanted counts as done. A wanted key with an empty name never matches, so
    // its file is read to the end.
    bool done() const { return (!want1 || found1) && (!want2 || found2); }
    void scan_line(const std::string& raw)
    {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#')
            return;
        // A line without a separator is a name as a whole; its value is then empty and refused if
        // the name matches.
        const std::string name = lower(line.substr(0, line.find_first_of(k_separators)));
        // The first line with the name wins, even if its value is refused. The second test is no
        // "else", so when both keys have the same name one line fills both.
        if (want1 && !found1 && name == name1)
        {
            take(line, PGM_AES_KEY_1, PGM_AES_KEY_1_IV);
            found1 = true;
        }
        if (want2 && !found2 && name == name2)
        {
            take(line, PGM_AES_KEY_2, PGM_AES_KEY_2_IV);
            found2 = true;
        }
    }
    // False when the file cannot be read: the reader takes a regular file
    // only, as a pipe or a device would never end. The scan stops at the
    // line that gives the last key wanted.
    bool scan(const std::string& path)
    {
        FIO_READ_ERROR refused;
        // Returning false ends the reading early; the reader reports that as STOPPED, which counts
        // as success below.
        const auto line = [this](const std::string& raw, unsigned) { return scan_line(raw), !done(); };
        return fio_read_lines(path, CPFQ_KEY_FILE_LIMITS, line, refused) || refused.fault == FIO_READ_FAULT::STOPPED;
    }
};

}  // namespace

bool cpfq_set_key_value(const std::string& line, PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT& element)
{
    if (line.empty() || line[0] == '#')
        return true;
    // Expects a trimmed line: the value is everything after the first run of separators, so a
    // trailing blank or a second word would count towards its length.
    const size_t separator = line.find_first_of(k_separators);
    const size_t start = separator == std::string::npos ? std::string::npos : line.find_first_not_of(k_separators, separator);
    const std::string value = start == std::string::npos ? std::string() : line.substr(start);
    // Cleared before the checks, so that no old digits survive a refused value.
    clear_key(type, element);
    const unsigned digits = element.get_key_length() / 4;
    // A 128-bit key takes exactly 32 digits; 31 or 33 are refused. A key length of 0 is tested
    // apart, as an empty value would otherwise match it.
    if (digits == 0 || value.size() != digits)
        return false;
    for (char c : value)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    for (unsigned position = 1; position <= digits; ++position)
        element.set_key_char(type, position, value[position - 1]);
    return true;
}

// Goes through the first file and then, if Key2 has a file of its own, the second. Any n_keys
// other than 2 is handled as one key. A false result can still leave the keys that were found in
// the element.
bool cpfq_setup_ekp_keys(const CPFQ_SETUP_KEYS& keys, unsigned n_keys, PGM_CHAIN_ELEMENT& element, void* parent)
{
    const std::string name1 = lower(keys.key1_name);
    const std::string name2 = lower(keys.key2_name);
    const std::string file1 = FIO_PATH(keys.key_file1).fullpath();
    const std::string file2 = FIO_PATH(keys.key_file2).fullpath();
    const bool two_keys = n_keys == 2;
    // With no second file named, one scan of the first file looks for both keys.
    const bool key2_in_file1 = two_keys && file2.empty();
    if (!two_keys && (!keys.key2_name.empty() || !file2.empty()))
        cpfq_show(MSG_CPFQ::O::EXTRA_KEY(), parent);

    bool result = true;
    KEY_SCAN first{true, key2_in_file1, name1, name2, element};
    // A missing file and one the reader refuses get the same error.
    if (!FIO_FILE_SYSTEM::exists(file1) || !first.scan(file1))
    {
        post(MSG_CPFQ::E::FILE_IO_ERROR(file1));
        result = false;
    }
    else
    {
        if (!first.found1)
            report_missing(file1, keys.key1_name, "Key1");
        if (key2_in_file1 && !first.found2)
            report_missing(file1, keys.key2_name, "Key2");
    }
    // An absent key is reported but leaves result true, so the second file is still read and both
    // missing keys can be reported in one run. A refused value or an unreadable first file does
    // stop it.
    result = result && first.values_ok;
    bool found2 = first.found2 || !two_keys;
    if (two_keys && !key2_in_file1 && result)
    {
        KEY_SCAN second{false, true, name1, name2, element};
        if (!FIO_FILE_SYSTEM::exists(file2) || !second.scan(file2))
        {
            post(MSG_CPFQ::E::FILE_IO_ERROR(file2));
            result = false;
        }
        else if (!second.found2)
            report_missing(file2, keys.key2_name, "Key2");
        result = result && second.values_ok;
        found2 = second.found2;
    }
    // No path above returns early, so this runs after a failure too.
    element.initialize_iv();
    // The found flags are tested here because result covers only the files and the values.
    return result && first.found1 && found2;
}
