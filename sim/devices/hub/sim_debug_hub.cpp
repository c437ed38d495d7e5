/*
 * Puts a set of nodes behind two virtual registers: one takes an instruction together with a node
 * address, the other is whatever register that address and instruction select. update_vir records
 * both in m_state, and the captures and data scans read them back from there, so an instruction
 * scan decides what later data scans reach. Address 0 is the hub itself; nodes count from 1.
 * m_state points at a local array until attach moves it to the state store. A hub that isn't
 * answering offers just a bypass register.
 */
#include "sim_debug_hub.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>

namespace {

// Addresses run from 0 to the number of nodes, so their width is that of the count itself: 3 nodes
// need 2 bits, 4 need 3, and an empty hub needs 0.
unsigned bit_length(size_t value)
{
    unsigned bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}


std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::unique_ptr<SIM_DEBUG_HUB> SIM_DEBUG_HUB::create(const nlohmann::json& hub, std::string& error)
{
    if (!hub.is_object())
    {
        error = "\"hub\" must be an object";
        return nullptr;
    }
    const nlohmann::json no_nodes = nlohmann::json::array();
    const nlohmann::json& entries = hub.contains("nodes") ? hub["nodes"] : no_nodes;
    if (!entries.is_array() || entries.size() > 255)
    {
        error = "hub: \"nodes\" must be a list of at most 255 nodes";
        return nullptr;
    }
    std::vector<std::unique_ptr<SIM_HUB_NODE>> nodes;
    unsigned widest = 1;
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const nlohmann::json& entry = entries[k];
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string())
        {
            error = "hub: node " + std::to_string(k + 1) + " needs a \"kind\"";
            return nullptr;
        }
        SIM_HUB_NODE_CONTEXT context{entry, unsigned(k)};
        std::unique_ptr<SIM_HUB_NODE> node =
            SIM_HUB_NODE_REGISTRY::instance().create(entry["kind"].get<std::string>(), context, error);
        if (!node)
        {
            error = "hub: " + error;
            return nullptr;
        }
        widest = std::max(widest, node->ir_width());
        nodes.push_back(std::move(node));
    }
    uint64_t ir_length = 0;
    if (!sim_json_number(hub, "ir_length", widest, ir_length, error))
        return nullptr;
    // A shorter register would cut off instructions of the widest node; 64 is what one state word
    // holds.
    if (ir_length < widest || ir_length > 64)
    {
        error = "hub: \"ir_length\" must be " + std::to_string(widest) + " (the widest node) to 64";
        return nullptr;
    }
    uint64_t manufacturer = MANUFACTURER;
    if (!sim_json_number(hub, "manufacturer", MANUFACTURER, manufacturer, error))
        return nullptr;
    if (manufacturer > 0x3FF)
    {
        error = "hub: \"manufacturer\" is a 10-bit code (bits 8 to 17 of the hub word)";
        return nullptr;
    }
    auto made = std::make_unique<SIM_DEBUG_HUB>(std::move(nodes), unsigned(ir_length));
    made->m_manufacturer = unsigned(manufacturer);
    made->set_enabled(!hub.contains("enabled") || sim_json_text(hub["enabled"]) != "0");
    return made;
}

SIM_DEBUG_HUB::SIM_DEBUG_HUB(std::vector<std::unique_ptr<SIM_HUB_NODE>> nodes, unsigned ir_length)
    : m_nodes(std::move(nodes)),
      m_ir_length(ir_length),
      m_address_bits(bit_length(m_nodes.size())),
      m_local_state(FIRST_NODE + m_nodes.size(), 0),
      m_state(m_local_state.data()),
      m_vir(
          m_ir_length + m_address_bits, [this](SIM_BIT_BUFFER& bits) { capture_vir(bits); },
          [this](const SIM_BIT_BUFFER& bits) { update_vir(bits); }),
      m_info(4, [this](SIM_BIT_BUFFER& bits) { capture_info(bits); }),
      m_bypass(1),
      m_vir_port(*this, true),
      m_vdr_port(*this, false)
{
    for (size_t k = 0; k < m_nodes.size(); ++k)
    {
        m_idle_nodes.push_back(k);
        m_time_nodes.push_back(k);
    }
    for (const std::unique_ptr<SIM_HUB_NODE>& node : m_nodes)
    {
        // The call has to stand left of ||: on the right it would be skipped once the flag is
        // true, and later nodes would never get the address of the counter.
        m_clocked = node->on_clock(&m_time_us) || m_clocked;
        m_idle_counted = node->on_idle_count(&m_idle_clocks) || m_idle_counted;
    }
}

bool SIM_DEBUG_HUB::present() const
{
    uint64_t nodes = 0;
    return answering(nodes);
}

void SIM_DEBUG_HUB::reset_nodes()
{
    for (const std::unique_ptr<SIM_HUB_NODE>& node : m_nodes)
        node->on_reset();
}

uint32_t SIM_DEBUG_HUB::info_word() const
{
    // With 8 instruction bits, manufacturer 1 and 3 nodes the part below the version is 0x08 +
    // 0x100 + 0x180000 = 0x180108. create keeps the manufacturer to 10 bits and the nodes to 255,
    // so neither runs into the next field.
    return (m_ir_length & 0xFF) | m_manufacturer << 8 | uint32_t(m_nodes.size() & 0xFF) << 19 | VERSION << 27;
}

SIM_HUB_NODE* SIM_DEBUG_HUB::addressed_in(uint64_t nodes) const
{
    uint64_t address = m_state[ADDRESS];
    // The upper check matters because the address bits can name more than there are nodes: with 4
    // nodes, 3 bits reach 7. Address 0 is excluded before 1 is subtracted, which would wrap.
    return address >= 1 && address <= m_nodes.size() && node_in(nodes, address - 1) ? m_nodes[address - 1].get()
                                                                                      : nullptr;
}

SIM_DATA_REGISTER* SIM_DEBUG_HUB::PORT::target() const
{
    uint64_t nodes = 0;
    if (!m_hub.answering(nodes))
        return &m_hub.m_bypass;
    return m_instruction ? &m_hub.m_vir : m_hub.vdr_target(nodes);
}

SIM_DATA_REGISTER* SIM_DEBUG_HUB::vdr_target(uint64_t nodes)
{
    if (m_state[ADDRESS] == 0)
        return m_state[HUB_INSTRUCTION] == 0 ? &m_info : &m_bypass;
    SIM_HUB_NODE* node = addressed_in(nodes);
    SIM_DATA_REGISTER* reg = node ? node->data_register(m_state[FIRST_NODE + m_state[ADDRESS] - 1]) : nullptr;
    return reg ? reg : &m_bypass;
}

// False means that nothing was scanned here and the caller has to do it another way; address 0
// ends so too, since addressed_in finds no node for it.
bool SIM_DEBUG_HUB::scan_data_words(const uint64_t* in, uint64_t* out, size_t count, size_t n, SIM_SCAN_GAPS& gaps)
{
    uint64_t nodes = 0;
    if ((m_filtered && !m_filter_steady) || !answering(nodes))
        return false;
    SIM_HUB_NODE* node = addressed_in(nodes);
    if (node == nullptr)
        return false;
    node->scan_words(m_state[FIRST_NODE + m_state[ADDRESS] - 1], in, out, count, n, gaps, m_bypass);
    return true;
}

void SIM_DEBUG_HUB::capture_vir(SIM_BIT_BUFFER& bits) const
{
    uint64_t address = m_state[ADDRESS];
    uint64_t field = 0;
    if (address == 0)
        field = m_state[HUB_INSTRUCTION];
    else if (const SIM_HUB_NODE* node = addressed())
        field = node->ir_capture(m_state[FIRST_NODE + address - 1]);
    // Instruction low, address above it, as update_vir takes them apart. The masks keep a stored
    // value wider than its field from spilling over.
    sim_bits::from_value(bits.data(), 0, field & sim_bits::all_ones(m_ir_length), m_ir_length);
    sim_bits::from_value(bits.data(), m_ir_length, address & sim_bits::all_ones(m_address_bits), m_address_bits);
}

void SIM_DEBUG_HUB::update_vir(const SIM_BIT_BUFFER& bits)
{
    // With 8 instruction bits and 2 address bits, 0x205 gives instruction 5 for node 2.
    uint64_t value = sim_bits::to_value(bits.data(), 0, m_ir_length);
    uint64_t address = sim_bits::to_value(bits.data(), m_ir_length, m_address_bits);
    // Stored before addressed() is asked, which goes by it. An address without a node stays in
    // force, and later data scans get the bypass.
    m_state[ADDRESS] = address;
    if (address == 0)
    {
        m_state[HUB_INSTRUCTION] = value;
        if (value == 0)
            m_state[INFO_NIBBLE] = 0;
        return;
    }
    if (SIM_HUB_NODE* node = addressed())
    {
        // A node narrower than the hub sees its own low bits: a width of 4 turns 0x15 into 5.
        uint64_t instruction = value & sim_bits::all_ones(node->ir_width());
        m_state[FIRST_NODE + address - 1] = instruction;
        node->on_instruction(instruction);
    }
}

void SIM_DEBUG_HUB::capture_info(SIM_BIT_BUFFER& bits)
{
    // The nibble count lives in the state file: one past the list (a damaged
    // file, or a board file with fewer nodes now) starts the read again.
    uint64_t nibble = m_state[INFO_NIBBLE] % (8 * (m_nodes.size() + 1));
    // Eight nibbles a word, the hub's word first: nibble 13 is nibble 5 of word 1, so bits 20 to
    // 23 of the first node's word. A node not in the design reads as 0 and keeps its place, so the
    // words behind it don't move.
    uint64_t word_index = nibble / 8;
    uint32_t word = word_index == 0                   ? info_word()
                    : node_present(word_index - 1) ? m_nodes[word_index - 1]->info_word()
                                                   : 0;
    sim_bits::from_value(bits.data(), 0, (word >> (4 * (nibble % 8))) & 0xF, 4);
    // Each capture moves the read on by one nibble; after the last, 31 with 3 nodes, it begins
    // again.
    m_state[INFO_NIBBLE] = (nibble + 1) % (8 * (m_nodes.size() + 1));
}

bool SIM_DEBUG_HUB::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    size_t size = m_local_state.size() * sizeof(uint64_t);
    uint8_t* region = store.region(prefix, size, [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_state = reinterpret_cast<uint64_t*>(region);
    // Regions are named by position, so reordering the nodes of a board file hands them each
    // other's state. A failure here leaves the hub and the earlier nodes already attached.
    for (size_t k = 0; k < m_nodes.size(); ++k)
        if (!m_nodes[k]->attach(store, prefix + ".node" + std::to_string(k + 1)))
            return false;
    return true;
}

void SIM_DEBUG_HUB::drop_ignoring(std::vector<size_t>& indices, bool (SIM_HUB_NODE::*takes)() const)
{
    indices.erase(std::remove_if(indices.begin(), indices.end(),
                                 [&](size_t k) { return !(m_nodes[k].get()->*takes)(); }),
                  indices.end());
}

// Nodes that keep no count are passed over from their first call on: most
// nodes, every scan.
void SIM_DEBUG_HUB::give_idle(uint64_t clocks)
{
    uint64_t nodes = 0;
    if (!answering(nodes))
        return;
    bool dropped = false;
    for (size_t k : m_idle_nodes)
        if (node_in(nodes, k))
        {
            SIM_HUB_NODE& node = *m_nodes[k];
            node.on_idle(clocks);
            // Asked after the call, because a node is judged from its first call on; one that
            // isn't in the design is skipped and stays listed.
            dropped = dropped || !node.takes_idle();
        }
    // Done after the loop: erasing inside it would invalidate the iterators it runs on.
    if (dropped)
        drop_ignoring(m_idle_nodes, &SIM_HUB_NODE::takes_idle);
}

void SIM_DEBUG_HUB::give_time(uint64_t microseconds)
{
    uint64_t nodes = 0;
    if (!answering(nodes))
        return;
    bool dropped = false;
    for (size_t k : m_time_nodes)
    {
        // Unlike in give_idle, a listed node gets the time whether or not it is in the design, as
        // long as the hub answers.
        SIM_HUB_NODE& node = *m_nodes[k];
        node.on_time(microseconds);
        dropped = dropped || !node.takes_time();
    }
    if (dropped)
        drop_ignoring(m_time_nodes, &SIM_HUB_NODE::takes_time);
}

void SIM_DEBUG_HUB::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("hub", std::string(present() ? "answering" : "not answering") + ", " +
                                  std::to_string(m_nodes.size()) + " nodes, instruction " +
                                  std::to_string(m_ir_length) + " bits + " + std::to_string(m_address_bits) +
                                  " address bits, address " + std::to_string(m_state[ADDRESS]));
    for (size_t k = 0; k < m_nodes.size(); ++k)
    {
        const SIM_HUB_NODE_IDENTITY& identity = m_nodes[k]->identity();
        std::string key = "node " + std::to_string(k + 1);
        if (!node_present(k))
        {
            lines.emplace_back(key, "not in the design");
            continue;
        }
        lines.emplace_back(key, "manufacturer " + std::to_string(identity.manufacturer) + ", id " +
                                    std::to_string(identity.id) + ", version " + std::to_string(identity.version) +
                                    ", instance " + std::to_string(identity.instance) + ", instruction " +
                                    hex(m_state[FIRST_NODE + k]));
        SIM_STATE_LINES own;
        m_nodes[k]->describe_state(own);
        for (auto& [what, value] : own)
            lines.emplace_back(key + " " + what, value);
    }
}

std::vector<SIM_FAULT_SWITCH> SIM_DEBUG_HUB::fault_switches() const
{
    // Nodes that offer a switch of the same name share one entry: the first one found is listed.
    std::vector<SIM_FAULT_SWITCH> switches;
    for (const std::unique_ptr<SIM_HUB_NODE>& node : m_nodes)
        for (const SIM_FAULT_SWITCH& fault : node->fault_switches())
            if (std::none_of(switches.begin(), switches.end(),
                             [&fault](const SIM_FAULT_SWITCH& known) { return known.name == fault.name; }))
                switches.push_back(fault);
    return switches;
}

void SIM_DEBUG_HUB::set_fault_source(const SIM_HUB_NODE::FAULT_SOURCE& source)
{
    // Every node gets the source, in the design or not, so one that becomes present later already
    // has it.
    for (std::unique_ptr<SIM_HUB_NODE>& node : m_nodes)
        node->set_fault_source(source);
}

void SIM_DEBUG_HUB::on_faults()
{
    for (std::unique_ptr<SIM_HUB_NODE>& node : m_nodes)
        node->on_faults();
}

void SIM_DEBUG_HUB::set_image_source(const SIM_HUB_NODE::IMAGE_SOURCE& source)
{
    for (std::unique_ptr<SIM_HUB_NODE>& node : m_nodes)
        node->set_image_source(source);
}
