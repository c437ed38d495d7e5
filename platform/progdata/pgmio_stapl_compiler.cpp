/*
 * Compiles STAPL source text to a JBI byte-code image in one pass over the tokens, appending code
 * to the image while each statement is read. The parser's shared state, namely the place in the
 * text (top level, data block or procedure), the names declared so far and the open loops, decides
 * how the next statement is read. Expressions become small trees first, so constants are folded
 * and types and stack need are known before code is emitted. Jump and call targets are patched
 * later, at the end of the procedure or of the file. The first error stops the run, and the image
 * stays empty.
 */
#include "pgmio_stapl_compiler.h"

#include "pgmio_jbi_image.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <deque>
#include <set>

namespace {

using KIND = PGMIO_STAPL_TOKEN_KIND;

// Equal to INT32_MAX, so a size, length or index within it fits the signed 32-bit values
// expressions are computed in. It limits a single array, a constant scan or padding length, and
// the sum of all declared array sizes.
constexpr uint64_t MAX_BITS = 0x7FFFFFFF;
constexpr unsigned STACK_LIMIT = 127;
// Bounds the parser's recursion: once for the levels inside an expression, and separately for IF
// statements that follow one another's THEN.
constexpr unsigned MAX_NESTING = 64;
// Operators in one statement: their trees are walked recursively.
constexpr unsigned MAX_OPERATORS = 10000;
// Tokens stop being added to a statement's shown text once it has this many characters. The last
// one added may overrun, so users of the text cut it here and append " ...".
constexpr size_t SHOWN_STATEMENT = 80;
// The index of IDLE in STATE_NAMES; a WAIT that names no wait state uses it.
constexpr uint32_t STATE_IDLE = 1;
constexpr uint8_t MARK_OPTIONAL = 1, MARK_RECOMMENDED = 2;
// A literal of a scan whose length is known only at run time is as long as
// the longest array or constant scan of the file, and at least this, the
// rest zero: "DRSCAN N, $0" plays as its constant form does.
constexpr uint64_t VARIABLE_SCAN_LITERAL_BITS = 1024;

// A name's position is the number that WAIT, STATE, IRSTOP and DRSTOP write into the byte code, so
// the order is part of the output format. DRPAUSE, for example, is 6. Moving an entry would still
// compile programs but send the player to other states.
const char* const STATE_NAMES[16] = {"RESET",   "IDLE",    "DRSELECT", "DRCAPTURE", "DRSHIFT", "DREXIT1",
                                     "DRPAUSE", "DREXIT2", "DRUPDATE", "IRSELECT",  "IRCAPTURE", "IRSHIFT",
                                     "IREXIT1", "IRPAUSE", "IREXIT2",  "IRUPDATE"};

std::string upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for a negative char, which
    // a byte above 127 can be.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A missing match isn't an error in itself: WAIT relies on nullopt to tell a state from the start
// of a count expression, while STATE and the stop statements refuse the name.
std::optional<uint32_t> state_number(const std::string& name)
{
    for (uint32_t i = 0; i < 16; ++i)
        if (upper(name) == STATE_NAMES[i])
            return i;
    return std::nullopt;
}

// Keeps the low 32 bits and reads them as signed, as 32-bit arithmetic does: 4294967295 becomes -1
// and 2147483648 becomes -2147483648. Going through unsigned types drops the high bits without
// signed overflow. Constant nodes are built through it, so their values stay within int32_t.
int32_t wrap(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

// The bits of a $hex or #binary literal, its rightmost digit holding
// element 0; nullopt when a set bit lies at or beyond limit.
std::optional<std::vector<uint8_t>> literal_bits(const PGMIO_STAPL_TOKEN& t, uint64_t limit)
{
    // The buffer is sized by the digits, not by limit, so the caller pads or trims it. For $1F0,
    // three digits give 12 bits and thus two bytes: 0 fills bits 0 to 3, F bits 4 to 7, and 1 sets
    // bit 8, giving {0xF0, 0x01}. The text must already hold only digits of its base, since the
    // conversion below doesn't check them.
    const unsigned per_digit = t.kind == PGMIO_STAPL_TOKEN_KIND::HEX ? 4 : 1;
    std::vector<uint8_t> bytes(size_t((uint64_t(t.text.size()) * per_digit + 7) / 8), 0);
    for (size_t digit = 0; digit < t.text.size(); ++digit)
    {
        const char c = t.text[t.text.size() - 1 - digit];
        const unsigned value =
            unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
        for (unsigned b = 0; b < per_digit; ++b)
        {
            const uint64_t bit = uint64_t(digit) * per_digit + b;
            // Zero bits are skipped before the limit is tested, so leading zeros may run past the
            // array's size: for a 3-bit array $07 passes, while $8 sets bit 3 and is refused.
            if (((value >> b) & 1) == 0)
                continue;
            if (bit >= limit)
                return std::nullopt;
            bytes[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
        }
    }
    return bytes;
}

// Zeros beyond a literal's digits that the image keeps as runs rather than bytes.
constexpr uint64_t PLAIN_ZERO_BYTES = 4096;

// A Boolean array of size bits whose first bytes are given, the rest zero:
// a long zero tail is kept compressed, so a short file can't make a huge image.
unsigned boolean_data(PGMIO_JBI_IMAGE& image, const std::string& name, std::vector<uint8_t> bytes, uint64_t size)
{
    const uint64_t total = (size + 7) / 8;
    // The subtraction is clamped because a literal with many leading zeros can have more bytes
    // than the array. The resize then trims it, and nothing set is lost because literal_bits has
    // refused set bits beyond the size.
    if (total - std::min<uint64_t>(total, bytes.size()) <= PLAIN_ZERO_BYTES)
    {
        bytes.resize(size_t(total), 0);
        return image.boolean_array(name, bytes, uint32_t(size));
    }
    // Reached only when the array is more than PLAIN_ZERO_BYTES longer than the given bytes, so
    // total - bytes.size() below can't go under zero. The given bytes are compressed on their own
    // and the zero tail is appended as ready-made runs, without ever being built in memory.
    std::vector<uint8_t> block = PGMIO_JBI_JTAG::jbi_compress(bytes);
    for (uint64_t left = total - bytes.size(); left > 0;)
    {
        // A run covers 2 to 129 bytes, coded as 0x80 to 0xFF. A tail of 300 zero bytes becomes
        // runs of 129, 129 and 42, with the codes 0xFF, 0xFF and 0xA8: six bytes in all. A single
        // leftover byte would give 0x7F, outside that range, and so has its own form.
        const uint64_t run = std::min<uint64_t>(left, 129);
        if (run == 1)
            block.insert(block.end(), {0x00, 0x00});  // a literal byte
        else
            block.insert(block.end(), {uint8_t(0x80 + run - 2), 0x00});
        left -= run;
    }
    // The block starts with the expanded length, which jbi_compress set for the given bytes alone.
    // It has to be replaced with the length that includes the appended tail.
    jbi_make_dword(block.data(), uint32_t(total));
    return image.compressed_block(name, block);
}

// What the parser knows of a declared or hidden variable. Expression trees, array operands and
// open loops hold plain pointers to these, so they must live in containers that don't move their
// elements, as std::map and std::deque don't when they grow.
struct VARIABLE
{
    std::string name;
    // The number by which the image and the emitted instructions refer to the variable.
    unsigned symbol = 0;
    bool integer = false;
    bool array = false;
    // The number of elements, which is bits for a BOOLEAN array and words for an INTEGER array; it
    // stays 1 for a scalar.
    uint64_t size = 1;
    int initial = -1;           // an INTEGER array's initial values (index of its INITIAL_VALUES)
    bool initialised = false;   // a Boolean array kept in the image (stores go through the scratch bits)
};

enum class TYPE { INTEGER, BOOLEAN };

// One node of an expression tree. A node with only constant operands is folded while parsing, so a
// tree that isn't a single CONSTANT needs at least one variable at run time. Children are owned by
// their parent: a holds the only operand or an element's index, b the right operand of a binary
// operator.
struct NODE
{
    enum { CONSTANT, SCALAR, ELEMENT, UNARY, BINARY } kind = CONSTANT;
    TYPE type = TYPE::INTEGER;
    // Held in 64 bits but wrapped to the range of int32_t by constant_node, so it can be compared
    // with limits such as UINT32_MAX without sign trouble.
    int64_t value = 0;
    const VARIABLE* variable = nullptr;
    std::string op;
    std::unique_ptr<NODE> a, b;
    unsigned depth = 1;  // stack entries its code needs

    bool constant() const { return kind == CONSTANT; }
    // STAPL writes Boolean constants as plain 0 and 1, which are first read as integers. This test
    // lets such a constant serve where a Boolean is required; a 2 or a variable doesn't qualify.
    bool either() const { return kind == CONSTANT && (value == 0 || value == 1); }
};
using NODE_P = std::unique_ptr<NODE>;

// A Boolean array operand: a whole array, a slice or (as a hidden array) a literal.
struct ARRAY_REF
{
    // For a literal this points to a hidden array in m_hidden, so later code treats literals and
    // named arrays alike.
    const VARIABLE* variable = nullptr;
    // Both are set or both are null: code that finds high set uses low without testing it.
    NODE_P high, low;  // null for the whole array
};

// A procedure as found in the text. Its entry is stored before the body is read, because the
// body's declarations go into locals through scope().
struct PROCEDURE
{
    // The code offset of its first instruction, which CALL operands and the action entries
    // receive.
    uint32_t offset = 0;
    unsigned line = 0;
    std::set<std::string> uses;              // data blocks
    std::vector<std::string> named_procedures;  // the other names of its USES
    std::map<std::string, VARIABLE> locals;
};

// A jump operand emitted as zero, with what is needed to fill it in later or to report a target
// that was not found on the line that named it.
struct PENDING
{
    uint32_t at;  // the operand's code offset
    std::string name;
    unsigned line;
};

// An INTEGER array with initial values: its words in the data section.
// Read in place while no statement writes it; else a writable array that
// a hidden first procedure of every action fills from them.
struct INITIAL_VALUES
{
    std::string name;
    unsigned symbol;
    // The words start at offset in the data section. The count is the number of words stored there
    // and the size is the array's length; they differ only when a long zero tail was left out.
    uint32_t offset, count;
    uint64_t size;
    bool writable;
};

struct ACTION
{
    std::string name;
    unsigned line;
    // Each procedure's name and its mark. Names are looked up only in finish(), so an ACTION may
    // stand before the procedures it lists.
    std::vector<std::pair<std::string, uint8_t>> steps;
};

// A FOR whose NEXT hasn't been read. At run time such a loop keeps three entries on the stack
// (body address, bound and step), which is why room() and RETURN count three for each element of
// m_loops.
struct LOOP
{
    const VARIABLE* variable;
    uint32_t body;
    // The operand of the jump that bypasses a loop with no passes; NEXT patches it to the code
    // after the loop.
    uint32_t skip_operand;
    unsigned line;
};

// Parser and code generator for a single text. The bool methods return false after posting an
// error, and callers pass that straight up without trying to recover, so half-built state left
// behind by a failure is never used again.
class STAPL_PARSER
{
public:
    STAPL_PARSER(PGMIO_STAPL_LEXER& lexer, const std::string& file) : m_lexer(lexer), m_file(file) {}
    bool run(std::vector<uint8_t>& image, std::string& error, std::vector<PGMIO_JBI_STATEMENT>* statements);

private:
    // Tokens.
    bool fill(size_t n);
    const PGMIO_STAPL_TOKEN* peek(size_t n = 0);
    bool take(PGMIO_STAPL_TOKEN& token);
    bool expect(const char* op, const char* what);
    bool expect_end() { return expect(";", "the statement ends with ';'"); }
    // After an item of a comma-separated list: more tells whether a comma
    // (taken) leads to another; false when the tokens ran out.
    bool another_item(bool& more);
    bool word(const char* keyword);
    bool name(std::string& out, const char* what);
    bool fail(const std::string& why);
    bool fail_at(unsigned line, const std::string& why, bool show = false);

    // Places.
    bool top_statement(const PGMIO_STAPL_TOKEN& first);
    bool data_statement(const PGMIO_STAPL_TOKEN& first);
    bool procedure_statement(const PGMIO_STAPL_TOKEN& first, bool nested);
    bool note();
    bool action();
    bool procedure();
    bool end_procedure();
    bool crc(const PGMIO_STAPL_TOKEN& first);
    bool declaration(bool integer);
    bool boolean_array_value(const std::string& name, uint64_t size, VARIABLE& v);
    bool initialise_arrays(uint32_t& code_offset);
    bool integer_array_value(const std::string& name, uint64_t size, VARIABLE& v);
    bool finish();

    // Statements of a procedure.
    bool let();
    bool store_element(const VARIABLE& v, NODE_P index, NODE_P value);
    bool if_statement();
    bool for_statement();
    bool next_statement();
    bool jump_statement(uint8_t opcode, std::vector<PENDING>& pending, const char* what);
    bool return_statement();
    bool exit_statement();
    bool print_statement();
    bool export_statement();
    bool wait_statement();
    bool state_statement();
    bool stop_statement(bool ir);
    bool scan_statement(bool ir);
    bool padding_statement(const std::string& which);
    bool push_statement();
    bool pop_statement();

    // Names.
    std::map<std::string, VARIABLE>& scope();
    const VARIABLE* find(const std::string& name);
    const VARIABLE* declared(const char* missing, std::string& shown);
    bool declare(VARIABLE v, const std::string& shown);
    const VARIABLE& hidden(const std::string& base, bool integer, uint64_t size);

    // Expressions.
    bool expression(NODE_P& out, unsigned level = 0);
    bool binary(NODE_P& out, int precedence, unsigned level);
    bool unary(NODE_P& out, unsigned level);
    bool primary(NODE_P& out, unsigned level);
    bool operand_types(const std::string& op, NODE& a, NODE& b, NODE_P& out);
    bool typed(NODE_P& out, TYPE type, const char* what);
    bool constant(int64_t& value, const char* what, int64_t low, int64_t high);
    void emit(const NODE& node);
    void push(int64_t value) { m_image.add_op(0x40, {uint32_t(wrap(value))}); }
    bool room(unsigned entries);

    // Boolean array operands.
    bool array_ref(ARRAY_REF& ref, const char* what, uint64_t literal_bits = 0);
    // array_ref for an operand of a scan or padding of count bits.
    bool scan_operand(ARRAY_REF& ref, const char* what, const NODE* count);
    void size_variable_scan_literals();
    uint64_t variable_scan_literal_bits(uint64_t own_bits) const
    {
        // The length given to a literal in a scan of run-time length: the largest of the longest
        // array or constant scan, the fixed minimum and the literal's own bits. It's final only
        // once the whole text is read, so it is asked for in finish() and its helper.
        return std::max({m_longest_scan, VARIABLE_SCAN_LITERAL_BITS, own_bits});
    }
    bool check_range(const ARRAY_REF& ref, const NODE* count);
    void emit_range(const ARRAY_REF& ref, const NODE* count);
    NODE_P constant_node(int64_t value);
    NODE_P copy(const NODE& node);

    PGMIO_STAPL_LEXER& m_lexer;
    std::string m_file;
    // Tokens read from the lexer but not yet taken, the next one first.
    std::vector<PGMIO_STAPL_TOKEN> m_ahead;
    std::string m_shown;  // the statement as read so far
    // The line of the token taken last. Peeking doesn't move it, so an error names the line the
    // parser has really reached.
    unsigned m_line = 1;
    std::string m_error;
    bool m_lex_failed = false;

    PGMIO_JBI_IMAGE m_image{1};
    enum class PLACE { TOP, DATA, PROCEDURE } m_place = PLACE::TOP;
    // Has a meaning only while m_place is DATA or PROCEDURE; scope() uses it as a key.
    std::string m_current;  // the procedure or data block being read
    std::map<std::string, VARIABLE> m_globals;
    std::map<std::string, std::map<std::string, VARIABLE>> m_data;
    std::map<std::string, PROCEDURE> m_procedures;
    std::vector<ACTION> m_actions;
    // Calls wait for the end of the file because a procedure may be defined after its caller.
    // GOTOs wait only for ENDPROC, since labels belong to one procedure.
    std::vector<PENDING> m_calls, m_gotos;
    std::map<std::string, uint32_t> m_labels;
    std::vector<LOOP> m_loops;
    // Literals, the scratch bits and the compare's capture bits. A deque is used because pointers
    // to its elements are kept while more are added; a vector would move them.
    std::deque<VARIABLE> m_hidden;
    std::vector<INITIAL_VALUES> m_initial;
    // This and m_scratch are created at the first statement that needs them and then shared by the
    // rest of the file, so programs that don't need them carry no extra array.
    const VARIABLE* m_capture = nullptr;
    const VARIABLE* m_scratch = nullptr;
    uint64_t m_capture_bits = 0;
    bool m_variable_capture = false;  // a compare of run-time length captures into it
    // The running sum of declared array sizes, checked against MAX_BITS.
    uint64_t m_array_bits = 0;
    uint64_t m_longest_scan = 0;  // the longest array or constant-length scan
    struct LITERAL
    {
        unsigned symbol;
        std::vector<uint8_t> bytes;
    };
    std::vector<LITERAL> m_variable_scan_literals;
    // Overwritten by the next literal, so scan_operand must copy it directly after its call of
    // array_ref.
    std::vector<uint8_t> m_last_literal;  // the bytes of the last literal operand
    unsigned m_hidden_count = 0;
    bool m_crc_seen = false;
    unsigned m_if_depth = 0;
    unsigned m_operators = 0;  // of the statement being read
};

// ---------------------------------------------------------------- tokens

bool STAPL_PARSER::fill(size_t n)
{
    // Reads until token n is buffered or the end token is reached. The end token stays last in the
    // buffer and nothing is read past it, so the buffer can be shorter than asked for.
    while (m_ahead.size() <= n)
    {
        PGMIO_STAPL_TOKEN token;
        if (!m_lexer.next(token))
        {
            m_lex_failed = true;
            return fail_at(m_lexer.error_line(), m_lexer.error());
        }
        m_ahead.push_back(std::move(token));
        if (m_ahead.back().kind == KIND::END)
            break;
    }
    return true;
}

// Looks at a token without taking it. Past the end it returns the end token, and null only when
// the lexer failed, with the error already posted. The pointer leads into m_ahead, so it mustn't
// be used after a take() or after a peek that reads further.
const PGMIO_STAPL_TOKEN* STAPL_PARSER::peek(size_t n)
{
    static const PGMIO_STAPL_TOKEN end;
    if (!fill(n))
        return nullptr;
    return n < m_ahead.size() ? &m_ahead[n] : &m_ahead.back();
}

bool STAPL_PARSER::another_item(bool& more)
{
    more = false;
    // A null peek means the lexer failed, which is the only way this method returns false.
    if (!peek())
        return false;
    if (!peek()->is(","))
        return true;
    PGMIO_STAPL_TOKEN comma;
    take(comma);
    more = true;
    return true;
}

bool STAPL_PARSER::take(PGMIO_STAPL_TOKEN& token)
{
    if (!fill(0))
        return false;
    token = m_ahead.front();
    // The end token is left in place, so taking again at the end of the file yields it again
    // rather than reading the lexer further.
    if (token.kind != KIND::END)
        m_ahead.erase(m_ahead.begin());
    m_line = token.line;
    // Rebuilds the statement for messages with single spaces, whatever the spacing and comments in
    // the source. The quotes and the $, # and @ prefixes are put back because the token's text
    // lacks them.
    if (m_shown.size() < SHOWN_STATEMENT)
    {
        std::string text = token.text;
        if (token.kind == KIND::TEXT)
            text = "\"" + text + "\"";
        else if (token.kind == KIND::HEX || token.kind == KIND::BINARY || token.kind == KIND::ACA)
            text = std::string(1, token.kind == KIND::HEX ? '$' : token.kind == KIND::BINARY ? '#' : '@') + text;
        const bool tight = token.kind == KIND::OPERATOR && (token.text == "," || token.text == ";");
        if (!m_shown.empty() && !tight)
            m_shown += ' ';
        m_shown += text;
    }
    return true;
}

bool STAPL_PARSER::word(const char* keyword)
{
    // Takes the token only when it matches, so callers can try several keywords in turn. False
    // also covers a lexer failure; a caller that then reports a missing keyword doesn't hide the
    // cause, because the first message is the one kept.
    const PGMIO_STAPL_TOKEN* t = peek();
    if (t == nullptr || t->kind != KIND::NAME || upper(t->text) != keyword)
        return false;
    PGMIO_STAPL_TOKEN skipped;
    return take(skipped);
}

bool STAPL_PARSER::expect(const char* op, const char* what)
{
    const PGMIO_STAPL_TOKEN* t = peek();
    if (t == nullptr)
        return false;
    if (!t->is(op))
    {
        if (t->kind == KIND::END)
            return fail(std::string("the file ends inside a statement (") + what + ")");
        // The offending token is taken before the error is posted, so that m_line names its line
        // and the shown statement ends with it.
        PGMIO_STAPL_TOKEN shown;
        take(shown);
        return fail(std::string("syntax error at '") + shown.text.substr(0, 32) + "': " + what);
    }
    PGMIO_STAPL_TOKEN skipped;
    return take(skipped);
}

bool STAPL_PARSER::name(std::string& out, const char* what)
{
    const PGMIO_STAPL_TOKEN* t = peek();
    if (t == nullptr)
        return false;
    // Takes the token even when it isn't a name, for the same reason as expect(). The result is in
    // upper case, which makes names independent of case throughout the maps they index.
    PGMIO_STAPL_TOKEN token;
    take(token);
    if (token.kind != KIND::NAME)
        return fail(std::string("syntax error: ") + what + " is missing");
    out = upper(token.text);
    return true;
}

bool STAPL_PARSER::fail_at(unsigned line, const std::string& why, bool show)
{
    // Only the first error is kept. Failures pass up through many callers, some of which post a
    // more general message of their own, and the innermost one tells the most. The result is false
    // in both cases, so callers can return it directly.
    if (!m_error.empty())
        return false;
    m_error = "STAPL file " + m_file + ", line " + std::to_string(line) + ": " + why;
    if (show && !m_shown.empty())
        m_error += ": \"" + (m_shown.size() > SHOWN_STATEMENT ? m_shown.substr(0, SHOWN_STATEMENT) + " ..." : m_shown) +
                   "\"";
    return false;
}

bool STAPL_PARSER::fail(const std::string& why)
{
    return fail_at(m_line, why, true);
}

// ---------------------------------------------------------------- names

std::map<std::string, VARIABLE>& STAPL_PARSER::scope()
{
    // Uses operator[] on purpose: the entry for m_current was created when the procedure or block
    // was opened, so nothing new is added here.
    if (m_place == PLACE::PROCEDURE)
        return m_procedures[m_current].locals;
    if (m_place == PLACE::DATA)
        return m_data[m_current];
    return m_globals;
}

const VARIABLE* STAPL_PARSER::find(const std::string& name)
{
    const std::string key = upper(name);
    auto look = [&](const std::map<std::string, VARIABLE>& in) -> const VARIABLE* {
        const auto found = in.find(key);
        return found == in.end() ? nullptr : &found->second;
    };
    // The search goes from the inside out: the procedure's or block's own names, then the data
    // blocks the procedure lists in USES, then the globals. The names of a data block that isn't
    // in USES stay invisible to the procedure.
    if (m_place != PLACE::TOP)
        if (const VARIABLE* v = look(scope()))
            return v;
    if (m_place == PLACE::PROCEDURE)
        for (const std::string& block : m_procedures[m_current].uses)
            if (const VARIABLE* v = look(m_data[block]))
                return v;
    return look(m_globals);
}

// The variable a statement names next: null, with the refusal posted, when
// there is no name (missing says what the statement wants) or none declared.
const VARIABLE* STAPL_PARSER::declared(const char* missing, std::string& shown)
{
    PGMIO_STAPL_TOKEN t;
    if (!take(t))
        return nullptr;
    // The comma expression posts the error and yields a null pointer, because fail() itself
    // returns a bool.
    if (t.kind != KIND::NAME)
        return fail(std::string("syntax error: ") + missing), nullptr;
    shown = t.text;
    const VARIABLE* v = find(t.text);
    if (v == nullptr)
        fail("the variable " + t.text + " is not declared");
    return v;
}

bool STAPL_PARSER::declare(VARIABLE v, const std::string& shown)
{
    // Checks the current scope and, inside a procedure or block, the globals as well, so a local
    // can't shadow a global declared before it. Callers declare a variable after its initial value
    // has been read, so a variable isn't visible in its own initial value.
    std::map<std::string, VARIABLE>& in = scope();
    if (in.count(v.name) || (m_place != PLACE::TOP && m_globals.count(v.name)))
        return fail("the name " + shown + " is declared twice");
    if (m_procedures.count(v.name) && m_place == PLACE::TOP)
        return fail("the name " + shown + " is a procedure's");
    in.emplace(v.name, std::move(v));
    return true;
}

const VARIABLE& STAPL_PARSER::hidden(const std::string& base, bool integer, uint64_t size)
{
    VARIABLE v;
    // '%' can't begin a STAPL name, so no program's name meets these.
    v.name = "%" + base + std::to_string(++m_hidden_count);
    v.integer = integer;
    v.array = true;
    v.size = size;
    v.symbol = m_image.array(v.name, integer, uint32_t(size));
    m_hidden.push_back(v);
    return m_hidden.back();
}

// ---------------------------------------------------------------- expressions

NODE_P STAPL_PARSER::constant_node(int64_t value)
{
    // Fresh nodes are INTEGER by default, so callers folding a Boolean result set the type
    // afterwards.
    auto node = std::make_unique<NODE>();
    node->value = wrap(value);
    return node;
}

NODE_P STAPL_PARSER::copy(const NODE& node)
{
    // A deep copy. It's needed where one expression serves as both ends of a range: A[I] used as
    // an array operand is the slice I..I, and each end must own its tree.
    auto out = std::make_unique<NODE>();
    out->kind = node.kind;
    out->type = node.type;
    out->value = node.value;
    out->variable = node.variable;
    out->op = node.op;
    out->depth = node.depth;
    if (node.a)
        out->a = copy(*node.a);
    if (node.b)
        out->b = copy(*node.b);
    return out;
}

bool STAPL_PARSER::expression(NODE_P& out, unsigned level)
{
    // Parentheses raise the level by two, once in primary() and once here, and a sign raises it by
    // one. Starting from level 0, 32 nested pairs of parentheses pass and a 33rd is refused.
    if (level > MAX_NESTING)
        return fail("the expression nests more deeply than " + std::to_string(MAX_NESTING) + " levels");
    return binary(out, 0, level + 1);
}

namespace {

// C's binary operators, loosest first.
const std::vector<std::vector<std::string>> LEVELS = {
    {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"},
    {"*", "/", "%"}};

bool fold(const std::string& op, int64_t a, int64_t b, int64_t& out, std::string& fault)
{
    // Both operands are wrapped constants, so these conversions lose nothing. Sums and products
    // are computed in 64 bits and wrapped afterwards, because signed 32-bit overflow would be
    // undefined.
    const int32_t x = int32_t(a), y = int32_t(b);
    if ((op == "/" || op == "%") && y == 0)
        return fault = "division by zero", false;
    // The quotient 2147483648 doesn't fit 32 bits, and the division is undefined in C++. It is
    // refused like a zero divisor, before the operators below are tried.
    if ((op == "/" || op == "%") && x == INT32_MIN && y == -1)
        return fault = "the division overflows", false;
    if (op == "+") out = wrap(int64_t(x) + y);
    else if (op == "-") out = wrap(int64_t(x) - y);
    else if (op == "*") out = wrap(int64_t(x) * y);
    else if (op == "/") out = x / y;
    else if (op == "%") out = x % y;
    else if (op == "<<") out = wrap(int64_t(uint64_t(uint32_t(x)) << (uint32_t(y) % 32)));
    else if (op == ">>") out = x >> (uint32_t(y) % 32);
    else if (op == "&" || op == "&&") out = x & y;
    else if (op == "|" || op == "||") out = x | y;
    else if (op == "^") out = x ^ y;
    else if (op == "==") out = x == y;
    else if (op == "!=") out = x != y;
    else if (op == "<") out = x < y;
    else if (op == ">") out = x > y;
    else if (op == "<=") out = x <= y;
    else if (op == ">=") out = x >= y;
    return true;
}

}  // namespace

bool STAPL_PARSER::operand_types(const std::string& op, NODE& a, NODE& b, NODE_P& out)
{
    const bool logical = op == "&&" || op == "||";
    const bool equality = op == "==" || op == "!=";
    // An equality is Boolean as soon as one side is: FLAG == 1 passes since 1 can stand for a
    // Boolean, while FLAG == 2 is a mismatch. With two integers, 1 == 1 included, it compares
    // numbers.
    const bool boolean = a.type == TYPE::BOOLEAN || b.type == TYPE::BOOLEAN;
    auto as = [](const NODE& n, TYPE t) { return n.type == t || (t == TYPE::BOOLEAN && n.either()); };
    if (logical || (equality && boolean))
    {
        if (!as(a, TYPE::BOOLEAN) || !as(b, TYPE::BOOLEAN))
            return fail("type mismatch: " + op + " takes two Boolean operands, not an integer");
        out->type = TYPE::BOOLEAN;
        return true;
    }
    if (a.type != TYPE::INTEGER || b.type != TYPE::INTEGER)
        return fail("type mismatch: " + op + " takes integer operands, not a Boolean");
    // Comparisons take integers but yield a Boolean, so (A > B) + 1 is refused, while INT(A > B) +
    // 1 is accepted.
    const bool compare = equality || op == "<" || op == ">" || op == "<=" || op == ">=";
    out->type = compare ? TYPE::BOOLEAN : TYPE::INTEGER;
    return true;
}

bool STAPL_PARSER::binary(NODE_P& out, int precedence, unsigned level)
{
    // Each precedence level parses its operands one level tighter; beyond the last level come the
    // signs and primaries. For 2 + 3 * 4 the + level reads 2, then asks the * level for its right
    // side and gets 12, so the result is 14.
    if (precedence == int(LEVELS.size()))
        return unary(out, level);
    if (!binary(out, precedence + 1, level))
        return false;
    for (;;)
    {
        const PGMIO_STAPL_TOKEN* t = peek();
        if (t == nullptr)
            return false;
        const auto& ops = LEVELS[size_t(precedence)];
        if (t->kind != KIND::OPERATOR || std::find(ops.begin(), ops.end(), t->text) == ops.end())
            return true;
        PGMIO_STAPL_TOKEN op;
        take(op);
        // The loop adds operators without raising the nesting level, so A + B + C + ... builds a
        // tree as deep as the chain is long. This limit keeps the recursion of emit(), copy() and
        // the tree's destruction bounded.
        if (++m_operators > MAX_OPERATORS)
            return fail("the statement holds more than " + std::to_string(MAX_OPERATORS) + " operators");
        NODE_P right;
        if (!binary(right, precedence + 1, level))
            return false;
        auto node = std::make_unique<NODE>();
        if (!operand_types(op.text, *out, *right, node))
            return false;
        // The finished node becomes the left operand of the next round, which makes operators of
        // one level group to the left: 10 - 2 - 3 folds to 8 and then to 5.
        if (out->constant() && right->constant())
        {
            std::string fault;
            int64_t value = 0;
            if (!fold(op.text, out->value, right->value, value, fault))
                return fail(fault);
            const TYPE type = node->type;
            node = constant_node(value);
            node->type = type;
        }
        else
        {
            node->kind = NODE::BINARY;
            node->op = op.text;
            // While the right side is computed, the left result occupies one entry, hence the + 1.
            // For scalars, A * B + C needs max(2, 1 + 1) = 2 entries, while A + B * C needs max(1,
            // 2 + 1) = 3.
            node->depth = std::max(out->depth, right->depth + 1);
            node->a = std::move(out);
            node->b = std::move(right);
        }
        out = std::move(node);
    }
}

bool STAPL_PARSER::unary(NODE_P& out, unsigned level)
{
    const PGMIO_STAPL_TOKEN* t = peek();
    if (t == nullptr)
        return false;
    if (t->kind != KIND::OPERATOR || (t->text != "-" && t->text != "~" && t->text != "!" && t->text != "+"))
        return primary(out, level);
    // Tested only when there is a sign, since each one recurses into this method; without one,
    // expression() has already checked the level.
    if (level > MAX_NESTING)
        return fail("the expression nests more deeply than " + std::to_string(MAX_NESTING) + " levels");
    PGMIO_STAPL_TOKEN op;
    take(op);
    NODE_P operand;
    if (!unary(operand, level + 1))
        return false;
    if (op.text == "+")
    {
        out = std::move(operand);
        return typed(out, TYPE::INTEGER, "+");
    }
    const TYPE type = op.text == "!" ? TYPE::BOOLEAN : TYPE::INTEGER;
    if (!typed(operand, type, op.text == "!" ? "!" : op.text.c_str()))
        return false;
    if (operand->constant())
    {
        const int32_t v = int32_t(operand->value);
        // Negation is done in 64 bits and wrapped by constant_node, so -(-2147483648) gives
        // -2147483648 without overflow.
        out = constant_node(op.text == "-" ? -int64_t(v) : op.text == "~" ? ~v : !v);
        out->type = type;
        return true;
    }
    out = std::make_unique<NODE>();
    out->kind = NODE::UNARY;
    out->type = type;
    out->op = op.text;
    // Negation is emitted as a subtraction from an entry pushed before the operand, so that entry
    // lies below all the operand needs. The other signs work in place.
    out->depth = operand->depth + (op.text == "-" ? 1 : 0);
    out->a = std::move(operand);
    return true;
}

bool STAPL_PARSER::typed(NODE_P& node, TYPE type, const char* what)
{
    // Accepts the wanted type or a constant 0 or 1 in a Boolean's place. The constant is
    // relabelled as Boolean, so later checks on the node see the type it was accepted as. A
    // Boolean never passes as an integer here; INT() does that conversion.
    if (node->type == type || (type == TYPE::BOOLEAN && node->either()))
    {
        node->type = type;
        return true;
    }
    return fail(std::string("type mismatch: ") + what + " takes " +
                (type == TYPE::BOOLEAN ? "a Boolean, not an integer" : "an integer, not a Boolean"));
}

bool STAPL_PARSER::primary(NODE_P& out, unsigned level)
{
    PGMIO_STAPL_TOKEN t;
    if (!take(t))
        return false;
    if (t.is("("))
        return expression(out, level + 1) && expect(")", "')' closes the expression");
    if (t.kind == KIND::NUMBER)
    {
        // The length is tested first, so stoull can't overflow on a long run of digits. Numbers up
        // to 4294967295 are accepted, and those above 2147483647 wrap to negative values.
        if (t.text.size() > 10 || !std::all_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
            std::stoull(t.text) > uint64_t(UINT32_MAX))
            return fail("the number " + t.text.substr(0, 32) + " is not a 32-bit decimal number");
        out = constant_node(int64_t(std::stoull(t.text)));
        return true;
    }
    if (t.kind != KIND::NAME)
        return fail(t.kind == KIND::END ? "the file ends inside an expression"
                                        : "syntax error at '" + t.text.substr(0, 32) + "': an expression is expected");
    const std::string key = upper(t.text);
    const PGMIO_STAPL_TOKEN* after = peek();
    if (after == nullptr)
        return false;
    // These names are functions only when a parenthesis follows, so they remain usable as variable
    // names otherwise.
    if (after->is("(") && (key == "ABS" || key == "INT" || key == "BOOL"))
    {
        PGMIO_STAPL_TOKEN skipped;
        take(skipped);
        NODE_P argument;
        if (!expression(argument, level + 1) || !expect(")", "')' closes the function's argument"))
            return false;
        if (key == "BOOL")
        {
            if (!typed(argument, TYPE::INTEGER, "BOOL"))
                return false;
            if (argument->constant())
                out = constant_node(argument->value != 0);
            else
            {
                out = std::make_unique<NODE>();
                out->kind = NODE::UNARY;
                out->op = "BOOL";
                out->depth = argument->depth;
                out->a = std::move(argument);
            }
            out->type = TYPE::BOOLEAN;
            return true;
        }
        if (!typed(argument, key == "INT" ? TYPE::BOOLEAN : TYPE::INTEGER, key.c_str()))
            return false;
        if (key == "INT")
        {
            // A Boolean already lies on the stack as 0 or 1, so INT changes only the node's type
            // and emits no code.
            out = std::move(argument);
            out->type = TYPE::INTEGER;
            return true;
        }
        if (argument->constant())
        {
            const int32_t v = int32_t(argument->value);
            // std::abs of INT32_MIN is undefined, so that value is passed through unchanged.
            out = constant_node(v == INT32_MIN ? v : std::abs(v));
            return true;
        }
        out = std::make_unique<NODE>();
        out->kind = NODE::UNARY;
        out->op = "ABS";
        out->depth = argument->depth;
        out->a = std::move(argument);
        return true;
    }
    const VARIABLE* v = find(key);
    if (v == nullptr)
        return fail("the variable " + t.text + " is not declared");
    out = std::make_unique<NODE>();
    out->variable = v;
    out->type = v->integer ? TYPE::INTEGER : TYPE::BOOLEAN;
    if (!after->is("["))
    {
        if (v->array)
            return fail("type mismatch: the array " + t.text + " is used as a scalar");
        out->kind = NODE::SCALAR;
        return true;
    }
    if (!v->array)
        return fail("type mismatch: " + t.text + " is not an array");
    PGMIO_STAPL_TOKEN skipped;
    take(skipped);
    NODE_P index;
    if (!expression(index, level + 1) || !typed(index, TYPE::INTEGER, "an array index"))
        return false;
    if (peek() && peek()->is(".."))
        return fail("an array slice stands only where an array is expected");
    if (!expect("]", "']' closes the index"))
        return false;
    // A constant index is checked here. An index known only at run time gets no check at this
    // point.
    if (index->constant() && (index->value < 0 || uint64_t(index->value) >= v->size))
        return fail("the index " + std::to_string(index->value) + " is outside the array " + t.text + "[" +
                    std::to_string(v->size) + "]");
    out->kind = NODE::ELEMENT;
    // Reading one bit takes a range, so its index is duplicated and needs one entry more than an
    // INTEGER element's index.
    out->depth = index->depth + (v->integer ? 0 : 1);
    out->a = std::move(index);
    return true;
}

void STAPL_PARSER::emit(const NODE& node)
{
    // Emits code in postorder: operands first, left before right, so that the player finds them on
    // its stack and leaves one result. Callers have to check the tree's depth with room()
    // beforehand, because nothing is checked here.
    switch (node.kind)
    {
    case NODE::CONSTANT: push(node.value); return;
    case NODE::SCALAR: m_image.add_op(0x41, {node.variable->symbol}); return;
    case NODE::ELEMENT:
        emit(*node.a);
        if (node.variable->integer)
            m_image.add_op(0x58, {node.variable->symbol});
        else
        {
            m_image.add_op(0x01);  // the bit range index..index
            m_image.add_op(0x59, {node.variable->symbol});
        }
        return;
    case NODE::UNARY:
        if (node.op == "-")
        {
            m_image.add_op(0x2F);
            emit(*node.a);
            m_image.add_op(0x04);
            return;
        }
        emit(*node.a);
        if (node.op == "~")
            m_image.add_op(0x0A);
        else if (node.op == "!")
            m_image.add_op(0x0E);
        else if (node.op == "ABS")
            m_image.add_op(0x2C);
        else  // BOOL: 0 or 1
        {
            // Inverting twice turns any nonzero value into 1: 5 becomes 0, then 1, while 0 becomes
            // 1, then 0.
            m_image.add_op(0x0E);
            m_image.add_op(0x0E);
        }
        return;
    case NODE::BINARY:
    {
        emit(*node.a);
        emit(*node.b);
        // Comparisons without an instruction of their own are made from the opposite one and an
        // inversion: A <= B is "not A > B". The table has to name every operator in LEVELS, since
        // at() throws for an unknown one; a new operator also needs a line in fold().
        static const std::map<std::string, std::vector<uint8_t>> codes = {
            {"+", {0x03}},  {"-", {0x04}},  {"*", {0x05}},        {"/", {0x06}},        {"%", {0x07}},
            {"<<", {0x08}}, {">>", {0x09}}, {"&", {0x0B}},        {"&&", {0x0B}},       {"|", {0x0C}},
            {"||", {0x0C}}, {"^", {0x0D}},  {">", {0x0F}},        {"<", {0x10}},        {"==", {0x26}},
            {"!=", {0x26, 0x0E}},           {"<=", {0x0F, 0x0E}}, {">=", {0x10, 0x0E}}};
        for (uint8_t code : codes.at(node.op))
            m_image.add_op(code);
        return;
    }
    }
}

bool STAPL_PARSER::constant(int64_t& value, const char* what, int64_t low, int64_t high)
{
    // Reads a whole expression rather than a single number, so 4 * 8 is a valid size. The limits
    // are compared with the wrapped value: 4294967295 arrives here as -1.
    NODE_P node;
    if (!expression(node) || !typed(node, TYPE::INTEGER, what))
        return false;
    if (!node->constant())
        return fail(std::string(what) + " must be a constant");
    if (node->value < low || node->value > high)
        return fail(std::string(what) + " " + std::to_string(node->value) + " is out of range");
    value = node->value;
    return true;
}

bool STAPL_PARSER::room(unsigned entries)
{
    // Checks the entries a statement needs on top of the three held by every open loop. Inside
    // five nested loops, 15 are in use and a statement may take up to 112.
    if (entries + 3 * m_loops.size() > STACK_LIMIT)
        return fail("the statement needs more than the player's " + std::to_string(STACK_LIMIT) + " stack entries");
    return true;
}

// ---------------------------------------------------------------- array operands

bool STAPL_PARSER::array_ref(ARRAY_REF& ref, const char* what, uint64_t literal_bits)
{
    PGMIO_STAPL_TOKEN t;
    if (!take(t))
        return false;
    if (t.kind == KIND::HEX || t.kind == KIND::BINARY)
    {
        const unsigned per_digit = t.kind == KIND::HEX ? 4 : 1;
        // A literal shorter than asked for is widened with zeros: in DRSCAN 32, $5 the hidden
        // array gets 32 bits. A longer one keeps all of its digits.
        const uint64_t bits = std::max<uint64_t>(literal_bits, uint64_t(t.text.size()) * per_digit);
        if (bits > MAX_BITS)
            return fail("the array literal is longer than an array can be");
        // The result can be dereferenced without a test because the limit is at least as wide as
        // the digits, so no bit can lie beyond it. The leading :: is needed because the parameter
        // of the same name hides the function.
        const std::vector<uint8_t> bytes = *::literal_bits(t, bits);
        m_last_literal = bytes;
        VARIABLE v;
        v.name = "%LITERAL" + std::to_string(++m_hidden_count);
        v.array = true;
        v.size = bits;
        v.initialised = true;
        v.symbol = boolean_data(m_image, v.name, bytes, bits);
        m_hidden.push_back(v);
        ref.variable = &m_hidden.back();
        return true;
    }
    if (t.kind != KIND::NAME)
        return fail(std::string("syntax error: ") + what + " is missing");
    const VARIABLE* v = find(t.text);
    if (v == nullptr)
        return fail("the variable " + t.text + " is not declared");
    if (!v->array || v->integer)
        return fail("type mismatch: " + t.text + " is not a BOOLEAN array (" + what + ")");
    ref.variable = v;
    if (!peek() || !peek()->is("["))
        return true;
    PGMIO_STAPL_TOKEN skipped;
    take(skipped);
    if (!expression(ref.high) || !typed(ref.high, TYPE::INTEGER, "an array index"))
        return false;
    if (peek() && peek()->is(".."))
    {
        take(skipped);
        if (!expression(ref.low) || !typed(ref.low, TYPE::INTEGER, "an array index"))
            return false;
    }
    else
        ref.low = copy(*ref.high);
    if (!expect("]", "']' closes the slice"))
        return false;
    // Only the slice itself can be checked here; scan_operand and CAPTURE check again with the
    // number of bits they use.
    return check_range(ref, nullptr);
}

bool STAPL_PARSER::scan_operand(ARRAY_REF& ref, const char* what, const NODE* count)
{
    // The caller must already have refused a negative constant count, since the conversions to
    // uint64_t below would turn it into a huge length.
    const bool constant = count->constant();
    if (constant)
        m_longest_scan = std::max(m_longest_scan, uint64_t(count->value));
    if (!array_ref(ref, what, constant ? uint64_t(count->value) : 0) || !check_range(ref, count))
        return false;
    // Such a literal now has just the bits of its digits. It's noted with its bytes, so that it
    // can be given its final length once the longest scan is known. The prefix test tells literals
    // from the other hidden arrays.
    if (!constant && ref.variable->name.rfind("%LITERAL", 0) == 0)
        m_variable_scan_literals.push_back(LITERAL{ref.variable->symbol, m_last_literal});
    return true;
}

void STAPL_PARSER::size_variable_scan_literals()
{
    // Runs from finish(), after the last statement has been read. In a file whose longest array or
    // constant scan is 300 bits, $FF is stored as max(300, 1024, 8) = 1024 bits, or 128 bytes,
    // compressed. The symbol number stays the same, so code already emitted needs no patching.
    for (const LITERAL& literal : m_variable_scan_literals)
    {
        const uint64_t bits = variable_scan_literal_bits(uint64_t(literal.bytes.size()) * 8);
        std::vector<uint8_t> bytes = literal.bytes;
        bytes.resize(size_t((bits + 7) / 8), 0);
        const std::vector<uint8_t> block = PGMIO_JBI_JTAG::jbi_compress(bytes);
        m_image.set_symbol_kind(literal.symbol, PGMIO_JBI_ARRAY | PGMIO_JBI_INITIALISED | PGMIO_JBI_COMPRESSED,
                                m_image.data(block));
        // The symbol's size is set to the length of the compressed block, not to the number of
        // bits.
        m_image.set_symbol_size(literal.symbol, uint32_t(block.size()));
    }
}

// Checks what is known while compiling: constant indexes against the array, the order of a
// constant slice, and whether a constant count fits. A whole array or literal offers its full
// size.
bool STAPL_PARSER::check_range(const ARRAY_REF& ref, const NODE* count)
{
    const VARIABLE& v = *ref.variable;
    const std::string shown = v.name[0] == '%' ? "the literal" : "the array " + v.name;
    for (const NODE* index : {ref.high.get(), ref.low.get()})
        if (index && index->constant() && (index->value < 0 || uint64_t(index->value) >= v.size))
            return fail("the index " + std::to_string(index->value) + " is outside " + shown + "[" +
                        std::to_string(v.size) + "]");
    if (ref.high && ref.high->constant() && ref.low->constant() && ref.high->value < ref.low->value)
        return fail("the slice of " + shown + " runs from low to high: write it [high..low]");
    if (count && count->constant())
    {
        const uint64_t length = !ref.high ? v.size
                                : ref.high->constant() && ref.low->constant()
                                    ? uint64_t(ref.high->value - ref.low->value + 1)
                                    : UINT64_MAX;
        if (uint64_t(count->value) > length)
            return fail(shown + " holds fewer than " + std::to_string(count->value) + " bits");
    }
    return true;
}

// Pushes the range's high and low indexes; a whole array spans count bits
// (or all of it without a count).
void STAPL_PARSER::emit_range(const ARRAY_REF& ref, const NODE* count)
{
    // A slice states its own range, so the count isn't used for it. A whole array takes the
    // count's lowest bits: a count of 8 pushes 7 and 0.
    if (ref.high)
    {
        emit(*ref.high);
        emit(*ref.low);
        return;
    }
    if (count == nullptr)
        push(int64_t(ref.variable->size) - 1);
    else if (count->constant())
        push(count->value - 1);
    else
    {
        emit(*count);
        push(1);
        m_image.add_op(0x04);
    }
    push(0);
}

// ---------------------------------------------------------------- top level

bool STAPL_PARSER::note()
{
    PGMIO_STAPL_TOKEN key, value;
    if (!take(key) || (key.kind != KIND::TEXT && key.kind != KIND::NAME))
        return fail("syntax error: NOTE takes a key and a quoted text");
    if (!take(value) || value.kind != KIND::TEXT)
        return fail("syntax error: NOTE takes a key and a quoted text");
    m_image.note(key.text, value.text);
    return expect_end();
}

bool STAPL_PARSER::action()
{
    ACTION a;
    // Taken before the name is read, so errors found in finish() point to the line where the
    // action starts.
    a.line = m_line;
    if (!name(a.name, "the action's name"))
        return false;
    for (const ACTION& other : m_actions)
        if (other.name == a.name)
            return fail("the action " + a.name + " is defined twice");
    if (peek() && peek()->kind == KIND::TEXT)
    {
        // The optional quoted description is read and dropped.
        PGMIO_STAPL_TOKEN description;
        take(description);
    }
    if (!expect("=", "'=' and the action's procedures follow its name"))
        return false;
    for (;;)
    {
        std::string procedure;
        if (!name(procedure, "a procedure's name"))
            return false;
        uint8_t mark = 0;
        if (word("OPTIONAL"))
            mark = MARK_OPTIONAL;
        else if (word("RECOMMENDED"))
            mark = MARK_RECOMMENDED;
        a.steps.emplace_back(procedure, mark);
        bool more = false;
        if (!another_item(more))
            return false;
        if (!more)
            break;
    }
    m_actions.push_back(std::move(a));
    return expect_end();
}

bool STAPL_PARSER::procedure()
{
    std::string procedure;
    if (!name(procedure, "the procedure's name"))
        return false;
    if (m_procedures.count(procedure))
        return fail("the procedure " + procedure + " is defined twice");
    // Filled locally and stored only when the whole heading has been accepted.
    PROCEDURE p;
    p.line = m_line;
    // No code is emitted while the heading is read, so this is where the body's first instruction
    // will lie.
    p.offset = m_image.here();
    if (word("USES"))
        for (;;)
        {
            std::string used;
            if (!name(used, "a data block's or procedure's name"))
                return false;
            // A data block must come before its users; any other name is a
            // procedure it calls, checked once every procedure is known.
            if (m_data.count(used))
                p.uses.insert(used);
            else
                p.named_procedures.push_back(used);
            bool more = false;
            if (!another_item(more))
                return false;
            if (!more)
                break;
        }
    if (!expect_end())
        return false;
    m_procedures[procedure] = std::move(p);
    m_current = procedure;
    m_place = PLACE::PROCEDURE;
    // Labels are local to a procedure: the same label may be used in the next one, and a GOTO
    // can't reach out of its own.
    m_labels.clear();
    m_gotos.clear();
    return true;
}

bool STAPL_PARSER::end_procedure()
{
    if (!expect_end())
        return false;
    // An open loop must be caught before m_place returns to TOP, because m_loops would otherwise
    // carry over into the next procedure and distort its stack count.
    if (!m_loops.empty())
        return fail_at(m_loops.back().line, "the FOR loop has no NEXT before ENDPROC");
    // Every label of the procedure is known now, so jumps forward and backward are filled in
    // alike. This has to happen before the next procedure() clears both lists.
    for (const PENDING& go : m_gotos)
    {
        const auto found = m_labels.find(go.name);
        if (found == m_labels.end())
            return fail_at(go.line, "GOTO names the label " + go.name + ", which this procedure lacks");
        m_image.patch(go.at, found->second);
    }
    m_image.add_op(0x11);  // an empty stack: the procedure is done
    m_place = PLACE::TOP;
    return true;
}

bool STAPL_PARSER::crc(const PGMIO_STAPL_TOKEN& first)
{
    PGMIO_STAPL_TOKEN value;
    // The lexer may deliver the four digits as a name (A1B2) or as a number (1234), so both kinds
    // are taken and the digits are tested here.
    if (!take(value) || (value.kind != KIND::NAME && value.kind != KIND::NUMBER) || value.text.size() != 4 ||
        !std::all_of(value.text.begin(), value.text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return fail("syntax error: CRC takes four hexadecimal digits");
    const unsigned stated = unsigned(std::stoul(value.text, nullptr, 16));
    // The computed value comes with the CRC keyword's own token, so the digits being read now have
    // no part in it.
    if (stated != first.crc_before)
    {
        char computed[8];
        std::snprintf(computed, sizeof computed, "%04X", unsigned(first.crc_before));
        return fail("CRC mismatch: the file states " + upper(value.text) + ", its text gives " + computed);
    }
    m_crc_seen = true;
    return expect_end();
}

bool STAPL_PARSER::top_statement(const PGMIO_STAPL_TOKEN& first)
{
    const std::string key = upper(first.text);
    if (first.kind == KIND::NAME)
    {
        if (key == "NOTE") return note();
        if (key == "ACTION") return action();
        if (key == "PROCEDURE") return procedure();
        if (key == "DATA")
        {
            std::string block;
            if (!name(block, "the data block's name") || !expect_end())
                return false;
            if (m_data.count(block) || m_procedures.count(block))
                return fail("the name " + block + " is defined twice");
            // Creates the block even if it stays empty, so that a procedure's USES recognises its
            // name as a data block's.
            m_data[block];
            m_current = block;
            m_place = PLACE::DATA;
            return true;
        }
        if (key == "BOOLEAN" || key == "INTEGER") return declaration(key == "INTEGER");
        if (key == "CRC") return crc(first);
        if (key == "ENDPROC" || key == "ENDDATA")
            return fail(key + " without its " + (key == "ENDPROC" ? "PROCEDURE" : "DATA"));
    }
    return fail("this is not a STAPL statement outside a procedure");
}

bool STAPL_PARSER::data_statement(const PGMIO_STAPL_TOKEN& first)
{
    const std::string key = upper(first.text);
    if (first.kind == KIND::NAME && key == "ENDDATA")
    {
        m_place = PLACE::TOP;
        return expect_end();
    }
    if (first.kind == KIND::NAME && (key == "BOOLEAN" || key == "INTEGER"))
        return declaration(key == "INTEGER");
    if (first.kind == KIND::NAME && (key == "PROCEDURE" || key == "DATA" || key == "ACTION"))
        return fail("the data block " + m_current + " has no ENDDATA before this");
    return fail("a data block holds only BOOLEAN and INTEGER declarations");
}

// BOOLEAN|INTEGER name [ '[' size ']' ] [ = value ];
bool STAPL_PARSER::declaration(bool integer)
{
    PGMIO_STAPL_TOKEN t;
    if (!take(t) || t.kind != KIND::NAME)
        return fail("syntax error: the variable's name is missing");
    VARIABLE v;
    v.name = upper(t.text);
    v.integer = integer;
    const PGMIO_STAPL_TOKEN* after = peek();
    if (after == nullptr)
        return false;
    if (after->is("["))
    {
        PGMIO_STAPL_TOKEN skipped;
        take(skipped);
        int64_t size = 0;
        if (!constant(size, "the array's size", 1, int64_t(MAX_BITS)) || !expect("]", "']' closes the size"))
            return false;
        // A run holds no more in all; beyond it the image's offsets would wrap.
        if (m_array_bits + uint64_t(size) > MAX_BITS)
            return fail("the file's arrays hold more than " + std::to_string(MAX_BITS) + " bits in all");
        m_array_bits += uint64_t(size);
        // Any declared size counts toward the length given to literals in scans of run-time
        // length, since such a scan may be as long as the file's longest array.
        m_longest_scan = std::max(m_longest_scan, uint64_t(size));
        v.array = true;
        v.size = uint64_t(size);
        if (peek() && peek()->is("="))
        {
            take(skipped);
            if (!(integer ? integer_array_value(v.name, v.size, v) : boolean_array_value(v.name, v.size, v)))
                return false;
        }
        else
            v.symbol = m_image.array(v.name, integer, uint32_t(size));
        // The name is entered only after the value and the closing semicolon have been read. A
        // refusal here ends the compile, so the symbol already made in the image does no harm.
        return expect_end() && declare(v, t.text);
    }
    NODE_P value;
    if (peek() && peek()->is("="))
    {
        PGMIO_STAPL_TOKEN skipped;
        take(skipped);
        if (!expression(value) || !typed(value, integer ? TYPE::INTEGER : TYPE::BOOLEAN, "the initial value"))
            return false;
    }
    if (!expect_end())
        return false;
    // In a procedure the initial value may depend on variables, and it is emitted as an assignment
    // that runs each time control passes the declaration. Elsewhere no code can run, so the value
    // must be a constant, which is stored with the symbol.
    const bool inline_value = value && m_place == PLACE::PROCEDURE;
    if (value && !inline_value && !value->constant())
        return fail("the initial value of " + t.text + " must be a constant outside a procedure");
    v.symbol = m_image.scalar(v.name, integer, value && !inline_value, value ? int32_t(value->value) : 0);
    if (inline_value)
    {
        if (!room(value->depth))
            return false;
        emit(*value);
        m_image.add_op(0x4D, {v.symbol});
    }
    return declare(v, t.text);
}

bool STAPL_PARSER::boolean_array_value(const std::string& name, uint64_t size, VARIABLE& v)
{
    PGMIO_STAPL_TOKEN t;
    if (!take(t))
        return false;
    // Marks the array as kept in the image, whichever literal form follows; store_element then
    // writes its single bits through the scratch array.
    v.initialised = true;
    if (t.kind == KIND::ACA)
    {
        std::vector<uint8_t> block;
        if (!PGMIO_JBI_JTAG::aca_decode(t.text, block))
            return fail("the compressed (@) value holds a character outside its alphabet");
        // The block begins with its expanded length in bytes, which must match the array rounded
        // up to whole bytes: 2 for 12 bits. It's tested before the buffer is allocated, so the
        // declared size, not the block, decides how much memory is used.
        const uint64_t bytes = (size + 7) / 8;
        if (block.size() < 4 || jbi_get_dword(block.data()) != bytes || block.size() > UINT32_MAX)
            return fail("the compressed value does not expand to the array's " + std::to_string(size) + " bits");
        // A trial expansion that only proves the block yields the stated length. The result is
        // discarded and the compressed block goes into the image as it is.
        std::vector<uint8_t> expanded(static_cast<size_t>(bytes));
        if (uint64_t(PGMIO_JBI_JTAG::jbi_uncompress(block.data(), long(block.size()), expanded.data(),
                                                    long(bytes), 1)) != bytes)
            return fail("the compressed value does not expand to the array's " + std::to_string(size) + " bits");
        v.symbol = m_image.compressed_block(name, block);
        return true;
    }
    if (t.kind != KIND::HEX && t.kind != KIND::BINARY)
        return fail("a BOOLEAN array's value is $hex, #binary or @compressed");
    const std::optional<std::vector<uint8_t>> bytes = literal_bits(t, size);
    if (!bytes)
        return fail("the array's value has a bit set beyond its size");
    v.symbol = boolean_data(m_image, name, *bytes, size);
    return true;
}

bool STAPL_PARSER::integer_array_value(const std::string& name, uint64_t size, VARIABLE& v)
{
    std::vector<int32_t> values;
    for (;;)
    {
        int64_t value = 0;
        if (!constant(value, "an initial value", INT32_MIN, UINT32_MAX))
            return false;
        // Tested before the value is stored, so an array of three accepts three values and a
        // fourth is refused.
        if (values.size() == size)
            return fail("the array holds more values than its size");
        values.push_back(wrap(value));
        bool more = false;
        if (!another_item(more))
            return false;
        if (!more)
            break;
    }
    // Zeros beyond the values given come from the player's fresh storage
    // when the tail is long; a short one is kept, so the words read in place.
    const bool writable = size - values.size() > PLAIN_ZERO_BYTES;
    // With size 10 and 3 values the tail is 7, so seven zeros are stored and the array can be read
    // in place. With size 10000 the tail of 9997 is too long: only the 3 words are stored, and the
    // array gets storage that the hidden procedure fills.
    if (!writable)
        values.resize(size_t(size), 0);
    std::vector<uint8_t> words;
    for (int32_t value : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            words.push_back(uint8_t(uint32_t(value) >> shift));
    const uint32_t offset = m_image.data(words);
    v.symbol = writable ? m_image.array(name, true, uint32_t(size))
                        : m_image.symbol(name, PGMIO_JBI_ARRAY | PGMIO_JBI_INITIALISED | PGMIO_JBI_INTEGER, offset,
                                         uint32_t(size));
    // Lets a later LET find this record and mark the array as written.
    v.initial = int(m_initial.size());
    m_initial.push_back(INITIAL_VALUES{name, v.symbol, offset, uint32_t(values.size()), size, writable});
    return true;
}

// The hidden procedure that fills the written INTEGER arrays from their
// initial values: its entry, first in every action; false when none is needed.
bool STAPL_PARSER::initialise_arrays(uint32_t& code_offset)
{
    // Must run after the last statement, because any LET up to there can still set writable. When
    // no array needs filling, no code is emitted and code_offset is left as it was.
    if (std::none_of(m_initial.begin(), m_initial.end(), [](const INITIAL_VALUES& i) { return i.writable; }))
        return false;
    code_offset = m_image.here();
    const unsigned index = m_image.scalar("%INDEX", true, false);
    for (INITIAL_VALUES& initial : m_initial)
    {
        // The copy loop below tests at its end and so makes at least one pass, which an array
        // without values mustn't get.
        if (!initial.writable || initial.count == 0)
            continue;
        if (initial.count == initial.size)  // it was read in place until now
            m_image.set_symbol_kind(initial.symbol, PGMIO_JBI_ARRAY | PGMIO_JBI_INTEGER | 0x01, 0);
        // The array's own symbol now stands for writable storage, so its initial words need a
        // second symbol to be read from. The leading '%' keeps its name apart from the program's
        // names.
        const unsigned source = m_image.symbol("%" + initial.name, PGMIO_JBI_ARRAY | PGMIO_JBI_INITIALISED |
                                                                      PGMIO_JBI_INTEGER,
                                               initial.offset, initial.count);
        push(0);
        m_image.add_op(0x4D, {index});
        // One pass copies the element at the index, adds one to the index and compares it with the
        // count. With 3 values the index becomes 1 and 2, which loop back, and then 3, where 3 < 3
        // fails and the jump to done leaves the loop.
        const uint32_t loop = m_image.here();
        m_image.add_op(0x41, {index});
        m_image.add_op(0x58, {source});
        m_image.add_op(0x41, {index});
        m_image.add_op(0x4E, {initial.symbol});
        m_image.add_op(0x41, {index});
        push(1);
        m_image.add_op(0x03);
        // Duplicates the new index, so that one copy is stored and the other is left for the
        // comparison.
        m_image.add_op(0x01);
        m_image.add_op(0x4D, {index});
        push(initial.count);
        m_image.add_op(0x10);
        const uint32_t done = m_image.here() + 1;
        m_image.add_op(0x50, {0});
        m_image.add_op(0x42, {loop});
        m_image.patch(done, m_image.here());
    }
    m_image.add_op(0x11);
    return true;
}

// ---------------------------------------------------------------- procedures

bool STAPL_PARSER::procedure_statement(const PGMIO_STAPL_TOKEN& first, bool nested)
{
    if (first.kind != KIND::NAME)
        return fail(first.kind == KIND::END ? "the file ends inside a statement" : "this is not a STAPL statement");
    const std::string key = upper(first.text);
    const PGMIO_STAPL_TOKEN* after = peek();
    if (after == nullptr)
        return false;
    // A label isn't recognised after THEN, so a GOTO can't enter an IF from outside.
    if (after->is(":") && !nested)
    {
        // A label stands before a statement: that one is read in its place.
        PGMIO_STAPL_TOKEN colon, next;
        take(colon);
        if (m_labels.count(key))
            return fail("the label " + first.text + " is defined twice");
        // The label gets the offset of the code about to be emitted, so it also works before
        // ENDPROC, where it marks the final return.
        m_labels[key] = m_image.here();
        if (!take(next))
            return false;
        if (next.kind == KIND::NAME && peek() && peek()->is(":"))
            return fail("a label labels a statement, not another label");
        // Recurses only once, since a second label in a row has just been refused.
        return procedure_statement(next, false);
    }
    // FOR and NEXT open and close loops while compiling; if a condition could skip one of them at
    // run time, the stack would no longer match m_loops. Declarations and ENDPROC likewise belong
    // to the procedure as a whole, not to a condition.
    static const std::set<std::string> unnested = {"BOOLEAN", "INTEGER", "FOR", "NEXT", "ENDPROC"};
    if (nested && unnested.count(key))
        return fail(key + " can't follow IF ... THEN");
    if (key == "ENDPROC") return end_procedure();
    if (key == "BOOLEAN" || key == "INTEGER") return declaration(key == "INTEGER");
    if (key == "LET") return let();
    if (key == "IF") return if_statement();
    if (key == "FOR") return for_statement();
    if (key == "NEXT") return next_statement();
    if (key == "GOTO") return jump_statement(0x42, m_gotos, "GOTO's label");
    if (key == "CALL") return jump_statement(0x43, m_calls, "CALL's procedure");
    if (key == "RETURN") return return_statement();
    if (key == "EXIT") return exit_statement();
    if (key == "PRINT") return print_statement();
    if (key == "EXPORT") return export_statement();
    if (key == "WAIT") return wait_statement();
    if (key == "STATE") return state_statement();
    if (key == "IRSTOP" || key == "DRSTOP") return stop_statement(key == "IRSTOP");
    if (key == "IRSCAN" || key == "DRSCAN") return scan_statement(key == "IRSCAN");
    if (key == "PREIR" || key == "POSTIR" || key == "PREDR" || key == "POSTDR") return padding_statement(key);
    if (key == "PUSH") return push_statement();
    if (key == "POP") return pop_statement();
    if (key == "VECTOR" || key == "VMAP" || key == "FREQUENCY")
        return fail("the " + key + " statement has no byte code in this player");
    if (key == "PROCEDURE" || key == "DATA" || key == "ACTION" || key == "ENDDATA" || key == "NOTE")
        return fail("the procedure " + m_current + " has no ENDPROC before this");
    return fail("this is not a STAPL statement");
}

bool STAPL_PARSER::let()
{
    std::string name;
    const VARIABLE* v = declared("LET names a variable", name);
    if (v == nullptr)
        return false;
    if (!v->array)
    {
        NODE_P value;
        if (!expect("=", "'=' follows the variable") || !expression(value) ||
            !typed(value, v->integer ? TYPE::INTEGER : TYPE::BOOLEAN, ("LET " + name).c_str()) ||
            !expect_end() || !room(value->depth))
            return false;
        emit(*value);
        m_image.add_op(0x4D, {v->symbol});
        return true;
    }
    // Any store to the array, whole, slice or element, means it can't be read in place from the
    // data section, so the hidden procedure will have to fill it.
    if (v->initial >= 0)
        m_initial[size_t(v->initial)].writable = true;
    ARRAY_REF target;
    target.variable = v;
    if (peek() && peek()->is("["))
    {
        PGMIO_STAPL_TOKEN skipped;
        take(skipped);
        NODE_P index;
        if (!expression(index) || !typed(index, TYPE::INTEGER, "an array index"))
            return false;
        // For an INTEGER array the '..' isn't taken here, and the check for ']' below refuses it:
        // only BOOLEAN arrays have slices.
        if (peek() && peek()->is("..") && !v->integer)
        {
            take(skipped);
            target.high = std::move(index);
            if (!expression(target.low) || !typed(target.low, TYPE::INTEGER, "an array index"))
                return false;
        }
        else
        {
            if (!expect("]", "']' closes the index") || !expect("=", "'=' follows the element"))
                return false;
            if (index->constant() && (index->value < 0 || uint64_t(index->value) >= v->size))
                return fail("the index " + std::to_string(index->value) + " is outside the array " + name + "[" +
                            std::to_string(v->size) + "]");
            NODE_P value;
            if (!expression(value) || !typed(value, v->integer ? TYPE::INTEGER : TYPE::BOOLEAN, "the element") ||
                !expect_end())
                return false;
            return store_element(*v, std::move(index), std::move(value));
        }
        if (!expect("]", "']' closes the slice") || !check_range(target, nullptr))
            return false;
    }
    else if (v->integer)
        return fail("type mismatch: a whole INTEGER array can't be assigned");
    if (!expect("=", "'=' follows the array"))
        return false;
    ARRAY_REF source;
    // Passing the target array's full size widens a short literal: $5 assigned to a 32-bit array
    // becomes 32 bits, with zeros above its four digits.
    if (!array_ref(source, "the array assigned", v->size) || !expect_end() || !room(8))
        return false;
    // The target's range goes onto the stack before the source's, while the instruction's operands
    // name the source first. The two orders differ and have to be kept as they are.
    emit_range(target, nullptr);
    emit_range(source, nullptr);
    m_image.add_op(0x80, {source.variable->symbol, v->symbol});
    return true;
}

bool STAPL_PARSER::store_element(const VARIABLE& v, NODE_P index, NODE_P value)
{
    // While the index is computed, the value waits below it, and a bit store duplicates the index:
    // index depth + 2. The extra 2 covers the scratch path, where four range entries lie on the
    // stack together.
    if (!room(std::max(value->depth, index->depth + 2) + 2))
        return false;
    if (v.integer)
    {
        emit(*value);
        emit(*index);
        m_image.add_op(0x4E, {v.symbol});
        return true;
    }
    if (!v.initialised)
    {
        emit(*value);
        emit(*index);
        // The duplicated index gives the range index..index, so exactly one bit is written.
        m_image.add_op(0x01);
        m_image.add_op(0x4F, {v.symbol});
        return true;
    }
    // An array kept in the image takes bits only by copy: through one scratch bit.
    if (m_scratch == nullptr)
        m_scratch = &hidden("SCRATCH", false, 32);
    // The value is written to bit 0 of the scratch array, then copied as the range 0..0 to
    // index..index of the target. The scratch array holds nothing between statements, so all such
    // stores can share it.
    emit(*value);
    push(0);
    push(0);
    m_image.add_op(0x4F, {m_scratch->symbol});
    emit(*index);
    m_image.add_op(0x01);
    push(0);
    push(0);
    m_image.add_op(0x80, {m_scratch->symbol, v.symbol});
    return true;
}

bool STAPL_PARSER::if_statement()
{
    NODE_P condition;
    if (!expression(condition) || !typed(condition, TYPE::BOOLEAN, "IF") || !room(condition->depth))
        return false;
    if (!word("THEN"))
        return fail("syntax error: THEN follows IF's condition");
    emit(*condition);
    // The jump's operand follows its one-byte opcode, hence the + 1. It's patched below to the
    // code after the single statement that THEN governs, which is where a false condition
    // continues.
    const uint32_t jump = m_image.here() + 1;
    m_image.add_op(0x50, {0});
    if (++m_if_depth > MAX_NESTING)
        return fail("IF statements nest more deeply than " + std::to_string(MAX_NESTING) + " levels");
    PGMIO_STAPL_TOKEN next;
    const bool ok = take(next) && procedure_statement(next, true);
    --m_if_depth;
    if (!ok)
        return false;
    m_image.patch(jump, m_image.here());
    return true;
}

bool STAPL_PARSER::for_statement()
{
    std::string name;
    const VARIABLE* v = declared("FOR names an INTEGER variable", name);
    if (v == nullptr)
        return false;
    if (v->array || !v->integer)
        return fail("type mismatch: FOR counts with an INTEGER scalar");
    NODE_P start, end;
    if (!expect("=", "'=' follows FOR's variable") || !expression(start) || !typed(start, TYPE::INTEGER, "FOR"))
        return false;
    if (!word("TO"))
        return fail("syntax error: TO follows FOR's start");
    if (!expression(end) || !typed(end, TYPE::INTEGER, "TO"))
        return false;
    int64_t step = 1;
    if (word("STEP") && !constant(step, "the STEP", INT32_MIN + 1, INT32_MAX))
        return false;
    // The step has to be a constant because its sign selects the comparison and the direction in
    // which the bound is moved, both fixed in the code emitted here.
    if (step == 0)
        return fail("the STEP 0 never ends the loop");
    if (!expect_end() || !room(std::max(start->depth, end->depth + 3) + 3))
        return false;
    emit(*start);
    m_image.add_op(0x4D, {v->symbol});
    // No pass at all when the start is already beyond the end.
    m_image.add_op(0x41, {v->symbol});
    emit(*end);
    // Tests whether the start is already beyond the end, in the step's direction, and inverts the
    // result so that the jump on zero is taken in that case. The jump comes before the three loop
    // entries are pushed, so the stack is level on either way to the code after NEXT.
    m_image.add_op(step > 0 ? 0x0F : 0x10);
    m_image.add_op(0x0E);
    const uint32_t skip = m_image.here() + 1;
    m_image.add_op(0x50, {0});
    // The loop step continues while the variable is short of the bound:
    // the bound is moved so the last pass is the last value within the end.
    const uint32_t body = m_image.here() + 1;
    m_image.add_op(0x40, {0});
    // For 0 TO 10 STEP 3 the bound is 10 - 2 = 8: the passes are 0, 3, 6 and 9, and 9 is no longer
    // short of 8. With 10 as the bound, a pass with 12 would follow. For 10 TO 0 STEP -3 it is 0 -
    // (-2) = 2, and the last pass is 1. The end is evaluated before the body, so changes to it
    // inside the loop don't move the bound.
    emit(*end);
    push(step > 0 ? step - 1 : step + 1);
    m_image.add_op(0x04);
    push(step);
    // Entered only now, so that room() above, which adds this loop's three entries itself, doesn't
    // count them twice. From here on every statement's check includes them.
    m_loops.push_back(LOOP{v, body, skip, m_line});
    // The body begins after the three pushes. NEXT must return here and not to the start of the
    // loop, or each pass would push them again.
    m_image.patch(body, m_image.here());
    return true;
}

bool STAPL_PARSER::next_statement()
{
    PGMIO_STAPL_TOKEN t;
    if (!take(t) || t.kind != KIND::NAME)
        return fail("syntax error: NEXT names the FOR loop's variable");
    if (m_loops.empty())
        return fail("NEXT without FOR");
    const LOOP loop = m_loops.back();
    // Compares the variables themselves, not their spelling. NEXT must name the variable of the
    // innermost open loop, so loops can't overlap.
    if (find(t.text) != loop.variable)
        return fail("NEXT " + t.text + " closes a FOR loop of another variable");
    if (!expect_end())
        return false;
    m_loops.pop_back();
    m_image.add_op(0x44, {loop.variable->symbol});
    // A loop without passes lands behind the NEXT instruction, because it has no loop entries for
    // that instruction to work on.
    m_image.patch(loop.skip_operand, m_image.here());
    return true;
}

// GOTO label and CALL procedure: a jump whose target is known at the end.
bool STAPL_PARSER::jump_statement(uint8_t opcode, std::vector<PENDING>& pending, const char* what)
{
    std::string target;
    if (!name(target, what) || !expect_end())
        return false;
    // The operand's offset is noted before the instruction is added, while here() still points at
    // the opcode. The list passed in decides when it's resolved: GOTOs at ENDPROC, CALLs at the
    // end of the file.
    pending.push_back(PENDING{m_image.here() + 1, target, m_line});
    m_image.add_op(opcode, {0});
    return true;
}

bool STAPL_PARSER::return_statement()
{
    if (!expect_end())
        return false;
    // The open loops' entries lie above the caller's return offset.
    for (size_t i = 0; i < 3 * m_loops.size(); ++i)
        m_image.add_op(0x27);
    m_image.add_op(0x11);
    return true;
}

bool STAPL_PARSER::exit_statement()
{
    NODE_P code;
    if (!expression(code) || !typed(code, TYPE::INTEGER, "EXIT") || !expect_end() || !room(code->depth))
        return false;
    emit(*code);
    m_image.add_op(0x25);
    return true;
}

bool STAPL_PARSER::print_statement()
{
    for (;;)
    {
        const PGMIO_STAPL_TOKEN* t = peek();
        if (t == nullptr)
            return false;
        if (t->kind == KIND::TEXT)
        {
            PGMIO_STAPL_TOKEN text;
            take(text);
            m_image.add_op(0x45, {m_image.string(text.text)});
        }
        else
        {
            // Peeks only, because any other name starts an ordinary expression and must still be
            // there for expression() to read. Plain values may be integers or Booleans, while CHR$
            // requires an integer.
            const bool character = t->kind == KIND::NAME && upper(t->text) == "CHR$";
            PGMIO_STAPL_TOKEN skipped;
            if (character && (!take(skipped) || !expect("(", "'(' follows CHR$")))
                return false;
            NODE_P value;
            if (!expression(value) || (character && !typed(value, TYPE::INTEGER, "CHR$")) ||
                (character && !expect(")", "')' closes CHR$'s argument")) || !room(value->depth))
                return false;
            emit(*value);
            m_image.add_op(character ? 0x24 : 0x13);
        }
        bool more = false;
        if (!another_item(more))
            return false;
        if (!more)
            break;
    }
    if (!expect_end())
        return false;
    // The items are emitted one by one in their order; this instruction ends the statement once,
    // after the last of them.
    m_image.add_op(0x14);
    return true;
}

bool STAPL_PARSER::export_statement()
{
    PGMIO_STAPL_TOKEN key;
    if (!take(key) || key.kind != KIND::TEXT)
        return fail("syntax error: EXPORT takes a quoted key");
    if (!expect(",", "',' and a value follow EXPORT's key"))
        return false;
    const PGMIO_STAPL_TOKEN* t = peek();
    // Anything starting with a BOOLEAN array's name takes the array path, so a single bit such as
    // A[3] is exported as the range 3..3. An INTEGER array's element goes through the expression
    // path below.
    const VARIABLE* array = t && t->kind == KIND::NAME ? find(t->text) : nullptr;
    if (array && array->array && !array->integer)
    {
        // A Boolean array's bits go to the export callback with the range's
        // low and high indexes.
        ARRAY_REF bits;
        if (!array_ref(bits, "the exported array") || !expect_end() || !room(8))
            return false;
        emit_range(bits, nullptr);
        push(bits.variable->symbol);
        m_image.add_op(0x5C, {m_image.string(key.text)});
        return true;
    }
    NODE_P value;
    if (!expression(value) || !typed(value, TYPE::INTEGER, "EXPORT") || !expect_end() || !room(value->depth))
        return false;
    emit(*value);
    m_image.add_op(0x57, {m_image.string(key.text)});
    return true;
}

// WAIT [wait state,] [n CYCLES,] [n USEC] [, end state];
bool STAPL_PARSER::wait_statement()
{
    std::optional<uint32_t> wait_state, end_state;
    NODE_P cycles, usec;
    for (;;)
    {
        const PGMIO_STAPL_TOKEN* t = peek();
        if (t == nullptr)
            return false;
        // State names win over variables: a variable called IDLE can't begin a count here.
        const std::optional<uint32_t> state = t->kind == KIND::NAME ? state_number(t->text) : std::nullopt;
        if (state)
        {
            PGMIO_STAPL_TOKEN skipped;
            take(skipped);
            // The position decides the role. In WAIT IDLE, 5 CYCLES, DRPAUSE the first state comes
            // before any count and is the wait state, the second is the end state. In WAIT 5
            // CYCLES, IDLE the only state follows a count, so it's the end state.
            if (cycles || usec || wait_state)
            {
                if (end_state)
                    return fail("syntax error: WAIT names at most a wait state and an end state");
                end_state = state;
            }
            else
                wait_state = state;
        }
        else
        {
            NODE_P count;
            if (!expression(count) || !typed(count, TYPE::INTEGER, "WAIT"))
                return false;
            if (count->constant() && count->value < 0)
                return fail("the wait " + std::to_string(count->value) + " is negative");
            // A repeated unit fails both tests and ends in the error below, so neither count can
            // be overwritten.
            if (word("CYCLES") && !cycles)
                cycles = std::move(count);
            else if (word("USEC") && !usec)
                usec = std::move(count);
            else
                return fail("syntax error: WAIT counts CYCLES and USEC, each once");
        }
        bool more = false;
        if (!another_item(more))
            return false;
        if (!more)
            break;
    }
    if (!expect_end())
        return false;
    if (!cycles && !usec)
        return fail("syntax error: WAIT counts CYCLES or USEC");
    const uint32_t in = wait_state.value_or(STATE_IDLE);
    // Two zeros are pushed first, and the microseconds wait on the stack while the cycles are
    // computed. With one scalar for each this gives max(1, 1 + 1) + 2 = 4 entries.
    const unsigned depth = std::max(usec ? usec->depth : 1, (cycles ? cycles->depth : 1) + 1) + 2;
    if (!room(depth))
        return false;
    push(0);
    push(0);
    if (usec)
        emit(*usec);
    else
        push(0);
    if (cycles)
        emit(*cycles);
    else
        push(0);
    // Without an end state the wait state is given twice, so the wait ends where it took place.
    m_image.add_op(0x84, {in, end_state.value_or(in)});
    return true;
}

bool STAPL_PARSER::state_statement()
{
    unsigned count = 0;
    for (;;)
    {
        const PGMIO_STAPL_TOKEN* t = peek();
        if (t == nullptr)
            return false;
        // The count makes at least one state necessary: a semicolon straight after STATE goes on
        // to name(), which reports the missing state. States may be separated by commas or by
        // spaces alone.
        if (t->is(";") && count > 0)
            break;
        if (t->is(",") && count > 0)
        {
            PGMIO_STAPL_TOKEN comma;
            take(comma);
            continue;
        }
        std::string state;
        if (!name(state, "a JTAG state"))
            return false;
        const std::optional<uint32_t> number = state_number(state);
        if (!number)
            return fail(state + " is not a JTAG state");
        // One instruction for each state, in the order written, so the path through the states is
        // the program's own.
        m_image.add_op(0x47, {*number});
        ++count;
    }
    return expect_end();
}

bool STAPL_PARSER::stop_statement(bool ir)
{
    std::string state;
    if (!name(state, "the stop state"))
        return false;
    const std::optional<uint32_t> number = state_number(state);
    if (!number)
        return fail(state + " is not a JTAG state");
    if (!expect_end())
        return false;
    m_image.add_op(ir ? 0x49 : 0x4A, {*number});
    return true;
}

// IRSCAN|DRSCAN length, data [, CAPTURE array] [, COMPARE expected, mask, result];
bool STAPL_PARSER::scan_statement(bool ir)
{
    NODE_P count;
    // All operands are read and checked before anything is emitted, since their errors and the
    // stack need must be known first.
    if (!expression(count) || !typed(count, TYPE::INTEGER, "the scan's length"))
        return false;
    if (count->constant() && (count->value < 1 || uint64_t(count->value) > MAX_BITS))
        return fail("the scan's length " + std::to_string(count->value) + " is out of range");
    ARRAY_REF in, captured, expected, mask;
    const VARIABLE* result = nullptr;
    if (!expect(",", "',' and the scanned data follow the length") || !scan_operand(in, "the scanned data", count.get()))
        return false;
    // CAPTURE and COMPARE may come in either order. The test of the operand's variable makes a
    // second one of the same kind fall through to the error.
    while (peek() && peek()->is(","))
    {
        PGMIO_STAPL_TOKEN comma;
        take(comma);
        if (word("CAPTURE") && !captured.variable)
        {
            if (!array_ref(captured, "the capture array") || !check_range(captured, count.get()))
                return false;
            // Names beginning with '%' are hidden arrays, and the only kind a program can write
            // here is a literal, whose captured bits nobody could read.
            if (captured.variable->name[0] == '%')
                return fail("CAPTURE takes an array, not a literal");
        }
        else if (word("COMPARE") && !expected.variable)
        {
            std::string flag;
            if (!scan_operand(expected, "the expected data", count.get()) ||
                !expect(",", "',' and the mask follow the expected data") ||
                !scan_operand(mask, "the mask", count.get()) || !expect(",", "',' and the result follow the mask") ||
                !name(flag, "the compare's result"))
                return false;
            result = find(flag);
            if (result == nullptr)
                return fail("the variable " + flag + " is not declared");
            if (result->array || result->integer)
                return fail("type mismatch: the compare's result " + flag + " is not a BOOLEAN scalar");
        }
        else
            return fail("syntax error: a scan takes CAPTURE and COMPARE, each once");
    }
    if (!expect_end() || !room(count->depth + 8))
        return false;
    if (!captured.variable && !expected.variable)
    {
        emit(*count);
        emit_range(in, count.get());
        m_image.add_op(ir ? 0x52 : 0x51, {in.variable->symbol});
        return true;
    }
    // A compare without a capture array captures into the program's own bits.
    if (!captured.variable)
    {
        // Created with one bit as a placeholder; finish() sets its real size. One array serves all
        // such compares because its bits are used by the compare that follows directly and aren't
        // needed later.
        if (m_capture == nullptr)
            m_capture = &hidden("CAPTURE", false, 1);
        captured.variable = m_capture;
        // Sized once every scan is known: the longest that captures into it.
        const uint64_t bits = count->constant() ? uint64_t(count->value) : in.variable->size;
        m_capture_bits = std::max(m_capture_bits, bits);
        m_variable_capture = m_variable_capture || !count->constant();
    }
    emit(*count);
    emit_range(in, count.get());
    emit_range(captured, count.get());
    m_image.add_op(ir ? 0x83 : 0x82, {in.variable->symbol, captured.variable->symbol});
    if (!expected.variable)
        return true;
    // The ranges used by the scan are gone from the stack, so the captured range is pushed again.
    // Ranges go on as mask, expected, captured, while the operands name captured, expected, mask:
    // the reverse order, to be kept in step if either is changed.
    emit_range(mask, count.get());
    emit_range(expected, count.get());
    emit_range(captured, count.get());
    m_image.add_op(0xC0, {captured.variable->symbol, expected.variable->symbol, mask.variable->symbol});
    // The compare leaves its outcome on the stack, and this stores it in the result variable.
    m_image.add_op(0x4D, {result->symbol});
    return true;
}

bool STAPL_PARSER::padding_statement(const std::string& which)
{
    NODE_P count;
    if (!expression(count) || !typed(count, TYPE::INTEGER, which.c_str()))
        return false;
    if (count->constant() && (count->value < 0 || uint64_t(count->value) > MAX_BITS))
        return fail("the padding " + std::to_string(count->value) + " is out of range");
    // The index selects the instruction in two families: with a count alone the codes are two
    // apart, with data they are adjacent. PREIR has index 2 and so uses 0x1C + 4 = 0x20 or 0x53 +
    // 2 = 0x55.
    const unsigned index = which == "PREDR" ? 0 : which == "POSTDR" ? 1 : which == "PREIR" ? 2 : 3;
    if (!peek() || !peek()->is(","))
    {
        if (!expect_end() || !room(count->depth))
            return false;
        emit(*count);
        m_image.add_op(uint8_t(0x1C + 2 * index));
        return true;
    }
    PGMIO_STAPL_TOKEN comma;
    take(comma);
    ARRAY_REF data;
    if (!scan_operand(data, "the padding data", count.get()) || !expect_end() || !room(count->depth + 4))
        return false;
    // The range from the data's low index, count bits long.
    if (data.high)
    {
        // PREDR 4, A[15..8] gives the high index 8 + 4 - 1 = 11 and the low index 8, so the slice
        // only says where the bits start. This differs from a scan, which passes a slice's own
        // range.
        emit(*data.low);
        emit(*count);
        m_image.add_op(0x03);
        push(1);
        m_image.add_op(0x04);
        emit(*data.low);
    }
    else
        emit_range(data, count.get());
    m_image.add_op(uint8_t(0x53 + index), {data.variable->symbol});
    return true;
}

bool STAPL_PARSER::push_statement()
{
    NODE_P value;
    // Takes an integer or a Boolean, as there is no variable here whose type it would have to
    // match. The value stays on the player's stack after the statement.
    if (!expression(value) || !expect_end() || !room(value->depth))
        return false;
    emit(*value);
    return true;
}

bool STAPL_PARSER::pop_statement()
{
    std::string name;
    const VARIABLE* v = declared("POP names a variable", name);
    if (v == nullptr)
        return false;
    if (v->array)
        return fail("type mismatch: POP takes a scalar");
    if (!expect_end())
        return false;
    m_image.add_op(0x4D, {v->symbol});
    return true;
}

// ---------------------------------------------------------------- the whole file

bool STAPL_PARSER::finish()
{
    const unsigned last = m_line;
    // The open place is checked before anything else: an unfinished procedure would also cause
    // misleading errors about unresolved names.
    if (m_place == PLACE::PROCEDURE)
        return fail_at(m_procedures[m_current].line, "the procedure " + m_current + " has no ENDPROC");
    if (m_place == PLACE::DATA)
        return fail_at(last, "the data block " + m_current + " has no ENDDATA");
    if (m_actions.empty())
        return fail_at(last, "the file holds no ACTION");
    // Only now can a USES name that wasn't a data block be judged, since the procedure it means
    // may have been defined later.
    for (const auto& [name, procedure] : m_procedures)
        for (const std::string& used : procedure.named_procedures)
            if (!m_procedures.count(used))
                return fail_at(procedure.line, "the procedure " + name + " USES " + used +
                                                   ", which is neither a data block before it nor a procedure");
    for (const PENDING& call : m_calls)
    {
        const auto found = m_procedures.find(call.name);
        if (found == m_procedures.end())
            return fail_at(call.line, "CALL names the procedure " + call.name + ", which is not defined");
        m_image.patch(call.at, found->second.offset);
    }
    // The arrays are filled at the start of every action, so each action finds the declared
    // initial values. This must come before the chains are built, as the hidden procedure is their
    // first entry.
    uint32_t initialise = 0;
    const bool initialising = initialise_arrays(initialise);
    // Each action gets its own chain of procedure entries, in its order.
    for (const ACTION& action : m_actions)
    {
        uint32_t first = 0;
        if (initialising)
            first = m_image.procedure("%INITIALISE", 0, initialise);
        for (size_t i = 0; i < action.steps.size(); ++i)
        {
            const auto found = m_procedures.find(action.steps[i].first);
            if (found == m_procedures.end())
                return fail_at(action.line, "the action " + action.name + " calls the procedure " +
                                                action.steps[i].first + ", which is not defined");
            const unsigned entry = m_image.procedure(action.steps[i].first, action.steps[i].second, found->second.offset);
            if (i == 0 && !initialising)
                first = entry;
            else
                m_image.set_next(entry - 1, entry);
        }
        m_image.action(action.name, first);
    }
    if (m_capture != nullptr)
        m_image.set_symbol_size(m_capture->symbol,
                                uint32_t(std::max({m_capture_bits, uint64_t(1),
                                                   m_variable_capture ? variable_scan_literal_bits(0) : 0})));
    size_variable_scan_literals();
    return true;
}

bool STAPL_PARSER::run(std::vector<uint8_t>& image, std::string& error, std::vector<PGMIO_JBI_STATEMENT>* statements)
{
    for (;;)
    {
        // The shown text and the operator count belong to one statement, so both start afresh for
        // each.
        m_shown.clear();
        m_operators = 0;
        PGMIO_STAPL_TOKEN first;
        if (!take(first))
            break;
        if (first.kind == KIND::END)
        {
            if (finish())
            {
                image = m_image.build();
                if (statements != nullptr)
                    *statements = m_image.statements();
                return true;
            }
            break;
        }
        // Tested after the end of the file has been handled, so the CRC may be followed by the end
        // but by no further statement.
        if (m_crc_seen)
        {
            fail("a statement follows the CRC, which ends the file");
            break;
        }
        // Noted before the statement is compiled, so the statement table ties the first code
        // offset to the source line and text. The statement under an IF or after a label belongs
        // to the entry of the whole.
        const uint32_t start = m_image.here();
        const bool ok = m_place == PLACE::TOP    ? top_statement(first)
                        : m_place == PLACE::DATA ? data_statement(first)
                                                 : procedure_statement(first, false);
        if (!ok)
            break;
        m_image.mark_statement(start, first.line, m_shown.size() > SHOWN_STATEMENT
                                                      ? m_shown.substr(0, SHOWN_STATEMENT) + " ..."
                                                      : m_shown);
    }
    // A fallback so that a failure is never returned without a message.
    if (m_error.empty())
        fail("the text can't be read");
    error = m_error;
    return false;
}

}  // namespace

bool PGMIO_STAPL_COMPILER::compile(PGMIO_STAPL_LEXER& lexer, const std::string& file, std::vector<uint8_t>& image,
                                   std::string& error, std::vector<PGMIO_JBI_STATEMENT>* statements)
{
    // Cleared first because run() writes the image only on success, so a failed compile leaves it
    // empty. The statement list is likewise filled only on success and is otherwise left as the
    // caller passed it. The parser is built anew for each call, so nothing carries over between
    // compiles.
    image.clear();
    error.clear();
    return STAPL_PARSER(lexer, file).run(image, error, statements);
}
