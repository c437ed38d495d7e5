// The debug hub of a configured FPGA (a virtual-JTAG hub): the nodes of the
// design's IP cores, reached through the device's two user instructions.
//
// Wire protocol. Behind the user instruction-register instruction (USER1)
// the hub's instruction register (VIR) is a shift register of m + a bits:
// the instruction field in bits 0 to m - 1 (m, the hub's IR length, at least
// the widest node's instruction), the node address in bits m to m + a - 1
// (a = the bit length of the node count: 1 node 1 bit, 2-3 nodes 2 bits,
// 4-7 nodes 3 bits ...). Address 0 is the hub itself, address k + 1 the
// node k. Update-DR gives the instruction to the addressed node (cut to
// its width) and makes it the addressed one; address 0 with instruction 0
// (hub information) restarts the information read. Capture-DR loads the
// addressed node's status (its ir_capture) into the instruction field and
// the address into the address field.
//
// Behind the user data-register instruction (USER0) the data register is
// that of the addressed node's current instruction. With the hub itself
// addressed and instruction 0 it is a 4-bit register whose every capture
// loads the next nibble, lowest first, of the information words: the hub's
// word (bits 0-7 m, 8-18 manufacturer 110, 19-26 the node count, 27-31 the
// hub's version), then each node's word (bits 0-7 instance, 8-18
// manufacturer, 19-26 node id, 27-31 version); after the last node it
// starts again with the hub's word. Anything else reads as one bypass bit.
//
// Presence. The hub answers only while it is enabled: an FPGA model drives
// set_enabled() (a hub exists only while the FPGA is configured with a
// design that holds it), and a veto flag (set_veto) can silence it, such as
// a fault switch. A hub that does not answer leaves both user instructions one
// bypass bit wide, as an FPGA without a design. A node filter
// (set_node_filter) says which nodes the design includes (a design that
// includes none holds no hub: it does not answer); the others keep
// their addresses and the node count (so the address width and numbering
// stay those of the whole list) but read as a missing node: an information
// word of 0 (manufacturer 0, which no walk takes for a node of its own),
// an instruction capture of 0, instructions ignored and one bypass bit
// behind the data register.
//
// State (the address, the hub's instruction, the information read's place
// and every node's instruction) lives in a region of the board's state
// store once attached, so two processes on one board see one hub.
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SIM_DEBUG_HUB
{
public:
    static constexpr unsigned MANUFACTURER = 110;
    static constexpr unsigned VERSION = 1;

    // From the board file's "hub" object:
    //   {"enabled": true, "ir_length": 12,
    //    "nodes": [{"kind": "test", "id": 1, "version": 2, "instance": 0, "ir_width": 4, ...}, ...]}
    // "ir_length" defaults to the widest node's "ir_width"; every node's
    // entry goes to the factory of its "kind". "manufacturer" (default 110,
    // the suite's own) is the code the hub's word reports: another code is
    // a foreign hub, whose nodes no walk of the suite takes for its own.
    static std::unique_ptr<SIM_DEBUG_HUB> create(const nlohmann::json& hub, std::string& error);

    SIM_DEBUG_HUB(std::vector<std::unique_ptr<SIM_HUB_NODE>> nodes, unsigned ir_length);
    SIM_DEBUG_HUB(const SIM_DEBUG_HUB&) = delete;
    SIM_DEBUG_HUB& operator=(const SIM_DEBUG_HUB&) = delete;

    // The registers the device's USER1 and USER0 instructions select.
    SIM_DATA_REGISTER* instruction_register() { return &m_vir_port; }
    SIM_DATA_REGISTER* data_register() { return &m_vdr_port; }

    void set_enabled(bool on) { m_enabled = on; }
    // While *veto is true the hub does not answer (read on every scan, so a
    // flag its owner keeps, not a call).
    void set_veto(const bool* veto) { m_veto = veto; }
    // The nodes' fault switches (each name once) and where they read them.
    std::vector<SIM_FAULT_SWITCH> fault_switches() const;
    void set_fault_source(const SIM_HUB_NODE::FAULT_SOURCE& source);
    // The host's switches changed: tells every node (SIM_HUB_NODE::on_faults).
    void on_faults();
    void set_image_source(const SIM_HUB_NODE::IMAGE_SOURCE& source);
    // The nodes the design includes, bit i for node i (read on every scan:
    // one call gives them all). `steady`: they change only with an
    // instruction of the device (a configuration, its start-up), never
    // within a run of data scans, so a batch of them reads the filter once.
    void set_node_filter(std::function<uint64_t()> filter, bool steady = false)
    {
        m_node_filter = std::move(filter);
        m_filtered = bool(m_node_filter);
        m_filter_steady = steady;
    }
    // Enabled, not vetoed, and some node in the design.
    bool present() const;
    // The node is in the design (no filter: every node is).
    bool node_present(size_t index) const { return node_in(nodes_in_design(), index); }

    unsigned ir_length() const { return m_ir_length; }
    unsigned address_bits() const { return m_address_bits; }
    size_t node_count() const { return m_nodes.size(); }
    SIM_HUB_NODE& node(size_t index) { return *m_nodes[index]; }
    uint32_t info_word() const;
    // The address last given (0: the hub) and a node's current instruction.
    uint64_t address() const { return m_state[ADDRESS]; }
    uint64_t node_instruction(size_t index) const { return m_state[FIRST_NODE + index]; }

    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    // Every scan gives idle clocks and time: the test for a node that keeps
    // them stays with the caller.
    void on_idle(uint64_t clocks)
    {
        if (m_idle_counted)
            count_idle(clocks);
        if (!m_idle_nodes.empty())
            give_idle(clocks);
    }
    // A new configuration of the FPGA: every node starts over.
    void reset_nodes();
    // The board's time also moves the clock of the nodes that read it
    // (SIM_HUB_NODE::on_clock), by what passes while the hub answers, as
    // on_time reaches the others.
    void on_time(uint64_t microseconds)
    {
        if (m_clocked)
            count_time(microseconds);
        if (!m_time_nodes.empty())
            give_time(microseconds);
    }
    void describe_state(SIM_STATE_LINES& lines) const;

private:
    enum : size_t
    {
        ADDRESS,
        HUB_INSTRUCTION,
        INFO_NIBBLE,
        FIRST_NODE
    };

    // A register whose shifts go to what the hub selects at the moment.
    class PORT : public SIM_DATA_REGISTER
    {
    public:
        PORT(SIM_DEBUG_HUB& hub, bool instruction) : m_hub(hub), m_instruction(instruction) {}
        // A scan's register is the one its capture found: nothing between
        // capture and update changes the hub's address or instruction.
        void capture() override
        {
            m_scanned = target();
            m_scanned->capture();
        }
        void shift(const uint8_t* in, uint8_t* out, size_t n) override { scanned()->shift(in, out, n); }
        uint64_t shift_word(uint64_t in, size_t n) override { return scanned()->shift_word(in, n); }
        bool shift_bit(bool in) override { return scanned()->shift_bit(in); }
        bool next_out() const override { return scanned()->next_out(); }
        void update() override
        {
            scanned()->update();
            m_scanned = nullptr;
        }
        size_t length() const override { return target()->length(); }
        // The data port hands a batch to the addressed node (see
        // SIM_DEBUG_HUB::scan_data_words); the instruction port goes scan
        // by scan.
        void scan_words(const uint64_t* in, uint64_t* out, size_t count, size_t n, SIM_SCAN_GAPS& gaps) override
        {
            if (m_instruction || !m_hub.scan_data_words(in, out, count, n, gaps))
                SIM_DATA_REGISTER::scan_words(in, out, count, n, gaps);
        }

    private:
        SIM_DATA_REGISTER* target() const;
        SIM_DATA_REGISTER* scanned() const { return m_scanned != nullptr ? m_scanned : target(); }
        SIM_DEBUG_HUB& m_hub;
        bool m_instruction;
        SIM_DATA_REGISTER* m_scanned = nullptr;
    };

    uint64_t nodes_in_design() const { return m_filtered ? m_node_filter() : 0; }
    // Without a filter every node is in the design, whatever its index.
    bool node_in(uint64_t nodes, size_t index) const { return !m_filtered || (index < 64 && (nodes >> index & 1)); }
    // present(), with the nodes in the design (each scan asks once).
    bool answering(uint64_t& nodes) const
    {
        nodes = 0;
        if (!m_enabled || (m_veto != nullptr && *m_veto))
            return false;
        if (!m_filtered)
            return true;
        nodes = m_node_filter();
        return nodes != 0;
    }
    // A batch of data scans of the addressed node, whole: only on a hub
    // without a node filter or with a steady one, whose presence no scan
    // changes (enabled and veto change between calls), and whose address and
    // the node's instruction only an instruction-register scan changes.
    // False when it is not such a batch: the port goes scan by scan.
    bool scan_data_words(const uint64_t* in, uint64_t* out, size_t count, size_t n, SIM_SCAN_GAPS& gaps);
    void give_idle(uint64_t clocks);
    void give_time(uint64_t microseconds);
    void count_time(uint64_t microseconds)
    {
        uint64_t nodes = 0;
        if (answering(nodes))
            m_time_us += microseconds;
    }
    void count_idle(uint64_t clocks)
    {
        uint64_t nodes = 0;
        if (answering(nodes))
            m_idle_clocks += clocks;
    }
    // Drops the nodes that told on_idle or on_time they keep no count.
    void drop_ignoring(std::vector<size_t>& indices, bool (SIM_HUB_NODE::*takes)() const);
    SIM_HUB_NODE* addressed() const { return addressed_in(nodes_in_design()); }
    SIM_HUB_NODE* addressed_in(uint64_t nodes) const;
    SIM_DATA_REGISTER* vdr_target(uint64_t nodes);
    void capture_vir(SIM_BIT_BUFFER& bits) const;
    void update_vir(const SIM_BIT_BUFFER& bits);
    void capture_info(SIM_BIT_BUFFER& bits);

    std::vector<std::unique_ptr<SIM_HUB_NODE>> m_nodes;
    unsigned m_ir_length;
    unsigned m_manufacturer = MANUFACTURER;
    unsigned m_address_bits;
    bool m_enabled = true;
    const bool* m_veto = nullptr;
    std::function<uint64_t()> m_node_filter;
    bool m_filtered = false;
    bool m_filter_steady = false;
    // The nodes that may still take idle clocks, and time
    // (SIM_HUB_NODE::takes_idle): every scan gives them both.
    std::vector<size_t> m_idle_nodes;
    std::vector<size_t> m_time_nodes;
    // The board's time that passed while the hub answered, for the nodes
    // that read it (m_clocked: some node does).
    uint64_t m_time_us = 0;
    bool m_clocked = false;
    // The idle clocks given while the hub answered, for the nodes that read
    // them (m_idle_counted: some node does).
    uint64_t m_idle_clocks = 0;
    bool m_idle_counted = false;
    std::vector<uint64_t> m_local_state;
    uint64_t* m_state;
    SIM_SHIFT_REGISTER m_vir;
    SIM_SHIFT_REGISTER m_info;
    SIM_SHIFT_REGISTER m_bypass;
    PORT m_vir_port;
    PORT m_vdr_port;
};
