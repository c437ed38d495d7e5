// The opcodes of the STAPL byte code, as the player runs them.
#include "pgme_jbi_run.h"

#include "pgme_jbi_bits.h"

#include "pgmio_jbi_jtag.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int MAX_STATE = 15;
// A padding of ones asked by a stack value: beyond this it is out of memory.
constexpr int64_t MAX_PADDING_BITS = int64_t(1) << 27;

constexpr int EXIT_TRANSLATION[] = {8, 5, 2, 3, 8, 5, 4, 6, 9, 13, 10, 10, 16, 17, 12, 13, 14, 15, 16};


int32_t wrap(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

}  // namespace

// ---------------------------------------------------------------- checks

int PGME_JBI_RUN::push(int64_t value)
{
    if (m_depth >= STACK_ENTRIES)
        return JBI_STACK_OVERFLOW;
    m_stack[m_depth++] = wrap(value);
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::jump(int64_t code_offset)
{
    const uint64_t target = m_code + uint64_t(uint32_t(code_offset));
    if (code_offset < 0 || target >= m_debug)
        return JBI_BOUNDS_ERROR;
    m_pc = target;
    return JBI_SUCCESS;
}

PGME_JBI_RUN::SYMBOL* PGME_JBI_RUN::variable(uint32_t index)
{
    return index < m_symbols.size() ? &m_symbols[index] : nullptr;
}

PGME_JBI_RUN::SYMBOL* PGME_JBI_RUN::boolean_array(uint32_t index)
{
    SYMBOL* symbol = variable(index);
    return symbol != nullptr && (symbol->attributes & 0x18) == 0x08 ? symbol : nullptr;
}

bool PGME_JBI_RUN::in_range(const SYMBOL& array, int64_t start, int64_t count)
{
    return start >= 0 && count >= 0 && start + count <= array.size && uint64_t(start + count) <= array.bits.size() * 8;
}

void PGME_JBI_RUN::append_text(const std::string& text)
{
    m_message += text.substr(0, MAX_MESSAGE - std::min(MAX_MESSAGE, m_message.size()));
}

// ---------------------------------------------------------------- the loop

int PGME_JBI_RUN::step()
{
    m_current = m_pc;
    if (m_pc >= m_debug)
        return JBI_BOUNDS_ERROR;
    const uint8_t opcode = m_program[m_pc];
    const unsigned operands = opcode >> 6;
    if (m_pc + 1 + 4 * operands > m_debug)
        return JBI_BOUNDS_ERROR;
    uint32_t words[3] = {};
    for (unsigned i = 0; i < operands; ++i)
        words[i] = jbi_get_dword(m_program + m_pc + 1 + 4 * i);
    m_pc += 1 + 4 * operands;
    switch (operands)
    {
    case 0: return simple(opcode);
    case 1: return opcode >= 0x4E && opcode != 0x50 && opcode != 0x57 ? array_opcode(opcode, words[0])
                                                                       : with_one(opcode, words[0]);
    case 2: return with_two(opcode, words[0], words[1]);
    default: return opcode == 0xC0 ? compare(words[0], words[1], words[2]) : JBI_ILLEGAL_OPCODE;
    }
}

int PGME_JBI_RUN::ret()
{
    if (m_version == 1 && m_depth == 0)
    {
        uint32_t next = 0;
        if (const int status = next_procedure(m_procedure, next))
            return status;
        if (next == m_n_procedures)
        {
            if (m_exit_code != nullptr)
                *m_exit_code = 0;
            m_done = true;
            return JBI_SUCCESS;
        }
        m_procedure = next;
        return procedure_code(next, m_pc);
    }
    if (!has(1))
        return JBI_STACK_OVERFLOW;
    const int32_t offset = at(1);
    pop(1);
    return offset == 0 ? JBI_BOUNDS_ERROR : jump(offset);
}

int PGME_JBI_RUN::do_exit()
{
    if (!has(1))
    {
        m_done = true;
        return JBI_STACK_OVERFLOW;
    }
    int code = at(1);
    pop(1);
    m_player.set_program_exit(code, m_version);
    if (m_version == 1 && code >= 4 && code <= 22)
        code = EXIT_TRANSLATION[code - 4];
    if (m_exit_code != nullptr)
        *m_exit_code = code;
    m_done = true;
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::exchange()
{
    // Nine steps, each counted from the top at that moment.
    static const struct
    {
        bool copy;
        unsigned n;
    } steps[] = {{false, 2}, {false, 8}, {false, 2}, {false, 7}, {true, 9},
                 {false, 3}, {false, 2}, {true, 7},  {true, 7}};
    int status = JBI_SUCCESS;
    for (const auto& s : steps)
    {
        if (!has(s.n) || (s.copy && m_depth >= STACK_ENTRIES))
        {
            status = JBI_STACK_OVERFLOW;
            continue;
        }
        if (s.copy)
            push(at(s.n));
        else
            std::swap(at(1), at(s.n));
    }
    return status;
}

int PGME_JBI_RUN::simple(uint8_t opcode)
{
    static const uint8_t needs[0x30] = {
        0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 1, 2, 2, 0, 4, 1, 0, 2, 2, 2, 2, 0, 0, 0,
        1, 2, 1, 2, 1, 2, 1, 2, 1, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0};
    if (opcode >= 0x30 || (opcode >= 0x19 && opcode <= 0x1B) || (opcode >= 0x28 && opcode <= 0x2B) ||
        opcode == 0x2E)
        return JBI_ILLEGAL_OPCODE;
    if (!has(needs[opcode]))
        return JBI_STACK_OVERFLOW;
    switch (opcode)
    {
    case 0x00: return JBI_SUCCESS;
    case 0x01: return push(at(1));
    case 0x02: std::swap(at(1), at(2)); return JBI_SUCCESS;
    case 0x03: at(2) = wrap(int64_t(at(2)) + at(1)); break;
    case 0x04: at(2) = wrap(int64_t(at(2)) - at(1)); break;
    case 0x05: at(2) = wrap(int64_t(at(2)) * at(1)); break;
    case 0x06:
    case 0x07:
        if (at(1) == 0)
            return JBI_DIVIDE_BY_ZERO;
        if (at(2) == INT32_MIN && at(1) == -1)
            return JBI_INTEGER_OVERFLOW;
        at(2) = opcode == 0x06 ? at(2) / at(1) : at(2) % at(1);
        break;
    case 0x08: at(2) = wrap(int64_t(uint64_t(uint32_t(at(2))) << (uint32_t(at(1)) % 32))); break;
    case 0x09: at(2) = at(2) >> (uint32_t(at(1)) % 32); break;
    case 0x0A: at(1) = ~at(1); return JBI_SUCCESS;
    case 0x0B: at(2) &= at(1); break;
    case 0x0C: at(2) |= at(1); break;
    case 0x0D: at(2) ^= at(1); break;
    case 0x0E: at(1) = at(1) == 0; return JBI_SUCCESS;
    case 0x0F: at(2) = at(2) > at(1); break;
    case 0x10: at(2) = at(2) < at(1); break;
    case 0x11: return ret();
    case 0x12:
    {
        const int32_t count = at(4), mask = at(3);
        const bool equal = ((at(2) ^ at(1)) & mask) == 0;
        pop(3);
        if (count < 1 || count > 32)
            return JBI_BOUNDS_ERROR;
        at(1) = equal;
        return JBI_SUCCESS;
    }
    case 0x13:
        append_text(std::to_string(long(at(1))));
        break;
    case 0x14:
        m_player.jbi_message(m_message.c_str());
        m_message.clear();
        return JBI_SUCCESS;
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
    {
        const int32_t count = at(2);
        if (count < 0 || count > 32)
            return JBI_BOUNDS_ERROR;
        uint8_t bytes[4];
        jbi_make_dword(bytes, uint32_t(at(1)));
        const bool dr = opcode <= 0x16, capture = opcode == 0x16 || opcode == 0x18;
        int status = JBI_SUCCESS;
        if (!capture)
            status = dr ? m_player.jbi_do_drscan(count, bytes, 0) : m_player.jbi_do_irscan(count, bytes, 0);
        else
            status = dr ? m_player.jbi_swap_dr(count, bytes, 0, bytes, 0) : m_player.jbi_swap_ir(count, bytes, 0, bytes, 0);
        if (capture)
        {
            at(2) = int32_t(jbi_get_dword(bytes));
            pop(1);
        }
        else
            pop(2);
        return status;
    }
    case 0x1C:
    case 0x1E:
    case 0x20:
    case 0x22:
    {
        const int64_t count = at(1);
        pop(1);
        if (count > MAX_PADDING_BITS)
            return JBI_OUT_OF_MEMORY;
        return opcode == 0x1C   ? m_player.jbi_set_dr_preamble(count, 0, nullptr)
               : opcode == 0x1E ? m_player.jbi_set_dr_postamble(count, 0, nullptr)
               : opcode == 0x20 ? m_player.jbi_set_ir_preamble(count, 0, nullptr)
                                : m_player.jbi_set_ir_postamble(count, 0, nullptr);
    }
    case 0x1D:
    case 0x1F:
    case 0x21:
    case 0x23:
    {
        const int32_t count = at(1);
        uint8_t bytes[4];
        jbi_make_dword(bytes, uint32_t(at(2)));
        pop(2);
        if (count > 32)
            return JBI_BOUNDS_ERROR;
        return opcode == 0x1D   ? m_player.jbi_set_dr_preamble(count, 0, bytes)
               : opcode == 0x1F ? m_player.jbi_set_dr_postamble(count, 0, bytes)
               : opcode == 0x21 ? m_player.jbi_set_ir_preamble(count, 0, bytes)
                                : m_player.jbi_set_ir_postamble(count, 0, bytes);
    }
    case 0x24:
    {
        const auto c = uint8_t(at(1));
        append_text(std::string(1, c == 0 || c >= 0x80 ? char(127) : char(c)));
        break;
    }
    case 0x25: return do_exit();
    case 0x26: at(2) = at(2) == at(1); break;
    case 0x27: break;
    case 0x2C: at(1) = at(1) == INT32_MIN ? at(1) : (at(1) < 0 ? -at(1) : at(1)); return JBI_SUCCESS;
    case 0x2D: return exchange();
    case 0x2F: return push(0);
    default: return JBI_ILLEGAL_OPCODE;
    }
    pop(1);
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::with_one(uint8_t opcode, uint32_t operand)
{
    switch (opcode)
    {
    case 0x40: return push(int32_t(operand));
    case 0x41:
    {
        const SYMBOL* symbol = variable(operand);
        return symbol == nullptr ? JBI_BOUNDS_ERROR : push(symbol->value);
    }
    case 0x42: return jump(operand);
    case 0x43:
    {
        const int status = push(int64_t(m_pc - m_code));
        return status != JBI_SUCCESS ? status : jump(operand);
    }
    case 0x44:
    {
        SYMBOL* symbol = variable(operand);
        if (symbol == nullptr)
            return JBI_BOUNDS_ERROR;
        if (!has(3))
            return JBI_STACK_OVERFLOW;
        const int32_t step = at(1), end = at(2), start = at(3);
        if (step >= 0 ? symbol->value < end : symbol->value > end)
        {
            symbol->value = int64_t(int32_t(symbol->value + step));
            return jump(start);
        }
        pop(3);
        return JBI_SUCCESS;
    }
    case 0x45:
    {
        const char* text = string_at(operand);
        if (text == nullptr)
            return JBI_BOUNDS_ERROR;
        append_text(text);
        return JBI_SUCCESS;
    }
    case 0x47:
    case 0x48:
    case 0x49:
    case 0x4A:
        if (operand > MAX_STATE)
            return JBI_BOUNDS_ERROR;
        if (opcode <= 0x48)
            return m_player.jbi_goto_jtag_state(int(operand), 0);
        return opcode == 0x49 ? m_player.jbi_set_irstop_state(int(operand)) : m_player.jbi_set_drstop_state(int(operand));
    case 0x4B:
    case 0x4C:
        if (operand >= STACK_ENTRIES || !has(operand + 1))
            return JBI_STACK_OVERFLOW;
        if (opcode == 0x4C)
            return push(at(operand + 1));
        std::swap(at(1), at(operand + 1));
        return JBI_SUCCESS;
    case 0x4D:
    {
        SYMBOL* symbol = variable(operand);
        if (symbol == nullptr)
            return JBI_BOUNDS_ERROR;
        if (!has(1))
            return JBI_STACK_OVERFLOW;
        symbol->value = at(1);
        pop(1);
        return JBI_SUCCESS;
    }
    case 0x50:
        if (!has(1))
            return JBI_STACK_OVERFLOW;
        pop(1);
        return m_stack[m_depth] == 0 ? jump(operand) : JBI_SUCCESS;
    case 0x57:
    {
        const char* key = string_at(operand);
        if (key == nullptr)
            return JBI_BOUNDS_ERROR;
        if (!has(1))
            return JBI_STACK_OVERFLOW;
        const long value = at(1);
        pop(1);
        return m_player.jbi_export(key, value);
    }
    default: return JBI_ILLEGAL_OPCODE;
    }
}
