// The Sorvik CPLDs (families 42 and 39). In the socket (a chain of one
// element) the programming unit drives the device's programming pins: the
// algorithm queues unit commands and sends them in batches (flush), reads
// the silicon id from its rows and derives the programming voltage and
// pulse times from it, and erases, programs, verifies, blank-checks and
// secures the device row by row. In a JTAG chain it writes the chain's
// operations into a temporary STAPL byte-code file (PGMIO_JAM) and plays it
// on the STAPL player.
//
// The operations are the step's (PGME_SORVIK_FAMILY); each returns true
// when its operation was not asked for. A batch the unit refuses fails its
// flush, and the reads queued in it stay unfilled.
#pragma once

#include "pgme_hw_algorithm.h"
#include "pgme_jtag_algorithm.h"
#include "pgme_set_parameter_buffer.h"
#include "pgme_sorvik_family.h"
#include "pgmio_adapter_mapping.h"
#include "pgmio_sorvik_info.h"

#include <memory>
#include <string>
#include <vector>

class PGME_SORVIK_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_SORVIK_FAMILY
{
public:
    PGME_SORVIK_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain);
    ~PGME_SORVIK_ALGORITHM() override;

    // The mode the run counts its devices in (in the socket by default).
    void set_mode(PGM_PROGRAMMING_MODE mode) { m_mode = mode; }
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }

    void set_active_device();
    bool init() override;
    bool end() override;
    bool erase() override;
    bool blank_check() override;
    bool program() override;
    bool verify() override;
    bool secure() override;
    bool program_with_jam_file() override;
    using PGME_JTAG_ALGORITHM::set_active_device;
    using PGME_ALGORITHM::init;
    using PGME_ALGORITHM::end;
    using PGME_ALGORITHM::erase;
    using PGME_ALGORITHM::blank_check;
    using PGME_ALGORITHM::program;
    using PGME_ALGORITHM::verify;
    using PGME_ALGORITHM::secure;
    using PGME_ALGORITHM::read_silicon_id;

    // Pins and ports.
    int get_pin_to_channel(const std::string& name) const;
    static unsigned get_chn_to_grp(unsigned channel);
    bool read_apu_ports(unsigned port, int* value);
    bool read_csu_sdo() { return false; }
    bool read_csu_rdo() { return false; }

    // Queued unit commands; each returns true.
    bool delay(uint32_t us);
    bool strobe_chn(int channel, uint32_t count);
    bool mod_apu_dr(int channel, uint32_t level);
    bool mod_apu_dr(uint32_t group, uint32_t first, uint32_t second);
    bool mod_apu_io(int channel, uint32_t direction);
    bool set_apu_io(uint32_t port, uint32_t value);
    bool set_apu_dr(uint32_t port, uint32_t value);
    bool read_csu_sco(uint32_t* words);
    // Sends the queue; results receives count sampled words (16 or 80).
    bool flush(uint32_t* results = nullptr, unsigned count = 0);
    size_t queued() const { return m_commands.size(); }

    // Device signals.
    bool set_csu_mt(bool on);
    bool set_csu_ss(bool on);
    bool set_csu_sbi(bool on);
    bool set_csu_tm(bool on);
    bool set_csu_ntpw(bool on);
    bool set_csu_be(bool on);
    bool set_csu_bem(bool on);
    bool set_csu_lpt(bool on);
    bool set_csu_sk(bool on);
    bool set_csu_sdin(uint32_t word);
    bool set_csu_rdin(uint32_t word);
    bool strobe_rck(uint32_t n);
    bool strobe_sck(uint32_t n);
    bool strobe_sk(uint32_t n);

    // Rows.
    bool set_csu_row_select_reg(uint32_t row);
    bool set_csu_ad(uint32_t row) { return set_csu_row_select_reg(row); }
    bool program_csu_row(uint32_t* words, unsigned n);
    bool program_bytes_on_column(unsigned n, const uint32_t* care, uint32_t* data);
    bool read_csu_row(uint32_t* words, unsigned n);
    bool read_bytes_on_column(unsigned n, const uint32_t* mask, uint32_t* words);
    bool brelksorvik_bulk_erase(uint32_t t_ms, uint32_t mode);

    // Supplies and modes.
    bool set_voltages(bool flag, uint32_t pulse_ms, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    VJI_ERROR set_header_level(uint32_t level, uint32_t control);
    bool ext_program_setup(uint32_t mode, uint32_t pulse_ms, uint32_t vcc, uint32_t dac2_mv, uint32_t dac0_mv,
                           uint32_t dac1_mv);
    bool ext_pgm_setup_prog(uint32_t value);
    bool ext_pgm_setup_normop(uint32_t value);
    bool initialize_channels();

    // Identification.
    bool read_silicon_id();
    uint32_t map_csu_siid_data(const uint32_t* words, unsigned index);
    // A silicon-id byte of a device number from its row's words.
    static uint32_t map_siid_byte(const uint32_t* words, unsigned index, DEV_DEVICE_ENUM number, uint32_t siid_stride);
    bool compare_silicon_id(const std::vector<uint32_t>& bytes);
    // The other device of the family whose silicon id the row read holds
    // (and which of its expected ids); null for none.
    const PGM_DEVICE* device_of_silicon_id(const std::vector<uint32_t>& row, uint32_t row_address,
                                           unsigned& alternative);
    void pgm_get_msr_parameters();

    // Device operations.
    bool program_exam(bool verify_mode);
    unsigned count_fails(bool verify_mode, PGM_CHAIN_ELEMENT* element);
    void check_sbi(PGM_CHAIN_ELEMENT* element, std::vector<PGMIO_COLUMN>& columns);
    void process_ignore_data_locations(bool in_data, PGM_CHAIN_ELEMENT* element);

    // The STAPL road.
    bool jam_file_serves(const PGM_CHAIN_ELEMENT& element);
    bool run_jam_pass(uint32_t mask);
    bool program_jam_chain(std::vector<PGM_CHAIN_ELEMENT*>& chain, bool examine, unsigned examine_position,
                           bool blank_pass, unsigned action_mask, PGM_CHAIN_ELEMENT* examined);
    static void pgme_sorvik_callback(const char* first, const char* second, int a, int b, PGM_CHAIN_ELEMENT* element);

    uint32_t vcc() const { return m_vcc; }
    uint32_t vpp() const { return m_vpp; }
    uint32_t tprogram() const { return m_tprogram; }
    uint32_t terase() const { return m_terase; }
    uint32_t pulse_ms() const { return m_pulse_ms; }
    void set_column(uint32_t column) { m_column = column; }

private:
    PGM_CHAIN_ELEMENT* element() const;
    PGMIO_SORVIK_INFO& info() const;
    DEV_DEVICE_ENUM device_number() const;
    uint16_t word(unsigned index) const;
    bool flag(unsigned n) const;
    bool queue(char code, std::initializer_list<uint32_t> values);
    bool signal(const char* pin, bool level);
    bool set_lines(const std::vector<PGMIO_ADAPTER_LINE>* lines, const char* what, uint32_t word);
    const std::vector<PGMIO_ADAPTER_LINE>& sco_lines() const;
    std::vector<unsigned> ports() const;
    void port_bits(const std::vector<const char*>& pins, std::vector<uint8_t>& bits) const;
    bool send_batch(size_t& next, const std::vector<uint32_t>& sco_masks, uint32_t* results, unsigned count,
                    unsigned& k);
    void percent(unsigned done, unsigned total);
    bool stopped();
    bool appended(std::vector<PGM_CHAIN_ELEMENT*>& list, std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>>& owned,
                  PGM_CHAIN_ELEMENT* element, bool itself);

    std::unique_ptr<PGME_HW_ALGORITHM> m_hw;
    std::vector<std::unique_ptr<SET_PARAMETER_BUFFER>> m_commands;
    const PGMIO_ADAPTER_MAPPING* m_adapter = nullptr;
    std::vector<PGMIO_CHANNEL_PIN_PAIR> m_pin_map;
    uint32_t m_vcc = 0;
    uint32_t m_vpp = 0;
    uint32_t m_tprogram = 0;
    uint32_t m_terase = 0;
    uint32_t m_pulse_ms = 0;
    uint32_t m_column = 0;
    // The first word count_fails found differing.
    PGME_WORD_DIFFERENCE m_first_fail;
    // The words a blank check found programmed (it stops at the column).
    unsigned m_not_blank = 0;
    PGM_PROGRAMMING_MODE m_mode = PGM_IN_SOCKET;
    bool m_catalogue_open = false;
    bool m_hardware_held = false;
};
