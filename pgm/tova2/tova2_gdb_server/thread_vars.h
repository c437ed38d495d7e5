// THREAD_VARS: the description of where an RTOS keeps its threads
// (--thread-vars): a symbol table filled through GDB's "qSymbol" exchange
// and the variables current, first, next, id, sp, fp, pc, membase and
// memlimit, each a small expression over symbols, numbers, $t and $sp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class THREAD_VARS
{
public:
    static constexpr uint32_t NEEDED = 0xFFFFFFFF;
    static constexpr size_t MAX_EXPRESSION = 127;
    static constexpr size_t MAX_SYMBOL = 256;
    enum POSITION { CURRENT, FIRST, NEXT, ID, SP, FP, PC, MEMBASE, MEMLIMIT, NAMED };
    enum KIND { CONSTANT = 0, INDIRECT = 1, BLOCK = 2, BLOCK_WORD = 3, STACK = 4, STACK_WORD = 5, MALFORMED = 6 };

    class VAR
    {
    public:
        VAR() = default;
        explicit VAR(const std::string& text) : m_expression(text.substr(0, MAX_EXPRESSION)) {}
        const std::string& expression() const { return m_expression; }
        bool resolved = false;
        int kind = MALFORMED;
        uint32_t offset = 0;
        uint32_t addend = 0;
        uint32_t width = 32;

    private:
        std::string m_expression;
    };

    // Parses the items (names: "current,first,..."), then evaluates them.
    void initialise(const char* text, size_t length, const char* names, size_t names_length);
    bool evaluate(VAR& var);
    // Every variable again, with the symbol values known by now.
    void evaluate_all();
    bool available(size_t count, uint32_t mask = 0);
    // The first symbol in name order still needing a value, or null.
    const std::string* needvalue() const;
    void setvalue(const std::string& name, uint32_t value);

    VAR& var(size_t position);
    size_t size() const { return m_vars.size(); }
    const std::map<std::string, uint32_t>& symbols() const { return m_symbols; }

private:
    std::map<std::string, uint32_t> m_symbols;
    std::vector<VAR> m_vars;
};
