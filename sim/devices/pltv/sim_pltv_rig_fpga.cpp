/*
 * Simulates an SRAM FPGA whose hub nodes start afresh when the board's power was cut or the
 * NCONFIG instruction arrives. create() reads the board entry and finds the rig IP among the hub's
 * nodes; attach() then connects the board's power words and this device's own kept words. Time
 * steps and instructions both end up in follow_board(), which compares the board's count of
 * power-offs with the count last seen and reloads on a difference. Until attach() succeeds there
 * are no power words to follow, and the counts live in the object itself.
 */
#include "sim_pltv_rig_fpga.h"

#include "sim_pltv_board_power.h"
#include "sim_pltv_node.h"

#include "cfg_stream.h"
#include "sim_model_registry.h"
#include "sim_state_store.h"

#include <algorithm>

namespace {

SIM_MODEL_REGISTRATION registration("pltv_rig_fpga",
                                    "the board-test rig's FPGA: an SRAM FPGA that loads its factory image again at "
                                    "nCONFIG and when the rig board's power comes back",
                                    SIM_MODEL_FACTORY(&SIM_PLTV_RIG_FPGA::create));

// Indexes into the kept words; their order is the layout of the "-rig" state region, so
// renumbering them changes the meaning of a saved state.
enum KEPT : unsigned
{
    KEPT_POWER_OFFS_SEEN = 0,
    KEPT_NCONFIG_PULSES = 1,
    KEPT_WORDS = 2
};

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_PLTV_RIG_FPGA::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_PLTV_RIG_FPGA>(context.name, ir_length);
    if (!device->read_entry(context, error) || !device->read_sram_entry(context, error) ||
        !device->read_rig_entry(context, error))
        return nullptr;
    return device;
}

SIM_PLTV_RIG_FPGA::SIM_PLTV_RIG_FPGA(const std::string& name, unsigned ir_length)
    : SIM_SRAM_FPGA_DEVICE(name, ir_length), m_kept(m_local)
{
}

bool SIM_PLTV_RIG_FPGA::read_rig_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    // A named copy, because the iterator found below points into it.
    const nlohmann::json instructions = context.entry.value("instructions", nlohmann::json::object());
    const auto nconfig = instructions.find("NCONFIG");
    if (nconfig != instructions.end())
    {
        if (!nconfig->is_string() || nconfig->get<std::string>().empty())
        {
            error = context.name + ": \"NCONFIG\" is an instruction code such as \"0x001\"";
            return false;
        }
        // Base 0 lets the prefix choose the radix, so "0x001" gives 1. Without the key the code
        // stays all ones.
        m_nconfig_code = std::stoull(nconfig->get<std::string>(), nullptr, 0);
    }
    SIM_DEBUG_HUB* debug_hub = hub();
    // The search ends at the first rig IP; its index is the bit that the node filter clears.
    for (size_t k = 0; debug_hub && k < debug_hub->node_count() && !m_rig_ip; ++k)
        if ((m_rig_ip = dynamic_cast<SIM_PLTV_NODE*>(&debug_hub->node(k))) != nullptr)
            m_rig_ip_index = k;
    if (!m_rig_ip)
        return true;
    // The design's nodes, less a rig IP that the running image leaves out.
    debug_hub->set_node_filter([this]() -> uint64_t {
        // Bit k of the low 16 bits stands for node k, and outside user mode no node shows. With
        // nodes 0b111 and a missing rig IP at index 1, the filter gives 0b101.
        const uint64_t nodes = in_user_mode() ? CFG_STREAM::design_word(image(), bits_taken()) & 0xFFFF : 0;
        return m_rig_ip->rig_ip_missing() ? nodes & ~(uint64_t(1) << m_rig_ip_index) : nodes;
    });
    return true;
}

bool SIM_PLTV_RIG_FPGA::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_SRAM_FPGA_DEVICE::attach(store, prefix))
        return false;
    uint8_t* region = store.region(prefix + "-rig", KEPT_WORDS * sizeof(uint64_t),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    m_power = SIM_PLTV_BOARD_POWER::words(store);
    if (!region || !m_power)
        return false;
    // Reached only when both lookups succeeded; after a failure the counts stay in m_local, so
    // m_kept is never null.
    m_kept = reinterpret_cast<uint64_t*>(region);
    return true;
}

void SIM_PLTV_RIG_FPGA::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_SRAM_FPGA_DEVICE::describe_state(lines);
    if (m_power)
        lines.emplace_back("board power", std::string(m_power[SIM_PLTV_BOARD_POWER::ON] ? "on" : "off") +
                                              ", switched off " +
                                              std::to_string(m_power[SIM_PLTV_BOARD_POWER::OFFS]) + " times");
    lines.emplace_back("nconfig pulses", std::to_string(m_kept[KEPT_NCONFIG_PULSES]));
}

void SIM_PLTV_RIG_FPGA::on_time(uint64_t microseconds)
{
    SIM_SRAM_FPGA_DEVICE::on_time(microseconds);
    follow_board();
}

void SIM_PLTV_RIG_FPGA::on_instruction(uint64_t code)
{
    SIM_SRAM_FPGA_DEVICE::on_instruction(code);
    // A power-off not yet seen is handled before the pulse, so its reload still reaches the rig IP
    // as a power cycle.
    follow_board();
    if (code == m_nconfig_code)
    {
        ++m_kept[KEPT_NCONFIG_PULSES];
        reload_factory_image(false);
    }
}

void SIM_PLTV_RIG_FPGA::follow_board()
{
    // Any difference counts as one power cycle: with 2 power-offs seen and 5 now, there is a
    // single reload and 5 is kept.
    if (m_power && m_power[SIM_PLTV_BOARD_POWER::OFFS] != m_kept[KEPT_POWER_OFFS_SEEN])
    {
        m_kept[KEPT_POWER_OFFS_SEEN] = m_power[SIM_PLTV_BOARD_POWER::OFFS];
        reload_factory_image(true);
    }
    if (m_rig_ip)
        m_rig_ip->refresh();
}

void SIM_PLTV_RIG_FPGA::reload_factory_image(bool power_cycled)
{
    if (!hub())
        return;
    // The kept image is not touched here; resetting the nodes is what stands for loading it again.
    // The rig IP hears of a power cycle after that reset, and not at all for an nCONFIG pulse.
    hub()->reset_nodes();
    if (m_rig_ip && power_cycled)
        m_rig_ip->power_cycled();
}
