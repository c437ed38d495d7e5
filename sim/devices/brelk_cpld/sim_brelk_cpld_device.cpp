/*
 * Models a flash CPLD behind its scan registers. on_instruction follows the instruction codes and
 * keeps the ISP state, the data registers act on m_address (load, read, program), and on_time lets
 * the busy time run out and completes an erase. Programming, reading and erasing have effect only
 * in ISP, so the enter instruction comes first, then an address, then the data scans or the erase.
 * A second path, select_controller with CONTROLLER_PORT, serves the controller's words and the
 * hosted Tallow node. Flash, clamp levels and counters are reached through pointers that attach
 * moves from local buffers into the state store.
 */
#include "sim_brelk_cpld_device.h"

#include "cfg_stream.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

SIM_MODEL_REGISTRATION registration("brelk_cpld",
                                    "a Brelk II/V flash CPLD with its silicon id after the user flash, or the Marrele "
                                    "enhanced configuration device built on it",
                                    SIM_MODEL_FACTORY(&SIM_BRELK_CPLD_DEVICE::create));

// Instruction numbers of the device database that the model answers, with
// the codes of the database's CPLDs.
constexpr unsigned ENTER_ISP = 5, LEAVE_ISP = 7, ADDRESS = 10, ERASE = 11, PROGRAM = 12, READ_LOW = 13,
                   READ_HIGH = 14, READ = 15, CONTROLLER_DATA = 23, CONTROLLER_ADDRESS = 24, ENTER = 25,
                   LEAVE = 26, OVERRIDE = 27;
const std::array<std::pair<unsigned, uint64_t>, 13> default_codes = {{
    {ENTER_ISP, 0x2CC},
    {LEAVE_ISP, 0x201},
    {ADDRESS, 0x203},
    {ERASE, 0x2F2},
    {PROGRAM, 0x2F4},
    {READ_LOW, 0x215},
    {READ_HIGH, 0x225},
    {READ, 0x205},
    {CONTROLLER_DATA, 0x00C},
    {CONTROLLER_ADDRESS, 0x00E},
    {ENTER, 0x30D},
    {LEAVE, 0x30E},
    {OVERRIDE, 0x30F},
}};

// The done bit and the two security bits in the first four configuration
// words (word * 16 + bit), as the family's silicon places them.
constexpr unsigned DONE_BIT = 5;
// Bit 20 is word 1 bit 4 and bit 54 is word 3 bit 6. Both lie below SECURITY_WORDS, which is why
// those words can stay readable on a secured part.
constexpr unsigned SECURITY_BITS[2] = {20, 54};
constexpr uint32_t SECURITY_WORDS = 4;
// On a "revision_0" part a user flash sector turns blank only when this many erases of it have run
// their full time.
constexpr unsigned REVISION_0_PULSES = 10;
// Indexes into m_counts. That array lives in the store's ".counts" region, so the order here is
// also the layout of the kept state.
enum COUNT
{
    ADDRESS_LOADS,
    DATA_SCANS,
    LOST_WORDS,
    OVERRIDES
};

constexpr uint32_t SIID_OFFSET = 32;  // words from the user flash's end
constexpr uint32_t SECTOR_WORDS = 16;
constexpr size_t SIID_BYTES = 10;
constexpr unsigned CONTROLLER_ADDRESS_BITS = 11;
// The top bit of the 11-bit controller address, so node instructions occupy addresses 0x400 to
// 0x7FF.
constexpr uint32_t NODE_INSTRUCTION = 0x400;  // node 1's virtual instructions
const std::map<uint32_t, uint32_t> marrele_words = {{0, 0x8086E0A}, {1, 0x3806E00}, {1113, 0x100A0DD}};

}  // namespace

// The controller's data register. At address 0 it is 4 bits long and each
// Capture-DR loads the next nibble of the words from word 0 on (the way a
// controller tells what it is, a nibble per scan); at any other address it
// is 32 bits long and captures the word there.
class SIM_BRELK_CPLD_DEVICE::CONTROLLER_PORT : public SIM_DATA_REGISTER
{
public:
    using WORDS = std::function<uint32_t(uint32_t address)>;
    // The capture callbacks hold this, so the port must stay at one address for its whole life;
    // the device keeps it behind a unique_ptr.
    explicit CONTROLLER_PORT(WORDS words)
        : m_words(std::move(words)),
          m_nibble(4, [this](SIM_BIT_BUFFER& bits) { capture_nibble(bits); }),
          m_word(32, [this](SIM_BIT_BUFFER& bits) { load(bits, 32, m_words(m_address)); }),
          m_node_bypass(1)
    {
    }

    // Each address load rewinds the nibble sequence to word 0 and drops the selected node.
    // select_node must therefore be called after start, or its choice is lost.
    void start(uint32_t address)
    {
        m_address = address;
        m_next_nibble = 0;
        m_node = nullptr;
    }
    // A virtual instruction of the hosted Tallow node: the port reaches
    // its register (null: the node's bypass bit).
    void select_node(SIM_DATA_REGISTER* reg) { m_node = reg != nullptr ? reg : &m_node_bypass; }
    void capture() override { current().capture(); }
    void shift(const uint8_t* in, uint8_t* out, size_t n) override { current().shift(in, out, n); }
    bool shift_bit(bool in) override { return current().shift_bit(in); }
    bool next_out() const override { return current().next_out(); }
    void update() override { current().update(); }
    size_t length() const override { return current().length(); }

private:
    // The selected node comes before the address. Since every scan call goes through here, the
    // register's length changes with the selection: 4 bits, 32 bits, or whatever the node's
    // register has.
    SIM_DATA_REGISTER& current() const
    {
        if (m_node != nullptr)
            return *m_node;
        return m_address == 0 ? m_nibble : m_word;
    }
    void capture_nibble(SIM_BIT_BUFFER& bits)
    {
        // Eight nibbles make a word, lowest first: the captures after a start give bits 0-3 of
        // word 0, then bits 4-7, and the ninth one (nibble 8) moves on to bits 0-3 of word 1.
        const uint32_t nibble = m_next_nibble++;
        load(bits, 4, m_words(nibble / 8) >> (4 * (nibble % 8)));
    }
    static void load(SIM_BIT_BUFFER& bits, unsigned count, uint32_t value)
    {
        // Bit 0 of the value goes to index 0, the reverse of the flash words in capture_word.
        for (unsigned i = 0; i < count; ++i)
            bits.set(i, (value >> i) & 1);
    }

    WORDS m_words;
    uint32_t m_address = 0;
    uint32_t m_next_nibble = 0;
    // Mutable because next_out and length are const but reach the registers through current, which
    // returns a reference that can be changed.
    mutable SIM_SHIFT_REGISTER m_nibble;
    mutable SIM_SHIFT_REGISTER m_word;
    mutable SIM_SHIFT_REGISTER m_node_bypass;
    SIM_DATA_REGISTER* m_node = nullptr;
};

// If a step fails, the half-built device is dropped and null is returned, with the reason left in
// error.
std::unique_ptr<SIM_TAP_DEVICE> SIM_BRELK_CPLD_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_BRELK_CPLD_DEVICE>(context.name, ir_length);
    if (!device->read_entry(context, error) || !device->read_cpld_entry(context, error))
        return nullptr;
    return device;
}

SIM_BRELK_CPLD_DEVICE::SIM_BRELK_CPLD_DEVICE(const std::string& name, unsigned ir_length)
    : SIM_GENERIC_DEVICE(name, ir_length)
{
}

SIM_BRELK_CPLD_DEVICE::~SIM_BRELK_CPLD_DEVICE() = default;

// The order matters. read_layout creates the buffer that read_silicon_id writes to and the user
// flash start that read_times checks against. The registers must exist before
// read_cpld_instructions, because register_of hands out their raw pointers.
bool SIM_BRELK_CPLD_DEVICE::read_cpld_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    if (!read_layout(entry, error) || !read_silicon_id(entry, error) || !read_controller(context, error))
        return false;
    if (!read_times(entry, error))
        return false;
    // The type is tested first because value() below throws when the key holds something other
    // than a boolean.
    if (entry.contains("isp_clamp") && !entry["isp_clamp"].is_boolean())
    {
        error = "\"isp_clamp\" must be true or false";
        return false;
    }
    m_isp_clamp = entry.value("isp_clamp", false);
    if (m_isp_clamp && (boundary_length() == 0 || boundary_length() % 3 != 0))
    {
        error = "an \"isp_clamp\" brelk_cpld device needs a \"boundary_length\" of 3 bits a cell";
        return false;
    }
    // The clamp record is two 32-bit counters (8 bytes) followed by one level character per cell:
    // a boundary of 240 bits gives 80 cells and 88 bytes. Pins start as 'Z', released.
    m_local_clamp.assign(8 + boundary_length() / 3, 'Z');
    // The fill above also put 'Z' into the counters, so they are set to zero here.
    std::memset(m_local_clamp.data(), 0, 8);
    m_clamp = m_local_clamp.data();
    m_address_register = std::make_unique<SIM_SHIFT_REGISTER>(
        m_address_bits, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& bits) { on_address(bits); });
    // Runs at the update of a read scan, so consecutive scans deliver consecutive words without a
    // new address load. Outside ISP the address stands still.
    const auto step = [this](const SIM_BIT_BUFFER&) { m_address += in_isp() ? 1 : 0; };
    m_read_register = std::make_unique<SIM_SHIFT_REGISTER>(
        16, [this](SIM_BIT_BUFFER& bits) { capture_word(bits, false); }, step);
    m_margin_register = std::make_unique<SIM_SHIFT_REGISTER>(
        16, [this](SIM_BIT_BUFFER& bits) { capture_word(bits, true); }, step);
    m_program_register = std::make_unique<SIM_SHIFT_REGISTER>(
        16, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& bits) { program_word(bits); });
    m_controller_port = std::make_unique<CONTROLLER_PORT>([this](uint32_t address) { return controller_word(address); });
    m_controller_address = std::make_unique<SIM_SHIFT_REGISTER>(
        CONTROLLER_ADDRESS_BITS, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& bits) {
            select_controller(uint32_t(sim_bits::to_value(bits.data(), 0, CONTROLLER_ADDRESS_BITS)));
        });
    return read_cpld_instructions(context, error);
}

bool SIM_BRELK_CPLD_DEVICE::read_layout(const nlohmann::json& entry, std::string& error)
{
    uint64_t start = 0, bits = 0, width = 0;
    if (!sim_json_number(entry, "ufm_start", 4096, start, error) ||
        !sim_json_number(entry, "ufm_bits", 8192, bits, error) ||
        !sim_json_number(entry, "address_bits", 13, width, error))
        return false;
    // End of the identification sector in words. With 4096, 8192 bits and 13 address bits that is
    // 4096 + 512 + 32 + 16 = 4656, which fits below 8192.
    const uint64_t end = start + bits / 16 + SIID_OFFSET + SECTOR_WORDS;
    if (bits == 0 || bits % 16 != 0 || width == 0 || width > 31 || end > (uint64_t(1) << width))
    {
        error = "a brelk_cpld device needs a \"ufm_bits\" that is a multiple of 16 and an \"address_bits\" "
                "(1 to 31) that reaches its identification sector";
        return false;
    }
    m_ufm_start = uint32_t(start);
    m_ufm_bits = uint32_t(bits);
    m_address_bits = unsigned(width);
    // One buffer holds the user flash, the gap after it and the identification sector, two bytes a
    // word, all erased at first. Byte offsets into it count from m_ufm_start, not from address 0.
    m_local.assign(size_t(end - start) * 2, 0xFF);
    m_flash = m_local.data();
    return true;
}

bool SIM_BRELK_CPLD_DEVICE::read_times(const nlohmann::json& entry, std::string& error)
{
    uint64_t cfm_words = 0;
    if (!sim_json_number(entry, "cfm_words", 0, cfm_words, error) ||
        !sim_json_number(entry, "erase_us", 400000, m_erase_us, error) ||
        !sim_json_number(entry, "pulse_us", 40000, m_pulse_us, error) ||
        !sim_json_number(entry, "program_us", 80, m_program_us, error))
        return false;
    // The configuration flash starts at word 0 and must not reach into the user flash: word_at and
    // sector_of test its range first and would hide the user words below it.
    if (cfm_words > m_ufm_start)
    {
        error = "a brelk_cpld device's \"cfm_words\" must end at its \"ufm_start\" at the latest";
        return false;
    }
    // Fetched as json and not as bool, so a wrong type ends in the error below instead of an
    // exception.
    const nlohmann::json revision = entry.value("revision_0", nlohmann::json(false));
    if (!revision.is_boolean())
    {
        error = "\"revision_0\" is true or false";
        return false;
    }
    m_revision_0 = revision.get<bool>();
    // Zero means no configuration flash: such a device has no done bit and can't be secured.
    m_cfm_words = uint32_t(cfm_words);
    m_local_cfm.assign(size_t(m_cfm_words) * 2, 0xFF);
    m_cfm = m_local_cfm.data();
    return true;
}

bool SIM_BRELK_CPLD_DEVICE::read_silicon_id(const nlohmann::json& entry, std::string& error)
{
    if (!entry.contains("silicon_id"))
        return true;
    if (!entry["silicon_id"].is_string() || entry["silicon_id"].get<std::string>().size() > SIID_BYTES)
    {
        error = "\"silicon_id\" must be a text of at most 10 characters";
        return false;
    }
    const std::string text = entry["silicon_id"].get<std::string>();
    // Characters go in byte by byte and words are read low byte first, so "AB" shows as 0x4241. A
    // shorter text leaves the rest at 0xFF. It goes into the local image, which attach later uses
    // as the power-up content.
    std::memcpy(m_flash + size_t(siid_address() - m_ufm_start) * 2, text.data(), text.size());
    return true;
}

bool SIM_BRELK_CPLD_DEVICE::read_controller(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    // The Marrele words go in first, so an "enhanced_words" entry for the same address replaces
    // them. "enhanced_words" alone gives a controller that answers but hosts no Tallow node.
    if (entry.value("marrele", false))
    {
        m_controller_words = marrele_words;
        if (!read_tallow(context, error))
            return false;
    }
    const nlohmann::json words = entry.value("enhanced_words", nlohmann::json::object());
    for (const auto& [key, value] : words.items())
    {
        uint64_t address = 0, word = 0;
        if (!sim_json_to_number(key, address) || !sim_json_to_number(value, word) ||
            address >= (1u << CONTROLLER_ADDRESS_BITS) || word > 0xFFFFFFFF)
        {
            error = "\"enhanced_words\" maps 11-bit word addresses to 32-bit words";
            return false;
        }
        m_controller_words[uint32_t(address)] = uint32_t(word);
    }
    return true;
}

// The Tallow node of a Marrele device: its memory core, reached through
// the virtual instructions code | 0x400 (the codes of the database's record,
// else the Tallow codes).
bool SIM_BRELK_CPLD_DEVICE::read_tallow(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json keys = context.entry.value("tallow", nlohmann::json::object());
    m_tallow = std::make_unique<SIM_TALLOW_CORE>([this](const std::string& key) { return fault(key); }, true);
    // The core's own message is kept; the general one is used only when none was set, as when
    // "tallow" is not an object.
    if (!keys.is_object() || !m_tallow->read_entry(keys, error))
    {
        if (error.empty())
            error = "a Marrele device's \"tallow\" is an object of the Tallow node's keys";
        return false;
    }
    for (const auto& [number, fallback] : SIM_TALLOW_CORE::default_codes())
        m_tallow_codes.emplace_back(number, context.database_code(number).value_or(fallback));
    return true;
}

// The hub_word fault replaces word 0 only on a device with a Tallow node. An address without an
// entry reads 0.
uint32_t SIM_BRELK_CPLD_DEVICE::controller_word(uint32_t address) const
{
    if (address == 0 && m_tallow != nullptr)
        if (std::optional<uint64_t> hub = fault_number("hub_word"))
            return uint32_t(*hub);
    auto it = m_controller_words.find(address);
    return it == m_controller_words.end() ? 0 : it->second;
}

void SIM_BRELK_CPLD_DEVICE::select_controller(uint32_t address)
{
    m_controller_port->start(address);
    // A listed word wins over a node instruction: Marrele word 1113 is 0x459, so it has the node
    // bit set and must still be read as a word.
    if (m_tallow == nullptr || (address & NODE_INSTRUCTION) == 0 || m_controller_words.count(address) != 0)
        return;
    // Stays 0 when no code matches. The core is told of that as well, and the port falls back to
    // the bypass bit if the core has no register for it.
    unsigned number = 0;
    for (const auto& [known, code] : m_tallow_codes)
        if ((code | NODE_INSTRUCTION) == address)
            number = known;
    m_tallow->on_instruction(number);
    m_controller_port->select_node(m_tallow->register_of(number));
}

bool SIM_BRELK_CPLD_DEVICE::read_cpld_instructions(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json table = context.entry.value("cpld_instructions", nlohmann::json::object());
    // The largest opcode that fits the instruction register, for example 0x3FF for 10 bits.
    const uint64_t limit = sim_bits::all_ones(ir_length());
    for (const auto& [number, fallback] : default_codes)
    {
        // The board file's code, else the database's, else the family's.
        uint64_t code = fallback;
        if (context.described && context.described->numbered.count(number))
            code = context.described->numbered.at(number);
        const std::string key = std::to_string(number);
        if (table.contains(key) && (!sim_json_to_number(table[key], code) || code > limit))
        {
            error = "cpld instruction \"" + key + "\" needs an opcode of " + std::to_string(ir_length()) + " bits";
            return false;
        }
        // Kept so that on_instruction can turn a scanned code back into its database number.
        m_codes.emplace_back(number, code);
        define_instruction(code, "I" + key, register_of(number));
    }
    return true;
}

// Returns raw pointers to registers the device owns. READ_LOW and READ_HIGH share one register, so
// the model makes no difference between low and high margin.
SIM_DATA_REGISTER* SIM_BRELK_CPLD_DEVICE::register_of(unsigned number) const
{
    switch (number)
    {
    case ADDRESS:
        return m_address_register.get();
    case READ:
        return m_read_register.get();
    case READ_LOW:
    case READ_HIGH:
        return m_margin_register.get();
    case PROGRAM:
        return m_program_register.get();
    case CONTROLLER_ADDRESS:
        return m_controller_address.get();
    case CONTROLLER_DATA:
        return m_controller_port.get();
    default:
        return nullptr;  // the others select BYPASS
    }
}

// Moves each pointer from its local buffer to a region of the store. The local buffers stay, since
// their sizes are still used as the regions' sizes, in word_at for example. Any region that is
// refused makes the whole attach fail.
bool SIM_BRELK_CPLD_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_GENERIC_DEVICE::attach(store, prefix))
        return false;
    // Captured by value, so the initialiser has its own copy of the image with the silicon id in
    // it.
    const std::vector<uint8_t> power_up = m_local;
    uint8_t* region = store.region(prefix + ".flash", m_local.size(), [power_up](uint8_t* data, size_t size) {
        std::memcpy(data, power_up.data(), std::min(size, power_up.size()));
    });
    if (region == nullptr)
        return false;
    m_flash = region;
    if (m_cfm_words != 0)
    {
        m_cfm = store.region(prefix + ".cfm", m_local_cfm.size(),
                             [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
        if (m_cfm == nullptr)
            return false;
    }
    if (m_isp_clamp)
    {
        const std::vector<uint8_t> released = m_local_clamp;
        m_clamp = store.region(prefix + ".clamp", m_local_clamp.size(), [released](uint8_t* data, size_t size) {
            std::memcpy(data, released.data(), std::min(size, released.size()));
        });
        if (m_clamp == nullptr)
            return false;
    }
    uint8_t* counts = store.region(prefix + ".counts", sizeof m_local_counts,
                                   [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    if (counts == nullptr)
        return false;
    m_counts = reinterpret_cast<uint32_t*>(counts);
    return m_tallow == nullptr || m_tallow->attach(store, prefix + ".tallow");
}

std::vector<SIM_FAULT_SWITCH> SIM_BRELK_CPLD_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_GENERIC_DEVICE::fault_switches();
    switches.push_back({"busy_forever", "an erase never ends"});
    // Word 2 bit 3 is given as 2 * 16 + 3 = 35.
    switches.push_back({"stuck_bit", "this configuration-flash bit (word * 16 + bit) will not program",
                        sim_fault_number_up_to(UINT64_MAX)});
    switches.push_back({"margin_word", "this configuration-flash word reads wrong at low and high margin",
                        sim_fault_number_up_to(UINT64_MAX)});
    if (m_tallow != nullptr)
    {
        switches.push_back({"hub_word", "the hub information word a Marrele device answers with",
                            sim_fault_number_up_to(UINT64_MAX)});
        SIM_TALLOW_CORE::add_fault_switches(switches);
    }
    return switches;
}

void SIM_BRELK_CPLD_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_GENERIC_DEVICE::describe_state(lines);
    std::string text;
    // Ten characters are five words, printed as the scan path sees them, with the second character
    // of each pair in the high byte.
    for (uint32_t k = 0; k < SIID_BYTES / 2; ++k)
    {
        const uint16_t word = flash_word(siid_address() + k);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", word);
        text += (k ? " " : "") + std::string(hex);
    }
    lines.emplace_back("silicon id words", text);
    lines.emplace_back("marrele controller", m_controller_words.empty() ? "none" : "answers");
    char line[64];
    std::snprintf(line, sizeof line, "%u bytes, crc32c %08X", unsigned(m_local_cfm.size()),
                  cfg_stream_crc32c(m_cfm, m_local_cfm.size()));
    lines.emplace_back("cfm", line);
    const size_t ufm_bytes = size_t(ufm_words()) * 2;
    std::snprintf(line, sizeof line, "%u bytes, crc32c %08X", unsigned(ufm_bytes), cfg_stream_crc32c(m_flash, ufm_bytes));
    lines.emplace_back("ufm", line);
    std::snprintf(line, sizeof line, "%04X", flash_word(0));
    lines.emplace_back("word 0", line);
    lines.emplace_back("done bit", m_cfm_words == 0 ? "none" : bit_programmed(DONE_BIT) ? "programmed" : "unprogrammed");
    lines.emplace_back("security bits", m_cfm_words == 0 ? "none" : secured() ? "programmed" : "unprogrammed");
    lines.emplace_back("reads", secured() ? "read protected" : "open");
    lines.emplace_back("address loads", std::to_string(m_counts[ADDRESS_LOADS]));
    lines.emplace_back("data scans", std::to_string(m_counts[DATA_SCANS]));
    lines.emplace_back("lost words", std::to_string(m_counts[LOST_WORDS]));
    lines.emplace_back("overrides", std::to_string(m_counts[OVERRIDES]));
    if (m_tallow != nullptr)
        m_tallow->describe_state(lines, "tallow ");
    if (!m_isp_clamp)
        return;
    uint32_t entries[2];
    // The counters are copied out of the byte region rather than read through a cast pointer, as
    // clamp_pins does too.
    std::memcpy(entries, m_clamp, sizeof entries);
    lines.emplace_back("clamped pins", std::string(m_clamp + 8, m_clamp + m_local_clamp.size()));
    lines.emplace_back("clamped entries", std::to_string(entries[0]));
    lines.emplace_back("unloaded clamps", std::to_string(entries[1]));
}

// Gives null for an address with no memory behind it: between the configuration flash and the user
// flash, or past the identification sector. Callers must test for it.
uint8_t* SIM_BRELK_CPLD_DEVICE::word_at(uint32_t address) const
{
    if (address < m_cfm_words)
        return m_cfm + size_t(address) * 2;
    if (address < m_ufm_start || size_t(address - m_ufm_start) * 2 + 1 >= m_local.size())
        return nullptr;
    return m_flash + size_t(address - m_ufm_start) * 2;
}

bool SIM_BRELK_CPLD_DEVICE::bit_programmed(unsigned position) const
{
    // Flash bits go from 1 to 0 when programmed, so a 0 means programmed: word 0 at 0xFFDF has bit
    // 5 programmed.
    return ((flash_word(position / 16) >> (position % 16)) & 1) == 0;
}

bool SIM_BRELK_CPLD_DEVICE::secured() const
{
    // Both bits are needed; with just one of them programmed the part stays open.
    return m_cfm_words != 0 && bit_programmed(SECURITY_BITS[0]) && bit_programmed(SECURITY_BITS[1]);
}

// A secured part reads its design words as ones; the first four words,
// which hold the done and security bits, stay readable, so a run can
// check them after securing.
bool SIM_BRELK_CPLD_DEVICE::read_protected(uint32_t address) const
{
    return address >= SECURITY_WORDS && address < m_cfm_words && secured();
}

uint16_t SIM_BRELK_CPLD_DEVICE::flash_word(uint32_t address) const
{
    const uint8_t* word = word_at(address);
    // An address without memory looks like an erased word.
    return word == nullptr ? 0xFFFF : uint16_t(word[0] | (word[1] << 8));
}

SIM_BRELK_CPLD_DEVICE::SECTOR SIM_BRELK_CPLD_DEVICE::sector_of(uint32_t address) const
{
    if (address < m_cfm_words)
        return CFM;
    // The identification sector belongs to no sector here. It can be read through word_at, but
    // neither an erase nor program_word changes it.
    if (address < m_ufm_start || address >= m_ufm_start + ufm_words())
        return NO_SECTOR;
    // The first half of the user flash is UFM1, with the extra word if the count is odd. For 512
    // words from 4096, UFM1 is 4096 to 4351 and UFM2 is 4352 to 4607.
    return address < m_ufm_start + (ufm_words() + 1) / 2 ? UFM1 : UFM2;
}

void SIM_BRELK_CPLD_DEVICE::on_instruction(uint64_t code)
{
    // An erase that has not run its time is cut off by the next instruction,
    // unless the part hangs in it.
    if (m_erasing != NO_SECTOR && fault("busy_forever") == nullptr)
    {
        m_erasing = NO_SECTOR;
        m_busy_us = 0;
    }
    unsigned number = 0;
    // The search runs to the end, so if two numbers share a code the later one in the table wins.
    for (const auto& [known, value] : m_codes)
        if (value == code)
            number = known;
    switch (number)
    {
    case ENTER_ISP:
        // Pins are clamped only on the way from normal operation into ISP, not when ISP is entered
        // again or while real-time mode is on.
        if (!m_isp && !m_real_time)
            clamp_pins();
        m_isp = true;
        break;
    case LEAVE_ISP:
        m_isp = false;
        // A preload serves one entry only; leaving either mode discards it.
        m_preload.reset();
        break;
    case ENTER: m_real_time = true; break;
    case LEAVE:
        m_real_time = false;
        m_preload.reset();
        break;
    case OVERRIDE: ++m_counts[OVERRIDES]; break;
    case ERASE:
        if (in_isp())
            start_erase();
        break;
    default: break;
    }
}

void SIM_BRELK_CPLD_DEVICE::on_boundary_update(const SIM_BIT_BUFFER& bits)
{
    // Only boundary data updated before ISP counts as a preload, so it has to be scanned in ahead
    // of the enter instruction.
    if (!in_isp())
        m_preload = bits;
}

// What a clamping device does at ISP entry: each pin takes the level its
// cell's output and output-enable bits give, or keeps whatever the latches
// last held when no preload came (a real device then drives stale levels).
void SIM_BRELK_CPLD_DEVICE::clamp_pins()
{
    if (!m_isp_clamp)
        return;
    uint32_t entries[2];
    std::memcpy(entries, m_clamp, sizeof entries);
    // Entry 0 counts the clamps with a preload, entry 1 those without one.
    ++entries[m_preload ? 0 : 1];
    std::memcpy(m_clamp, entries, sizeof entries);
    for (size_t cell = 0; cell < boundary_length() / 3; ++cell)
    {
        // Stays 'X', an unknown level, for each pin when no preload came.
        char level = 'X';
        if (m_preload)
        {
            // The cell's output bit is its second and the enable bit its third: cell 4 uses bits
            // 13 and 14.
            const bool output = sim_bits::get(m_preload->data(), 3 * cell + 1);
            const bool enable = sim_bits::get(m_preload->data(), 3 * cell + 2);
            level = !enable ? 'Z' : output ? '1' : '0';
        }
        m_clamp[8 + cell] = uint8_t(level);
    }
    m_preload.reset();
}

void SIM_BRELK_CPLD_DEVICE::start_erase()
{
    // The sector comes from the address loaded before, so the address scan must precede the erase
    // instruction. An address outside the sectors still makes the part busy but erases nothing.
    m_erasing = sector_of(m_address);
    const bool pulsed = m_revision_0 && (m_erasing == UFM1 || m_erasing == UFM2);
    m_busy_us = pulsed ? m_pulse_us : m_erase_us;
}

void SIM_BRELK_CPLD_DEVICE::finish_erase()
{
    const SECTOR sector = m_erasing;
    m_erasing = NO_SECTOR;
    if (sector == CFM)
    {
        std::memset(m_cfm, 0xFF, size_t(m_cfm_words) * 2);
        return;
    }
    // Pulses are counted for each sector on its own, and only on revision 0. The first nine leave
    // the data unchanged; the tenth falls through to the blanking and starts the count anew.
    if (sector == NO_SECTOR || (m_revision_0 && ++m_pulses[sector] < REVISION_0_PULSES))
        return;
    m_pulses[sector] = 0;
    // Offsets are in words from the start of m_flash and split at the same point as in sector_of.
    const uint32_t first = sector == UFM1 ? 0 : (ufm_words() + 1) / 2;
    const uint32_t last = sector == UFM1 ? (ufm_words() + 1) / 2 : ufm_words();
    std::memset(m_flash + size_t(first) * 2, 0xFF, size_t(last - first) * 2);
}

void SIM_BRELK_CPLD_DEVICE::on_time(uint64_t microseconds)
{
    if (m_tallow != nullptr)
        m_tallow->on_time(microseconds);
    // A hung erase ignores the passing time, so the part stays busy and its reads stay at 0.
    if (m_erasing != NO_SECTOR && fault("busy_forever") != nullptr)
        return;
    if (m_busy_us == 0)
        return;
    m_busy_us = microseconds >= m_busy_us ? 0 : m_busy_us - microseconds;
    // The same busy time also covers programming a word; only a pending erase has work left when
    // it runs out.
    if (m_busy_us == 0 && m_erasing != NO_SECTOR)
        finish_erase();
}

void SIM_BRELK_CPLD_DEVICE::on_address(const SIM_BIT_BUFFER& bits)
{
    if (!in_isp())
        return;
    // The first bit in the buffer is the highest address bit.
    m_address = uint32_t(sim_bits::to_value_msb_first(bits.data(), 0, m_address_bits));
    ++m_counts[ADDRESS_LOADS];
}

void SIM_BRELK_CPLD_DEVICE::program_word(const SIM_BIT_BUFFER& bits)
{
    if (!in_isp())
        return;
    ++m_counts[DATA_SCANS];
    // A word that comes while the last one or an erase still runs is lost.
    if (m_busy_us > 0)
    {
        ++m_counts[LOST_WORDS];
        // The address moves on even for a lost word, so the words after it still land where they
        // belong and only this one is missing.
        ++m_address;
        return;
    }
    uint16_t word = uint16_t(sim_bits::to_value_msb_first(bits.data(), 0, 16));
    // Setting the bit in the incoming word keeps it from being programmed: for 35 that is mask
    // 0x0008 at word 2.
    if (std::optional<uint64_t> stuck = fault_number("stuck_bit"); stuck && *stuck / 16 == m_address)
        word |= uint16_t(1u << (*stuck % 16));
    if (uint8_t* cell = sector_of(m_address) != NO_SECTOR ? word_at(m_address) : nullptr)
    {
        // Programming can only clear bits, hence the AND: 0xFF0F in the array and 0xF0FF coming in
        // leave 0xF00F. Getting ones back takes an erase.
        const uint16_t kept = uint16_t((cell[0] | (cell[1] << 8)) & word);
        cell[0] = uint8_t(kept & 0xFF);
        cell[1] = uint8_t(kept >> 8);
    }
    ++m_address;
    m_busy_us = m_program_us;
}

// Outside ISP, or on a protected word, the scan delivers ones. A running erase overrides both the
// array and the protection with zeros. The margin fault flips the lowest bit, and only through the
// margin register, so a plain READ of the same word still matches.
void SIM_BRELK_CPLD_DEVICE::capture_word(SIM_BIT_BUFFER& bits, bool margin) const
{
    // The array can't be read while an erase runs: the sense lines read low.
    uint16_t word = in_isp() && !read_protected(m_address) ? flash_word(m_address) : 0xFFFF;
    if (m_erasing != NO_SECTOR && in_isp())
        word = 0;
    if (std::optional<uint64_t> weak = fault_number("margin_word"); margin && in_isp() && weak && *weak == m_address)
        word ^= 1;
    // Bit 15 goes to index 0, the same order in which program_word takes its data, so a word reads
    // back just as it was scanned in.
    for (unsigned i = 0; i < 16; ++i)
        bits.set(i, (word >> (15 - i)) & 1);
}

uint32_t SIM_BRELK_CPLD_DEVICE::siid_address() const
{
    // With a start of 4096 and 8192 bits this is 4096 + 512 + 32 = 4640.
    return m_ufm_start + m_ufm_bits / 16 + SIID_OFFSET;
}
