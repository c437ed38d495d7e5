/*
 * Adds a readable capture memory to the serial flash loader node, which still handles the
 * instructions not taken here. Samples are computed on demand from a pattern or a seed instead of
 * being stored, so the read position is the one thing that changes as a program reads. The capture
 * register, the remaining count and the reset share that position through m_read, which attach
 * moves into the board's state.
 */
#include "sim_sfl_debug_node.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("sfl_debug",
                                       "a serial flash loader with a debug capture memory (0xE00 to 0xE03)",
                                       &SIM_SFL_DEBUG_NODE::create);

// The shift needs SAMPLE_BITS below 64.
constexpr uint64_t SAMPLE_MASK = (uint64_t(1) << SIM_SFL_DEBUG_NODE::SAMPLE_BITS) - 1;

// The SplitMix64 mixing steps applied to seed and index together. With no running generator state,
// sample j has the same value whatever was read before it.
uint64_t mixed(uint64_t seed, uint64_t j)
{
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + j + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool read_pattern(const nlohmann::json& entry, std::vector<uint64_t>& pattern, std::string& error)
{
    // No pattern is valid: the list stays empty and sample() falls back to the seed.
    if (!entry.contains("pattern"))
        return true;
    const nlohmann::json& list = entry["pattern"];
    if (!list.is_array() || list.empty())
        return error = "a debug loader's \"pattern\" is a list of one or more samples", false;
    for (const nlohmann::json& item : list)
    {
        uint64_t value = 0;
        if (!sim_json_to_number(item, value))
            return error = "a debug loader's \"pattern\" holds numbers only", false;
        // Bits above the sample width are dropped without an error.
        pattern.push_back(value & SAMPLE_MASK);
    }
    return true;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_SFL_DEBUG_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    uint64_t info = 0;
    SIM_SFL_CAPTURE capture;
    if (!sim_json_number(context.entry, "info", capture.info, info, error) ||
        !sim_json_number(context.entry, "seed", capture.seed, capture.seed, error) ||
        !read_pattern(context.entry, capture.pattern, error))
        return nullptr;
    // The number is read into 64 bits first, so that 0x100000000 is refused here instead of being
    // cut to 0 by the cast below.
    if (info > 0xFFFFFFFF)
    {
        error = "a debug loader's \"info\" is a 32-bit word";
        return nullptr;
    }
    capture.info = uint32_t(info);
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = NODE_ID;
    identity.version = 3;
    // Narrower hubs are the board's fault for the programs to find.
    return create_loader(context, identity, 1, error,
                         [&capture](const SIM_HUB_NODE_IDENTITY& read, unsigned ir_width, SIM_SFL_FLASHES flashes,
                                    bool never_granted, unsigned chip_selects, bool lane_recovery) {
                             // Moves the pattern out of capture, so this callback can build just
                             // one node with it.
                             return std::make_unique<SIM_SFL_DEBUG_NODE>(read, ir_width, std::move(flashes),
                                                                         never_granted, chip_selects, lane_recovery,
                                                                         std::move(capture));
                         });
}

SIM_SFL_DEBUG_NODE::SIM_SFL_DEBUG_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width,
                                       SIM_SFL_FLASHES flashes, bool never_granted, unsigned chip_selects,
                                       bool lane_recovery, SIM_SFL_CAPTURE capture)
    : SIM_SFL_NODE(identity, ir_width, std::move(flashes), never_granted, chip_selects, lane_recovery),
      m_info(capture.info),
      m_pattern(std::move(capture.pattern)),
      m_seed(capture.seed),
      m_info_register(32, [this](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, m_info, 32); }),
      m_capture(SAMPLE_BITS,
                [this](SIM_BIT_BUFFER& bits) {
                    // Each capture of this register uses up one sample, even if the program
                    // discards the bits. The position goes on counting past the end, where
                    // sample() gives 0.
                    sim_bits::from_value(bits.data(), 0, sample(*m_read), SAMPLE_BITS);
                    ++*m_read;
                }),
      m_usedw(32, [this](SIM_BIT_BUFFER& bits) {
          // The position can pass the depth, and an unsigned subtraction would then wrap. With a
          // depth of 8, 3 reads leave 5 and 10 reads leave 0.
          const uint64_t left = *m_read < depth() ? depth() - *m_read : 0;
          sim_bits::from_value(bits.data(), 0, left & 0xFFFFFFFF, 32);
      })
{
}

uint64_t SIM_SFL_DEBUG_NODE::sample(uint64_t j) const
{
    // The pattern repeats up to the smaller of the depth and MAX_HELD: with three entries, j = 7
    // gives entry 1. Samples from that limit on are 0.
    if (j >= std::min(depth(), MAX_HELD))
        return 0;
    if (!m_pattern.empty())
        return m_pattern[j % m_pattern.size()];
    return mixed(m_seed, j) & SAMPLE_MASK;
}

void SIM_SFL_DEBUG_NODE::on_instruction(uint64_t instruction)
{
    // Rewinds the reading without changing the samples, so the same sequence comes again. The base
    // class does not see this instruction.
    if (instruction == RESET)
        *m_read = 0;
    else
        SIM_SFL_NODE::on_instruction(instruction);
}

::SIM_DATA_REGISTER* SIM_SFL_DEBUG_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case INFO:
        return &m_info_register;
    case CAPTURE:
        return &m_capture;
    case USEDW:
        return &m_usedw;
    default:
        return SIM_SFL_NODE::data_register(instruction);
    }
}

bool SIM_SFL_DEBUG_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_SFL_NODE::attach(store, prefix))
        return false;
    uint8_t* region = store.region(prefix, sizeof(uint64_t), [](uint8_t* data, size_t bytes) {
        std::fill(data, data + bytes, 0);
    });
    if (!region)
        return false;
    // The registers follow m_read at each capture, so from here on they count in the store's
    // region. A new region starts at 0.
    m_read = reinterpret_cast<uint64_t*>(region);
    return true;
}

void SIM_SFL_DEBUG_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_SFL_NODE::describe_state(lines);
    char info[16];
    std::snprintf(info, sizeof(info), "0x%X", unsigned(m_info));
    lines.emplace_back("debug information", info);
    lines.emplace_back("samples read", std::to_string(*m_read));
}
