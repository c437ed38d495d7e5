#include "sim_fiip_node.h"

#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("fiip", "the fault-injection IP: information, status, signature, logic test",
                                       &SIM_FIIP_NODE::create);

// A register that captures a value.
SIM_SHIFT_REGISTER captured(size_t length, std::function<uint64_t()> value)
{
    return SIM_SHIFT_REGISTER(length, [length, value](SIM_BIT_BUFFER& bits) {
        sim_bits::from_value(bits.data(), 0, value(), unsigned(length));
    });
}

// A register whose update stores its bits.
SIM_SHIFT_REGISTER written(size_t length, std::function<void(uint32_t)> store)
{
    return SIM_SHIFT_REGISTER(length, {}, [length, store](const SIM_BIT_BUFFER& bits) {
        store(uint32_t(sim_bits::to_value(bits.data(), 0, unsigned(length))));
    });
}

bool read_field(const nlohmann::json& entry, const char* key, unsigned fallback, unsigned limit, unsigned& value,
                std::string& error)
{
    uint64_t number = 0;
    if (!sim_json_number(entry, key, fallback, number, error))
        return false;
    if (number > limit)
    {
        error = std::string("\"") + key + "\" must be at most " + std::to_string(limit);
        return false;
    }
    value = unsigned(number);
    return true;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_FIIP_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = 14;
    identity.version = 1;
    unsigned ir_width = 8;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    SIM_FIIP_SETUP setup;
    unsigned info2 = 0;
    const nlohmann::json& entry = context.entry;
    if (!read_field(entry, "ip_version", 3, 15, setup.ip_version, error) ||
        !read_field(entry, "pr_data_size", 32, 120, setup.pr_data_size, error) ||
        !read_field(entry, "emr_length", 67, 1023, setup.emr_length, error) ||
        !read_field(entry, "n", 1, 15, setup.n, error) || !read_field(entry, "state_size", 4, 7, setup.state_size, error) ||
        !read_field(entry, "info2", 0, 0xFFFFFFFF, info2, error) ||
        !read_field(entry, "system_error_after", 0, 1000000, setup.system_error_after, error))
    {
        error = "node " + std::to_string(context.index + 1) + ": " + error;
        return nullptr;
    }
    setup.info2 = info2;
    setup.system_error = entry.contains("system_error") && entry["system_error"].is_boolean() &&
                         entry["system_error"].get<bool>();
    if (ir_width < 8 || setup.pr_data_size % 8 != 0)
    {
        error = "node " + std::to_string(context.index + 1) +
                ": a fault-injection IP needs an \"ir_width\" of at least 8 and a \"pr_data_size\" of whole bytes";
        return nullptr;
    }
    return std::make_unique<SIM_FIIP_NODE>(identity, ir_width, setup);
}

SIM_FIIP_NODE::SIM_FIIP_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const SIM_FIIP_SETUP& setup)
    : SIM_HUB_NODE(identity, ir_width),
      m_setup(setup),
      m_kept(m_local),
      m_info1(captured(32, [this] { return info1(); })),
      m_info2(captured(32, [this] { return m_setup.info2; })),
      m_status(captured(setup.state_size + 10,
                        [this] { return uint64_t(m_kept[RESET_ASSERTED] ? 0 : 0x2) | 0x4; })),
      m_secondary(captured(16,
                           [this] {
                               ++m_kept[SECONDARY_READS];
                               return uint64_t(system_error() ? 1 : 0) | (m_kept[LOGIC_RESULT] ? 2 : 0) |
                                      (uint64_t(m_kept[LOGIC_PATTERN] & 0xFF) << 8);
                           })),
      m_pattern(written(8,
                        [this](uint32_t pattern) {
                            m_kept[LOGIC_PATTERN] = pattern;
                            m_kept[LOGIC_RESULT] = 1;
                        })),
      m_signature_in(written(32, [this](uint32_t value) { m_kept[SIGNATURE] = value; })),
      m_signature_out(captured(32, [this] { return m_kept[SIGNATURE]; })),
      m_divisor(written(10, [this](uint32_t value) { m_kept[DIVISOR] = value; }))
{
}

uint32_t SIM_FIIP_NODE::info1() const
{
    return (m_setup.ip_version & 0xF) | ((m_setup.pr_data_size / 8) & 0xF) << 4 | (m_setup.emr_length & 0x3FF) << 8 |
           (m_setup.n & 0xF) << 18 | (m_setup.state_size & 0x7) << 22;
}

bool SIM_FIIP_NODE::system_error() const
{
    return m_setup.system_error ||
           (m_setup.system_error_after != 0 && m_kept[SECONDARY_READS] >= m_setup.system_error_after);
}

void SIM_FIIP_NODE::on_instruction(uint64_t instruction)
{
    switch (instruction)
    {
    case SYSTEM_RESET:
        m_kept[RESET_ASSERTED] = 1;
        break;
    case IDLE:
        m_kept[RESET_ASSERTED] = 0;
        break;
    case CLEAR_EMR:
        ++m_kept[CLEAR_EMR_COUNT];
        break;
    case CLEAR_EMR_ARRAY:
        ++m_kept[CLEAR_ARRAY_COUNT];
        break;
    case CLEAR_EMR_DONE:
        ++m_kept[CLEAR_DONE_COUNT];
        break;
    default:
        break;
    }
}

SIM_DATA_REGISTER* SIM_FIIP_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case READ_INFO1:
        return &m_info1;
    case READ_INFO2:
        return &m_info2;
    case READ_STATUS:
        return &m_status;
    case READ_SECONDARY_STATUS:
        return &m_secondary;
    case WRITE_LOGIC_PATTERN:
        return &m_pattern;
    case WRITE_SIGNATURE:
        return &m_signature_in;
    case READ_SIGNATURE:
        return &m_signature_out;
    case WRITE_EDCRC_DIVISOR:
        return &m_divisor;
    default:
        return nullptr;
    }
}

bool SIM_FIIP_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    uint8_t* region = store.region(prefix, sizeof(m_local),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_kept = reinterpret_cast<uint32_t*>(region);
    return true;
}

void SIM_FIIP_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", m_kept[SIGNATURE]);
    lines.emplace_back("signature", text);
    lines.emplace_back("edcrc divisor", std::to_string(m_kept[DIVISOR]));
    lines.emplace_back("logic pattern", std::to_string(m_kept[LOGIC_PATTERN]));
    lines.emplace_back("system reset", m_kept[RESET_ASSERTED] ? "asserted" : "released");
    lines.emplace_back("clears (32 247 239)", std::to_string(m_kept[CLEAR_EMR_COUNT]) + " " +
                                                  std::to_string(m_kept[CLEAR_ARRAY_COUNT]) + " " +
                                                  std::to_string(m_kept[CLEAR_DONE_COUNT]));
}
