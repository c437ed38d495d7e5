#include "pgme_test_stapl_reader.h"

#include <cctype>
#include <sstream>

namespace {

// The text without comments (from ' to the end of a line, outside quotes).
std::string without_comments(const std::string& text)
{
    std::string out;
    bool quoted = false, comment = false;
    for (char c : text)
    {
        if (c == '\n')
            comment = false;
        else if (c == '"' && !comment)
            quoted = !quoted;
        else if (c == '\'' && !quoted)
            comment = true;
        if (!comment)
            out += c;
    }
    return out;
}

std::vector<std::string> words_of(const std::string& statement)
{
    std::istringstream in(statement);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

std::string strip(std::string text, const std::string& characters)
{
    std::string out;
    for (char c : text)
        if (characters.find(c) == std::string::npos)
            out += c;
    return out;
}

std::string trim(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

std::vector<std::string> split(const std::string& list, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(list);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(trim(part));
    return parts;
}

bool bit_of(const std::vector<unsigned char>& bits, unsigned i)
{
    return (bits[i / 8] >> (i % 8)) & 1;
}

}  // namespace

int PGME_TEST_STAPL_READER::fail(const std::string& text)
{
    m_error = text;
    return -1;
}

bool PGME_TEST_STAPL_READER::read(const std::string& text)
{
    std::string procedure;
    for (const std::string& raw : split(without_comments(text), ';'))
    {
        const std::vector<std::string> words = words_of(raw);
        if (words.empty() || words[0] == "NOTE" || words[0] == "DATA" || words[0] == "ENDDATA")
            continue;
        if (words[0] == "ACTION" && raw.find('=') != std::string::npos && words.size() > 1)
            m_actions[words[1]] = split(raw.substr(raw.find('=') + 1), ',');
        else if (words[0] == "PROCEDURE" && words.size() > 1)
            m_procedures[procedure = words[1]];
        else if (words[0] == "ENDPROC")
            procedure.clear();
        else if (words[0] == "BOOLEAN")
        {
            if (!declare(raw))
                return false;
        }
        else if (!procedure.empty())
            m_procedures[procedure].push_back(raw);
        else
            return fail("statement outside a procedure: " + raw) == 0;
    }
    return true;
}

bool PGME_TEST_STAPL_READER::declare(const std::string& statement)
{
    const std::string text = strip(statement, " \t\r\n");  // BOOLEANNAME[n]=$HEX
    const size_t open = text.find('['), equals = text.find('=');
    if (open == std::string::npos)
    {
        m_flags[text.substr(7)] = false;
        return true;
    }
    const unsigned length = unsigned(std::stoul(text.substr(open + 1)));
    if (equals == std::string::npos || text[equals + 1] != '$')
        return fail("an array without hex data: " + statement) == 0;
    const std::string hex = text.substr(equals + 2);
    if (hex.size() != (length + 3) / 4)
        return fail("hex data of the wrong length: " + text.substr(7, open - 7)) == 0;
    ARRAY& array = m_arrays[text.substr(7, open - 7)];
    array.length = length;
    array.bits.assign((length + 7) / 8 + 1, 0);
    for (size_t digit = 0; digit < hex.size(); ++digit)
    {
        if (!std::isxdigit(static_cast<unsigned char>(hex[digit])))
            return fail("not a hex digit in " + statement.substr(0, 40)) == 0;
        const unsigned value = unsigned(std::stoul(std::string(1, hex[digit]), nullptr, 16));
        const size_t first = (hex.size() - 1 - digit) * 4;
        for (unsigned bit = 0; bit < 4 && first + bit < length; ++bit)
            if (value & (1u << bit))
                array.bits[(first + bit) / 8] |= uint8_t(1u << ((first + bit) % 8));
    }
    return true;
}

const PGME_TEST_STAPL_READER::ARRAY* PGME_TEST_STAPL_READER::array(const std::string& name, unsigned length)
{
    const auto found = m_arrays.find(name);
    if (found == m_arrays.end() || found->second.length != length)
    {
        fail("no array " + name + " of " + std::to_string(length) + " bits");
        return nullptr;
    }
    return &found->second;
}

int PGME_TEST_STAPL_READER::run(const std::string& action, VJI_CHAIN* chain)
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end())
        return fail("no action " + action);
    VJI_OPEN* open = nullptr;
    if (vji_lock_chain(chain, 10000) != VJI_NO_ERROR)
        return fail("the chain is locked");
    const bool opened = vji_scan_device_chain(chain) == VJI_NO_ERROR &&
                        vji_open_entire_device_chain(chain, &open, VJI_CHAIN_JTAG, "STAPL test reader") == VJI_NO_ERROR;
    vji_unlock_chain(chain);
    if (!opened || vji_lock(open, 10000, VJI_PACK_NONE) != VJI_NO_ERROR)
        return fail("can't open the chain");
    int code = -2;
    for (const std::string& procedure : found->second)
    {
        if (!m_procedures.count(procedure))
            code = fail("no procedure " + procedure);
        for (size_t i = 0; code == -2 && i < m_procedures[procedure].size(); ++i)
            code = execute(m_procedures[procedure][i], open);
        if (code != -2)
            break;
    }
    if (vji_flush(open) != VJI_NO_ERROR && code >= -1)
        code = fail("the scans failed");
    vji_close_device(open);
    return code == -2 ? 0 : code;
}

int PGME_TEST_STAPL_READER::execute(const std::string& statement, VJI_OPEN* open)
{
    const std::vector<std::string> words = words_of(strip(statement, ","));
    const std::string& verb = words[0];
    if (verb == "IRSCAN" || verb == "DRSCAN")
        return scan(words, verb == "IRSCAN", open);
    if (verb == "WAIT" && words.size() == 3 && (words[2] == "CYCLES" || words[2] == "USEC"))
    {
        const unsigned count = unsigned(std::stoul(words[1]));
        const VJI_ERROR error = words[2] == "CYCLES" ? vji_run_test_idle(open, count) : vji_delay(open, count);
        return error == VJI_NO_ERROR ? -2 : fail(statement);
    }
    if (verb == "STATE" && words.size() == 2 && (words[1] == "RESET" || words[1] == "IDLE"))
    {
        const VJI_ERROR error = words[1] == "RESET" ? vji_test_logic_reset(open) : vji_run_test_idle(open, 0);
        return error == VJI_NO_ERROR ? -2 : fail(statement);
    }
    if ((verb == "DRSTOP" || verb == "IRSTOP") && words.size() == 2 && words[1] == "IDLE")
        return -2;
    if (verb == "EXIT" && words.size() == 2)
        return std::stoi(words[1]);
    // IF !FLAG THEN EXIT n
    if (verb == "IF" && words.size() == 5 && words[1][0] == '!' && words[2] == "THEN" && words[3] == "EXIT" &&
        m_flags.count(words[1].substr(1)))
        return m_flags[words[1].substr(1)] ? -2 : std::stoi(words[4]);
    return fail("statement not read: " + statement);
}

// IRSCAN n, DATA / DRSCAN n, DATA [COMPARE EXPECTED MASK FLAG] (commas gone).
int PGME_TEST_STAPL_READER::scan(const std::vector<std::string>& words, bool instruction, VJI_OPEN* open)
{
    if (words.size() != 3 && !(words.size() == 7 && words[3] == "COMPARE" && !instruction))
        return fail("a scan not read");
    const unsigned length = unsigned(std::stoul(words[1]));
    const ARRAY* data = array(words[2], length);
    if (data == nullptr)
        return -1;
    if (instruction)
        return vji_access_ir(open, length, data->bits.data(), nullptr, 0) == VJI_NO_ERROR ? -2 : fail("IRSCAN");
    if (words.size() == 3)
        return vji_access_dr(open, length, 0, 0, length, data->bits.data(), 0, 0, nullptr) == VJI_NO_ERROR
                   ? -2
                   : fail("DRSCAN");
    const ARRAY* expected = array(words[4], length);
    const ARRAY* mask = array(words[5], length);
    if (expected == nullptr || mask == nullptr || !m_flags.count(words[6]))
        return fail("a compared scan without its arrays");
    BITS captured(data->bits.size(), 0);
    if (vji_access_dr(open, length, VJI_DR_WAIT, 0, length, data->bits.data(), 0, length, captured.data()) !=
        VJI_NO_ERROR)
        return fail("DRSCAN");
    bool matched = true;
    for (unsigned i = 0; i < length; ++i)
        if (bit_of(mask->bits, i) && bit_of(captured, i) != bit_of(expected->bits, i))
            matched = false;
    m_flags[words[6]] = matched;
    return -2;
}
