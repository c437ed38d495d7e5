// The array, scan, copy and compare opcodes of the STAPL byte code.
#include "pgme_jbi_run.h"

#include "pgme_jbi_bits.h"

#include "pgmio_jbi_jtag.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int MAX_STATE = 15;


}  // namespace

int PGME_JBI_RUN::array_opcode(uint8_t opcode, uint32_t operand)
{
    // The export's operand is its key; the array comes from the stack.
    if (opcode == 0x5C)
        return export_array(operand);
    SYMBOL* symbol = variable(operand);
    if (symbol == nullptr)
        return JBI_BOUNDS_ERROR;
    const uint8_t a = symbol->attributes;
    switch (opcode)
    {
    case 0x4E:
    {
        if ((a & 0x1C) != 0x18)
            return JBI_BOUNDS_ERROR;
        if (!has(2))
            return JBI_STACK_OVERFLOW;
        const int32_t index = at(1), value = at(2);
        pop(2);
        if (index < 0 || size_t(index) >= symbol->values.size())
            return JBI_BOUNDS_ERROR;
        symbol->values[size_t(index)] = value;
        return JBI_SUCCESS;
    }
    case 0x4F:
    {
        if ((a & 0x1C) != 0x08)
            return JBI_BOUNDS_ERROR;
        if (!has(3))
            return JBI_STACK_OVERFLOW;
        const int64_t start = at(2);
        const int64_t count = m_version == 0 ? int64_t(at(1)) : int64_t(at(1)) - at(2) + 1;
        const int32_t value = at(3);
        pop(3);
        if (count <= 0 || !in_range(*symbol, start, count))
            return JBI_BOUNDS_ERROR;
        for (int64_t i = 0; i < count; ++i)
            jbi_set_bit(symbol->bits.data(), start + i, (value >> std::min<int64_t>(i, 31)) & 1);
        return JBI_SUCCESS;
    }
    case 0x51:
    case 0x52:
    {
        if ((a & 0x18) != 0x08)
            return JBI_BOUNDS_ERROR;
        const unsigned entries = m_version == 0 ? 2 : 3;
        if (!has(entries))
            return JBI_STACK_OVERFLOW;
        const int64_t count = m_version == 0 ? at(2) : at(3), start = at(1);
        pop(entries);
        if (!in_range(*symbol, start, count))
            return JBI_BOUNDS_ERROR;
        return opcode == 0x51 ? m_player.jbi_do_drscan(long(count), symbol->bits.data(), long(start))
                              : m_player.jbi_do_irscan(long(count), symbol->bits.data(), long(start));
    }
    case 0x53:
    case 0x54:
    case 0x55:
    case 0x56:
    {
        if ((a & 0x18) != 0x08)
            return JBI_BOUNDS_ERROR;
        if (!has(2))
            return JBI_STACK_OVERFLOW;
        const int64_t start = at(1);
        const int64_t count = m_version == 0 ? int64_t(at(2)) : int64_t(at(2)) - at(1) + 1;
        pop(2);
        if (!in_range(*symbol, start, count))
            return JBI_BOUNDS_ERROR;
        const uint8_t* bits = symbol->bits.data();
        return opcode == 0x53   ? m_player.jbi_set_dr_preamble(long(count), long(start), bits)
               : opcode == 0x54 ? m_player.jbi_set_dr_postamble(long(count), long(start), bits)
               : opcode == 0x55 ? m_player.jbi_set_ir_preamble(long(count), long(start), bits)
                                : m_player.jbi_set_ir_postamble(long(count), long(start), bits);
    }
    case 0x58:
    {
        if (!has(1))
            return JBI_STACK_OVERFLOW;
        const int32_t index = at(1);
        if ((a & 0x1F) == 0x19 && index >= 0 && size_t(index) < symbol->values.size())
            at(1) = int32_t(symbol->values[size_t(index)]);
        else if ((a & 0x1F) == 0x1C && index >= 0 && index < symbol->size)
            at(1) = int32_t(jbi_get_dword(m_program + symbol->image_offset + 4 * uint64_t(index)));
        else
            return JBI_BOUNDS_ERROR;
        return JBI_SUCCESS;
    }
    case 0x59:
    {
        if ((a & 0x18) != 0x08)
            return JBI_BOUNDS_ERROR;
        if (!has(2))
            return JBI_STACK_OVERFLOW;
        const int64_t start = at(2);
        const int64_t count = m_version == 0 ? int64_t(at(1)) : int64_t(at(1)) - at(2) + 1;
        pop(1);
        if (count < 1 || count > 32 || !in_range(*symbol, start, count))
            return JBI_BOUNDS_ERROR;
        uint32_t value = 0;
        for (int64_t i = 0; i < count; ++i)
            value |= uint32_t(jbi_bit(symbol->bits.data(), start + i)) << i;
        at(1) = int32_t(value);
        return JBI_SUCCESS;
    }
    case 0x5A:
    {
        if ((a & 0x08) == 0 || (a & 0x1C) == 0x1C)
            return JBI_BOUNDS_ERROR;
        if (!has(1))
            return JBI_STACK_OVERFLOW;
        const int64_t size = at(1);
        pop(1);
        return size > symbol->size ? allocate(*symbol, size) : JBI_SUCCESS;
    }
    default: return JBI_ILLEGAL_OPCODE;
    }
}

int PGME_JBI_RUN::export_array(uint32_t key_offset)
{
    const char* key = string_at(key_offset);
    if (key == nullptr)
        return JBI_BOUNDS_ERROR;
    if (!has(3))
        return JBI_STACK_OVERFLOW;
    SYMBOL* array = boolean_array(uint32_t(at(1)));
    if (array == nullptr)
    {
        pop(1);
        return JBI_BOUNDS_ERROR;
    }
    m_player.jbi_export_array(key, array->bits.data(), at(2), at(3), m_element);
    pop(3);
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::with_two(uint8_t opcode, uint32_t first, uint32_t second)
{
    switch (opcode)
    {
    case 0x80:
    case 0x81: return copy_bits(opcode, first, second);
    case 0x82:
    case 0x83: return scan_with_capture(opcode, first, second);
    case 0x84: return wait(first, second);
    default: return JBI_ILLEGAL_OPCODE;
    }
}

int PGME_JBI_RUN::copy_bits(uint8_t opcode, uint32_t first, uint32_t second)
{
    // 0x80 names the source first, 0x81 the destination.
    SYMBOL* source = boolean_array(opcode == 0x80 ? first : second);
    SYMBOL* destination = boolean_array(opcode == 0x80 ? second : first);
    if (source == nullptr || destination == nullptr)
        return JBI_BOUNDS_ERROR;
    const unsigned entries = opcode == 0x80 && m_version == 1 ? 4 : 3;
    if (!has(entries))
        return JBI_STACK_OVERFLOW;
    int64_t count = at(1), source_start = at(2), destination_start = at(3);
    if (entries == 4)
    {
        const int64_t source_length = int64_t(at(2)) - at(1) + 1;
        const int64_t destination_length = int64_t(at(4)) - at(3) + 1;
        count = std::min(source_length, destination_length);
        source_start = at(1);
        if (at(1) < 0 || count < 0)
        {
            count = -count;
            source_start = 0;
        }
    }
    pop(entries);
    if (count <= 0 || !in_range(*source, source_start, count) || !in_range(*destination, destination_start, count))
        return JBI_BOUNDS_ERROR;
    // The same array may be both: copy through a snapshot of the source.
    std::vector<bool> bits(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        bits[size_t(i)] = jbi_bit(source->bits.data(), source_start + i);
    for (int64_t i = 0; i < count; ++i)
    {
        const int64_t to = opcode == 0x80 ? destination_start + i : destination_start + count - 1 - i;
        jbi_set_bit(destination->bits.data(), to, bits[size_t(i)]);
    }
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::scan_with_capture(uint8_t opcode, uint32_t in, uint32_t out)
{
    SYMBOL* source = boolean_array(in);
    SYMBOL* capture = boolean_array(out);
    if (source == nullptr || capture == nullptr)
        return JBI_BOUNDS_ERROR;
    const unsigned entries = m_version == 0 ? 3 : 5;
    if (!has(entries))
        return JBI_STACK_OVERFLOW;
    int64_t count = at(3), in_start = at(2), out_start = at(1);
    if (m_version == 1)
    {
        count = at(5);
        in_start = at(3);
        const int64_t in_length = int64_t(at(4)) - at(3) + 1, out_length = int64_t(at(2)) - at(1) + 1;
        if (count > in_length || count > out_length)
        {
            pop(entries);
            return JBI_BOUNDS_ERROR;
        }
    }
    pop(entries);
    if (!in_range(*source, in_start, count) || !in_range(*capture, out_start, count))
        return JBI_BOUNDS_ERROR;
    return opcode == 0x82
               ? m_player.jbi_swap_dr(long(count), source->bits.data(), long(in_start), capture->bits.data(), long(out_start))
               : m_player.jbi_swap_ir(long(count), source->bits.data(), long(in_start), capture->bits.data(), long(out_start));
}

int PGME_JBI_RUN::wait(uint32_t wait_state, uint32_t end_state)
{
    if (wait_state > MAX_STATE || end_state > MAX_STATE)
        return JBI_BOUNDS_ERROR;
    const unsigned entries = m_version == 0 ? 2 : 4;
    if (!has(entries))
        return JBI_STACK_OVERFLOW;
    const int32_t cycles = at(1), microseconds = at(2);
    pop(entries);
    // A negative wait would reach the cable as a delay of more than an hour.
    if (cycles < 0 || microseconds < 0)
        return JBI_BOUNDS_ERROR;
    int status = cycles != 0 ? m_player.state(int(wait_state), cycles) : JBI_SUCCESS;
    if (status == JBI_SUCCESS && microseconds != 0)
        status = m_player.jbi_do_wait_microseconds(microseconds, int(wait_state));
    if (status == JBI_SUCCESS && end_state != wait_state)
        status = m_player.state(int(end_state), 0);
    return status;
}

int PGME_JBI_RUN::compare(uint32_t first, uint32_t second, uint32_t mask)
{
    const SYMBOL* a = boolean_array(first);
    const SYMBOL* b = boolean_array(second);
    const SYMBOL* m = boolean_array(mask);
    if (a == nullptr || b == nullptr || m == nullptr)
        return JBI_BOUNDS_ERROR;
    const unsigned entries = m_version == 0 ? 4 : 6;
    if (!has(entries))
        return JBI_STACK_OVERFLOW;
    int64_t count = at(4), a_start = at(1), b_start = at(2), m_start = at(3);
    if (m_version == 1)
    {
        a_start = at(1);
        b_start = at(3);
        m_start = at(5);
        count = std::min({int64_t(at(2)) - at(1) + 1, int64_t(at(4)) - at(3) + 1, int64_t(at(6)) - at(5) + 1});
    }
    pop(entries - 1);
    at(1) = 1;
    if (count <= 0 || !in_range(*a, a_start, count) || !in_range(*b, b_start, count) || !in_range(*m, m_start, count))
        return JBI_BOUNDS_ERROR;
    for (int64_t i = 0; i < count; ++i)
        if (jbi_bit(m->bits.data(), m_start + i) &&
            jbi_bit(a->bits.data(), a_start + i) != jbi_bit(b->bits.data(), b_start + i))
        {
            at(1) = 0;
            break;
        }
    return JBI_SUCCESS;
}
