/*
 * Gathers a byte-code image in separate buffers (strings, symbols, data, code) and record lists,
 * then joins them behind a header in build(). Adding an item returns its offset in its own buffer
 * or its index, and later calls refer to it by that number. Values known late are written over in
 * place by the set_ methods and patch(), which need the item to exist already. The statement marks
 * stay outside the image and map code offsets back to source lines.
 */
#include "pgmio_jbi_image.h"

#include "progdata_msgs.h"

#include <algorithm>

namespace {

void put_word(std::vector<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    out.resize(at + 4);
    jbi_make_dword(out.data() + at, value);
}

void set_word(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    jbi_make_dword(out.data() + at, value);
}

}  // namespace

// Only the lowest bit counts, so the version is 0 or 1 everywhere below: 3 becomes 1.
PGMIO_JBI_IMAGE::PGMIO_JBI_IMAGE(unsigned version) : m_version(version & 1) {}

// Equal texts share one offset. The closing zero counts towards the next one: after "AB" at 0, "C"
// lands at 3.
uint32_t PGMIO_JBI_IMAGE::string(const std::string& text)
{
    const auto found = m_string_offsets.find(text);
    if (found != m_string_offsets.end())
        return found->second;
    const auto at = uint32_t(m_strings.size());
    m_strings += text;
    m_strings += '\0';
    m_string_offsets.emplace(text, at);
    return at;
}

unsigned PGMIO_JBI_IMAGE::symbol(const std::string& name, uint8_t attributes, uint32_t value, uint32_t size)
{
    m_symbols.push_back(attributes);
    const uint32_t name_at = string(name);
    // Version 0 keeps the name's offset in two bytes, high byte first, so it reaches up to 65535.
    // This makes its entries 11 bytes against 13 in version 1.
    if (m_version == 0)
    {
        m_symbols.push_back(uint8_t(name_at >> 8));
        m_symbols.push_back(uint8_t(name_at));
    }
    else
        put_word(m_symbols, name_at);
    put_word(m_symbols, value);
    put_word(m_symbols, size);
    return m_n_symbols++;
}

unsigned PGMIO_JBI_IMAGE::scalar(const std::string& name, bool integer, bool initialised, int32_t value)
{
    // The value sits in the entry itself, not in the data buffer; a negative one keeps its bit
    // pattern, -1 as 0xFFFFFFFF.
    const uint8_t attributes = uint8_t((integer ? PGMIO_JBI_INTEGER : 0) | (initialised ? PGMIO_JBI_INITIALISED : 0));
    return symbol(name, attributes, uint32_t(value), 1);
}

unsigned PGMIO_JBI_IMAGE::array(const std::string& name, bool integer, uint32_t size)
{
    // 0x01 marks an integer array the byte code reads element by element.
    return symbol(name, uint8_t(PGMIO_JBI_ARRAY | (integer ? PGMIO_JBI_INTEGER | 0x01 : 0)), 0, size);
}

unsigned PGMIO_JBI_IMAGE::boolean_array(const std::string& name, const std::vector<uint8_t>& bits, uint32_t size)
{
    return symbol(name, PGMIO_JBI_ARRAY | PGMIO_JBI_INITIALISED, data(bits), size);
}

unsigned PGMIO_JBI_IMAGE::compressed_array(const std::string& name, const std::vector<uint8_t>& bytes)
{
    return compressed_block(name, PGMIO_JBI_JTAG::jbi_compress(bytes));
}

unsigned PGMIO_JBI_IMAGE::compressed_block(const std::string& name, const std::vector<uint8_t>& block)
{
    // The size here is the packed block's length in bytes, not the number of elements it unpacks
    // to.
    return symbol(name, PGMIO_JBI_ARRAY | PGMIO_JBI_INITIALISED | PGMIO_JBI_COMPRESSED, data(block),
                  uint32_t(block.size()));
}

void PGMIO_JBI_IMAGE::set_symbol_kind(unsigned index, uint8_t attributes, uint32_t value)
{
    // The value is the second-last word of an entry. In version 1, symbol 2 starts at 26 and its
    // value at 26 + 13 - 8 = 31, after one attribute byte and the four-byte name.
    const size_t entry = m_version ? 13 : 11;
    m_symbols.at(entry * index) = attributes;
    set_word(m_symbols, entry * index + entry - 8, value);
}

void PGMIO_JBI_IMAGE::set_symbol_size(unsigned index, uint32_t size)
{
    // The size is the entry's last word.
    const size_t entry = m_version ? 13 : 11;
    set_word(m_symbols, entry * index + entry - 4, size);
}

unsigned PGMIO_JBI_IMAGE::integer_array(const std::string& name, const std::vector<int32_t>& values)
{
    std::vector<uint8_t> bytes;
    for (int32_t value : values)
        put_word(bytes, uint32_t(value));
    // The size counts elements, not bytes: three values take 12 bytes of data and give size 3.
    return symbol(name, PGMIO_JBI_ARRAY | PGMIO_JBI_INITIALISED | PGMIO_JBI_INTEGER, data(bytes),
                  uint32_t(values.size()));
}

// Blocks are neither aligned nor shared. An empty one gets the offset that the next block will
// also get.
uint32_t PGMIO_JBI_IMAGE::data(const std::vector<uint8_t>& bytes)
{
    const auto at = uint32_t(m_data.size());
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    return at;
}

unsigned PGMIO_JBI_IMAGE::procedure(const std::string& name, uint8_t attributes, uint32_t code_offset, uint32_t next)
{
    m_procedures.push_back(PROCEDURE{string(name), next, attributes, code_offset});
    return unsigned(m_procedures.size() - 1);
}

void PGMIO_JBI_IMAGE::set_next(unsigned procedure, uint32_t next)
{
    m_procedures.at(procedure).next = next;
}

unsigned PGMIO_JBI_IMAGE::action(const std::string& name, uint32_t first_procedure)
{
    m_actions.emplace_back(string(name), first_procedure);
    return unsigned(m_actions.size() - 1);
}

void PGMIO_JBI_IMAGE::note(const std::string& key, const std::string& value)
{
    m_notes.emplace_back(string(key), string(value));
}

void PGMIO_JBI_IMAGE::add_op(uint8_t opcode, std::vector<uint32_t> operands)
{
    // An opcode's top two bits are its operand count, 0 to 3: 0x80 takes two operands and fills 1
    // + 2 * 4 = 9 bytes. A different count would shift every later instruction.
    if (operands.size() != size_t(opcode >> 6))
        PROGDATA_INTERNAL_ERROR("operands.size() == opcode >> 6");
    m_code.push_back(opcode);
    for (uint32_t operand : operands)
        put_word(m_code, operand);
}

// at is the byte offset of an operand, not of its opcode: for an opcode at 10 the first operand is
// at 11.
void PGMIO_JBI_IMAGE::patch(uint32_t at, uint32_t value)
{
    set_word(m_code, at, value);
}

void PGMIO_JBI_IMAGE::raw_code(const std::vector<uint8_t>& bytes)
{
    m_code.insert(m_code.end(), bytes.begin(), bytes.end());
}

// The header is reserved first, and each section's start is written into it just before that
// section is appended, so the order of these steps fixes the offsets. Those starts count from the
// image's first byte, while the offsets inside the records stay relative to their own section.
std::vector<uint8_t> PGMIO_JBI_IMAGE::build() const
{
    const unsigned v = m_version;
    std::vector<uint8_t> out(v ? PGMIO_JBI_V1_HEADER_BYTES : PGMIO_JBI_V0_HEADER_BYTES, 0);
    set_word(out, 0, PGMIO_JBI_MAGIC | v);
    // Version 0 has no action or procedure tables, so anything added to them is left out of its
    // image.
    if (v == 1)
    {
        set_word(out, 4, uint32_t(out.size()));
        for (const auto& [name, first] : m_actions)
        {
            put_word(out, name);
            put_word(out, 0);
            put_word(out, first);
        }
        set_word(out, 8, uint32_t(out.size()));
        for (const PROCEDURE& p : m_procedures)
        {
            put_word(out, p.name);
            put_word(out, p.next);
            // The attributes take a single byte, so a procedure record is 13 bytes long and an
            // action record 12.
            out.push_back(p.attributes);
            put_word(out, p.code_offset);
        }
        set_word(out, jbi_header_shift(PGMIO_JBI_N_ACTIONS, v), uint32_t(m_actions.size()));
        set_word(out, jbi_header_shift(PGMIO_JBI_N_PROCEDURES, v), uint32_t(m_procedures.size()));
    }
    set_word(out, jbi_header_shift(PGMIO_JBI_NOTE_TABLE, v), uint32_t(out.size()));
    for (const auto& [key, value] : m_notes)
    {
        put_word(out, key);
        put_word(out, value);
    }
    set_word(out, jbi_note_count_offset(v), uint32_t(m_notes.size()));
    set_word(out, jbi_header_shift(PGMIO_JBI_STRINGS, v), uint32_t(out.size()));
    out.insert(out.end(), m_strings.begin(), m_strings.end());
    set_word(out, jbi_header_shift(PGMIO_JBI_SYMBOLS, v), uint32_t(out.size()));
    out.insert(out.end(), m_symbols.begin(), m_symbols.end());
    set_word(out, jbi_symbol_count_offset(v), m_n_symbols);
    set_word(out, jbi_header_shift(PGMIO_JBI_DATA, v), uint32_t(out.size()));
    out.insert(out.end(), m_data.begin(), m_data.end());
    set_word(out, jbi_header_shift(PGMIO_JBI_CODE, v), uint32_t(out.size()));
    out.insert(out.end(), m_code.begin(), m_code.end());
    // Nothing is appended after the code, so this offset equals the image's size.
    set_word(out, jbi_header_shift(PGMIO_JBI_DEBUG, v), uint32_t(out.size()));
    return out;
}

void PGMIO_JBI_IMAGE::mark_statement(uint32_t start, unsigned line, const std::string& text)
{
    // A statement that produced no code gets no mark, as it would share its offset with the next
    // one. Marks must be added in code order, since the lookup below searches them as a sorted
    // list.
    if (here() > start)
        m_statements.push_back(PGMIO_JBI_STATEMENT{start, line, text});
}

const PGMIO_JBI_STATEMENT* pgmio_jbi_statement_at(const std::vector<PGMIO_JBI_STATEMENT>& statements,
                                                  uint32_t code_offset)
{
    // Finds the first statement starting past the offset; the one before it covers the offset.
    // With starts 0, 10 and 25, offset 12 gives the one at 10, and 25 or more the last. An empty
    // list or an offset before the first start gives null. The pointer refers into the caller's
    // vector and lasts only while that is unchanged.
    const auto after = std::upper_bound(
        statements.begin(), statements.end(), code_offset,
        [](uint32_t offset, const PGMIO_JBI_STATEMENT& statement) { return offset < statement.code_offset; });
    return after == statements.begin() ? nullptr : &*(after - 1);
}
