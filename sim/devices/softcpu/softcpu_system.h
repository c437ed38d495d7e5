// SOFTCPU_SYSTEM: a soft-CPU system inside a simulated FPGA as its debug
// core sees it: general registers 0 to 31, the PC as register 32 and the
// control registers up to 48, run control (pause, go, step, reset), the
// executing core with its debug unit (softcpu_core.h), the debug memory (at
// least 257 words), and a memory map of peripherals (RAM, system id, flash
// slots).
//
// Simulated time: while let go, the core executes at the rate set by
// set_rate (instructions per millisecond) on the board's clock
// (sim_board_clock.h); every debug-core access, and every scan of the
// board's chain, first runs the instructions due since the one before
// (catch_up), so a program runs on while another node (its JTAG UART) is
// scanned, and between programs.
//
// The debug core's operations are those of the node protocol (see
// platform/cpudebug/tova2_core_link.h): debug-memory reads and writes,
// register access, control, state and bus access. A program started in the
// debug memory at word 8 is one of the host's monitor programs
// (tova2_monitor_marks.h); the model carries out its commands natively. It
// sets word 256 to 1 when it waits for a command, takes the command when the
// host writes word 255, and writes its results where the host reads them:
// a three-word monitor's result at word 124, a two-word monitor's answer
// from its buffer start (word 100 for the checksum monitor, 125 for the
// serial flash monitor, whose command is one SPI transfer through the
// controller at its first word: the bytes to send end at word 253, the
// control word holds their count in bits 22-31, the count to receive in
// bits 12-21, a write enable first in bit 11 and a wait until the flash is
// no longer busy in bit 10).
//
// Fault switches: a command that never finishes (a stop command 4 ends it),
// a monitor that dies (answers nothing more), and a failing debug-memory
// read.
#pragma once

#include "tova2_monitor_marks.h"
#include "sim_board_clock.h"
#include "sim_tap_device.h"
#include "softcpu_core.h"
#include "softcpu_slave.h"

#include <cstdint>
#include <memory>
#include <vector>

enum SOFTCPU_FAULT
{
    SOFTCPU_FAULT_NONE = 0,
    SOFTCPU_FAULT_COMMAND_TIMEOUT,  // the next command never finishes
    SOFTCPU_FAULT_MONITOR_DIES,     // the next command kills the monitor
    SOFTCPU_FAULT_READ_FAILS,       // the next debug-memory read fails
};

class SOFTCPU_SYSTEM
{
public:
    explicit SOFTCPU_SYSTEM(uint32_t dm_words = 512, bool big_endian = false, uint32_t log2_dwidth = 5);

    // The memory map. Flash slots may name the base of their controller's
    // registers (on-chip and quad serial flash commands address the
    // controller, not the flash).
    void add_slave(uint32_t base, uint32_t size, std::shared_ptr<SOFTCPU_SLAVE> slave);
    void add_flash(uint32_t base, std::shared_ptr<SOFTCPU_FLASH> flash, uint32_t csr_base = 0xFFFFFFFF);
    // A serial-flash controller whose register block starts at base.
    void add_spi_controller(uint32_t base, uint32_t size, std::shared_ptr<SOFTCPU_SPI_SLAVE> controller);

    // Node operations.
    uint32_t dm_words() const;
    bool big_endian() const;
    uint32_t log2_dwidth() const;
    bool dm_read(uint32_t first, uint32_t count, uint32_t* words);
    bool dm_write(uint32_t first, uint32_t count, const uint32_t* words);
    bool reg_read(int n, uint32_t& value) const;
    bool reg_write(int n, uint32_t value);
    bool pause();
    bool go();
    bool reset_and_pause();
    bool run_dm_program();
    // One instruction while paused; false when not paused.
    bool step();
    // The debug unit's registers (softcpu_core.h): 0x00 the stop reason,
    // 0x01 a write steps.
    bool dcr_read(uint32_t n, uint32_t& value);
    bool dcr_write(uint32_t n, uint32_t value);
    // Runs the instructions due on the clock since the last call.
    void catch_up();
    void set_rate(uint32_t instructions_per_ms);
    uint32_t state() const;  // bit 0 paused, bit 1 a monitor runs
    bool bus_read(uint32_t address, unsigned char* bytes, uint32_t length);
    bool bus_write(uint32_t address, const unsigned char* bytes, uint32_t length);

    // Moves the registers and the memories of the map (RAM, flash) into the
    // board's state, one region each under the prefix, so they outlive the
    // process.
    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    // One line for each memory of the map (RAM and flash): its base, size
    // and the CRC-32 of its bytes, so a board's state shows what a run left.
    void describe_memories(SIM_STATE_LINES& lines);

    void set_fault(SOFTCPU_FAULT fault);
    SOFTCPU_MONITOR_KIND running_monitor() const;
    // How many commands each monitor kind carried out, and the most commands
    // that were waiting for their result read at once.
    unsigned commands_done(SOFTCPU_MONITOR_KIND kind) const;
    // The reset vector that reset_and_pause loads into the PC.
    void set_reset_vector(uint32_t address);
    bool running() const;  // let go and not paused

private:
    struct MAPPED
    {
        uint32_t base;
        uint32_t size;
        std::shared_ptr<SOFTCPU_SLAVE> slave;
    };
    struct FLASH_SLOT
    {
        uint32_t base;
        uint32_t csr_base;
        std::shared_ptr<SOFTCPU_FLASH> flash;
    };

    MAPPED* find_mapped(uint32_t address, uint32_t length);
    FLASH_SLOT* flash_at(uint32_t address);
    FLASH_SLOT* flash_of_csr(uint32_t csr);
    void take_command();
    void run_flash_command(uint32_t first, uint32_t second, uint32_t code);
    void run_checksum_command(uint32_t first, uint32_t control);
    void run_spi_command(uint32_t controller, uint32_t control);
    uint32_t bus_word(uint32_t address, bool& ok);
    void set_ready(bool ready);
    // True while the monitor still waits for the flash of its last command.
    bool monitor_polling();

    uint32_t& reg(int n) { return reinterpret_cast<uint32_t*>(m_regs.data())[n]; }
    uint32_t reg(int n) const { return reinterpret_cast<const uint32_t*>(m_regs.data())[n]; }
    void stop(int reason);

    // The words after the registers hold the stop reason and the run state
    // (RUN_GOING, RUN_WEDGED), so a later process finds the processor
    // running or paused as an earlier one left it.
    static constexpr int STOP_WORD = SOFTCPU_CORE::REGISTERS;
    static constexpr int RUN_WORD = STOP_WORD + 1;
    enum : uint32_t { RUN_GOING = 1, RUN_WEDGED = 2 };
    bool paused() const { return (reg(RUN_WORD) & RUN_GOING) == 0; }
    bool wedged() const { return (reg(RUN_WORD) & RUN_WEDGED) != 0; }
    void set_run_bit(uint32_t bit, bool on) { reg(RUN_WORD) = on ? reg(RUN_WORD) | bit : reg(RUN_WORD) & ~bit; }
    std::vector<uint32_t> m_dm;
    SIM_PERSISTENT_BYTES m_regs{(SOFTCPU_CORE::REGISTERS + 2) * sizeof(uint32_t), 0};
    SOFTCPU_CORE m_core;
    bool m_first = false;  // the next instruction starts a resume
    uint32_t m_rate = 1000;
    // The board time the core has run to, kept with its registers.
    SIM_PERSISTENT_BYTES m_ran_to{sizeof(uint64_t), 0};
    SIM_BOARD_CLOCK* m_clock = nullptr;
    uint64_t now_us() const;
    uint64_t& ran_to();
    bool m_big_endian;
    uint32_t m_log2_dwidth;
    uint32_t m_reset_vector = 0;
    SOFTCPU_MONITOR_KIND m_monitor = SOFTCPU_MONITOR_NONE;
    SOFTCPU_FLASH* m_polled_flash = nullptr;  // the flash the monitor polls
    bool m_monitor_dead = false;
    bool m_hung = false;
    SOFTCPU_FAULT m_fault = SOFTCPU_FAULT_NONE;
    uint32_t m_calibration_loops = 0;
    std::vector<MAPPED> m_map;
    std::vector<FLASH_SLOT> m_flashes;
    std::vector<std::pair<uint32_t, std::shared_ptr<SOFTCPU_SPI_SLAVE>>> m_spi_controllers;
    unsigned m_done[SOFTCPU_MONITOR_KIND_COUNT] = {};
};
