// A serial configuration flash wired straight to the download cable's
// active-serial port (family 10): no FPGA and no JTAG scan in between,
// every flash command is a byte string the cable clocks into the flash
// (vji_active_serial_command), optionally capturing the flash's answer.
// The chain handed over describes the flash itself; its first element
// holds the programming file, whose bytes the flash stores bit-reversed.
//
// The engine drives one object per run (run_order/pgme_active_serial_step.cpp
// and, in a socket, pgme_asc_socket_step.cpp): init (open, lock, the
// configuration-control pin held low, identification), the 4-byte and
// register set-ups, the protection check, then erase, exam, blank_check,
// program and verify, and end (identification again, the pin released).
// Set-up and identification: pgme_asc_algorithm.cpp; the quad flashes'
// configuration registers: pgme_asc_kelsq.cpp; the operations:
// pgme_asc_erase_program.cpp and pgme_asc_readback.cpp.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_asc_family.h"
#include "pgme_family_step.h"

#include "flashdb.h"

#include <cstdint>
#include <memory>
#include <vector>

class PGME_ASC_ALGORITHM : public PGME_ALGORITHM, public PGME_ASC_FAMILY
{
public:
    // The flash's opcodes (each value is the opcode itself).
    enum PGME_ASC_INSTRUCTION : uint8_t
    {
        WRITE_STATUS = 0x01,
        PAGE_PROGRAM = 0x02,
        READ = 0x03,
        WRITE_DISABLE = 0x04,
        READ_STATUS = 0x05,
        WRITE_ENABLE = 0x06,
        FAST_READ = 0x0B,
        WRITE_BANK = 0x17,
        READ_CONFIG = 0x35,
        READ_FLAG_STATUS = 0x70,
        READ_ID = 0x9F,
        READ_SIGNATURE = 0xAB,
        AAI_WORD_PROGRAM = 0xAD,
        WRITE_NV_CONFIG = 0xB1,
        READ_NV_CONFIG = 0xB5,
        ENTER_4BYTE = 0xB7,
        BULK_ERASE = 0xC7,
        SECTOR_ERASE = 0xD8,
        EXIT_4BYTE = 0xE9,
    };

    // step: the run order's step that drives the object (the whole
    // active-serial run, or the in-socket step), which answers n_active.
    PGME_ASC_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* jtag,
                       PGME_RUN_STEP step = PGME_STEP_ACTIVE_SERIAL, PGM_PROGRAMMING_MODE mode = PGM_ACTIVE_SERIAL);
    ~PGME_ASC_ALGORITHM() override;

    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override;

    bool init() override;
    bool end() override;
    bool read_silicon_id();
    bool kelsq_initialize() override;
    bool enable_4byte_addressing() override;
    bool disable_4byte_addressing() override;
    bool check_block_protection() override;
    bool write_enable();
    bool write_disable();
    // True when the flash takes part in an operation of the filter at the
    // byte address (0xFFFFFFFF: anywhere) for the device index (0xFFFFFFFF:
    // any); counts m_n_active for the index 0xFFFFFFFF.
    bool set_active_device(unsigned address, unsigned filter, unsigned device_index);
    using PGME_ALGORITHM::set_active_device;

    bool erase() override;
    bool exam() override;
    bool blank_check() override;
    bool program() override;
    bool verify() override;
    bool secure() const { return false; }
    using PGME_ALGORITHM::end;
    using PGME_ALGORITHM::erase;
    using PGME_ALGORITHM::exam;
    using PGME_ALGORITHM::blank_check;
    using PGME_ALGORITHM::program;
    using PGME_ALGORITHM::verify;
    using PGME_ALGORITHM::secure;
    using PGME_ALGORITHM::init;
    using PGME_ALGORITHM::read_silicon_id;

    // Command buffers: the opcode, then the low w bits of value most
    // significant byte first, then n data bytes.
    static void load_instruction(uint8_t opcode, uint8_t* buffer, unsigned w, uint32_t value);
    static void load_instruction(uint8_t opcode, uint8_t* buffer, unsigned w, uint32_t value, unsigned n,
                                 const uint8_t* data);
    static void load_instruction_aai(uint8_t opcode, uint8_t* buffer, unsigned n, const uint8_t* data);
    // Every byte with its bit order reversed.
    static void align_data(const uint8_t* source, uint8_t* destination, size_t n);

    const PGMDEV_SFL_FLASH_INFO* flash() const { return m_flash_manager->mapped_flash(0); }

private:
    static constexpr unsigned READ_CHUNK = 2048;
    // The busy poll after a register write (status or configuration).
    static constexpr unsigned REGISTER_POLL_REPEATS = 1000000;

    // One command: write_bits out of the buffer, read_bits captured.
    VJI_ERROR command(const uint8_t* buffer, unsigned write_bits, uint8_t* read = nullptr, unsigned read_bits = 0);
    bool simple_command(uint8_t opcode);
    bool switch_4byte_addressing(bool enter);
    // Read status repeated until (status AND mask) equals m_unprotect_value.
    VJI_ERROR poll(const uint8_t* mask, unsigned repeat_count);
    // The busy poll of erase and program, then the flag status when the flash has one.
    VJI_ERROR busy_poll(unsigned repeat_count);
    // The status write that clears the protection bits, waited for: the
    // flash ignores commands while the write lasts.
    VJI_ERROR write_unprotect_status();
    unsigned address_bits() const { return m_byte4_addressing ? 32 : 24; }
    bool fail_unlocked(VJI_ERROR code, const char* timed_step);
    void unlock_handle();
    VJI_OPEN* handle() const { return m_open_ids != nullptr ? m_open_ids[0] : nullptr; }

    PGM_CHAIN_ELEMENT* element() const;
    // The file's device bit count F; 0 without data.
    uint64_t file_bits() const;
    // The size of the flash the file was made for (its data's without a device).
    uint64_t file_flash_bits() const;
    bool file_suits_flash(const PGMDEV_SFL_FLASH_INFO& info) const;
    // The bytes the operations handle (the half-size rule applied; warn: post
    // its warning).
    uint64_t handled_bytes(bool warn) const;
    const uint8_t* file_data() const;
    bool build_rev_data();
    void set_progress(uint64_t done, uint64_t total) const;
    bool user_stopped() const;
    VJI_ERROR read_chunk(uint32_t address, uint8_t* out, unsigned n);

    bool sector_erase(uint64_t n);
    bool bulk_erase();
    VJI_ERROR program_pages(uint64_t n, unsigned page, bool& walk_ok);
    VJI_ERROR program_words(uint64_t n, bool& walk_ok);
    // Compares the flash from address 0 with the reference (null: all 0xFF).
    bool compare(uint64_t n, unsigned filter, unsigned chunk, const uint8_t* reference);

    bool kelsq_micron_flow();
    bool kelsq_spansion_flow();
    void expected_nv_config(uint8_t& low, uint8_t& high, uint8_t& mask_low, uint8_t& mask_high, bool& carry) const;
    bool lookup_silicon_id(bool& found);

    PGME_RUN_STEP m_step;
    PGM_PROGRAMMING_MODE m_mode;
    std::unique_ptr<PGMDEV_FLASH_MANAGER> m_flash_manager;
    std::vector<uint8_t> m_rev_data;
    uint8_t m_unprotect_value = 0;
    uint8_t m_busy_mask = 1;
    uint8_t m_protection_mask = 0;
    uint8_t m_second_value = 0;
    uint8_t m_second_mask = 0;
    bool m_byte4_addressing = false;
    bool m_startup_protected = false;
    bool m_aai_mode = false;
    bool m_half_size = false;
    bool m_micron_flow = false;
    bool m_spansion_flow = false;
    bool m_flag_status = false;
    uint32_t m_sector_size = 0;
    bool m_locked = false;
    bool m_silicon_id_shown = false;
};
