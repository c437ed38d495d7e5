// A node of a simulated debug hub: the virtual-JTAG endpoint of one IP core
// inside a configured FPGA (a flash loader, the partial-reconfiguration
// controller, the fault-injection IP, a soft CPU's debug core, a JTAG UART,
// the test node of sim/devices/hub).
//
// A node kind derives from SIM_HUB_NODE and registers a factory under the
// name that board files give as the node's "kind":
//
//     static SIM_HUB_NODE_REGISTRATION registration("test", "help text", factory);
//
// The hub owns its nodes and calls them:
// - on_instruction() when a virtual instruction-register scan addressed the
//   node (Update-DR of the hub's instruction register), with the node's
//   instruction, already cut to ir_width() bits;
// - ir_capture() when the hub's instruction register is captured while the
//   node is the one addressed: the status the node shows in place of its
//   instruction (cut to the hub's instruction field);
// - data_register() for every data-register scan while the node is
//   addressed: the register its current instruction selects, a
//   SIM_DATA_REGISTER shifted word by word (null: one bypass bit);
// - on_idle() with the clocks spent in Run-Test/Idle;
// - attach() once the board's state store is there: what the node keeps
//   (memories, counters) lives in regions under the given prefix, so it
//   outlives the process and two processes on one board see one node.
// The node's current instruction itself is kept by the hub.
#pragma once

#include "sim_data_register.h"
#include "sim_tap_device.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SIM_STATE_STORE;

// What the hub lists for the node: manufacturer (11 bits), node id (8
// bits), version (5 bits) and instance (8 bits).
struct SIM_HUB_NODE_IDENTITY
{
    unsigned manufacturer = 110;
    unsigned id = 0;
    unsigned version = 0;
    unsigned instance = 0;
};

class SIM_HUB_NODE
{
public:
    SIM_HUB_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width);
    virtual ~SIM_HUB_NODE() = default;
    SIM_HUB_NODE(const SIM_HUB_NODE&) = delete;
    SIM_HUB_NODE& operator=(const SIM_HUB_NODE&) = delete;

    const SIM_HUB_NODE_IDENTITY& identity() const { return m_identity; }
    unsigned ir_width() const { return m_ir_width; }
    // The node's word of the hub's information: instance in bits 0-7,
    // manufacturer in 8-18, id in 19-26, version in 27-31.
    uint32_t info_word() const;

    virtual void on_instruction(uint64_t instruction) { (void)instruction; }
    virtual uint64_t ir_capture(uint64_t instruction) const
    {
        (void)instruction;
        return 0;
    }
    virtual SIM_DATA_REGISTER* data_register(uint64_t instruction) = 0;
    // A batch of whole data scans under the node's instruction (see
    // SIM_DATA_REGISTER::scan_words), `bypass` standing in for a null
    // register. The default asks data_register() for every scan, as the hub
    // does scan by scan; a node whose registers are fixed by the
    // instruction hands the batch to the register.
    virtual void scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                            SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass);
    // Run-Test/Idle clocks. A node that keeps no count leaves this one,
    // which tells the hub so: it is not called again (an override must not
    // call it).
    virtual void on_idle(uint64_t clocks)
    {
        (void)clocks;
        m_takes_idle = false;
    }
    // Time that passed on the board (waits of the programmer); as on_idle,
    // the default tells the hub the node keeps no time.
    virtual void on_time(uint64_t microseconds)
    {
        (void)microseconds;
        m_takes_time = false;
    }
    // Whether on_idle and on_time may do something: every scan of a chain
    // gives each hub idle clocks and time, which most nodes ignore.
    bool takes_idle() const { return m_takes_idle; }
    bool takes_time() const { return m_takes_time; }
    // The board's time while the hub answers (microseconds, from 0), for a
    // node whose models wait for the end of a busy time: they compare it
    // with the wait's end when a scan asks, instead of counting down on
    // every scan of the chain. True when the node reads it; the clock
    // outlives the node.
    virtual bool on_clock(const uint64_t* microseconds)
    {
        (void)microseconds;
        return false;
    }
    // The Run-Test/Idle clocks given while the hub answers (from 0), for a
    // node that counts them only now and then: it keeps the count where it
    // starts and compares when a scan asks, instead of taking on_idle on
    // every scan. True when the node reads it; the count outlives the node.
    virtual bool on_idle_count(const uint64_t* clocks)
    {
        (void)clocks;
        return false;
    }
    virtual bool attach(SIM_STATE_STORE& store, const std::string& prefix)
    {
        (void)store;
        (void)prefix;
        return true;
    }
    virtual void describe_state(SIM_STATE_LINES& lines) const { (void)lines; }
    // The FPGA starts a new configuration: the design's IP starts over.
    virtual void on_reset() {}
    // The host's fault switches changed (a host that says so calls it on
    // every change): a node that would read them on every instruction reads
    // them here once instead.
    virtual void on_faults() {}

    // Fault switches of the node kind, listed by the device that hosts the
    // hub; the node reads their values through fault() when it needs them.
    virtual std::vector<SIM_FAULT_SWITCH> fault_switches() const { return {}; }
    using FAULT_SOURCE = std::function<const std::string*(const std::string& name)>;
    void set_fault_source(FAULT_SOURCE source) { m_fault_source = std::move(source); }
    // The host FPGA's configured image (bits set to its length); null when
    // the host has none, for nodes that compare the design's memory with it.
    using IMAGE_SOURCE = std::function<const uint8_t*(uint64_t& bits)>;
    void set_image_source(IMAGE_SOURCE source) { m_image_source = std::move(source); }

protected:
    // The value of one of the node's fault switches that is on; null when off.
    const std::string* fault(const std::string& name) const
    {
        return m_fault_source ? m_fault_source(name) : nullptr;
    }
    const uint8_t* configured_image(uint64_t& bits) const
    {
        bits = 0;
        return m_image_source ? m_image_source(bits) : nullptr;
    }
    // The same as a number (decimal or 0x hexadecimal); none when off or no number.
    std::optional<uint64_t> fault_number(const std::string& name) const;
    // A node whose image changes its version (a factory and an application image).
    void set_version(unsigned version) { m_identity.version = version; }

private:
    SIM_HUB_NODE_IDENTITY m_identity;
    unsigned m_ir_width;
    FAULT_SOURCE m_fault_source;
    IMAGE_SOURCE m_image_source;
    bool m_takes_idle = true;
    bool m_takes_time = true;
};

struct SIM_HUB_NODE_CONTEXT
{
    const nlohmann::json& entry;  // the node's entry of the board file
    unsigned index;               // 0 for the first node (hub address 1)

    // Reads the entry's "manufacturer", "id", "version", "instance" and
    // "ir_width" over the kind's defaults; false (error set) when one is out
    // of its range.
    bool read_identity(SIM_HUB_NODE_IDENTITY& identity, unsigned& ir_width, std::string& error) const;
};

using SIM_HUB_NODE_FACTORY =
    std::function<std::unique_ptr<SIM_HUB_NODE>(const SIM_HUB_NODE_CONTEXT& context, std::string& error)>;

class SIM_HUB_NODE_REGISTRY
{
public:
    static SIM_HUB_NODE_REGISTRY& instance();

    void add(const std::string& kind, const std::string& help, SIM_HUB_NODE_FACTORY factory);
    std::unique_ptr<SIM_HUB_NODE> create(const std::string& kind, const SIM_HUB_NODE_CONTEXT& context,
                                         std::string& error) const;
    // "kind: help" for every node kind.
    std::vector<std::string> kinds() const;

private:
    struct KIND
    {
        std::string help;
        SIM_HUB_NODE_FACTORY factory;
    };
    std::map<std::string, KIND> m_kinds;
};

struct SIM_HUB_NODE_REGISTRATION
{
    SIM_HUB_NODE_REGISTRATION(const std::string& kind, const std::string& help, SIM_HUB_NODE_FACTORY factory)
    {
        SIM_HUB_NODE_REGISTRY::instance().add(kind, help, std::move(factory));
    }
};
