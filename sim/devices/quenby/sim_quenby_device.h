// The Quenby flash FPGA ("model": "quenby"): an SRAM FPGA (every key of
// sim_sram_fpga_device.h holds, so it takes an SRAM image over JTAG and may
// host a debug hub) whose configuration lives in on-chip flash, programmed
// in system. The flash is one byte image, laid out as the
// device's flash-constant table lays it out: the configuration-option block
// (ICB, the first page), the done page (the second), then the sectors UFM1,
// UFM0, CFM2, CFM1 and CFM0 (UFM1 and UFM0 ufm_pages each, CFM2 and CFM1 a
// quarter of cfm_pages each, CFM0 the rest).
//
//   {"name": "ZQ02SA", "model": "quenby", "page_bytes": 2048, "ufm_pages": 2, "cfm_pages": 20,
//    "flash_identity": "0x5A000338",   // the word at 0x80001 + 4 * W / 64
//    "erase_us": 350000, "program_us": 300,   // erase and word times
//    "config_bits": 1126400, "conf_done_cell": 79, "init_wait_us": 1000,   // the SRAM side
//    "hub": {"nodes": [{"kind": "quenby_flash_ip", "memories": 2, "exponent": 8}]}}
//
// SRAM side: an image sent over JTAG takes only while the done entries are
// written (the flash FPGA keeps reloading its flash otherwise); the IR
// capture shows that in bit 2. The helper image of the fast programming
// mode is such an image, whose design word holds the hub's node 0: the
// flash-access IP (sim_quenby_flash_ip.h, memory count and exponent from
// the entry), which works on this device's flash. In-system programming
// stops an SRAM image (the hub goes); background programming keeps it
// running. Leaving in-system programming loads CFM0 into user mode;
// leaving background programming does so too unless an SRAM image runs,
// which keeps running until the device is reconfigured or enters
// in-system programming (the helper image outlives the option block and
// done entries it writes in background).
//
// The flash width W is 64 bits below 8192-byte pages, 128 from there. The
// instructions, by their numbers of the device database (its codes):
//   5 enters in-system programming (the design stops), 6 does so holding the
//   pins, 7 leaves it; 25 enters background programming (the design keeps
//   running), 26 leaves it. Leaving loads CFM0 into user mode (as above)
//   when the done entries are written. The flash instructions act only in
//   one of the modes.
//   10 the 23-bit word address, most significant bit first.
//   11 erase: at block * 0x100000 + 0x7FFFF (block 1 to 5) that sector,
//      else the 2048-byte page of the address; 47 erases all the flash. An
//      erase takes erase_us of virtual time; another instruction before
//      that cuts it short, the flash left as it was.
//   44 programs 32-bit words into the sectors, 45 into the ICB and done
//      pages: each update writes the word at the address (bits only clear:
//      a word programmed over data that was not erased comes out wrong) and
//      counts the address on. A word that comes within program_us of the
//      last one is lost (counted).
//   13, 14, 15 read the word at the address at low, high and normal margin
//      and count it on; 0x80001 + 4 * W / 64 reads the identity word, in
//      user mode too (outside the modes the flash reads all ones).
//   48 the one-bit configuration check: 1 in a mode with no erase or word
//      write running (the SRAM side's done marking reads it as ready).
//   49 the 16-bit status: bit 0 the done entries are written, bit 1 a key.
//   The key area, 4 words from word address 0x80100, takes 44 and reads
//   back; a full erase clears it.
// Data words travel least significant bit first: byte k of the image is
// bits 8k to 8k + 7 of a word. The done entries are 0x6C48A50F as they
// travel, at the done page's start and one flash width later.
//
// State: region "flash" (the image), region "key" (the key area), region
// "counts" (address loads, program words, lost words, read words, erases,
// full erases, mode entries, background words: the program words of them
// that came in background programming). `simboard show` gives the mode, what the
// design runs, the CRC-32 of the ICB page and of the sectors, the done
// entries, whether a key is programmed (its CRC-32, never the key) and the
// counts.
//
// Pins: ISP entry 6 holds each pin at the level its boundary cell was last
// preloaded with (SAMPLE/PRELOAD in user mode; in a cell bit 1 is the
// output, bit 2 the output enable); `simboard show` gives them, cell 0
// first ("clamped pins": 0, 1, Z, X for nothing preloaded). Leaving the mode
// starts the start-up log: each EXTEST update shows the clamp pins A and B
// (the last two cells) and the time since the one before, and the time
// since the last one ends it ("start-up": "AZ B1, +150 ms A1 B1, +21 ms").
//
// Fault switches: "bgp_refused" (background entry is ignored),
// "check_bit_zero" (the configuration check reads 0), "no_done_words"
// (writes to the done page are lost), "margin_word" (the word address that
// reads with bit 0 turned at low and high margin), "unerasable_word" (the
// word address an erase leaves 0), "key_reads_wrong" (the key area reads
// with bit 31 of each word turned).
#pragma once

#include "sim_sram_fpga_device.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SIM_QUENBY_DEVICE : public SIM_SRAM_FPGA_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_QUENBY_DEVICE(const std::string& name, unsigned ir_length);
    ~SIM_QUENBY_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_time(uint64_t microseconds) override;

    enum COUNT
    {
        ADDRESS_LOADS,
        PROGRAM_WORDS,
        LOST_WORDS,
        READ_WORDS,
        ERASES,
        FULL_ERASES,
        MODE_ENTRIES,
        BACKGROUND_WORDS,
        COUNT_SLOTS
    };
    uint32_t count(COUNT which) const { return m_counts[which]; }
    // The image's word at a byte address (least significant byte first).
    uint32_t image_word(uint64_t byte) const;
    bool done() const;
    bool key_programmed() const;

protected:
    void on_instruction(uint64_t code) override;
    void on_boundary_update(const SIM_BIT_BUFFER& bits) override;
    bool configuration_may_take() const override { return done(); }
    // Bit 2: the done entries are written.
    uint64_t ir_capture_value() const override { return done() ? 0x5 : 0x1; }

private:
    enum MODE
    {
        USER,
        ISP,
        BACKGROUND
    };
    struct AREA
    {
        uint64_t start, size;
    };

    bool read_quenby_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    // The hub's flash-access IP nodes work on this flash.
    void lend_flash();
    void define_codes(const SIM_MODEL_CONTEXT& context);
    SIM_DATA_REGISTER* register_of(unsigned number);
    // The start-up log of a clamped device: the clamp pins at each drive
    // pattern and the time between them.
    struct START_UP
    {
        char text[120] = {};
        uint64_t since_us = 0;
    };

    void enter(MODE mode);
    void clamp_pins();
    void leave();
    void start_erase(bool full);
    void finish_erase();
    void write_word(const SIM_BIT_BUFFER& bits, bool option_pages);
    void capture_word(SIM_BIT_BUFFER& bits, bool margin);
    bool in_mode() const { return m_mode != USER; }
    AREA sector(unsigned block) const { return m_sectors[block - 1]; }
    uint64_t image_size() const { return m_local.size(); }

    uint64_t m_page = 2048;
    unsigned m_width = 64;
    uint32_t m_identity = 0;
    uint64_t m_erase_us = 350000;
    uint64_t m_program_us = 300;
    AREA m_sectors[5] = {};
    std::vector<std::pair<unsigned, uint64_t>> m_codes;
    std::vector<uint8_t> m_local;
    uint8_t* m_flash = nullptr;
    uint32_t m_local_counts[COUNT_SLOTS] = {};
    uint32_t* m_counts = m_local_counts;
    uint8_t m_local_key[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t* m_key = m_local_key;
    uint8_t* m_pins = nullptr;  // a level a cell, then the START_UP
    START_UP* m_start_up = nullptr;
    std::optional<SIM_BIT_BUFFER> m_preload;
    unsigned m_instruction = 0;
    bool m_clamped = false;
    bool m_logging = false;
    MODE m_mode = USER;
    bool m_running = false;  // the design of CFM0 runs
    uint32_t m_address = 0;
    uint64_t m_busy_us = 0;
    bool m_erasing = false;
    AREA m_erase_area = {};
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_read_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_margin_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_program_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_option_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_check_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_status_register;
};
