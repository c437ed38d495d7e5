// SPI_NOR_FLASH: a serial NOR flash at the level of its SPI transactions,
// its array and non-volatile registers (protection bits, configuration
// registers) in the board's state once attached,
// shared by every path to serial flash (the cable's active-serial port, the
// soft-CPU system's controllers). Erase sets bytes to 0xFF, program clears
// bits; writes need the write-enable latch, are refused inside protected
// blocks and while the flash is busy. A write keeps the flash busy for the
// time of its kind (SPI_NOR_TIMES) on the flash's own time, which moves as
// its host lets time pass (elapse) and by the clocks of the bytes sent to
// it directly (transfer, at TRANSFER_HZ); a host that sends the next write
// without waiting or polling loses it, as on silicon. Addresses are 3 bytes until 4-byte mode is entered, by B7 or by
// the bank register's extended-address bit (17), or always 4 for the 4-byte
// opcodes. Auto-address-increment word programming (AD) runs until a write
// disable. Deep power-down ignores everything but its release.
#pragma once

#include "sim_persistent_bytes.h"
#include "sim_spi_target.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The busy time of each kind of write, in microseconds. Scaled down from
// silicon's (a page 0.7 ms, a sector 0.5 s, the whole flash a minute) so a
// run that polls costs a few dozen status reads a write at the cable's
// clock, while a run that neither waits nor polls still meets a busy flash.
struct SPI_NOR_TIMES
{
    uint32_t page_program_us = 20;
    uint32_t word_program_us = 2;       // one auto-address-increment word
    uint32_t subsector_erase_us = 200;  // 4 KiB (20)
    uint32_t sector_erase_us = 800;     // D8 / DC
    uint32_t bulk_erase_us = 8000;
    uint32_t register_write_us = 50;    // status and configuration registers
};

struct SPI_NOR_CONFIG
{
    uint32_t size = 0x100000;
    uint32_t sector_size = 0x10000;  // erased by D8 / DC
    uint32_t page_size = 256;
    uint8_t id[3] = {0x20, 0xBA, 0x14};
    uint8_t signature = 0x13;        // answered by AB
    SPI_NOR_TIMES times;
    uint32_t busy_us = 0;            // when not 0: every write keeps the flash busy this long
    uint32_t busy_polls = 0;         // when not 0: a write ends after so many status reads instead
    uint8_t status = 0;              // the status register at power-up (protection bits)
    bool busy_forever = false;       // a write never ends (fault)
    bool io_modes = false;           // dual and quad I/O modes ignore single-lane commands
    bool aai_only = false;           // no page program (02): words by auto-address increment (AD) only
    bool needs_flag_read = false;    // stacked dies: no program or erase until the flag status (70) was read
                                     // after the last one
    uint16_t nv_config = 0xFFFF;     // the non-volatile configuration register at power-up
    uint64_t flipped_bit = ~uint64_t(0);  // reads show this bit of the array flipped (byte * 8 + bit; fault)
    // Quad-SPI flash loader flashes: the fourth and fifth bytes of the 9F
    // answer (id_tail_given: the answer is five bytes long, not the three
    // repeated), and protection bits that so many status writes leave set
    // before one clears them (PROTECTION_NEVER_CLEARS: none does; fault).
    static constexpr uint32_t PROTECTION_NEVER_CLEARS = 0xFFFFFFFF;
    bool id_tail_given = false;
    uint16_t id_tail = 0;
    uint32_t protection_stuck = 0;
};

// Fault switches a host turns on while the board runs, over the board
// file's values (unset: the board file's).
struct SPI_NOR_FAULTS
{
    bool busy_forever = false;
    std::optional<uint32_t> busy_us;
    std::optional<uint64_t> flipped_bit;  // ignored past the array
    // The active-serial port's switches: the block-protection bits set at
    // power-up, and another electronic signature.
    bool protected_blocks = false;
    std::optional<uint8_t> signature;
};

class SPI_NOR_FLASH : public SIM_SPI_TARGET
{
public:
    explicit SPI_NOR_FLASH(const SPI_NOR_CONFIG& config);

    // The faults the loader node decides for this flash (not board switches).
    void set_flash_faults(const SPI_NOR_FAULTS& faults);

    void transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits) override;
    // The same transaction in whole bytes, on the flash's own pins (not
    // through a port that may hold it off).
    void transfer(const std::vector<uint8_t>& send, std::vector<uint8_t>& receive, size_t receive_count);

    SIM_PERSISTENT_BYTES& contents();
    // The array moves into the board's state (SIM_SPI_TARGET's attach).
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    uint8_t status() const;
    bool four_byte_mode() const;
    bool powered_down() const;
    uint8_t config2() const;
    uint8_t config_register() const { return m_config_register; }
    // The lanes the flash takes commands on: 4 or 2 once a quad or dual I/O
    // mode is on (with io_modes), else 1.
    unsigned lanes() const;
    // A command clocked in on the flash's own lanes.
    void wide_command(const std::vector<uint8_t>& bytes);
    // The non-volatile configuration register as it was last written (first
    // byte sent in the low byte).
    uint16_t nv_config() const { return m_nv_config; }
    // The non-volatile registers as simboard show prints them.
    std::string registers_text() const;
    // Time passes for the flash: a write in progress ends once its time has
    // (the first call after the command that started it is that command's
    // own time, which the write does not count).
    void elapse(uint64_t microseconds);
    bool busy() const { return (m_status & 0x01) != 0; }
    // The clock of the bytes transfer() sends (its time passes for the flash).
    static constexpr uint64_t TRANSFER_HZ = 8000000;

protected:
    // The address mode as a port that keeps it across programs left it.
    void set_four_byte_mode(bool on) { m_four_byte = on; }

private:
    // The command table (spi_nor_flash_commands.cpp): each opcode the part
    // has, what it takes and its handler; a transaction is checked against
    // its row before the handler runs.
    struct OPCODE;
    struct REQUEST;
    static const OPCODE OPCODES[];
    static const OPCODE* find_opcode(uint8_t code);
    void command(const uint8_t* bytes, size_t count, uint8_t* read, size_t read_count);

    // The handlers of the table's rows.
    void read_status(const REQUEST& request);
    void read_flag_status(const REQUEST& request);
    void read_id(const REQUEST& request);
    void read_signature(const REQUEST& request);
    void read_nv_config(const REQUEST& request);
    void read_v_config(const REQUEST& request);
    void read_ev_config(const REQUEST& request);
    void read_config_register(const REQUEST& request);
    void read_bank(const REQUEST& request);
    void read_config2(const REQUEST& request);
    void read_data(const REQUEST& request);
    void write_enable(const REQUEST& request);
    void write_disable(const REQUEST& request);
    void clear_flag_status(const REQUEST& request);
    void write_bank(const REQUEST& request);
    void enter_four_byte(const REQUEST& request);
    void exit_four_byte(const REQUEST& request);
    void enter_deep_power_down(const REQUEST& request);
    void write_status(const REQUEST& request);
    void write_config2(const REQUEST& request);
    void write_v_config(const REQUEST& request);
    void write_ev_config(const REQUEST& request);
    void write_nv_config(const REQUEST& request);
    void page_program(const REQUEST& request);
    void aai_program(const REQUEST& request);
    void subsector_erase(const REQUEST& request);
    void sector_erase(const REQUEST& request);
    void bulk_erase(const REQUEST& request);

    bool address_of(const uint8_t* bytes, size_t count, bool four, uint32_t& address) const;
    bool writable(uint32_t address) const;
    void start_write(uint32_t kind_us);
    void end_write();
    void erase(uint32_t address, uint32_t length);
    void program(uint32_t address, const uint8_t* data, size_t count);
    void read_array(uint32_t address, uint8_t* out, size_t count) const;

    // The non-volatile registers, kept in the board's state beside the array.
    struct NONVOLATILE
    {
        uint8_t status;  // the protection bits of the status register
        uint8_t config2;
        uint16_t nv_config;
        uint8_t config;  // the configuration register (0x35; second byte of 0x01)
    };
    void save_registers();

    SPI_NOR_CONFIG m_config;
    SPI_NOR_CONFIG m_board;  // as the board file gave it, before fault switches
    SIM_PERSISTENT_BYTES m_bytes;
    NONVOLATILE* m_saved = nullptr;
    uint8_t m_status = 0;  // bit 0 WIP, 1 WEL, 2-4 and 6 block protect, 5 top/bottom
    uint8_t m_flag_status = 0x80;
    uint16_t m_nv_config;
    uint8_t m_v_config = 0xFB;
    uint8_t m_ev_config = 0xDF;
    uint8_t m_config2 = 0x00;  // read by 3F, written by 3E (holds the quad-enable bit)
    uint8_t m_config_register = 0x00;
    bool m_flag_unread = false;  // a program or erase whose flag status was not read yet
    bool m_aai = false;        // an auto-address-increment sequence runs
    uint32_t m_aai_address = 0;
    uint64_t m_busy_left_us = 0;
    uint32_t m_busy_polls_left = 0;
    bool m_own_clocks_pending = false;  // the next elapse is the starting command's own time
    uint64_t m_transfer_clocks = 0;  // of transfer(), less than a microsecond's worth kept
    bool m_four_byte = false;
    bool m_deep_power_down = false;
    uint32_t m_status_writes = 0;  // since power-up, for protection_stuck
};
