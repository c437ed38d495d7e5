// SRAM configuration over JTAG: loads the configuration bitstream of each
// FPGA of the chain into its volatile configuration memory, checks CONF_DONE
// and starts the devices up.
//
// The engine drives one object per run (pgme_sram_step.cpp): init_chain,
// the internal-oscillator step when a device needs it (unlock_chain,
// intosc_bypass(false), init_chain), program, and at the end of the run
// end. The engine, not the algorithm, tells the user that configuration
// succeeded.
//
// Per device, program builds the stream (pre-pad ones and the configuration
// data), opens the configuration with instruction 12, shifts the stream as
// one data scan (cut into pieces, or into separate scans, only for a
// first-generation EthernetLancer cable that needs it) and reads CONF_DONE.
// A device whose CONF_DONE stays low fails the run. end loads the start-up
// instruction 19 into every device, clocks the longest start-up, checks that
// every device answers with its ID code, then runs the device-specific steps
// (I/O configuration reload, oscillator bypass) and gives back a JTAG clock
// that init lowered.
//
// The device-specific steps (flash-FPGA done state, I/O configuration
// register, internal-oscillator bypass) live in
// pgme_jtag_sram_device_steps.cpp.
#pragma once

#include "pgme_jtag_algorithm.h"

class PGME_JTAG_SRAM_ALGORITHM : public PGME_JTAG_ALGORITHM
{
public:
    PGME_JTAG_SRAM_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain);

    // The devices the family table's SRAM row serves (for an operation of
    // the mask), so that the run's check and this algorithm agree.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool init(unsigned position) override;
    // No user code is read.
    bool read_user_code(unsigned position) override;
    // Whether every considered active device has CONF_DONE high (see
    // conf_done_count).
    bool status(unsigned position) override;
    bool end(unsigned position) override;
    void set_active_device(unsigned position, unsigned mask) override;
    void reset_flags() override;

    // The number of active devices (of all, or of the one at position)
    // whose CONF_DONE cell reads high; 0, after posting the CONF_DONE error
    // for the first device that reads low.
    unsigned conf_done_count(unsigned position);

    bool init_chain();
    bool unlock_chain();
    // Configures every active device; the count configured, 0 on any
    // failure. done_bits (may be null) is the caller's status word.
    using PGME_JTAG_ALGORITHM::program;
    unsigned program(unsigned unused, unsigned* done_bits);
    bool jtag_program(const PGMIO_BIT_VECTOR* stream, unsigned* done_bits, unsigned position);
    bool end_startup(unsigned position);
    bool delay_and_flush(VJI_OPEN* open, unsigned microseconds);
    void set_two_pass(bool two_pass) { m_two_pass = two_pass; }

    // Device-specific steps.
    bool check_for_qnby_done_bit(unsigned position, unsigned* done_bits);
    bool reconfigure_iocsr(unsigned unused);
    bool check_need_intosc_bypass();
    bool intosc_bypass(bool on);

    // The JTAG client's progress callback: context is a PROGRESS_CONTEXT.
    using PGME_JTAG_ALGORITHM::progress_indicator;
    static void progress_indicator(void* context, unsigned bits_done);

    // What init found of the cable (for the tests and the too-large check).
    unsigned get_shift_len_limit() const { return m_shift_len_limit; }
    unsigned get_shift_size_limit() const { return m_shift_size_limit; }
    bool is_network_cable() const { return m_network_cable; }

    // One download's progress: its algorithm, its size and the client's
    // last count, so that two downloads (of two engines) keep their own.
    struct PROGRESS_CONTEXT
    {
        PGME_JTAG_SRAM_ALGORITHM* algorithm;
        uint64_t total_bits;
        unsigned previous_bits = 0;
    };

private:
    bool is_selected(unsigned position);
    bool examine_cable();
    bool lower_jtag_clock(unsigned position);
    bool restore_jtag_clock(bool result);
    bool issue_factory_instruction();
    bool prepare_configuration(unsigned position, VJI_OPEN* open);
    bool enter_configuration(const PGM_DEVICE_INFO& info, VJI_OPEN* open);
    bool shift_stream(const uint8_t* data, uint64_t n_bits, unsigned position, VJI_OPEN* open);
    bool configure_pass(PGM_CHAIN_ELEMENT* element, bool first, bool last, unsigned* done_bits);
    void set_data_disable_bit(PGM_CHAIN_ELEMENT* element, uint32_t value);
    bool start_up(unsigned position, VJI_OPEN* first, bool locked, bool& failed_hard);
    unsigned longest_startup() const;
    VJI_OPEN* open_of(unsigned position);
    PGM_CHAIN_ELEMENT* element_at(unsigned position) const;
    void flash_description(const PGM_CHAIN_ELEMENT* element, unsigned& width, uint64_t& size);
    bool flash_identity_fits(const PGM_CHAIN_ELEMENT* element, unsigned width, VJI_OPEN* open, unsigned& captured);
    bool flash_address(uint32_t address, VJI_OPEN* open);
    bool busy_bit_ready(VJI_OPEN* open);
    bool write_done_words(unsigned width, uint64_t size, VJI_OPEN* open);
    bool flash_done_after_marking(VJI_OPEN* open);
    bool open_with_claims(unsigned position, const VJI_CLAIM* claims, unsigned count, const char* application,
                          VJI_OPEN*& open);
    bool reload_iocsr(PGM_CHAIN_ELEMENT* element);

    unsigned m_shift_len_limit = 0;
    unsigned m_shift_size_limit = 0;
    bool m_network_cable = false;
    bool m_halt_cc = false;
    bool m_two_pass = false;
    bool m_first_pass = true;
    bool m_last_pass = true;
    bool m_clock_lowered = false;
    unsigned m_saved_jtag_clock = 0;
};
