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

// Register number of the program counter.
constexpr int TOVA2_REG_PC = 32;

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
// TOVA2DEBUG::open_internal (-10, -6, other) with the JTAG error set.
using TOVA2_LINK_FACTORY = int (*)(const TOVA2_LINK_REQUEST& request,
                                   std::unique_ptr<TOVA2_CORE_LINK>& link,
                                   TOVA2_LINK_FOUND& found, int& jtag_error);
