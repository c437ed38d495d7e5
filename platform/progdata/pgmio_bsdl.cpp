/*
 * Reads a BSDL boundary-scan description and registers the device it describes as a user-defined
 * one. parsing_bsdl drives it: read loads the file and fills m_device, then define_device checks
 * that against the device index, adds it and offers it to the client. Reading goes from text to
 * tokens, from tokens to a map of the entity's attributes, and from there to opcodes, IDCODE and
 * boundary cells. The first fault ends the work; its text gains the line and then the path on the
 * way up. define_device relies on a read that succeeded.
 */
#include "pgmio_bsdl.h"

#include "pgm_device.h"
#include "pgmio_bsdl_lexer.h"
#include "progdata_msgs.h"

#include "filepaths.h"
#include "messaging.h"

#include <cctype>
#include <cstdio>

namespace {

using TOKENS = std::vector<PGMIO_BSDL_TOKEN>;

// The value of an attribute of the entity: joined strings, a number or a name.
struct ATTRIBUTE_VALUE
{
    int line = 0;
    bool is_string = false;
    bool is_number = false;
    std::string text;
};
using ATTRIBUTES = std::map<std::string, ATTRIBUTE_VALUE>;

// An index past the end gives false, so callers can look ahead freely. The comparison is exact and
// the callers pass upper-case words, so only upper-case token text matches.
bool is_word(const TOKENS& t, size_t i, const char* word)
{
    return i < t.size() && t[i].kind == PGMIO_BSDL_TOKEN::IDENTIFIER && t[i].text == word;
}

bool is_symbol(const TOKENS& t, size_t i, const char* symbol)
{
    return i < t.size() && t[i].kind == PGMIO_BSDL_TOKEN::SYMBOL && t[i].text == symbol;
}

// The index of the ';' that ends the statement starting at i (outside
// parentheses), or t.size().
size_t statement_end(const TOKENS& t, size_t i)
{
    // A generic or port list has ';' between its items, as in "generic (A : string; B : string);".
    // Only the one outside the parentheses ends the statement. A stray ')' takes the depth below
    // zero, which still counts as outside.
    int depth = 0;
    for (; i < t.size(); ++i)
    {
        if (is_symbol(t, i, "("))
            ++depth;
        else if (is_symbol(t, i, ")"))
            --depth;
        else if (depth <= 0 && is_symbol(t, i, ";"))
            return i;
    }
    return t.size();
}

// generic (NAME : string := "value"; ...);
void read_generics(const TOKENS& t, size_t begin, size_t end, std::map<std::string, std::string>& generics)
{
    // Slides a window of five tokens along the list and keeps what matches. A generic without a
    // string default is passed over silently, and a repeated name keeps its last value.
    for (size_t i = begin; i + 4 < end; ++i)
        if (t[i].kind == PGMIO_BSDL_TOKEN::IDENTIFIER && is_symbol(t, i + 1, ":") &&
            t[i + 2].kind == PGMIO_BSDL_TOKEN::IDENTIFIER && is_symbol(t, i + 3, ":=") &&
            t[i + 4].kind == PGMIO_BSDL_TOKEN::STRING)
            generics[t[i].text] = t[i + 4].text;
}

// The tokens between "is" and ';': strings joined by '&', or one number or name.
bool read_value(const TOKENS& t, size_t begin, size_t end, ATTRIBUTE_VALUE& value)
{
    value.line = begin < t.size() ? t[begin].line : 0;
    // A lone token that is not a string is taken as it is. If it is a name, neither flag is set,
    // and required() refuses it later should the attribute be needed.
    if (end == begin + 1 && t[begin].kind != PGMIO_BSDL_TOKEN::STRING)
    {
        value.is_number = t[begin].kind == PGMIO_BSDL_TOKEN::NUMBER;
        value.text = t[begin].text;
        return true;
    }
    value.is_string = true;
    // Strings stand at every second token with '&' between them: "01" & "10" is three tokens,
    // visited at offsets 0 and 2, and gives 0110.
    for (size_t i = begin; i < end; i += 2)
    {
        if (t[i].kind != PGMIO_BSDL_TOKEN::STRING || (i + 1 < end && !is_symbol(t, i + 1, "&")))
            return false;
        value.text += t[i].text;
    }
    // An empty value, where ';' follows "is" directly, is a fault.
    return end > begin;
}

// attribute NAME of TARGET : CLASS is VALUE;  Only the entity's own count.
bool read_attribute(const TOKENS& t, size_t i, size_t end, const std::string& entity, ATTRIBUTES& attributes,
                    std::string& error)
{
    // Counted from i, the name is at +1, the target at +3, the class at +5 and the value starts at
    // +7. The bound on i + 6 covers the fixed part.
    if (!(i + 6 < end && t[i + 1].kind == PGMIO_BSDL_TOKEN::IDENTIFIER && is_word(t, i + 2, "OF") &&
          is_symbol(t, i + 4, ":") && is_word(t, i + 5, "ENTITY") && is_word(t, i + 6, "IS")))
        return true;  // a declaration, or an attribute of a port or signal
    if (t[i + 3].text != entity)
        return true;
    ATTRIBUTE_VALUE value;
    if (!read_value(t, i + 7, end, value))
        return error = "line " + std::to_string(t[i].line) + ": the value of " + t[i + 1].text +
                       " is not a string, a number or strings joined by '&'",
               false;
    // A repeated attribute replaces the earlier value.
    attributes[t[i + 1].text] = value;
    return true;
}

bool read_entity(const TOKENS& t, PGMIO_BSDL_DEVICE& device, ATTRIBUTES& attributes, std::string& error)
{
    size_t i = 0;
    // Tokens before the entity heading are skipped without a check.
    while (i < t.size() && !(is_word(t, i, "ENTITY") && i + 2 < t.size() &&
                             t[i + 1].kind == PGMIO_BSDL_TOKEN::IDENTIFIER && is_word(t, i + 2, "IS")))
        ++i;
    if (i >= t.size())
        return error = "no \"entity NAME is\" found", false;
    device.name = t[i + 1].text;
    for (i += 3; i < t.size();)
    {
        // An END at the start of a statement closes the entity. The name after it is not compared,
        // and the tokens behind it are not looked at.
        if (is_word(t, i, "END"))
            return true;
        // Statements are stepped over whole, so ports, use clauses and others that are not read
        // here need no handling. Without a closing ';' the loop ends in the error below.
        const size_t end = statement_end(t, i);
        if (end >= t.size())
            break;
        if (is_word(t, i, "GENERIC"))
            read_generics(t, i + 1, end, device.generics);
        else if (is_word(t, i, "ATTRIBUTE") && !read_attribute(t, i, end, device.name, attributes, error))
            return false;
        i = end + 1;
    }
    return error = "the entity " + device.name + " is not closed by \"end " + device.name + ";\"", false;
}

// Finds an attribute that the description must have and checks its type: string selects a string,
// otherwise a number. Null means that error is set. The pointer refers into the map, so the map
// must outlive it.
const ATTRIBUTE_VALUE* required(const ATTRIBUTES& attributes, const char* name, bool string, std::string& error)
{
    auto hit = attributes.find(name);
    if (hit == attributes.end())
        return error = std::string("the entity has no ") + name + " attribute", nullptr;
    if (string ? !hit->second.is_string : !hit->second.is_number)
        return error = "line " + std::to_string(hit->second.line) + ": " + name + " is not " +
                       (string ? "a string" : "a number"),
               nullptr;
    return &hit->second;
}

std::string without_blanks(const std::string& text)
{
    std::string out;
    // Upper-casing here lets later checks compare with "BYPASS" or 'X' only, however the file
    // spells them.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits "A (x, y), B (z)" into its entries: the text before each '(' and
// the fields inside, split at the commas that are not nested deeper.
bool split_entries(const std::string& text, std::vector<std::pair<std::string, std::vector<std::string>>>& entries)
{
    const std::string s = without_blanks(text);
    size_t i = 0;
    while (i < s.size())
    {
        const size_t open = s.find('(', i);
        // Each entry needs a name before its '(', so "(x)" is refused like text without
        // parentheses.
        if (open == std::string::npos || open == i)
            return false;
        std::pair<std::string, std::vector<std::string>> entry{s.substr(i, open - i), {}};
        int depth = 0;
        std::string field;
        size_t k = open + 1;
        for (; k < s.size(); ++k)
        {
            const char c = s[k];
            if (c == '(')
                ++depth;
            // Depth counts only the parentheses inside the entry. In "0 (BC_1, A(1), input, X)"
            // the ')' after 1 takes depth from 1 to 0 and stays in the field; the last one finds 0
            // and ends the entry. The fields are BC_1, A(1), INPUT and X.
            if (c == ')' && depth-- == 0)
                break;
            if (c == ',' && depth == 0)
                entry.second.push_back(field), field.clear();
            else
                field += c;
        }
        // The text ran out before the entry was closed.
        if (k >= s.size())
            return false;
        // The last field has no comma behind it, so it is added here. Empty parentheses give one
        // empty field, which the callers' own checks then refuse.
        entry.second.push_back(field);
        entries.push_back(entry);
        i = k + 1;
        // Entries must be separated: "A (x) B (y)" is refused.
        if (i < s.size() && s[i] != ',')
            return false;
        if (i < s.size())
            ++i;
    }
    return !entries.empty();
}

bool read_opcodes(const ATTRIBUTE_VALUE& value, unsigned ir_length, PGM_BOUNDARY_SCAN_INFO& scan, std::string& error)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    const std::string where = "line " + std::to_string(value.line) + ": INSTRUCTION_OPCODE";
    if (!split_entries(value.text, entries))
        return error = where + " is not a list of NAME (opcode, ...)", false;
    bool bypass = false;
    for (const auto& [name, opcodes] : entries)
    {
        // An opcode has one character for each instruction-register bit, so ir_length must have
        // been read and checked before. With a length of 3, "1X0" passes and "10" does not.
        for (const std::string& opcode : opcodes)
            if (opcode.size() != ir_length || opcode.find_first_not_of("01X") != std::string::npos)
                return error = where + ": opcode " + opcode + " of " + name + " is not " +
                               std::to_string(ir_length) + " bits 0, 1 or X",
                       false;
        // IEEE 1149.1 makes BYPASS mandatory, so a list without it is refused after the loop.
        bypass = bypass || name == "BYPASS";
        scan.instructions.push_back({name, opcodes});
    }
    if (!bypass)
        return error = where + " has no BYPASS instruction", false;
    return true;
}

bool read_idcode(const ATTRIBUTE_VALUE& value, PGMIO_BSDL_DEVICE& device, std::string& error)
{
    const std::string bits = without_blanks(value.text);
    const std::string where = "line " + std::to_string(value.line) + ": IDCODE_REGISTER";
    if (bits.size() != 32 || bits.find_first_not_of("01X") != std::string::npos)
        return error = where + " is not 32 bits 0, 1 or X", false;
    // The string runs from bit 31 down to bit 0, so its last character is bit 0. An X there is
    // refused too.
    if (bits.back() != '1')
        return error = where + " does not end in the 1 that IEEE 1149.1 fixes", false;
    device.idcode = device.idcode_mask = 0;
    // Shifts in from the top bit. An X leaves 0 in both code and mask, so the bit is not compared.
    // Four bits "1X01" give code 1001 and mask 1011.
    for (char bit : bits)
    {
        device.idcode = (device.idcode << 1) | (bit == '1' ? 1u : 0u);
        device.idcode_mask = (device.idcode_mask << 1) | (bit == 'X' ? 0u : 1u);
    }
    return true;
}

// Accepts plain decimal digits below limit, without a sign. At most nine digits keep the value
// under 1,000,000,000, so stoul cannot throw and the cast loses nothing. On a value that is too
// large number is written all the same, so check the result before using it.
bool read_number(const std::string& text, unsigned limit, unsigned& number)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = static_cast<unsigned>(std::stoul(text));
    return number < limit;
}

bool one_of(const std::string& text, const char* allowed)
{
    return text.size() == 1 && std::string(allowed).find(text[0]) != std::string::npos;
}

// number (cell, port, function, safe [, control, disable value, disable result])
bool read_cell(const std::string& number, const std::vector<std::string>& f, unsigned length,
               PGM_BOUNDARY_SCAN_CELL& cell)
{
    // Checks the four common fields before storing any of them. The cell number must lie below
    // length, which read_boundary relies on when it uses the number as an index.
    if ((f.size() != 4 && f.size() != 7) || !read_number(number, length, cell.number) || f[0].empty() ||
        f[1].empty() || f[2].empty() || !one_of(f[3], "01X"))
        return false;
    cell.cell = f[0];
    cell.port = f[1];
    cell.function = f[2];
    cell.safe = f[3][0];
    if (f.size() == 4)
        return true;
    // The three further fields say how the output is switched off. For "5 (BC_1, D, OUTPUT3, X, 4,
    // 1, Z)" they give control cell 4, disable value 1 and result Z. The control cell must lie
    // inside the register as well.
    unsigned control = 0;
    if (!read_number(f[4], length, control) || !one_of(f[5], "01") || f[6].empty())
        return false;
    cell.control = static_cast<int>(control);
    cell.disable_value = f[5][0];
    cell.disable_result = f[6];
    return true;
}

bool read_boundary(const ATTRIBUTE_VALUE& length, const ATTRIBUTE_VALUE& value, PGM_BOUNDARY_SCAN_INFO& scan,
                   std::string& error)
{
    // The limit is exclusive, so the length is at most 16,777,215. It also bounds the table
    // allocated below, whose size comes straight from the file.
    if (!read_number(length.text, 1u << 24, scan.boundary_length) || scan.boundary_length == 0)
        return error = "line " + std::to_string(length.line) + ": BOUNDARY_LENGTH " + length.text +
                       " is not a length of 1 cell or more",
               false;
    const std::string where = "line " + std::to_string(value.line) + ": BOUNDARY_REGISTER";
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    if (!split_entries(value.text, entries))
        return error = where + " is not a list of number (cell, port, function, safe, ...)", false;
    std::vector<bool> described(scan.boundary_length, false);
    for (const auto& [number, fields] : entries)
    {
        PGM_BOUNDARY_SCAN_CELL cell;
        if (!read_cell(number, fields, scan.boundary_length, cell))
            return error = where + ": cell " + number + " is not a cell below " +
                           std::to_string(scan.boundary_length) + " with 4 or 7 valid fields",
                   false;
        // A flag and not a count: two entries may share a cell number, and both are kept in
        // scan.cells.
        described[cell.number] = true;
        scan.cells.push_back(cell);
    }
    // Entries may come in any order, so gaps show only now. A length of 3 with cells 0 and 2 fails
    // on cell 1.
    for (unsigned n = 0; n < scan.boundary_length; ++n)
        if (!described[n])
            return error = where + ": cell " + std::to_string(n) + " of the " +
                           std::to_string(scan.boundary_length) + " is not described",
                   false;
    return true;
}

// The most instruction-register bits a user-defined device takes.
constexpr unsigned max_ir_length = 255;

// ir_refused: the file was refused for its IR length alone.
bool read_device(const std::string& text, PGMIO_BSDL_DEVICE& device, std::string& error, bool& ir_refused)
{
    // Reads the instruction length first because the opcodes are checked against it. On a fault
    // device may be left partly filled.
    TOKENS tokens;
    ATTRIBUTES attributes;
    if (!PGMIO_BSDL_LEXER::split(text, tokens, error) || !read_entity(tokens, device, attributes, error))
        return false;
    const ATTRIBUTE_VALUE* ir = required(attributes, "INSTRUCTION_LENGTH", false, error);
    if (ir == nullptr)
        return false;
    // One is added because read_number excludes its limit: 255 passes and 256 does not.
    if (!read_number(ir->text, max_ir_length + 1, device.ir_length) || device.ir_length < 2)
    {
        // Lets parsing_bsdl report a bad length with a result code of its own. A missing or
        // non-numeric length returned earlier and leaves the flag alone.
        ir_refused = ir->is_number;
        return error = "line " + std::to_string(ir->line) + ": INSTRUCTION_LENGTH " + ir->text +
                       " is not 2 to " + std::to_string(max_ir_length) + " bits",
               false;
    }
    // Each lookup runs only if the one before it succeeded, so error keeps naming the first
    // attribute that is missing or has the wrong type.
    const ATTRIBUTE_VALUE* opcodes = required(attributes, "INSTRUCTION_OPCODE", true, error);
    const ATTRIBUTE_VALUE* idcode = opcodes ? required(attributes, "IDCODE_REGISTER", true, error) : nullptr;
    const ATTRIBUTE_VALUE* length = idcode ? required(attributes, "BOUNDARY_LENGTH", false, error) : nullptr;
    const ATTRIBUTE_VALUE* cells = length ? required(attributes, "BOUNDARY_REGISTER", true, error) : nullptr;
    if (cells == nullptr || !read_opcodes(*opcodes, device.ir_length, device.scan_info, error) ||
        !read_idcode(*idcode, device, error) || !read_boundary(*length, *cells, device.scan_info, error))
        return false;
    // Optional: if it is absent or not a string, instruction_capture keeps its initial value and
    // the file is still accepted.
    auto capture = attributes.find("INSTRUCTION_CAPTURE");
    if (capture != attributes.end() && capture->second.is_string)
        device.instruction_capture = without_blanks(capture->second.text);
    return true;
}

// Only chooses the wording when a name is in use already; define_device refuses the file either
// way. Boundary cells and opcodes are not compared.
bool same_device(const PGM_DEVICE& known, const PGMIO_BSDL_DEVICE& device)
{
    const PGM_JTAG_INFO* jtag = known.get_jtag_info();
    return known.is_user_device() && jtag != nullptr && jtag->get_ir_length() == device.ir_length &&
           jtag->get_n_idcodes() == 1 && jtag->idcode(0) == device.idcode &&
           jtag->idcode_mask(0) == device.idcode_mask;
}

}  // namespace

bool PGMIO_BSDL::read(const std::string& path, std::string& error_text)
{
    // Starts afresh, so that a reader used for a second file keeps nothing of the first, such as
    // instructions already appended to the list.
    m_device = PGMIO_BSDL_DEVICE();
    m_ir_length_refused = false;
    // The file-path layer's reader takes a regular file of a description's
    // size only: a device or a pipe would never end.
    constexpr uint64_t MOST_BYTES = 16u << 20;
    std::string text;
    FIO_READ_ERROR refused;
    // Only a file over 16,777,216 bytes gets its own text; other faults are reported as a file
    // that can't be opened.
    if (!fio_read_file(path, MOST_BYTES, text, refused))
        return error_text = refused.fault == FIO_READ_FAULT::SIZE
                                ? "BSDL file " + path + " is larger than " + std::to_string(MOST_BYTES) + " bytes"
                                : "Can't open BSDL file " + path,
               false;
    std::string error;
    if (!read_device(text, m_device, error, m_ir_length_refused))
        return error_text = "BSDL file " + path + ": " + error, false;
    return true;
}

// Adds the device in m_device to the index, then asks the client. The path serves the messages
// only. If the client refuses, the addition is undone, so a failed call leaves no new device
// behind.
PGMIO_BSDL_RESULT PGMIO_BSDL::define_device(const std::string& path, std::string& error_text)
{
    const std::string where = "BSDL file " + path + ": ";
    if (const PGM_DEVICE* known = PGM_DEVICE_INDEX::lookup_device(m_device.name))
        return error_text = where + "device name " + m_device.name +
                            (same_device(*known, m_device) ? " is defined already" : " is taken by another device"),
               PGMIO_BSDL_NAME_TAKEN;
    const PGM_DEVICE* same_id = PGM_DEVICE_INDEX::lookup_device(m_device.idcode);
    // Sharing an IDCODE with another user-defined device is allowed; only a match with a database
    // device is refused.
    if (same_id != nullptr && !same_id->is_user_device())
        return error_text = where + "the IDCODE of " + m_device.name + " is that of device " + same_id->get_name() +
                            " of the device database",
               PGMIO_BSDL_NOT_READ;
    PGM_JTAG_INFO jtag(m_device.ir_length, m_device.idcode, m_device.idcode_mask, 0, 0, 0);
    if (!PGM_DEVICE_INDEX::add_user_device(m_device.name, jtag, m_device.scan_info))
        return error_text = where + "device " + m_device.name + " cannot be added", PGMIO_BSDL_NOT_READ;
    // No client counts as consent, with code 0. The device is in the index by now, so a client can
    // look it up by name.
    m_client_error = m_client ? m_client(m_device.name, jtag) : 0;
    if (m_client_error == 0)
        return PGMIO_BSDL_DEFINED;
    // Frees the name again, so the same file can be tried later without a "defined already" fault.
    PGM_DEVICE_INDEX::remove_user_device(PGM_DEVICE_INDEX::lookup_device(m_device.name));
    return error_text = where + "the JTAG client refused device " + m_device.name + " with code " +
                        std::to_string(m_client_error),
           PGMIO_BSDL_CLIENT_REFUSED;
}

PGMIO_BSDL_RESULT PGMIO_BSDL::parsing_bsdl(std::string path)
{
    // Cleared here because define_device, which sets it, is not reached when the read fails.
    m_client_error = 0;
    std::string error;
    PGMIO_BSDL_RESULT result = PGMIO_BSDL_DEFINED;
    if (!read(path, error))
        result = m_ir_length_refused ? PGMIO_BSDL_BAD_IR_LENGTH : PGMIO_BSDL_NOT_READ;
    else
        result = define_device(path, error);
    if (result != PGMIO_BSDL_DEFINED)
    {
        // Faults from both stages are posted here once, as one message; read and define_device
        // only return their text.
        PROGDATA_STATUS(nullptr, false).fail(PROGDATA_MSG_BSDL_ERROR, error);
        return result;
    }
    char idcode[16];
    // Eight hex digits with the prefix and the closing zero take 11 of the 16 characters.
    std::snprintf(idcode, sizeof idcode, "0x%08X", m_device.idcode);
    const std::string text = "BSDL file " + path + ": user-defined device " + m_device.name + ", JTAG ID code " +
                             idcode + ", instruction length " + std::to_string(m_device.ir_length) +
                             ", boundary length " + std::to_string(m_device.scan_info.boundary_length);
    MSG_I message;
    message.set_id(PROGDATA_MSG_BSDL_DEVICE_DEFINED);
    message.set_text(text);
    message.post();
    return PGMIO_BSDL_DEFINED;
}
