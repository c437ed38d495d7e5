// Parsing and evaluation of thread-variable expressions.
#include "thread_vars.h"

#include <cctype>
#include <cstring>

namespace {

// T_END stops the reading normally, while T_BAD makes evaluate() reject the whole expression. A
// symbol comes out as T_NUMBER too, so the grammar treats names and digits alike.
enum TOKEN_KIND { T_END, T_ARROW, T_CHAR, T_NUMBER, T_THREAD, T_STACK, T_BAD };

struct TOKEN
{
    // c is meaningful only for T_CHAR, value and known only for T_NUMBER.
    TOKEN_KIND kind = T_END;
    char c = 0;
    uint32_t value = 0;
    bool known = true;  // a number whose symbols all have values
};

// Counted before sums are folded, so a long chain of additions can reach it; a 17th token makes
// the expression malformed.
constexpr size_t MAX_TOKENS = 16;

bool is_name_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The next token at text[at]; symbols are entered in the table as needed.
TOKEN next_token(const std::string& text, size_t& at, std::map<std::string, uint32_t>& symbols)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    TOKEN token;
    if (at >= text.size())
        return token;
    const char c = text[at];
    // A '-' without '>' falls to the last branch and is bad: there is no subtraction.
    if (c == '-' && at + 1 < text.size() && text[at + 1] == '>')
    {
        at += 2;
        token.kind = T_ARROW;
    }
    else if (std::strchr("*+.:()", c) != nullptr)
    {
        ++at;
        token.kind = T_CHAR;
        token.c = c;
    }
    else if (std::isdigit(static_cast<unsigned char>(c)))
    {
        token.kind = T_NUMBER;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
            token.value = token.value * 10 + uint32_t(text[at] - '0');
        // "0x10" and the like: digits run into a name.
        if (at < text.size() && is_name_char(text[at]))
            token.kind = T_BAD;
    }
    else if (is_name_start(c))
    {
        const size_t begin = at;
        while (at < text.size() && is_name_char(text[at]))
            ++at;
        if (at - begin > THREAD_VARS::MAX_SYMBOL)
        {
            token.kind = T_BAD;
            return token;
        }
        // emplace leaves an existing entry alone, so a symbol that already has its value keeps it;
        // a new one enters as NEEDED, which is what needvalue() looks for.
        const auto entry = symbols.emplace(text.substr(begin, at - begin), THREAD_VARS::NEEDED).first;
        token.kind = T_NUMBER;
        token.value = entry->second;
        token.known = entry->second != THREAD_VARS::NEEDED;
    }
    else if (c == '$')
    {
        // Names after '$' ignore case ("$SP" is "$sp") and never enter the symbol table.
        size_t end = at + 1;
        while (end < text.size() && is_name_char(text[end]))
            ++end;
        std::string name = text.substr(at + 1, end - at - 1);
        for (char& ch : name)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        at = end;
        token.kind = name == "t" ? T_THREAD : name == "sp" ? T_STACK : T_BAD;
    }
    else
    {
        ++at;
        token.kind = T_BAD;
    }
    return token;
}

bool is_char(const TOKEN& token, char c)
{
    return token.kind == T_CHAR && token.c == c;
}

// number '+' number ... folded into one sum, left to right.
void fold_sums(std::vector<TOKEN>& tokens)
{
    // i stays put after a fold so that the sum can take the next term: 4+8+2 becomes 12+2, then
    // 14.
    for (size_t i = 0; i + 2 < tokens.size();)
    {
        if (tokens[i].kind == T_NUMBER && is_char(tokens[i + 1], '+') && tokens[i + 2].kind == T_NUMBER)
        {
            tokens[i].value += tokens[i + 2].value;
            tokens[i].known = tokens[i].known && tokens[i + 2].known;
            tokens.erase(tokens.begin() + long(i) + 1, tokens.begin() + long(i) + 3);
        }
        else
            ++i;
    }
}

}  // namespace

// Returns false for a malformed expression, but true for a well-formed one whose symbols still
// lack values; only var.resolved tells that the numbers can be used. Symbols met on the way are
// entered in m_symbols.
bool THREAD_VARS::evaluate(VAR& var)
{
    var.resolved = false;
    var.kind = MALFORMED;
    var.offset = var.addend = 0;
    var.width = 32;
    std::vector<TOKEN> tokens;
    size_t at = 0;
    for (;;)
    {
        const TOKEN token = next_token(var.expression(), at, m_symbols);
        if (token.kind == T_END)
            break;
        if (token.kind == T_BAD || tokens.size() == MAX_TOKENS)
            return false;
        tokens.push_back(token);
    }
    // Folding comes first, so a sum after '*' or "->" belongs to the offset: "*tab+4" reads at
    // tab+4, while "(*tab)+4" keeps 4 as the addend.
    fold_sums(tokens);
    bool known = true;
    uint32_t addend = 0;
    const size_t n = tokens.size();
    // A '+' number still left at the end follows something other than a number, as in "$t+4" or
    // "($t->8)+4".
    if (n >= 3 && is_char(tokens[n - 2], '+') && tokens[n - 1].kind == T_NUMBER)
    {
        addend = tokens[n - 1].value;
        known = tokens[n - 1].known;
        tokens.resize(n - 2);
    }
    // One pair of parentheses is removed, after the addend that may follow it; a second pair
    // leaves the expression malformed.
    if (tokens.size() >= 2 && is_char(tokens.front(), '(') && is_char(tokens.back(), ')'))
        tokens = std::vector<TOKEN>(tokens.begin() + 1, tokens.end() - 1);
    // An optional width ":" number after kinds 1, 3 and 5.
    uint32_t width = 32;
    bool has_width = false;
    if (tokens.size() >= 2 && is_char(tokens[tokens.size() - 2], ':') && tokens.back().kind == T_NUMBER)
    {
        width = tokens.back().value;
        known = known && tokens.back().known;
        has_width = true;
        tokens.resize(tokens.size() - 2);
    }
    int kind = MALFORMED;
    uint32_t offset = 0;
    if (tokens.size() == 1 && tokens[0].kind == T_NUMBER && !has_width)
    {
        kind = CONSTANT;
        // Added rather than assigned, because "(5)+3" arrives here with addend 3 and must give 8.
        addend += tokens[0].value;
        known = known && tokens[0].known;
    }
    else if (tokens.size() == 1 && (tokens[0].kind == T_THREAD || tokens[0].kind == T_STACK) && !has_width)
        kind = tokens[0].kind == T_THREAD ? BLOCK : STACK;
    else if (tokens.size() == 2 && is_char(tokens[0], '*') && tokens[1].kind == T_NUMBER)
    {
        kind = INDIRECT;
        offset = tokens[1].value;
        known = known && tokens[1].known;
    }
    else if (tokens.size() == 3 && (tokens[0].kind == T_THREAD || tokens[0].kind == T_STACK) &&
             tokens[1].kind == T_ARROW && tokens[2].kind == T_NUMBER)
    {
        kind = tokens[0].kind == T_THREAD ? BLOCK_WORD : STACK_WORD;
        offset = tokens[2].value;
        known = known && tokens[2].known;
    }
    // A width given by a symbol without a value is NEEDED, far above 32, so such a variable counts
    // as malformed until it is evaluated again with the value known.
    if (kind == MALFORMED || width == 0 || width > 32)
        return false;
    var.kind = kind;
    var.offset = offset;
    var.addend = addend;
    var.width = width;
    var.resolved = known;
    return true;
}

void THREAD_VARS::initialise(const char* text, size_t length, const char* names, size_t names_length)
{
    // The variables start afresh, but m_symbols is kept along with the values it holds.
    m_vars.assign(NAMED, VAR());
    std::vector<std::string> known_names;
    // "<=" lets an empty names list, or one ending in a comma, yield a last empty name.
    for (size_t at = 0; at <= names_length;)
    {
        const char* comma = static_cast<const char*>(std::memchr(names + at, ',', names_length - at));
        const size_t end = comma != nullptr ? size_t(comma - names) : names_length;
        known_names.emplace_back(names + at, end - at);
        at = end + 1;
    }
    size_t last = 0;
    bool any = false;
    for (size_t at = 0; at < length;)
    {
        const char* comma = static_cast<const char*>(std::memchr(text + at, ',', length - at));
        const size_t end = comma != nullptr ? size_t(comma - text) : length;
        const std::string item(text + at, end - at);
        at = end + 1;
        // An item that is too long ends the parsing; the items before it stay and are still
        // evaluated.
        if (item.size() > MAX_EXPRESSION)
            break;
        const size_t equals = item.find('=');
        // An item without a name takes the position after the previous item: with the names
        // "current,first,next,id", "next=a,b" puts b at id.
        size_t position = any ? last + 1 : 0;
        std::string expression = item;
        if (equals != std::string::npos)
        {
            const std::string name = item.substr(0, equals);
            expression = item.substr(equals + 1);
            position = known_names.size();
            for (size_t i = 0; i < known_names.size(); ++i)
                if (known_names[i] == name)
                    position = i;
            // An unknown name gets a new position behind the named ones, so it cannot displace any
            // of them.
            if (position == known_names.size())
                position = std::max<size_t>(m_vars.size(), NAMED);
        }
        if (position >= m_vars.size())
            m_vars.resize(position + 1);
        m_vars[position] = VAR(expression);
        last = position;
        any = true;
    }
    evaluate_all();
}

void THREAD_VARS::evaluate_all()
{
    for (VAR& v : m_vars)
        evaluate(v);
}

// True when the first count variables, except those whose bit is set in mask, are resolved. With
// count 3 and mask 2, positions 0 and 2 are checked. Positions from 32 on cannot be masked.
bool THREAD_VARS::available(size_t count, uint32_t mask)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (i < 32 && (mask >> i) & 1)
            continue;
        if (i >= m_vars.size())
            return false;
        // Tried again here because setvalue() may have supplied symbols since the last evaluation.
        if (!m_vars[i].resolved && !evaluate(m_vars[i]))
            return false;
        if (!m_vars[i].resolved)
            return false;
    }
    return true;
}

const std::string* THREAD_VARS::needvalue() const
{
    for (const auto& [name, value] : m_symbols)
        if (value == NEEDED)
            return &name;
    return nullptr;
}

// Names not in the table are ignored. Variables are not recomputed here: available() retries only
// unresolved ones, so changing a value already used takes evaluate_all().
void THREAD_VARS::setvalue(const std::string& name, uint32_t value)
{
    const auto found = m_symbols.find(name);
    if (found != m_symbols.end())
        found->second = value;
}

// Grows the list on demand with empty, malformed variables; growing can invalidate references
// returned earlier.
THREAD_VARS::VAR& THREAD_VARS::var(size_t position)
{
    if (position >= m_vars.size())
        m_vars.resize(position + 1);
    return m_vars[position];
}
