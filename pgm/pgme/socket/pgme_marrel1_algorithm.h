// The Marrel1 serial configuration device alone in the socket (family 22).
// It is not reached over JTAG: every access goes through the block
// parameters of the programming unit, each set-up through a
// PGME_CPLD_HW_ALGORITHM made for the step. The device is identified by its
// silicon-ID words against the package's candidates, whose parameter table
// then stays in force until finalize; blocks are read back under their
// masks, ignore-data locations read as the erased value, and the no-error
// bit of block 0 is cleared while programming and verifying an image that
// sets it (flag 0x2000).
#pragma once

#include "pgme_algorithm.h"
#include "pgme_hw_algorithm.h"
#include "pgme_marrel1_family.h"
#include "pgmio_pcf_info.h"

#include <vector>

class PGME_JTAG_CHAIN;

class PGME_MARREL1_ALGORITHM : public PGME_ALGORITHM, public PGME_MARREL1_FAMILY
{
public:
    PGME_MARREL1_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* elements,
                           VJI_CHAIN* chain);
    ~PGME_MARREL1_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned index) override;
    unsigned read_silicon_id(unsigned index) override;
    bool read_user_code(unsigned) override { return false; }
    bool erase(unsigned) override;
    unsigned program(unsigned index) override;
    unsigned blank_check(unsigned index) override;
    unsigned verify(unsigned index) override;
    unsigned exam(unsigned index) override;
    unsigned secure(unsigned) override { return 0; }
    bool status(unsigned) override { return false; }
    bool end(unsigned index) override;
    bool request_hardware() override;
    void set_active_device(unsigned index, unsigned mask) override;
    void reset_flags() override;
    std::vector<PGM_CHAIN_ELEMENT*>* create_cpld_device_chain() override;
    bool finalize() override;

    bool hardware_setup();
    bool compare_silicon_id(const std::vector<uint32_t>& read);
    bool program_exam(HW_PGM_SETUP setup);
    bool read_holds_data(bool& held);
    bool program_verify() { return program_exam({3, 2, 0}); }
    unsigned count_fails();
    bool force_marrel1_no_error_bit();
    void restore_marrel1_no_error_bit();
    void process_ignore_data_locations();
    void pgme_marrel1_copy_buffer(unsigned image_index);
    void store_init_param_block();
    void restore_init_param_block();
    using PGME_ALGORITHM::lock;
    bool lock();

private:
    PGMIO_PCF_INFO& info();
    PGMIO_M1_PACKAGE& package() { return info().get_package(info().get_current_index()); }
    PGMIO_M1_IMAGE& image() { return info().get_image(info().get_current_index()); }
    unsigned siid_total();
    bool flag(uint32_t bit) const;
    bool setup(HW_PGM_SETUP setup);
    bool read_block(unsigned index, const std::vector<uint32_t>& request, std::vector<uint32_t>& into);
    bool no_error_bit_testable();
    void percent(unsigned done, unsigned total);
    bool stopped();
    // The active flag applies (operations' device index all or this one).
    bool m_active = false;
    bool m_program_requested = false;
    bool m_read_back_after_program = false;
    bool m_verify_through_program = false;

    PGM_CHAIN_ELEMENT* m_element;
    std::vector<unsigned char> m_copy_buffer;
    const uint16_t* m_saved_table = nullptr;
    bool m_hardware_held = false;
    PGME_WORD_DIFFERENCE m_first_fail;  // the first word count_fails found differing
};
