// One jbi_execute call of the STAPL player: the image's header and tables,
// the program's variables and arrays (the run's own copies), the operand
// stack and the message text, and the loop that executes the byte code.
// Everything the byte code names is checked against the image or the
// array before it is used.
#pragma once

#include "pgme_jbi_algorithm.h"

#include <cstdint>
#include <string>
#include <vector>

class PGME_JBI_RUN
{
public:
    static constexpr unsigned STACK_ENTRIES = 128;
    static constexpr size_t MAX_MESSAGE = 1024;  // characters of the message text

    PGME_JBI_RUN(PGME_JBI_ALGORITHM& player, const uint8_t* program, long program_size, const char* action,
                 PGM_CHAIN_ELEMENT* element);
    int execute(const char* const* init_list, long* error_address, int* exit_code);

private:
    struct SYMBOL
    {
        uint8_t attributes = 0;
        int64_t value = 0;
        int64_t size = 0;             // elements (bits of a Boolean array)
        std::vector<uint8_t> bits;    // a Boolean array's storage
        std::vector<int64_t> values;  // an uninitialised integer array's storage
        uint64_t image_offset = 0;    // an initialised integer array's words
    };

    // Preparation.
    int read_header();
    int read_symbols();
    int read_symbol(SYMBOL& symbol, const uint8_t* entry);
    int expand(SYMBOL& symbol, uint64_t at, uint64_t length);
    void apply_variable_list(const char* const* init_list);
    int clock_control();
    int set_clock(bool control, unsigned khz);
    int entry_point(const char* const* init_list);
    int procedure_code(uint32_t procedure, uint64_t& pc) const;
    bool skipped(uint32_t procedure) const;
    int next_procedure(uint32_t from, uint32_t& next) const;
    int finish(int status);

    // Execution.
    int step();
    int simple(uint8_t opcode);
    int with_one(uint8_t opcode, uint32_t operand);
    int with_two(uint8_t opcode, uint32_t first, uint32_t second);
    int array_opcode(uint8_t opcode, uint32_t operand);
    int export_array(uint32_t key_offset);
    int copy_bits(uint8_t opcode, uint32_t first, uint32_t second);
    int scan_with_capture(uint8_t opcode, uint32_t in, uint32_t out);
    int wait(uint32_t wait_state, uint32_t end_state);
    int compare(uint32_t first, uint32_t second, uint32_t mask);
    int exchange();
    int ret();
    int do_exit();

    // Checks.
    bool has(unsigned entries) const { return m_depth >= entries; }
    int32_t& at(unsigned n) { return m_stack[m_depth - n]; }  // 1 = top
    int push(int64_t value);
    void pop(unsigned n) { m_depth -= n; }
    int jump(int64_t code_offset);
    SYMBOL* variable(uint32_t index);
    SYMBOL* boolean_array(uint32_t index);
    static bool in_range(const SYMBOL& array, int64_t start, int64_t count);
    const char* string_at(uint64_t offset) const;
    int allocate(SYMBOL& symbol, int64_t size);
    void append_text(const std::string& text);

    PGME_JBI_ALGORITHM& m_player;
    const uint8_t* m_program;
    uint64_t m_size;
    const char* m_action;
    PGM_CHAIN_ELEMENT* m_element;

    unsigned m_version = 0;
    uint64_t m_strings = 0, m_symbol_table = 0, m_data = 0, m_code = 0, m_debug = 0;
    uint64_t m_actions = 0, m_procedures = 0;
    uint32_t m_n_actions = 0, m_n_procedures = 0, m_n_notes = 0, m_n_symbols = 0;
    std::vector<SYMBOL> m_symbols;
    std::vector<uint8_t> m_marks;
    uint64_t m_allocated = 0;

    int32_t m_stack[STACK_ENTRIES] = {};
    unsigned m_depth = 0;
    std::string m_message;
    uint64_t m_pc = 0, m_current = 0;
    uint32_t m_procedure = 0;
    uint64_t m_count = 0;
    bool m_done = false;
    bool m_clock_controlled = false;
    int* m_exit_code = nullptr;
};
