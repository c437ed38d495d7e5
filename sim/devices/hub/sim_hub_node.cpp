/*
 * Holds what hub nodes of every kind share, and the registry that turns a board file's kind name
 * into a node. Factories are stored by name, and create() looks one up and passes it the node's
 * entry; read_identity() is the helper that reads the common fields of that entry. The default
 * batch scan runs the selected register through capture, shift and update for each word.
 */
#include "sim_hub_node.h"

#include "sim_json.h"

#include <cstdlib>

SIM_HUB_NODE::SIM_HUB_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width)
    : m_identity(identity), m_ir_width(ir_width)
{
}

uint32_t SIM_HUB_NODE::info_word() const
{
    // Id 1 adds 0x00080000 and version 2 adds 0x10000000 to the word.
    return (m_identity.instance & 0xFF) | (m_identity.manufacturer & 0x3FF) << 8 | (m_identity.id & 0xFF) << 19 |
           (m_identity.version & 0x1F) << 27;
}

bool SIM_HUB_NODE_CONTEXT::read_identity(SIM_HUB_NODE_IDENTITY& identity, unsigned& ir_width,
                                         std::string& error) const
{
    static const struct
    {
        const char* key;
        uint64_t limit;
    } fields[] = {{"manufacturer", 0x3FF}, {"id", 0xFF}, {"version", 0x1F}, {"instance", 0xFF}, {"ir_width", 64}};
    // Same order as fields, since the loop pairs them by index. Each target holds the kind's
    // default on entry and is overwritten as soon as its field passes, so a failure leaves the
    // earlier fields changed.
    unsigned* targets[] = {&identity.manufacturer, &identity.id, &identity.version, &identity.instance, &ir_width};
    for (size_t k = 0; k < 5; ++k)
    {
        uint64_t value = 0;
        if (!sim_json_number(entry, fields[k].key, *targets[k], value, error))
            return false;
        // Zero is refused only for the instruction width.
        if (value > fields[k].limit || (targets[k] == &ir_width && value == 0))
        {
            error = "node " + std::to_string(index + 1) + ": \"" + fields[k].key + "\" out of range (at most " +
                    std::to_string(fields[k].limit) + ")";
            return false;
        }
        *targets[k] = unsigned(value);
    }
    return true;
}

SIM_HUB_NODE_REGISTRY& SIM_HUB_NODE_REGISTRY::instance()
{
    // Built on the first call, so registrations made by static objects in other source files work
    // in whatever order those are initialised.
    static SIM_HUB_NODE_REGISTRY registry;
    return registry;
}

void SIM_HUB_NODE_REGISTRY::add(const std::string& kind, const std::string& help, SIM_HUB_NODE_FACTORY factory)
{
    // Registering a kind again replaces its earlier help and factory.
    m_kinds[kind] = KIND{help, std::move(factory)};
}

std::unique_ptr<SIM_HUB_NODE> SIM_HUB_NODE_REGISTRY::create(const std::string& kind,
                                                            const SIM_HUB_NODE_CONTEXT& context,
                                                            std::string& error) const
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
    {
        error = "node " + std::to_string(context.index + 1) + ": unknown node kind \"" + kind + "\"";
        return nullptr;
    }
    return found->second.factory(context, error);
}

std::vector<std::string> SIM_HUB_NODE_REGISTRY::kinds() const
{
    std::vector<std::string> lines;
    for (const auto& [kind, entry] : m_kinds)
        lines.push_back(kind + ": " + entry.help);
    return lines;
}

std::optional<uint64_t> SIM_HUB_NODE::fault_number(const std::string& name) const
{
    const std::string* text = fault(name);
    return text ? sim_fault_value_number(*text) : std::nullopt;
}

void SIM_HUB_NODE::scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                              SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass)
{
    for (size_t k = 0; k < count; ++k)
    {
        // Runs before the register is chosen, so data_register() sees the effect of the idle
        // clocks and time given between scans.
        gaps.before_scan(k);
        SIM_DATA_REGISTER* reg = data_register(instruction);
        if (reg == nullptr)
            reg = &bypass;
        reg->capture();
        out[k] = reg->shift_word(in[k], n);
        reg->update();
        gaps.after_scan(k);
    }
}
