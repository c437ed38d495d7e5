// The serial flash loader of an FPGA design ("kind": "sfl"): a debug-hub
// node that turns loader instruction codes and data scans into transactions
// on the serial flashes hanging on the FPGA's active-serial pins.
//
//   {"kind": "sfl", "version": 1, "ir_width": 12,
//    "flashes": [SERIAL, ...],        // 1 to 3 cascaded flashes, or "flash": SERIAL
//    "never_granted": false,          // the flash interface is never granted
//    "chip_selects": 2,               // the chip-select count the grant shows
//                                     // (default: the flashes; 0 to 15)
//    "lane_recovery": false,          // the grant allows the dual/quad recovery
//    "crc_wrong_page": 5}             // fault: the speed mode's CRC of that page is wrong
//
// The same faults, and the flashes' own, are fault switches of the device
// that hosts the hub too (simboard fault BOARD DEVICE NAME VALUE, read at
// every instruction): sfl_never_granted, sfl_chip_selects, sfl_crc_wrong_page,
// sfl_flash_busy (a write never ends in flash VALUE, 1 the first),
// sfl_flash_slow (microseconds every write of the flashes takes in one
// wait) and sfl_flipped_bit (reads of the first flash show bit VALUE
// flipped, byte * 8 + bit).
//
// SERIAL is the serial-flash object of flash/spi_nor_board_config.h.
// Identity: manufacturer 110, node id 4, versions 0 to 3.
//
// Version 0 (the plain loader): its data register is one bit in the chain's
// shared stream. Code 2 requests the flash interface (the instruction
// capture under 2 shows bit 3 once granted) and, as a data register, takes
// the 27-bit start counter; code 4 takes the end counter; code 1 releases.
// Under code 8, the clocks from the start counter to the end counter (both
// counted from the first clock of the scan) send TDI to the first flash
// with chip select low, and the flash's answer enters the bit instead of
// TDI, so it leaves one clock late; the other clocks pass TDI through the
// bit.
//
// Versions 1 to 3 (hub instruction codes):
// - 4095 requests the flash interface; while it is granted, the node's
//   instruction capture shows the grant status: bit 11 granted, bits 6-9
//   the number of chip selects. 3840 releases it.
// - Commands come in arm/execute pairs: 1/16 (one-byte commands), 256/512
//   (status reads), 11/27 and 10/26 (24 and 48-bit frames), 4/64 (page
//   program), 2/32 (signature read), 1024/2048 (identification read, sector
//   erase), 8/128 (array read). A scan under the arm code records its frame:
//   the scan's last bits, as many as the code's frame has (in a chain the
//   devices nearer TDO put their bypass bits ahead). A scan under the
//   execute code sends the armed frame to the selected flash, chip select
//   low for the scan, its answer shifted out one bit late from the first
//   clock; the execute scan's own bits are not looked at. An execute of
//   another code than the armed one's, or without a grant, reaches nothing.
//   Auto-address-increment words: once a 24-bit word frame (0xAD and two
//   bytes) is armed under 11, every scan under 27 sends the armed word and
//   arms its own last 24 bits, so the words go out one scan behind (one
//   more scan sends the last).
// - 2560 selects the chip select: an 8-bit register, one bit per flash
//   (0xA5 and 0x00, the enable and disable codes, select the first); a
//   chip select with no flash selects none.
// - 2730 is pin-level mode: each scan of 5 bits is one clock of the flash
//   interface (symbol 0x1F: chip select high, ending a command; else bits
//   0 to 3 carry the clock's data on the selected flash's 4 or 2 lanes,
//   most significant first: with 2 lanes bits 2 and 3).
// - 273 takes the loader's 4-byte flag (one bit): page programs and sector
//   erases reach the flash only when the flag agrees with the flash's
//   address mode (the loader counts the address bits by it).
//
// Versions 2 and 3 add the speed mode's wide register under 65, 9, 129 and
// 137 (sim_sfl_speed_port.h).
//
// State: the grant, the armed command and the chip select in a region of
// the board's state; each flash's array in its own region.
#pragma once

#include "sim_hub_node.h"
#include "sim_sfl_speed_port.h"
#include "sim_shift_register.h"
#include "spi_nor_flash.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using SIM_SFL_FLASHES = std::vector<std::unique_ptr<SPI_NOR_FLASH>>;

class SIM_SFL_NODE : public SIM_HUB_NODE, private SIM_DATA_REGISTER
{
public:
    static constexpr unsigned NODE_ID = 4;
    static constexpr uint64_t REQUEST = 4095;
    static constexpr uint64_t RELEASE = 3840;
    static constexpr uint64_t CHIP_SELECT = 2560;
    static constexpr uint64_t FOUR_BYTE_FLAG = 273;
    static constexpr uint64_t PIN_LEVEL = 2730;
    static constexpr uint64_t LANE_RECOVERY = 0x400;
    static constexpr uint64_t GRANTED = 0x800;
    static constexpr unsigned FLASH_COUNT = ~0u;  // the chip-select count of the flashes
    static constexpr uint64_t PLAIN_REQUEST = 2;
    static constexpr uint64_t PLAIN_END_COUNTER = 4;
    static constexpr uint64_t PLAIN_DATA_SHIFT = 8;
    static constexpr uint64_t PLAIN_RELEASE = 1;
    static constexpr uint64_t PLAIN_GRANTED = 0x8;
    static constexpr size_t SPEED_REGISTER_V2 = 2100;
    static constexpr size_t SPEED_REGISTER_V3 = 2108;
    static constexpr uint64_t AAI_WORD_ARM = 11;
    static constexpr uint8_t AAI_OPCODE = 0xAD;

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    // Builds a loader from its board-file entry over the identity's
    // defaults; `make` constructs it, so that a build of the loader with
    // more registers (the debug capture) reads the same entry; a width
    // below min_ir_width is refused.
    using MAKER = std::function<std::unique_ptr<SIM_SFL_NODE>(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width,
                                                             SIM_SFL_FLASHES flashes, bool never_granted,
                                                             unsigned chip_selects, bool lane_recovery)>;
    static std::unique_ptr<SIM_SFL_NODE> create_loader(const SIM_HUB_NODE_CONTEXT& context,
                                                       SIM_HUB_NODE_IDENTITY identity, unsigned min_ir_width,
                                                       std::string& error, const MAKER& make);
    SIM_SFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, SIM_SFL_FLASHES flashes,
                 bool never_granted = false,
                 unsigned chip_selects = FLASH_COUNT, bool lane_recovery = false);

    void add_speed_mode(std::optional<uint32_t> crc_wrong_page);
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_instruction(uint64_t instruction) override;
    void on_faults() override;
    uint64_t ir_capture(uint64_t instruction) const override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    void on_time(uint64_t microseconds) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

    bool granted() const { return m_kept->granted != 0; }
    size_t flash_count() const { return m_flashes.size(); }
    SPI_NOR_FLASH& flash(size_t k) { return *m_flashes.at(k); }

private:
    struct KEPT
    {
        uint32_t granted;
        uint32_t armed_code;
        uint32_t armed_opcode;
        uint32_t selected;
        uint32_t start_counter;  // version 0
        uint32_t end_counter;
        uint32_t four_byte;      // the loader counts 32 address bits
    };

    // The command port under an arm or execute code.
    void capture() override;
    void shift(const uint8_t* in, uint8_t* out, size_t n) override;
    bool next_out() const override { return m_next_out; }
    void update() override;
    size_t length() const override { return 0; }

    bool plain() const { return identity().version == 0; }
    void apply_faults();
    void describe_ignored_faults(SIM_STATE_LINES& lines) const;
    void take_bit(bool bit);
    void pass_bit(bool bit);
    void append_bit(bool bit);
    void answer_bit();
    bool armed_bit_leaving(size_t length) const;
    size_t arm_bits(uint64_t code) const;
    void arm(uint64_t code);
    bool executing() const;
    bool addressed_as_flash_is() const;
    void pin_clock(uint8_t symbol);
    void select(uint8_t value);

    std::vector<std::unique_ptr<SPI_NOR_FLASH>> m_flashes;
    std::unique_ptr<SIM_SFL_SPEED_PORT> m_speed;  // versions 2 and 3
    bool m_never_granted;
    unsigned m_chip_selects;
    std::optional<uint32_t> m_crc_wrong_page;
    // As the fault switches have them, over the board file's values.
    bool m_refusing = false;
    bool m_faults_told = false;  // the host tells of every change (on_faults)
    unsigned m_shown_chip_selects = 0;
    bool m_lane_recovery;
    KEPT m_local{};
    KEPT* m_kept = &m_local;
    SIM_SHIFT_REGISTER m_chip_select;
    SIM_SHIFT_REGISTER m_counter;       // version 0's start and end counters
    SIM_SHIFT_REGISTER m_four_byte_flag;
    SIM_SHIFT_REGISTER m_pin_symbol;
    std::vector<uint8_t> m_pin_bytes;   // the clocks of the command in progress, as bytes
    size_t m_pin_bits = 0;
    uint64_t m_code = 0;                // the instruction of the scan in progress
    uint64_t m_clock = 0;               // clocks of the scan so far (version 0)
    std::vector<uint8_t> m_frame;       // the bits shifted in, most significant first per byte
    size_t m_frame_bits = 0;
    size_t m_read_header = 0;           // bits before a read's answer (0: no read)
    std::vector<uint8_t> m_answer;
    std::vector<uint8_t> m_armed;       // the armed frame, most significant first per byte
    size_t m_armed_bits = 0;
    bool m_next_out = false;
    bool m_aai_words = false;           // an execute scan of the word stream (see capture)
};
