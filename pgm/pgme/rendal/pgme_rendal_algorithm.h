// The JTAG in-system programming algorithm of the Rendal word-line CPLDs
// (families 38, 40 and 41), device by device. A word line at a time is
// addressed (a one-hot address register) and moved through the word-line
// data register, whose three zones carry the upper logic columns, the
// interconnect bits and the lower logic columns. Word line 0 holds the
// program-done column, word line 1 the security bits, the last one (MSR)
// the silicon id and the device's programming voltage and times.
#pragma once

#include "pgme_jtag_algorithm.h"
#include "pgme_msgs.h"
#include "pgme_rendal_description.h"
#include "pgme_rendal_family.h"
#include "pgm_rendal_word_line.h"

#include <vector>

class PGME_RENDAL_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_RENDAL_FAMILY
{
public:
    static constexpr unsigned BUFFER_WORDS = 256;
    static constexpr unsigned MAX_REGISTER_BITS = PGM_RENDAL_MAX_REGISTER_BITS;

    PGME_RENDAL_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain);
    ~PGME_RENDAL_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned position) override;
    unsigned read_silicon_id(unsigned position) override;
    bool read_user_code(unsigned) override { return false; }
    bool erase(unsigned position) override;
    unsigned program(unsigned position) override;
    unsigned blank_check(unsigned position) override;
    unsigned verify(unsigned position) override;
    unsigned exam(unsigned position) override;
    unsigned secure(unsigned position) override;
    bool status(unsigned) override { return false; }
    bool end(unsigned position) override;
    void set_active_device(unsigned position, unsigned operations) override;
    void reset_flags() override;
    bool program_verify(unsigned position) override;
    bool release_device_lock(unsigned position) override;

    // Waits on the first opened device; the server's code (0: done).
    virtual VJI_ERROR delay(unsigned microseconds);

    // Word-line primitives.
    void pgme_rendal_isp_select_wl(unsigned word_line);
    void pgme_rendal_isp_read_wl(uint32_t* words, const PGM_CHAIN_ELEMENT* element);
    uint8_t pgme_rendal_isp_read_msrwl(unsigned index, const PGM_CHAIN_ELEMENT* element);
    void pgme_rendal_program_wl(const uint32_t* words, unsigned count, const PGM_CHAIN_ELEMENT* element);
    void pgme_rendal_copy_buffer(const PGM_CHAIN_ELEMENT* element, unsigned candidate);
    void process_ignore_data_locations(bool file_side, const PGM_CHAIN_ELEMENT* element);
    unsigned count_fails(bool verify, const PGM_CHAIN_ELEMENT* element);
    bool compare_silicon_id(const uint32_t* words, const PGM_CHAIN_ELEMENT* element);
    void pgm_get_msr_parameters(const PGM_CHAIN_ELEMENT* element);
    bool program_exam(unsigned position);

    // The column blocks of zones A and C for device number d (h = n_col / 2).
    static unsigned column_block_a(unsigned d, unsigned h, unsigned i)
    {
        return PGM_RENDAL_WORD_LINE::column_block_a(d, h, i);
    }
    static unsigned column_block_c(unsigned d, unsigned h, unsigned i)
    {
        return PGM_RENDAL_WORD_LINE::column_block_c(d, h, i);
    }
    // The word and bit of MSR byte k: s, and b of its bit 7.
    static unsigned msr_word(unsigned k, unsigned n_col) { return PGM_RENDAL_WORD_LINE::msr_word(k, n_col); }
    static unsigned msr_bit(unsigned d, unsigned k, unsigned n_col)
    {
        return PGM_RENDAL_WORD_LINE::msr_bit(d, k, n_col);
    }

    PGME_RENDAL_DESCRIPTION& description(unsigned position) { return m_descriptions.at(position); }
    PGM_BIT_ARRAY& shift_in(unsigned position) { return m_data.at(position); }
    PGM_BIT_ARRAY& captured(unsigned position) { return m_capture.at(position); }
    bool programmed() const { return m_programmed; }
    unsigned vpp() const { return m_vpp; }
    unsigned program_time() const { return m_program_time; }
    unsigned erase_time() const { return m_erase_time; }
    int last_word_line() const { return m_last_word_line; }

protected:
    // The selected hardware's feature word (0 without an engine).
    virtual unsigned cable_features() const;

private:
    // How the words of the element's word lines map to register bits.
    PGM_RENDAL_WORD_LINE word_line_of(const PGM_CHAIN_ELEMENT* element) const;
    const PGM_RENDAL_CANDIDATE* selected(const PGM_CHAIN_ELEMENT* element);
    std::vector<unsigned> instruction_codes(const PGM_CHAIN_ELEMENT* element) const;
    VJI_OPEN* handle_of(unsigned position);
    bool lock_handle(VJI_OPEN* handle);
    bool unlock_handle(VJI_OPEN* handle);
    bool load(PGM_INSTR_NAME name) { return load_instruction(name, 1, nullptr); }
    bool wait(unsigned microseconds);
    bool shift_all();
    bool read_all(unsigned idle);
    void size_captures(bool active_length);
    unsigned largest_row_count();
    void progress(unsigned percent);
    bool stopped();
    bool clamp_io(bool& clamping);
    bool fail_all() { unlock(true); return false; }
    // Words of the segments of a special word line into words (256);
    // false when one sits on another word line.
    bool gather_segments(const std::vector<PGM_RENDAL_SEGMENT>& segments, unsigned word_line, const char* fault,
                         uint32_t* words, uint32_t* care, unsigned& total);
    bool check_done_column(const PGM_CHAIN_ELEMENT* element);
    bool special_line_unprogrammed(unsigned word_line, bool& scans);
    void post_not_blank(unsigned position, unsigned word_line, unsigned column, uint32_t read, uint32_t erased);
    bool design_readable(unsigned position, PGME_PROTECTED_READ read);
    bool program_special(unsigned word_line, bool done_column, const char* fault);
    bool verify_rows(bool ok);

    PGM_INSTR_NAME m_read_instruction = PGM_INSTR_NAME(15);
    bool m_programmed = false;
    int m_last_word_line = -1;
    bool m_auto_increment = true;
    unsigned m_vpp = 0;
    unsigned m_program_time = 0;
    unsigned m_erase_time = 0;
    unsigned m_pulse_time = 0;
    std::vector<PGME_RENDAL_DESCRIPTION> m_descriptions;
    PGME_WORD_DIFFERENCE m_first_fail;  // the first word count_fails found differing
    std::vector<PGM_BIT_ARRAY> m_data;
    std::vector<PGM_BIT_ARRAY> m_capture;
};
