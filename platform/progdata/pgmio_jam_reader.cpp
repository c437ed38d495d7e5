#include "pgmio_jam_reader.h"

#include "pgmio_jbi_image.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>

namespace {

// TAP states as the byte code numbers them.
constexpr uint32_t STATE_RESET = 0;
constexpr uint32_t STATE_IDLE = 1;
// Longest scan or array: the byte code's counts are signed 32-bit words.
constexpr uint64_t MAX_BITS = 0x7FFFFFFF;
// How much of a refused statement the message shows.
constexpr size_t SHOWN_STATEMENT = 80;

struct STATEMENT
{
    unsigned line;
    std::string text;  // blanks collapsed to one space
};

// The statements of a text: comments dropped, each with the line it starts on.
std::vector<STATEMENT> statements_of(const std::string& text, std::string& unterminated)
{
    std::vector<STATEMENT> out;
    STATEMENT current{0, ""};
    unsigned line = 1;
    bool quoted = false, comment = false, blank = false;
    for (char c : text)
    {
        if (c == '\n')
        {
            ++line;
            comment = false;
        }
        if (c == '\'' && !quoted)
            comment = true;
        if (comment)
            continue;
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
        {
            if (current.text.empty())
                current.line = line;  // an empty statement is refused at its own line
            out.push_back(current);
            current = STATEMENT{0, ""};
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) && !quoted)
        {
            blank = !current.text.empty();
            continue;
        }
        if (current.text.empty())
            current.line = line;
        else if (blank)
            current.text += ' ';
        blank = false;
        current.text += c;
    }
    unterminated = current.text.empty() ? "" : std::to_string(current.line) + "\n" + current.text;
    return out;
}

// Longest statement matched by pattern: the standard library's matcher
// recurses per character. Only hex arrays grow longer, and their digits are
// read by hand.
constexpr size_t MAX_MATCHED = 2048;

// Each pattern compiled once per thread.
const std::regex& compiled(const char* pattern)
{
    thread_local std::map<const char*, std::regex> patterns;
    auto found = patterns.find(pattern);
    if (found == patterns.end())
        found = patterns.emplace(pattern, std::regex(pattern, std::regex::icase)).first;
    return found->second;
}

bool matches(const std::string& text, const char* pattern, std::smatch& m)
{
    return text.size() <= MAX_MATCHED && std::regex_match(text, m, compiled(pattern));
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::optional<uint64_t> number(const std::string& digits)
{
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    return std::stoull(digits);
}

struct ARRAY
{
    unsigned symbol;
    uint64_t size;
};

struct PROCEDURE_CODE
{
    uint32_t offset;
    unsigned line;
};

class JAM_COMPILER
{
public:
    explicit JAM_COMPILER(const std::string& file) : m_file(file) {}
    bool compile(const std::vector<STATEMENT>& statements, std::vector<uint8_t>& image, std::string& error);

private:
    enum class PLACE { TOP, PROCEDURE, DATA };
    bool statement(const STATEMENT& s);
    bool top(const STATEMENT& s);
    bool in_data(const STATEMENT& s);
    bool in_procedure(const STATEMENT& s);
    bool scan(const STATEMENT& s, const std::smatch& m);
    bool wait(const STATEMENT& s, const std::smatch& m);
    bool link_actions();
    bool refuse(const STATEMENT& s, const std::string& why);
    const ARRAY* array(const STATEMENT& s, const std::string& name, uint64_t bits);
    std::optional<unsigned> flag(const std::string& name);
    void push(uint64_t value) { m_image.emit(0x40, {uint32_t(value)}); }

    std::string m_file;
    std::string m_error;
    PGMIO_JBI_IMAGE m_image{1};
    PLACE m_place = PLACE::TOP;
    std::map<std::string, ARRAY> m_arrays;
    std::map<std::string, unsigned> m_flags;
    std::map<std::string, PROCEDURE_CODE> m_procedures;
    std::map<std::string, unsigned> m_data_blocks;
    std::vector<std::pair<STATEMENT, std::vector<std::string>>> m_actions;  // the statement, its calls
    std::vector<std::pair<uint32_t, uint64_t>> m_capture_uses;  // code offset of the operand, bits
    uint64_t m_capture_bits = 0;
    uint64_t m_array_bits = 0;  // of the data blocks' arrays
};

bool JAM_COMPILER::refuse(const STATEMENT& s, const std::string& why)
{
    std::string shown = s.text.size() > SHOWN_STATEMENT ? s.text.substr(0, SHOWN_STATEMENT) + " ..." : s.text;
    m_error = "STAPL file " + m_file + ", line " + std::to_string(s.line) + ": " + why;
    if (!shown.empty())
        m_error += ": \"" + shown + "\"";
    return false;
}

const ARRAY* JAM_COMPILER::array(const STATEMENT& s, const std::string& name, uint64_t bits)
{
    const auto found = m_arrays.find(upper(name));
    if (found == m_arrays.end())
    {
        refuse(s, "the array " + name + " is not declared");
        return nullptr;
    }
    if (found->second.size < bits)
    {
        refuse(s, "the array " + name + " holds fewer than " + std::to_string(bits) + " bits");
        return nullptr;
    }
    return &found->second;
}

std::optional<unsigned> JAM_COMPILER::flag(const std::string& name)
{
    const auto found = m_flags.find(upper(name));
    if (found == m_flags.end())
        return std::nullopt;
    return found->second;
}

bool JAM_COMPILER::statement(const STATEMENT& s)
{
    switch (m_place)
    {
    case PLACE::TOP: return top(s);
    case PLACE::DATA: return in_data(s);
    case PLACE::PROCEDURE: return in_procedure(s);
    }
    return false;
}

bool JAM_COMPILER::top(const STATEMENT& s)
{
    std::smatch m;
    if (matches(s.text, R"re(NOTE "([^"]*)" "([^"]*)")re", m))
        m_image.note(m[1], m[2]);
    else if (matches(s.text, R"re(ACTION (\w+) ?= ?(\w+(?: ?, ?\w+)*))re", m))
    {
        std::vector<std::string> calls;
        const std::string list = m[2];
        const std::regex word(R"re(\w+)re");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator(); ++it)
            calls.push_back(upper(it->str()));
        m_actions.emplace_back(s, calls);
    }
    else if (matches(s.text, R"re(PROCEDURE (\w+)(?: USES (\w+))?)re", m))
    {
        const std::string name = upper(m[1]);
        if (m_procedures.count(name))
            return refuse(s, "the procedure " + name + " is defined twice");
        if (m[2].matched && !m_data_blocks.count(upper(m[2])))
            return refuse(s, "the data block " + std::string(m[2]) + " is not defined before it");
        m_procedures[name] = PROCEDURE_CODE{m_image.here(), s.line};
        m_place = PLACE::PROCEDURE;
    }
    else if (matches(s.text, R"re(DATA (\w+))re", m))
    {
        m_data_blocks[upper(m[1])] = s.line;
        m_place = PLACE::DATA;
    }
    else
        return refuse(s, "the statement is not one this programmer plays");
    return true;
}

bool JAM_COMPILER::in_data(const STATEMENT& s)
{
    std::smatch m;
    if (matches(s.text, "ENDDATA", m))
    {
        m_place = PLACE::TOP;
        return true;
    }
    const size_t dollar = s.text.find('$');
    const std::string head = s.text.substr(0, dollar);
    std::string hex = dollar == std::string::npos ? "" : s.text.substr(dollar + 1);
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    const bool digits = std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!matches(head, R"re(BOOLEAN (\w+) ?\[ ?(\d+) ?\] ?= ?)re", m) || hex.empty() || !digits)
        return refuse(s, "a data block holds only BOOLEAN arrays in hex form");
    const std::string name = upper(m[1]);
    const std::optional<uint64_t> size = number(m[2]);
    if (!size || *size == 0 || *size > MAX_BITS)
        return refuse(s, "the array's size is out of range");
    if (hex.size() > (*size + 3) / 4)
        return refuse(s, "the array holds more digits than its size");
    if (m_arrays.count(name) || m_flags.count(name))
        return refuse(s, "the name " + name + " is declared twice");
    // A run holds no more in all; beyond it the image's offsets would wrap.
    if (m_array_bits + *size > MAX_BITS)
        return refuse(s, "the file's arrays hold more than " + std::to_string(MAX_BITS) + " bits in all");
    m_array_bits += *size;
    std::vector<uint8_t> bits((*size + 7) / 8, 0);
    for (size_t digit = 0; digit < hex.size(); ++digit)
    {
        const char c = hex[hex.size() - 1 - digit];
        const unsigned value = unsigned(std::stoul(std::string(1, c), nullptr, 16));
        bits[digit / 2] |= uint8_t(value << (4 * (digit % 2)));
    }
    m_arrays[name] = ARRAY{m_image.boolean_array(name, bits, uint32_t(*size)), *size};
    return true;
}

bool JAM_COMPILER::in_procedure(const STATEMENT& s)
{
    std::smatch m;
    if (matches(s.text, "ENDPROC", m))
    {
        m_image.emit(0x11);  // an empty stack: the procedure is done
        m_place = PLACE::TOP;
    }
    else if (matches(s.text, R"re(BOOLEAN (\w+))re", m))
    {
        const std::string name = upper(m[1]);
        if (m_arrays.count(name))
            return refuse(s, "the name " + name + " is declared twice");
        if (!m_flags.count(name))
            m_flags[name] = m_image.scalar(name, false, false);
    }
    else if (matches(s.text, "(DR|IR)STOP IDLE", m))
        m_image.emit(upper(m[1]) == "DR" ? 0x4A : 0x49, {STATE_IDLE});
    else if (matches(s.text, "STATE (RESET|IDLE)", m))
        m_image.emit(0x47, {upper(m[1]) == "RESET" ? STATE_RESET : STATE_IDLE});
    else if (matches(s.text, R"re((IR|DR)SCAN (\d+) ?, ?(\w+)(?: ?, ?COMPARE (\w+) ?, ?(\w+) ?, ?(\w+))?)re", m))
        return scan(s, m);
    else if (matches(s.text, R"re(IF !(\w+) THEN EXIT (\d+))re", m))
    {
        const std::optional<unsigned> matched = flag(m[1]);
        const std::optional<uint64_t> code = number(m[2]);
        if (!matched)
            return refuse(s, "the flag " + std::string(m[1]) + " is not declared");
        if (!code || *code > MAX_BITS)
            return refuse(s, "the exit code is out of range");
        m_image.emit(0x41, {*matched});
        m_image.emit(0x0E);
        const uint32_t jump = m_image.here() + 1;
        m_image.emit(0x50, {0});
        push(*code);
        m_image.emit(0x25);
        m_image.patch(jump, m_image.here());
    }
    else if (matches(s.text, R"re(WAIT (\d+) (CYCLES|USEC))re", m))
        return wait(s, m);
    else if (matches(s.text, R"re(PRINT "([^"]*)")re", m))
    {
        m_image.emit(0x45, {m_image.string(m[1])});
        m_image.emit(0x14);  // the text goes to the player's message
    }
    else
        return refuse(s, "the statement is not one this programmer plays");
    return true;
}

bool JAM_COMPILER::scan(const STATEMENT& s, const std::smatch& m)
{
    const bool data_register = upper(m[1]) == "DR";
    const std::optional<uint64_t> count = number(m[2]);
    if (!count || *count == 0 || *count > MAX_BITS)
        return refuse(s, "the scan's length is out of range");
    const uint64_t n = *count;
    const ARRAY* in = array(s, m[3], n);
    if (in == nullptr)
        return false;
    if (!m[4].matched)
    {
        for (uint64_t value : {n, n - 1, uint64_t(0)})
            push(value);
        m_image.emit(data_register ? 0x51 : 0x52, {in->symbol});
        return true;
    }
    if (!data_register)
        return refuse(s, "the statement is not one this programmer plays");
    const ARRAY* expected = array(s, m[4], n);
    const ARRAY* mask = expected ? array(s, m[5], n) : nullptr;
    const std::optional<unsigned> result = flag(m[6]);
    if (mask == nullptr)
        return false;
    if (!result)
        return refuse(s, "the flag " + std::string(m[6]) + " is not declared");
    // Capture into the program's own array, then compare it with the mask.
    for (uint64_t value : {n, n - 1, uint64_t(0), n - 1, uint64_t(0)})
        push(value);
    m_capture_uses.emplace_back(m_image.here() + 5, n);
    m_image.emit(0x82, {in->symbol, 0});
    for (int i = 0; i < 3; ++i)
    {
        push(n - 1);
        push(0);
    }
    m_capture_uses.emplace_back(m_image.here() + 1, n);
    m_image.emit(0xC0, {0, expected->symbol, mask->symbol});
    m_image.emit(0x4D, {*result});
    m_capture_bits = std::max(m_capture_bits, n);
    return true;
}

bool JAM_COMPILER::wait(const STATEMENT& s, const std::smatch& m)
{
    const std::optional<uint64_t> count = number(m[1]);
    if (!count || *count > MAX_BITS)
        return refuse(s, "the wait is out of range");
    const bool cycles = upper(m[2]) == "CYCLES";
    for (uint64_t value : {uint64_t(0), uint64_t(0), cycles ? 0 : *count, cycles ? *count : 0})
        push(value);
    m_image.emit(0x84, {STATE_IDLE, STATE_IDLE});
    return true;
}

// Each action gets its own chain of procedure entries, in the order it
// calls them.
bool JAM_COMPILER::link_actions()
{
    for (const auto& [action, calls] : m_actions)
    {
        uint32_t first = 0;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            const auto found = m_procedures.find(calls[i]);
            if (found == m_procedures.end())
                return refuse(action, "the action calls the procedure " + calls[i] + ", which is not defined");
            const unsigned entry = m_image.procedure(calls[i], 0, found->second.offset);
            if (i == 0)
                first = entry;
            else
                m_image.set_next(entry - 1, entry);
        }
        std::smatch m;
        const std::string name = matches(action.text, R"re(ACTION (\w+).*)re", m) ? upper(m[1]) : action.text;
        m_image.action(name, first);
    }
    return true;
}

bool JAM_COMPILER::compile(const std::vector<STATEMENT>& statements, std::vector<uint8_t>& image, std::string& error)
{
    bool ok = true;
    for (const STATEMENT& s : statements)
        if (!(ok = statement(s)))
            break;
    if (ok && m_place != PLACE::TOP)
        ok = refuse(statements.back(), m_place == PLACE::DATA ? "the data block has no ENDDATA" : "the procedure has no ENDPROC");
    if (ok && m_actions.empty())
        ok = refuse(STATEMENT{statements.empty() ? 1 : statements.back().line, ""}, "the file holds no ACTION");
    if (ok)
        ok = link_actions();
    if (!ok)
    {
        error = m_error;
        return false;
    }
    if (m_capture_bits > 0)
    {
        const unsigned capture = m_image.array("JAM_READER_CAPTURE", false, uint32_t(m_capture_bits));
        for (const auto& use : m_capture_uses)
            m_image.patch(use.first, capture);
    }
    image = m_image.build();
    return true;
}

}  // namespace

bool PGMIO_JAM_READER::read(const std::string& text, const std::string& file)
{
    m_image.clear();
    m_error.clear();
    std::string unterminated;
    const std::vector<STATEMENT> statements = statements_of(text, unterminated);
    if (!unterminated.empty())
    {
        const size_t cut = unterminated.find('\n');
        std::string shown = unterminated.substr(cut + 1);
        if (shown.size() > SHOWN_STATEMENT)
            shown = shown.substr(0, SHOWN_STATEMENT) + " ...";
        m_error = "STAPL file " + file + ", line " + unterminated.substr(0, cut) +
                  ": the statement has no closing ';': \"" + shown + "\"";
        return false;
    }
    return JAM_COMPILER(file).compile(statements, m_image, m_error);
}
