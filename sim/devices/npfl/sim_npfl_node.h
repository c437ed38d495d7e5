// The NAND flash loader of an FPGA design ("kind": "nand_loader"): a
// debug-hub node that passes command, address and data cycles straight to
// the NAND flash wired to the FPGA.
//
//   {"kind": "nand_loader", "id": 12,      // 7 for an older loader
//    "rba_start": 4000,                    // reserved-area start, 128 KiB units
//    "grant_after": 0,                     // polls of the information word before the grant
//    "never_granted": false,
//    "flash": {"maker": "0x2C", "device": "0x76", "blocks": 4096, "pages_per_block": 32,
//              "page_words": 512, "spare_words": 16, "bus16": false, "small_page": true,
//              "marker_column": 6, "bad_blocks": [7], "read_us": 12, "program_us": 200,
//              "erase_us": 2000}}
//
// Identity: manufacturer 110, node id 12. Instruction register of 5 bits,
// each code + 16:
// - 16 the end of an access: the flash interface is released (the next
//   access polls for the grant afresh);
// - 17 the information word (17 bits): bits 0-13 the reserved-area start,
//   bit 14 a large-page flash, bit 15 a 16-bit bus, bit 16 the grant (each
//   capture is a poll; the grant comes after grant_after polls and holds
//   until 16 or the design's restart);
// - 18 a data word to the flash at each update (the registers of 18, 20
//   and 21 are a bus word long: they keep the last bits shifted in; a byte
//   scan on a 16-bit bus gives its byte);
// - 19 a data word from the flash at each capture (of any length: a 1-bit
//   scan moves the flash's read position on too);
// - 20 a command cycle, 21 an address cycle (the low 8 bits);
// - 22 the page header of the last page read, a byte a capture, byte 0
//   first (NAND_FLASH::page_header).
// Cycles reach the flash only while the grant holds.
//
// Fault switches: nand_write_protected, nand_never_ready,
// nand_bad_erase_block BLOCK, nand_bad_program_page PAGE,
// nand_flip_one_bit PAGE, nand_flip_two_bits PAGE, nand_never_granted.
//
// State: the grant, polls, the data words read and whether the last set
// features switched the on-die ECC on, in a region of the board's state;
// the flash's array in its own region. simboard show prints them, the
// flash's CRC-32 and the first bytes of the bad-block table (pages 0 and 16
// of the highest reserved-area block whose page holds a table header).
#pragma once

#include "nand_flash.h"
#include "sim_hub_node.h"
#include "sim_pfl_port.h"

#include <memory>
#include <vector>

class SIM_NPFL_NODE : public SIM_HUB_NODE
{
public:
    static constexpr unsigned NODE_ID = 12;
    static constexpr uint64_t END = 16;
    static constexpr uint64_t INFO = 17;
    static constexpr uint64_t WRITE = 18;
    static constexpr uint64_t READ = 19;
    static constexpr uint64_t COMMAND = 20;
    static constexpr uint64_t ADDRESS = 21;
    static constexpr uint64_t HEADER = 22;

    struct SETUP
    {
        uint32_t rba_start = 0;
        uint32_t grant_after = 0;
        bool never_granted = false;
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_NPFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup, const NAND_FLASH_CONFIG& flash);

    void on_instruction(uint64_t instruction) override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    // The instruction alone picks the register: a batch goes to it whole.
    void scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                    SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass) override;
    // The flash ends its busy times on the hub's clock.
    bool on_clock(const uint64_t* microseconds) override
    {
        m_flash[0]->follow_clock(microseconds);
        return true;
    }
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    void on_reset() override;
    void on_faults() override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;

    NAND_FLASH& flash() { return *m_flash[0]; }
    bool granted() const { return m_kept->granted != 0; }
    void release();

private:
    struct KEPT
    {
        uint32_t granted;
        uint32_t polls;
        uint64_t words_read;
        uint32_t on_die_ecc;  // as the last set features left it
    };

    uint64_t poll_info();
    void apply_faults();
    std::string table_line(uint32_t page) const;

    SETUP m_setup;
    std::vector<std::unique_ptr<NAND_FLASH>> m_flash;  // one; a list for the state helpers
    KEPT m_local{};
    KEPT* m_kept = &m_local;
    bool m_faults_told = false;  // the host tells of every change (on_faults)
    unsigned m_header_byte = 0;
    SIM_PFL_PORT m_info;
    SIM_PFL_PORT m_write;
    SIM_PFL_PORT m_read;
    SIM_PFL_PORT m_command;
    SIM_PFL_PORT m_address;
    SIM_PFL_PORT m_header;
};
