#include "sim_pfl_state_machine.h"

void SIM_PFL_STATE_MACHINE::reset()
{
    *this = SIM_PFL_STATE_MACHINE();
}

void SIM_PFL_STATE_MACHINE::leave()
{
    const uint64_t config = m_config, buffer_command = m_buffer_command;
    reset();
    m_config = config;
    m_buffer_command = buffer_command;
}

void SIM_PFL_STATE_MACHINE::start()
{
    m_active = true;
    m_full = m_error = false;
    m_started_work = false;
    m_have_command = false;
    m_words.clear();
}

uint32_t SIM_PFL_STATE_MACHINE::lanes(const CFI_FLASH& flash, uint32_t command) const
{
    uint32_t value = 0;
    for (uint32_t c = 0; c < flash.chips(); ++c)
        value |= command << (8 * flash.chip_bytes() * c);
    return value;
}

void SIM_PFL_STATE_MACHINE::cycle(CFI_FLASH& flash, uint32_t word_address, uint32_t value) const
{
    const uint32_t bus = flash.bus_bytes();
    const uint64_t at = uint64_t(word_address) * bus % flash.size();
    flash.write_word(uint32_t(at / bus), value);
}

// What arrives while the flash is busy overflows the FIFO: lost, and FULL.
bool SIM_PFL_STATE_MACHINE::refuse_when_busy(const CFI_FLASH& flash)
{
    if (!m_active)
        return true;
    if (flash.busy())
        m_full = true;
    return m_full;
}

void SIM_PFL_STATE_MACHINE::unlock_cycle(CFI_FLASH& flash, unsigned instruction)
{
    if (refuse_when_busy(flash))
        return;
    const bool byte_wide = flash.chip_bytes() == 1;
    const uint32_t first = byte_wide ? 0xAAA : 0x555, second = byte_wide ? 0x555 : 0x2AA;
    if (instruction == 3)
        cycle(flash, first, lanes(flash, 0xAA));
    else if (instruction == 4)
        cycle(flash, second, lanes(flash, 0x55));
    else
        cycle(flash, first, lanes(flash, 0x20));
}

void SIM_PFL_STATE_MACHINE::take_word(CFI_FLASH& flash, uint64_t value)
{
    if (!m_active)
        return;
    const uint32_t word = uint32_t(value >> 1);
    if (m_in_buffer)
    {
        if (m_words.size() > 0xFF)
            m_error = true;  // more than any buffer command word can count
        else
            m_words.push_back(word);
        return;
    }
    // Word mode (and a misaligned start): a command, then its word.
    if ((value & 1) != 0 && !m_have_command)
    {
        m_command = word & 0xFF;
        m_have_command = true;
        return;
    }
    if (refuse_when_busy(flash))
        return;
    cycle(flash, m_address, lanes(flash, m_have_command ? m_command : 0x40));
    cycle(flash, m_address, word);
    m_have_command = false;
    m_started_work = true;
    ++m_address;
}

// The buffer the FIFO holds, as the buffer command word says (the AMD
// set's unlock cycles came before, by 3 and 4): its command, its count, its
// words and the confirm. A buffer of another size than the
// configuration's is an error and is not written.
void SIM_PFL_STATE_MACHINE::commit_buffer(CFI_FLASH& flash)
{
    m_in_buffer = false;
    if (refuse_when_busy(flash))
    {
        m_words.clear();
        return;
    }
    const uint32_t per_buffer = uint32_t((m_buffer_command >> 8) & 0xFF) + 1;
    const uint32_t overhead = cfi_set() ? 3 : 5;
    if (m_words.size() != per_buffer || (m_config & 0xFF) != per_buffer + overhead)
    {
        m_error = true;
        m_words.clear();
        return;
    }
    cycle(flash, m_address, lanes(flash, uint32_t(m_buffer_command & 0xFF)));
    cycle(flash, m_address, lanes(flash, per_buffer - 1));
    for (uint32_t w = 0; w < per_buffer; ++w)
        cycle(flash, m_address + w, m_words[w]);
    cycle(flash, m_address, lanes(flash, cfi_set() ? 0xD0 : 0x29));
    m_address += per_buffer;
    m_words.clear();
    m_started_work = true;
}

uint64_t SIM_PFL_STATE_MACHINE::status(const CFI_FLASH& flash) const
{
    const bool error = m_error || (m_started_work && !flash.busy() && flash.failed());
    const bool done = m_started_work && !flash.busy();
    return (m_full || m_forced_full ? FULL : 0) | (done || error ? DONE : 0) | (error ? ERROR : 0);
}
