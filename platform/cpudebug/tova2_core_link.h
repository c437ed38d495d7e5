// TOVA2_CORE_LINK: one connection to a soft CPU's debug core, the
// transactions of the debug core's hub node. TOVA2DEBUG and TOVA2OCI speak
// only through it; the hub-backed link carries each call as one node
// transaction, and tests may put an in-process link in its place
// (TOVA2DEBUG::set_link_factory).
//
// Node protocol. The debug core is node id 4 of manufacturer 110 on the
// FPGA's debug hub, with a 4-bit node instruction; each link call is a few
// node scans (tova2_hub_link.cpp; the simulated node is
// sim/devices/softcpu/softcpu_node.h):
//   1 ADDRESS  32-bit register: the address of the next DM, BUS or REG scans
//   2 DM       33 bits: captures the debug-memory word at the address with
//              bit 32 set when it could be read; writes the word shifted in
//              when bit 32 is shifted in set; then moves one word on
//   3 BUS       9 bits: the same for one byte of the CPU's memory map
//   4 REG      33 bits: the same for register number = address (32 = PC),
//              without moving on
//   5 CONTROL  32 bits: captures the state (bit 0 paused, bit 1 a
//              debug-memory program runs); performs the TOVA2_CONTROL action
//              shifted in (0xFFFFFFFF: none)
//   6 INFO     32 bits: captures the debug-memory size in words (bits
//              0-15), log2 of the data width (16-23) and big-endian (24)
//   7 DCR      33 bits: the REG scheme for the debug unit's registers,
//              number = address:
//                0x00 stop reason (TOVA2_STOP)          0x01 write: one step
//                0x02 counts: hardware breakpoints (bits 0-7), watchpoints
//                     (8-15), performance counters (16-23)
//                0x10 + 2i breakpoint i: +0 address, +1 control (bit 0 on)
//                0x20 + 8i watchpoint i: +0 address, +1 length, +2 value,
//                     +3 mask, +4 control (bit 0 on, 1 writes, 2 reads,
//                     3 match the value under the mask)
//                0x40 + 4i counter i: +0 event (writing clears the count),
//                     +1 / +2 count bits 0-31 / 32-63 (all ones: overflow;
//                     writes preset the count)
//                0x60 trace status, 0x61 frames held (a write clears),
//                     0x62 frame index, 0x63 / 0x64 frame bits 0-31 / 32-35
//   8 BLOCK    TOVA2_BLOCK_BYTES * 8 + 1 bits: the BUS scheme for a block
//              of that many bytes of the memory map at once (bit 0 of the
//              first byte first; the valid/write bit last), then moves on by
//              the block; a block the map does not hold whole is not valid
// REG reaches registers 0 to 48; the control registers 39, 40 and 43 to 48
// do not exist and fail.
// A read whose valid bit comes back clear fails the link call.
// Debug memory mailbox of a running debug-memory program: before taking a
// command the program writes 1 to word 256 and waits for word 255 to be
// written; a three-word command stands in words 253..255, a two-word one in
// 254..255, a one-word one in 255; the host clears word 256 before it
// writes a command, and the program sets it again when it is done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Debug-memory word positions of the mailbox.
constexpr uint32_t TOVA2_DM_PROGRAM_START = 8;
constexpr uint32_t TOVA2_DM_RESULT_WORD = 124;
constexpr uint32_t TOVA2_DM_COMMAND_END = 256;  // word after the command words
constexpr uint32_t TOVA2_DM_READY_WORD = 256;
constexpr uint32_t TOVA2_DM_MIN_WORDS = 257;

// Bytes of one BLOCK scan: downloads and verifies move a block a scan
// instead of a byte.
constexpr uint32_t TOVA2_BLOCK_BYTES = 1024;

// Register number of the program counter, and the last register.
constexpr int TOVA2_REG_PC = 32;
constexpr int TOVA2_REG_LAST = 48;

// Why the processor stopped (DCR 0x00).
enum TOVA2_STOP
{
    TOVA2_STOP_PAUSED = 0,
    TOVA2_STOP_BREAK = 1,
    TOVA2_STOP_HW_BREAK = 2,
    TOVA2_STOP_WATCH = 3,
    TOVA2_STOP_HOSTCALL = 4,
    TOVA2_STOP_EXIT = 5,
    TOVA2_STOP_STEP = 6,
};

// Debug-unit register numbers.
enum TOVA2_DCR : uint32_t
{
    TOVA2_DCR_STOP = 0x00,
    TOVA2_DCR_STEP = 0x01,
    TOVA2_DCR_COUNTS = 0x02,
    TOVA2_DCR_BREAK = 0x10,
    TOVA2_DCR_WATCH = 0x20,
    TOVA2_DCR_COUNTER = 0x40,
    TOVA2_DCR_TRACE_STATUS = 0x60,
    TOVA2_DCR_TRACE_COUNT = 0x61,
    TOVA2_DCR_TRACE_INDEX = 0x62,
    TOVA2_DCR_TRACE_LOW = 0x63,
    TOVA2_DCR_TRACE_HIGH = 0x64,
};

// The break instruction, as software breakpoints write it (the core's
// trap 0; traps 1 and 2 are the host call and the exit).
constexpr uint32_t TOVA2_BREAK_INSTRUCTION = 0xFC000000;

enum TOVA2_CONTROL
{
    TOVA2_CONTROL_PAUSE = 0,
    TOVA2_CONTROL_GO = 1,
    TOVA2_CONTROL_RESET_AND_PAUSE = 2,
    TOVA2_CONTROL_RUN_DM_PROGRAM = 3,
};

struct TOVA2_CORE_INFO
{
    uint32_t version = 1;
    uint32_t dm_words = 0;
    uint32_t log2_dwidth = 5;
    bool big_endian = false;
};

class TOVA2_CORE_LINK
{
public:
    virtual ~TOVA2_CORE_LINK() = default;
    // Each returns false when the transaction failed.
    virtual bool info(TOVA2_CORE_INFO& info) = 0;
    virtual bool dm_read(uint32_t first, uint32_t count, uint32_t* words) = 0;
    virtual bool dm_write(uint32_t first, uint32_t count, const uint32_t* words) = 0;
    virtual bool reg_read(int n, uint32_t& value) = 0;
    virtual bool reg_write(int n, uint32_t value) = 0;
    virtual bool control(TOVA2_CONTROL action) = 0;
    virtual bool state(uint32_t& state) = 0;
    virtual bool bus_read(uint32_t address, unsigned char* bytes, uint32_t length) = 0;
    virtual bool bus_write(uint32_t address, const unsigned char* bytes, uint32_t length) = 0;
    // Exclusive use of the target by this connection (between processes on
    // the hub-backed link); false when someone else holds it.
    virtual bool lock() = 0;
    virtual void unlock() = 0;
    // Waits on the link's clock.
    virtual void delay_us(uint32_t microseconds) = 0;
    // The debug unit (DCR scans); links without one fail.
    virtual bool dcr_read(uint32_t n, uint32_t& value)
    {
        (void)n;
        (void)value;
        return false;
    }
    virtual bool dcr_write(uint32_t n, uint32_t value)
    {
        (void)n;
        (void)value;
        return false;
    }
};

// What a link factory is told and what it reports back.
struct TOVA2_LINK_REQUEST
{
    std::string cable;   // empty: the only cable
    int device = -1;     // -1: any
    int instance = -1;   // -1: any
    std::string claim;
};

struct TOVA2_LINK_FOUND
{
    std::string cable;
    int device = 0;
    int instance = 0;
};

// Opens a link: 0 with the link and what was found, or the open result of
// TOVA2DEBUG::open_internal (-10, -6, other) with the JTAG error set (for
// "other", the JTAG client's error of the chain scan, or 0).
using TOVA2_LINK_FACTORY = int (*)(const TOVA2_LINK_REQUEST& request,
                                   std::unique_ptr<TOVA2_CORE_LINK>& link,
                                   TOVA2_LINK_FOUND& found, int& jtag_error);
