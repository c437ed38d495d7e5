// Design-security key programming over JTAG: programs the volatile
// (battery-backed) or non-volatile (fuse) key of each FPGA whose chain
// element carries a key-programming file (.ekp), and for some families the
// fuse that makes the device take only encrypted bitstreams
// ("exclusive-secure").
//
// The run's key step (run_order/pgme_ekp_step.cpp) calls program for every
// device, then end. program takes the devices one after another: init
// (chooses the key-programming family from the device family, sets the
// cable's key TCK frequency, opens, locks and resets the device, reads and
// reports its key state), the family's key sequence, the key-state check,
// then the device's unlock. end gives the devices BYPASS and 512 idle
// clocks, checks their ID codes and gives the cable its clock control back.
//
// Key-programming families (m_ekp_alg_family, PGM_EKP_ALG_FAMILY of
// pgm_key_programming.h, which also holds the steps' instructions, waits
// and the key-state decoding), by device family:
//   0  6, 55, 56      non-volatile key only, 256 key clocks, 4 state bits
//   1  7, 60, 61      4 state bits
//   2  50             6 state bits
//   3  59             volatile key only, 4 state bits
//   4  8, 9, 19, 57   9 state bits with a leading status bit (none for a
//                     family-57 element whose second key flag is set)
//   5  15, 47         21 state bits, read against expected values
// The key-state register is read with instruction 33 and decoded into a
// key state 0 to 23 (get_ekp_state); 21 and 22 are mismatches, 23 a value
// that is not decoded or a failed read.
//
// Key and fuse bits reach the device in data scans only; nothing here
// writes them to a message or the debug channel.
//
// A key-state read of 0 after family 5's key scan or exclusive-secure step
// is a verification failure as for the other families: the device did not
// keep the key.
#pragma once

#include "pgm_key_programming.h"
#include "pgme_ekp_family.h"
#include "pgme_jtag_algorithm.h"

class PGME_JTAG_EKP_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_EKP_FAMILY
{
public:
    static constexpr unsigned MAX_INSTRUCTION_CODES = 67;
    // The state after a failed read, and the raw value that goes with it.
    static constexpr unsigned STATE_UNDECODED = PGM_EKP_STATE_UNDECODED;
    static constexpr unsigned RAW_READ_FAILED = 0x200000;

    PGME_JTAG_EKP_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain);
    ~PGME_JTAG_EKP_ALGORITHM() override;

    // The devices the family table's key row serves.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned position) override;
    // The devices programmed (position: all of them), 0 on any failure.
    unsigned program(unsigned position) override;
    bool end(unsigned position) override;
    // The second argument is not used. Selects the key element at the
    // position (all: every one) for Program; any other operation is an
    // internal error.
    void set_active_device(unsigned position, unsigned unused) override;
    void reset_flags() override;
    // set_active_device, then whether a device is active.
    bool select(unsigned position);

    // Reads and decodes the key state of the selected element; false when
    // the read failed or its status bit reports a failure. expected:
    // 0xFFFFFFFF for none.
    bool get_ekp_state(bool prepare, unsigned ignore_mask, unsigned expected);
    // Decodes a family-4 or family-5 value into the key state.
    void check_28nm_20nm_device_state(unsigned& value);
    bool rti_and_delay(VJI_OPEN* open, unsigned cycles, unsigned microseconds);
    bool rti_and_delay(VJI_OPEN* open, PGM_EKP_IDLE idle) { return rti_and_delay(open, idle.clocks, idle.microseconds); }
    using PGME_ALGORITHM::progress_indicator;
    // The JTAG client's progress callback (context: the algorithm); its
    // previous count is kept process-wide.
    static void progress_indicator(void* context, unsigned bits_done);

    // What the last init and key-state read found.
    bool get_volatile_key() const { return m_volatile_key; }
    unsigned get_verify_word() const { return m_verify_word; }
    unsigned get_ekp_state_code() const { return m_ekp_state; }
    bool get_tck_control_set() const { return m_tck_control_set; }
    // The text init posts for a key state ("" for 0 and unknown states), with
    // the device number filled in.
    static std::string state_text(unsigned state, unsigned device_number);

private:
    // A JTAG client call's code: false (decoded) for an error.
    static bool client_ok(VJI_ERROR code);
    bool choose_family();
    bool tck_to_be_set() const;
    bool set_key_tck(unsigned hz, bool& stop);
    bool reset_device(VJI_OPEN* open);
    bool factory_mode(VJI_OPEN* open);
    bool state_allows_programming(unsigned position, bool tck_set);
    bool confirm_idcode(unsigned position, VJI_OPEN* open);
    bool read_state_register(unsigned& captured, bool lead, unsigned expected);
    void decode(unsigned raw, unsigned ignore_mask, unsigned expected);
    bool restore_tck_control();

    // The key sequences (pgme_ekp_sequences.cpp).
    bool program_device(unsigned position, VJI_OPEN* open);
    bool program_family_5(unsigned position, VJI_OPEN* open);
    bool program_families_0_to_4(unsigned position, VJI_OPEN* open);
    bool shift_fuse_row(VJI_OPEN* open);
    bool shift_key(VJI_OPEN* open);
    bool exclusive_secure_step(unsigned position, VJI_OPEN* open);
    bool family_0_tamper_block(VJI_OPEN* open);
    // step: what was programmed before the read ("its volatile key was programmed").
    bool verified(unsigned position, VJI_OPEN* open, bool read, unsigned wanted, const std::string& step);
    std::string key_step() const;
    bool finish_device(VJI_OPEN* open);
    bool fail_device(VJI_OPEN* open);
    bool pins(VJI_OPEN* open, unsigned value);
    bool delay(VJI_OPEN* open, unsigned microseconds);
    bool idle(VJI_OPEN* open, unsigned clocks);
    bool load(PGM_INSTR_NAME name);
    bool load_15(PGM_INSTR_NAME name);
    bool scan(VJI_OPEN* open, unsigned n_bits, const uint8_t* data);
    bool scan_zero(VJI_OPEN* open);
    const PGMIO_BITFIELD& key_file() const;

    PGM_CHAIN_ELEMENT* m_element = nullptr;
    unsigned* m_instruction_codes = nullptr;
    unsigned m_n_instruction_codes = 0;
    unsigned m_ekp_alg_family = 0;
    bool m_volatile_key = true;
    unsigned m_key_rti_count = 0;
    unsigned m_n_verify_bits = 0;
    unsigned m_verify_word = RAW_READ_FAILED;
    unsigned m_ekp_state = STATE_UNDECODED;
    bool m_status_lead_bit = false;
    // The last key-state read's leading status bit reported a failure.
    bool m_status_bit_failed = false;
    // Family 5: bit 4 of the key state, the tamper-protection fuse.
    bool m_fuse_secured = false;
    bool m_tck_control_set = false;
    // init's lock refused the chain (its error posted): end does not lock it again.
    bool m_chain_refused = false;
};
