// The quad-SPI flash (one flash, or several identical flashes side by side)
// behind the quad-SPI flash loader of an FPGA's design (family 37). The
// loader is a node of the FPGA's debug hub; every flash command is a loader
// instruction code followed by data scans of the node (the command word,
// page-transfer chunks, captured answers; layout in
// sim/devices/qpfl/sim_qpfl_node.h).
//
// The engine drives one object per run (run_order/pgme_qpfl_step.cpp),
// position by position: set_active_device admits the position and each
// operation, init opens the node, asks for the flash interface and
// identifies the flashes, then erase, exam, blank_check, program and verify
// walk the element's flash data in page and sector windows; end releases the
// flashes and closes the node. The flash data is one image for the whole
// group: byte i goes to flash i mod device_count.
//
// Files: pgme_qpfl_algorithm.cpp (set-up, grant, window selection, end),
// pgme_qpfl_identification.cpp (identification and the vendor set-ups),
// pgme_qpfl_operations.cpp (erase, program, read-back), pgme_qpfl_flash_list.cpp
// (QSPI_LIST).
#pragma once

#include "pgme_algorithm.h"
#include "pgme_qpfl_family.h"
#include "pgme_qpfl_flash_list.h"

#include "debughub.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct PGME_QPFL_CHILD_MASK_INFO
{
    uint32_t mask = 0;
    uint32_t start = 0;  // the child's bytes [start, end) of the flash data
    uint32_t end = 0;
    bool front_erased = false;
    uint32_t front_start = 0, front_end = 0;
    bool middle_erased = false;
    uint32_t middle_start = 0, middle_end = 0;
    bool back_erased = false;
    uint32_t back_start = 0, back_end = 0;
};

struct PGME_QPFL_DEVICE_INFO
{
    uint8_t device_count = 0;
    uint8_t io_mode = 1;
    bool multi_io = false;
    uint32_t shift_count = 0;
    uint32_t last_byte_count = 0;
    std::vector<PGME_QPFL_CHILD_MASK_INFO> child_mask_info;
    bool accidental_erase = false;
};

class PGME_QPFL_ALGORITHM : public PGME_ALGORITHM, public PGME_QPFL_FAMILY
{
public:
    static constexpr unsigned DEFAULT_STATE = 0xFFFFFFFF;
    static constexpr unsigned EVERY_OPERATION =
        PGM_OP_ERASE | PGM_OP_BLANK_CHECK | PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_EXAMINE;
    static constexpr unsigned QPFL_PROGRAM_PAGE_SIZE = 256;

    PGME_QPFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* jtag);
    ~PGME_QPFL_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override;
    bool init(unsigned position) override;
    unsigned read_silicon_id(unsigned position) override;
    bool erase(unsigned position) override;
    unsigned program(unsigned position) override;
    unsigned blank_check(unsigned position) override;
    unsigned verify(unsigned position) override;
    unsigned exam(unsigned position) override;
    bool end(unsigned position) override;
    // offset: a byte of the flash data or DEFAULT_STATE (the whole device);
    // size: the window in bytes (0: the default window of the operation).
    bool set_active_device(unsigned offset, unsigned device_index, unsigned current_op_mask, unsigned size) override;
    using PGME_ALGORITHM::set_active_device;
    std::string read_jic_device_id(unsigned position) override;
    bool secure() const { return false; }
    using PGME_ALGORITHM::secure;

    // What identification found (for the tests and the name query).
    const PGME_QSPI_FLASH* flash() const { return M_FLASH; }
    const PGME_QPFL_DEVICE_INFO& device_info() const { return m_device_info; }
    bool bulk_erase_chosen() const { return m_bulk_erase; }

    // The command word: the opcode, then value over width bits, each
    // reversed so that the flash receives it most significant bit first.
    static uint64_t make_opcode_qword(uint8_t opcode, uint32_t value, unsigned width);
    static uint32_t swap_data(uint32_t value, unsigned count);
    static uint32_t swap_byte(uint32_t value, unsigned count);
    static bool check_region_overlap(uint32_t start1, uint32_t end1, uint32_t start2, uint32_t end2);
    // The page-transfer geometry of a group.
    static void transfer_geometry(unsigned device_count, unsigned addessing_bit, uint32_t& shift_count,
                                  uint32_t& last_byte_count);

private:
    // Set-up and grant (pgme_qpfl_algorithm.cpp).
    bool check_for_unknown_device_chain() const;
    void reset_device_info();
    void check_chain_active(unsigned position) const;
    unsigned get_total_active(bool no_flash_check = false) const;
    SLD_ERROR open_loader(unsigned position, bool check_chain);
    void close_loader();
    void post_loader_absent(unsigned position, SLD_ERROR opened) const;
    bool check_element_data(unsigned position) const;
    bool determine_qpfl_granted(unsigned position);
    bool reset_qpfl_asmi_request();
    bool load_qpfl_instruction(unsigned code, unsigned* captured = nullptr);
    bool set_io1_operation(unsigned value);
    bool scan(unsigned bits, const uint8_t* in, uint8_t* out = nullptr);
    bool flush();
    bool delay(unsigned microseconds);
    bool is_loader_element(const PGM_CHAIN_ELEMENT* element) const;
    void manipulate_child_operation_mask(unsigned position, bool whole);
    bool check_operation_mask(unsigned position, unsigned current_op_mask, uint32_t child_mask);
    void record_accidental_erase(unsigned offset, unsigned window, unsigned device_index);
    bool reprograms_accidental_erase(unsigned offset, unsigned window);
    bool window_blank(const PGM_CHAIN_ELEMENT& element, unsigned offset, unsigned window) const;
    void set_child_operation_mask(PGM_CHAIN_ELEMENT* element);
    uint64_t flash_data_bits(const PGM_CHAIN_ELEMENT& element) const;
    PGM_CHAIN_ELEMENT* element(unsigned i) const { return (*m_elements)[i]; }
    void check_position(unsigned position) const;

    // Identification and the vendor set-ups (pgme_qpfl_identification.cpp).
    std::string read_device_id(unsigned position);
    bool read_device_id_with_operation(unsigned select, bool second);
    bool read_extra_id_bytes();
    bool command(uint8_t opcode, uint32_t value, unsigned width, unsigned execute_code, uint8_t* capture = nullptr);
    bool one_byte_command(uint8_t opcode);
    bool write_enable();
    bool enable_upper_addr();
    bool power_cycle_flash(bool flag);
    bool get_initial_numonyx(uint8_t opcode, unsigned count, uint32_t& value);
    bool set_initial_numonyx(uint8_t opcode, unsigned count, uint32_t value);
    bool set_powerful_initial_numonyx(uint8_t opcode, unsigned count, uint32_t value, unsigned mode);
    bool initial_numonyx(bool check);
    bool numonyx_register_dump();
    bool check_sector_protection();
    bool check_protection_value(bool& needs);
    bool read_protection_checking(bool& needs);
    bool unprotect_sector();
    bool check_device_quad_enable(bool& enabled);
    bool enable_quad();

    // Operations (pgme_qpfl_operations.cpp).
    // The steps a status poll waits for, as a time-out names them.
    static constexpr const char* ERASE_STEP = "the erase of its quad-SPI flash";
    static constexpr const char* PROGRAM_STEP = "a page write of its quad-SPI flash";
    static constexpr const char* REGISTER_STEP = "a register write of its quad-SPI flash";
    bool poll_status(unsigned timeout_s, bool progress, bool flag_mode, const char* step);
    bool poll_read_path(time_t start, unsigned timeout_s, bool progress, const char* step, bool first_flash);
    bool sector_erase(uint32_t wl);
    bool bulk_erase();
    bool page_program(unsigned position, uint32_t wl);
    bool read_back_data(unsigned position, unsigned operation);
    bool read_back_page_data(unsigned position, uint32_t wl, unsigned operation, uint8_t* image);
    bool enhanced_verify_status();
    bool batch_compared(uint32_t from, uint32_t to);
    void make_opcode_data(uint8_t* buffer, uint8_t opcode, uint32_t value, unsigned addr_size) const;
    uint32_t single_flash_address(uint32_t wl) const;
    std::vector<uint8_t> page_window(unsigned position, uint32_t wl) const;
    uint32_t data_bytes(unsigned position) const;
    const uint8_t* data(unsigned position) const;
    void set_progress(uint64_t done, uint64_t total) const;
    bool user_stopped() const;

    uint32_t m_mfc_id = 0;
    uint32_t m_device_id = 0;
    uint32_t m_extra_id = 0;
    bool m_bulk_erase = false;
    bool m_on_chip_compare = true;
    PGME_QPFL_DEVICE_INFO m_device_info;
    bool m_sld_node_locked = false;
    SLD_HUB_HANDLE m_hub = 0;
    SLD_NODE_HANDLE m_node = 0;
    const PGME_QSPI_FLASH* M_FLASH = nullptr;
    // A read-back found other data than expected (not a failed scan), so
    // the run names the verify or blank-check failure.
    bool m_read_difference = false;
    std::string m_difference_place;  // where the read-back first differed ("address 0x...: read ...")
};
