#include "sim_pr_node.h"

#include "sim_json.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("pr",
                                       "the partial-reconfiguration controller: information word, reset, PR data "
                                       "through a FIFO, PR_DONE and the double cycle",
                                       &SIM_PR_NODE::create);

constexpr uint16_t PLAIN_PR_DONE[14] = {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t COMPRESSED_PR_DONE[7] = {0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004, 0x0000, 0x000E};
constexpr unsigned HISTORY_WORDS = 14;

// A fault switch or flag of the node's entry: true, a number other than 0,
// or a text other than "0", "off", "false", "no" and "".
bool switch_on(const nlohmann::json& entry, const char* key)
{
    if (!entry.contains(key))
        return false;
    std::string value = sim_json_text(entry[key]);
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return !(value.empty() || value == "0" || value == "off" || value == "false" || value == "no");
}

bool read_count(const nlohmann::json& entry, const char* key, unsigned& value, std::string& error)
{
    uint64_t number = 0;
    if (!sim_json_number(entry, key, 0, number, error))
        return false;
    if (number > 0xFFFFFFFF)
    {
        error = std::string("\"") + key + "\" must be a 32-bit count";
        return false;
    }
    value = unsigned(number);
    return true;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_PR_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = NODE_ID;
    identity.version = 2;
    unsigned ir_width = 4;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    const nlohmann::json& entry = context.entry;
    SIM_PR_SETUP setup;
    setup.internal_host = !entry.contains("internal_host") || switch_on(entry, "internal_host");
    setup.enhanced_decompression = !entry.contains("enhanced_decompression") ||
                                   switch_on(entry, "enhanced_decompression");
    uint64_t info = 0;
    if (!read_count(entry, "ready_after_reads", setup.ready_after_reads, error) ||
        !read_count(entry, "frozen_until_reset", setup.frozen_until_reset, error) ||
        !read_count(entry, "fifo_empty_after_polls", setup.fifo_empty_after_polls, error) ||
        !read_count(entry, "pr_done_after_polls", setup.pr_done_after_polls, error) ||
        !sim_json_number(entry, "info", 0, info, error))
    {
        error = "node " + std::to_string(context.index + 1) + ": " + error;
        return nullptr;
    }
    if (entry.contains("info"))
        setup.info = uint32_t(info & 0x1FFFF);
    setup.crc_error = switch_on(entry, "crc_error");
    setup.pr_error = switch_on(entry, "pr_error");
    setup.incompatible = switch_on(entry, "incompatible");
    setup.reset_never_completes = switch_on(entry, "reset_never_completes");
    setup.no_answer = switch_on(entry, "no_answer");
    if (ir_width < 4)
    {
        error = "node " + std::to_string(context.index + 1) + ": a PR controller needs an \"ir_width\" of at least 4";
        return nullptr;
    }
    return std::make_unique<SIM_PR_NODE>(identity, ir_width, setup);
}

SIM_PR_NODE::SIM_PR_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const SIM_PR_SETUP& setup)
    : SIM_HUB_NODE(identity, ir_width),
      m_setup(setup),
      m_kept(m_local),
      m_info(identity.version == 1 ? 15 : 17,
             [this](SIM_BIT_BUFFER& bits) {
                 ++m_kept[READS];
                 ++m_kept[POLLS_WORD];
                 if (flag(DONE))
                     ++m_kept[POLLS_DONE];
                 sim_bits::from_value(bits.data(), 0, info(), unsigned(m_info.length()));
             }),
      m_data(16, {}, [this](const SIM_BIT_BUFFER& bits) { take_word(uint16_t(sim_bits::to_value(bits.data(), 0, 16))); })
{
    m_local[FLAGS] = IDLE;
}

uint32_t SIM_PR_NODE::info() const
{
    if (m_setup.no_answer)
        return 0;
    if (m_setup.info)
        return *m_setup.info;
    uint32_t word = 0;
    if (flag(REQUESTED))
        word |= m_kept[READS] > m_setup.ready_after_reads ? 0x38 : 0x10;
    else if (flag(FROZEN))
        word |= 0x10;
    if (flag(IDLE))
        word |= 0x40;
    if (flag(CRC_ERROR_REG))
        word |= 0x401;
    if (flag(PR_ERROR_REG))
        word |= 0x802;
    if (flag(DONE) && m_kept[POLLS_DONE] > m_setup.pr_done_after_polls)
        word |= 0x1004;
    if (m_setup.internal_host)
        word |= 0x2000;
    if (flag(INCOMPATIBLE_REG))
        word |= 0x4000;
    if (m_setup.enhanced_decompression)
        word |= 0x8000;
    if (m_kept[FIFO] == 0 && m_kept[POLLS_WORD] > m_setup.fifo_empty_after_polls)
        word |= 0x10000;
    return word & uint32_t((1u << m_info.length()) - 1);
}

void SIM_PR_NODE::on_instruction(uint64_t instruction)
{
    ++m_kept[INSTRUCTIONS];
    switch (instruction)
    {
    case LEAVE_IDLE:
        set_flag(IDLE, false);
        break;
    case ARM_DOUBLE:
        set_flag(ARMED, true);
        break;
    case REQUEST:
        if (flag(RESETTING))
            break;
        m_kept[FLAGS] = (m_kept[FLAGS] & ARMED) | REQUESTED | FROZEN;
        for (KEPT k : {READS, POLLS_WORD, POLLS_DONE, FIFO, WORDS, DONES, IDLE_AFTER_DONE, GAP_WORD})
            m_kept[k] = 0;
        m_kept[CRC] = 0xFFFFFFFF;
        break;
    case RESET:
        m_kept[FLAGS] = RESETTING | FROZEN;
        m_kept[RESET_LEFT] = uint32_t(RESET_CLOCKS);
        break;
    case LEAVE_DATA:
        if (flag(REQUESTED) && flag(DONE))
        {
            set_flag(REQUESTED, false);
            set_flag(FROZEN, false);
            set_flag(ARMED, false);
            set_flag(IDLE, true);
            if (!flag(CRC_ERROR_REG) && !flag(PR_ERROR_REG) && !flag(INCOMPATIBLE_REG))
            {
                m_kept[REGION_WORDS] = m_kept[WORDS];
                m_kept[REGION_CRC] = ~m_kept[CRC];
            }
        }
        break;
    default:
        break;
    }
}

SIM_DATA_REGISTER* SIM_PR_NODE::data_register(uint64_t instruction)
{
    if (m_setup.no_answer)
        return nullptr;
    if (instruction == READ_INFO)
        return &m_info;
    return instruction == DATA ? &m_data : nullptr;
}

uint16_t SIM_PR_NODE::history(unsigned back) const
{
    // Entry e holds words 2e and 2e + 1 of the ring of the last 14.
    const unsigned slot = (m_kept[WORDS] - 1 - back) % HISTORY_WORDS;
    return uint16_t(m_kept[HISTORY + slot / 2] >> (16 * (slot % 2)));
}

void SIM_PR_NODE::take_word(uint16_t word)
{
    if (!flag(REQUESTED))
    {
        set_flag(PR_ERROR_REG, true);
        return;
    }
    const uint32_t index = m_kept[WORDS]++;
    const unsigned slot = index % HISTORY_WORDS;
    uint32_t& entry = m_kept[HISTORY + slot / 2];
    entry = slot % 2 ? (entry & 0xFFFF) | uint32_t(word) << 16 : (entry & 0xFFFF0000) | word;
    // The register runs uninverted; the zlib form inverts on entry and exit.
    const uint8_t bytes[2] = {uint8_t(word), uint8_t(word >> 8)};
    m_kept[CRC] = ~sim_crc32(~m_kept[CRC], bytes, sizeof bytes);
    m_kept[POLLS_WORD] = 0;
    ++m_kept[FIFO];
    if (index == 0 && m_setup.incompatible)
        set_flag(INCOMPATIBLE_REG, true);
    if (index == 1)
        check_header(word);
    if (flag(ENHANCED) && m_kept[FIFO] > FIFO_WORDS)
        set_flag(PR_ERROR_REG, true);
    check_pr_done();
}

void SIM_PR_NODE::check_header(uint16_t second)
{
    if (history(1) != 0x0200 || second >= 2)
        return;
    set_flag(ENHANCED, true);
    if (!m_setup.enhanced_decompression)
        set_flag(PR_ERROR_REG, true);
}

void SIM_PR_NODE::check_pr_done()
{
    auto matches = [this](const uint16_t* pattern, unsigned n) {
        if (m_kept[WORDS] < n)
            return false;
        for (unsigned k = 0; k < n; ++k)
            if (history(n - 1 - k) != pattern[k])
                return false;
        return true;
    };
    if (matches(PLAIN_PR_DONE, 14) || matches(COMPRESSED_PR_DONE, 7))
        pr_done_passed();
}

void SIM_PR_NODE::pr_done_passed()
{
    if (m_kept[DONES]++ == 0)
    {
        set_flag(DONE, true);
        m_kept[POLLS_DONE] = 0;
        if (m_setup.crc_error)
            set_flag(CRC_ERROR_REG, true);
        if (m_setup.pr_error)
            set_flag(PR_ERROR_REG, true);
        return;
    }
    // The second cycle needs its own PR request inside the controller: the
    // double cycle armed and the back-to-back wait after the first.
    if (!flag(ARMED) || m_kept[IDLE_AFTER_DONE] < DOUBLE_CYCLE_CLOCKS)
        set_flag(PR_ERROR_REG, true);
}

void SIM_PR_NODE::on_idle(uint64_t clocks)
{
    m_kept[FIFO] -= uint32_t(std::min<uint64_t>(m_kept[FIFO], clocks));
    if (m_kept[DONES] != 0 && m_kept[GAP_WORD] == 0)
    {
        m_kept[IDLE_AFTER_DONE] = uint32_t(std::min<uint64_t>(m_kept[IDLE_AFTER_DONE] + clocks, 0xFFFFFFFF));
        if (m_kept[IDLE_AFTER_DONE] >= DOUBLE_CYCLE_CLOCKS)
            m_kept[GAP_WORD] = m_kept[WORDS];
    }
    if (!flag(RESETTING) || m_setup.reset_never_completes)
        return;
    m_kept[RESET_LEFT] -= uint32_t(std::min<uint64_t>(m_kept[RESET_LEFT], clocks));
    if (m_kept[RESET_LEFT] == 0)
        finish_reset();
}

void SIM_PR_NODE::finish_reset()
{
    ++m_kept[RESETS];
    m_kept[FLAGS] = IDLE | (m_kept[RESETS] < m_setup.frozen_until_reset ? uint32_t(FROZEN) : 0u);
}

bool SIM_PR_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    uint8_t* region = store.region(prefix, sizeof(m_local), [](uint8_t* data, size_t bytes) {
        std::fill(data, data + bytes, 0);
        reinterpret_cast<uint32_t*>(data)[FLAGS] = IDLE;
    });
    if (!region)
        return false;
    m_kept = reinterpret_cast<uint32_t*>(region);
    return true;
}

void SIM_PR_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    char text[64];
    std::snprintf(text, sizeof(text), "0x%05X", info());
    lines.emplace_back("information", text);
    lines.emplace_back("resets", std::to_string(m_kept[RESETS]));
    lines.emplace_back("instruction writes", std::to_string(m_kept[INSTRUCTIONS]));
    lines.emplace_back("stream", std::to_string(m_kept[WORDS]) + " words, " + std::to_string(m_kept[DONES]) +
                                     " PR_DONE");
    if (m_kept[GAP_WORD] != 0)
        lines.emplace_back("double cycle wait", "after " + std::to_string(m_kept[GAP_WORD]) + " words");
    if (m_kept[REGION_WORDS] == 0)
        lines.emplace_back("region", "not reconfigured");
    else
    {
        std::snprintf(text, sizeof(text), "%u words, CRC-32 0x%08X", m_kept[REGION_WORDS], m_kept[REGION_CRC]);
        lines.emplace_back("region", text);
    }
}
