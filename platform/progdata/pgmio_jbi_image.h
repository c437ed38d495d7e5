// Builds a STAPL byte-code image (layout in pgmio_jbi_jtag.h): strings,
// symbols, initialised and compressed data, actions, procedures, notes and
// code, laid out as header, action table, procedure table, note table,
// strings, symbols, data and code (the debug section is empty and ends the
// image). The .jam reader compiles into it; tests assemble fixtures with it.
#pragma once

#include "pgmio_jbi_jtag.h"

#include <map>
#include <string>
#include <vector>

// Where a statement of a .jam begins in the code: its line and its text as
// refusals show it. A run's error names the statement of its address.
struct PGMIO_JBI_STATEMENT
{
    uint32_t code_offset = 0;
    unsigned line = 0;
    std::string text;
};

// The statement whose code holds the code offset: the last one that begins
// at or before it (null before the first).
const PGMIO_JBI_STATEMENT* pgmio_jbi_statement_at(const std::vector<PGMIO_JBI_STATEMENT>& statements,
                                                  uint32_t code_offset);

class PGMIO_JBI_IMAGE
{
public:
    explicit PGMIO_JBI_IMAGE(unsigned version = 1);

    unsigned version() const { return m_version; }
    // The string's offset in the string table (one copy of each text).
    uint32_t string(const std::string& text);
    // A symbol: its index. Its name's offset is in the string table.
    unsigned symbol(const std::string& name, uint8_t attributes, uint32_t value, uint32_t size);
    unsigned scalar(const std::string& name, bool integer, bool initialised, int32_t value = 0);
    // An uninitialised array of size elements.
    unsigned array(const std::string& name, bool integer, uint32_t size);
    // A Boolean array initialised from bits (element i is bit i % 8 of byte i / 8).
    unsigned boolean_array(const std::string& name, const std::vector<uint8_t>& bits, uint32_t size);
    unsigned compressed_array(const std::string& name, const std::vector<uint8_t>& bytes);
    // A Boolean array initialised from a block already compressed.
    unsigned compressed_block(const std::string& name, const std::vector<uint8_t>& block);
    void set_symbol_size(unsigned symbol, uint32_t size);
    void set_symbol_kind(unsigned symbol, uint8_t attributes, uint32_t value);
    unsigned integer_array(const std::string& name, const std::vector<int32_t>& values);
    // Bytes appended to the data section: their offset in it.
    uint32_t data(const std::vector<uint8_t>& bytes);
    // A procedure: its index; next is the index of the next procedure of
    // its action (0 ends the chain).
    unsigned procedure(const std::string& name, uint8_t attributes, uint32_t code_offset, uint32_t next = 0);
    void set_next(unsigned procedure, uint32_t next);
    unsigned action(const std::string& name, uint32_t first_procedure);
    void note(const std::string& key, const std::string& value);

    // Code: the offset of the next byte.
    uint32_t here() const { return uint32_t(m_code.size()); }
    // One instruction; its operand count must be the opcode's (top two bits).
    void add_op(uint8_t opcode, std::vector<uint32_t> operands = {});
    // Overwrites the operand word at a code offset (for forward jumps).
    void patch(uint32_t at, uint32_t value);
    void raw_code(const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> build() const;

    // Marks the code from start to here as the statement's (nothing when
    // it made no code). The marks stay out of the image.
    void mark_statement(uint32_t start, unsigned line, const std::string& text);
    const std::vector<PGMIO_JBI_STATEMENT>& statements() const { return m_statements; }

private:
    struct PROCEDURE
    {
        uint32_t name, next;
        uint8_t attributes;
        uint32_t code_offset;
    };
    unsigned m_version;
    std::string m_strings;
    std::map<std::string, uint32_t> m_string_offsets;
    std::vector<uint8_t> m_symbols;
    unsigned m_n_symbols = 0;
    std::vector<uint8_t> m_data;
    std::vector<PROCEDURE> m_procedures;
    std::vector<std::pair<uint32_t, uint32_t>> m_actions;  // name, first procedure
    std::vector<std::pair<uint32_t, uint32_t>> m_notes;    // key, value
    std::vector<uint8_t> m_code;
    std::vector<PGMIO_JBI_STATEMENT> m_statements;
};
