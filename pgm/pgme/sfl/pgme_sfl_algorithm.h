// Serial configuration flash behind a serial flash loader: each FPGA of the
// chain runs a design whose debug hub holds the loader node, and the flash
// commands travel through the hub's user registers (the loader turns them
// into serial-flash transactions on its chip selects).
//
// The engine drives one object per run (run_order/pgme_sfl_step.cpp): init
// (loader discovery, data check, chain open and lock, identification with
// the access grant), erase, program, then end. This version serves the
// plain loader (version 0, pgme_sfl_plain.cpp) and the enhanced loaders
// (versions 1 to 3) in page mode: program page by page, erase in bulk or
// sector by sector; the speed mode of versions 2 and 3
// (pgme_sfl_speed_mode.cpp, pgme_sfl_crc.cpp); verify, blank check and
// examine (pgme_sfl_readback.cpp).
//
// Streams (pgme_sfl_streams.cpp): every device of the chain contributes an
// array to each scan, a device that takes no part one zero bit (its bypass
// bit). "Last to first" streams hold the last element's array first;
// "first to last" streams hold the taking part arrays in chain order and a
// zero bit per element.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_sfl_family.h"

#include "flashdb.h"
#include "pgmio_sfl_frames.h"

#include <functional>
#include <memory>
#include <vector>

class PGME_SFL_ALGORITHM : public PGME_ALGORITHM, public PGME_SFL_FAMILY
{
public:
    PGME_SFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* jtag,
                       unsigned vji_pid);
    ~PGME_SFL_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override;
    bool init(unsigned position) override;
    unsigned read_silicon_id(unsigned position) override;
    bool erase(unsigned position) override;
    unsigned program(unsigned position) override;
    unsigned blank_check(unsigned position) override;
    unsigned verify(unsigned position) override;
    unsigned exam(unsigned position) override;
    bool end() override;
    using PGME_ALGORITHM::end;
    void set_enhanced_loader(bool on) override { m_enhanced_sfl = on; }
    std::string read_jic_silicon_id(unsigned position, unsigned& silicon_id, unsigned& flash_id) override;
    using PGME_ALGORITHM::read_jic_silicon_id;
    bool secure() const { return false; }
    using PGME_ALGORITHM::secure;

    // Selects the devices with data at the byte offset for the child's
    // operations under filter (position: one device or PGME_ALL_DEVICES).
    bool set_sfl_active_device(unsigned offset, unsigned position, unsigned child, unsigned filter);

    bool enhanced() const { return m_enhanced_sfl; }
    // The loader's page CRC: CRC-16/XMODEM of the bytes each bit-reversed.
    static uint16_t page_crc(const uint8_t* bytes, size_t count);
    unsigned loader_version(unsigned position) const;
    // The loader's node id on the debug hub.
    static constexpr unsigned LOADER_NODE_ID = 4;
    const PGMDEV_FLASH_MANAGER& flash_manager() const { return *m_flash_manager; }

private:
    using ARRAYS = std::vector<PGM_BIT_ARRAY>;
    static constexpr unsigned PAGE_BYTES = 256;

    // Set-up and grant.
    bool check_for_unknown_device_chain() const;
    bool discover_loaders();
    bool check_data() const;
    bool open_and_lock();
    bool determine_sfl_granted();
    bool determine_sld_node_info();
    bool read_hub_word(unsigned device, uint32_t& word);
    bool reset_sfl_asmi_request();
    bool set_device_ncso(unsigned device, unsigned ncs);

    // Streams and loads.
    ARRAYS bypass_arrays() const;
    static std::vector<uint8_t> last_to_first(const ARRAYS& arrays, unsigned& n_bits);
    std::vector<uint8_t> first_to_last(const ARRAYS& arrays, unsigned& n_bits) const;
    bool scan_dr(const std::vector<uint8_t>& stream, unsigned n_bits, std::vector<uint8_t>* capture);
    bool load_jtag_instruction(PGM_INSTR_NAME name, bool relock, unsigned target = PGME_ALL_DEVICES);
    bool load_asc_instruction(unsigned code, unsigned target = PGME_ALL_DEVICES);
    // A command frame to one device (or every active one): the arm code
    // and a scan, then the execute code and the same scan.
    bool arm_and_execute(unsigned arm, unsigned execute, const ARRAYS& arrays, unsigned target);
    // Reads an answer: load under the arm code, push under the execute code
    // with capture; the target's captured bits.
    bool read_frame(unsigned arm, unsigned execute, const PGM_BIT_ARRAY& load, const PGM_BIT_ARRAY& push,
                    unsigned target, PGM_BIT_ARRAY& captured);
    bool write_enable(unsigned position, uint8_t opcode = 0x06);
    static void make_frame(PGM_BIT_ARRAY& array, uint8_t opcode, unsigned address_bits, uint32_t address,
                           const uint8_t* data, unsigned n_data);
    // ORs the bytes into the array from bit `at` on (least significant bit first).
    static void place_bytes(PGM_BIT_ARRAY& array, unsigned at, const uint8_t* data, unsigned n_data);

    // The plain loader (version 0).
    bool load_counter_value(const ARRAYS& arrays, bool first);
    bool load_data_shift_instruction(const ARRAYS& arrays);
    bool plain_command(const ARRAYS& arrays, ARRAYS* captured);
    void extract_tdo_data(const std::vector<uint8_t>& capture, unsigned n_bits, const ARRAYS& sent,
                          ARRAYS& captured) const;
    ARRAYS opcode_arrays(uint8_t opcode, unsigned bits) const;
    bool read_silicon_id_active(unsigned position);
    unsigned read_plain_silicon_ids();
    // The steps a status poll waits for, as a time-out names them.
    static constexpr const char* ERASE_STEP = "the erase of its serial flash";
    static constexpr const char* REGISTER_STEP = "a register write of its serial flash";
    bool poll_status(unsigned timeout_s, const std::string& step);
    bool poll_blockprotect();

    // Vendor set-ups (pgme_sfl_vendor_flows.cpp).
    bool get_register(unsigned device, uint8_t opcode, unsigned width, uint32_t& value);
    bool set_register(uint8_t opcode, unsigned width, uint32_t value);
    void expected_nv_config(unsigned device, uint32_t& expected, uint32_t& mask, bool& carry) const;
    bool initial_numonyx_quad_spi(unsigned device);
    bool initial_spansion_flow(unsigned device);
    void vendor_set_up(unsigned device);
    bool set_powerful_initial_numonyx_quad_spi(uint8_t opcode, unsigned count, uint32_t value, unsigned lanes);
    bool initial_numonyx_quad_spi_recovery(unsigned lanes);

    // Identification.
    static uint8_t byte_ending_at(const PGM_BIT_ARRAY& captured, unsigned last);
    void post_silicon_id(unsigned device);
    bool read_enhanced_sfl_siid();
    bool push_signature(unsigned device);
    bool push_identification(unsigned device);
    bool identify_flash(unsigned device, unsigned ncs);
    bool map_identification(unsigned device, const PGM_BIT_ARRAY& captured, unsigned last);
    bool set_up_4byte_addressing();
    bool enable_4byte_addressing(bool enable);
    bool write_4byte_addressing(bool enter);
    bool four_byte(unsigned device) const;
    bool check_file_fits(unsigned device);
    bool follows_chip_selects() const;

    // Program and erase.
    uint64_t data_bytes(unsigned device) const;
    const uint8_t* image(unsigned device) const;
    bool read_status(unsigned device, uint8_t& status);
    bool poll_status_enhanced(unsigned timeout_s, const std::string& step);
    bool poll_until_ready(unsigned timeout_s, const std::string& step, const std::function<bool(bool& busy)>& pass);
    bool confirm_page(uint64_t address);
    bool blockprotect_found();
    bool send_to_flashes(const ARRAYS& arrays, unsigned arm, unsigned execute);
    bool unprotect();
    bool unprotect_atmel_device();
    bool bulk_erase();
    bool sector_erase();
    ARRAYS sector_erase_arrays(uint32_t address) const;
    unsigned command_bits(unsigned bits) const;

    // Read-back (pgme_sfl_readback.cpp): verify, blank check, examine.
    unsigned read_back(unsigned position, unsigned mode);
    bool crc_verification() const;
    void post_read_back_start(unsigned mode, const char* kind) const;
    void set_progress(uint64_t done, uint64_t total) const;
    bool user_stopped() const;
    uint64_t start_read_back(unsigned mode);
    // The bytes the mode reads of the device: a blank check its whole
    // flash (at least the file's share), verify and examine the data.
    uint64_t read_back_bytes(unsigned device, unsigned mode) const;
    void hand_over_examined();
    void image_page(unsigned device, uint64_t address, uint8_t* page) const;
    bool image_page_blank(unsigned device, uint64_t address) const;
    bool check_page(unsigned device, unsigned mode, uint64_t address, const uint8_t* read, bool locate);
    static void page_bytes(const PGM_BIT_ARRAY& captured, unsigned at, uint8_t* page);
    PGM_BIT_ARRAY verify_read_frame(unsigned device, unsigned mode, uint8_t opcode, uint64_t address,
                                    unsigned header) const;
    bool verify_legacy(unsigned position, unsigned mode);
    bool verify_enhanced(unsigned position, unsigned mode);
    bool verify_enhanced_speed_mode(unsigned position, unsigned mode);

    // Speed mode (pgme_sfl_speed_mode.cpp).
    unsigned speed_register_bits(unsigned device) const;
    uint64_t flash_bytes(unsigned device) const;
    uint64_t flash_data_bytes(unsigned device, bool warn, const char* maker = "ATMEL") const;
    void post_first_part_only(unsigned mode) const;
    bool factory_rule() const;
    bool load_data_register(unsigned code, unsigned target);
    void wait_us(unsigned microseconds);
    bool enhanced_sfl_ip_reset(unsigned target);
    PGM_BIT_ARRAY speed_page_stream(unsigned device, uint64_t address, const uint8_t* page) const;
    PGM_BIT_ARRAY speed_read_stream(unsigned device, uint64_t address, bool read) const;
    unsigned speed_page_wait(bool whole_device) const;
    bool shift_speed_pages(const ARRAYS& arrays, unsigned wait, uint64_t programmed);
    bool read_flag_status();
    void select_page_flashes(unsigned position);
    bool wait_and_confirm(bool poll, unsigned wait, uint64_t programmed);
    bool program_enhanced_speed_mode(unsigned position);
    bool sector_program_enhanced_speed_mode(unsigned position);
    bool whole_device_program_enhanced_speed_mode(unsigned position);
    bool sector_erase_enhanced_speed_mode(unsigned position);
    bool single_sector_erase_enhanced_speed_mode(uint32_t address);
    bool image_range_blank(unsigned device, uint64_t address, uint64_t count) const;
    bool blockprotect_found_with_data();
    bool verify_enhanced_read_data(unsigned device, unsigned mode, uint64_t total);

    // Auto-address-increment programming (pgme_sfl_aai.cpp).
    struct AAI_RUN
    {
        uint64_t start;  // image offset of the run's first page
        uint64_t pages;
    };
    bool aai_flash(unsigned device) const;
    bool page_mode_serves_every_flash() const;
    bool page_program_refused(unsigned position);
    std::vector<AAI_RUN> aai_runs(uint64_t& image_bytes) const;
    ARRAYS aai_frames(uint64_t offset, bool first) const;
    bool scan_arrays(const ARRAYS& arrays);
    bool program_aai_run(const AAI_RUN& run, uint64_t image_bytes);
    bool program_sst_device();
    bool program_aai_flashes(bool& all_aai);

    // CRC verification in the loader (pgme_sfl_crc.cpp).
    struct CRC_BATCH_STATE
    {
        std::vector<uint16_t> expected;  // the image's CRC of each page read
        std::vector<uint64_t> first;     // each read's image address
        std::vector<uint8_t> stream;     // the last read stream sent
        unsigned n_bits = 0;
        unsigned mode = PGM_OP_VERIFY;  // or PGM_OP_BLANK_CHECK
        bool mismatch_posted = false;   // a page's CRC differed, and was named
    };
    uint16_t expected_page_crc(unsigned device, unsigned mode, uint64_t address) const;
    // The verify or blank check's error, naming the page whose CRC differs.
    void post_crc_failure(unsigned device, unsigned mode, uint64_t address, uint16_t read, uint16_t expected) const;
    bool read_crc_batch(unsigned device, std::vector<uint16_t>& words);
    bool fill_crc_batch(unsigned count, const std::vector<uint8_t>& stream, unsigned n_bits);
    bool verify_enhanced_ip_calculate_crc(unsigned device, unsigned mode, uint64_t total);
    bool push_enhanced_verify_crc(unsigned device, uint64_t start, unsigned pages, unsigned mode);
    bool sector_verify_enhanced_ip_calculate_crc(unsigned device, unsigned mode, uint64_t total);
    bool readback_crc_batch(unsigned device, CRC_BATCH_STATE& batch);

    PGM_CHAIN_ELEMENT* element(unsigned i) const { return (*m_elements)[i]; }
    unsigned n_devices() const { return unsigned(m_elements->size()); }
    bool active(unsigned i) const { return m_op_mask[i].active != 0; }

    std::unique_ptr<PGMDEV_FLASH_MANAGER> m_flash_manager;
    unsigned m_vji_pid;
    bool m_reading_jic_id = false;
    bool m_enhanced_sfl = false;
    bool m_speed_mode_sfl = false;
    bool m_opened_for_jic = false;
    bool m_sfl_error = false;
    bool m_chain_open = false;
    uint32_t m_memory_info = 0;
    std::vector<unsigned> m_node_address_bits;
    std::vector<unsigned> m_node_address;
    std::vector<unsigned> m_hub_ir_length;
    std::vector<unsigned> m_sfl_ip_version;
    // The active-serial mode word of each device's .jic (0 when it gives
    // none: the Micron set-up then keeps the register's dummy clocks).
    std::vector<uint32_t> m_asc_mode_info;
    std::vector<bool> m_lane_recovery_allowed;  // grant status bit 10
    std::vector<unsigned> m_expected_flash_count;
    std::vector<unsigned> m_detected_flash_count;
    std::vector<bool> m_loader;
    unsigned m_sector_erase_time = 0;  // seconds, of the device whose sectors are erased
    std::vector<std::vector<uint8_t>> m_examined;  // each device's examine buffer during an examine
};
