// RAM, system id and flash peripherals of the soft-CPU system.
#include "softcpu_slave.h"

#include <algorithm>
#include <cstring>

// Implements the peripherals that the soft CPU's bus reaches by offset and length. RAM and
// register blocks refuse an access that runs past their end before touching a byte, while the
// system id pads with zeros. Flash inherits the RAM's storage and read but ignores bus writes;
// erase_block() and program() change its bytes and keep counts per block. Register blocks split an
// access into bytes and turn them into register_read() and register_write() calls on the derived
// class.
SOFTCPU_RAM::SOFTCPU_RAM(uint32_t size, unsigned char fill) : m_bytes(size, fill)
{
}

bool SOFTCPU_RAM::read(uint32_t offset, unsigned char* bytes, uint32_t length)
{
    // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and pass.
    if (uint64_t(offset) + length > m_bytes.size())
        return false;
    std::memcpy(bytes, m_bytes.data() + offset, length);
    return true;
}

bool SOFTCPU_RAM::write(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    if (uint64_t(offset) + length > m_bytes.size())
        return false;
    std::memcpy(m_bytes.data() + offset, bytes, length);
    return true;
}

SIM_PERSISTENT_BYTES& SOFTCPU_RAM::contents()
{
    return m_bytes;
}

bool SOFTCPU_RAM::attach(SIM_STATE_STORE& store, const std::string& name)
{
    return m_bytes.attach(store, name);
}

SOFTCPU_SYSID::SOFTCPU_SYSID(uint32_t id, uint32_t timestamp)
{
    // Lowest byte first, whatever the core's byte order: id 0x1234ABCD is stored as CD AB 34 12.
    for (int i = 0; i < 4; ++i)
    {
        m_words[i] = static_cast<unsigned char>(id >> (8 * i));
        m_words[4 + i] = static_cast<unsigned char>(timestamp >> (8 * i));
    }
}

bool SOFTCPU_SYSID::read(uint32_t offset, unsigned char* bytes, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = offset + i < 8 ? m_words[offset + i] : 0;
    return true;
}

bool SOFTCPU_SYSID::write(uint32_t, const unsigned char*, uint32_t)
{
    return true;
}

SOFTCPU_FLASH::SOFTCPU_FLASH(uint32_t block_size, uint32_t block_count)
    : SOFTCPU_RAM(block_size * block_count, 0xFF), m_block_size(block_size),
      m_erases(block_count), m_programs(block_count)
{
}

// A flash in read mode takes a plain bus write as no command and keeps its
// bytes: only the monitor's program sequence changes them.
bool SOFTCPU_FLASH::write(uint32_t, const unsigned char*, uint32_t)
{
    return true;
}

bool SOFTCPU_FLASH::erase_block(uint32_t offset)
{
    if (offset >= size())
        return false;
    // An offset anywhere in a block erases all of it: with 4096-byte blocks, offset 5000 clears
    // 4096 to 8191. A stuck block still erases.
    const uint32_t block = offset / m_block_size;
    ++m_erases[block];
    std::fill_n(m_bytes.data() + size_t(block) * m_block_size, m_block_size, 0xFF);
    return true;
}

bool SOFTCPU_FLASH::program(uint32_t offset, const unsigned char* bytes, uint32_t length,
                            uint32_t& failed)
{
    if (uint64_t(offset) + length > size())
    {
        failed = offset;
        return false;
    }
    // Counts calls, not bytes, and books the call on the block where it starts.
    if (length > 0)
        ++m_programs[offset / m_block_size];
    for (uint32_t i = 0; i < length; ++i)
    {
        const uint32_t at = offset + i;
        const bool stuck = static_cast<int>(at / m_block_size) == m_stuck_block;
        if (!stuck)
            m_bytes[at] &= bytes[i];
        // Programming only clears bits: 0x3C onto 0xF0 leaves 0x30, which is a failure. That byte
        // and those before it stay changed. In a stuck block a byte passes only if it already
        // holds the value.
        if (m_bytes[at] != bytes[i])
        {
            failed = at;
            return false;
        }
    }
    return true;
}

uint32_t SOFTCPU_FLASH::block_size() const
{
    return m_block_size;
}

uint32_t SOFTCPU_FLASH::size() const
{
    return static_cast<uint32_t>(m_bytes.size());
}

unsigned SOFTCPU_FLASH::erase_count(uint32_t block) const
{
    return block < m_erases.size() ? m_erases[block] : 0;
}

unsigned SOFTCPU_FLASH::program_count(uint32_t block) const
{
    return block < m_programs.size() ? m_programs[block] : 0;
}

void SOFTCPU_FLASH::reset_counts()
{
    std::fill(m_erases.begin(), m_erases.end(), 0);
    std::fill(m_programs.begin(), m_programs.end(), 0);
}

void SOFTCPU_FLASH::set_stuck_block(int block)
{
    m_stuck_block = block;
}

SOFTCPU_REGISTER_BLOCK::SOFTCPU_REGISTER_BLOCK(uint32_t registers) : m_registers(registers), m_staged(registers)
{
}

bool SOFTCPU_REGISTER_BLOCK::read(uint32_t offset, unsigned char* bytes, uint32_t length)
{
    if (uint64_t(offset) + length > uint64_t(m_registers) * 4)
        return false;
    for (uint32_t i = 0; i < length; ++i)
    {
        const uint32_t at = offset + i;
        // The register is read anew for each byte, so a four-byte read calls register_read() four
        // times with the same index.
        bytes[i] = static_cast<unsigned char>(register_read(at / 4) >> (8 * (at % 4)));
    }
    return true;
}

bool SOFTCPU_REGISTER_BLOCK::write(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    if (uint64_t(offset) + length > uint64_t(m_registers) * 4)
        return false;
    for (uint32_t i = 0; i < length; ++i)
    {
        const uint32_t at = offset + i;
        uint32_t& staged = m_staged[at / 4];
        const uint32_t shift = 8 * (at % 4);
        // Bytes 78 56 34 12 written to offsets 4 to 7, together or singly, end in one
        // register_write(1, 0x12345678). The staged value is kept afterwards, so writing byte 3
        // alone commits it with the earlier lower bytes.
        staged = (staged & ~(0xFFu << shift)) | (uint32_t(bytes[i]) << shift);
        if (at % 4 == 3)
            register_write(at / 4, staged);
    }
    return true;
}

SOFTCPU_DELEGATED_REGISTERS::SOFTCPU_DELEGATED_REGISTERS(uint32_t registers, READ read, WRITE write)
    : SOFTCPU_REGISTER_BLOCK(registers), m_read(std::move(read)), m_write(std::move(write))
{
}

uint32_t SOFTCPU_DELEGATED_REGISTERS::register_read(uint32_t index)
{
    return m_read(index);
}

void SOFTCPU_DELEGATED_REGISTERS::register_write(uint32_t index, uint32_t value)
{
    m_write(index, value);
}
