// Debug-hub access (prefix sld_): the virtual-JTAG hubs of configured FPGAs
// and the nodes of their IP cores (flash loaders, the partial-
// reconfiguration controller, the fault-injection IP, ...), over the JTAG
// client (jtaglink.h).
//
// Order of use: sld_get_hardware_name (the client's cable id gives the
// hardware name), sld_refresh_device and sld_get_device (the devices of that
// cable's chain), sld_hub_open (the hub of one device), the node count and
// node records, sld_node_open and sld_node_lock_manual, any number of node
// scans (queued), sld_node_flush, sld_node_unlock, sld_node_close and
// sld_hub_close.
//
// Every call returns an SLD_ERROR, 0 on success. Names and lists that the
// layer hands out stay valid as long as the process (they are never freed
// under a caller who keeps them).
//
// The hub is reached through the device's user instructions as the device
// database gives them (PGM_INSTR_USER1 selects the hub's instruction
// register, PGM_INSTR_USER0 its data register) and read raw, the way a
// debugger reads it with vji_* calls: the hub information word (bits 0-7 the
// hub's instruction length m, 8-17 the manufacturer, which must be 110,
// 19-26 the node count) and one word per node (bits 0-7 instance, 8-17
// manufacturer, 19-26 node id, 27-31 version), as eight 4-bit captures
// each. A node's instruction goes into the hub's instruction register as
// the value in bits 0 to m - 1 and the node's address (its index + 1) in the
// bits above, as many as the node count's bit length.
//
// Node scans run only on a locked node and are queued until sld_node_flush
// or sld_node_unlock; data captured by a scan is valid only then. A lock
// holds the JTAG chain for the process (jtaglink's device lock), so another
// program's lock waits for it and gives up after its wait with
// SLD_CHAIN_IN_USE. While the node stays locked the layer knows which node
// the hub addresses: a data scan of another node first gives that node its
// last instruction again, and a capturing instruction scan of a node that is
// not the addressed one is shifted twice (the hub captures the status of the
// node it addressed before the scan). Raw scans of the same device's user
// instructions by the same program between node scans are not seen.
//
// Dummy bits: a TAP that the JTAG server lists under the device database's
// placeholder name "PGM_DUMMY_PART", or with a one-bit instruction
// register, is a dummy bit of the chain and no device of the hub list.
#pragma once

#include "jtaglink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef unsigned SLD_ERROR;
typedef unsigned SLD_HUB_HANDLE;  // 0 is never a hub
typedef int SLD_NODE_HANDLE;      // 0 is never a node

enum : unsigned
{
    SLD_NO_ERROR = 0,
    SLD_UNKNOWN_HARDWARE = 1,  // no cable of that id or name
    SLD_INVALID_ARGUMENT = 2,  // a null pointer, an index or value out of range
    SLD_BAD_HANDLE = 3,        // not a hub or node of this process (or one already closed)
    SLD_UNKNOWN_DEVICE = 4,    // no device of that name on the cable's chain
    SLD_NODE_NOT_FOUND = 5,    // no node of that id on the hub
    SLD_NOT_LOCKED = 6,        // a scan, or an unlock, of a node that is not locked
    SLD_JTAG_ERROR = 7,        // the JTAG client failed otherwise (cable not connected, bad chain, ...)
    SLD_NO_HUB = 8,            // the device has no hub that answers
    SLD_NO_INSTRUCTION = 9,    // a data scan of a node that was given no instruction
    SLD_CHAIN_IN_USE = 11,     // another program held the chain past the wait
    SLD_ALREADY_LOCKED = 60    // the node was locked already; it stays locked
};

// The manufacturer id of the suite's own IP cores and of the hub.
constexpr unsigned SLD_MANUFACTURER_ID = 110;

// The hardware name of the JTAG client's cable (its persistent id): the
// cable's printed name, which the other calls take.
SLD_ERROR sld_get_hardware_name(unsigned hardware_id, char** name);
// Scans the cable's chain again.
SLD_ERROR sld_refresh_device(const char* hardware_name);
// The devices of the cable's chain in chain order, dummy bits left out
// ("@1: ZN1F40 (0x02A01EFD)"); the chain is scanned when the JTAG server has
// not scanned it yet.
SLD_ERROR sld_get_device(const char* hardware_name, unsigned* count, char*** devices);

// Opens the hub of a device of sld_get_device's list: reads the hub's
// information once (waiting up to 10 s for the chain).
SLD_ERROR sld_hub_open(const char* hardware_name, const char* device, SLD_HUB_HANDLE* hub);
SLD_ERROR sld_hub_get_number_of_nodes(SLD_HUB_HANDLE hub, unsigned char* count);
// The node's 8-byte record, byte k in bits 8k to 8k + 7: byte 0 the
// instance, bytes 2 and 3 the 16-bit manufacturer id, byte 4 the node id,
// byte 5 the version; bytes 1, 6 and 7 are 0.
SLD_ERROR sld_hub_get_node_info(SLD_HUB_HANDLE hub, unsigned node_index, uint64_t* info);
// Closes the hub and every node still open on it.
SLD_ERROR sld_hub_close(SLD_HUB_HANDLE hub);

// A node record of sld_hub_get_node_info, field by field.
struct SLD_NODE_INFO
{
    unsigned instance = 0;
    unsigned manufacturer = 0;
    unsigned node_id = 0;
    unsigned version = 0;

    bool is(unsigned manufacturer_id, unsigned id) const { return manufacturer == manufacturer_id && node_id == id; }
    // A node of the suite's own IP cores with that id.
    bool is_ours(unsigned id) const { return is(SLD_MANUFACTURER_ID, id); }
};
SLD_NODE_INFO sld_decode(uint64_t info);

// The words the hub answers with on the wire (see above): its information
// word and one node's word, field by field. Both are 32 bits: bits 0-7 the
// hub's virtual instruction length (hub word) or the node's instance, bits
// 8-17 the manufacturer (bit 18 is not part of it), bits 19-26 the node
// count (hub word) or the node id, bits 27-31 the node's version.
struct SLD_HUB_WORD
{
    unsigned ir_length = 0;
    unsigned manufacturer = 0;
    unsigned node_count = 0;
};
SLD_HUB_WORD sld_decode_hub_word(uint32_t word);
SLD_NODE_INFO sld_decode_node_word(uint32_t word);

// The first node of an open hub, in node order, whose record `wanted`
// accepts (the hub's node count is filled in whether or not one does).
// SLD_NODE_NOT_FOUND when none does; the error of a count or record that
// does not read.
struct SLD_HUB_NODE
{
    unsigned node_count = 0;
    unsigned index = 0;
    uint64_t record = 0;  // as sld_hub_get_node_info gives it
    SLD_NODE_INFO info;
};
SLD_ERROR sld_hub_find_node(SLD_HUB_HANDLE hub, const std::function<bool(const SLD_NODE_INFO&)>& wanted,
                            SLD_HUB_NODE* found);

// One node of the suite's own IP with the id a search asked for.
struct SLD_FOUND_NODE
{
    std::string device;      // the entry of sld_get_device's list
    int device_number = 0;   // its place in that list, from 1
    unsigned node_index = 0;
    SLD_NODE_INFO info;
};
struct SLD_NODE_SEARCH
{
    std::vector<SLD_FOUND_NODE> found;
    bool chain_busy = false;    // a hub was not read: another program held the chain
    bool chain_broken = false;  // a hub's scans failed: the chain does not read
};
// Every node of our own IP with the node id on the hubs of the listed
// devices (device_number >= 0: that device only; instance >= 0: that
// instance only). A hub that does not open, and a record that does not
// read, is passed over.
SLD_NODE_SEARCH sld_find_nodes(const char* hardware_name, char** devices, unsigned device_count, unsigned node_id,
                               int device_number = -1, int instance = -1);

SLD_ERROR sld_node_open(SLD_HUB_HANDLE hub, unsigned node_index, SLD_NODE_HANDLE* node);
// Locks the node (waiting up to wait_ms) until sld_node_unlock or close.
SLD_ERROR sld_node_lock_manual(SLD_NODE_HANDLE node, unsigned wait_ms);
// The node's instruction (at most the hub's instruction length); *captured
// (may be null) gets the node's status in the low bits, valid after the
// flush. The flags are accepted and have no effect.
SLD_ERROR sld_node_access_ir(SLD_NODE_HANDLE node, unsigned value, unsigned* captured = nullptr, unsigned flags = 0);
// A data scan of `bits` bits under the node's instruction: data_in (null:
// zeros) shifted in from bit 0, data_out (may be null) filled at the flush.
// Bit k of a buffer is bit k mod 8 of byte k / 8.
SLD_ERROR sld_node_access_dr(SLD_NODE_HANDLE node, unsigned bits, const unsigned char* data_in,
                             unsigned char* data_out, unsigned flags = 0);
// `count` data scans of `bits` bits with zeros shifted in, each but the
// last followed by `idle_clocks` Run-Test/Idle clocks: what as many
// sld_node_access_dr calls with an sld_node_rti between each two queue, in
// one call. Scan k's capture goes to data_out + k * out_stride bytes
// (data_out may be null), filled at the flush.
SLD_ERROR sld_node_access_dr_stream(SLD_NODE_HANDLE node, unsigned count, unsigned bits, unsigned idle_clocks,
                                    unsigned char* data_out, unsigned out_stride);
// The same stream writing: scan k shifts in `bits` bits from data_in + k *
// in_stride bytes (bit 0 first) and nothing is read back.
SLD_ERROR sld_node_access_dr_write_stream(SLD_NODE_HANDLE node, unsigned count, unsigned bits, unsigned idle_clocks,
                                          const unsigned char* data_in, unsigned in_stride);
SLD_ERROR sld_node_rti(SLD_NODE_HANDLE node, unsigned clocks);
// One step of a node sequence: the node's instruction (`value`, no capture),
// a data scan of `bits` bits, 1 to 64 (`value` shifted in from bit 0; the
// capture to data_out, which may be null, at the flush), or `value`
// Run-Test/Idle clocks.
struct SLD_NODE_STEP
{
    enum KIND : unsigned
    {
        IR,
        DR,
        RTI
    };
    KIND kind;
    unsigned bits;
    uint64_t value;
    unsigned char* data_out;
};
// The steps in order: on the wire what as many sld_node_access_ir,
// sld_node_access_dr and sld_node_rti calls queue (the same hub addressing
// and user-instruction loads), as one call of the JTAG client
// (vji_access_sequence). A refused step leaves nothing queued.
SLD_ERROR sld_node_sequence(SLD_NODE_HANDLE node, const SLD_NODE_STEP* steps, unsigned count);
// sld_node_sequence and then sld_node_flush, in one call: the same scans,
// idle clocks and captures.
SLD_ERROR sld_node_sequence_flush(SLD_NODE_HANDLE node, const SLD_NODE_STEP* steps, unsigned count);
SLD_ERROR sld_node_delay(SLD_NODE_HANDLE node, unsigned microseconds);
SLD_ERROR sld_node_flush(SLD_NODE_HANDLE node);
SLD_ERROR sld_node_unlock(SLD_NODE_HANDLE node);
SLD_ERROR sld_node_close(SLD_NODE_HANDLE node);

// True for a TAP of the JTAG server's list that is a dummy bit (see above);
// libjtagengine's chain information uses the same rule.
bool sld_is_dummy_device(const VJI_DEVICE& device);

// Test hook: closes every node and hub of the process and forgets the
// names; call it before vji_test_reset().
void sld_test_reset();
