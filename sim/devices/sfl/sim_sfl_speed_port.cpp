/*
 * Carries out flash page programs and reads from whole register scans: capture loads the bits that
 * leave, shift records the bits that arrive, and update acts on the last length() of them. They
 * run in that order after begin, since the code set there decides what is captured and how long
 * the register is. Results lag: a frame kept in m_held_page is programmed by a later update, and
 * the page start_read puts in m_pending leaves at a later capture, which also files its CRC in
 * m_batch.
 */
#include "sim_sfl_speed_port.h"

#include "sim_bits.h"
#include "sim_crc.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t PAGE_BYTES = 256;

// Bit 0 is the top bit of byte 0: j = 10 gives byte 1, shifted right by 5.
bool bit_msb_first(const std::vector<uint8_t>& bytes, size_t j)
{
    return ((bytes[j / 8] >> (7 - j % 8)) & 1) != 0;
}

uint32_t value_msb_first(const std::vector<uint8_t>& bytes, size_t first, unsigned count)
{
    uint32_t value = 0;
    for (unsigned k = 0; k < count; ++k)
        value = (value << 1) | (bit_msb_first(bytes, first + k) ? 1u : 0u);
    return value;
}

}  // namespace

SIM_SFL_SPEED_PORT::SIM_SFL_SPEED_PORT(size_t length, std::function<SPI_NOR_FLASH*()> selected,
                                       std::function<bool()> four_byte, std::optional<uint32_t> crc_wrong_page)
    : m_length(length), m_selected(std::move(selected)), m_four_byte(std::move(four_byte)),
      m_crc_wrong_page(crc_wrong_page)
{
}

bool SIM_SFL_SPEED_PORT::serves(uint64_t code)
{
    return code == PAGE_PROGRAM || code == FIRST_READ || code == NEXT_READ || code == CRC_READ_OUT;
}

// The flash's bytes as read: the same as CRC-16/XMODEM of the file bytes
// each bit-reversed, since the flash holds them so.
uint16_t SIM_SFL_SPEED_PORT::page_crc(const uint8_t* bytes, size_t count)
{
    return sim_crc16_xmodem(bytes, count);
}

void SIM_SFL_SPEED_PORT::capture()
{
    m_in.assign(sim_bits::bytes_for(length()) + 1, 0);
    m_clock = 0;
    m_captured_bits = length();
    m_captured.assign(sim_bits::bytes_for(m_captured_bits) + 1, 0);
    if (m_code == CRC_READ_OUT)
        for (size_t i = 0; i < m_batch.size(); ++i)
            sim_bits::from_value(m_captured.data(), 16 * i, m_batch[i], 16);
    else if (m_code == NEXT_READ && !m_pending.empty())
    {
        // After a 33-bit header the page ends at bit 33 + 2048 = 2081, inside a 2100-bit register;
        // the second bound cuts off what a shorter one cannot hold.
        for (size_t j = 0; j < PAGE_BYTES * 8 && m_pending_header + j < m_captured_bits; ++j)
            sim_bits::set(m_captured.data(), m_pending_header + j, bit_msb_first(m_pending, j));
        uint16_t crc = page_crc(m_pending.data(), PAGE_BYTES);
        if (m_crc_wrong_page && *m_crc_wrong_page == m_pending_page)
            crc ^= 1;
        // Past 512 entries the CRC is dropped, which keeps the read-out within its 8192 bits.
        if (m_batch.size() < BATCH)
            m_batch.push_back(crc);
        m_pending.clear();
    }
}

bool SIM_SFL_SPEED_PORT::output(size_t clock) const
{
    if (clock < m_captured_bits)
        return sim_bits::get(m_captured.data(), clock);
    // What came in a register length before (already taken in).
    const size_t from = clock - m_captured_bits;
    return from < m_in.size() * 8 && sim_bits::get(m_in.data(), from);
}

void SIM_SFL_SPEED_PORT::shift(const uint8_t* in, uint8_t* out, size_t n)
{
    if (m_in.size() * 8 < m_clock + n + 8)
        m_in.resize(sim_bits::bytes_for(m_clock + n) + 1, 0);
    // The input is stored before any output is computed, because a shift longer than the register
    // sends back bits that arrived in this same call.
    sim_bits::copy(m_in.data(), m_clock, in, 0, n);
    if (out != nullptr)
    {
        const size_t from_capture = m_clock < m_captured_bits ? std::min(n, m_captured_bits - m_clock) : 0;
        sim_bits::copy(out, 0, m_captured.data(), m_clock, from_capture);
        for (size_t i = from_capture; i < n; ++i)
            sim_bits::set(out, i, output(m_clock + i));
    }
    m_clock += n;
}

std::vector<uint8_t> SIM_SFL_SPEED_PORT::held() const
{
    // The newest bits count: after 2110 clocks into 2100 bits, the first 10 are skipped.
    const size_t bits = std::min(length(), m_clock);
    const size_t first = m_clock - bits;
    std::vector<uint8_t> frame(sim_bits::bytes_for(bits), 0);
    for (size_t j = 0; j < bits; ++j)
        if (sim_bits::get(m_in.data(), first + j))
            frame[j / 8] |= uint8_t(0x80 >> (j % 8));
    return frame;
}

void SIM_SFL_SPEED_PORT::update()
{
    if (m_code == CRC_READ_OUT)
    {
        // Done before the flash and length checks, so a short read-out, or one with no flash
        // selected, still starts a new batch.
        m_batch.clear();
        return;
    }
    SPI_NOR_FLASH* flash = m_selected();
    if (m_clock < m_length || flash == nullptr)
        return;
    std::vector<uint8_t> frame = held();
    if (m_code == PAGE_PROGRAM)
    {
        if (!m_held_page.empty())
            program(m_held_page, *flash);
        // An all-zero frame replaces the held page too; program finds no 0x02 in it and does
        // nothing.
        m_held_page.swap(frame);
    }
    else
        start_read(frame, *flash);
}

// Write enable, then the page program, when the frame holds one and the
// loader counts the address bits as the flash takes them.
void SIM_SFL_SPEED_PORT::program(const std::vector<uint8_t>& frame, SPI_NOR_FLASH& flash) const
{
    if (frame[2] != 0x02 || flash.four_byte_mode() != m_four_byte())
        return;
    // The write enable is a transaction of its own. With 3-byte addresses the program after it
    // takes 1 + 3 + 256 = 260 bytes, from byte 2 on.
    if (frame[0] == 0x06)
        flash.transaction(frame.data(), 8, nullptr, 0);
    const size_t address_bytes = m_four_byte() ? 4 : 3;
    flash.transaction(frame.data() + 2, (1 + address_bytes + PAGE_BYTES) * 8, nullptr, 0);
}

void SIM_SFL_SPEED_PORT::start_read(const std::vector<uint8_t>& frame, SPI_NOR_FLASH& flash)
{
    // Dropped first, so a frame without a read leaves no page for the next capture under
    // NEXT_READ.
    m_pending.clear();
    if (frame[0] != 0x03)
        return;
    const unsigned address_bits = m_four_byte() ? 32 : 24;
    const uint32_t address = value_msb_first(frame, 8, address_bits);
    std::vector<uint8_t> command(1 + address_bits / 8);
    std::copy(frame.begin(), frame.begin() + long(command.size()), command.begin());
    m_pending.assign(PAGE_BYTES, 0xFF);
    flash.transaction(command.data(), command.size() * 8, m_pending.data(), PAGE_BYTES * 8);
    // Address 0x300 gives page 3, the number capture compares with m_crc_wrong_page.
    m_pending_page = address / PAGE_BYTES;
    m_pending_header = 8 + address_bits + 1;
}
