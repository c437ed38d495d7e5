// TOVA2DEBUG: run control, registers and memory of a soft CPU through its
// debug core. Memory goes through the debug core's bus master; registers 0
// to 31 are the general registers and 32 the program counter.
#pragma once

#include "tova2oci.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class TOVA2DEBUG : public TOVA2OCI
{
public:
    TOVA2DEBUG(const char* cable, int device, int instance);
    ~TOVA2DEBUG() override;

    // Finds the debug core on the cable, device and instance given at
    // construction: 0 opened, -10 cable or processor not found or not
    // unique (the JTAG error says which: 1 several cables, 37 no such cable,
    // 256 no such processor, 257 several processors), -6 another
    // application holds the target, other values for other JTAG trouble.
    int open_internal(const char* claim, int* jtag_error, bool quiet);

    virtual int setup();
    virtual int enter_debug_mode();
    virtual int leave_debug_mode();
    virtual int reset_and_enter_debug_mode();
    virtual bool debug_mode();
    virtual int get_stop_reason();
    virtual int single_step();
    virtual int get_regid(int number, int kind);
    // Registers of 32 bits; 0 done, -1 failed.
    virtual int read_register(int regid, uint32_t& value, int bits);
    virtual int write_register(int regid, uint32_t value, int bits);
    virtual int init_cpu_cache();
    // 0 done with count = length; -1 failed (count = 0).
    virtual int read_memory(uint32_t address, unsigned char* buffer, uint32_t length,
                            uint32_t& count, int flags);
    virtual int write_memory(uint32_t address, const unsigned char* data, uint32_t length,
                             int flags);
    // The same read through a copy of the memory kept while the processor
    // stays stopped: lines of 64 bytes, read once. Writes through this
    // object update the copy; leaving debug mode, a reset and
    // init_cpu_cache drop it. A line that cannot be read whole (the end of
    // a memory) is read as asked, uncached. 0 done, -1 failed.
    int read_memory_cached(uint32_t address, unsigned char* buffer, uint32_t length);
    // 0 when the memory holds the data.
    virtual int verify_memory(uint32_t address, const unsigned char* data, uint32_t length);
    // Breakpoints are not offered by this debug core: each returns -1.
    virtual int enable_breakpoint(uint32_t address);
    virtual int find_breakpoint(uint32_t address);
    virtual int disable_breakpoint(uint32_t address);
    virtual int disable_all_breakpoints();

    // Test hook: replaces how connections are opened for the whole process
    // (null restores the hub-backed link); returns the one before.
    static TOVA2_LINK_FACTORY set_link_factory(TOVA2_LINK_FACTORY factory);

protected:
    int request_debug_mode(bool reset);

private:
    static constexpr uint32_t CACHE_LINE = 64;
    // The line's bytes, read on first use; null when it cannot be read.
    const unsigned char* cached_line(uint32_t line_address);

    TOVA2_LINK_REQUEST m_request;
    std::map<uint32_t, std::array<unsigned char, CACHE_LINE>> m_cache;
};
