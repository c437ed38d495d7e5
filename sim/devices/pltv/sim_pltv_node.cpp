#include "sim_pltv_node.h"

#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("pltv", "the board-test rig's IP: slot card kinds and DUT slot control",
                                       &SIM_PLTV_NODE::create);

const unsigned rig_ip_id = 15;
const unsigned least_ir_width = 8;
const unsigned no_card = 15;

std::string hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_PLTV_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = rig_ip_id;
    identity.version = 16;
    unsigned ir_width = least_ir_width;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    if (ir_width < least_ir_width)
    {
        error = "node " + std::to_string(context.index + 1) + ": the rig IP needs an \"ir_width\" of at least 8";
        return nullptr;
    }
    SIM_PLTV_NODE::BEHAVIOUR behaviour;
    std::array<unsigned, 4>& slots = behaviour.slots;
    slots = {no_card, no_card, no_card, no_card};
    const auto found = context.entry.find("slots");
    if (found != context.entry.end())
    {
        if (!found->is_array() || found->size() != 4)
        {
            error = "node " + std::to_string(context.index + 1) + ": \"slots\" needs four card kinds";
            return nullptr;
        }
        for (size_t k = 0; k < 4; ++k)
        {
            const nlohmann::json& kind = (*found)[k];
            if (!kind.is_number_unsigned() || kind.get<unsigned>() > 15)
            {
                error = "node " + std::to_string(context.index + 1) + ": a slot's card kind is 0 to 15";
                return nullptr;
            }
            slots[k] = kind.get<unsigned>();
        }
    }
    const std::string nstatus = context.entry.value("nstatus", std::string("pulse"));
    if (nstatus == "stuck_high")
        behaviour.nstatus = SIM_PLTV_NODE::NSTATUS_STUCK_HIGH;
    else if (nstatus == "stuck_low")
        behaviour.nstatus = SIM_PLTV_NODE::NSTATUS_STUCK_LOW;
    else if (nstatus != "pulse")
    {
        error = "node " + std::to_string(context.index + 1) + ": \"nstatus\" is pulse, stuck_high or stuck_low";
        return nullptr;
    }
    if (!sim_json_number(context.entry, "conf_done_at_read", 0, behaviour.conf_done_at_read, error) ||
        !sim_json_number(context.entry, "nstatus_low_at_clock", 0, behaviour.nstatus_low_at_clock, error))
        return nullptr;
    return std::make_unique<SIM_PLTV_NODE>(identity, ir_width, behaviour);
}

SIM_SHIFT_REGISTER SIM_PLTV_NODE::kept_register(size_t length, KEPT place)
{
    return SIM_SHIFT_REGISTER(
        length, [this, length, place](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, m_kept[place], unsigned(length)); },
        [this, length, place](const SIM_BIT_BUFFER& bits) { m_kept[place] = sim_bits::to_value(bits.data(), 0, unsigned(length)); });
}

SIM_PLTV_NODE::SIM_PLTV_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const BEHAVIOUR& behaviour)
    : SIM_HUB_NODE(identity, ir_width),
      m_behaviour(behaviour),
      m_local(KEPT_COUNT, 0),
      m_kept(m_local.data()),
      m_slot_info(16,
                  [this](SIM_BIT_BUFFER& bits) {
                      uint64_t value = 0;
                      for (unsigned k = 0; k < 4; ++k)
                          value |= uint64_t(m_behaviour.slots[k]) << (4 * k);
                      sim_bits::from_value(bits.data(), 0, value, 16);
                  }),
      m_config_status(2, [this](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, status(), 2); }),
      m_data_count(32,
                   [this](SIM_BIT_BUFFER& bits) {
                       sim_bits::from_value(bits.data(), 0, m_behaviour.nstatus_low_at_clock & 0xFFFFFFFF, 32);
                   }),
      m_active_dut(kept_register(15, KEPT_ACTIVE_DUT)),
      m_config_dut_index(kept_register(8, KEPT_CONFIG_DUT_INDEX)),
      m_preload(kept_register(32, KEPT_PRELOAD)),
      m_power(kept_register(48, KEPT_POWER))
{
}

void SIM_PLTV_NODE::on_instruction(uint64_t instruction)
{
    if (instruction == IDLE)
        ++m_kept[KEPT_IDLE_LOADS];
    if (instruction == RECONFIGURE_DUT)
        m_kept[KEPT_NCONFIG_PULLED] = 1;
}

// Bit 0 nSTATUS, bit 1 CONF_DONE, at a status read; a pulled nCONFIG shows
// as nSTATUS low at the next read, then nSTATUS rises again.
uint64_t SIM_PLTV_NODE::status()
{
    const uint64_t read = ++m_kept[KEPT_STATUS_READS];
    bool nstatus = m_behaviour.nstatus != NSTATUS_STUCK_LOW;
    if (m_behaviour.nstatus == NSTATUS_PULSE && m_kept[KEPT_NCONFIG_PULLED])
        nstatus = false;
    m_kept[KEPT_NCONFIG_PULLED] = 0;
    const bool conf_done = m_behaviour.conf_done_at_read != 0 && read >= m_behaviour.conf_done_at_read;
    return (nstatus ? 1 : 0) | (conf_done ? 2 : 0);
}

SIM_DATA_REGISTER* SIM_PLTV_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case SLOT_INFO:
        return &m_slot_info;
    case ACTIVE_DUT:
        return &m_active_dut;
    case CONFIG_DUT_INDEX:
        return &m_config_dut_index;
    case CONFIG_STATUS:
        return &m_config_status;
    case CONFIG_DATA_COUNT:
        return &m_data_count;
    case DATA_X32:
        return &m_preload;
    case POWER:
        return &m_power;
    default:
        return nullptr;
    }
}

bool SIM_PLTV_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    uint8_t* region = store.region(prefix, KEPT_COUNT * sizeof(uint64_t),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_kept = reinterpret_cast<uint64_t*>(region);
    return true;
}

void SIM_PLTV_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    std::string slots;
    for (unsigned kind : m_behaviour.slots)
        slots += (slots.empty() ? "" : " ") + std::to_string(kind);
    lines.emplace_back("slots", slots);
    lines.emplace_back("active dut", hex(m_kept[KEPT_ACTIVE_DUT]));
    lines.emplace_back("config dut index", hex(m_kept[KEPT_CONFIG_DUT_INDEX]));
    lines.emplace_back("preload", hex(m_kept[KEPT_PRELOAD]));
    lines.emplace_back("power", hex(m_kept[KEPT_POWER]));
    lines.emplace_back("idle loads", std::to_string(m_kept[KEPT_IDLE_LOADS]));
    lines.emplace_back("status reads", std::to_string(m_kept[KEPT_STATUS_READS]));
}
