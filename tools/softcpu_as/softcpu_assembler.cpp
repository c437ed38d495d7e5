// The soft-CPU assembler's two passes.
#include "softcpu_assembler.h"

#include "softcpu_isa.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <sstream>

using namespace softcpu_isa;

namespace {

// Turns assembler text into bytes of a memory image by walking the same lines twice. The first
// pass records label addresses and the second writes the encoded bytes; both go through the same
// address and overlap checks, so a statement has to take the same room in each. A line loses its
// comment and label, then goes as a directive or an instruction to the emitters, which move the
// address on by what they place. Operand readers take a symbol that pass one has not met yet as 0.
// A refusal travels up as false, with its message kept.
const char PAST_THE_END[] = "the program runs past the end of the address space";

std::string trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    // Blank text has to leave here: substr() throws when it starts at npos.
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Operands split at commas outside quotes.
std::vector<std::string> split_operands(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    for (char c : text)
    {
        // Quotes stay in the operand, and a comma between them does not split: "a,b" in quotes is
        // one operand.
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
        {
            parts.push_back(trim(current));
            current.clear();
        }
        else
            current += c;
    }
    // Empty text gives no operands at all, which is what nop needs. After a comma the last piece
    // counts even when empty: "r1," gives "r1" and "".
    if (!trim(current).empty() || !parts.empty())
        parts.push_back(trim(current));
    return parts;
}

// A leading digit is refused so that a number never reads as a symbol, and + and - are refused so
// that value() can split "base+8" at its sign.
bool is_symbol_name(const std::string& name)
{
    // The casts matter: isalpha() and isalnum() are undefined for a negative char, which a byte
    // above 0x7F may be.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_' || name[0] == '.'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'))
            return false;
    return true;
}

// One mnemonic: its form selects the operand count and the case in instruction() that encodes it.
struct ENCODING
{
    const char* mnemonic;
    // The order is also the index into COUNTS in instruction(), so the two change together.
    enum { ALU, IMMEDIATE, UPPER, LOAD_STORE, BRANCH, JUMP, REGISTER_JUMP, TRAP, NONE } form;
    // Read according to form: a FUNCT for ALU, a TRAP for TRAP, an OPCODE for the others. For NONE
    // it only tells ret (1) from nop (0).
    uint32_t code;
};

// Names are in lower case because statement() lowers what it looks up. li is absent: it makes two
// words and is handled before the search.
const ENCODING ENCODINGS[] = {
    {"add", ENCODING::ALU, F_ADD},       {"sub", ENCODING::ALU, F_SUB},
    {"and", ENCODING::ALU, F_AND},       {"or", ENCODING::ALU, F_OR},
    {"xor", ENCODING::ALU, F_XOR},       {"sll", ENCODING::ALU, F_SLL},
    {"srl", ENCODING::ALU, F_SRL},       {"sra", ENCODING::ALU, F_SRA},
    {"slt", ENCODING::ALU, F_SLT},       {"sltu", ENCODING::ALU, F_SLTU},
    {"mul", ENCODING::ALU, F_MUL},       {"addi", ENCODING::IMMEDIATE, OP_ADDI},
    {"andi", ENCODING::IMMEDIATE, OP_ANDI}, {"ori", ENCODING::IMMEDIATE, OP_ORI},
    {"xori", ENCODING::IMMEDIATE, OP_XORI}, {"slli", ENCODING::IMMEDIATE, OP_SLLI},
    {"srli", ENCODING::IMMEDIATE, OP_SRLI}, {"srai", ENCODING::IMMEDIATE, OP_SRAI},
    {"slti", ENCODING::IMMEDIATE, OP_SLTI}, {"lui", ENCODING::UPPER, OP_LUI},
    {"ldb", ENCODING::LOAD_STORE, OP_LDB},  {"ldbu", ENCODING::LOAD_STORE, OP_LDBU},
    {"ldh", ENCODING::LOAD_STORE, OP_LDH},  {"ldhu", ENCODING::LOAD_STORE, OP_LDHU},
    {"ldw", ENCODING::LOAD_STORE, OP_LDW},  {"stb", ENCODING::LOAD_STORE, OP_STB},
    {"sth", ENCODING::LOAD_STORE, OP_STH},  {"stw", ENCODING::LOAD_STORE, OP_STW},
    {"beq", ENCODING::BRANCH, OP_BEQ},      {"bne", ENCODING::BRANCH, OP_BNE},
    {"blt", ENCODING::BRANCH, OP_BLT},      {"bge", ENCODING::BRANCH, OP_BGE},
    {"bltu", ENCODING::BRANCH, OP_BLTU},    {"bgeu", ENCODING::BRANCH, OP_BGEU},
    {"jmp", ENCODING::JUMP, OP_JMP},        {"call", ENCODING::JUMP, OP_CALL},
    {"jr", ENCODING::REGISTER_JUMP, OP_JR}, {"callr", ENCODING::REGISTER_JUMP, OP_CALLR},
    {"break", ENCODING::TRAP, TRAP_BREAK},  {"hostcall", ENCODING::TRAP, TRAP_HOSTCALL},
    {"exit", ENCODING::TRAP, TRAP_EXIT},    {"nop", ENCODING::NONE, 0},
    {"ret", ENCODING::NONE, 1},
};

// The core sign-extends the immediate of addi and slti, zero-extends that
// of the logic instructions and takes 0-31 for shifts: a value the field
// would turn into another one is refused, not silently changed.
bool is_shift(OPCODE op)
{
    return op == OP_SLLI || op == OP_SRLI || op == OP_SRAI;
}

// v is the operand's 32 bits read as signed, so 0xFFFFFFFF and -1 are the same value here.
bool immediate_fits(OPCODE op, int32_t v)
{
    if (is_shift(op))
        return v >= 0 && v <= 31;
    switch (op)
    {
    case OP_ADDI:
    // 40000 is refused, since sign extension would make it -25536.
    case OP_SLTI: return v >= -32768 && v <= 32767;
    case OP_ANDI:
    case OP_ORI:
    case OP_XORI: return v >= 0 && v <= 0xFFFF;
    // Reached for lui, which takes its 16 bits in signed or unsigned spelling.
    default: return v >= -32768 && v <= 0xFFFF;
    }
}

}  // namespace

// Returns false in every case, so a caller can refuse with "return fail(...)".
bool SOFTCPU_ASSEMBLER::fail(const std::string& message)
{
    // The first message wins: a later one, from a caller that also gives up, cannot replace the
    // more exact cause.
    if (m_error.empty())
        m_error = "line " + std::to_string(m_line) + ": " + message;
    return false;
}

// Usable again on the same object: what an earlier run left is cleared first. After a failure the
// image may hold the bytes written before the refused line.
bool SOFTCPU_ASSEMBLER::assemble(const std::string& source)
{
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    m_symbols.clear();
    m_equated.clear();
    m_image.clear();
    // fail() writes only into an empty message, so an old one would hide this run's error.
    m_error.clear();
    m_big_endian = false;
    // Pass two relies on the symbols of pass one and must not run when that failed.
    if (!pass(lines, false) || !pass(lines, true))
        return false;
    // The file states its byte order and starts the program at _start.
    m_image.set_endianness(m_big_endian ? MEMAREA::ENDIAN_BIG : MEMAREA::ENDIAN_LITTLE);
    const auto start = m_symbols.find("_start");
    if (start != m_symbols.end())
        m_image.set_entry(start->second);
    return true;
}

// Starts again at address 0 with nothing placed, but keeps the symbols and the byte order. A
// .big_endian met in pass one therefore holds for the whole of pass two, including words above it.
bool SOFTCPU_ASSEMBLER::pass(const std::vector<std::string>& lines, bool encode)
{
    m_address = 0;
    m_placed.clear();
    m_line = 0;
    for (const std::string& raw : lines)
    {
        ++m_line;
        std::string text = raw;
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i)
        {
            // A # or ; inside quotes is text, not the start of a comment.
            if (text[i] == '"')
                quoted = !quoted;
            if (!quoted && (text[i] == '#' || text[i] == ';'))
            {
                text.resize(i);
                break;
            }
        }
        text = trim(text);
        const size_t colon = text.find(':');
        // The part before the colon must be a name, so a colon inside a quoted text does not make
        // a label.
        if (colon != std::string::npos && is_symbol_name(trim(text.substr(0, colon))))
        {
            const std::string label = trim(text.substr(0, colon));
            // At 1 << 32 the cast to 32 bits would give the label address 0.
            if (m_address > 0xFFFFFFFFull)
                return fail(PAST_THE_END);
            // Only pass one defines labels; in pass two each name is already there and would look
            // like a duplicate. A name .equ has already set is refused too.
            if (!encode && !m_symbols.emplace(label, uint32_t(m_address)).second)
                return fail("\"" + label + "\" is defined twice");
            text = trim(text.substr(colon + 1));
        }
        if (!text.empty() && !statement(text, encode))
            return false;
    }
    return true;
}

// text is trimmed and not empty, so name has a first character to test. Mnemonics and directives
// may be in either case; symbols and registers are compared as written.
bool SOFTCPU_ASSEMBLER::statement(const std::string& text, bool encode)
{
    const size_t space = text.find_first_of(" \t");
    std::string name = text.substr(0, space);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string operands = space == std::string::npos ? "" : trim(text.substr(space));
    if (name[0] == '.')
        return directive(name, operands, encode);
    return instruction(name, split_operands(operands), encode);
}

// Reads %hi(...), %lo(...), a symbol with an offset, a symbol or a number, in that order, calling
// itself for the parts. Use result only after true.
bool SOFTCPU_ASSEMBLER::value(const std::string& text, bool encode, uint32_t& result)
{
    const std::string t = trim(text);
    // Tested before the sign, so %hi(x+4) takes the upper half of the sum. %hi(0xABCD0000) gives
    // 0xABCD and %lo of it 0.
    if (t.rfind("%hi(", 0) == 0 || t.rfind("%lo(", 0) == 0)
    {
        if (t.back() != ')')
            return fail("\"" + t + "\" is not a number or a symbol");
        if (!value(t.substr(4, t.size() - 5), encode, result))
            return false;
        result = t[1] == 'h' ? result >> 16 : result & 0xFFFF;
        return true;
    }
    // A symbol with an optional +N or -N.
    const size_t sign = t.find_first_of("+-", 1);
    if (sign != std::string::npos && is_symbol_name(trim(t.substr(0, sign))))
    {
        uint32_t base = 0, offset = 0;
        if (!value(t.substr(0, sign), encode, base) || !value(t.substr(sign + 1), encode, offset))
            return false;
        result = t[sign] == '+' ? base + offset : base - offset;
        return true;
    }
    if (is_symbol_name(t))
    {
        const auto found = m_symbols.find(t);
        // A label further down is unknown in pass one, where 0 stands in for it; in pass two a
        // missing name is an error.
        if (found != m_symbols.end())
            result = found->second;
        else if (encode)
            return fail("\"" + t + "\" is not defined");
        else
            result = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    // Base 0 takes decimal, 0x and leading-zero octal. The range covers signed and unsigned 32-bit
    // values, so -1 becomes 0xFFFFFFFF; any character left over, as in 0x1zz, refuses the text.
    const long long number = std::strtoll(t.c_str(), &end, 0);
    if (t.empty() || *end != '\0' || errno != 0 || number > 0xFFFFFFFFLL || number < -0x80000000LL)
        return fail("\"" + t + "\" is not a number or a symbol");
    result = uint32_t(number);
    return true;
}

bool SOFTCPU_ASSEMBLER::reg(const std::string& text, uint32_t& number)
{
    const std::string t = trim(text);
    if (t == "sp" || t == "fp" || t == "ra")
    {
        number = t == "sp" ? 27 : t == "fp" ? 28 : 31;
        return true;
    }
    char* end = nullptr;
    // The digit test keeps out "r+5" and "r 5", which strtol() would accept.
    if (t.size() >= 2 && t[0] == 'r' && std::isdigit(static_cast<unsigned char>(t[1])))
    {
        const long n = std::strtol(t.c_str() + 1, &end, 10);
        if (*end == '\0' && n >= 0 && n <= 31)
        {
            number = uint32_t(n);
            return true;
        }
    }
    return fail("\"" + t + "\" is not a register (r0 to r31, sp, fp, ra)");
}

// An empty offset counts as 0, so "(r3)" is the address in r3.
bool SOFTCPU_ASSEMBLER::memory_operand(const std::string& text, bool encode, uint32_t& base, int32_t& offset)
{
    const size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')')
        return fail("\"" + text + "\" is not offset(register)");
    uint32_t value_of = 0;
    if (!(trim(text.substr(0, open)).empty() || value(text.substr(0, open), encode, value_of)) ||
        !reg(text.substr(open + 1, text.size() - open - 2), base))
        return false;
    // Back to signed before the range test: -4 arrives as 0xFFFFFFFC.
    offset = int32_t(value_of);
    if (offset < -32768 || offset > 32767)
        return fail("offset " + std::to_string(offset) + " does not fit 16 bits");
    return true;
}

// Keeps m_placed as ranges that neither overlap nor touch: a new one is merged with its
// neighbours, so code laid out in sequence stays one entry. With [0x100, 0x108) placed, a start of
// 0x104 is refused and a start of 0x108 extends the entry.
bool SOFTCPU_ASSEMBLER::place(uint64_t start, uint64_t end)
{
    if (start == end)
        return true;
    // next is the first range that begins after start; the one before it is the only other range
    // that can reach into the new bytes.
    auto next = m_placed.upper_bound(start);
    if (next != m_placed.end() && next->first < end)
        return false;
    if (next != m_placed.begin())
    {
        auto before = std::prev(next);
        if (before->second > start)
            return false;
        if (before->second == start)
        {
            // The new bytes may close the gap to next exactly, and then three ranges become one.
            before->second = end;
            if (next != m_placed.end() && next->first == end)
            {
                before->second = next->second;
                m_placed.erase(next);
            }
            return true;
        }
    }
    if (next != m_placed.end() && next->first == end)
    {
        // The key of a map entry cannot change, so the joined range is entered anew; its end is
        // read before erase() invalidates next.
        const uint64_t joined_end = next->second;
        m_placed.erase(next);
        m_placed.emplace(start, joined_end);
        return true;
    }
    m_placed.emplace(start, end);
    return true;
}

// Both passes check and advance alike, and only pass two writes to the image. Ending exactly at 1
// << 32 is allowed.
bool SOFTCPU_ASSEMBLER::emit_bytes(const std::string& bytes, bool encode)
{
    if (m_address + bytes.size() > 0x100000000ull)
        return fail(PAST_THE_END);
    // A .org back over earlier bytes would silently replace them.
    if (!place(m_address, m_address + bytes.size()))
        return fail(".org moves back over bytes already placed");
    if (encode && !bytes.empty())
        m_image.insert_data(uint32_t(m_address), reinterpret_cast<const unsigned char*>(bytes.data()),
                            uint32_t(bytes.size()));
    m_address += bytes.size();
    return true;
}

bool SOFTCPU_ASSEMBLER::emit_word(uint32_t word, bool encode)
{
    std::string bytes(4, '\0');
    // Byte i holds bits 8i and up: 0x01020304 is stored as 04 03 02 01, or as 01 02 03 04 when
    // big-endian.
    for (int i = 0; i < 4; ++i)
        bytes[size_t(m_big_endian ? 3 - i : i)] = char(word >> (8 * i));
    return emit_bytes(bytes, encode);
}

bool SOFTCPU_ASSEMBLER::directive(const std::string& name, const std::string& operands, bool encode)
{
    const std::vector<std::string> parts = split_operands(operands);
    uint32_t v = 0;
    if (name == ".big_endian")
    {
        m_big_endian = true;
        return true;
    }
    if (name == ".org" || name == ".space" || name == ".align")
    {
        if (parts.size() != 1 || !value(parts[0], encode, v))
            return parts.size() == 1 ? false : fail(name + " takes one value");
        if (name == ".org")
        {
            // Moves the address without placing anything, so an overlap is reported at the later
            // line that emits bytes.
            m_address = v;
            return true;
        }
        // A test program's data, not a memory image: room is bounded.
        if (name == ".space" && v > MAX_SPACE)
            return fail(".space takes at most " + std::to_string(MAX_SPACE) + " bytes");
        if (name == ".space")
            return emit_bytes(std::string(v, '\0'), encode);
        // A power of two shares no bit with the number below it: 12 & 11 is 8, so 12 is refused.
        // Zero is tested first and also keeps the % below from dividing by it.
        if (v == 0 || (v & (v - 1)) != 0 || v > MAX_SPACE)
            return fail(".align takes a power of two up to " + std::to_string(MAX_SPACE));
        // At 0x105, .align 4 adds (4 - 1) % 4 = 3 bytes; at 0x108 the outer % turns 4 into 0.
        return emit_bytes(std::string((v - m_address % v) % v, '\0'), encode);
    }
    if (name == ".word")
    {
        for (const std::string& part : parts)
        {
            if (!value(part, encode, v) || !emit_word(v, encode))
                return false;
        }
        return true;
    }
    if (name == ".ascii" || name == ".asciz")
    {
        // At least two characters, or a lone quote would pass as both the opening and the closing
        // one.
        if (parts.size() != 1 || parts[0].size() < 2 || parts[0].front() != '"' || parts[0].back() != '"')
            return fail(name + " takes one quoted text");
        std::string text;
        const std::string body = parts[0].substr(1, parts[0].size() - 2);
        for (size_t i = 0; i < body.size(); ++i)
        {
            if (body[i] != '\\')
            {
                text += body[i];
                continue;
            }
            // An escape the text does not know would put another byte
            // than the one meant.
            static const std::string KNOWN = "nt0\\\"", MEANS = std::string("\n\t") + '\0' + "\\\"";
            // KNOWN and MEANS run in parallel, one index for both. A backslash at the very end
            // finds no partner and is refused.
            const size_t known = i + 1 < body.size() ? KNOWN.find(body[i + 1]) : std::string::npos;
            if (known == std::string::npos)
                return fail("\"" + body.substr(i, 2) + "\" is no escape (\\n \\t \\0 \\\\ \\\")");
            text += MEANS[known];
            ++i;
        }
        if (name == ".asciz")
            text += '\0';
        return emit_bytes(text, encode);
    }
    if (name == ".equ")
    {
        // Evaluated as in pass two even in pass one, so a symbol used here must be defined further
        // up.
        if (parts.size() != 2 || !is_symbol_name(parts[0]) || !value(parts[1], true, v))
            return parts.size() == 2 && is_symbol_name(parts[0]) ? false : fail(".equ takes a name and a value");
        // Like .set, .equ may give its name a new value, but not a label's.
        if (!encode && m_symbols.count(parts[0]) != 0 && m_equated.count(parts[0]) == 0)
            return fail("\"" + parts[0] + "\" is defined twice");
        // Pass two assigns the values again in source order, so each use sees the latest .equ
        // above it.
        m_equated.insert(parts[0]);
        m_symbols[parts[0]] = v;
        return true;
    }
    return fail("unknown directive \"" + name + "\"");
}

bool SOFTCPU_ASSEMBLER::instruction(const std::string& mnemonic, const std::vector<std::string>& ops, bool encode)
{
    // The core fetches whole words only: code after an odd-sized text
    // would stop the processor where it begins.
    if ((m_address & 3) != 0)
        return fail("an instruction must start on a word boundary (.align 4)");
    if (mnemonic == "li")
    {
        // Always two words, so pass one places what follows.
        uint32_t rd = 0, v = 0;
        if (ops.size() != 2 || !reg(ops[0], rd) || !value(ops[1], encode, v))
            return ops.size() == 2 ? false : fail("li takes a register and a value");
        // ori zero-extends, so the halves need no correction: 0x12345678 becomes lui 0x1234 and
        // ori 0x5678.
        return emit_word(imm(OP_LUI, rd, 0, int32_t(v >> 16)), encode) &&
               emit_word(imm(OP_ORI, rd, rd, int32_t(v & 0xFFFF)), encode);
    }
    const ENCODING* found = nullptr;
    for (const ENCODING& e : ENCODINGS)
        if (mnemonic == e.mnemonic)
            found = &e;
    if (found == nullptr)
        return fail("unknown instruction \"" + mnemonic + "\"");
    // Indexed by form. The check comes before the switch, which reads ops[0] to ops[2] without
    // testing the size.
    static const size_t COUNTS[] = {3, 3, 2, 2, 3, 1, 1, 0, 0};
    if (ops.size() != COUNTS[found->form])
        return fail(mnemonic + " takes " + std::to_string(COUNTS[found->form]) + " operands");
    uint32_t a = 0, b = 0, c = 0, v = 0;
    int32_t offset = 0;
    switch (found->form)
    {
    case ENCODING::ALU:
        if (!reg(ops[0], a) || !reg(ops[1], b) || !reg(ops[2], c))
            return false;
        return emit_word(alu(FUNCT(found->code), a, b, c), encode);
    case ENCODING::IMMEDIATE:
    case ENCODING::UPPER:
    {
        const bool upper = found->form == ENCODING::UPPER;
        if (!reg(ops[0], a) || (!upper && !reg(ops[1], b)) || !value(ops[upper ? 1 : 2], encode, v))
            return false;
        if (!immediate_fits(OPCODE(found->code), int32_t(v)))
            return fail(is_shift(OPCODE(found->code)) ? "shift " + ops[2] + " is not 0 to 31"
                                                      : "immediate " + ops[upper ? 1 : 2] + " does not fit 16 bits");
        return emit_word(imm(OPCODE(found->code), a, b, int32_t(v)), encode);
    }
    case ENCODING::LOAD_STORE:
        if (!reg(ops[0], a) || !memory_operand(ops[1], encode, b, offset))
            return false;
        return emit_word(imm(OPCODE(found->code), a, b, offset), encode);
    case ENCODING::BRANCH:
    case ENCODING::JUMP:
    {
        const bool branch = found->form == ENCODING::BRANCH;
        if ((branch && (!reg(ops[0], a) || !reg(ops[1], b))) || !value(ops[branch ? 2 : 0], encode, v))
            return false;
        // A branch reaches 16 bits of words, a jump 26; a target past them
        // would land elsewhere.
        const int64_t words = (int64_t(v) - int64_t(m_address) - 4) / 4;
        const int64_t reach = branch ? 0x8000 : 0x2000000;
        // Left to pass two, since in pass one a forward label still reads as 0 and could seem out
        // of reach.
        if (encode && ((v & 3) != 0 || words < -reach || words >= reach))
            return fail("target " + ops[branch ? 2 : 0] + " is out of reach or not a word");
        return emit_word(
            branch ? imm(OPCODE(found->code), a, b, int32_t(words)) : jump(OPCODE(found->code), int32_t(words)), encode);
    }
    case ENCODING::REGISTER_JUMP:
        if (!reg(ops[0], a))
            return false;
        // The opcode goes into the top six bits and the register into the field at bit 16.
        return emit_word((found->code << 26) | (a << 16), encode);
    case ENCODING::TRAP: return emit_word(trap(TRAP(found->code)), encode);
    case ENCODING::NONE: return emit_word(found->code == 1 ? jr(31) : alu(F_ADD, 0, 0, 0), encode);
    }
    return false;
}
