// The JTAG scans a chain's vector files carry out, laid out once and
// rendered by each file format (PGMIO_SVF, PGMIO_JAM).
//
// A plan has sections: when asked, one IDCODE check over the whole chain
// that compares every device's ID code under its mask (a device without
// IDCODE shifts one don't-care bypass bit); then, for every element that
// asks for Program, the configuration instruction into that device (BYPASS
// into the others), the device's initialisation wait, one data scan of its pre-pad ones and configuration
// bits, bit 0 first, between the bypass bits of the others, the idle clocks,
// the start-up instruction with the device's start-up clocks (when it has
// one), the CONF_DONE check (the status capture, instruction 16, compared
// at the device's CONF_DONE cell only, when the device has both), and
// BYPASS everywhere again. A blank check asks nothing of an SRAM FPGA (its
// configuration memory is cleared when a configuration begins); Verify and
// the other operations are refused, naming the device, and so is an
// element with a flash behind it whose data is a loader design (a .jic's,
// a .pof's) or whose flashes have operations ticked; an SRAM object file
// with untouched flashes behind it (a loader's helper image) is configured
// as any other. With the
// I/O configuration asked for (set_reload_iocsr), a configured device that
// has an I/O configuration register gets it loaded again after its
// configuration: the I/O configuration instruction, a wait of 100 us and
// 4096 idle clocks, a data scan of the register's length from the
// configuration bits' start, BYPASS everywhere and 1024 idle clocks. Scans span the
// whole chain; the device nearest TDI (position 0) takes the last bits
// shifted.
#pragma once

#include "pgm_chain_element.h"

#include <cstdint>
#include <string>
#include <vector>

// The bits of one scan in shift order (index 0 is shifted first).
using PGMIO_SCAN_BITS = std::vector<bool>;

enum class PGMIO_SCAN_STEP_KIND
{
    IR,          // instruction scan of tdi
    DR,          // data scan of tdi; tdo and mask, when not empty, are compared
    IDLE_CLOCKS,  // clocks in Run-Test/Idle
    WAIT          // microseconds in Run-Test/Idle
};

struct PGMIO_SCAN_STEP
{
    PGMIO_SCAN_STEP_KIND kind;
    PGMIO_SCAN_BITS tdi;
    PGMIO_SCAN_BITS tdo;
    PGMIO_SCAN_BITS mask;
    uint64_t clocks = 0;
    uint64_t microseconds = 0;
    bool conf_done_check = false;  // the compare is the CONF_DONE check, not the ID codes'
};

struct PGMIO_SCAN_SECTION
{
    std::string title;  // "Check the JTAG ID codes", "Configure device 1: ZT1A"
    unsigned device;    // 1-based chain position of the configured device; 0 for the ID check
    std::vector<PGMIO_SCAN_STEP> steps;
};

class PGMIO_SCAN_PLAN
{
public:
    // operations: the operation bits the file may carry out (Program
    // configures); idle_clocks: Run-Test/Idle clocks after each
    // configuration's data; check_conf_done: each configuration ends with
    // the CONF_DONE check.
    PGMIO_SCAN_PLAN(unsigned operations, bool check_idcode, unsigned idle_clocks, bool check_conf_done = true);

    // Lays out the scans of the chain. False, with a message naming the file
    // kind ("an SVF file"), when the chain is empty, a device has no JTAG
    // information, or an element asks for an operation the file can't carry
    // out; quiet: the refusal is not posted.
    bool build(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind, bool quiet);
    const std::vector<PGMIO_SCAN_SECTION>& sections() const { return m_sections; }
    // converter: the I/O configuration scans above (before build).
    void set_reload_iocsr(bool on) { m_reload_iocsr = on; }

    // The bits as one hexadecimal number whose lowest bit is bit 0.
    static std::string hex_of(const PGMIO_SCAN_BITS& bits);
    // IDCODE in every device that has it, compared with the device's.
    static PGMIO_SCAN_SECTION idcode_check(const std::vector<PGM_CHAIN_ELEMENT*>& chain);

private:
    bool check_chain(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind, bool quiet) const;
    bool configures(const PGM_CHAIN_ELEMENT* element) const;
    // The element has flashes behind it and its data or their ticks ask for
    // flash work, which a vector file can't do.
    static bool asks_flash_work(const PGM_CHAIN_ELEMENT* element);
    PGMIO_SCAN_SECTION configuration(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    PGMIO_SCAN_SECTION iocsr_reload(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    void add_conf_done_check(PGMIO_SCAN_SECTION& section, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                    size_t target) const;

    unsigned m_operations;
    bool m_check_idcode;
    unsigned m_idle_clocks;
    bool m_check_conf_done;
    bool m_reload_iocsr = false;
    std::vector<PGMIO_SCAN_SECTION> m_sections;
};
