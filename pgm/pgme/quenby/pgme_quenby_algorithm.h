// The in-system programming algorithm of the Quenby flash FPGAs (family
// 67). All devices that take part are driven through one JTAG scan queue
// (JAPI_ENGINE): per device an instruction and a data access are staged,
// and one call shifts them for every selected device at once.
//
// A device's flash image holds the configuration-option block (ICB, block
// 0), the sectors UFM1, UFM0, CFM2, CFM1 and CFM0 (blocks 1 to 5) and the
// done area (block 6), at the byte addresses of its flash-constant table.
// Pages of 2048 bytes move as 512 words of 32 bits.
//
// The engine builds two instances a run: the key-programming one (init,
// program_key, end) and the plain one (init, check_icb_bits, then the
// fast mode alone or erase, blank-check, program 1 to 5, verify, program
// 0, examine, and the end sequence).
#pragma once

#include "jtagengine.h"
#include "pgm_quenby_icb.h"
#include "pgme_algorithm.h"
#include "pgme_quenby_family.h"

#include <memory>
#include <string>
#include <vector>

struct PGME_QUENBY_DEVICE_DATA
{
    static constexpr unsigned SLOTS = 7;
    uint32_t current_addr = 0;
    // Requests by block; slot 6 is the status word (bit 0 key, bit 1 done).
    uint32_t op_mask[SLOTS] = {};
    uint32_t block_start_addr[SLOTS] = {};
    // Bytes for blocks 0 to 5; slot 6 the done area's width in bits.
    uint32_t block_byte_size[SLOTS] = {};
    std::vector<uint8_t> data;  // the page of the current read (empty: none)

    void clear();
};

class PGME_QUENBY_ALGORITHM : public PGME_ALGORITHM, public PGME_QUENBY_FAMILY
{
public:
    static constexpr unsigned PAGE_BYTES = 2048;
    static constexpr unsigned PAGE_WORDS = PAGE_BYTES / 4;
    static constexpr unsigned ICB = 0, CFM0 = 5, DONE_BITS = 6;
    static constexpr uint32_t DONE_ENTRY = 0xF0A51236;

    PGME_QUENBY_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                          VJI_CHAIN* vji_chain, unsigned hardware_id, bool ekp);
    ~PGME_QUENBY_ALGORITHM() override;

    // The family's interface (run order) and the base's slots.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    bool init(unsigned device) override;
    unsigned read_id_code(unsigned device, bool show, bool report) override;
    bool read_user_code(unsigned) override { return false; }
    bool erase(unsigned device) override;
    unsigned blank_check(unsigned device) override;
    unsigned exam(unsigned device) override;
    unsigned secure(unsigned) override { return 0; }
    bool status(unsigned) override { return false; }
    bool end(unsigned device) override;
    // Programming and verifying take their blocks and margin; the base's
    // one-argument slots keep their bodies.
    using PGME_ALGORITHM::program;
    using PGME_ALGORITHM::verify;
    unsigned program(unsigned device, unsigned first_block, unsigned last_block) override;
    unsigned verify(unsigned device, PGM_INSTR_NAME instruction) override;
    bool program_key(unsigned device) override;
    void check_icb_bits() override;
    bool check_speedmode() override;
    bool speedmode(unsigned device) override;
    bool check_active(unsigned mask, unsigned device, unsigned first_block, unsigned last_block) override;
    void exam_end(unsigned device) override;
    bool special_end(bool result, unsigned device) override;

    // The helper image's flash-access IP (pgme_quenby_flash_ip.cpp): its
    // information and status words, and one block operation (bit 0 erase,
    // 1 blank check, 2 program, 3 verify) through it.
    bool read_ip_info(SLD_NODE_HANDLE node, unsigned& memory_count, unsigned& exponent);
    bool read_ip_status(SLD_NODE_HANDLE node, unsigned& counter, unsigned memory_count, unsigned counter_bits);
    bool ip_access_flash(SLD_NODE_HANDLE node, unsigned device, unsigned block, unsigned memory_count,
                         unsigned exponent, uint32_t device_words, unsigned progress_base, unsigned operation);

    // Identification (read_id_code above).
    unsigned read_fid(unsigned device);
    // The fast mode (pgme_quenby_speedmode.cpp): enters background or
    // in-system programming on one device, optionally erases it in full and
    // writes its option block and done entries, leaves the mode and closes
    // the device in the queue.
    bool enter_mode_n_dsm(unsigned position, PGM_INSTR_NAME instruction, bool clear, bool program_icb, bool);

    // Mode entry and the end sequence.
    bool enter_mode(unsigned device);
    void exit_mode(unsigned device);
    bool start_up_with_io_clamp(unsigned device);
    void overwrite_io_clamp_bit(const PGM_JTAG_BSR* bsr, PGM_BIT_ARRAY& vector, unsigned index, bool output_enable,
                                bool output);
    bool read_status();
    bool check_status(unsigned mode, bool report);

    // Option bits.
    bool check_icb_bits(unsigned device);
    bool read_icb_backup_data(unsigned device, uint32_t address, uint8_t* buffer);
    // Rebuilds the ICB at the start of the examined image from the backup
    // and gives the flash-map text ("bICB ...;mCFM0 ...;tUFM ...;").
    std::string interpret_backup_bits(uint8_t* image, unsigned device);
    // Key programming.
    bool setup_ekp_address();
    bool program_ekp_backup_data();
    bool verify_ekp_backup_data();
    bool program_ekp_icb_data();

    // Blocks and pages.
    void get_pcf_block_info(unsigned device);
    void set_current_block(unsigned block);
    bool setup_address();
    bool setup_block_address(unsigned block);
    static bool compare_blank_data(const uint8_t* buffer, unsigned count);
    static bool compare_data(const uint8_t* read, const uint8_t* image, uint32_t offset, unsigned count);
    // The offset of the first byte that is not erased, or that differs from
    // the expected one; count when none is.
    static unsigned first_non_blank(const uint8_t* buffer, unsigned count);
    static unsigned first_difference(const uint8_t* read, const uint8_t* expected, unsigned count);
    bool access_flash(unsigned block, PGM_INSTR_NAME instruction, bool blank_check, uint8_t* exam_data);
    bool program_flash_block(PGM_INSTR_NAME instruction);
    bool read_flash_block(PGM_INSTR_NAME instruction, bool blank_check, uint8_t* exam_page);

    // Shared by the operations.
    bool fullchip_erase(bool run_every_step, bool skip_check, unsigned device);
    // The configuration check after a step (named in its failure).
    bool verify_dsm(const char* step, bool erase_on_failure);
    bool program_done_bit(unsigned mode);

    // The queue helpers.
    bool access_japi_engine(bool send_instruction, bool send_data, unsigned instruction_value, unsigned data_value,
                            bool flag);
    bool japi_delay(unsigned microseconds);
    bool japi_flush();
    unsigned get_element_instruction(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME name, unsigned& length) const;
    bool set_element_instruction(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME name, unsigned position);
    bool set_japi_instruction(PGM_INSTR_NAME name, unsigned device);
    bool set_japi_dr_access(unsigned length, unsigned bits_written, unsigned bits_captured, uint32_t value,
                            unsigned device);
    static bool is_possible_active(unsigned position, unsigned device)
    {
        return device == PGME_ALL_DEVICES || position == device;
    }

    const PGME_QUENBY_DEVICE_DATA* device_data(unsigned position) const
    {
        return position < m_data.size() ? &m_data[position] : nullptr;
    }
    PGME_QUENBY_DEVICE_DATA* device_data(unsigned position)
    {
        return position < m_data.size() ? &m_data[position] : nullptr;
    }
    unsigned block_percent(unsigned block) const { return m_block_percent[block]; }
    uint32_t total_size() const { return m_total_size; }
    JAPI_ENGINE* japi_engine() { return m_japi_engine.get(); }
    // The hardware a helper image would be configured through.
    unsigned hardware_id() const { return m_hardware_id; }

private:
    PGM_CHAIN_ELEMENT* element_at(unsigned position) const;
    unsigned positions() const { return unsigned(m_elements->size()); }
    bool reachable(unsigned position) const { return m_japi_engine && m_japi_engine->is_possible_active(position); }
    bool selected(unsigned position) const { return m_op_mask[position].get(0); }
    void select(unsigned position, bool on) { m_op_mask[position].set(0, on); }
    void deselect_all();
    // Selects the matching positions whose block 0 or block `block` request
    // shares a bit with mask, writing the debug line for each; their count.
    unsigned select_for_block(unsigned device, unsigned block, unsigned mask, const char* line);
    unsigned count_selected() const;
    void progress(unsigned percent);
    bool stopped();
    const uint8_t* file_image(unsigned position) const;
    bool send(bool instruction, bool data, unsigned data_value)
    {
        return access_japi_engine(instruction, data, 16, data_value, false);
    }
    bool stage_on_selected(PGM_INSTR_NAME name) { return set_japi_instruction(name, PGME_ALL_DEVICES); }
    bool address_of_selected(const std::vector<uint32_t>& word_addresses);
    void drop_accesses();
    bool program_ekp_words(PGM_INSTR_NAME instruction, bool icb, unsigned words);
    // One device of the fast mode, its registration in the queue, and its
    // sectors through the helper image's IP.
    bool speedmode_device(unsigned position);
    bool open_in_queue(unsigned position);
    bool ip_blocks(unsigned position);
    // Posts what the device's flash-access IP did not do; false.
    static bool ip_failed(unsigned position, const char* what);
    bool clamps(unsigned position) const;
    // The device's flash-constant rows; an internal error when it has none.
    static std::vector<PGM_QUENBY_FLASH_ROW> flash_rows(const PGM_CHAIN_ELEMENT* element);
    bool preload_clamps(unsigned device);
    bool stage_clamp_pattern(unsigned position, bool pin_a_high, bool pin_b_high);
    // The flash map (pgme_quenby_flash_map.cpp).
    static std::string map_item(const std::string& text, const char* name, uint64_t start, uint64_t bits);
    std::string default_flash_map(std::string text, unsigned device) const;
    std::string dual_image_map(std::string text, unsigned device) const;
    std::string single_image_map(std::string text, unsigned device, unsigned cfm_add) const;
    std::string user_flash_item(std::string text, unsigned device, unsigned first, unsigned last) const;
    // Clears the ICB bits of the image the backup vector does not keep; true
    // for a dual image (CFM_X2 set). cfm_add gets the CFM_ADD value.
    bool rebuild_icb(uint8_t* image, unsigned device, uint64_t vector, unsigned& cfm_add) const;

    unsigned m_hardware_id;
    std::unique_ptr<JAPI_ENGINE> m_japi_engine;
    std::vector<PGME_QUENBY_DEVICE_DATA> m_data;
    bool m_bgp_mode = false;
    bool m_isp_clamp = false;
    bool m_mode_entered = false;
    uint32_t m_largest_block_size[6] = {};
    uint32_t m_block_percent[6] = {};
    uint32_t m_total_size = 0;
    bool m_is_ekp;
};
