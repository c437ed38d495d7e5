// The JTAG in-system programming algorithm of the Tallow enhanced
// configuration devices (family 64): the plain devices, with their own TAP
// (10-bit IR, ID code 0x0100A0DD), and the Marrele devices, the same
// configuration-device logic as node 1 behind the virtual-JTAG hub of a
// Sollen CPLD (ID code 0x020A40DD), reached through USER1 (virtual
// instruction: the node's code | 0x400) and USER0 (its data registers).
//
// The algorithm does not use the engine's scan layer: it opens the whole
// chain as one device of the JTAG client and builds every scan of the whole
// chain from the elements' scan arrays (pdata shifted in, vdata captured;
// an element with empty arrays is in BYPASS). The run order calls `init`,
// then two passes (plain devices first, then Marrele devices) and
// `unlock_chain`.
//
// Memory: 16-bit words in blocks (PGMIO_TALLOW_CONSTANTS of the device's
// silicon ID), moved 2048 words at a time; word 0x8000 is the control word,
// whose bit 13 (the done bit) `end` clears after programming. The control
// word is written or expected only when the image holds it (a device of
// 32,768 words or fewer has none, and an image may end before it).
//
// Where the descriptions name one member twice, one member holds each
// meaning: `m_siid` (the silicon ID, also the key of the block constants),
// `m_finished` (a device has no words left in a block loop) and
// `m_erase_setup_needed` (the next Marrele erase starts with the set-up).
//
// Sound behaviour where the descriptions would report success for work
// that did not happen: a block write ends with false at the first failed
// word scan or status poll or a refused address; a status poll whose 100
// tries ran out fails (an unfinished erase never passes); a failed block
// loop leaves ISP mode before the chain is unlocked; ISP entry and address
// shifts ask for the ready status, not busy, and identification stops at
// the first that is refused; `end` reads the control word back, and one
// that did not take fails the run.
#pragma once

#include "pgme_jtag_algorithm.h"
#include "pgme_soln_tallow_family.h"

#include <cstdint>
#include <vector>

class PGME_SOLN_TALLOW_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_SOLN_TALLOW_FAMILY
{
public:
    enum ISC_CONFIG_MODE : unsigned
    {
        MODE_ERASE = 1,    // erase plain devices
        MODE_PROGRAM = 2,  // program, silicon ID and end; every step of Marrele devices
        MODE_READ = 3,     // blank-check, verify and examine plain devices
    };
    static constexpr unsigned BLOCK_WORDS = 2048;
    static constexpr unsigned BLOCK_BYTES = 2 * BLOCK_WORDS;
    static constexpr uint32_t CONTROL_WORD = 0x8000;

    PGME_SOLN_TALLOW_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                               bool quiet_open);
    ~PGME_SOLN_TALLOW_ALGORITHM() override;

    // The run order's calls.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned index) override;
    // A pass's `end` finishes what that pass programmed: the other kind's
    // programming does not start a configuration from these devices.
    void set_second_pass(bool second) override
    {
        m_soln_pass = second;
        m_programmed = false;
    }
    using PGME_JTAG_ALGORITHM::set_active_device;  // the base slot stays (an internal error)
    bool set_active_device(unsigned index, unsigned mask, bool both_kinds) override;
    unsigned active_count() override { return m_n_active; }
    bool erase(unsigned index) override;
    unsigned blank_check(unsigned index) override;
    unsigned program(unsigned index) override;
    unsigned exam(unsigned index) override;
    unsigned verify(unsigned index) override;
    bool end(unsigned index) override;
    bool unlock_chain() override;

    // The other slots.
    unsigned read_silicon_id(unsigned index) override;
    bool read_user_code(unsigned) override { return false; }
    unsigned secure(unsigned) override { return 0; }
    bool status(unsigned) override { return false; }
    void reset_flags() override;

    // Chain and scans.
    bool initialize_chain();
    void reset_chain_element();
    bool send_jtag_data(bool instruction, unsigned idle_clocks);
    // count data captures of bits each, in one raw sequence from
    // Run-Test/Idle; capture i is bytes [i * stride, (i + 1) * stride) with
    // stride (bits + 7) / 8. Empty when the client failed (no message).
    std::vector<uint8_t> send_repeated_jtag_data(unsigned bits, unsigned count);
    using PGME_JTAG_ALGORITHM::load_instruction;
    // mode 1: 16 idle clocks after the scans that reach plain devices.
    bool load_instruction(PGM_INSTR_NAME instruction, unsigned mode);
    bool delay(unsigned microseconds);

    // Identification.
    unsigned read_idcode(unsigned index);
    bool check_pof_compatibility(unsigned index);
    bool get_element_idcode(PGM_CHAIN_ELEMENT* element, unsigned code, unsigned& idcode);
    bool get_element_virtual_idcode(PGM_CHAIN_ELEMENT* element);
    bool get_element_soln_tallow_sld(PGM_CHAIN_ELEMENT* element);

    // ISP steps and block transfers.
    bool enable_isp(ISC_CONFIG_MODE mode, unsigned index = PGME_ALL_DEVICES);
    bool disable_isp(unsigned index = PGME_ALL_DEVICES);
    bool set_address(unsigned address, unsigned index = PGME_ALL_DEVICES);
    bool setup_erase();
    void setup_program(unsigned value);
    bool poll_status(unsigned wait, bool reenter, unsigned index, bool idle_first);
    bool program_with_delay(unsigned index, unsigned first_word);
    bool program_with_polling(unsigned index, unsigned first_word);
    // Buffers indexed by chain position, 4096 zeroed bytes for each active
    // device.
    bool scan_block_data_with_special_code(std::vector<std::vector<uint8_t>>& buffers);
    bool compare(const std::vector<std::vector<uint8_t>>& read, const std::vector<std::vector<uint8_t>>& expected,
                 unsigned bytes, uint64_t base_address, bool blank_check);
    unsigned get_count();
    unsigned get_block_count();
    bool unlock_program_block(unsigned index);

    static bool all_ones_block(const uint8_t* bytes, unsigned count);

    bool is_soln_tallow(unsigned position) const { return position < m_soln_tallow.size() && m_soln_tallow[position]; }
    uint16_t silicon_id(unsigned position) const { return position < m_siid.size() ? m_siid[position] : 0; }
    bool is_programmed() const { return m_programmed; }

private:
    enum READ_KIND
    {
        READ_BLANK_CHECK,
        READ_VERIFY,
        READ_EXAMINE
    };

    std::vector<PGM_CHAIN_ELEMENT*> active_elements() const;
    bool client_ok(VJI_ERROR code) const;
    // The 10-bit code of an instruction of the element.
    static unsigned code_of(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME instruction);
    bool all_ready(const char* step) const;
    // The element's memory in words and its constants for its silicon ID.
    static unsigned words_of(const PGM_CHAIN_ELEMENT* element);
    const PGMIO_TALLOW_CONSTANTS* constants_of(const PGM_CHAIN_ELEMENT* element) const;
    // Bytes of the element's image from a byte offset; 0xFF past its end.
    static void image_bytes(const PGM_CHAIN_ELEMENT* element, uint64_t offset, uint8_t* out, unsigned count);
    static uint16_t image_word(const PGM_CHAIN_ELEMENT* element, uint32_t address);
    // The device has a control word and the element's image holds it.
    static bool holds_control_word(const PGM_CHAIN_ELEMENT* element);
    bool block_is_blank(const PGM_CHAIN_ELEMENT* element, uint64_t first_word, uint64_t end_word) const;
    bool boot_data(const PGM_CHAIN_ELEMENT* element) const;
    bool fast_cable() const;
    bool erase_block(unsigned index, unsigned block, bool block_mode, bool boot, bool& restart);
    bool write_words(unsigned index, unsigned first_word, bool poll);
    bool program_setup(unsigned word);
    bool program_block(unsigned index, unsigned word);
    unsigned read_blocks(unsigned index, READ_KIND kind);
    bool read_block(unsigned index, READ_KIND kind, unsigned word, unsigned words, bool& need_address,
                    std::vector<std::vector<uint8_t>>& examined);
    void store_examined(std::vector<std::vector<uint8_t>>& examined);
    bool write_control_word();
    bool control_word_took();
    void progress(uint64_t done, uint64_t total);
    bool stop_asked();

protected:
    PGM_INSTR_NAME m_read_instruction = PGM_INSTR_ISC_READ;
    bool m_programmed = false;
    bool m_poll_after_write = true;
    std::vector<uint8_t> m_soln_tallow;
    bool m_chain_got_tallow = false;
    bool m_chain_got_soln_tallow = false;
    std::vector<uint16_t> m_siid;
    std::vector<uint8_t> m_finished;
    bool m_chain_open = false;
    bool m_soln_pass = false;
    bool m_erase_setup_needed = true;
    // The whole chain as one device of the client.
    VJI_OPEN* m_entire_chain = nullptr;
    // ISP mode was entered and not left yet.
    bool m_in_isp = false;
};
