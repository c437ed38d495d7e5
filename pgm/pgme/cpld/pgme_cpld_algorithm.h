// The JTAG in-system programming algorithm of the Marrel2 configuration
// devices (family 23): every device of the family in the chain is erased,
// programmed, verified, blank-checked and examined at once, one
// multi-device instruction or data scan per step, the other devices in
// BYPASS. A device holds 26,496 words of 64 bits; bit 30 of word 0 marks a
// device not yet finalised, and `end` clears it after programming.
#pragma once

#include "pgme_isp_family.h"
#include "pgme_jtag_algorithm.h"

#include <vector>

class PGME_CPLD_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_ISP_FAMILY
{
public:
    static constexpr unsigned WORDS = 26496;
    static constexpr unsigned WORD_BITS = 64;
    static constexpr unsigned IMAGE_BYTES = WORDS * WORD_BITS / 8;
    static constexpr unsigned BLOCK_BYTES = 1024;

    PGME_CPLD_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain, bool quiet_open);
    ~PGME_CPLD_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned index) override;
    unsigned read_silicon_id(unsigned index) override;
    bool read_user_code(unsigned) override { return false; }
    bool erase(unsigned index) override;
    unsigned program(unsigned index) override;
    unsigned blank_check(unsigned index) override;
    unsigned verify(unsigned index) override;
    unsigned exam(unsigned index) override;
    unsigned secure(unsigned) override { return 0; }
    bool status(unsigned) override { return false; }
    bool end(unsigned index) override;
    void set_active_device(unsigned index, unsigned mask) override;
    void reset_flags() override;

    bool get_lock(VJI_OPEN** handles);
    bool poll_status(unsigned microseconds, VJI_OPEN** handles, unsigned position, const char* step);
    VJI_ERROR delay(unsigned n, VJI_OPEN* open);

private:
    enum READ_BACK
    {
        READ_EXAMINE,
        READ_BLANK_CHECK,
        READ_VERIFY
    };

    std::vector<VJI_OPEN*> locked_handles();
    // Fails the operation: unlocks the handle, closes the devices.
    unsigned fail(VJI_OPEN* first);
    bool scan_words(VJI_OPEN** handles);
    void set_word(PGM_CHAIN_ELEMENT* element, unsigned word, bool finalised);
    bool load_address(unsigned word, VJI_OPEN** handles, bool flush);
    unsigned read_back(unsigned position, READ_BACK kind);
    bool handle_block(READ_BACK kind, unsigned word, unsigned bytes);
    void name_unfinalised(const std::vector<PGM_CHAIN_ELEMENT*>& active) const;
    void store_examined();
    bool finalise(unsigned position, bool& init_config);

    bool m_programmed = false;
    bool m_rev_c_algorithm = false;
    // Per chain position: what a data scan shifts in, and what it read.
    std::vector<PGM_BIT_ARRAY> m_data;
    std::vector<PGM_BIT_ARRAY> m_capture;
    std::vector<std::vector<unsigned char>> m_blocks;
    std::vector<std::vector<unsigned char>> m_expected;
    std::vector<std::vector<unsigned char>> m_examined;
};
