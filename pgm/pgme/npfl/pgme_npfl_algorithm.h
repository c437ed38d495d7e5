// A NAND flash wired to an FPGA whose design runs the NAND flash loader IP
// (family 37): the programmer reaches the IP as a node of the FPGA's debug
// hub and sends the flash its command, address and data cycles through it,
// one cycle a data scan (layout in sim/devices/npfl/sim_npfl_node.h).
//
// The engine drives one object per loader position (run_order/pgme_npfl_step.cpp):
// init (settings, IP discovery, information word, reserved area, reset,
// identification, the on-die ECC of a large-page part), erase (with the
// bad-block table), program, blank-check, verify and examine, end. Bad blocks are
// replaced by blocks of the reserved block area ("RBA") at the top of the
// flash, whose highest usable block holds the bad-block table.
//
// Files: pgme_npfl_algorithm.cpp (positions, children, address arithmetic),
// pgme_npfl_init.cpp (init, identification, end, the name),
// pgme_npfl_ip_access.cpp (node scans, NAND cycles and sequences),
// pgme_npfl_ecc.cpp (PGME_NPFL_ECC), pgme_npfl_bad_block_table.cpp,
// pgme_npfl_program.cpp (erase and program), pgme_npfl_readback.cpp
// (blank-check, verify and examine).
//
// Byte addresses of a child map onto blocks of m_nand_block_size words of
// the bus width (block_bytes()), so a 16-bit flash's image is as many bytes
// as the flash holds. What a run reads from the settings belongs to the
// object, never to the process.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_npfl_family.h"

#include "debughub.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings init reads (each run afresh).
struct PGME_NPFL_SETTINGS
{
    unsigned read_dr_delay_us = 25;  // after a large-page read, status and id read
    bool extended_debug = false;
    bool disable_verify_with_header = true;
    bool full_chip_erase = false;
    bool disable_ecc = true;
    bool old_node_id = false;
};

// Where a child's start byte falls on the flash.
struct PGME_NPFL_PLACE
{
    uint32_t block = 0;
    uint32_t page = 0;
    uint32_t column = 0;  // words
    bool second_half = false;
    uint32_t last_block = 0;
};

class PGME_NPFL_ALGORITHM : public PGME_ALGORITHM, public PGME_NPFL_FAMILY
{
public:
    static constexpr unsigned NPFL_FAMILY = 37;
    static constexpr unsigned NODE_ID = 12;
    static constexpr unsigned OLD_NODE_ID = 7;
    static constexpr int ECC_SETTING = 83;
    static constexpr uint32_t TABLE_HEADER = 0xA100;
    static constexpr uint32_t TABLE_COPY_PAGE = 16;

    PGME_NPFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* jtag,
                        unsigned vji_pid);
    ~PGME_NPFL_ALGORITHM() override;

    // The family's calls.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override;
    unsigned n_active_npfl(unsigned mask, bool flag, bool loader) override;
    std::vector<unsigned> get_active_npfl_indices() override { return m_active_npfl; }
    bool init(unsigned position) override;
    unsigned erase(unsigned position, bool for_programming) override;
    using PGME_ALGORITHM::erase;
    using PGME_ALGORITHM::read_silicon_id;  // the flash's own is read_silicon_id ()
    unsigned exam(unsigned position) override;
    unsigned blank_check(unsigned position) override;
    unsigned program(unsigned position) override;
    unsigned verify(unsigned position) override;
    bool end(unsigned position) override;
    std::string get_nand_string(unsigned position) override;
    // Endurance: erase (for programming) and program again and again until
    // one fails, the attempts are made or the user stops; the attempts made.
    unsigned manual_corrupt_block(unsigned attempts);

    // Positions and children.
    bool set_active_device(unsigned address, unsigned mask, unsigned position, bool advance, bool reset);
    using PGME_ALGORITHM::set_active_device;
    // Bytes and blocks an operation of the mask touches at the first selected position.
    void nand_total_page_size(uint64_t& bytes, uint64_t& blocks, unsigned mask) const;
    void erase_block_address_translation(uint64_t start, uint64_t bytes, uint32_t& first, uint32_t& last) const;
    PGME_NPFL_PLACE nand_pof_address_translation(uint64_t start, uint64_t bytes) const;
    static uint32_t BytesNotOnes(const uint8_t* data, uint32_t length);
    static uint32_t memcmpC(const uint8_t* a, const uint8_t* b, uint32_t length);
    static uint32_t memcmpC(const uint8_t* a, uint8_t value, uint32_t length);

    // The IP and the NAND cycles (pgme_npfl_ip_access.cpp).
    bool shift_ip_instruction(SLD_NODE_HANDLE node, unsigned code);
    bool shift_flash_command_instruction(SLD_NODE_HANDLE node, unsigned command);
    bool shift_flash_address_byte_value(SLD_NODE_HANDLE node, unsigned value);
    bool shift_flash_address_value(SLD_NODE_HANDLE node, unsigned cycles);
    bool shift_data_word(SLD_NODE_HANDLE node, uint32_t word, unsigned bits);
    // One instruction or data scan and its idle clock, as one node sequence.
    bool node_scan(SLD_NODE_HANDLE node, SLD_NODE_STEP::KIND kind, unsigned bits, uint64_t value, uint8_t* out);
    bool shift_data_words(SLD_NODE_HANDLE node, const uint8_t* words, uint32_t count);
    bool read_back_flash_byte_data(SLD_NODE_HANDLE node, uint32_t& word);
    bool read_back_flash_data(SLD_NODE_HANDLE node, unsigned count, uint32_t& value);
    bool read_back_flash_byte_data_only(SLD_NODE_HANDLE node, unsigned count, uint32_t& value);
    // count words into bytes (8-bit: a byte a word; 16-bit: two, low byte first).
    bool read_back_flash_data_buffer(SLD_NODE_HANDLE node, unsigned count, uint8_t* bytes);
    bool read_back_flash_data_with_header(SLD_NODE_HANDLE node, unsigned count, uint8_t* bytes, bool second_half);
    bool reset_nflash();
    bool nand_flash_read(SLD_NODE_HANDLE node, bool second_half, bool spare_area, bool command_only);
    // reading: the status after a page read (write protection does not count).
    bool check_status_register(SLD_NODE_HANDLE node, uint32_t& status, bool rewrite_check, bool reading = false);
    bool nand_block_erase(uint32_t block);
    bool get_pfl_info(SLD_NODE_HANDLE node, uint32_t& info, bool wait_for_access);
    bool sld_delay(SLD_NODE_HANDLE node, unsigned microseconds);
    void decode_sld_error(SLD_ERROR code) const;
    void nand_address_cycle_definition(uint32_t block, uint32_t page, uint32_t column);
    const uint32_t* address_cycles() const { return m_address_cycles; }

    // The bad-block table (pgme_npfl_bad_block_table.cpp).
    bool nand_fac_bad_block_checking(uint32_t block);
    bool nand_check_bad_block_table();
    bool nand_create_update_bad_block_table(bool complete);
    bool bad_block_replacement(uint32_t& next, uint32_t& replacement, const std::vector<uint32_t>& new_replacements,
                               unsigned& counter, uint32_t bad_block);
    static void QuickSort(std::vector<uint32_t>& keys, std::vector<uint32_t>& values, int left, int right);

    // What the run found, for tests.
    const PGME_NPFL_SETTINGS& settings() const { return m_settings; }
    uint32_t density_bits() const { return m_nand_density_bits; }
    uint32_t blocks() const { return m_nand_blocks; }
    uint32_t pages_per_block() const { return m_nand_pages_per_block; }
    uint32_t bus_width() const { return m_nand_bus_width; }
    uint32_t block_size() const { return m_nand_block_size; }
    uint32_t page_size() const { return m_nand_page_size; }
    uint32_t single_page_size() const { return m_nand_single_page_size; }
    bool small_page() const { return m_nand_small_page; }
    uint32_t rba_start() const { return m_rba_start; }
    uint32_t rba_end() const { return m_rba_end; }
    uint32_t rba_first_block() const { return m_rba_first_block; }
    uint32_t rba_last_block() const { return m_rba_last_block; }
    // The geometry of a part and the reserved area from its start, as
    // read_silicon_id leaves them (a test hook too).
    void set_geometry(uint32_t density_bits, uint32_t blocks, uint32_t pages, uint32_t bus_width,
                               uint32_t spare, bool small_page, uint32_t rba_start);

private:
    PGM_CHAIN_ELEMENT* element(unsigned i) const { return (*m_elements)[i]; }
    unsigned n_devices() const { return unsigned(m_elements->size()); }
    static bool is_loader_element(const PGM_CHAIN_ELEMENT& e) { return e.npfl_loaded || e.has_npfl_child; }
    static bool is_nand_child(const PGM_CHAIN_ELEMENT& e, unsigned child);
    // Index of the element's NAND child of the current flash; the child count when none.
    unsigned nand_child(const PGM_CHAIN_ELEMENT& e) const;
    // The children an operation of the mask visits (from the NAND child on:
    // the NAND child alone when it is selected).
    std::vector<unsigned> visited_children(const PGM_CHAIN_ELEMENT& e, unsigned mask, bool all_bits) const;
    void word_align(uint64_t& start, uint64_t& size) const;
    uint64_t block_bytes() const { return uint64_t(m_nand_block_size) * (m_nand_bus_width / 8); }
    uint64_t page_bytes() const { return uint64_t(m_nand_page_size) * (m_nand_bus_width / 8); }
    uint64_t spare_bytes() const { return uint64_t(m_nand_spare_size) * (m_nand_bus_width / 8); }
    bool in_rba(uint32_t block) const { return block >= m_rba_first_block && block <= m_rba_last_block; }
    bool ecc_on() const { return !m_settings.disable_ecc; }
    // The element's flash image (section 0) and its bytes.
    const uint8_t* image(const PGM_CHAIN_ELEMENT& e, uint64_t& bytes) const;
    int table_index(uint32_t block) const;
    static void child_debug_lines(unsigned child, uint64_t start, uint64_t bytes);
    void drop_table();
    void set_progress(uint64_t done, uint64_t total) const;
    bool user_stopped() const;

    // init's steps (pgme_npfl_init.cpp).
    void read_settings();
    bool discover_ip(unsigned position, bool& result);
    bool open_node(SLD_HUB_HANDLE hub, unsigned node_index, unsigned position, unsigned version, bool& result);
    bool read_silicon_id();
    bool set_on_die_ecc();
    bool children_fit() const;
    bool files_fit_flash() const;
    // The flash that answered by its density ("NAND_512Mb").
    std::string density_name() const;
    bool shift_end_instruction();
    // The element's defined instruction codes (names 0 to 66) for end's claims.
    static std::vector<unsigned> instruction_codes(const PGM_CHAIN_ELEMENT& e);
    void release_hub();

    // Page access (pgme_npfl_ip_access.cpp, pgme_npfl_program.cpp).
    bool start_page_program(uint32_t block, uint32_t page, uint32_t column, bool half, bool with_data);
    bool finish_page_program(uint32_t& status);
    bool ecc_128_program(uint8_t* page_buffer, uint32_t bytes, uint32_t words_written);
    // ECC check of a read page's units against the codes in its spare: false
    // at the first uncorrectable unit.
    // The page's 128-byte units against their ECC codes, single bits
    // corrected in place; false (the unit named) when one can't be.
    bool ecc_check_page(uint8_t* page, uint32_t* uncorrectable_unit = nullptr) const;

    // The table (pgme_npfl_bad_block_table.cpp).
    bool read_table_header(uint32_t block, uint32_t page, bool with_status, uint32_t& value);
    bool write_table_copy(uint32_t block, uint32_t first_page, const std::vector<uint32_t>& values, uint32_t& pages);
    bool clear_table_block(uint32_t block);

    // Erase and program (pgme_npfl_program.cpp).
    struct NEW_BAD
    {
        std::vector<uint32_t> blocks;
        std::vector<uint32_t> replacements;
        uint32_t candidate = 0;
        unsigned marked = 0;   // by the maker
        unsigned failed = 0;   // during the operation
    };
    bool erase_child_blocks(uint32_t first, uint32_t last, bool table_found, bool full_chip, NEW_BAD& bad,
                            uint64_t& done, uint64_t total);
    bool erase_without_table(uint32_t block, NEW_BAD& bad);
    bool erase_listed(uint32_t block, int entry, NEW_BAD& bad);
    bool replace_new_bad(uint32_t block, NEW_BAD& bad, unsigned& counter);
    bool merge_new_bad(const NEW_BAD& bad);
    bool nand_active_block_program(uint32_t block, uint32_t page, uint32_t column, bool half, uint64_t start,
                                   uint64_t bytes, uint64_t& position, unsigned& fails, const PGM_CHAIN_ELEMENT& e);
    bool program_block(uint32_t block, const PGME_NPFL_PLACE& place, uint64_t start, uint64_t bytes,
                       uint64_t& position, NEW_BAD& bad, const PGM_CHAIN_ELEMENT& e);
    bool program_into_candidates(uint32_t block, int entry, const PGME_NPFL_PLACE& place, uint64_t start,
                                 uint64_t bytes, uint64_t& position, NEW_BAD& bad, const PGM_CHAIN_ELEMENT& e);
    // Bytes a program or verify takes of a child: the NAND child to the end of the file's data.
    uint64_t written_bytes(const PGM_CHAIN_ELEMENT& e, unsigned child, uint64_t start, uint64_t bytes) const;

    // Read-back (pgme_npfl_readback.cpp).
    unsigned verify_sld_with_header(unsigned position, bool verify, bool examine);
    bool read_child(PGM_CHAIN_ELEMENT& e, unsigned child, bool table_found, bool verify, bool examine,
                    std::vector<uint8_t>& examined, uint64_t& done, uint64_t total);
    bool read_page(uint32_t block, uint32_t page, uint32_t column, bool half, uint32_t n, bool header,
                   std::vector<uint8_t>& out, uint32_t* uncorrectable_unit);
    bool read_page_attempts(uint32_t block, uint32_t page, bool header, std::vector<uint8_t>& out, uint64_t address,
                            const char* step);
    bool compare(const uint8_t* read, const uint8_t* expected, uint32_t length, uint64_t address, bool verify,
                 unsigned position) const;
    void give_examined_image(PGM_CHAIN_ELEMENT& e, unsigned child, const std::vector<uint8_t>& image);
    // The element's NAND child of the current flash takes the examine.
    void set_child_operation_mask(PGM_CHAIN_ELEMENT& e) const;

    unsigned m_vji_pid;
    PGME_NPFL_SETTINGS m_settings;
    bool m_ip_found = false;
    uint32_t m_flash_index = 0;
    uint32_t m_address_cycles[4] = {0, 0, 0, 0};
    uint32_t m_nand_density_bits = 0;
    uint32_t m_nand_blocks = 0;
    uint32_t m_nand_pages_per_block = 0;
    uint32_t m_nand_bus_width = 8;
    uint32_t m_nand_marker_column = 0;
    uint32_t m_nand_block_size = 0;
    uint32_t m_nand_page_size = 0;
    uint32_t m_nand_spare_size = 0;
    uint32_t m_nand_single_page_size = 0;
    uint32_t m_nand_bbt_block = 0;
    std::vector<uint32_t> m_nand_bbt_bad_blocks;
    std::vector<uint32_t> m_nand_bbt_replacements;
    uint32_t m_rba_start = 0;
    uint32_t m_rba_end = 0;
    uint32_t m_rba_first_block = 0;
    uint32_t m_rba_last_block = 0;
    bool m_nand_bbt_pending = false;
    bool m_nand_bbt_complete = false;
    bool m_nand_small_page = false;
    std::vector<unsigned> m_active_npfl;
    SLD_NODE_HANDLE m_node = 0;
    bool m_node_locked = false;
    std::vector<SLD_HUB_HANDLE> m_hub;
    char* m_hardware = nullptr;
    unsigned m_last_ip_instruction = 15;
    unsigned m_nand_position = 0;  // the position whose IP is open
    bool m_write_protected = false;  // the flash answered write-protected: nothing more is erased or written
    bool m_quiet = false;          // a name query: no error for a flash nobody knows
    bool m_header_only = false;    // the last header read found every chunk uniform (for tests)
};
