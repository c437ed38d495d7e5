// Host mode: the flash command sequences carried out by the host through
// single debug-core reads and writes, with every access traced under the
// debug option. Every wait for the flash ends when the flash is ready, on a
// user stop, or after HOST_WAIT_LIMIT_MS, so a flash that never becomes
// ready cannot hang the run.
#include "tova2flash.h"

#include "tova2_flash_programmer_engine.h"

#include "genutil.h"

#include <algorithm>
#include <cstdio>

namespace {
// Carries out flash erase and program sequences for AMD-style, CFI algorithm 1/3, on-chip and quad
// serial flashes. Each sequence issues its commands through debug_write(), then polls a status
// through debug_read() until the matching wait function returns. host_program_loop() drives
// programming: it asks host_program_step() for one step at a time, moves on by the byte count
// returned, and stops at the first step that returns zero or less. No progress is kept between
// steps, so each one repeats its full command sequence, including any unlocking.
constexpr unsigned long HOST_WAIT_LIMIT_MS = 20000;
// Byte offsets from the controller's register base; the registers are read and written as 4-byte
// little-endian words.
constexpr uint32_t ONCHIP_STATUS = 0;
constexpr uint32_t ONCHIP_CONTROL = 4;
constexpr uint32_t KELSQ_RD_STATUS = 0x00;
constexpr uint32_t KELSQ_MEM_OP = 0x0C;
constexpr uint32_t KELSQ_FLAG_STATUS = 0x1C;
}  // namespace

// Assembles little-endian bytes, whatever the host's own byte order: 12 34 56 78 (hex) becomes
// 0x78563412. With a smaller count the upper bytes stay zero, and bytes past the fourth are
// ignored.
uint32_t TOVA2FLASH::byte_array_to_dword(const unsigned char* bytes, uint32_t count)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < count && i < 4; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

// Inverse of byte_array_to_dword(): 0x1202 becomes 02 12 00 00. At most four bytes are stored, so
// a larger count leaves the rest of the buffer untouched.
void TOVA2FLASH::dword_to_byte_array(uint32_t value, unsigned char* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count && i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool TOVA2FLASH::host_wait_expired(unsigned long begin) const
{
    // The user stop is tested here too, so a polling loop ends at its next check and not after the
    // full limit.
    return TOVA2_PROGRAMMER_ENGINE::quit || gen_get_tick_count() - begin >= HOST_WAIT_LIMIT_MS;
}

namespace {
// The format is expanded twice. The first pass fills in the number of hex digits and turns each %%
// into %, so a 2-byte access yields "0x%04X"; print_debug_msg() then fills in address and value.
// An access longer than 4 bytes shows its first four.
void trace_access(const char* format, uint32_t address, const unsigned char* bytes, uint32_t length)
{
    if (!TOVA2_PROGRAMMER_ENGINE::debug_opt)
        return;
    char line[64];
    std::snprintf(line, sizeof(line), format, static_cast<int>(2 * std::min<uint32_t>(length, 4)));
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg(line, address, TOVA2FLASH::byte_array_to_dword(bytes, length));
}
}  // namespace

void TOVA2FLASH::debug_read(uint32_t address, unsigned char* buffer, uint32_t length)
{
    uint32_t count = 0;
    // A failed read leaves ones, which no wait below takes as success.
    std::fill_n(buffer, length, 0xFF);
    if (read_memory(address, buffer, length, count, 0) != 0)
        std::fill_n(buffer, length, 0xFF);
    trace_access("  Read  address 0x%%08X => 0x%%0%dX", address, buffer, length);
}

void TOVA2FLASH::debug_write(uint32_t address, const unsigned char* data, uint32_t length)
{
    write_memory(address, data, length, 0);
    trace_access("  Write address 0x%%08X <= 0x%%0%dX", address, data, length);
}

uint32_t TOVA2FLASH::bus_word_bytes() const
{
    // A pair of 16-bit chips takes 4 bytes whatever m_bus_width says. Otherwise width 3 gives 1
    // byte, 4 gives 2 and 5 gives 4.
    return bMode_1616 ? 4 : 1u << (m_bus_width >= 3 ? m_bus_width - 3 : 0);
}

void TOVA2FLASH::write_command_bytes(uint32_t address, unsigned char command, uint32_t bytes)
{
    // The command is repeated in byte 2 so that a 4-byte write gives it to the low byte of both
    // 16-bit halves: 0x20 goes out as 0x00200020. `bytes` must not exceed 4, the size of this
    // array.
    const unsigned char data[4] = {command, 0, command, 0};
    debug_write(address, data, bytes);
}

// ---------------------------------------------------------------- AMD style

bool TOVA2FLASH::host_program_amd_wait(uint32_t address, unsigned char expected)
{
    const unsigned long begin = gen_get_tick_count();
    unsigned char byte = 0;
    // While busy, an AMD-style flash returns bit 7 inverted, and it raises bit 5 when its internal
    // time limit is exceeded. The loop goes on while bit 7 is still the inverse of the expected
    // one and bit 5 is clear. For expected 0x12, a read of 0x80 polls again, 0x12 ends the loop as
    // a match, and 0xA0 ends it as a failure.
    do
        debug_read(address, &byte, 1);
    while ((byte & 0xA0) == ((~expected) & 0x80) && !host_wait_expired(begin));
    // The last byte read decides, so leaving through bit 5, the time limit or a user stop gives
    // false unless the data already matches.
    return byte == expected;
}

namespace {
struct AMD_UNLOCK
{
    uint32_t a;
    uint32_t b;
};
AMD_UNLOCK amd_unlock(uint32_t base, uint32_t flash_size, uint32_t bus_width)
{
    // Unlock addresses must fall on a bus word, so the mask drops the low address bits: the
    // offsets are 0xAAAA and 0x5555 on an 8-bit bus, 0xAAAA and 0x5554 on 16 bits, 0xAAA8 and
    // 0x5554 on 32 bits. The size mask brings them into small flashes: with 0x8000 bytes on an
    // 8-bit bus, 0xAAAA becomes 0x2AAA.
    const uint32_t mask = 0xFFFFu << (bus_width >= 3 ? bus_width - 3 : 0);
    return {base + ((flash_size - 1) & 0xAAAA & mask), base + ((flash_size - 1) & 0x5555 & mask)};
}
}  // namespace

int TOVA2FLASH::host_erase_amd(uint32_t base, uint32_t offset)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Erase sequence:");
    const AMD_UNLOCK u = amd_unlock(base, m_flash_size, m_bus_width);
    const unsigned char f0 = 0xF0, aa = 0xAA, x55 = 0x55, x80 = 0x80, x30 = 0x30;
    // Reset to read mode first, so that a command left half finished cannot swallow the unlock
    // writes. The order that follows is fixed: the flash recognises the erase by the exact run of
    // writes.
    debug_write(base, &f0, 1);
    debug_write(u.a, &aa, 1);
    debug_write(u.b, &x55, 1);
    debug_write(u.a, &x80, 1);
    debug_write(u.a, &aa, 1);
    debug_write(u.b, &x55, 1);
    // The last write goes to the sector itself, not to an unlock address: its address selects what
    // is erased.
    debug_write(base + offset, &x30, 1);
    // Erased cells read as ones, hence 0xFF as the expected byte.
    return host_program_amd_wait(base + offset, 0xFF) ? 0 : 1;
}

int TOVA2FLASH::host_program_amd_word(uint32_t base, uint32_t, uint32_t offset, const unsigned char* data,
                                      uint32_t remaining)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Program sequence:");
    const AMD_UNLOCK u = amd_unlock(base, m_flash_size, m_bus_width);
    const unsigned char f0 = 0xF0, aa = 0xAA, x55 = 0x55, a0 = 0xA0;
    const uint32_t word = bus_word_bytes();
    // Bytes past the end of the data are programmed as 0xFF, which leaves those cells as they are,
    // since programming can clear bits but not set them.
    unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::copy_n(data, std::min(word, remaining), bytes);
    debug_write(base, &f0, 1);
    debug_write(u.a, &aa, 1);
    debug_write(u.b, &x55, 1);
    debug_write(u.a, &a0, 1);
    debug_write(base + offset, bytes, word);
    // Returns the full word even for a short tail: with 1 byte left on a 16-bit bus it returns 2,
    // and host_program_loop() counts 1.
    return host_program_amd_wait(base + offset, bytes[0]) ? static_cast<int>(word) : 0;
}

int TOVA2FLASH::host_program_amd_buffer(uint32_t base, uint32_t sector, uint32_t offset,
                                        const unsigned char* data, uint32_t remaining)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Program sequence:");
    const AMD_UNLOCK u = amd_unlock(base, m_flash_size, m_bus_width);
    const unsigned char f0 = 0xF0, aa = 0xAA, x55 = 0x55, x25 = 0x25, x29 = 0x29;
    const uint32_t word = bus_word_bytes();
    const uint32_t buffer_bytes = 1u << m_write_buffer;
    // A load must not cross a write buffer boundary, so the first step may be short. With a
    // 32-byte buffer, offset 40 and 100 bytes left, the steps take 24, 32, 32 and 12 bytes.
    const uint32_t count = std::min(buffer_bytes - (offset % buffer_bytes), remaining);
    debug_write(base, &f0, 1);
    debug_write(u.a, &aa, 1);
    debug_write(u.b, &x55, 1);
    debug_write(base + offset, &x25, 1);
    unsigned char value[4];
    // The flash expects the number of words minus one: 24 bytes on a 16-bit bus are 12 words, sent
    // as 11.
    dword_to_byte_array(count / word - 1, value);
    debug_write(base + offset, value, word);
    for (uint32_t done = 0; done < count; done += word)
    {
        unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        std::copy_n(data + done, std::min(word, count - done), bytes);
        debug_write(base + offset + done, bytes, word);
    }
    // The data has so far gone into the buffer alone; this confirmation, written to the sector
    // address, starts the programming.
    debug_write(base + sector, &x29, 1);
    return host_program_amd_wait(base + offset, data[0]) ? static_cast<int>(count) : 0;
}

// ---------------------------------------------------------------- CFI algorithm 1/3

bool TOVA2FLASH::host_program_orbisk_wait(uint32_t address)
{
    const unsigned long begin = gen_get_tick_count();
    unsigned char status[4] = {};
    // One chip's status fits in byte 0; for a pair the second chip's status is in byte 2, so all
    // four bytes are read.
    const uint32_t n = bMode_1616 ? 4 : 1;
    // Two chips side by side: ready when both are, failed when either is.
    auto ready_byte = [&]() { return bMode_1616 ? static_cast<unsigned char>(status[0] & status[2]) : status[0]; };
    auto error_byte = [&]() { return bMode_1616 ? static_cast<unsigned char>(status[0] | status[2]) : status[0]; };
    bool ready = false;
    for (;;)
    {
        debug_read(address, status, n);
        ready = (ready_byte() & 0x80) != 0;
        if (ready || host_wait_expired(begin))
            break;
    }
    // Read again once ready, because the error bits are valid only after bit 7 is set.
    debug_read(address, status, n);
    // Any of bits 1, 3, 4 and 5 means failure. In a pair with 0x80 and 0x90, the AND gives 0x80,
    // so both are ready, and the OR gives 0x90, whose bit 4 makes the result false.
    bool ok = ready && (error_byte() & 0x3A) == 0;
    // Error bits stay set until cleared, and the next operation would otherwise report this
    // failure as its own. It is skipped when the flash never became ready.
    if (ready && !ok)
        write_command_bytes(address, 0x50, n);
    // Back to read mode; without this, later reads would return status instead of flash contents.
    write_command_bytes(address, 0xFF, n);
    return ok;
}

bool TOVA2FLASH::host_program_orbisk_clearlock(uint32_t address, uint32_t bytes_per_write)
{
    if (bMode_1616)
        write_command_bytes(address, 0x90, bytes_per_write);
    else
    {
        // A single chip gets the command in byte 0 alone, also on a 32-bit bus, where
        // write_command_bytes() would repeat it in byte 2.
        const unsigned char identify[4] = {0x90, 0, 0, 0};
        debug_write(address, identify, bytes_per_write);
    }
    unsigned char status[4] = {};
    // The lock state is read at a fixed distance from the block's start, so callers pass the block
    // address and not the address being programmed.
    debug_read(address + 4, status, bytes_per_write);
    // A lock in either chip of a pair must be cleared.
    const unsigned char locked = bMode_1616 ? status[0] | status[2] : status[0];
    // On this path the flash is still in identifier mode. The caller's next command has to end
    // that, as the 0xFF in the program sequence and the 0x20 in the erase do.
    if ((locked & 1) == 0)
        return true;
    const uint32_t width = bMode_1616 ? 4 : 1;
    write_command_bytes(address, 0x60, width);
    write_command_bytes(address, 0xD0, width);
    return host_program_orbisk_wait(address);
}

int TOVA2FLASH::host_erase_orbisk(uint32_t base, uint32_t offset)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Erase sequence:");
    const uint32_t n = bus_word_bytes();
    const uint32_t address = base + offset;
    if (!host_program_orbisk_clearlock(address, n))
        return 1;
    // Set-up and confirm belong together: the erase starts with the 0xD0, and no other access may
    // come between the two writes.
    write_command_bytes(address, 0x20, n);
    write_command_bytes(address, 0xD0, n);
    return host_program_orbisk_wait(address) ? 0 : 1;
}

int TOVA2FLASH::host_program_orbisk_word(uint32_t base, uint32_t sector, uint32_t offset,
                                         const unsigned char* data, uint32_t remaining)
{
    const uint32_t n = bus_word_bytes();
    if (!host_program_orbisk_clearlock(base + sector, n))
        return 0;
    unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::copy_n(data, std::min(n, remaining), bytes);
    // Leaves the identifier mode that the lock check may have left on. After the 0x40 that
    // follows, the next write is taken as data, not as a command.
    write_command_bytes(base + offset, 0xFF, n);
    write_command_bytes(base + offset, 0x40, n);
    debug_write(base + offset, bytes, n);
    return host_program_orbisk_wait(base + offset) ? static_cast<int>(n) : 0;
}

// ---------------------------------------------------------------- on-chip flash

void TOVA2FLASH::host_program_onchip_write_protect(uint32_t csr, bool protect)
{
    unsigned char bytes[4];
    debug_read(csr + ONCHIP_CONTROL, bytes, 4);
    uint32_t control = byte_array_to_dword(bytes);
    // Protecting sets bits 0 to 27 and keeps the top four. Unprotecting clears bits 23 to 27 and
    // sets bits 0 to 22, so 0xFFFFFFFF becomes 0xF07FFFFF. Both replace whatever erase address the
    // low bits held.
    control = protect ? control | 0x0FFFFFFF : (control & 0xF07FFFFF) | 0x007FFFFF;
    dword_to_byte_array(control, bytes);
    debug_write(csr + ONCHIP_CONTROL, bytes, 4);
}

void TOVA2FLASH::host_program_onchip_wait(uint32_t csr)
{
    const unsigned long begin = gen_get_tick_count();
    unsigned char bytes[4];
    while (!host_wait_expired(begin))
    {
        debug_read(csr + ONCHIP_STATUS, bytes, 4);
        // The low two status bits are the busy field; both must be zero before the result bits are
        // looked at.
        if ((bytes[0] & 3) == 0)
            break;
    }
}

int TOVA2FLASH::host_erase_onchip(uint32_t csr, uint32_t offset)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Erase sequence:");
    host_program_onchip_write_protect(csr, false);
    unsigned char bytes[4];
    debug_read(csr + ONCHIP_CONTROL, bytes, 4);
    // The low 20 bits take the address in 32-bit words and the upper 12 are kept. After
    // unprotecting from 0xFFFFFFFF, offset 0x2000 gives 0xF0700800. Offsets must stay below
    // 0x400000, or the word address would spill into the kept bits.
    dword_to_byte_array((byte_array_to_dword(bytes) & 0xFFF00000) | (offset >> 2), bytes);
    debug_write(csr + ONCHIP_CONTROL, bytes, 4);
    host_program_onchip_wait(csr);
    debug_read(csr + ONCHIP_STATUS, bytes, 4);
    // Bit 4 reports a successful erase; host_program_onchip() tests bit 3 for a write. Protection
    // is put back on either outcome.
    const int result = (bytes[0] & 0x10) != 0 ? 0 : 1;
    host_program_onchip_write_protect(csr, true);
    return result;
}

int TOVA2FLASH::host_program_onchip(uint32_t csr, uint32_t base, uint32_t offset, const unsigned char* data,
                                    uint32_t length)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Program sequence:");
    host_program_onchip_write_protect(csr, false);
    unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::copy_n(data, std::min<uint32_t>(4, length), bytes);
    debug_write(base + offset, bytes, 4);
    host_program_onchip_wait(csr);
    debug_read(csr + ONCHIP_STATUS, bytes, 4);
    const int result = (bytes[0] & 8) != 0 ? 4 : 0;
    host_program_onchip_write_protect(csr, true);
    return result;
}

// ---------------------------------------------------------------- quad serial flash

void TOVA2FLASH::host_program_kelsq_wait(bool flag_status, uint32_t csr)
{
    const unsigned long begin = gen_get_tick_count();
    unsigned char bytes[4];
    while (!host_wait_expired(begin))
    {
        debug_read(csr + (flag_status ? KELSQ_FLAG_STATUS : KELSQ_RD_STATUS), bytes, 4);
        // The two registers signal ready in opposite ways: the flag status register by setting bit
        // 7, the plain status register by clearing bit 0.
        if (flag_status ? (bytes[0] & 0x80) != 0 : (bytes[0] & 1) == 0)
            break;
    }
}

int TOVA2FLASH::host_erase_kelsq(bool flag_status, uint32_t csr, uint32_t address)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Erase sequence:");
    unsigned char bytes[4];
    dword_to_byte_array(4, bytes);
    debug_write(csr + KELSQ_MEM_OP, bytes, 4);
    // Bits 16 and up of the address become the sector number, placed from bit 8: address 0x123456
    // gives 0x1202. Any address within the same 64 KiB therefore yields the same command.
    dword_to_byte_array(((address >> 16) << 8) | 2, bytes);
    debug_write(csr + KELSQ_MEM_OP, bytes, 4);
    host_program_kelsq_wait(flag_status, csr);
    return 0;
}

int TOVA2FLASH::host_program_kelsq(bool flag_status, uint32_t csr, uint32_t base, uint32_t offset,
                                   const unsigned char* data, uint32_t length)
{
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Program sequence:");
    unsigned char bytes[4];
    dword_to_byte_array(4, bytes);
    debug_write(csr + KELSQ_MEM_OP, bytes, 4);
    unsigned char word[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::copy_n(data, std::min<uint32_t>(4, length), word);
    // Data goes through the memory window at `base`, while commands go to the registers at `csr`.
    debug_write(base + offset, word, 4);
    host_program_kelsq_wait(flag_status, csr);
    return 4;
}

// ---------------------------------------------------------------- program loop

int TOVA2FLASH::host_program_step(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t sector,
                                  uint32_t offset, const unsigned char* data, uint32_t remaining, bool flag_status)
{
    switch (family)
    {
    case FAMILY_ONCHIP:
        return host_program_onchip(first, base, offset, data, remaining);
    case FAMILY_KELSQ:
        return host_program_kelsq(flag_status, first, base, offset, data, remaining);
    default:
        return m_host_program != nullptr ? (this->*m_host_program)(base, sector, offset, data, remaining) : 0;
    }
}

int TOVA2FLASH::host_program_loop(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t sector,
                                  uint32_t offset, const unsigned char* data, uint32_t length, bool flag_status)
{
    uint32_t done = 0;
    while (done < length && !TOVA2_PROGRAMMER_ENGINE::quit)
    {
        const int step = host_program_step(family, first, base, sector, offset + done, data + done,
                                           length - done, flag_status);
        // Bytes finished before the failed step are still reported, so the caller can tell where
        // programming stopped.
        if (step <= 0)
            return static_cast<int>(done);
        // Clamps a padded last step: 10 bytes in steps of 4 count as 4, 8 and 10, not 12.
        done += std::min<uint32_t>(static_cast<uint32_t>(step), length - done);
    }
    return static_cast<int>(done);
}
