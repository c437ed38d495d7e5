/*
 * Reads and writes text descriptions of a programming chain and of user-defined devices. On
 * reading, a line is cut into tokens, the tokens into statements, and a parser that remembers
 * which block is open collects them into plain records; objects are built from the records after
 * the whole text has been accepted. User devices are entered in PGM_DEVICE_INDEX before chain
 * elements are built, because an element finds its device there by name. Writing goes the other
 * way and must produce the statements the parser takes, so a change to one side needs its match on
 * the other. Errors are reported with path and, when reading, the line they belong to.
 */
#include "pgmio_cdf.h"

#include "progdata_msgs.h"
#include "progdata_util.h"
#include "filepaths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// ---------------------------------------------------------------- tokens

enum TOKEN_KIND
{
    // A run of characters without quotes that does not read as a number; a pair such as 0x1/0xF is
    // one word too.
    TOKEN_WORD,
    // The content between quotes with escapes resolved. It may be empty, and quoted digits stay
    // text, so "10" in quotes is not a number.
    TOKEN_TEXT,
    TOKEN_NUMBER,
    TOKEN_OPEN,
    TOKEN_CLOSE,
    TOKEN_END,  // ';'
};

struct TOKEN
{
    TOKEN_KIND kind;
    std::string text;
    // Holds a meaningful value for TOKEN_NUMBER alone: for a word like 12ab, read_number has
    // already stored 12 here when it meets the letter and gives up.
    uint64_t number = 0;
};

// Takes decimal digits or 0x with hex digits, and the whole word must fit. There is no sign and no
// octal, so 010 is ten. On false, value may hold a part of the number and must not be used.
bool read_number(const std::string& word, uint64_t& value)
{
    if (word.empty())
        return false;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    size_t start = hex ? 2 : 0;
    if (start == word.size())
        return false;
    value = 0;
    for (size_t i = start; i < word.size(); ++i)
    {
        const char c = word[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        // Dividing back detects a wrap of the 64-bit value. With value 1844674407370955161 and
        // digit 6 the sum wraps to 0, and 0 / 10 is not the old value, so the word is refused;
        // with digit 5 it is the largest number accepted.
        const uint64_t next = value * (hex ? 16 : 10) + digit;
        if (next / (hex ? 16 : 10) != value)
            return false;
        value = next;
    }
    return true;
}

// Appends the tokens of a single line. A quoted text must end on the line it starts on, and
// nothing carries over to the next call.
bool tokenize(const std::string& line, std::vector<TOKEN>& tokens, std::string& error)
{
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        // Reached outside quotes only, since the text branch consumes a whole quoted text; a '#'
        // in a file name therefore does not start a comment.
        if (c == '#')
            break;
        if (c == ' ' || c == '\t' || c == '\r')
            ++i;
        else if (c == '{' || c == '}' || c == ';')
        {
            tokens.push_back({c == '{' ? TOKEN_OPEN : c == '}' ? TOKEN_CLOSE : TOKEN_END, std::string(1, c)});
            ++i;
        }
        else if (c == '"')
        {
            std::string text;
            ++i;
            while (i < line.size() && line[i] != '"')
            {
                // A backslash makes the next character literal, so a path with backslashes has to
                // double them: C:\\a gives C:\a. A backslash as the last character of the line has
                // nothing to escape, is kept, and the text then fails as not closed.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                text += line[i++];
            }
            if (i >= line.size())
                return error = "a text is not closed by '\"'", false;
            ++i;
            tokens.push_back({TOKEN_TEXT, text});
        }
        else
        {
            size_t end = i;
            // Goes on until a separator stands exactly at end. The first character can't be one,
            // since the branches above took all of them, so the word has at least one character
            // and the outer loop moves forward.
            while (end < line.size() && line.find_first_of(" \t\r{};\"#", end) != end)
                ++end;
            TOKEN token{TOKEN_WORD, line.substr(i, end - i)};
            if (read_number(token.text, token.number))
                token.kind = TOKEN_NUMBER;
            tokens.push_back(token);
            i = end;
        }
    }
    return true;
}

// The counterpart of the escape handling in tokenize: a quote or backslash gets a backslash before
// it, so a"b is written as "a\"b" and read back as a"b.
std::string quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Pads to eight digits, so 0x1F becomes 0x0000001F, a form read_number accepts again.
std::string hex32(uint64_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

// ---------------------------------------------------------------- parse

const char* const MODE_WORDS[] = {"PS", "SD", "JTAG", "AS", "NONE"};

struct CDF_CHILD
{
    // Kept in the record because devices are looked up after the whole file is parsed, when the
    // parser's own line number is that of the end.
    int line = 0;
    std::string device;
    std::string file;
    uint32_t mask = 0;
    std::string display;
    // Tells an empty DisplayName from none at all; build_element leaves the child's name alone
    // when no statement was given.
    bool has_display = false;
};

// The initial values are what an element gets when a statement is absent, since build_element
// passes most of these fields on without asking whether they were given. Changing a default
// changes the meaning of existing files.
struct CDF_ELEMENT
{
    int line = 0;
    std::string device;
    std::string file;
    uint32_t mask = 0;
    std::string display;
    std::string key_file;
    uint32_t key_mask = 0;
    // The KeyFile and IpsFile statements keep their own lines, so a fault in such a file points at
    // its statement and not at the start of the Device block.
    int key_line = 0;
    std::string pr_file;
    uint32_t pr_mask = 0;
    std::string ips_file;
    int ips_line = 0;
    std::string ekp_file;
    bool halt = false, background = false, volatile_key = false, second_key = false, init_config = false;
    bool soft_cpu = false;
    int instance = -1;
    uint32_t flash_base = 0xFFFFFFFF, csr_base = 0xFFFFFFFF;
    std::vector<CDF_CHILD> children;
};

// One UserDevice record. The ids are pairs of value and mask in file order, and that order counts
// when records are compared.
struct CDF_USER_DEVICE
{
    int line = 0;
    std::string name;
    unsigned ir_length = 0;
    bool allow_none = false;
    std::vector<std::pair<uint32_t, uint32_t>> ids;
    // Set when the statement ended in '{'. It decides whether the device is registered with
    // scan_info, even if the block turned out empty.
    bool has_scan_info = false;
    PGM_BOUNDARY_SCAN_INFO scan_info;
};

struct CDF_CONTENT
{
    bool have_version = false;
    bool have_mode = false;
    // Stays PGM_MODE_NOT_GIVEN when the file has no Mode statement, and read hands that value to
    // the caller.
    PGM_PROGRAMMING_MODE mode = PGM_MODE_NOT_GIVEN;
    std::vector<CDF_USER_DEVICE> users;
    std::vector<CDF_ELEMENT> elements;
};

// Parses one statement, given as its tokens; depth tells where it stands.
class CDF_PARSER
{
public:
    // The header pointer is kept, not copied, so it must outlive the parser; the callers in this
    // code pass literals.
    CDF_PARSER(const char* header, bool allow_chain) : m_header(header), m_allow_chain(allow_chain) {}

    // Routes a statement by the innermost open block. The line is stored even when there are no
    // tokens, and an empty statement is accepted in each state, so blank and comment lines may
    // stand before the version line.
    bool statement(const std::vector<TOKEN>& t, int line, std::string& error)
    {
        m_line = line;
        if (t.empty())
            return true;
        if (!m_content.have_version)
            return version(t, error);
        if (m_user != nullptr)
            return user_device_statement(t, error);
        // Must be asked before m_element, which stays set while a child is open. The other way
        // round, the '}' of a Child would close the Device.
        if (m_child != nullptr)
            return child_statement(t, error);
        if (m_element != nullptr)
            return element_statement(t, error);
        return top_statement(t, error);
    }

    bool finish(std::string& error)
    {
        if (!m_content.have_version)
            return error = std::string("the file does not begin with \"") + m_header + " 1;\"", false;
        // Covers an unclosed Child as well: its Device is then still open, and it is the Device's
        // line that is reported.
        if (m_element != nullptr)
            return error = "the Device statement of line " + std::to_string(m_element->line) + " is not closed by '}'",
                   false;
        if (m_user != nullptr)
            return error = "the UserDevice statement of line " + std::to_string(m_user->line) +
                           " is not closed by '}'",
                   false;
        return true;
    }

    const CDF_CONTENT& content() const { return m_content; }
    int line() const { return m_line; }

private:
    // Compares count and kinds exactly. Callers rely on it before indexing: after a match with
    // three kinds, t[0] to t[2] exist.
    static bool is(const std::vector<TOKEN>& t, std::initializer_list<TOKEN_KIND> kinds)
    {
        if (t.size() != kinds.size())
            return false;
        size_t i = 0;
        for (TOKEN_KIND kind : kinds)
            if (t[i++].kind != kind)
                return false;
        return true;
    }

    static bool fail(std::string& error, const std::string& text)
    {
        error = text;
        return false;
    }

    bool version(const std::vector<TOKEN>& t, std::string& error)
    {
        if (!is(t, {TOKEN_WORD, TOKEN_NUMBER, TOKEN_END}) || t[0].text != m_header)
            return fail(error, std::string("expected \"") + m_header + " 1;\"");
        // The number is compared, not its spelling, so 0x1 passes for 1 as well; the message
        // quotes the spelling found.
        if (t[1].number != 1)
            return fail(error, "format version " + t[1].text + " is not 1");
        m_content.have_version = true;
        return true;
    }

    bool user_device(const std::vector<TOKEN>& t, std::string& error)
    {
        // UserDevice "NAME" IR n [AllowNone] ID value/mask ... ; or, with a
        // boundary-scan description, the same ending in '{'.
        CDF_USER_DEVICE user;
        user.line = m_line;
        // At least five tokens are required, so t[4] below exists. The last one decides between a
        // plain record (';') and one with a block ('{').
        if (t.size() < 5 || t[1].kind != TOKEN_TEXT || t[2].text != "IR" || t[3].kind != TOKEN_NUMBER ||
            (t.back().kind != TOKEN_END && t.back().kind != TOKEN_OPEN))
            return fail(error, "expected UserDevice \"name\" IR length ID value/mask ...;");
        user.name = t[1].text;
        user.ir_length = static_cast<unsigned>(t[3].number);
        // Tests the 64-bit number besides the narrowed length: 4294967304 would be cut to 8 by the
        // cast and look valid.
        if (user.name.empty() || user.ir_length == 0 || t[3].number > 255)
            return fail(error, "a user device needs a name and an IR length of 1 to 255 bits");
        size_t first_id = 4;
        if (t[first_id].text == "AllowNone")
        {
            user.allow_none = true;
            ++first_id;
        }
        // What is left must be ID and pair, repeated, plus the ending, so the count is odd: two
        // IDs leave 5 tokens. With AllowNone the list may be empty, leaving 1; without it at least
        // one ID is needed.
        if ((t.size() - first_id) % 2 != 1 || (!user.allow_none && t.size() - first_id < 3))
            return fail(error, "expected ID value/mask, as in ID 0x00001234/0x0000FFFF");
        for (size_t i = first_id; i + 1 < t.size(); i += 2)
        {
            uint64_t value = 0, mask = 0;
            const std::string& pair = t[i + 1].text;
            // The tokenizer does not split at '/', so value and mask arrive as one word and are
            // separated here. Both halves must be numbers of at most 32 bits.
            const size_t slash = pair.find('/');
            if (t[i].text != "ID" || slash == std::string::npos || !read_number(pair.substr(0, slash), value) ||
                !read_number(pair.substr(slash + 1), mask) || value > 0xFFFFFFFF || mask > 0xFFFFFFFF)
                return fail(error, "expected ID value/mask, as in ID 0x00001234/0x0000FFFF");
            user.ids.emplace_back(static_cast<uint32_t>(value), static_cast<uint32_t>(mask));
        }
        user.has_scan_info = t.back().kind == TOKEN_OPEN;
        m_content.users.push_back(user);
        if (user.has_scan_info)
            m_user = &m_content.users.back();
        return true;
    }

    // Inside a UserDevice block: Instruction, Boundary and Cell statements.
    bool user_device_statement(const std::vector<TOKEN>& t, std::string& error)
    {
        PGM_BOUNDARY_SCAN_INFO& scan = m_user->scan_info;
        if (is(t, {TOKEN_CLOSE}))
        {
            m_user = nullptr;
            return true;
        }
        const std::string& word = t[0].text;
        if (word == "Instruction" && t.size() >= 4 && t[1].kind == TOKEN_TEXT && t.back().kind == TOKEN_END)
        {
            PGM_BOUNDARY_SCAN_INSTRUCTION instruction{t[1].text, {}};
            for (size_t i = 2; i + 1 < t.size(); ++i)
            {
                // An opcode has one character per instruction register bit: with IR 4, "01X0" fits
                // and "010" is refused. It must be quoted, since bare digits would be read as a
                // number.
                if (t[i].kind != TOKEN_TEXT || t[i].text.size() != m_user->ir_length ||
                    t[i].text.find_first_not_of("01X") != std::string::npos)
                    return fail(error, "an opcode of " + t[1].text + " is not " + std::to_string(m_user->ir_length) +
                                           " characters 0, 1 or X");
                instruction.opcodes.push_back(t[i].text);
            }
            scan.instructions.push_back(instruction);
            return true;
        }
        // A length up to 16777215 is accepted. Cells are checked against the length held when they
        // are read, so Boundary has to stand before them, as user_device_line writes it.
        if (word == "Boundary" && is(t, {TOKEN_WORD, TOKEN_NUMBER, TOKEN_END}) && t[1].number <= 0xFFFFFF)
        {
            scan.boundary_length = static_cast<unsigned>(t[1].number);
            return true;
        }
        if (word == "Cell")
            return boundary_cell(t, error);
        return fail(error, "expected Instruction, Boundary, Cell or '}' in a UserDevice statement");
    }

    // Cell number "type" "port" "function" "safe" control|none "disable value" "disable result";
    bool boundary_cell(const std::vector<TOKEN>& t, std::string& error)
    {
        // The size is tested first because t[6] is read while the kinds are listed. Listing its
        // own kind lets that place match whatever it is; the next condition then narrows it to a
        // number or none.
        if (t.size() != 10 ||
            !is(t, {TOKEN_WORD, TOKEN_NUMBER, TOKEN_TEXT, TOKEN_TEXT, TOKEN_TEXT, TOKEN_TEXT, t[6].kind, TOKEN_TEXT,
                    TOKEN_TEXT, TOKEN_END}) ||
            (t[6].kind != TOKEN_NUMBER && t[6].text != "none") || t[1].number >= m_user->scan_info.boundary_length ||
            t[5].text.size() != 1 || t[7].text.size() != 1 || t[8].text.empty())
            return fail(error, "expected Cell number \"type\" \"port\" \"function\" \"safe\" control|none "
                               "\"value\" \"result\"; with a number below the Boundary length");
        PGM_BOUNDARY_SCAN_CELL cell;
        cell.number = static_cast<unsigned>(t[1].number);
        cell.cell = t[2].text;
        cell.port = t[3].text;
        cell.function = t[4].text;
        // Taking the first character is valid here because the check above demands exactly one for
        // this text and for the disable value.
        cell.safe = t[5].text[0];
        cell.control = t[6].kind == TOKEN_NUMBER ? static_cast<int>(t[6].number) : PGM_BOUNDARY_SCAN_CELL::NO_CONTROL;
        cell.disable_value = t[7].text[0];
        cell.disable_result = t[8].text;
        m_user->scan_info.cells.push_back(cell);
        return true;
    }

    // Statements outside a block. UserDevice is allowed in both kinds of file; Mode and Device
    // need m_allow_chain, which is off for a file of user devices.
    bool top_statement(const std::vector<TOKEN>& t, std::string& error)
    {
        const std::string& word = t[0].text;
        if (t[0].kind == TOKEN_WORD && word == "UserDevice")
            return user_device(t, error);
        if (!m_allow_chain)
            return fail(error, "unexpected statement " + word + " in a user-defined device file");
        if (word == "Mode" && is(t, {TOKEN_WORD, TOKEN_WORD, TOKEN_END}))
        {
            if (m_content.have_mode)
                return fail(error, "the mode is given twice");
            // The position in MODE_WORDS is the value of the mode, so the words must keep the
            // enum's order; write uses the same table in the other direction.
            for (uint32_t m = 0; m < 5; ++m)
                if (t[1].text == MODE_WORDS[m])
                {
                    m_content.mode = PGM_PROGRAMMING_MODE(m);
                    m_content.have_mode = true;
                    return true;
                }
            return fail(error, "unknown mode " + t[1].text + " (PS, SD, JTAG, AS or NONE)");
        }
        if (word == "Device" && is(t, {TOKEN_WORD, TOKEN_TEXT, TOKEN_OPEN}))
        {
            // The pointer is taken after the vector has grown, and no other Device can be opened
            // until this one is closed, so it stays valid for the whole block.
            m_content.elements.emplace_back();
            m_element = &m_content.elements.back();
            m_element->line = m_line;
            m_element->device = t[1].text;
            return true;
        }
        return fail(error, "unexpected statement " + word);
    }

    // Checks the 64-bit number before narrowing, so 0x100000000 is refused instead of becoming 0.
    // The value is left alone on failure.
    bool number_of(const std::vector<TOKEN>& t, uint32_t& value, std::string& error)
    {
        if (!is(t, {TOKEN_WORD, TOKEN_NUMBER, TOKEN_END}) || t[1].number > 0xFFFFFFFF)
            return fail(error, "expected " + t[0].text + " and a 32-bit number");
        value = static_cast<uint32_t>(t[1].number);
        return true;
    }

    bool text_of(const std::vector<TOKEN>& t, std::string& value, std::string& error)
    {
        if (!is(t, {TOKEN_WORD, TOKEN_TEXT, TOKEN_END}))
            return fail(error, "expected " + t[0].text + " and a quoted text");
        value = t[1].text;
        return true;
    }

    // Used for KeyFile and PrFile, where name and mask are one statement. The mask can't be left
    // out, but the name may be an empty text.
    bool file_and_mask(const std::vector<TOKEN>& t, std::string& file, uint32_t& mask, std::string& error)
    {
        if (!is(t, {TOKEN_WORD, TOKEN_TEXT, TOKEN_NUMBER, TOKEN_END}) || t[2].number > 0xFFFFFFFF)
            return fail(error, "expected " + t[0].text + " \"file\" and its operation mask");
        file = t[1].text;
        mask = static_cast<uint32_t>(t[2].number);
        return true;
    }

    // Flags are switched on and not off here, so repeating one or spreading them over several
    // statements adds up. A Flags statement with none in it is accepted.
    bool flags(const std::vector<TOKEN>& t, std::string& error)
    {
        if (t.back().kind != TOKEN_END)
            return fail(error, "expected ';' after the flags");
        for (size_t i = 1; i + 1 < t.size(); ++i)
        {
            const std::string& f = t[i].text;
            bool* flag = f == "halt"                 ? &m_element->halt
                         : f == "background"         ? &m_element->background
                         : f == "volatile_key"       ? &m_element->volatile_key
                         : f == "second_key"         ? &m_element->second_key
                         : f == "init_configuration" ? &m_element->init_config
                                                     : nullptr;
            if (t[i].kind != TOKEN_WORD || flag == nullptr)
                return fail(error, "unknown flag " + f);
            *flag = true;
        }
        return true;
    }

    bool element_statement(const std::vector<TOKEN>& t, std::string& error)
    {
        const std::string& word = t[0].text;
        CDF_ELEMENT& e = *m_element;
        // The comma ends the block and yields true in one return; the statements below use the
        // same form to store a line or a flag first.
        if (is(t, {TOKEN_CLOSE}))
            return m_element = nullptr, true;
        if (word == "File")
            return text_of(t, e.file, error);
        if (word == "Operation")
            return number_of(t, e.mask, error);
        if (word == "DisplayName")
            return text_of(t, e.display, error);
        // The line is noted before the statement is checked, for the later message of
        // key_file_fault. If KeyFile stands twice, the last one replaces name, mask and line.
        if (word == "KeyFile")
            return e.key_line = m_line, file_and_mask(t, e.key_file, e.key_mask, error);
        if (word == "PrFile")
            return file_and_mask(t, e.pr_file, e.pr_mask, error);
        if (word == "IpsFile")
            return e.ips_line = m_line, text_of(t, e.ips_file, error);
        if (word == "EkpFile")
            return text_of(t, e.ekp_file, error);
        if (word == "Flags")
            return flags(t, error);
        if (word == "SoftCpu")
        {
            // The instance goes into an int, hence its limit of 0x7FFFFFFF, while the two bases
            // may use all 32 bits.
            if (!is(t, {TOKEN_WORD, TOKEN_NUMBER, TOKEN_NUMBER, TOKEN_NUMBER, TOKEN_END}) ||
                t[1].number > 0x7FFFFFFF || t[2].number > 0xFFFFFFFF || t[3].number > 0xFFFFFFFF)
                return fail(error, "expected SoftCpu instance flash-base csr-base;");
            e.soft_cpu = true;
            e.instance = static_cast<int>(t[1].number);
            e.flash_base = static_cast<uint32_t>(t[2].number);
            e.csr_base = static_cast<uint32_t>(t[3].number);
            return true;
        }
        if (word == "Child" && is(t, {TOKEN_WORD, TOKEN_TEXT, TOKEN_OPEN}))
        {
            e.children.emplace_back();
            // Points into the children of the open element. Child blocks do not nest, so the
            // vector can't grow while this pointer is in use.
            m_child = &e.children.back();
            m_child->line = m_line;
            m_child->device = t[1].text;
            return true;
        }
        return fail(error, "unexpected statement " + word + " in a Device statement");
    }

    bool child_statement(const std::vector<TOKEN>& t, std::string& error)
    {
        const std::string& word = t[0].text;
        if (is(t, {TOKEN_CLOSE}))
            return m_child = nullptr, true;
        if (word == "File")
            return text_of(t, m_child->file, error);
        if (word == "Operation")
            return number_of(t, m_child->mask, error);
        // The flag is set even for an empty text, which makes DisplayName ""; an explicit wish for
        // an empty name.
        if (word == "DisplayName")
            return m_child->has_display = true, text_of(t, m_child->display, error);
        return fail(error, "unexpected statement " + word + " in a Child statement");
    }

    const char* m_header;
    bool m_allow_chain;
    CDF_CONTENT m_content;
    // The three pointers are the parser's state: null means no such block is open. m_child is set
    // only inside an open m_element, and m_user never together with them.
    CDF_ELEMENT* m_element = nullptr;
    CDF_CHILD* m_child = nullptr;
    CDF_USER_DEVICE* m_user = nullptr;
    int m_line = 0;
};

// A line may hold several statements, a whole block among them
// (Device "ZC2B" { Operation 0; }): each ends after its ';' or '{', and a
// '}' stands alone. A statement without its ending stays as written and is
// refused by the parser as before.
bool line_statements(CDF_PARSER& parser, const std::vector<TOKEN>& tokens, int line, std::string& error)
{
    // Starts empty for each line, so a statement can't run on to the next one, though a block can
    // span lines because the parser keeps it open.
    std::vector<TOKEN> statement;
    for (const TOKEN& token : tokens)
    {
        // Hands over what stands before a '}' first, so Operation 0 } fails as an Operation
        // without ';' and not as a strange closing. After Operation 0; nothing is pending and the
        // '}' goes alone.
        if (token.kind == TOKEN_CLOSE && !statement.empty())
        {
            if (!parser.statement(statement, line, error))
                return false;
            statement.clear();
        }
        statement.push_back(token);
        if (token.kind == TOKEN_END || token.kind == TOKEN_OPEN || token.kind == TOKEN_CLOSE)
        {
            if (!parser.statement(statement, line, error))
                return false;
            statement.clear();
        }
    }
    // Whatever is left has no ending and is refused; on most lines nothing is left, and the parser
    // accepts the empty statement.
    return parser.statement(statement, line, error);
}

// Far above any chain's description, and any line of one (paths included).
constexpr uint64_t CDF_MAX_FILE_BYTES = uint64_t(16) << 20;
constexpr size_t CDF_MAX_LINE = 65536;

bool parse_file(const std::string& path, const char* header, bool allow_chain, CDF_CONTENT& content,
                PROGDATA_MSG_ID syntax_id, const char* what, const PROGDATA_STATUS& status)
{
    // The parser collects into its own content, and the caller's is assigned at the very end, so a
    // refused file leaves it untouched.
    CDF_PARSER parser(header, allow_chain);
    std::string error;
    unsigned number = 0;
    const auto take = [&](const std::string& line, unsigned) {
        std::vector<TOKEN> tokens;
        ++number;
        // The report is made only when tokenizing or parsing failed; its result then goes to the
        // reader as the answer for this line.
        return (tokenize(line, tokens, error) && line_statements(parser, tokens, int(number), error)) ||
               status.fail(syntax_id, std::string(what) + " " + path + ", line " + std::to_string(number) + ": " + error);
    };
    FIO_READ_ERROR refused;
    if (!fio_read_lines(path, {.max_bytes = CDF_MAX_FILE_BYTES, .max_line = CDF_MAX_LINE}, take, refused))
    {
        // STOPPED means that take refused a line and has already reported it, so a second message
        // is avoided here.
        if (refused.fault == FIO_READ_FAULT::STOPPED)
            return false;
        if (refused.fault == FIO_READ_FAULT::OPEN || refused.fault == FIO_READ_FAULT::READ)
            return status.fail(PROGDATA_MSG_CDF_OPEN_ERROR, std::string("Can't open ") + what + " " + path);
        // "<what> <path> is a folder, not a regular file", "..., line 3: the line is longer ..."
        return status.fail(refused.fault == FIO_READ_FAULT::LINE ? syntax_id : PROGDATA_MSG_CDF_OPEN_ERROR,
                           std::string(what) + " " + refused.message);
    }
    // Reached when each line was accepted by itself; what can still be missing is the version line
    // or a closing '}'. The number is then that of the last line read.
    if (!parser.finish(error))
        return status.fail(syntax_id, std::string(what) + " " + path + ", line " + std::to_string(number) + ": " +
                                          error);
    content = parser.content();
    return true;
}

// Compares IR length, AllowNone and the list of IDs. The IDs are compared by position, so the same
// IDs in another order make a different device.
bool same_jtag(const PGM_DEVICE& device, const CDF_USER_DEVICE& user)
{
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    if (jtag == nullptr || jtag->get_ir_length() != user.ir_length || jtag->get_n_idcodes() != user.ids.size() ||
        jtag->get_allow_none() != user.allow_none)
        return false;
    for (unsigned i = 0; i < user.ids.size(); ++i)
        if (jtag->idcode(i) != user.ids[i].first || jtag->idcode_mask(i) != user.ids[i].second)
            return false;
    return true;
}

bool same_user_jtag(const CDF_USER_DEVICE& a, const CDF_USER_DEVICE& b)
{
    return a.ir_length == b.ir_length && a.allow_none == b.allow_none && a.ids == b.ids;
}

// Adds the user devices that are new; refuses names taken by another record.
bool add_user_devices(const std::vector<CDF_USER_DEVICE>& users, const std::string& path, const char* what,
                      const PROGDATA_STATUS& status)
{
    // A first pass checks all names before the second adds anything, so a clash at the last record
    // does not leave the earlier ones registered.
    for (size_t i = 0; i < users.size(); ++i)
    {
        const CDF_USER_DEVICE& user = users[i];
        const PGM_DEVICE* known = PGM_DEVICE_INDEX::lookup_device(user.name);
        // A name the file gives twice over different records would keep
        // only the first and drop the second unsaid.
        const bool repeated = std::any_of(users.begin(), users.begin() + long(i), [&](const CDF_USER_DEVICE& earlier) {
            return earlier.name == user.name && !same_user_jtag(earlier, user);
        });
        if (repeated || (known != nullptr && !same_jtag(*known, user)))
            return status.fail(PROGDATA_MSG_ZUD_SYNTAX_ERROR,
                               std::string(what) + " " + path + ", line " + std::to_string(user.line) +
                                   ": device name " + user.name + " is taken by another device");
    }
    for (const CDF_USER_DEVICE& user : users)
    {
        // Passes over devices known before and also identical repeats within the file, whose first
        // record was added a moment ago by this loop.
        if (PGM_DEVICE_INDEX::lookup_device(user.name) != nullptr)
            continue;
        PGM_JTAG_INFO info(user.ir_length, user.allow_none, 0, 0, 0);
        for (const auto& [value, mask] : user.ids)
            info.add_idcode(value, mask);
        if (user.has_scan_info)
            PGM_DEVICE_INDEX::add_user_device(user.name, info, user.scan_info);
        else
            PGM_DEVICE_INDEX::add_user_device(user.name, info);
    }
    return true;
}

// Needs a device with JTAG info, which is used without a test; both writers filter for that. A
// plain device gives a line such as UserDevice "A" IR 8 ID 0x00001234/0x0000FFFF;
std::string user_device_line(const PGM_DEVICE& device)
{
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    std::string line = "UserDevice " + quote(device.get_name()) + " IR " + std::to_string(jtag->get_ir_length());
    if (jtag->get_allow_none())
        line += " AllowNone";
    for (unsigned i = 0; i < jtag->get_n_idcodes(); ++i)
        line += " ID " + hex32(jtag->idcode(i)) + "/" + hex32(jtag->idcode_mask(i));
    const PGM_BOUNDARY_SCAN_INFO* scan = device.get_boundary_scan_info();
    if (scan == nullptr)
        return line + ";\n";
    line += " {\n";
    for (const PGM_BOUNDARY_SCAN_INSTRUCTION& instruction : scan->instructions)
    {
        line += "    Instruction " + quote(instruction.name);
        // Opcodes are quoted because the parser takes texts only: a bare 0101 would come back as
        // the number 101.
        for (const std::string& opcode : instruction.opcodes)
            line += " " + quote(opcode);
        line += ";\n";
    }
    line += "    Boundary " + std::to_string(scan->boundary_length) + ";\n";
    // The fields stand in the order boundary_cell reads them, with the word none in place of a
    // number for a cell without control.
    for (const PGM_BOUNDARY_SCAN_CELL& cell : scan->cells)
        line += "    Cell " + std::to_string(cell.number) + " " + quote(cell.cell) + " " + quote(cell.port) + " " +
                quote(cell.function) + " " + quote(std::string(1, cell.safe)) + " " +
                (cell.control == PGM_BOUNDARY_SCAN_CELL::NO_CONTROL ? std::string("none")
                                                                    : std::to_string(cell.control)) +
                " " + quote(std::string(1, cell.disable_value)) + " " + quote(cell.disable_result) +
                ";\n";
    return line + "}\n";
}

bool write_text_file(const std::string& path, const std::string& text, const char* what,
                     const PROGDATA_STATUS& status, PROGDATA_MSG_ID id)
{
    if (!progdata_write_file_atomically(path, text.data(), text.size()))
        return status.fail(id, std::string("Can't write ") + what + " " + path);
    return true;
}

const char* const CDF_WHAT = "Chain description file";
const char* const ZUD_WHAT = "User-defined device file";

// What is wrong with a file an element's statement names, "" when nothing:
// it must be a regular file that can be read.
std::string unreadable(const std::string& what, const std::string& file)
{
    // The check needs a place for the size, but the result rests on its return value and the
    // reason in refused.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (fio_check_input_file(file, size, refused))
        return "";
    return what + " " + file + " can't be read: " + refused.reason;
}

// The key or fuse file of an element that asks for it (or of any element
// when every file is read): of a kind the engine programs (root key .zky,
// encryption key .zek, fuses .fuse, certificate .cert, by the engine's own
// reading of the extension) and a regular file that can be read.
std::string key_file_fault(const std::string& file)
{
    const std::string extension = FIO_PATH(file).extension();
    // Three extensions must match exactly, while for fuses the first four characters decide, so
    // fuse1 passes as well as fuse.
    if (extension != "zky" && extension != "zek" && extension != "cert" && extension.compare(0, 4, "fuse") != 0)
        return "key file " + file + " is not a root key, encryption key, fuse or certificate file "
                                    "(.zky, .zek, .fuse, .cert)";
    return unreadable("key file", file);
}

// The I/O pin-state file an element names: an .ips file that can be read
// (its states are read by the run that clamps the pins, and only by it).
std::string ips_file_fault(const std::string& file)
{
    if (fio_get_file_type(FIO_PATH(file).extension()) != FIO_FILE_TYPE_IPS)
        return "I/O pin-state file " + file + " is not an I/O pin-state file (.ips)";
    return unreadable("I/O pin-state file", file);
}

// Builds one element; the element's messages name the line of its statement.
PGM_CHAIN_ELEMENT* build_element(const CDF_ELEMENT& e, uint32_t position, const std::string& path,
                                 PGM_PROGRAMMING_MODE mode, PGM_UPDATE_DEVICE_CALLBACK callback, bool read_files,
                                 bool check_files, const PROGDATA_STATUS& status)
{
    auto where = [&](int line) { return std::string(CDF_WHAT) + " " + path + ", line " + std::to_string(line) + ": "; };
    // Works on copies, so the callback may rewrite them while the parsed record stays as read. A
    // name it replaces is the one looked up, and used in the messages. Serves the element and its
    // children alike.
    auto resolve = [&](std::string name, std::string file, std::string display, int line,
                       const PGM_DEVICE*& device) {
        if (callback != nullptr && callback(&name, &file, &display) == PGM_UPDATE_DEVICE_REFUSE)
            return status.fail(PROGDATA_MSG_CDF_SYNTAX_ERROR, where(line) + "device " + name + " can't be used");
        device = PGM_DEVICE_INDEX::lookup_device(name);
        if (device == nullptr)
            return status.fail(PROGDATA_MSG_CDF_SYNTAX_ERROR,
                               where(line) + "device " + name + " is not in the device database");
        return true;
    };
    const PGM_DEVICE* device = nullptr;
    if (!resolve(e.device, e.file, e.display, e.line, device))
        return nullptr;
    // Owned here until the end, so each early return below deletes the half-built element.
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    element->set_position(position);
    element->set_filename(e.file);
    element->set_operation_mask(e.mask);
    element->set_user_display_name(e.display);
    element->set_key_filename(e.key_file);
    element->set_key_operation_mask(e.key_mask);
    element->set_pr_filename(e.pr_file);
    element->set_pr_operation_mask(e.pr_mask);
    element->set_ips_filename(e.ips_file);
    element->set_halt_flag(e.halt);
    element->set_background_programming(e.background);
    element->set_volatile_key(e.volatile_key);
    element->set_second_key_flag(e.second_key);
    element->set_flags(e.init_config ? PGM_ELEMENT_FLAG_INIT_CONFIGURATION : 0);
    element->ufp_element = e.soft_cpu;
    element->set_ufp_instance(e.instance);
    element->set_ufp_flash_base(e.flash_base);
    element->set_ufp_csr_base(e.csr_base);
    // Read files give every element its data: a device without a file gets
    // the blank data a scan gives it.
    if (read_files)
    {
        std::string text;
        if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true,
                                                     PGM_CHAIN_ELEMENT::get_bitstream_mode(mode), true, false, &text))
            return status.fail(PROGDATA_MSG_CDF_SYNTAX_ERROR, where(e.line) + text), nullptr;
    }
    // The key programming file is checked against its device, which reads it.
    if (!e.ekp_file.empty())
    {
        std::string text;
        // Here and below, the comma reports the fault first and then returns null, as this
        // function gives a pointer and not the bool of fail.
        if (!element->set_ekp_path(e.ekp_file, &text))
            return status.fail(PROGDATA_MSG_CDF_SYNTAX_ERROR, where(e.line) + text), nullptr;
    }
    // A run's files are checked here, where their lines are known: a name
    // nothing can read would otherwise be passed over by the run or fail it
    // after the board was touched.
    if (check_files && !e.key_file.empty() && (read_files || e.key_mask != 0))
        if (const std::string fault = key_file_fault(e.key_file); !fault.empty())
            return status.fail(PROGDATA_MSG_CDF_SYNTAX_ERROR, where(e.key_line) + fault), nullptr;
    // Checked whenever check_files is set, while the key file above also needs read_files or a key
    // mask other than 0.
    if (check_files && !e.ips_file.empty())
        if (const std::string fault = ips_file_fault(e.ips_file); !fault.empty())
            return status.fail(PROGDATA_MSG_CDF_SYNTAX_ERROR, where(e.ips_line) + fault), nullptr;
    for (size_t i = 0; i < e.children.size(); ++i)
    {
        const CDF_CHILD& c = e.children[i];
        const PGM_DEVICE* child_device = nullptr;
        if (!resolve(c.device, c.file, c.display, c.line, child_device))
            return nullptr;
        // Children the element's file made take the file's settings in turn.
        if (i >= element->get_n_children(PGM_POF_BLOCK_FLASH) ||
            element->get_sec_device(static_cast<unsigned>(i)) != child_device)
            element->setup_child_device(child_device->get_name(), 0, false);
        // The count is asked again because the setup call may have changed it. Child i is used if
        // it exists, else the last one: with no children before and i = 0, one added child gives
        // index 0.
        const unsigned index = i < element->get_n_children(PGM_POF_BLOCK_FLASH)
                                   ? static_cast<unsigned>(i)
                                   : element->get_n_children(PGM_POF_BLOCK_FLASH) - 1;
        element->set_child_operation_mask(c.mask, index);
        element->set_child_filename(index, c.file);
        // Without the statement the child keeps the display name it already has.
        if (c.has_display)
            element->set_child_user_display_name(index, c.display);
    }
    // Ownership passes to the caller, which has to delete the element.
    return element.release();
}

}  // namespace

// On success the caller owns the elements placed in chain. On failure mode and chain keep their
// values. Elements already in chain are not deleted here, so the caller must still hold them
// elsewhere or pass an empty vector.
bool PGMIO_CDF::read(const std::string& path, PGM_PROGRAMMING_MODE& mode, std::vector<PGM_CHAIN_ELEMENT*>& chain,
                     PGM_UPDATE_DEVICE_CALLBACK callback, bool read_files, std::string* error_text, bool quiet,
                     bool check_files)
{
    PROGDATA_STATUS status(error_text, quiet);
    CDF_CONTENT content;
    if (!parse_file(path, "ChainDescriptionFile", true, content, PROGDATA_MSG_CDF_SYNTAX_ERROR, CDF_WHAT, status))
        return false;
    // Has to come before the elements are built: a Device statement may name a device that a
    // UserDevice statement of the same file defines.
    if (!add_user_devices(content.users, path, CDF_WHAT, status))
        return false;
    std::vector<PGM_CHAIN_ELEMENT*> built;
    for (size_t i = 0; i < content.elements.size(); ++i)
    {
        PGM_CHAIN_ELEMENT* element = build_element(content.elements[i], static_cast<uint32_t>(i), path, content.mode,
                                                   callback, read_files, check_files, status);
        if (element == nullptr)
        {
            // The elements finished before the failing one are plain pointers without an owner, so
            // they are deleted by hand.
            for (PGM_CHAIN_ELEMENT* done : built)
                delete done;
            return false;
        }
        built.push_back(element);
    }
    mode = content.mode;
    chain = built;
    return true;
}

// Builds the whole text in memory and writes it at the end, so a chain refused on the way does not
// touch the file.
bool PGMIO_CDF::write(const std::string& path, PGM_PROGRAMMING_MODE mode, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                      std::string* error_text)
{
    PROGDATA_STATUS status(error_text, false);
    std::ostringstream out;
    out << "# Chain description file\nChainDescriptionFile 1;\n";
    // A mode of 5 or more has no word in the table and is written as NONE, which keeps the index
    // within MODE_WORDS.
    out << "Mode " << (mode < 5 ? MODE_WORDS[mode] : "NONE") << ";\n";
    std::vector<const PGM_DEVICE*> users;
    // Collects user devices in the order met, once each by address, since several elements may
    // share a device. Null is accepted because a child may have no device of its own; a device
    // without JTAG info is left out, as user_device_line needs it.
    auto note_user = [&](const PGM_DEVICE* device) {
        if (device == nullptr || !device->is_user_device() || device->get_jtag_info() == nullptr)
            return;
        for (const PGM_DEVICE* seen : users)
            if (seen == device)
                return;
        users.push_back(device);
    };
    for (const PGM_CHAIN_ELEMENT* e : chain)
    {
        // Checked for the whole chain in this first pass, so the loop that writes the Device
        // blocks needs no test of its own.
        if (e == nullptr || e->get_device() == nullptr)
            return status.fail(PROGDATA_MSG_CDF_WRITE_ERROR, "Can't write chain description file " + path +
                                                                 ": a chain element has no device");
        note_user(e->get_device());
        for (unsigned i = 0; i < e->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
            note_user(e->get_sec_device(i));
    }
    for (const PGM_DEVICE* device : users)
        out << user_device_line(*device);
    for (const PGM_CHAIN_ELEMENT* e : chain)
    {
        out << "Device " << quote(e->get_device_name()) << " {\n";
        if (!e->get_filename().empty())
            out << "    File " << quote(e->get_filename()) << ";\n";
        out << "    Operation " << hex32(e->get_operation_mask()) << ";\n";
        if (!e->get_user_display_name().empty())
            out << "    DisplayName " << quote(e->get_user_display_name()) << ";\n";
        // Name and mask share a statement, so either one is reason to write it. A mask of 1
        // without a file gives KeyFile "" 0x00000001; and the parser accepts the empty text.
        if (!e->get_key_filename().empty() || e->get_key_operation_mask() != 0)
            out << "    KeyFile " << quote(e->get_key_filename()) << " " << hex32(e->get_key_operation_mask()) << ";\n";
        if (!e->get_pr_filename().empty() || e->get_pr_operation_mask() != 0)
            out << "    PrFile " << quote(e->get_pr_filename()) << " " << hex32(e->get_pr_operation_mask()) << ";\n";
        if (!e->get_ips_filename().empty())
            out << "    IpsFile " << quote(e->get_ips_filename()) << ";\n";
        if (!e->get_ekp_filename().empty())
            out << "    EkpFile " << quote(e->get_ekp_filename()) << ";\n";
        // Each flag brings its own leading space, so two of them give Flags halt background; and
        // an empty string means no statement at all. The words must match those in
        // CDF_PARSER::flags.
        std::string flags;
        if (e->get_halt_flag())
            flags += " halt";
        if (e->get_background_programming())
            flags += " background";
        if (e->get_volatile_key())
            flags += " volatile_key";
        if (e->get_second_key_flag())
            flags += " second_key";
        if (e->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION)
            flags += " init_configuration";
        if (!flags.empty())
            out << "    Flags" << flags << ";\n";
        if (e->ufp_element)
            out << "    SoftCpu " << e->get_ufp_instance() << " " << hex32(e->get_ufp_flash_base()) << " "
                << hex32(e->get_ufp_csr_base()) << ";\n";
        for (unsigned i = 0; i < e->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        {
            const PGM_CHAIN_CHILD& c = e->get_child(i);
            out << "    Child " << quote(c.device_name) << " {\n";
            if (!c.filename.empty())
                out << "        File " << quote(c.filename) << ";\n";
            out << "        Operation " << hex32(c.operation_mask) << ";\n";
            // Written even when empty, unlike the element's name above: reading it back sets
            // has_display, so the empty name is applied instead of the child keeping another.
            out << "        DisplayName " << quote(c.user_display_name) << ";\n";
            out << "    }\n";
        }
        out << "}\n";
    }
    return write_text_file(path, out.str(), CDF_WHAT, status, PROGDATA_MSG_CDF_WRITE_ERROR);
}

// Shares the parser with read, but with chains not allowed, so a Mode or Device statement is
// refused. Devices already known with the same JTAG data are accepted and skipped, so reading a
// file twice does no harm.
bool PGMIO_CDF::read_usr_parts(const std::string& path, std::string* error_text)
{
    PROGDATA_STATUS status(error_text, false);
    CDF_CONTENT content;
    if (!parse_file(path, "UserDeviceFile", false, content, PROGDATA_MSG_ZUD_SYNTAX_ERROR, ZUD_WHAT, status))
        return false;
    return add_user_devices(content.users, path, ZUD_WHAT, status);
}

bool PGMIO_CDF::write_usr_parts(const std::string& path, std::string* error_text)
{
    PROGDATA_STATUS status(error_text, false);
    std::string text = "# User-defined devices\nUserDeviceFile 1;\n";
    // Devices without JTAG info are left out, because user_device_line uses that info without
    // testing it. With no user devices, the file still gets its version line and can be read back.
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_user_device_list())
        if (device->get_jtag_info() != nullptr)
            text += user_device_line(*device);
    return write_text_file(path, text, ZUD_WHAT, status, PROGDATA_MSG_CDF_WRITE_ERROR);
}
