// The quad-SPI flash loader of an FPGA design ("kind": "qpfl"): a debug-hub
// node that drives `device_count` identical serial flashes side by side.
//
//   {"kind": "qpfl",
//    "flash": SERIAL,            // the flashes' part (flash/spi_nor_board_config.h)
//    "device_count": 2,          // 1 to 31 flashes of that part
//    "second_flash": SERIAL,     // fault: the second flash is another part
//    "old_node_id": false,       // the node answers to id 6 only (an older loader)
//    "never_granted": false,     // the flash interface is never granted
//    "multi_io": false,          // the grant shows the multi-lane recovery (bit 6)
//    "status_bit0": false}       // the grant status shows bit 0 as well
//
// Fault switches of the device that hosts the hub (simboard fault BOARD
// DEVICE NAME VALUE, read at every instruction): qpfl_never_granted,
// qpfl_flash_busy (a write never ends in flash VALUE, 1 the first) and
// qpfl_flipped_bit (reads of the first flash show bit VALUE flipped,
// byte * 8 + bit).
//
// Identity: manufacturer 110, node id 11 (6 with "old_node_id"); an 8-bit
// node instruction register. Codes (the data registers shift from bit 0):
// - 16 requests the flash interface; while the node is addressed its
//   instruction capture is the grant status: bit 7 granted, bits 1-5 the
//   flash count, bit 6 the multi-lane recovery. 255 releases it. 0 starts a
//   configuration of the FPGA (counted in the state).
// - 1 selects the read path (2 bits: 2 the first flash, 1 the second): what
//   the flashes answer is the selected one's answer.
// - 2 loads the 49-bit command word: bits 0-7 the opcode, bits 8 up the
//   value or address, each most significant bit first in shift order.
// - 3, 4, 19, 5, 20 and 21 execute it, when their 49-bit register is
//   captured, on every flash: the opcode alone (3), with 16 (4) or 8 (19)
//   value bits, a 32 (5) or 24-bit (20) address, or the identification read
//   (21, 40 answer bits). The answer of a read opcode enters the capture
//   most significant bit first from bit 9.
// - 8 starts a page transfer with its first 268-bit chunk, 24 continues it:
//   each chunk's bits 0-263 are 33 more bytes of the transfer (its last 4
//   bits are ignored). A transfer is the opcode and address bytes, then
//   256 x device_count data bytes. Byte i of the data belongs to flash
//   i mod device_count at the per-flash address + i / device_count (the
//   interleave). A page program (02, 12) reaches the flashes when its last
//   byte came in; a read (03, 13) reads the page at its first chunk, and
//   capture k under 24 gives chunk k of the transfer with the flashes' bytes
//   in place of the data, one bit late (bit 8b + j + 1 is bit j of byte b).
//   Every data byte written into a read transfer is compared with the
//   flashes' byte there (on-chip compare).
// - 9 starts a new compare; 25 captures its status (1 bit, 1 = every
//   compared byte matched since 9).
// - 250 is pin-level clocking: each 5-bit scan is one clock of every flash
//   (0x1F chip select high, ending a command; else the clock's data on the
//   flash's own lanes, most significant first: bits 0-3 with 4 lanes, bits
//   2-3 with 2; single-lane flashes ignore it).
// Bytes travel in shift order, bit 0 first: a flash holds each data byte of
// the file bit-reversed (as the serial flash loader's do).
//
// State: the grant, read path, command word, compare status and
// configuration count in a region of the board's state; each flash's array
// in its own region. simboard show also prints what a run's last page
// transfer and its compares looked like on the wire: the 268-bit scans of
// the last transfer (codes 8 and 24 since the last 8) and the compare
// statuses captured (code 25) since the flash interface was last granted.
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"
#include "spi_nor_flash.h"

#include <memory>
#include <optional>
#include <vector>

class SIM_QPFL_NODE : public SIM_HUB_NODE
{
public:
    static constexpr unsigned NODE_ID = 11;
    static constexpr unsigned OLD_NODE_ID = 6;
    static constexpr size_t MAX_FLASHES = 31;
    static constexpr size_t COMMAND_BITS = 49;
    static constexpr size_t CHUNK_BITS = 268;
    static constexpr size_t CHUNK_BYTES = 33;
    static constexpr size_t PAGE_BYTES = 256;

    struct SETUP
    {
        bool never_granted = false;
        bool multi_io = false;
        bool status_bit0 = false;
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_QPFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup,
                  std::vector<std::unique_ptr<SPI_NOR_FLASH>> flashes);

    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_instruction(uint64_t instruction) override;
    uint64_t ir_capture(uint64_t instruction) const override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    void on_time(uint64_t microseconds) override;
    void on_reset() override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

    bool granted() const { return m_kept->granted != 0; }
    unsigned configurations() const { return m_kept->configurations; }
    size_t flash_count() const { return m_flashes.size(); }
    SPI_NOR_FLASH& flash(size_t k) { return *m_flashes.at(k); }

private:
    struct KEPT
    {
        uint32_t granted;
        uint32_t read_path;
        uint32_t word_low;
        uint32_t word_high;
        uint32_t compare_ok;
        uint32_t configurations;
        uint32_t transfer_scans;
        uint32_t compare_statuses;
    };

    void apply_faults();
    SPI_NOR_FLASH& answering() const;
    void execute(uint64_t code, SIM_BIT_BUFFER& capture);
    void start_transfer();
    void take_chunk(const SIM_BIT_BUFFER& bits);
    void give_chunk(SIM_BIT_BUFFER& bits);
    size_t address_bytes(uint8_t opcode) const;
    void read_page();
    void program_page();
    void pin_clock(uint8_t symbol);

    SETUP m_setup;
    bool m_refusing = false;  // never granted, by the board or a fault switch
    std::vector<std::unique_ptr<SPI_NOR_FLASH>> m_flashes;
    KEPT* m_kept = nullptr;
    uint64_t m_instruction = 0;
    SIM_SHIFT_REGISTER m_read_path;
    SIM_SHIFT_REGISTER m_command;
    SIM_SHIFT_REGISTER m_execute;
    SIM_SHIFT_REGISTER m_chunk;
    SIM_SHIFT_REGISTER m_compare;
    SIM_SHIFT_REGISTER m_pin;
    // The running page transfer: the bytes in as shifted, and what a read
    // gives back in their place.
    std::vector<uint8_t> m_transfer;
    std::vector<uint8_t> m_read_back;
    size_t m_captures = 0;
    bool m_programmed = false;
    std::vector<uint8_t> m_pin_bytes;
    unsigned m_pin_bits = 0;
};
