// The parallel flash loader's programming state machine: the host streams
// words into its FIFO and the IP runs the flash's command cycles itself
// (write to buffer, count, words, confirm; or a program command per word),
// answering a 3-bit status: FULL when a buffer or word arrived while the
// flash was still busy with the last one (it is lost), DONE once the flash
// finished what it was given, ERROR when the flash reported a failure or
// the stream did not match the configuration.
//
// Its registers (instruction codes of the loader node): 31 resets it, 13
// takes the configuration word (write count bits 0-7, extra count 8-9,
// bit 10 the algorithm 1/3 command set, bit 11 word mode), 12 the buffer
// command word (command bits 0-7, words per buffer - 1 bits 8-15), 11 the
// address (as the address register), 1 starts it, 3 and 4 send the AMD
// set's unlock cycles, 14 its unlock bypass, 6 opens a buffer, 5 is the
// FIFO, 8 and 9 (a 1-bit scan of 1) commit the buffer, 10 the status and 15
// leaves the machine (keeping its configuration words).
#pragma once

#include "cfi_flash.h"

#include <cstdint>
#include <vector>

class SIM_PFL_STATE_MACHINE
{
public:
    static constexpr uint64_t FULL = 4;
    static constexpr uint64_t DONE = 2;
    static constexpr uint64_t ERROR = 1;

    void reset();
    // 15: out of the machine; its configuration stays for the next start.
    void leave();
    void configure(uint64_t word) { m_config = word; }
    void set_buffer_command(uint64_t word) { m_buffer_command = word; }
    void set_address(uint32_t word_address) { m_address = word_address; }
    void start();
    bool active() const { return m_active; }
    // 3, 4 and 14: the AMD set's unlock cycles and unlock bypass.
    void unlock_cycle(CFI_FLASH& flash, unsigned instruction);
    void open_buffer()
    {
        m_words.clear();
        m_in_buffer = true;
    }
    // A FIFO word: a buffer's word, or in word mode a program command (bit
    // 0 set) and then the word it programs.
    void take_word(CFI_FLASH& flash, uint64_t value);
    void commit_buffer(CFI_FLASH& flash);
    uint64_t status(const CFI_FLASH& flash) const;
    // 10 starts a status phase: with forced_full, its status is FULL (a
    // host's fault).
    void begin_status(bool forced_full) { m_forced_full = forced_full; }

private:
    bool cfi_set() const { return ((m_config >> 10) & 1) != 0; }
    // A command for every chip of the bus (the same byte in each lane).
    uint32_t lanes(const CFI_FLASH& flash, uint32_t command) const;
    void cycle(CFI_FLASH& flash, uint32_t word_address, uint32_t value) const;
    bool refuse_when_busy(const CFI_FLASH& flash);

    bool m_active = false;
    bool m_full = false;
    bool m_forced_full = false;
    bool m_error = false;
    bool m_started_work = false;
    uint64_t m_config = 0;
    uint64_t m_buffer_command = 0;
    uint32_t m_address = 0;
    uint32_t m_command = 0;
    bool m_have_command = false;
    bool m_in_buffer = false;
    std::vector<uint32_t> m_words;
};
