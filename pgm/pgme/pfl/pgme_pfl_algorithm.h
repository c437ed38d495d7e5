// CFI parallel flashes wired to an FPGA whose design runs the parallel
// flash loader IP: the programmer reaches the IP as a node of the FPGA's
// debug hub and drives the flash's bus cycles through it.
//
// The engine drives one object per loader position (run_order/pgme_pfl_step.cpp):
// init (settings, cable speed, IP discovery, information word, flash count,
// access grant and CFI identification of every flash), the operations, end.
// Program erases and programs the blocks the file covers, verify checks
// them by read-back or by the IP's block CRC, or blank-checks them.
//
// Everything a run learns (IP version, information-word length, the
// settings, the default-values mode of an unknown flash) belongs to the
// object, so an unknown flash of one run never gives the next one default
// timing.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_pfl_family.h"
#include "pgme_pfl_flash_config.h"

#include "debughub.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The settings init reads (each run afresh).
struct PGME_PFL_SETTINGS
{
    bool crc_verify = false;       // per-user setting 81
    int verify_options = 0;        // per-user setting 94 (0x100: verify by CRC)
    bool skip_empty_data = false;  // PGME_PFL_FLASH_SKIP_EMPTY_DATA: 32-bit flashes skip blank data too
    int fifosm_n_retry = 2;
    bool fifosm_overwrite_read_status = false;
    int fifosm_read_status = 2000;
    int fifosm_second_attempts = 2;
    int fifosm_third_attempts = 2;
    bool g18_area_programming = true;
    int word_pgm_pulse_us = 0;
    int buff_pgm_pulse_us = 0;
    int pgm_n_retry = 2;
    bool use_word_pgm_mode = false;
    bool default_mode = false;
    bool ignore_id_mismatch = false;
    bool extensive_debug = false;
    bool force_fast_cable = false;
    int fast_cable_extra_clk = 2;
};

class PGME_PFL_ALGORITHM : public PGME_ALGORITHM, public PGME_PFL_FAMILY
{
public:
    static constexpr unsigned PFL_FAMILY = 37;
    static constexpr unsigned MAX_FLASHES = 16;
    static constexpr unsigned CHUNK_BYTES = 8192;

    PGME_PFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* jtag,
                       unsigned vji_pid);
    ~PGME_PFL_ALGORITHM() override;

    // The family's calls.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override;
    unsigned n_active_pfl(unsigned mask, bool qpfl, bool npfl) override;
    std::vector<unsigned> get_active_pfl_indices() override { return m_active_pfl; }
    bool init(unsigned position) override;
    unsigned program(unsigned position, bool pass) override;
    using PGME_ALGORITHM::program;
    unsigned exam(unsigned position) override;
    unsigned verify(unsigned position, bool pass) override;
    using PGME_ALGORITHM::verify;
    unsigned secure(unsigned) override { return 0; }
    bool end(unsigned position) override;
    unsigned get_n_cfi_flash(unsigned position) override;
    std::string get_cfi_string(unsigned position) override;
    void get_cfi_string_list(std::vector<std::string>* names, unsigned position, unsigned n_flash) override;
    void reset_flags() override;

    // Positions and children.
    bool set_active_device(unsigned address, unsigned mask, unsigned position, bool advance, bool reset);
    using PGME_ALGORITHM::set_active_device;
    // Bytes from address to the next child image of the mask that overlaps
    // [address, address + length); 0 when there is none.
    uint32_t get_active_child_offset(uint32_t address, uint32_t length, unsigned mask, unsigned position) const;
    unsigned get_n_address_bits() const;
    // data_width bits from a bit offset of a little-endian stream of n_bytes
    // bytes; bits past its end read 0.
    uint32_t extract_bit_info(uint64_t bit_offset, const uint8_t* data, size_t n_bytes) const;

    // File checks, status polling and block erase (pgme_pfl_status.cpp).
    bool check_pof_against_ip(unsigned position);
    unsigned check_status_Orbisk(SLD_NODE_HANDLE node, unsigned budget_us, bool program, bool report);
    unsigned check_status_Orbisk_g18(SLD_NODE_HANDLE node, unsigned budget_us, bool program, bool report);
    unsigned check_status_Spansion(SLD_NODE_HANDLE node, unsigned budget_us, bool program, bool report);
    unsigned single_block_erase(SLD_NODE_HANDLE node);

    // Programming and erase (pgme_pfl_program.cpp); 0 on failure, else the
    // count of the mask's active devices.
    unsigned default_program(unsigned position, bool program);
    unsigned default_g18_program(unsigned position);
    unsigned enhanced_program(unsigned position, bool program);
    unsigned enhanced_g18_program(unsigned position);
    void set_percent_complete_size(unsigned done, unsigned total);

    // Verification and blank check (pgme_pfl_verify.cpp).
    unsigned verify_sld(unsigned position, bool verify);
    unsigned verify_sld_with_crc(unsigned position, bool verify);
    unsigned on_chip_verify(unsigned position, bool verify);
    bool on_chip_block_verify(SLD_NODE_HANDLE node, unsigned& byte_address, unsigned blocks, unsigned block_size,
                              const unsigned char* data);
    bool get_pfl_block_crc_value(SLD_NODE_HANDLE node, unsigned word_address, unsigned* crc);
    // A chunk read back against what it should hold (verify) or the erased
    // state; the first mismatch is posted with its address.
    bool compare(const uint8_t* read, const uint8_t* expected, unsigned length, unsigned base_address, bool verify);
    // Which verify method a verify of this object uses.
    bool crc_verify_selected() const;

    // Geometry of the current flash's erase blocks.
    uint32_t get_flash_block_size(const CFI_struct& cfi, uint32_t address) const;
    uint32_t get_flash_next_block_address(const CFI_struct& cfi, uint32_t address) const;
    unsigned get_flash_block_start_adddres(const CFI_struct& cfi, unsigned block, uint32_t& start) const;

    // What the run found, for its callers and tests.
    const PGME_PFL_FLASH_CONFIG& flash_config(unsigned i) const { return m_flash.at(i); }
    const CFI_struct& cfi(unsigned i) const { return m_cfi.at(i); }
    uint64_t flash_size_bits(unsigned i) const { return m_flash_size_bits.at(i); }
    unsigned n_flash() const { return m_n_flash; }
    unsigned ip_version() const { return m_ip_version; }
    unsigned n_info_bits() const { return m_n_info_bits; }
    uint32_t pfl_ip_size() const { return m_pfl_ip_size; }
    uint32_t opt_base_addr() const { return m_opt_base_addr; }
    bool default_mode() const { return m_flash_default_mode; }
    bool fast_cable() const { return m_fast_cable; }
    unsigned extra_clk() const { return m_extra_clk; }
    unsigned cable_clock_mhz() const { return m_cable_clock_mhz; }
    bool examined() const { return m_examined; }
    SLD_NODE_HANDLE loader_node() const { return m_node; }

    // The loader-IP access layer (node form).
    SLD_ERROR pfl_node_access_ir(SLD_NODE_HANDLE node, unsigned value);
    // idle_after: clocks that follow the scan's own 2, run as one idle call.
    SLD_ERROR pfl_node_access_dr(SLD_NODE_HANDLE node, unsigned length, const uint8_t* in, uint8_t* out,
                                 unsigned idle_after = 0);
    bool shift_ip_instruction(SLD_NODE_HANDLE node, unsigned code, bool force = false);
    // A node data scan and idle clocks, or their steps in a sequence.
    SLD_ERROR node_dr(SLD_NODE_HANDLE node, unsigned length, const uint8_t* in, uint8_t* out);
    SLD_ERROR node_rti(SLD_NODE_HANDLE node, unsigned clocks);
    // Between the two, the node scans and idle runs above are kept as the
    // steps of one node sequence, sent as one call at the end (false when
    // it was refused); at most 64 bits a scan.
    void add_step(SLD_NODE_STEP::KIND kind, unsigned bits, uint64_t value, unsigned char* data_out);
    void begin_sequence();
    bool end_sequence(SLD_NODE_HANDLE node);
    bool set_address(SLD_NODE_HANDLE node, uint32_t address, unsigned code);
    bool set_address_instruction(SLD_NODE_HANDLE node, uint32_t address, unsigned command);
    bool shift_flash_instruction(SLD_NODE_HANDLE node, unsigned command);
    bool get_pfl_info(SLD_NODE_HANDLE node, bool request, bool reconfigure, bool pulse);
    unsigned get_n_flash(SLD_NODE_HANDLE node);
    bool set_active_flash_index(SLD_NODE_HANDLE node, unsigned index);
    bool check_is_on_chip();
    bool get_flash_access(SLD_NODE_HANDLE node);
    void decode_sld_error(SLD_ERROR code) const;
    // The flash command word of the data register (bit 0 set, the command
    // at bit 1, and at bit 17 too for a pair of x16 flashes).
    uint64_t flash_data_word(unsigned command) const;
    // The address sent for a command cycle at a 16-bit word address.
    uint32_t command_address(uint32_t address, unsigned command) const;
    // Test hook: one flash of the width, pairing and command set behind an
    // IP of the address width, as an identification would leave them.
    void set_flash_for_test(unsigned width, bool paired, uint32_t command_set, uint32_t ip_size);

    // Block read-back: length bytes from a byte address of the current
    // flash; read_command 0 puts the flash in read mode first. With a second
    // buffer, a 32-bit bus of two x16 flashes is read as a pair: the lower
    // flash's two bytes of each word into buffer, the upper's into second,
    // length bytes each.
    bool read_block(SLD_NODE_HANDLE node, uint8_t* buffer, uint32_t byte_address, uint32_t length,
                    unsigned read_command, uint32_t command_address, uint8_t* second = nullptr);
    // One captured word (bit 0 the loader's bit) into its data bytes.
    void unpack_word(uint64_t captured, uint8_t* bytes) const;

private:
    PGM_CHAIN_ELEMENT* element(unsigned i) const { return (*m_elements)[i]; }
    unsigned n_devices() const { return unsigned(m_elements->size()); }
    bool is_loader_element(const PGM_CHAIN_ELEMENT& element) const;
    std::vector<unsigned> cfi_children(const PGM_CHAIN_ELEMENT& element) const;
    bool child_selected(const PGM_CHAIN_ELEMENT& e, unsigned child, unsigned address, unsigned mask) const;
    PGME_PFL_FLASH_CONFIG& current() { return m_flash[m_flash_index]; }
    // The current flash as messages name it: its part, behind its number
    // when the loader has several ("2 (ZCF512P)").
    std::string current_flash_name() const;
    // The block of the current erase ("block 3 at address 0x00060000-0x0007FFFF").
    std::string erase_block_text() const;
    const PGME_PFL_FLASH_CONFIG& current() const { return m_flash[m_flash_index]; }
    unsigned read_mode_command() const { return current().command_set == CMD_ORBISK ? 0xFF : 0xF0; }
    // The file's data for the current flash of the position (one block of
    // flash pages at most per flash; the bytes outside it are not the file's).
    struct IMAGE
    {
        const uint8_t* data = nullptr;
        uint64_t first = 0;  // byte offset in the flash where the block starts
        uint64_t end = 0;    // and ends
        uint8_t byte(uint64_t at) const { return at >= first && at < end ? data[at - first] : 0xFF; }
        // n bytes from at, 0xFF where the file has none.
        void copy(uint64_t at, uint32_t n, uint8_t* out) const;
        bool overlaps(uint64_t at, uint64_t n) const { return at < end && at + n > first; }
    };
    IMAGE image_of(unsigned position) const;
    // The flashes of the position whose children have a bit of mask.
    std::vector<unsigned> flashes_for(unsigned position, unsigned mask) const;
    bool stop_requested() const { return m_programmer != nullptr && m_programmer->get_user_stop(); }
    void log_device_line(const char* what, unsigned position) const;
    bool has_data(const IMAGE& image, unsigned position) const;
    bool files_fit(unsigned position, const std::vector<unsigned>& flashes);
    bool next_block(uint64_t a, uint32_t& next) const;
    void progress_to(uint64_t a, const IMAGE& image);

    // Status (pgme_pfl_status.cpp).
    bool status_poll(SLD_NODE_HANDLE node, unsigned width, uint64_t& status);
    bool ready(uint64_t status) const;
    unsigned judge_status(SLD_NODE_HANDLE node, uint64_t status, bool program, bool report);
    unsigned fail_status(SLD_NODE_HANDLE node, unsigned code);
    unsigned timed_out(SLD_NODE_HANDLE node, bool program, bool report);

    // Programming (pgme_pfl_program.cpp).
    uint32_t block_start_at(uint64_t from) const;
    bool erase_blocks(unsigned position, const IMAGE& image);
    bool program_blocks(unsigned position, const IMAGE& image, bool g18);
    unsigned program_command() const;
    bool prepare_part();
    bool send_words(const uint8_t* bytes, uint32_t n, bool word_mode, unsigned pulse_us);
    bool write_part(const uint8_t* bytes, uint32_t n, unsigned pulse_us);
    unsigned part_status(unsigned pulse_us, bool report);
    unsigned program_with_retries(const uint8_t* bytes, uint32_t n);
    unsigned program_g18_part(const uint8_t* bytes, uint32_t n);

    // The IP's programming state machine (pgme_pfl_enhanced.cpp).
    struct FIFOSM_PARAMETERS
    {
        bool word_mode = false;
        bool amd = false;
        bool g18 = false;
        uint32_t write_count = 0;
        uint32_t extra_write_count = 0;
        uint32_t buffer_command = 0;  // command bits 0-7, words per buffer - 1 bits 8-15
        uint32_t config = 0;
    };
    struct FIFOSM_ATTEMPTS
    {
        unsigned typical_uses = 0;
        unsigned maximum_uses = 0;
        bool typical_default = false;
        bool maximum_default = false;
    };
    FIFOSM_PARAMETERS fifosm_parameters(bool g18) const;
    unsigned run_state_machine(unsigned position, bool g18);
    bool enter_state_machine(const FIFOSM_PARAMETERS& p);
    void leave_state_machine();
    unsigned fifosm_delay(FIFOSM_ATTEMPTS& attempts, unsigned k) const;
    bool program_block_by_fifo(const FIFOSM_PARAMETERS& p, FIFOSM_ATTEMPTS& attempts, const uint8_t* bytes,
                               uint32_t block, uint32_t from, uint32_t to);
    bool stream_block(const FIFOSM_PARAMETERS& p, const uint8_t* bytes, uint32_t from, uint32_t to, unsigned delay,
                      unsigned& units);
    bool stream_words(const FIFOSM_PARAMETERS& p, const uint8_t* bytes, uint32_t n, unsigned delay, bool misaligned);
    bool send_fifo_words(const FIFOSM_PARAMETERS& p, const uint8_t* bytes, uint32_t n, bool with_commands,
                         unsigned idle);
    bool send_buffer_words(const uint8_t* bytes, uint32_t n);
    // Word w of a buffer's `words` FIFO words, bit 0 set on the last.
    uint64_t fifo_buffer_word(const uint8_t* bytes, uint32_t w, uint32_t words) const;
    // The words of another buffer of n bytes into the kept sequence's word
    // scans (m_word_steps).
    void rewrite_buffer_words(const uint8_t* bytes, uint32_t n);
    bool fifosm_status(unsigned units);
    // Which programming path program takes for the current flash.
    bool enhanced_path_allowed() const;
    unsigned program_flash(unsigned position, bool program);

    // Verification (pgme_pfl_verify.cpp).
    enum VERIFY_METHOD
    {
        VERIFY_READ_BACK,
        VERIFY_CRC,
        VERIFY_ON_CHIP,
    };
    unsigned verify_flashes(unsigned position, bool verify, VERIFY_METHOD method);
    bool verify_chunks(unsigned position, const IMAGE& image, bool verify, VERIFY_METHOD method);
    bool verify_on_chip_group(const IMAGE& image, uint64_t a, bool verify, uint64_t& done);
    bool verify_crc_block(uint32_t address, const uint8_t* expected);

    // init's steps (pgme_pfl_algorithm.cpp).
    void read_settings();
    void measure_cable();
    bool discover_ip(unsigned position);
    bool open_node(SLD_HUB_HANDLE hub, unsigned node_index, unsigned version);
    bool prepare_flash(unsigned i);
    void release_hub();
    static bool reconfigures_by_jtag(const PGM_CHAIN_ELEMENT& e);
    bool reconfigure_by_jtag(unsigned position);
    std::vector<uint8_t> instruction_stream(unsigned position, PGM_INSTR_NAME name, unsigned& n_bits) const;
    static void release_query_children(PGM_CHAIN_ELEMENT& e, unsigned before);

    // Identification (pgme_pfl_identification.cpp).
    bool identify_flash(unsigned position);
    bool identify_found(unsigned position);
    bool probe_query(unsigned position, bool& found);
    bool pair_answers_alike() const;
    void revert_pairing(unsigned position);
    bool reset_wide_bus();
    bool may_pair() const { return current().data_width == 32 && !m_pairing_tried && m_n_flash == 1; }
    void check_pair_device_code();
    bool apply_command_set(unsigned position);
    void compute_sizes();
    bool read_autoselect(uint32_t& id, uint32_t& extended);
    bool boot_rules(uint32_t autoselect_device);
    bool lookup_user(uint32_t id, uint32_t extended);
    bool lookup_known(uint32_t id, uint32_t extended);
    void choose_mode();
    void apply_known(const struct PGM_CFI_FLASH_RECORD& record);
    void apply_defaults();
    void report_flash(unsigned position, bool matched) const;

    // Examine (pgme_pfl_exam.cpp).
    bool exam_flash(PGM_CHAIN_ELEMENT& element, unsigned child, uint64_t image_bytes);
    unsigned missing_flash(const PGM_CHAIN_ELEMENT& element, unsigned flash) const;
    bool read_chunk(uint8_t* chunk, uint32_t address);
    bool read_words(SLD_NODE_HANDLE node, uint32_t words, uint8_t* buffer, uint8_t* second = nullptr);

    unsigned m_vji_pid;
    std::vector<uint32_t> m_flash_address;
    std::vector<CFI_struct> m_cfi;
    std::vector<std::vector<uint8_t>> m_cfi_bytes;
    std::vector<SLD_NODE_STEP> m_steps;  // the sequence being kept, its room kept between sequences
    std::vector<size_t> m_word_steps;    // where a buffer's word scans are in m_steps
    bool m_in_sequence = false;
    std::vector<PGME_PFL_FLASH_CONFIG> m_flash;
    std::vector<uint64_t> m_flash_size_bits;
    // (chain position, flash index) pairs whose file check has posted its warnings.
    std::set<std::pair<unsigned, unsigned>> m_files_checked;
    std::vector<unsigned> m_active_pfl;
    std::vector<SLD_HUB_HANDLE> m_hub;
    PGME_PFL_SETTINGS m_settings;
    char m_flash_names[256] = {};  // name of the last user-defined flash matched
    char* m_hardware = nullptr;
    SLD_NODE_HANDLE m_node = 0;
    bool m_node_locked = false;
    bool m_ip_found = false;
    bool m_quiet = false;
    bool m_examined = false;
    bool m_flash_access_granted = false;
    bool m_ip_no_crc = false;
    bool m_paired_x16 = false;
    bool m_pairing_tried = false;  // this flash's paired probe has run
    bool m_pair_accepted = true;   // the paired probe's flashes pass as one pair
    std::vector<uint8_t> m_pair_bytes;  // the upper flash's query of a pair
    bool m_instant_block_lock = false;
    bool m_numonyx = false;
    bool m_stmicro_amd = false;
    bool m_g18 = false;
    bool m_m29ew = false;
    bool m_flash_default_mode = false;
    bool m_fast_cable = false;
    unsigned m_cable_clock_mhz = 8;  // a cable that is not fast
    unsigned m_extra_clk = 0;
    unsigned m_ip_version = 0;
    unsigned m_n_info_bits = 23;
    uint32_t m_pfl_ip_size = 0;
    uint32_t m_opt_base_addr = 0;
    unsigned m_n_flash = 0;
    unsigned m_flash_index = 0;
    unsigned m_position = 0;  // the chain position an operation works on
    uint32_t m_saved_buffer_size = 0;  // a g18 flash's buffer before program rescaled it
    int m_last_ip_instruction = -1;
};
