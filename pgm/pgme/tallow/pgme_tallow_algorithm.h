// The older JTAG in-system programming algorithm of the plain Tallow
// configuration devices (family 64), which the engine runs instead of the
// block-based one while the setting "PGME_REVERT_TALLOW_ALGO" is on. It
// knows no CPLD-hosted device. Each device is opened on its own, and every
// step is one multi-device scan through the engine's scan layer: the active
// devices get the same instruction and each its own data, the others sit in
// BYPASS. The first active device's handle holds the lock while a step
// scans; when that device drops out of a page or block loop, the lock moves
// to the next active one.
//
// Memory: 16-bit words behind a 23-bit address register, erased block by
// block (the block layout of the device's silicon ID), programmed and read
// 2048 words (a page) at a time. Word 0x8000 is the control word; `end`
// clears its bit 13 after programming.
//
// Sound behaviour where the descriptions would let work that did not
// happen pass: a status poll that ran out of tries fails even when it
// re-enters ISP mode afterwards; `end` fails when ISP entry fails; the
// control word is written, expected and marked only when the image holds
// it; the open claims every instruction the devices have (the client
// refuses the others); an erase drops a device by the erase's own
// operations, so a device asked only to erase keeps its remaining blocks;
// the client checks each word's completion before the next word, and the
// last word of a page is polled, so the next page's address finds the
// devices ready; a page written with waits ends with a status poll too, so
// that a word lost to a slow device fails the program; a failed operation
// leaves ISP mode before it closes the devices; `end` reads the control
// word back, and one that did not take fails the run.
#pragma once

#include "pgme_isp_family.h"
#include "pgme_jtag_algorithm.h"

#include <cstdint>
#include <vector>

class PGME_TALLOW_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_ISP_FAMILY
{
public:
    enum ISC_CONFIG_MODE : unsigned
    {
        MODE_ERASE = 1,    // before erasing, and re-entering after an erase
        MODE_PROGRAM = 2,  // program, silicon ID and end
        MODE_READ = 3,     // blank-check, verify and examine
    };
    static constexpr unsigned PAGE_WORDS = 2048;
    static constexpr unsigned PAGE_BYTES = 2 * PAGE_WORDS;
    using HANDLES = std::vector<VJI_OPEN*>;

    PGME_TALLOW_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                          bool quiet_open);
    ~PGME_TALLOW_ALGORITHM() override;

    // The run order's calls.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override;
    bool init(unsigned index) override;
    bool erase(unsigned index) override;
    unsigned blank_check(unsigned index) override;
    unsigned program(unsigned index) override;
    unsigned exam(unsigned index) override;
    unsigned verify(unsigned index) override;
    bool end(unsigned index) override;

    // The other slots.
    unsigned read_silicon_id(unsigned index) override;
    bool read_user_code(unsigned) override { return false; }
    unsigned secure(unsigned) override { return 0; }
    bool status(unsigned) override { return false; }
    void set_active_device(unsigned index, unsigned mask) override;
    void reset_flags() override;

    // Selection and locking.
    bool set_bypass_device(unsigned index, unsigned mask);
    // The active devices' handles in chain order, the largest bit count
    // among them, and the lock on the first, whose position comes back.
    bool get_count_and_lock(HANDLES& handles, unsigned& bits, unsigned& first);

    // ISP primitives. handles: the active devices' handles in chain order
    // (null: the opened devices); the active flags decide which devices
    // take part.
    using PGME_JTAG_ALGORITHM::load_instruction;
    // count 1: 16 idle clocks after the scan.
    bool load_instruction(PGM_INSTR_NAME name, unsigned count);
    bool enable_isp(VJI_OPEN** handles, ISC_CONFIG_MODE mode, unsigned index);
    bool disable_isp(VJI_OPEN** handles, unsigned index);
    bool set_address(unsigned address, VJI_OPEN** handles, unsigned index);
    bool poll_status(unsigned microseconds, VJI_OPEN** handles, bool reenter, unsigned index);
    const char* step_waited_for() const;
    bool program_with_delay(unsigned index, unsigned first_word, VJI_OPEN** handles);
    bool program_with_polling(unsigned index, unsigned first_word, VJI_OPEN** handles);
    VJI_ERROR delay(unsigned microseconds, VJI_OPEN* open);
    bool compare(const std::vector<std::vector<uint8_t>>& read, const std::vector<std::vector<uint8_t>>& expected,
                 unsigned bytes, uint64_t base_address, bool blank_check);
    static bool all_ones_block(const uint8_t* bytes, unsigned count);

    uint16_t silicon_id(unsigned position) const
    {
        return position < m_silicon_ids.size() ? m_silicon_ids[position] : 0;
    }
    PGM_INSTR_NAME current_instruction() const { return m_current_instruction; }
    bool is_programmed() const { return m_programmed; }

private:
    bool client_ok(VJI_ERROR code) const;
    VJI_OPEN** opens_or_all(VJI_OPEN** handles) const { return handles != nullptr ? handles : m_open_ids; }
    // The shift-in (pdata), expected (vdata) and mask (mdata) buffers of
    // every element: bits for the active ones, one 0 bit for the others.
    void prepare(unsigned bits, uint32_t value, uint32_t expected, uint32_t mask);
    PGME_JTAG_CHAIN::BIT_ARRAYS shift_in();
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS captures();
    // Swaps the shift-in buffers, flushes and checks the answers.
    bool swap_and_check(VJI_OPEN** handles, const char* step);
    // The active handles again, the lock moved onto the first of them.
    bool follow_lock(HANDLES& handles);
    bool release_lock();
    // Fails an operation: ISP mode left (while the lock is held), the lock
    // released, every device closed.
    unsigned fail(bool leave_isp = true);
    // Selects the operation's devices again, takes the lock afresh and
    // leaves ISP mode.
    bool close_pass(unsigned index, unsigned mask);
    const PGMIO_TALLOW_CONSTANTS* constants_of(const PGM_CHAIN_ELEMENT* element) const;
    // Drops the devices whose memory ends at or before the word.
    void drop_smaller(unsigned word, unsigned mask);
    bool page_is_blank(unsigned word, unsigned bytes) const;
    bool fast_cable() const;
    bool stop_asked() const;
    void progress(uint64_t done, uint64_t total);
    bool erase_block(unsigned index, unsigned block, bool by_data, bool& reenter, bool bottom_blank, bool& last);
    bool program_page(unsigned index, unsigned word, VJI_OPEN** handles);
    bool read_page(VJI_OPEN** handles, std::vector<std::vector<uint8_t>>& read);
    bool verify_page(unsigned word, HANDLES& handles);
    unsigned start_read(unsigned index, unsigned mask, HANDLES& handles, unsigned& bits);
    void store_examined(std::vector<std::vector<uint8_t>>& images);
    bool write_control_word(unsigned index);
    bool control_word_took(HANDLES& handles);
    bool start_configuration();

    PGM_INSTR_NAME m_current_instruction = PGM_INSTR_BYPASS;
    PGM_INSTR_NAME m_read_instruction = PGM_INSTR_ISC_READ;
    bool m_programmed = false;
    std::vector<uint16_t> m_silicon_ids;
    // The handle that holds the lock, null when none does.
    VJI_OPEN* m_locked = nullptr;
};
