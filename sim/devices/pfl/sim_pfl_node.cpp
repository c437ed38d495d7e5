#include "sim_pfl_node.h"

#include "deflatewrap.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_loader_flashes.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("pfl", "a parallel flash loader with 1 to 16 CFI flashes behind it",
                                       &SIM_PFL_NODE::create);

constexpr size_t MAX_FLASHES = 16;

bool read_flash(const nlohmann::json& entry, size_t k, CFI_FLASH_CONFIG& config, std::string& error)
{
    const std::string where = "flash " + std::to_string(k + 1) + ": ";
    if (!entry.is_object())
        return error = where + "a flash must be an object", false;
    uint64_t width = 0, chips = 0, size = 0, block = 0, set = 0, maker = 0, device = 0, buffer = 0, boot = 0, upper = 0;
    if (!sim_json_number(entry, "width", 16, width, error) || !sim_json_number(entry, "chips", 1, chips, error) ||
        !sim_json_number(entry, "size", 0x4000000, size, error) ||
        !sim_json_number(entry, "block_size", 0x20000, block, error) ||
        !sim_json_number(entry, "command_set", 1, set, error) ||
        !sim_json_number(entry, "manufacturer", 0x89, maker, error) ||
        !sim_json_number(entry, "device", 0x227E, device, error) ||
        !sim_json_number(entry, "log2_buffer", 5, buffer, error) ||
        !sim_json_number(entry, "boot_flag", 2, boot, error) ||
        !sim_json_number(entry, "upper_device", 0, upper, error))
        return error = where + error, false;
    if ((width != 8 && width != 16 && width != 32) || (chips != 1 && chips != 2) || width * chips > 32)
        return error = where + "\"width\" is 8, 16 or 32 and \"chips\" 1 or 2 on a bus of at most 32 bits", false;
    if (block == 0 || size == 0 || size % block != 0 || size > 0x80000000ull || block % 256 != 0)
        return error = where + "\"size\" must be a multiple of \"block_size\" (256 bytes and up) up to 2 GB", false;
    if (maker > 0xFFFF || device > 0xFFFF || upper > 0xFFFF)
        return error = where + "\"manufacturer\", \"device\" and \"upper_device\" are codes of 16 bits", false;
    if (set != 1 && set != 2 && set != 3 && set != 0x0200)
        return error = where + "\"command_set\" is 1, 2, 3 or 0x0200", false;
    config.chip_bytes = uint32_t(width / 8);
    config.chips = uint32_t(chips);
    config.block_size = uint32_t(block);
    config.block_count = uint32_t(size / block);
    config.command_set = uint32_t(set);
    config.manufacturer = uint16_t(maker);
    config.device = uint16_t(device);
    config.interface_code = width == 8 ? 0 : width == 16 ? 2 : 3;
    config.log2_buffer = uint32_t(buffer);
    config.boot_flag = uint8_t(boot);
    config.has_query = entry.value("has_query", true);
    config.dual_die = entry.value("dual_die", false);
    config.upper_fitted = entry.value("upper_fitted", true);
    config.upper_device = uint16_t(upper);
    if (chips == 1 && (!config.upper_fitted || upper != 0))
        return error = where + "\"upper_fitted\" and \"upper_device\" describe the second chip of \"chips\": 2", false;
    return true;
}

// A fresh flash of a board that gives it a seed holds these bytes instead of
// the erased state (a linear congruential sequence; 0 is no seed).
void fill_seeded(SIM_PERSISTENT_BYTES& bytes, uint32_t seed)
{
    uint32_t state = seed;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = uint8_t(state >> 24);
    }
}

// The loader's bus is that of its first flash.
unsigned bus_bits_of(const std::vector<std::unique_ptr<CFI_FLASH>>& flashes)
{
    return flashes.empty() ? 16 : 8 * flashes.front()->bus_bytes();
}

size_t address_bits_of(unsigned sixteen_bit_width, unsigned bus)
{
    return bus == 8 ? sixteen_bit_width + 1 : bus == 32 ? sixteen_bit_width - 1 : sixteen_bit_width;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_PFL_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = NODE_ID;
    identity.version = 6;
    unsigned ir_width = 5;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    const std::string where = "node " + std::to_string(context.index + 1) + ": ";
    SETUP setup;
    uint64_t bits = 0, option = 0, after = 0, count = 0;
    if (!sim_json_number(context.entry, "address_bits", 25, bits, error) ||
        !sim_json_number(context.entry, "option_address", 0, option, error) ||
        !sim_json_number(context.entry, "grant_after", 0, after, error) ||
        !sim_json_number(context.entry, "flash_count", ~0ull, count, error))
        return error = where + error, nullptr;
    if (bits < 19 || bits > 34 || option % 8192 != 0 || option / 8192 > 0xFFFF || (count > 15 && count != ~0ull))
        return error = where + "\"address_bits\" is 19 to 34, \"option_address\" a multiple of 8192 below 512 MB, "
                               "\"flash_count\" 0 to 15",
               nullptr;
    setup.address_bits = unsigned(bits);
    setup.option_address = uint32_t(option);
    setup.grant_after = uint32_t(after);
    setup.flash_count = count == ~0ull ? SETUP::THE_FLASHES : unsigned(count);
    setup.never_granted = context.entry.value("never_granted", false);
    setup.no_crc = context.entry.value("no_crc", false);
    const nlohmann::json& list = context.entry.contains("flashes") ? context.entry["flashes"] : nlohmann::json();
    if (!list.is_array() || list.empty() || list.size() > MAX_FLASHES)
        return error = where + "a parallel flash loader needs \"flashes\": a list of 1 to 16 flash objects", nullptr;
    std::vector<std::unique_ptr<CFI_FLASH>> flashes;
    for (size_t k = 0; k < list.size(); ++k)
    {
        CFI_FLASH_CONFIG config;
        if (!read_flash(list[k], k, config, error))
            return error = where + error, nullptr;
        flashes.push_back(std::make_unique<CFI_FLASH>(config));
        uint64_t seed = 0;
        if (!sim_json_number(list[k], "seed", 0, seed, error))
            return error = where + error, nullptr;
        if (seed != 0)
            fill_seeded(flashes.back()->contents(), uint32_t(seed));
    }
    return std::make_unique<SIM_PFL_NODE>(identity, setup, std::move(flashes));
}

SIM_PFL_NODE::SIM_PFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup,
                           std::vector<std::unique_ptr<CFI_FLASH>> flashes)
    : SIM_HUB_NODE(identity, 5), m_setup(setup), m_flashes(std::move(flashes)),
      // The word's own length: on a chain of several devices the scan also
      // passes the bypass bits of the others through it.
      m_info([this] { return info_word(); }, [this](uint64_t value, size_t bits) { take_info(value, bits); },
             identity.version >= 6 ? 32 : 23),
      m_address({}, [this](uint64_t value, size_t) { m_kept->address = uint32_t(value); },
                address_bits_of(setup.address_bits, bus_bits_of(m_flashes))),
      m_data({}, [this](uint64_t value, size_t bits) { write_cycle(value, bits); }, bus_bits_of(m_flashes) + 1),
      m_read([this] { return read_word(); }, {}),
      m_signature(
          [this] { return m_kept->previous_instruction == SECOND_SIGNATURE ? uint64_t(0xC3C3) : uint64_t(0xA5A5); },
          {})
{
}

void SIM_PFL_NODE::on_instruction(uint64_t instruction)
{
    if (instruction != SIGNATURE)
        m_kept->previous_instruction = uint32_t(instruction);
    m_instruction = instruction;
}

SIM_DATA_REGISTER* SIM_PFL_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case INFO: return &m_info;
    case ADDRESS: return &m_address;
    case FLASH_DATA: return &m_data;
    case READ: return &m_read;
    case SIGNATURE: return &m_signature;
    default: return nullptr;
    }
}

uint64_t SIM_PFL_NODE::info_word() const
{
    const unsigned extra = m_setup.address_bits - 19;
    uint64_t word = uint64_t(m_kept->granted ? 1 : 0) << 2;
    word |= uint64_t(extra & 7) << 3;
    word |= uint64_t((m_setup.option_address / 8192) & 0xFFFF) << 6;
    word |= uint64_t(extra >= 8 ? 1 : 0) << 22;
    if (info_bits() == 32)
    {
        const unsigned count =
            m_setup.flash_count != SETUP::THE_FLASHES ? m_setup.flash_count : unsigned(m_flashes.size());
        word |= uint64_t(count & 0xF) << 23;
        word |= uint64_t(m_setup.no_crc ? 1 : 0) << 31;
    }
    return word;
}

void SIM_PFL_NODE::take_info(uint64_t value, size_t bits)
{
    if (bits < info_bits())
        return;  // a short scan leaves the word's bits where they were
    if (info_bits() == 32)
        m_kept->selected = uint32_t((value >> 27) & 0x1F);
    if ((value & 2) != 0)
    {
        // The IP pulls the FPGA's nCONFIG: the design restarts without the grant.
        ++m_kept->reconfigurations;
        m_kept->granted = 0;
        m_kept->polls = 0;
        return;
    }
    // The grant holds until the design restarts; a word without the request
    // (a flash selection) leaves it.
    if ((value & 1) == 0)
        return;
    if (!m_setup.never_granted && m_kept->polls++ >= m_setup.grant_after)
        m_kept->granted = 1;
}

CFI_FLASH* SIM_PFL_NODE::selected() const
{
    if (!m_kept->granted || m_kept->selected >= m_flashes.size())
        return nullptr;
    return m_flashes[m_kept->selected].get();
}

uint64_t SIM_PFL_NODE::read_word()
{
    CFI_FLASH* flash = selected();
    if (flash == nullptr)
        return 0;
    const uint32_t bus = flash->bus_bytes();
    unsigned char bytes[4] = {};
    const uint64_t at = uint64_t(m_kept->address) * bus;
    ++m_kept->address;
    if (at + bus > flash->size() || !flash->read(uint32_t(at), bytes, bus))
        return 0;
    uint64_t word = 0;
    for (uint32_t b = 0; b < bus; ++b)
        word |= uint64_t(bytes[b]) << (8 * b);
    return word << 1;
}

void SIM_PFL_NODE::write_cycle(uint64_t value, size_t bits)
{
    CFI_FLASH* flash = selected();
    if (flash == nullptr || (value & 1) == 0)
        return;
    const uint32_t bus = flash->bus_bytes();
    if (bits < 1 + 8 * size_t(bus))
        return;  // a cycle narrower than the bus drives no data lines
    const uint64_t at = uint64_t(m_kept->address) * bus;
    if (at + bus > flash->size())
        return;
    unsigned char bytes[4] = {};
    for (uint32_t b = 0; b < bus; ++b)
        bytes[b] = static_cast<unsigned char>(value >> (1 + 8 * b));
    flash->write(uint32_t(at), bytes, bus);
}

void SIM_PFL_NODE::on_reset()
{
    m_kept->granted = 0;
    m_kept->polls = 0;
}

bool SIM_PFL_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    m_kept = sim_attach_loader_state<KEPT>(store, prefix, m_flashes);
    return m_kept != nullptr;
}

void SIM_PFL_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("flash interface", granted() ? "granted" : "released");
    lines.emplace_back("reconfigurations", std::to_string(m_kept->reconfigurations));
    sim_describe_loader_flashes(m_flashes, lines);
}
