// JTAG scan queue (JAPI): helpers that open and lock a device or a debug-hub
// node in one call, the chain information with its dummy bits
// (JAPI_MANUAL), and the queued multi-device scan engine (JAPI_ENGINE), over
// the JTAG client (jtaglink.h) and the debug-hub layer (debughub.h).
//
// Positions are TAP positions of the JTAG server's list (0 at the TDI end,
// dummy bits counted), except in open_sld_node, whose position counts the
// devices of the debug-hub list (dummy bits left out). Bit buffers hold bit
// k in bit k mod 8 of byte k / 8; bit 0 is shifted first. Every call that
// returns a status returns 0 on success, else the JTAG client's code (the
// debug-hub code for open_sld_node).
#pragma once

#include "debughub.h"
#include "jtaglink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A device family's JTAG instructions, by PGM_INSTR_NAME: each entry's
// first word is the instruction code (all ones over ir_length, BYPASS, for
// an instruction the family does not have).
struct JAPI_FAMILY_INSTRUCTION
{
    unsigned ir_length = 0;
    std::vector<std::vector<uint32_t>> entries;
};

class JAPI
{
public:
    // The instruction table of a device-database family (DEV_FAMILY_ENUM);
    // null for a family without a device that has a TAP. The table lives as
    // long as the process.
    static const JAPI_FAMILY_INSTRUCTION* get_family_jtag_instruction(unsigned family);

    // Opens the device at a TAP position with claims. With scan, a chain the
    // JTAG server has not scanned yet is scanned first; with lock, the device
    // is locked too (pack style 1, waiting up to 10 s), and a refused lock
    // closes it again.
    static VJI_ERROR open_vji_device(VJI_CHAIN* chain, unsigned position, VJI_OPEN*& open, const VJI_CLAIM* claims,
                                     unsigned claim_count, const char* application, bool lock, bool scan);

    // Opens the hub of the device at `position` of the debug-hub list and the
    // first of its nodes whose manufacturer is 110 and whose id is node_id:
    // SLD_NODE_NOT_FOUND (5) when there is none, SLD_NO_HUB (8) without a
    // hub. With lock the node is locked as well (waiting up to 10 s); with
    // check_chain the list must hold chain_length devices
    // (SLD_UNKNOWN_DEVICE otherwise). node_info and node_index (may be null)
    // get the node's record and its index on the hub. On failure nothing
    // stays open.
    static SLD_ERROR open_sld_node(VJI_CHAIN* chain, SLD_HUB_HANDLE& hub, SLD_NODE_HANDLE& node, unsigned position,
                                   unsigned chain_length, unsigned node_id, bool lock, bool check_chain,
                                   uint64_t* node_info, unsigned* node_index);

    // The JTAG server's device list, the chain scanned first when the server
    // has none, with the chain held for the call (10 s wait).
    // With `unlisted`, the TAPs the server does not list too, flagged there.
    static VJI_ERROR read_chain(VJI_CHAIN* chain, std::vector<VJI_DEVICE>& devices,
                                std::vector<bool>* unlisted = nullptr);

    // The cable's name from its hardware record, "ByteLancer II [USB-0]".
    // with_server adds the server of a network cable ("ByteLancer II on
    // lab-host [USB-0]"): the form vji_find_hardware finds the cable by
    // again. A chain that is no cable of the hardware list gives "" (null)
    // and VJI_BAD_HANDLE in error. get_hardware_name gives a new text that
    // the caller frees with delete[].
    static std::string get_hardware_name_string(VJI_CHAIN* chain, VJI_ERROR& error, bool with_server);
    static char* get_hardware_name(VJI_CHAIN* chain, VJI_ERROR& error, bool with_server);
};

// One TAP of the chain information.
struct JAPI_TAP_INFO
{
    std::string name;  // the JTAG server's name of the device, "" when it has none
    uint32_t idcode = 0;
    unsigned ir_length = 0;
    bool dummy = false;  // a dummy bit (the rule of sld_is_dummy_device)
};

// The chain as the JTAG server knows it, with its dummy bits.
class JAPI_MANUAL
{
public:
    JAPI_MANUAL(const char* application, VJI_CHAIN* chain);
    ~JAPI_MANUAL();
    JAPI_MANUAL(const JAPI_MANUAL&) = delete;
    JAPI_MANUAL& operator=(const JAPI_MANUAL&) = delete;

    // Reads the chain (the text is accepted for the callers and not used);
    // false when the chain cannot be read.
    bool open_chain(const char* text);
    // A new array of one record per TAP in chain order, freed by the caller
    // with delete[]; total gets the TAP count, devices the TAPs that are no
    // dummy bit. Null (counts 0) when the chain is not open.
    JAPI_TAP_INFO* get_chain_info(unsigned& total, unsigned& devices) const;
    void close_chain();

private:
    std::string m_application;
    VJI_CHAIN* m_chain;
    std::optional<std::vector<JAPI_TAP_INFO>> m_taps;
};

// The scan queue: per registered position an instruction and a data access
// are staged, and one call shifts the staged registers of every position in
// one multi-device scan (BYPASS and one bypass bit elsewhere). Devices are
// opened and locked with the engine's pack style, so with style 2 every scan
// is queued and captured data is valid after flush().
//
// The first argument of the send calls is the number of Run-Test/Idle clocks
// after the scan; the flag of send_instruction runs the queue at once (as
// flush() does). The length given to set_instruction is not used: the
// device's instruction length as the JTAG server knows it counts.
class JAPI_ENGINE
{
public:
    static constexpr unsigned ALL = 0xFFFFFFFF;

    JAPI_ENGINE(const char* name, VJI_CHAIN* chain, unsigned count, VJI_PACK_STYLE pack_style);
    // Closes every device still open.
    ~JAPI_ENGINE();
    JAPI_ENGINE(const JAPI_ENGINE&) = delete;
    JAPI_ENGINE& operator=(const JAPI_ENGINE&) = delete;

    // Registers a position with its device family.
    VJI_ERROR setup_element(unsigned position, unsigned family);
    // Opens and locks (10 s wait) the registered devices: one position or ALL.
    VJI_ERROR open_vji_devices(unsigned position);
    // Unlocks (running the queue) and closes them; they stay registered.
    VJI_ERROR close_vji_devices(unsigned position);
    bool is_possible_active(unsigned position) const;
    // Drops what is staged for the position or ALL; write buffers read 0.
    void reset(unsigned position);

    VJI_ERROR set_instruction(unsigned length, unsigned value, unsigned position);
    // A data access of `length` bits: bits [0, write_bits) from the write
    // buffer (zeroed here), the rest zeros; bits [0, read_bits) captured
    // into the read buffer at the flush.
    VJI_ERROR set_dr_access(unsigned length, unsigned write_bits, unsigned read_bits, unsigned position,
                            unsigned flags);
    unsigned char* get_element_write_dr_data(unsigned position);
    // What the last data scan of the position captured (after the flush).
    unsigned char* get_element_read_dr_data(unsigned position);
    // A data access of `length` bits whose data come from, or whose capture
    // goes to, the caller's memory (read when the scan is sent, written at
    // the flush); (0, null) removes it.
    VJI_ERROR set_dr_write_access_ptr(unsigned length, const unsigned char* data, unsigned position);
    VJI_ERROR set_dr_read_access_ptr(unsigned length, unsigned char* data, unsigned position);

    VJI_ERROR send_instruction(unsigned idle_clocks, bool wait);
    VJI_ERROR send_instruction(unsigned idle_clocks, unsigned position, bool wait);
    VJI_ERROR send_dr(unsigned idle_clocks);
    VJI_ERROR send_dr(unsigned idle_clocks, unsigned position);
    VJI_ERROR delay(unsigned microseconds);
    VJI_ERROR flush();

private:
    struct ELEMENT
    {
        bool registered = false;
        unsigned family = 0;
        VJI_OPEN* open = nullptr;
        std::optional<unsigned> instruction;
        bool dr_staged = false;
        unsigned dr_length = 0, write_bits = 0, read_bits = 0;
        std::vector<unsigned char> write_data, read_data;
        const unsigned char* write_ptr = nullptr;
        unsigned char* read_ptr = nullptr;
        // Captures of scans sent and not flushed yet; the last one becomes
        // the read buffer.
        std::vector<std::unique_ptr<std::vector<unsigned char>>> pending;
    };

    ELEMENT* element(unsigned position);
    VJI_ERROR unreachable(unsigned position, bool staged_work) const;
    bool selected(unsigned position, unsigned wanted) const { return wanted == ALL || position == wanted; }
    VJI_OPEN* any_open() const;
    void take_captures(ELEMENT& element);
    VJI_ERROR send_ir(unsigned idle_clocks, unsigned position, bool wait);
    VJI_ERROR send_data(unsigned idle_clocks, unsigned position);
    VJI_ERROR idle(unsigned clocks);

    std::string m_name;
    VJI_CHAIN* m_chain;
    VJI_PACK_STYLE m_pack_style;
    std::vector<ELEMENT> m_elements;
};
