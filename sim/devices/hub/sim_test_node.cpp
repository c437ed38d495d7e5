#include "sim_test_node.h"

#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("test",
                                       "a node that echoes (instruction 1) and counts its scans (instruction 2)",
                                       &SIM_TEST_NODE::create);

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_TEST_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.version = 1;
    unsigned ir_width = 4;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    uint64_t width = 0;
    if (!sim_json_number(context.entry, "width", 32, width, error))
        return nullptr;
    if (width == 0 || width > (1u << 20) || ir_width < 2)
    {
        error = "node " + std::to_string(context.index + 1) +
                ": a test node needs \"width\" 1 to 1048576 and an \"ir_width\" of at least 2";
        return nullptr;
    }
    return std::make_unique<SIM_TEST_NODE>(identity, ir_width, size_t(width));
}

SIM_TEST_NODE::SIM_TEST_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, size_t width)
    : SIM_HUB_NODE(identity, ir_width),
      m_width(width),
      m_local(region_size() / sizeof(uint64_t), 0),
      m_kept(m_local.data()),
      m_echo(
          width, [this](SIM_BIT_BUFFER& bits) { sim_bits::copy(bits.data(), 0, echo_bits(), 0, m_width); },
          [this](const SIM_BIT_BUFFER& bits) {
              sim_bits::copy(echo_bits(), 0, bits.data(), 0, m_width);
              ++m_kept[1];
          }),
      m_count(64, [this](SIM_BIT_BUFFER& bits) {
          sim_bits::from_value(bits.data(), 0, m_kept[0] & 0xFFFFFFFF, 32);
          sim_bits::from_value(bits.data(), 32, m_kept[1] & 0xFFFFFFFF, 32);
      })
{
}

size_t SIM_TEST_NODE::region_size() const
{
    return 2 * sizeof(uint64_t) + (sim_bits::bytes_for(m_width) + 15) / 8 * 8;
}

void SIM_TEST_NODE::on_instruction(uint64_t instruction)
{
    (void)instruction;
    ++m_kept[0];
}

SIM_DATA_REGISTER* SIM_TEST_NODE::data_register(uint64_t instruction)
{
    if (instruction == ECHO)
        return &m_echo;
    return instruction == COUNT ? &m_count : nullptr;
}

bool SIM_TEST_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    size_t size = region_size();
    uint8_t* region = store.region(prefix, size, [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_kept = reinterpret_cast<uint64_t*>(region);
    return true;
}

void SIM_TEST_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("instruction writes", std::to_string(m_kept[0]));
    lines.emplace_back("echo updates", std::to_string(m_kept[1]));
    unsigned shown = unsigned(std::min<size_t>(m_width, 64));
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(sim_bits::to_value(echo_bits(), 0, shown)));
    lines.emplace_back("echo", std::string(text) + (m_width > 64 ? " (first 64 bits)" : ""));
}
