// The JTAG in-system programming algorithm of the Brelk II and Brelk V
// flash CPLDs (families 63 and 44). A device holds a configuration flash
// (CFM, from word address 0) and a user flash (UFM) of two sectors, and
// after the user flash an identification sector with its silicon id. Every
// device of the families in the chain is erased, programmed, verified,
// blank-checked, examined and secured at once, devices of different sizes
// included: a device leaves the multi-device scans where its flash ends,
// and the others' address is loaded again.
//
// Words are 16 bits; word n of an image is bits 16n to 16n + 15 of the
// image, and it travels (and is read back) with its bits reversed, the
// device taking its most significant bit first. The first four
// configuration words hold the done bit and two security bits, which the
// programmer writes itself (`secure`, `end`); images hold them unprogrammed.
#pragma once

#include "pgme_brelkii_family.h"
#include "pgme_jtag_algorithm.h"

#include <array>
#include <vector>

class PGME_BRELKII_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_BRELKII_FAMILY
{
public:
    enum SECTOR : unsigned
    {
        SECTOR_CFM = 0,
        SECTOR_UFM1 = 1,
        SECTOR_UFM2 = 2,
        SECTOR_SIID = 3,
        SECTOR_ALL = 5,
    };

    PGME_BRELKII_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                           bool quiet_open);
    ~PGME_BRELKII_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned index) override;
    unsigned read_id_code(unsigned index, bool show, bool report) override;
    unsigned read_silicon_id(unsigned index) override;
    bool read_user_code(unsigned) override { return false; }
    bool erase(unsigned index) override;
    unsigned program(unsigned index) override;
    unsigned blank_check(unsigned index) override;
    unsigned exam(unsigned index) override;
    using PGME_ALGORITHM::verify;  // the one-argument slot stays callable
    unsigned verify(unsigned index, PGM_INSTR_NAME instruction) override;
    unsigned secure(unsigned index) override;
    bool status(unsigned) override { return false; }
    bool end(unsigned index) override;
    void set_active_device(unsigned index, unsigned mask) override;
    void reset_flags() override;
    bool is_automotive_grade(unsigned position) override;

    // Selects the devices of the sector that still have configuration flash
    // beyond word_index; true when one has and a device became active.
    bool set_active_device(SECTOR sector, unsigned word_index, unsigned position, unsigned operations);
    // Loads the address (0xFFFFFFFF: the sector's start) into every active
    // device; handles null: the opened devices.
    bool set_address(SECTOR sector, VJI_OPEN** handles, unsigned position, unsigned address);
    // Bytes of the next read-back block: it never spans the end of a
    // density's configuration flash.
    unsigned get_bytes_to_cmp(unsigned word_index) const;
    // Word a (0 to 3) of the first four configuration words with its done
    // and security bits set or cleared, into dst in transfer order; with
    // mirrored the source word is in transfer order too.
    void make_first_four_words(const PGM_CHAIN_ELEMENT* element, const unsigned char* src, unsigned char* dst,
                               unsigned address, bool clear_done, bool clear_security, bool mirrored) const;
    unsigned check_soln_tallow(unsigned index);
    // The forced ISP exit after a failure.
    void special_end(unsigned index);

    bool address_reload() const { return m_address_reload; }
    unsigned cfm_words() const { return m_cfm_words; }
    unsigned ufm_words() const { return m_ufm_words; }
    unsigned erase_passes(unsigned position) const { return m_erase_passes.at(position); }

private:
    // A step of the configuration-flash word loop: moves the words from w
    // on and returns how many (0: failure).
    using WORD_STEP = unsigned (PGME_BRELKII_ALGORITHM::*)(unsigned w, VJI_OPEN** handles);
    enum READ_KIND
    {
        READ_VERIFY,
        READ_BLANK_CHECK,
        READ_EXAMINE,
    };

    bool get_lock(VJI_OPEN** handles);
    // Fills the handles of the active devices and moves the held lock to
    // the first of them when it is not there yet.
    bool get_lock_on_first(VJI_OPEN** handles, VJI_OPEN*& held);
    bool unlock_device(VJI_OPEN* open);
    bool delay(unsigned n, VJI_OPEN* open);
    bool flush(VJI_OPEN* open);
    unsigned fail();

    // The flash constants and sizes of the element's device (none: 0).
    const PGMIO_FLASH_CONSTANTS* flash_of(const PGM_CHAIN_ELEMENT* element) const;
    unsigned cfm_words_of(const PGM_CHAIN_ELEMENT* element) const;
    unsigned ufm_words_of(const PGM_CHAIN_ELEMENT* element) const;
    std::vector<VJI_OPEN*> handle_slots() const;
    std::vector<VJI_OPEN*> active_handles();
    // Locks the active devices (held: the locked handle, null when the lock
    // failed), loads the sector's address and the instruction.
    bool start_sector(SECTOR sector, unsigned position, unsigned address, PGM_INSTR_NAME instruction,
                      std::vector<VJI_OPEN*>& handles, VJI_OPEN*& held);
    void report_progress(unsigned words) const;
    bool word_loop(unsigned position, PGM_INSTR_NAME instruction, unsigned operations, WORD_STEP step);
    unsigned program_step(unsigned w, VJI_OPEN** handles);
    unsigned read_step(unsigned w, VJI_OPEN** handles);
    bool read_block(unsigned w, unsigned words, VJI_OPEN** handles, bool user_flash);
    bool reads_protected(const PGM_CHAIN_ELEMENT* element, unsigned w, unsigned words) const;
    void expect_block(PGM_CHAIN_ELEMENT* element, unsigned w, unsigned words, bool user_flash);
    bool select_user_flash(unsigned position, unsigned operations, unsigned word);
    bool scan_data(VJI_OPEN** handles);
    bool program_unvm(unsigned position);
    bool read_unvm(unsigned position, PGM_INSTR_NAME instruction);
    unsigned read_back(unsigned position, PGM_INSTR_NAME instruction, READ_KIND kind);
    void store_examined();
    bool erase_sector(SECTOR sector, unsigned position, VJI_OPEN*& held);
    bool confirm_erased(SECTOR sector, VJI_OPEN** handles, unsigned position);
    bool write_first_four_words(unsigned position, bool clear_done, bool clear_security);
    bool finalise(unsigned position, bool& differs);
    bool leave_isp(VJI_OPEN* first);
    bool preload_io(unsigned position);
    bool clamp_io(unsigned position);
    bool enter_isp(unsigned position);
    void post_silent_idcode();

    bool m_programmed = false;
    bool m_address_reload = false;
    bool m_background = false;
    bool m_override = false;
    bool m_isp_entered = false;
    // The position (from 1) of a device that answered all zeros to IDCODE,
    // 0 when none did.
    unsigned m_silent_position = 0;
    std::array<unsigned, 4> m_density_words = {0, 0, 0, 0};
    std::vector<unsigned> m_erase_passes;
    unsigned m_cfm_words = 0;
    unsigned m_ufm_words = 0;
    unsigned m_progress_total = 0;
    unsigned m_progress_done = 0;

    // The operation under way: its kind, instruction and the words of the
    // current read-back block.
    READ_KIND m_read_kind = READ_VERIFY;
    // Per chain position: the data a scan shifts in, a read-back block and
    // what it should hold, and an examined image (configuration and user
    // flash).
    std::vector<const PGMIO_FLASH_CONSTANTS*> m_flash;
    std::vector<unsigned> m_element_cfm_words;
    std::vector<PGM_BIT_ARRAY> m_data;
    std::vector<std::vector<unsigned char>> m_read;
    std::vector<std::vector<unsigned char>> m_expected;
    std::vector<std::vector<unsigned char>> m_examined_cfm;
    std::vector<std::vector<unsigned char>> m_examined_ufm;
};
